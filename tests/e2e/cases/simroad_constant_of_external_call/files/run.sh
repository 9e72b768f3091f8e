# The build logs name the C flags of the build under test (a sanitizer
# build adds its own): the compile line is written without them.
"$VORAZAZOVAV/bin/zub" sim.mos 2>&1 | sed -E 's/(Buildlog: g\+\+) .*/\1 .../'

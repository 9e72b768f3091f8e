# A result file holding no finite number in a data line (nan, inf, -inf, a
# number past a double's range, in x's data set or in the time's) or naming
# a data set twice is damage: refused by readSimulationResult and val,
# which names it in getErrorString() too. The
# whole file reads x(0.3) = exp(-0.3) (within the solver's tolerance); a
# number too small for a double reads as 0, a line without its blank stays
# read, a line of other text stays refused.
unset SENDDATALIBS
forms="x:4:0.3, nan|x:4:0.3, inf|x:4:0.3, -inf|x:4:0.3, 1e309|time:4:0.3, -1e309|x:4:0.3, 1e-400|x:7:0.6,0.548814|x:4:0.3, 1.0e+|x:4:0.3, 0x1p-2|x:4:0.3, 0,67|twice|whole"
{
  echo 'loadFile("D.mo");'
  echo 'simulate(D, stopTime = 1, numberOfIntervals = 10);'
  echo 'system("cp D_res.plt whole.plt");'
  echo "$forms" | tr '|' '\n' | while read -r form; do
    echo "\"-- $form\";"
    echo "system(\"sh damage.sh '$form'\");"
    echo 'readSimulationResult("D_res.plt", {x}, 11);'
    echo 'getErrorString();'
    echo 'val(x, 0.3);'
    echo 'getErrorString();'
    echo 'val(x, 0.35);'
    echo 'getErrorString();'
  done
} > s.mos
"$VORAZAZOVAV/bin/zub" s.mos

# The files of a build are named from the prefix in the build's directory:
# a prefix whose files would be written over a file of the user's (the
# program over a name ending in .mo, .mos or .mof, any file of the build
# over one the session loaded or ran) is refused before anything is
# written, naming the file, and so are "." and "..", an absolute prefix, a
# folder that does not exist and a name too long for the system; a plain
# prefix builds (x(1) = e^-1 = 0.367879), again over its own files. Both
# roads that write the model file take the same rule.
unset SENDDATALIBS
long=$(printf 'a%.0s' $(seq 300))
top=$PWD
cat > s.mos <<MOS
loadFile("D.mo");
loadFile("w.libs");
runScript("s.log");
simulate(D, fileNamePrefix = "D.mo");
simulate(D, fileNamePrefix = "w");
simulate(D, fileNamePrefix = "s");
simulate(D, fileNamePrefix = ".");
simulate(D, fileNamePrefix = "..");
simulate(D, fileNamePrefix = "$top/out/D2");
simulate(D, fileNamePrefix = "sub/x");
simulate(D, fileNamePrefix = "$long");
translateModel(D, fileNamePrefix = "sub/x");
getErrorString();
simulate(D, fileNamePrefix = "run1");
val(x, 1.0);
simulate(D, fileNamePrefix = "run1");
val(x, 1.0);
MOS
for road in default tplmode; do
  echo "== $road"
  mkdir $road && cp D.mo w.libs s.log s.mos $road/ && mkdir $road/out && cd $road
  if [ $road = default ]; then flag=; else flag=+d=tplmode; fi
  "$VORAZAZOVAV/bin/zub" $flag s.mos 2>&1 | sed "s|$top|<dir>|g; s|$long|@LONG@|g"
  cmp -s D.mo ../D.mo && cmp -s w.libs ../w.libs && cmp -s s.log ../s.log && echo "D.mo, w.libs and s.log as they were"
  ls -A | grep -v '^run1' | tr '\n' ' '; echo; ls -A out sub 2>&1 | tr '\n' ' '; echo
  cd ..
done

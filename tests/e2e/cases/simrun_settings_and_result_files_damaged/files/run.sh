# Files as users damage them. A value line of the initial-values file that
# holds a NUL byte after its number is refused naming the line, as one with
# other text after it is; the file as written runs (x(1) = e^-1). A data line
# of the result file whose text after its first comma is not one number
# makes readSimulationResult and val refuse the file; "1,10"-like lines
# without a blank and lines without a comma read as before (x(0.6) = 0.5 and
# 7). Both roads build the program.
unset SENDDATALIBS
printf 'loadFile("DK.mo");\nr := buildModel(DK, stopTime = 1, numberOfIntervals = 10);\n' > d.mos
{ echo 'setDebugFlags("tplmode");'; cat d.mos; } > t.mos
x1() { awk '/^DataSet:/ { set = $2 } set == "x" && $1 == "1," { printf "x(1) = %.6f\n", $2 }' DK_res.plt; }
for road in d t; do
  echo "-- $road"
  "$VORAZAZOVAV/bin/zub" $road.mos > zub.out 2>&1 || cat zub.out
  cp DK_init.txt written.txt
  ./DK && x1
  for bad in '2\000junk' '2junk' '2 \000' '2\000'; do
    { sed '$d' written.txt; printf "$bad // k\n"; } > DK_init.txt
    ./DK > out.txt 2>&1
    echo "status $?"
    tr '\000' '@' < out.txt
  done
  cp written.txt DK_init.txt
done
cat > r.mos <<'MOS'
loadFile("DK.mo");
r := simulate(DK, stopTime = 1, numberOfIntervals = 10);
val(x, 0.6);
system("cp DK_res.plt whole.plt");
system("sh edit.sh '0.6, 0.6.70'");
readSimulationResult("DK_res.plt", {x}, 11);
val(x, 0.6);
system("sh edit.sh '0.6, abc0.67'");
val(x, 0.6);
system("sh edit.sh '0.6, 0,67'");
val(x, 0.6);
getErrorString();
system("sh edit.sh '0.6,0.5'");
val(x, 0.6);
system("sh edit.sh 7");
val(x, 0.6);
MOS
"$VORAZAZOVAV/bin/zub" r.mos
echo "status $?"

# The batch road: zub +s, Compile, ./AB with an edited AB_init.txt. The
# file as zub writes it runs (x(1) = 1 + 10*2 = 21); a value line naming
# another variable than the one of its place, a value line past the last one
# the model reads, an interval count past the limit (1e10 / 1e-9 = 1e19) and
# an unknown method are refused before the run, naming the line or the
# setting, and leave the earlier result file byte for byte. Blank lines and
# comments after the last value are read as nothing.
unset SENDDATALIBS
"$VORAZAZOVAV/bin/zub" +s AB.mo > zub.out 2>&1 || { echo "zub +s failed"; cat zub.out; }
"$VORAZAZOVAV/bin/Compile" AB || { echo "Compile failed"; cat AB.log; }
x1() { awk '/^DataSet:/ { set = $2 } set == "x" && $1 == "1," { printf "x(1) = %.6f\n", $2 }' AB_res.plt; }
./AB && x1
cp AB_init.txt written.txt
cp AB_res.plt earlier.plt
run() {
  ./AB 2>&1
  echo "status $?"
  cmp -s AB_res.plt earlier.plt && echo "result file as it was" || echo "result file changed"
}
echo "-- a copied line 3 // a after 1 // a"
sed '/^1 \/\/ a$/a 3 // a' written.txt > AB_init.txt; run
echo "-- a value line past the last"
{ cat written.txt; printf '\n5 // c\n'; } > AB_init.txt; run
echo "-- a derivative's line naming another derivative"
sed 's|^0.0$|0.0 // der(y)|' written.txt > AB_init.txt; run
echo "-- 1e19 intervals"
sed 's|^1.0 // stop value$|1e10 // stop value|; s|^0.002 // step value$|1e-9 // step value|' written.txt > AB_init.txt; run
echo "-- 100000001 intervals"
sed 's|^0.002 // step value$|9.9999999e-9 // step value|' written.txt > AB_init.txt; run
echo "-- euler"
sed 's|"dassl"|"euler"|' written.txt > AB_init.txt; run
echo "-- blank lines, comments and names on the lines that carry none"
{ sed 's|^0.0$|0.0 // der(x)|' written.txt; printf '\n\n// edited by hand\n   \n'; } > AB_init.txt
./AB && x1

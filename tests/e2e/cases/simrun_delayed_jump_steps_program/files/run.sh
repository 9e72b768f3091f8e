# The programs zub +s writes, run by hand with 10 and 500 output intervals
# and two tolerances (lines 3 and 4 of M_init.txt edited). XS integrates
# delay(s, 0.2) of a jump at 0.3: x = 0 up to 0.5, x(1) = 0.5. E1's echo
# loop gives y(1) = the sum of 0.5^k for k = 0..9 = 1.998046875 and
# I(1) = the sum of 0.5^k (0.95 - 0.1 k) = 1.70029296875. D0's events are
# none of its delay's: I0(1) = 0.3 * 0.3 / 2 + 0.3 * 0.5 = 0.195.
unset SENDDATALIBS
# within MODEL VARIABLE TIME EXPECTED BOUND: whether the value is within the bound.
within() {
  awk -v v="$2" -v t="$3," -v e="$4" -v b="$5" '/^DataSet:/ { set = $2 } set == v && $1 == t { d = $2 - e; if (d < 0) d = -d; found = 1; ok = d <= b } END { printf "%s(%s) %s\n", v, substr(t, 1, length(t) - 1), found && ok ? "right" : "wrong" }' "$1"_res.plt
}
settings() {  # model intervals tolerance
  sed "3s|.*|$(awk -v n="$2" 'BEGIN { print 1 / n }') // step value|; 4s|.*|$3 // tolerance|" "$1"_written.txt > "$1"_init.txt
  echo "-- $1, $2 intervals, tolerance $3"
}
for m in XS E1 D0; do
  "$VORAZAZOVAV/bin/zub" +s $m.mo > $m.out 2>&1 && "$VORAZAZOVAV/bin/Compile" $m || { echo "$m not built"; cat $m.out; }
  cp ${m}_init.txt ${m}_written.txt
done
for n in 10 500; do
  for tol in 1e-6 1e-4; do
    settings XS $n $tol; ./XS && within XS x 0.5 0 1e-9 && within XS x 1 0.5 1e-6
    settings E1 $n $tol; ./E1 && within E1 I 1 1.70029296875 1e-5 && within E1 y 1 1.998046875 1e-9
  done
  settings D0 $n 1e-6; ./D0 && within D0 I0 1 0.195 1e-8
done

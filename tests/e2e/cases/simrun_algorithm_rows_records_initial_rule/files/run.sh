# The programs zub +s writes for algorithms that write record elements,
# rows and blocks in loops, a block equation, and the initial() rule over a
# parameter that sizes an array and over nested loops. Hand (t = 1):
# Q4 rs[i].a = i, rs[i].b = i; Z3 x[3 - i, j] = i*j; Y2 x[j, k, i] =
# M[j, k]*i with M = {{1, 2}, {3, 4}}; YE x[i, j, k] = M[j, k]*i; IB n = 1,
# n1 = 1 (n = 0 at 0.5, n1 = 0 at 0.1); IK n = 1 (0 at 0.4).
unset SENDDATALIBS
# at MODEL VARIABLE TIME: the value at that time.
at() {
  awk -v v="$2" -v t="$3," '/^DataSet:/ { set = $2 } set == v && $1 == t { print v "(" substr(t, 1, length(t) - 1) ") = " $2; exit }' "$1"_res.plt
}
for m in Q4 Z3 Y2 YE IB IK; do
  "$VORAZAZOVAV/bin/zub" +s $m.mo > $m.out 2>&1 && "$VORAZAZOVAV/bin/Compile" $m > $m.build 2>&1 && ./$m > $m.run 2>&1 || { echo "$m not run"; cat $m.out; }
done
echo "-- Q4"; for v in 'rs[1].a' 'rs[1].b' 'rs[2].a' 'rs[2].b'; do at Q4 "$v" 1; done
echo "-- Z3"; for v in 'x[1,1]' 'x[1,2]' 'x[2,1]' 'x[2,2]'; do at Z3 "$v" 1; done
for m in Y2 YE; do
  echo "-- $m"; for v in 'x[1,1,1]' 'x[1,1,2]' 'x[1,2,1]' 'x[1,2,2]' 'x[2,1,1]' 'x[2,1,2]' 'x[2,2,1]' 'x[2,2,2]'; do at $m "$v" 1; done
done
echo "-- IB"; at IB n 0.5; at IB n 1; at IB n1 0.1; at IB n1 1
echo "-- IK"; at IK n 0.4; at IK n 1

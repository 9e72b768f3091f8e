# The script roads (sim.mos), then the batch road (zub +s with the library,
# Compile, the program run with 10 intervals): the value of the last row at
# or before 1.
unset SENDDATALIBS
"$VORAZAZOVAV/bin/zub" sim.mos
at() {  # file variable time
  awk -v v="$2" -v t="$3" '/^DataSet:/ { set = $2; next }
    set == v { split($0, f, ", "); if (f[1] + 0 <= t + 0) last = f[2] }
    END { printf "%s(%s) = %.6g\n", v, t, last }' "$1"
}
mkdir L1.run && cp L1.mo L1.run/ && cd L1.run
"$VORAZAZOVAV/bin/zub" +s L1.mo Modelica > zub.out 2>&1 || { echo "zub +s L1 failed"; cat zub.out; }
"$VORAZAZOVAV/bin/Compile" L1 > compile.out 2>&1 || { echo "Compile L1 failed"; cat compile.out; }
sed -i "3s|^[^ ]* // step value|0.1 // step value|" L1_init.txt
./L1 > run.out 2>&1 || { echo "L1 failed"; cat run.out; }
echo "L1: $(for v in n tw E ind.i; do at L1_res.plt $v 1; done | paste -sd ' ')"

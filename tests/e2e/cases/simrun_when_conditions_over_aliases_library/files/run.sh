# The script roads (sim.mos), then the batch road (zub +s with the library,
# Compile, the program run with 10 intervals and then with 500): the values
# of the last rows at or before 0.2 and 0.95.
unset SENDDATALIBS
"$VORAZAZOVAV/bin/zub" sim.mos
at() {  # file variable time
  awk -v v="$2" -v t="$3" '/^DataSet:/ { set = $2; next }
    set == v { split($0, f, ", "); if (f[1] + 0 <= t + 0) last = f[2] }
    END { printf "%s(%s) = %g\n", v, t, last }' "$1"
}
for spec in "W1 n g.y" "W2 n"; do
  set -- $spec
  m=$1; shift
  mkdir "$m.run" && cp "$m.mo" "$m.run/" && cd "$m.run"
  "$VORAZAZOVAV/bin/zub" +s "$m.mo" Modelica > zub.out 2>&1 || { echo "zub +s $m failed"; cat zub.out; }
  "$VORAZAZOVAV/bin/Compile" "$m" > compile.out 2>&1 || { echo "Compile $m failed"; cat compile.out; }
  for step in 0.1 0.002; do
    sed -i "3s|^[^ ]* // step value|$step // step value|" "${m}_init.txt"
    ./"$m" > run.out 2>&1 || { echo "$m failed"; cat run.out; }
    echo "$m, step $step: $(for v in "$@"; do at "${m}_res.plt" "$v" 0.2; at "${m}_res.plt" "$v" 0.95; done | paste -sd ' ')"
  done
  cd ..
done

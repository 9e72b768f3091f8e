# The models of simrun_when_conditions_over_aliases on the batch road (zub
# +s, Compile, the program run with the init file as written, 10 intervals,
# and then with 500): a when condition (or a reinit value) over an alias or
# a connected block output of a signal jumping at 0.3 sees the jump. Each
# line gives, for the variables named, the values of the last rows at or
# before 0.2 and 0.95.
unset SENDDATALIBS
at() {  # file variable time
  awk -v v="$2" -v t="$3" '/^DataSet:/ { set = $2; next }
    set == v { split($0, f, ", "); if (f[1] + 0 <= t + 0) last = f[2] }
    END { printf "%s(%s) = %g\n", v, t, last }' "$1"
}
for spec in "A2 n" "A2n n x" "A2s n" "A2e n" "W3 n" "A2r x" "W4 n m"; do
  set -- $spec
  m=$1; shift
  mkdir "$m.run" && cp "$m.mo" "$m.run/" && cd "$m.run"
  "$VORAZAZOVAV/bin/zub" +s "$m.mo" > zub.out 2>&1 || { echo "zub +s $m failed"; cat zub.out; }
  "$VORAZAZOVAV/bin/Compile" "$m" > compile.out 2>&1 || { echo "Compile $m failed"; cat compile.out; }
  for step in 0.1 0.002; do
    sed -i "3s|^[^ ]* // step value|$step // step value|" "${m}_init.txt"
    ./"$m" > run.out 2>&1 || { echo "$m failed"; cat run.out; }
    echo "$m, step $step: $(for v in "$@"; do at "${m}_res.plt" "$v" 0.2; at "${m}_res.plt" "$v" 0.95; done | paste -sd ' ')"
  done
  cd ..
done

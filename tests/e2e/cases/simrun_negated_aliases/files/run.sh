# The script roads (sim.mos), then the batch road (zub +s, Compile, the
# program run with 10 intervals): the value of the last row at or before
# each time named.
unset SENDDATALIBS
"$VORAZAZOVAV/bin/zub" sim.mos
at() {  # file variable time
  awk -v v="$2" -v t="$3" '/^DataSet:/ { set = $2; next }
    set == v { split($0, f, ", "); if (f[1] + 0 <= t + 0) last = f[2] }
    END { printf "%s(%s) = %.6g\n", v, t, last }' "$1"
}
for spec in "N1 n@1 tw@1 x@1" "N2 n@1 x@1" "N3 n@1 tw@1 x@1" "R1 z@0.9 z4@0.9 w@0.9" "T3 n@1 tw@1 I@1" \
            "I1 I@1 x@1" "B1 n@1 tw@1 x@1" "Z1 z@1 z2@0.3 z2@1 x@1" "E1 x@1 e@0.5 e@1" "W1 n@1 x@1" \
            "C1 l.z@1 l.p.i@1" "K1 tw@1 tv@1" "F1 n@1 tw@1 y@1"; do
  set -- $spec
  m=$1; shift
  mkdir "$m.run" && cp "$m.mo" "$m.run/" && cd "$m.run"
  "$VORAZAZOVAV/bin/zub" +s "$m.mo" > zub.out 2>&1 || { echo "zub +s $m failed"; cat zub.out; }
  "$VORAZAZOVAV/bin/Compile" "$m" > compile.out 2>&1 || { echo "Compile $m failed"; cat compile.out; }
  sed -i "3s|^[^ ]* // step value|0.1 // step value|" "${m}_init.txt"
  ./"$m" > run.out 2>&1 || { echo "$m failed"; cat run.out; }
  echo "$m: $(for a in "$@"; do at "${m}_res.plt" "${a%@*}" "${a#*@}"; done | paste -sd ' ')"
  cd ..
done

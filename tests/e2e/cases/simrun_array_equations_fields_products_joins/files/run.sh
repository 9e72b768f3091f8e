# The models on the default road, the template road and with compiled calls
# (sim.mos once for each), then each written by zub +s and built by hand.
unset SENDDATALIBS
for flags in "" "+d=tplmode" "+d=noevalfunc"; do
  echo "== ${flags:-default}"
  "$VORAZAZOVAV/bin/zub" $flags sim.mos | grep -v -e '^-calcPlace failed$' -e '^    resultFile' -e '^record SimulationResult' -e '^end SimulationResult;'
done
echo "== +s"
at1() {
  awk -v want="$2" '/^DataSet:/ { set = $2 } set == want && $1 == "1," { printf "%s(1) = %.5f\n", want, $2 }' "$1"_res.plt
}
for m in Fields StateSpace Joins InitialJoins; do
  "$VORAZAZOVAV/bin/zub" +s $m.mo >$m.out 2>&1 && "$VORAZAZOVAV/bin/Compile" $m >/dev/null 2>&1 && ./$m >/dev/null 2>&1 || echo "$m failed"
done
for v in "sa[1].x" "sa[2].x" "sb[2].x" "sc[2].x" "sd[1].x" "se[1].x" "sf[1].x" "sf[2].x"; do at1 Fields "$v"; done
for v in "x[1]" "x[2]" "y[1]" "y[2]"; do at1 StateSpace "$v"; done
for v in "X[1,1]" "X[1,2]" "Z[2,1]" "v[3]" "w[3]" "Y[3,2]" "q[3]" "c3[2,1,2]"; do at1 Joins "$v"; done
for v in "x[2]" "z[2]"; do at1 InitialJoins "$v"; done

# The script roads (sim.mos), then the batch road (zub +s, Compile, the
# program run with 10 intervals) of a few models, with any trace line of
# the translation: the value of the last row at or before each time; the
# refusal of a record with a parameter field assigned whole on the batch
# road.
unset SENDDATALIBS
"$VORAZAZOVAV/bin/zub" sim.mos
at() {  # file variable time
  awk -v v="$2" -v t="$3" '/^DataSet:/ { set = $2; next }
    set == v { split($0, f, ", "); if (f[1] + 0 <= t + 0) last = f[2] }
    END { printf "%s(%s) = %.6g\n", v, t, last }' "$1"
}
for m in Q1 Q2 Q6 K1 K2 RA; do
  mkdir $m.run && cp $m.mo $m.run/ && cd $m.run
  "$VORAZAZOVAV/bin/zub" +s $m.mo > zub.out 2>&1 || { echo "zub +s $m failed"; cat zub.out; }
  grep -h "failed" zub.out
  "$VORAZAZOVAV/bin/Compile" $m > compile.out 2>&1 || { echo "Compile $m failed"; cat compile.out; }
  sed -i "3s|^[^ ]* // step value|0.1 // step value|" ${m}_init.txt
  ./$m > run.out 2>&1 || { echo "$m failed"; cat run.out; }
  case $m in Q6) vs="r.a r.b" ;; K*) vs="r2.a y" ;; RA) vs="rs[1].a rs[2].a rs[2].b" ;; *) vs="r2.a r2.b" ;; esac
  echo "$m: $(for v in $vs; do for t in 0.5 1; do at ${m}_res.plt $v $t; done; done | paste -sd ' ')"
  cd ..
done
mkdir PB.run && cp PB.mo PB.run/ && cd PB.run
"$VORAZAZOVAV/bin/zub" +s PB.mo > zub.out 2>&1 && echo "zub +s PB passed"
grep -h "^Error: " zub.out
cd ..

# Each value line of K_init.txt is read by the kind of its variable, on both
# roads that write the model file (zub +s and simulate under +d=tplmode),
# the program run by hand on an edited file. As written x(1) = 100 + 10*2 +
# 1 + 1000*3 = 3121. A String line that names another String variable,
# a value that is not finite on any line, an Integer that is not whole or
# past 32 bits, an enumeration value that is no literal and a Boolean other
# than 0 or 1 are refused before the run, naming the line, the earlier
# result file kept byte for byte; values of their kind are taken.
unset SENDDATALIBS
x1() { awk '/^DataSet:/ { set = $2 } set == "x" && $1 == "1," { printf "x(1) = %.6f\n", $2 }' K_res.plt; }
run() {
  ./K 2>&1
  echo "status $?"
  cmp -s K_res.plt earlier.plt && echo "result file as it was" || echo "result file changed"
}
edit() {  # label sed-script
  echo "-- $1"
  sed "$2" written.txt > K_init.txt
}
edits() {
  ./K && x1
  cp K_init.txt written.txt
  cp K_res.plt earlier.plt
  edit "the String lines swapped" 's|^"fast" // mode$|"slow" // label|; t; s|^"slow" // label$|"fast" // mode|'; run
  edit "the String variable's line naming a parameter" 's|^"go" // s$|"fast" // mode|'; run
  for v in nan inf -inf 1e400; do edit "a = $v" "s|^1 // a\$|$v // a|"; run; done
  edit "x starts at nan" 's|^0.0 // x$|nan // x|'; run
  edit "der(x) starts at -inf" '12s|^0.0$|-inf|'; run
  for v in 3e9 2.5 -2147483649; do edit "n = $v" "s|^2 // n\$|$v // n|"; run; done
  edit "k starts at 0.5" 's|^3 // k$|0.5 // k|'; run
  for v in 7 0 1.5; do edit "e = $v" "s|^2 /\\*|$v /*|"; run; done
  for v in 0.5 2; do edit "on = $v" "s|^true // on\$|$v // on|"; run; done
  edit "n = 5 (x(1) = 3151)" 's|^2 // n$|5 // n|'; ./K && x1
  edit "n = -2147483648, on = 0 (x(1) = 0)" 's|^2 // n$|-2147483648 // n|; s|^true // on$|0 // on|'; ./K && x1
  edit "e = 1 (x(1) = 3120)" 's|^2 /\*|1 /*|'; ./K && x1
  edit "k starts at 4.0 (x(1) = 4121)" 's|^3 // k$|4.0 // k|'; ./K && x1
  edit "mode \"a//b\" (x(1) = 3021)" 's|^"fast" // mode$|"a//b" // mode|'; ./K && x1
  edit "s starts \"went\" (x(1) = 13121)" 's|^"go" // s$|"went" // s|'; ./K && x1
}
echo "== zub +s"
mkdir batch && cp K.mo batch/ && cd batch
"$VORAZAZOVAV/bin/zub" +s K.mo > zub.out 2>&1 || { echo "zub +s failed"; cat zub.out; }
"$VORAZAZOVAV/bin/Compile" K || { echo "Compile failed"; cat K.log; }
edits
cd ..
echo "== simulate under +d=tplmode"
mkdir tpl && cp K.mo tpl/ && cd tpl
printf 'loadFile("K.mo");\nsimulate(K);\n' > s.mos
"$VORAZAZOVAV/bin/zub" +d=tplmode s.mos > zub.out 2>&1 || { echo "zub failed"; cat zub.out; }
edits

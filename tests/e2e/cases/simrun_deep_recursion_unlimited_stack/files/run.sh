# Under an unlimited stack the simulation bounds its own stack as under the
# default one: a function of the model recursing 100000 deep runs (y =
# 100000 + time), one recursing without end stops with the message of the
# recursion and status 1, on both roads; the program run by hand says the
# same.
ulimit -s unlimited || { echo "no unlimited stack here"; exit 0; }
unset SENDDATALIBS
printf 'loadFile("RC.mo");\nr := simulate(RCDeep, stopTime=1);\n{val(y, 0), val(y, 1)};\nr := simulate(RCTooDeep, stopTime=1);\n' > d.mos
{ echo 'setDebugFlags("tplmode");'; cat d.mos; } > t.mos
for road in d t; do
  echo "-- $road"
  "$VORAZAZOVAV/bin/zub" $road.mos
  echo "status $?"
  ./RCTooDeep > /dev/null 2> err.txt
  echo "program status $?"
  cat err.txt
done

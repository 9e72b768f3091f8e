# A result file whose data sets do not hold its rows is refused, naming
# why: a data set before the last left with no lines while #IntervalSize
# says 13, times that fall back (the time data set's line at 0.3 changed to
# 0.9, which val would interpolate), a file of no rows (#IntervalSize=0, no
# lines), a blank line in a data set (which would read as 0 and push its
# last row out), a line without a comma that is not one number ("0.3
# 0.74...", which would read as 0.3), a data set longer than #IntervalSize
# (whose last row would be lost). readSimulationResult, val, plot, plotAll and plotParametric reply
# as for a file they cannot read; the reason is on standard error, and
# after val and the plot commands in getErrorString() too (readSimulationResult
# queues its own message). val of a variable the file does not hold says so
# there too. The file as written
# reads x(0.3) = exp(-0.3) and x(0.55) = exp(-0.55) (within the solver's
# tolerance): its two rows at the event at 0.55 have one time, which is no
# fall. The file of no rows of a run stopped at its start reads as the
# current result; once another run is current it is refused.
unset SENDDATALIBS
{
  echo 'loadFile("DE.mo");'
  echo 'loadFile("PR.mo");'
  echo 'simulate(DE, stopTime = 1, numberOfIntervals = 10);'
  echo 'system("cp DE_res.plt whole.plt");'
  echo '"-- nope";'
  echo 'val(nope, 0.5);'
  echo 'getErrorString();'
  for form in empty:13 falls:13 none:0 blank:13 spaced:13 longer:13; do
    echo "\"-- ${form%:*}\";"
    echo "system(\"sh damage.sh ${form%:*}\");"
    echo "readSimulationResult(\"DE_res.plt\", {x}, ${form#*:});"
    echo 'getErrorString();'
    echo 'val(x, 0.3);'
    echo 'getErrorString();'
    echo 'plot(x);'
    echo 'plotAll();'
    echo 'plotParametric(time, x);'
    echo 'getErrorString();'
  done
  echo '"-- whole";'
  echo 'system("sh damage.sh whole");'
  echo 'size(readSimulationResult("DE_res.plt", {time, x}, 13), 2);'
  echo 'abs(val(x, 0.3) - exp(-0.3)) < 1e-5;'
  echo 'abs(val(x, 0.55) - exp(-0.55)) < 1e-5;'
  echo 'getErrorString();'
  echo '"-- stopped at its start";'
  echo 'setParameterValue(PR, R, -1);'
  echo 'simulate(PR, stopTime = 1);'
  echo 'readSimulationResult("PR_res.plt", {x}, 0);'
  echo 'getErrorString();'
  echo 'simulate(DE, stopTime = 1, numberOfIntervals = 10);'
  echo 'readSimulationResult("PR_res.plt", {x}, 0);'
  echo 'getErrorString();'
} > s.mos
"$VORAZAZOVAV/bin/zub" s.mos

# A run stopped by an assert keeps its rows: val reads them, and a time past
# them names the stop and its reason (a WARNING line, the error buffer, and
# the script's stop in a sweep). A time a rounding unit past the stop time
# is the stop time's (0.1*3 after a run to 0.3: e^-0.3), 0.05 past is not.
# Named arguments that simulate, buildModel and translateModel ignore are
# said, and the run goes on as without them (x(1) = e^-1). Times the
# initial-values file cannot hold as asked (1e16 to 1e16 + 4) are refused;
# 1e6 to 1e6 + 4 runs (e^-4). Both roads.
unset SENDDATALIBS
{ echo 'setDebugFlags("tplmode");'; cat s.mos; } > t.mos
for road in s t; do
  echo "-- $road"
  "$VORAZAZOVAV/bin/zub" $road.mos
  echo "status $?"
done

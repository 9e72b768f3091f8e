# The edits and saves in one session, the reloads in a new one.
zub="$VORAZAZOVAV/bin/zub"
echo "== edit"
"$zub" edit.mos
echo "== reload"
"$zub" reload.mos

#!/bin/sh
# Compiled calls (+d=noevalfunc) in sessions that run side by side and under
# a limit of the address space.
#
# Twelve sessions start at once, each in a folder of its own but with one
# temporary directory (so one private directory of the user): each builds
# Fp.f in a build folder of its own and answers 55k for Fp.f(k), and no
# session leaves its folder behind. Then, under `ulimit -v` of 8 and 2 GB,
# a call whose argument is an array answers 14.0, interpreted and compiled,
# and the session answers the next command.
#
# Usage: compiled_call_sessions.sh BIN_DIR [SANITIZED] (the build's bin
# folder, whose parent serves as the installation; SANITIZED 1 for a build
# under the address sanitizer, whose shadow memory no address-space limit
# admits: the calls under a limit are left out there)
bin=$1
sanitized=${2:-0}
case $bin in /*) ;; *) bin=$(pwd)/$bin ;; esac
zub=$bin/zub
inst=$(cd "$bin/.." && pwd)
work=$(mktemp -d /tmp/zub-sessions-XXXXXX) || exit 2
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
cat > "$work/Fp.mo" <<'MO'
package Fp
  function f
    input Real x;
    output Real y;
  protected
    Real s;
  algorithm
    s := 0;
    for i in 1:10 loop
      s := s + x*i;
    end for;
    y := s;
  end f;
end Fp;
MO
cat > "$work/Ap.mo" <<'MO'
package Ap
  function f
    input Real x[:];
    output Real y;
  algorithm
    y := sum(x .* x);
  end f;
end Ap;
MO
failed=0
pids=
for k in 1 2 3 4 5 6 7 8 9 10 11 12; do
  mkdir "$work/s$k"
  printf 'loadFile("../Fp.mo");\nFp.f(%s);\ngetErrorString();\n' "$k" > "$work/s$k/call.mos"
  (cd "$work/s$k" && TMPDIR="$work/tmp" VORAZAZOVAV="$inst" "$zub" +d=noevalfunc call.mos > out.txt 2>&1) &
  pids="$pids $!"
done
for p in $pids; do wait "$p"; done
for k in 1 2 3 4 5 6 7 8 9 10 11 12; do
  want=$(printf 'true\n%s.0\n""' "$((55 * k))")
  if [ "$(cat "$work/s$k/out.txt")" != "$want" ]; then
    echo "FAIL session $k:"
    cat "$work/s$k/out.txt"
    failed=1
  fi
done
left=$(find "$work/tmp" -mindepth 2 -maxdepth 2 -name 'session-*' | wc -l)
if [ "$left" -ne 0 ]; then
  echo "FAIL $left session build folders left behind"
  failed=1
fi
[ $failed -eq 0 ] && echo "ok   twelve sessions side by side"

if [ "$sanitized" = 1 ]; then
  echo "skip ulimit -v: the address sanitizer's shadow memory needs more address space than any limit here"
  exit $failed
fi
mkdir "$work/limit"
printf 'loadFile("../Ap.mo");\nAp.f({1.0, 2.0, 3.0});\ngetErrorString();\n1 + 2;\n' > "$work/limit/call.mos"
for limit in 8000000 2000000; do
  for flag in "" +d=noevalfunc; do
    out=$(cd "$work/limit" && ulimit -v $limit && TMPDIR="$work/tmp" VORAZAZOVAV="$inst" "$zub" $flag call.mos 2>&1)
    want=$(printf 'true\n14.0\n""\n3')
    if [ "$out" != "$want" ]; then
      echo "FAIL ulimit -v $limit $flag:"
      echo "$out"
      failed=1
    else
      echo "ok   ulimit -v $limit $flag"
    fi
  done
done
exit $failed

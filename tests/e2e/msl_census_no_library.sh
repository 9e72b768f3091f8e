#!/bin/sh
# tools/msl-census with no library (a folder without Modelica/) says so,
# naming the folder and --lib, and exits 1 rather than counting 0 of 0.
census=$1
zub=$2
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
out=$(python3 "$census" --zub "$zub" --lib "$empty" 2>&1)
rc=$?
fail() { echo "FAIL: $1"; printf '%s\n' "$out"; exit 1; }
[ "$rc" -eq 1 ] || fail "status $rc, not 1"
printf '%s\n' "$out" | grep -qF "no library found: $empty holds no Modelica/ folder" || fail "the folder is not named"
printf '%s\n' "$out" | grep -qF -- "--lib DIR" || fail "--lib is not named"
printf '%s\n' "$out" | grep -q "example models flatten" && fail "a count was printed"
echo "PASS: msl-census without a library"

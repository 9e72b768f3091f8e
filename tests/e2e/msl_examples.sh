#!/bin/sh
# Flattens a few example models of the Modelica Standard Library as a user
# would: `model T extends <example>; end T;` in a scratch directory, then
# `zub T.mo Modelica` with the library path set. Each must exit with status 0
# and print the flat class T (after the functions it calls, if any) to its
# end line. Exits 77 (skipped) when the library is not there.
#
# Usage: msl_examples.sh ZUB LIBRARY_DIR
zub=$1
lib=$2
case $zub in /*) ;; *) zub=$(pwd)/$zub ;; esac
case $lib in /*) ;; *) lib=$(pwd)/$lib ;; esac
if [ ! -d "$lib/Modelica" ]; then
  echo "library folder $lib not found: skipped"
  exit 77
fi
work=$(mktemp -d /tmp/zub-msl-XXXXXX) || exit 2
trap 'rm -rf "$work"' EXIT
failed=0
for example in \
  Modelica.Blocks.Examples.LogicalNetwork1 \
  Modelica.Electrical.Analog.Examples.ChuaCircuit \
  Modelica.Mechanics.Translational.Examples.Accelerate \
  Modelica.Media.Examples.TestOnly.IdealGasN2 \
  Modelica.Mechanics.Rotational.Examples.RollingWheel \
  Modelica.Thermal.HeatTransfer.Examples.ControlledTemperature
do
  dir="$work/${example##*.}"
  mkdir "$dir"
  printf 'model T extends %s; end T;\n' "$example" > "$dir/T.mo"
  (cd "$dir" && KESTOVALIBRARY="$lib" "$zub" T.mo Modelica > out.txt 2> err.txt)
  status=$?
  if [ $status -ne 0 ] || ! grep -qx 'fclass T' "$dir/out.txt" || [ "$(tail -n 1 "$dir/out.txt")" != "end T;" ]; then
    echo "FAIL $example (exit $status)"
    head -5 "$dir/out.txt" "$dir/err.txt"
    failed=1
  else
    echo "ok   $example"
  fi
done
exit $failed

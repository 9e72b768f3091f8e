#!/bin/sh
# Writes the linker's dynamic list of every name the archive $1 defines
# (functions and data) to $2.
set -e
tmp="$2.tmp"
{
  echo "{"
  nm -g --defined-only "$1" | awk 'NF == 3 && $2 ~ /^[TDBRC]$/ { print "  " $3 ";" }' | sort -u
  echo "};"
} > "$tmp"
mv "$tmp" "$2"

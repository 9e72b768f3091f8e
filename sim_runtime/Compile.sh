#!/bin/sh
# Builds a generated model or compiled function: Compile PREFIX [noclean]
# runs the makefile PREFIX.makefile of the current directory for the target
# PREFIX, all output to PREFIX.log. The exit status is make's.
if [ $# -lt 1 ] || [ $# -gt 2 ] || [ -z "$1" ]; then
  echo "usage: Compile PREFIX [noclean]" >&2
  exit 2
fi
prefix=$1
if [ $# -eq 2 ] && [ -n "$2" ] && [ "$2" != "noclean" ]; then
  echo "Compile: unknown argument: $2" >&2
  exit 2
fi
# The makefile links the plot data sender through SENDDATALIBS, which zub
# sets for the builds it starts; a build started by hand gets the
# installation's own link line (the same as zub's).
if [ -z "${SENDDATALIBS+set}" ]; then
  SENDDATALIBS="-lsendData -lQt6Network -lQt6Gui -lQt6Core"
fi
export SENDDATALIBS
# The prefix is a file name of the current directory, never an option.
exec >"./$prefix.log" 2>&1
make -f "./$prefix.makefile" -- "$prefix"

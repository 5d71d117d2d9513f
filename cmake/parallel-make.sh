#!/bin/sh
# The make that the presets build with: as many jobs as this machine lets
# the build run on (nproc counts the cores that taskset or a container
# leaves it), unless the command line asks for another number, which make
# takes since it comes later.
jobs=$(nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 1)
exec make "-j$jobs" "$@"

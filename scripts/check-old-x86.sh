#!/usr/bin/env bash
# On an x86-64 CPU without FMA (qemu's Nehalem model) the command line must refuse to convert
# in one line on stderr with status 1, before any FMA instruction runs, and write nothing;
# commands that need no analysis still work there.
#   check-old-x86.sh HOST_BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$1/bin/quillwave-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
qemu-x86_64 -cpu Nehalem "$cli" convert -o "$work/out.dat" examples/hello.wav >"$work/out" 2>"$work/err" || status=$?
expected="quillwave-cli: this CPU lacks fma, which the analysis needs; it cannot convert on this machine"
if [[ $status -ne 1 || "$(cat "$work/err")" != "$expected" || -s "$work/out" || -e "$work/out.dat" ]]; then
    echo "Nehalem: expected status 1 and \"$expected\" alone; got status $status" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
fi
echo "Nehalem (no FMA): refused with status 1: $expected"

# A .dat written on this machine still reads there.
"$cli" convert --passes 1 -o "$work/ok.dat" examples/hello.wav >/dev/null
qemu-x86_64 -cpu Nehalem "$cli" dump "$work/ok.dat" --count 1 >/dev/null
echo "Nehalem: dump works"

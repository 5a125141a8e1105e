#!/usr/bin/env bash
# Fails when an object built with an instruction set of its own exports a weak symbol that
# baseline code could share: an inline function or template compiled there could be the
# copy the linker keeps for every caller, and fault on a CPU without that instruction set.
# A kernels_<width>.cpp object may define weak symbols only inside quillwave::fast::<width>;
# trig.cpp (built for FMA on x86-64) none at all.
#   check-kernel-symbols.sh NM OBJECT...   (other objects among them are ignored)
set -euo pipefail
nm=$1
shift
status=0
checked=0
# CMake passes its list of objects as one argument, separated by semicolons.
objects=()
for argument in "$@"; do
    IFS=';' read -ra parts <<<"$argument"
    objects+=("${parts[@]}")
done
for object in "${objects[@]}"; do
    name=$(basename "$object")
    case $name in
    kernels_*.o | kernels_*.obj)
        width=${name#kernels_}
        width=${width%%.*}
        # The Itanium mangling of names in quillwave::fast::<width> (functions, data,
        # guard variables, local statics).
        allowed="^_Z[A-Z]*N9quillwave4fast${#width}${width}"
        ;;
    trig.*o | trig.*obj) allowed='^$' ;;
    *) continue ;;
    esac
    checked=$((checked + 1))
    while read -r _ type symbol; do
        if [[ ! $symbol =~ $allowed ]]; then
            echo "$name: weak symbol outside its width's namespace: $symbol ($("${nm%nm}c++filt" "$symbol" 2>/dev/null || echo "$symbol"))" >&2
            status=1
        fi
    done < <("$nm" --defined-only "$object" | awk '$2 ~ /^[WVu]$/ { print }')
done
if [[ $checked -eq 0 ]]; then
    echo "no kernels objects among the arguments" >&2
    exit 1
fi
exit $status

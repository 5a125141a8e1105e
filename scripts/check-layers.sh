#!/usr/bin/env bash
# Fails when a file of src/ includes a folder that its layer does not see, or one that is no
# layer. The build holds the layers already (a layer's include roots are its own and those of the
# layers it links); this holds to them the headers that no source of their own layer includes.
#   check-layers.sh LAYERS   (build/layers.txt: a line per layer, "folder: folders it sees")
set -euo pipefail
layers=$(realpath "$1")
cd "$(dirname "$0")/.."
declare -A sees
while IFS=': ' read -r folder seen; do
    sees[$folder]=" $seen "
done <"$layers"
status=0
while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"${line#*:}")
    folder=$(cut -d/ -f2 <<<"$file")
    if [[ -z ${sees[$folder]+x} ]]; then
        echo "$file: folder src/$folder/ is no layer; give it a CMakeLists.txt with quillwave_layer()" >&2
        status=1
    elif [[ ${sees[$folder]} != *" $included "* ]]; then
        echo "$file: src/$folder/ must not include $included/ (it sees only:${sees[$folder]% })" >&2
        status=1
    fi
done < <(grep -rHE '^#include "[^/"]+/' src --include='*.h' --include='*.cpp' --include='*.inl')
exit $status

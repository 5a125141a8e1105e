#!/usr/bin/env bash
# Fails when a file of src/ includes a folder that its layer does not see, or one that is no
# layer. The build holds the layers already (a layer's include roots are its own and those of the
# layers it links); this holds to them the headers that no source of their own layer includes.
#   check-layers.sh LAYERS   (build/layers.txt: a line per layer, "folder: folders it sees")
set -euo pipefail
layers=$(realpath "$1")
cd "$(dirname "$0")/.."
grep -rHE '^#include "[^/"]+/' src --include='*.h' --include='*.cpp' --include='*.inl' |
    awk -v layers="$layers" '
        BEGIN {
            while ((getline line < layers) > 0) {
                split(line, words, /:? +/)
                seen[words[1]] = substr(line, index(line, ":") + 2)
                sees[words[1]] = " " seen[words[1]] " "
            }
        }
        {
            file = substr($0, 1, index($0, ":") - 1)
            split(file, parts, "/")
            folder = parts[2]
            included = $0
            sub(/^[^:]*:#include "/, "", included)
            sub(/\/.*/, "", included)
            if (!(folder in sees)) {
                print file ": folder src/" folder "/ is no layer; give it a CMakeLists.txt with quillwave_layer()" > "/dev/stderr"
                status = 1
            } else if (index(sees[folder], " " included " ") == 0) {
                print file ": src/" folder "/ must not include " included "/ (it sees only " seen[folder] ")" > "/dev/stderr"
                status = 1
            }
        }
        END { exit status }'

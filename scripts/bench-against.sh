#!/usr/bin/env bash
# Times this tree's command line against another revision's, side by side in one run: the
# default conversion (4 passes) of bench's generated 10 s signal and of a recording, with two
# threads and with one, the two builds alternating round by round so that the load of a shared
# machine falls on both alike. Prints every time, the best and the median of each build and
# their ratio (base over this one), and fails (status 1) when the two .dat files differ at all.
#   bench-against.sh BASE BUILD [RECORDING.wav]
# BASE: any revision git knows (faadaea, main, ...); its quillwave-cli is built in a temporary
# worktree (Release, ccache when there is one). BUILD: this tree's build folder, holding
# bin/quillwave-cli and bin/bench. RECORDING.wav defaults to examples/hello.wav.
# ROUNDS=N sets the rounds of each build (3 at least; 3 by default).
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
if [[ $# -lt 2 || $# -gt 3 ]]; then
    sed -n '2,11s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
base=$1
build=$(realpath "$2")
recording=${3:-examples/hello.wav}
rounds=${ROUNDS:-3}
if ! [[ $rounds =~ ^[0-9]+$ ]] || ((rounds < 3)); then
    echo "ROUNDS must be 3 or more, not '$rounds'" >&2
    exit 2
fi
new_cli=$build/bin/quillwave-cli
for needed in "$new_cli" "$build/bin/bench" "$recording"; do
    if [[ ! -e $needed ]]; then
        echo "$needed: missing (build this tree's quillwave-cli and bench first)" >&2
        exit 2
    fi
done
base_commit=$(git rev-parse --verify --quiet "$base^{commit}") || {
    echo "$base: no such revision" >&2
    exit 2
}

work=$(mktemp -d)
cleanup() {
    git worktree remove --force "$work/source" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "== building $base ($(git log -1 --format='%h %cs %s' "$base_commit")) in $work/source"
git worktree add --quiet --detach "$work/source" "$base_commit"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$work/source" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DQUILLWAVE_BUILD_GUI=OFF \
    -DQUILLWAVE_BUILD_TESTS=OFF "${launcher[@]}" >"$work/configure.log" 2>&1 || {
    cat "$work/configure.log" >&2
    exit 1
}
cmake --build "$work/build" --target quillwave-cli -j "$(nproc)" >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    exit 1
}
base_cli=$work/build/bin/quillwave-cli

"$build/bin/bench" --seconds 10 --write-signal "$work/signal.wav"

# One timed conversion: "wall user+system" seconds on standard output; the .dat goes to $3.
convert() {
    local cli=$1 threads=$2 output=$3 input=$4 times
    rm -f "$output"
    if ! times=$( { TIMEFORMAT='%3R %3U %3S'; time "$cli" convert -q --threads "$threads" -o "$output" "$input" \
        >"$work/convert.log" 2>&1; } 2>&1); then
        echo "$cli convert --threads $threads $input failed:" >&2
        cat "$work/convert.log" >&2
        exit 1
    fi
    echo "$times" | awk '{ print $1, $2 + $3 }'
}

# best, then median, of the numbers on standard input
best_and_median() {
    sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print v[1], m }'
}

differ=0
compare() {
    local name=$1 input=$2 threads seconds
    seconds=""
    if command -v soxi >/dev/null; then
        seconds=" ($(soxi -d "$input"))"
    fi
    echo
    echo "== $name$seconds: $base against this tree, $rounds rounds each, alternating"
    for threads in 2 1; do
        local base_times=() new_times=() round line
        for ((round = 1; round <= rounds; ++round)); do
            line="   threads $threads, round $round:"
            for side in base new; do
                local cli=$base_cli
                [[ $side == new ]] && cli=$new_cli
                local times
                times=$(convert "$cli" "$threads" "$work/$side.dat" "$input")
                if [[ $side == base ]]; then base_times+=("${times% *}"); else new_times+=("${times% *}"); fi
                line+=$(echo "$side $times" | awk '{ printf "  %s %6.3f s (%.2f cores)", $1, $2, $3 / $2 }')
            done
            if cmp -s "$work/base.dat" "$work/new.dat"; then
                line+="  identical"
            else
                line+="  OUTPUT DIFFERS: $(cmp "$work/base.dat" "$work/new.dat" 2>&1 | head -n 1 || true)"
                differ=1
            fi
            echo "$line"
        done
        read -r base_best base_median < <(printf '%s\n' "${base_times[@]}" | best_and_median)
        read -r new_best new_median < <(printf '%s\n' "${new_times[@]}" | best_and_median)
        echo "$threads $base_best $base_median $new_best $new_median" | awk '{
            printf "   threads %s: base best %.3f s, median %.3f s; this tree best %.3f s, median %.3f s\n", $1, $2, $3, $4, $5
            printf "   threads %s: ratio base/new %.2f (best), %.2f (median)\n", $1, $2 / $4, $3 / $5 }'
    done
}

compare "bench's generated signal" "$work/signal.wav"
compare "$recording" "$recording"

echo
if ((differ)); then
    echo "the outputs of $base and this tree DIFFER" >&2
    exit 1
fi
echo "the outputs of $base and this tree are identical (every round, both thread counts)"

#!/usr/bin/env bash
# The arm64 build under qemu-aarch64: the engine tests (golden files, the fast engine against
# the reference at every width on short signals, the vector trig against the scalar one, the
# registry) and a conversion of the bundled sample at every width and on two threads, compared
# byte for byte with the x86-64 build's.
#   check-aarch64.sh ARM64_BUILD HOST_BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
arm=$1
host=$2
sample=examples/hello.wav
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No weak symbol of a width's objects outside its namespace, as on x86-64.
mapfile -t objects < <(find "$arm/src/analysis/CMakeFiles/quillwave_analysis.dir" -name 'kernels_*.o' -o -name 'trig.cpp.o')
scripts/check-kernel-symbols.sh aarch64-linux-gnu-nm "${objects[@]}"

# qemu runs the arm64 code some ten times slower than the host, so: the vector trig, the
# coarse sums and the registry, the estimates against their bounds, the fast engine's stages
# and golden files, and the fast engine against the reference at every width on three short
# signals. Tests that start the command
# line are left to the host (qemu-user runs the test binary, not the programs it starts).
engine_tests='SimdTrig*:SimdRunningAngles*:SimdCoarseSums*:KernelRegistry*:SimdWidthChoice.A*:*FastStages*/44100_735'
engine_tests+=':FastEngineJob*:*FastEngineIdentity*/defaults_4_passes:*FastEngineIdentity*/silence'
engine_tests+=':*FastEngineIdentity*/empty_input:EstimateMargins.*:LevelEstimate.*:CorrelationEstimate.*'
echo "== engine tests under qemu-aarch64"
qemu-aarch64 "$arm/bin/quillwave_analysis_tests" --gtest_filter="$engine_tests" --gtest_brief=1

echo "== $sample, one pass: arm64 (at every width) against x86-64"
"$host/bin/quillwave-cli" convert --passes 1 -o "$work/x86_64.dat" "$sample"
for width in scalar neon; do
    QUILLWAVE_SIMD=$width qemu-aarch64 "$arm/bin/quillwave-cli" convert --passes 1 -o "$work/arm64-$width.dat" "$sample"
    cmp "$work/x86_64.dat" "$work/arm64-$width.dat"
    echo "$width: the same $(stat -c %s "$work/x86_64.dat") bytes"
done

# Two worker threads, as a user's --threads 2 asks: the same bytes, and an end. A stall fails
# here rather than holding the run.
QUILLWAVE_SIMD=neon timeout 600 qemu-aarch64 "$arm/bin/quillwave-cli" convert --passes 1 --threads 2 \
    -o "$work/arm64-threads2.dat" "$sample"
cmp "$work/x86_64.dat" "$work/arm64-threads2.dat"
echo "neon on two threads: the same $(stat -c %s "$work/x86_64.dat") bytes"

# The two everyday commands:
#   make sample   installs what is missing, builds, converts the bundled sample
#   make test     installs what is missing, builds and runs the whole test suite
#   make bench    times the fast engine against the reference on generated 1 s and 10 s signals
#                 (or on a WAVE file of yours: make bench BENCH_WAV=song.wav),
#                 render and export on a 600 s parameter file, the chips' export and render through
#                 libgme against real time, the plot and the score of a 600 s input, and
#                 the result window's time to its picture and its memory
#   make bench-against BASE=faadaea [BENCH_WAV=song.wav]
#                 times the default conversion of this tree against revision BASE's, side by side
#                 (minutes: not part of make test), and checks that the outputs are identical
#   make package  builds build/quillwave_VERSION_ARCH.deb (install it with apt install ./build/...)
# Hardening (make fuzz installs clang and its sanitizer runtimes with scripts/install-deps.sh --dev):
#   make sanitize                builds build-asan and runs the whole suite under ASan + UBSan
#   make fuzz FUZZ_SECONDS=N     fuzzes the input path for N seconds on one core
#   make fuzz-merge              folds what fuzzing found into fuzz/corpus, minimised
#   make fuzz-dat FUZZ_SECONDS=N     fuzzes the .dat reader and what every command makes of a file
#   make fuzz-decode FUZZ_SECONDS=N  fuzzes convert --decode's path, libsndfile reading from memory
#   make fuzz-more-merge             folds what those two found into fuzz/dat-corpus, fuzz/decode-corpus
#   make fuzz-engines FUZZ_SECONDS=N   holds the fast engine to the reference, byte for byte
#   make fuzz-engines-merge      minimises what that found (pick cheap ones for fuzz/engines-corpus)
# Other machines (make cross-deps installs the arm64 cross build and qemu-user):
#   make check-aarch64           cross-builds for arm64 into build-aarch64, runs the engine tests
#                                under qemu-aarch64, compares a conversion with x86-64's byte for byte
#   make check-old-x86           an x86-64 CPU without FMA is refused in one line, status 1
BUILD ?= build
JOBS ?= $(shell nproc)
SAMPLE ?= examples/hello.wav

.PHONY: all deps build sample test bench bench-against package clean dev-deps sanitize fuzz fuzz-build fuzz-merge \
	fuzz-more-build fuzz-dat fuzz-decode fuzz-more-merge fuzz-engines fuzz-engines-build fuzz-engines-merge cross-deps check-aarch64 check-old-x86

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

sample: build
	$(BUILD)/bin/quillwave-cli convert -o $(BUILD)/hello.dat $(SAMPLE)
	$(BUILD)/bin/quillwave-cli dump $(BUILD)/hello.dat --first 30 --count 10

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# A minute or so: the reference engine is timed on the first second of each signal.
bench: build
	$(BUILD)/bin/bench $(BENCH_WAV)
	$(BUILD)/bin/render_bench
	$(BUILD)/bin/chip_bench
	$(BUILD)/bin/plot_bench
	$(BUILD)/bin/score_bench
	$(BUILD)/bin/window_bench

BASE ?= main
bench-against: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target quillwave-cli bench
	scripts/bench-against.sh $(BASE) $(BUILD) $(BENCH_WAV)

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)

dev-deps:
	@scripts/install-deps.sh --dev

# The whole suite under AddressSanitizer (leak checking on) and UndefinedBehaviorSanitizer.
# Not detect_stack_use_after_return: its substitute stack frames lack the 64-byte alignment
# that the AVX-512 kernels' frames get from the compiler, so an aligned store there faults.
ASAN_BUILD ?= build-asan
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLWAVE_SANITIZE=ON

sanitize: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# The input-path fuzzer: clang, libFuzzer, ASan + UBSan. New finds go to $(FUZZ_WORK)/corpus,
# crashing inputs to $(FUZZ_WORK)/crashes; one process, so it takes one core.
FUZZ_BUILD ?= build-fuzz
FUZZ_WORK ?= fuzz/corpus-work
FUZZ_SECONDS ?= 60
FUZZ_FLAGS ?=
FUZZER = $(FUZZ_BUILD)/bin/fuzz_input_path

$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUILLWAVE_FUZZ=ON -DQUILLWAVE_SANITIZE=ON -DQUILLWAVE_BUILD_GUI=OFF -DQUILLWAVE_BUILD_TESTS=OFF

fuzz-build: dev-deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_input_path make_seeds
	mkdir -p fuzz/corpus $(FUZZ_WORK)/seeds $(FUZZ_WORK)/corpus $(FUZZ_WORK)/crashes
	$(FUZZ_BUILD)/bin/make_seeds $(FUZZ_WORK)/seeds

fuzz: fuzz-build
	$(FUZZER) $(FUZZ_WORK)/corpus fuzz/corpus $(FUZZ_WORK)/seeds -dict=fuzz/wave.dict \
	  -max_len=8192 -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_WORK)/crashes/ \
	  -print_final_stats=1 $(FUZZ_FLAGS)

# Keeps only the inputs that add coverage; the result replaces fuzz/corpus (commit it).
fuzz-merge: fuzz-build
	rm -rf $(FUZZ_WORK)/merged && mkdir -p $(FUZZ_WORK)/merged
	$(FUZZER) -merge=1 -max_len=8192 $(FUZZ_WORK)/merged fuzz/corpus $(FUZZ_WORK)/seeds $(FUZZ_WORK)/corpus
	rm -rf fuzz/corpus && mv $(FUZZ_WORK)/merged fuzz/corpus

# The differential fuzzer: its bytes become a short recording and options, converted by the
# reference engine and by the fast engine at every width the CPU runs; the first differing
# byte aborts and saves the input to $(ENGINES_WORK)/crashes. Built without the sanitizers
# (the input path fuzzer has them) so that the slow reference engine gets more runs.
ENGINES_BUILD ?= build-fuzz-engines
ENGINES_WORK ?= fuzz/corpus-work/engines
ENGINES_FUZZER = $(ENGINES_BUILD)/bin/fuzz_engines

$(ENGINES_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ENGINES_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
	  -DQUILLWAVE_FUZZ=ON -DQUILLWAVE_BUILD_GUI=OFF -DQUILLWAVE_BUILD_TESTS=OFF

fuzz-engines-build: dev-deps $(ENGINES_BUILD)/CMakeCache.txt
	cmake --build $(ENGINES_BUILD) -j $(JOBS) --target fuzz_engines
	mkdir -p fuzz/engines-corpus $(ENGINES_WORK)/corpus $(ENGINES_WORK)/crashes

fuzz-engines: fuzz-engines-build
	$(ENGINES_FUZZER) $(ENGINES_WORK)/corpus fuzz/engines-corpus -max_len=80 \
	  -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(ENGINES_WORK)/crashes/ -print_final_stats=1 $(FUZZ_FLAGS)

# Keeps only the recordings that add coverage, in $(ENGINES_WORK)/merged. Each replay runs the
# slow reference engine, so only the cheap ones go into fuzz/engines-corpus (see fuzz/README.md).
fuzz-engines-merge: fuzz-engines-build
	rm -rf $(ENGINES_WORK)/merged && mkdir -p $(ENGINES_WORK)/merged
	$(ENGINES_FUZZER) -merge=1 -max_len=80 $(ENGINES_WORK)/merged fuzz/engines-corpus $(ENGINES_WORK)/corpus

# The parameter-file fuzzer (the .dat reader and what every command makes of a file) and the
# decode fuzzer (convert --decode's path, libsndfile reading from memory): ASan + UBSan like the
# input path's; what they find goes to $(FUZZ_WORK)/dat and $(FUZZ_WORK)/decode.
LSAN_SUPPRESSIONS = LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
fuzz-more-build: dev-deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_parameter_file fuzz_decode
	mkdir -p $(FUZZ_WORK)/dat/corpus $(FUZZ_WORK)/dat/crashes $(FUZZ_WORK)/decode/corpus $(FUZZ_WORK)/decode/crashes

fuzz-dat: fuzz-more-build
	$(FUZZ_BUILD)/bin/fuzz_parameter_file $(FUZZ_WORK)/dat/corpus fuzz/dat-corpus -max_len=4096 \
	  -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_WORK)/dat/crashes/ -print_final_stats=1 $(FUZZ_FLAGS)

fuzz-decode: fuzz-more-build
	$(LSAN_SUPPRESSIONS) $(FUZZ_BUILD)/bin/fuzz_decode $(FUZZ_WORK)/decode/corpus fuzz/decode-corpus \
	  -max_len=16384 -timeout=20 -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_WORK)/decode/crashes/ \
	  -print_final_stats=1 $(FUZZ_FLAGS)

# Minimises both folders' finds into fuzz/dat-corpus and fuzz/decode-corpus (commit them).
fuzz-more-merge: fuzz-more-build
	rm -rf $(FUZZ_WORK)/dat/merged $(FUZZ_WORK)/decode/merged
	mkdir -p $(FUZZ_WORK)/dat/merged $(FUZZ_WORK)/decode/merged
	$(FUZZ_BUILD)/bin/fuzz_parameter_file -merge=1 -max_len=4096 $(FUZZ_WORK)/dat/merged fuzz/dat-corpus \
	  $(FUZZ_WORK)/dat/corpus
	$(LSAN_SUPPRESSIONS) $(FUZZ_BUILD)/bin/fuzz_decode -merge=1 -max_len=16384 $(FUZZ_WORK)/decode/merged \
	  fuzz/decode-corpus $(FUZZ_WORK)/decode/corpus
	rm -rf fuzz/dat-corpus fuzz/decode-corpus
	mv $(FUZZ_WORK)/dat/merged fuzz/dat-corpus
	mv $(FUZZ_WORK)/decode/merged fuzz/decode-corpus

# arm64: the library, the command line and the test suite, cross-built and run under qemu.
AARCH64_BUILD ?= build-aarch64

cross-deps:
	@scripts/install-deps.sh --cross

$(AARCH64_BUILD)/CMakeCache.txt:
	cmake -S . -B $(AARCH64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DQUILLWAVE_BUILD_GUI=OFF

check-aarch64: cross-deps build $(AARCH64_BUILD)/CMakeCache.txt
	cmake --build $(AARCH64_BUILD) -j $(JOBS) --target quillwave-cli quillwave_analysis_tests
	scripts/check-aarch64.sh $(AARCH64_BUILD) $(BUILD)

check-old-x86: cross-deps build
	scripts/check-old-x86.sh $(BUILD)

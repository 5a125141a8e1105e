#include "analysis/fast/fast_engine.h"

#include <algorithm>
#include <chrono>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>

#include "analysis/analysis_passes.h"
#include "analysis/fast/batch_sizer.h"
#include "analysis/fast/voice_levels.h"
#include "analysis/frequency_grid.h"
#include "analysis/level_pass.h"

namespace quillwave {

// A worker thread's own buffers, sized for the job before it starts; the frames it handles
// never share them.
struct FastEngine::Worker {
    FrameSearcher searcher;
    LevelCounts levels;
    std::vector<std::int16_t> packed;
    CoarseCandidates::Sums coarseSums;
};

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Frames handed to one task at a time: the coarse scan reads each candidate row once for
// this many frames.
constexpr std::int32_t kCoarseGrain = CoarseCandidates::kScanFrames;
// Frames per task when the ledger is asked which searches can be skipped: a few lookups each.
constexpr std::int32_t kLedgerGrain = 512;
// Frames per task in the sweeps: each one is a handful of short syntheses.
constexpr std::int32_t kSweepGrain = 16;
// Units per task in the level pass (measureFrameLevels takes at most kMaxLevelFrames).
constexpr std::int32_t kLevelGrain = kMaxLevelFrames;

SimdWidth runnableWidth(SimdWidth width)
{
    const KernelWidth& entry = kernelWidth(width);
    return entry.width == width && cpuRuns(entry.cpuNeeds) ? width : supportedSimdWidth();
}

// The workers asked for, but no more than the cores the process may run on: oneTBB would
// ignore the rest anyway, and say so on the terminal. The output does not depend on the count.
int workerCount(int threads)
{
    return threads > 0 ? std::min(threads, tbb::info::default_concurrency()) : int{tbb::task_arena::automatic};
}

} // namespace

FastEngine::FastEngine(int threads, SimdWidth width, bool fasterForm)
    : width_(runnableWidth(width)), kernels_(&kernelsFor(width_, fasterForm)),
      kernelsName_(quillwave::kernelsName(width_, fasterForm)),
      arena_(std::make_unique<tbb::task_arena>(workerCount(threads)))
{
    arena_->initialize();
    workers_.resize(static_cast<std::size_t>(arena_->max_concurrency()));
}

FastEngine::~FastEngine() = default;

int FastEngine::threadCount() const { return arena_->max_concurrency(); }

FastEngine::Worker& FastEngine::worker()
{
    // Every thread that works for the engine does so inside its arena, in a slot of its own.
    const int slot = tbb::this_task_arena::current_thread_index();
    return workers_[static_cast<std::size_t>(slot)];
}

LevelCounts FastEngine::levelCounts() const
{
    LevelCounts total;
    for (const Worker& w : workers_) {
        total.estimated += w.levels.estimated;
        total.computed += w.levels.computed;
        total.silent += w.levels.silent;
    }
    return total;
}

ReuseCounts FastEngine::reuseCounts() const
{
    ReuseCounts total;
    for (const Worker& w : workers_)
        total += w.searcher.counts;
    return total;
}

std::size_t FastEngine::tableBytes() const { return coarse_.bytes(); }

void FastEngine::prepareJob(const FrameGeometry& geometry)
{
    if (!tableBuilt_) {
        buildOscillatorTable(table_);
        tableBuilt_ = true;
    }
    // All of this depends on the sample rate and frame length only, and is kept from job to job.
    coarse_.build(table_, geometry.sampleRate, geometry.frameLength);

    job_.kernels = kernels_;
    job_.sampleRate = geometry.sampleRate;
    job_.frameLength = geometry.frameLength;
    for (std::size_t rank = 0; rank < job_.ratios.size(); ++rank)
        job_.ratios[rank] = gridRatio(kCoarseStepsPerSpan << (2 * rank));

    times_ = StageTimes{};
    for (Worker& w : workers_) {
        w.searcher.configure(job_);
        w.searcher.counts = ReuseCounts{};
        w.levels = LevelCounts{};
        w.packed.resize(static_cast<std::size_t>(kCoarseGrain) * static_cast<std::size_t>(coarse_.paddedLength()));
        coarse_.sizeSums(w.coarseSums);
    }
}

void FastEngine::synthesizeVoice(const FrameGeometry& geometry, const ComponentStore& store, std::int32_t* residual,
                                 int voice, int firstSlot, int lastSlot, bool add, const std::uint8_t* wholeChain)
{
    // The frames of one voice never overlap, so its frames can be worked on side by side.
    tbb::parallel_for(tbb::blocked_range<std::int32_t>(0, geometry.frameCount, kSweepGrain),
                      [&](const tbb::blocked_range<std::int32_t>& range) {
                          ReuseCounts& counts = worker().searcher.counts;
                          for (std::int32_t g = range.begin(); g != range.end(); ++g) {
                              const std::int32_t start = frameStart(geometry, g, voice);
                              const bool whole = wholeChain != nullptr && wholeChain[g] != 0;
                              for (int slot = whole ? 0 : firstSlot; slot <= lastSlot; ++slot) {
                                  const Component c = store.componentAt(g, voice, slot);
                                  if (c.amplitude == 0 && job_.shortcuts.skipSilentSyntheses) {
                                      ++counts.skippedSyntheses;
                                      continue;
                                  }
                                  const SynthesisAngles angles = subtractionAngles(c, geometry.sampleRate);
                                  counts.exactSineVectors += kernels_->synthesize(
                                      residual + start, geometry.frameLength, c.amplitude, angles.increment,
                                      angles.start, add, job_.shortcuts.estimateSyntheses);
                                  ++counts.syntheses;
                              }
                          }
                      });
}

void FastEngine::searchBatch(const FrameGeometry& geometry, std::int32_t* residual, ComponentStore& store,
                             SearchLedger& ledger, int voice, int visit, std::int32_t first, std::int32_t last,
                             std::uint8_t* skipped)
{
    // A frame whose samples are what they were at its previous search keeps that result. The
    // ledger is only read here, so its frames are looked up side by side; what stays serial is
    // a pass over one byte a frame.
    tbb::parallel_for(
        tbb::blocked_range<std::int32_t>(first, last, kLedgerGrain),
        [&](const tbb::blocked_range<std::int32_t>& range) {
            for (std::int32_t g = range.begin(); g != range.end(); ++g)
                skipped[g] = job_.shortcuts.skipUnchangedSearches && ledger.unchangedSince(voice, g, visit) ? 1 : 0;
        });
    std::vector<std::int32_t> searched;
    for (std::int32_t g = first; g < last; ++g)
        if (skipped[g] == 0)
            searched.push_back(g);
    const auto searchedCount = static_cast<std::int32_t>(searched.size());
    ReuseCounts& counts = worker().searcher.counts;
    counts.searches += searchedCount;
    counts.skippedSearches += (last - first) - searchedCount;

    // Every frame's coarse scan first: a frame's samples are untouched by the other frames'
    // searches, since the frames of one voice never overlap.
    Clock::time_point start = Clock::now();
    const std::vector<std::int32_t> coarseIndices = scanCoarse(geometry, residual, voice, searched);
    times_.coarseScan += secondsSince(start);

    start = Clock::now();
    searchFine(geometry, residual, store, ledger, voice, visit, searched, coarseIndices);
    times_.fineSearch += secondsSince(start);
}

std::vector<std::int32_t> FastEngine::scanCoarse(const FrameGeometry& geometry, const std::int32_t* residual, int voice,
                                                 const std::vector<std::int32_t>& frames)
{
    std::vector<std::int32_t> coarseIndices(frames.size());
    // Whole blocks of kCoarseGrain frames to a task (a range of frames would be halved into
    // pieces of 18 or 19, each ending in a group of frames too small to share the rows' reads).
    const std::size_t blocks = (frames.size() + kCoarseGrain - 1) / kCoarseGrain;
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, blocks, 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            Worker& w = worker();
            for (std::size_t block = range.begin(); block < range.end(); ++block) {
                const std::size_t i = block * kCoarseGrain;
                const int count = static_cast<int>(std::min<std::size_t>(frames.size() - i, kCoarseGrain));
                const std::int16_t* packed[kCoarseGrain];
                for (int k = 0; k < count; ++k) {
                    std::int16_t* frame = w.packed.data() + static_cast<std::size_t>(k) * coarse_.paddedLength();
                    coarse_.packFrame(residual, frameStart(geometry, frames[i + static_cast<std::size_t>(k)], voice),
                                      frame);
                    packed[k] = frame;
                }
                w.searcher.counts.coarseAmplitudes +=
                    coarse_.scan(*kernels_, packed, count, w.coarseSums, coarseIndices.data() + i);
                w.searcher.counts.coarseCandidates += static_cast<std::int64_t>(count) * coarse_.candidates();
            }
        },
        tbb::simple_partitioner());
    return coarseIndices;
}

void FastEngine::searchFine(const FrameGeometry& geometry, std::int32_t* residual, ComponentStore& store,
                            SearchLedger& ledger, int voice, int visit, const std::vector<std::int32_t>& frames,
                            const std::vector<std::int32_t>& coarseIndices)
{
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, frames.size(), 1), [&](const tbb::blocked_range<std::size_t>& range) {
            FrameSearcher& searcher = worker().searcher;
            for (std::size_t i = range.begin(); i != range.end(); ++i) {
                const std::int32_t g = frames[i];
                Component before[kSlotsPerVoice];
                for (int s = 0; s < kSlotsPerVoice; ++s)
                    before[s] = store.componentAt(g, voice, s);
                const VoiceChain after =
                    searcher.searchFrame(job_, residual, frameStart(geometry, g, voice), coarseIndices[i]);
                for (int s = 0; s < kSlotsPerVoice; ++s)
                    store.storeComponent(g, voice, s, after[static_cast<std::size_t>(s)]);
                ledger.record(voice, g, visit, before, after.data());
            }
        });
}

bool FastEngine::runAnalysisPasses(const FrameGeometry& geometry, int passCount, SignalBuffer& signal,
                                   ComponentStore& store, UnitProgress& progress)
{
    bool finished = false;
    arena_->execute([&] { finished = runPasses(geometry, passCount, signal, store, progress); });
    return finished;
}

bool FastEngine::runPasses(const FrameGeometry& geometry, int passCount, SignalBuffer& signal, ComponentStore& store,
                           UnitProgress& progress)
{
    std::int32_t* residual = signal.residual;
    SearchLedger ledger(geometry);
    // Per frame of the voice searched last: 1 where its search was skipped, so that the
    // residual still holds that voice's whole chain there. The next voice's sweep reads it.
    std::vector<std::uint8_t> skipped(static_cast<std::size_t>(geometry.frameCount), 0);

    // The residual voice 0 is searched on: the pristine signal minus every other voice.
    Clock::time_point start = Clock::now();
    restoreResidual(signal.pristine, residual, signal.sampleFrames);
    for (int u = 1; u < kVoiceCount; ++u)
        synthesizeVoice(geometry, store, residual, u, 0, kSlotsPerVoice - 1, false);
    times_.sweeps += secondsSince(start);

    UnitPosition position;
    position.stage = Stage::Analysis;
    position.passCount = passCount;
    position.frameCount = geometry.frameCount;
    BatchSizer batches(arena_->max_concurrency() * kCoarseGrain);
    int searched = -1;
    for (int p = 0; p < passCount; ++p) {
        position.pass = p;
        for (int v = 0; v < kVoiceCount; ++v) {
            position.voice = v;
            if (searched >= 0) {
                // The search left the residual without slots 0..12 of the voice just found (a
                // skipped frame: with all of them), and with every component of voice v. Taking
                // the rest of the voice away and giving voice v's back yields the pristine signal
                // minus every voice but v, as a full sweep would.
                start = Clock::now();
                synthesizeVoice(geometry, store, residual, searched, kSlotsPerVoice - 1, kSlotsPerVoice - 1, false,
                                skipped.data());
                synthesizeVoice(geometry, store, residual, v, 0, kSlotsPerVoice - 1, true);
                times_.sweeps += secondsSince(start);
            }
            const bool finished = runInBatches(
                geometry.frameCount, batches, progress, position, [&](std::int32_t first, std::int32_t last) {
                    searchBatch(geometry, residual, store, ledger, v, p * kVoiceCount + v, first, last, skipped.data());
                });
            if (!finished)
                return false;
            searched = v;
        }
    }
    return true;
}

bool FastEngine::runLevelPass(const FrameGeometry& geometry, const ComponentStore& store, OutputRecords& records,
                              UnitProgress& progress)
{
    bool finished = false;
    arena_->execute([&] { finished = runLevels(geometry, store, records, progress); });
    return finished;
}

bool FastEngine::runLevels(const FrameGeometry& geometry, const ComponentStore& store, OutputRecords& records,
                           UnitProgress& progress)
{
    UnitPosition position;
    position.stage = Stage::Levels;
    position.frameCount = geometry.frameCount;
    BatchSizer batches(arena_->max_concurrency() * kLevelGrain);
    const Clock::time_point passStart = Clock::now();
    bool finished = true;
    for (int v = 0; v < kVoiceCount && finished; ++v) {
        position.voice = v;
        finished =
            runInBatches(geometry.frameCount, batches, progress, position, [&](std::int32_t first, std::int32_t last) {
                tbb::parallel_for(
                    tbb::blocked_range<std::int32_t>(first, last, kLevelGrain),
                    [&](const tbb::blocked_range<std::int32_t>& range) {
                        measureFrameLevels(*kernels_, job_.shortcuts, store, v, range.begin(), range.end(), records,
                                           worker().levels);
                    },
                    tbb::simple_partitioner());
            });
    }
    times_.levelPass += secondsSince(passStart);
    return finished;
}

} // namespace quillwave

#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "analysis/component_store.h"
#include "analysis/fast/fast_job.h"
#include "analysis/fast/moment_expansion.h"
#include "analysis/level_pass.h"

namespace quillwave {

// What the shortcuts of the search saved, counted by candidate measurements and searches.
struct ReuseCounts {
    std::int64_t measured = 0;         // candidates measured in all
    std::int64_t estimated = 0;        // amplitudes settled by a bounded estimate
    std::int64_t reused = 0;           // amplitudes settled by the estimate of the rung before
    std::int64_t outranked = 0;        // candidates that could not take the lead, left unsettled
    std::int64_t undecided = 0;        // amplitudes the estimate left open, computed exactly
    std::int64_t expanded = 0;         // candidates estimated from moments rather than a resonator each
    std::int64_t expansions = 0;       // sets of moments estimated
    std::int64_t moments = 0;          // moments in those sets
    std::int64_t winners = 0;          // last winners whose phase the estimate left open
    std::int64_t computedRows = 0;     // measured exactly with rows (estimates switched off)
    std::int64_t skippedSyntheses = 0; // zero-amplitude components not synthesised
    std::int64_t syntheses = 0;        // components synthesised
    std::int64_t exactSineVectors = 0; // vectors of synthesised samples the sine estimate left open
    std::int64_t searches = 0;         // frame searches run
    std::int64_t skippedSearches = 0;  // frame searches whose samples had not changed
    std::int64_t coarseCandidates = 0; // candidates the coarse scans correlated
    std::int64_t coarseAmplitudes = 0; // of them, those whose amplitude was formed (the rest could not win)

    ReuseCounts& operator+=(const ReuseCounts& o);
};

// One worker's frame search: the course and the results of the reference search. The
// candidates' amplitudes, and the last winner's phase, are settled by bounded estimates where
// the bound allows, and computed exactly where it does not.
class FrameSearcher {
public:
    // Sizes the buffers for the job's frame length; the job's kernels lay the samples out.
    void configure(const FastJob& job);

    // The 14 components of the frame whose samples start at residual[start]; `coarseIndex` is
    // its coarse scan result. Subtracts slots 0..12 from the residual as it goes, as the
    // reference search does.
    VoiceChain searchFrame(const FastJob& job, std::int32_t* residual, std::int32_t start, std::int32_t coarseIndex);

    // One component from the frame samples held now.
    Component refine(const FastJob& job, std::int32_t coarseIndex, const Ladder& ladder);

    // Holds residual[start .. start + m - 1] as the samples to correlate (after configure).
    void loadSamples(const std::int32_t* residual, std::int32_t start, std::int32_t frameLength);

    ReuseCounts counts;

private:
    struct RungWinner;
    struct RungSums;
    // Measures one rung's candidates and picks its winner; `bound` is the correlation
    // estimate's bound for the frame held now.
    RungWinner measureRung(const FastJob& job, const RungCandidates& level, double bound);
    // The rung's sums estimated, or settled from the rung before where they meet it.
    void estimateRung(const FastJob& job, const RungCandidates& rung, double bound, RungSums& sums);
    // The rung's exact sums and amplitudes, through rows (the estimates switched off).
    void computeRung(const FastJob& job, const RungCandidates& rung, RungSums& sums);
    // Settles from the rung measured before those of this rung's candidates that meet one of
    // it (index 4N here, N there: nearly the same frequency).
    void reuseMeetingCandidates(const FastJob& job, const RungCandidates& rung, double bound, RungSums& sums);
    // Whether the rung's candidates are to be estimated from expansion_: it covers them already,
    // or is built now around them, where its moments cost fewer resonators than the rungs
    // left would run one candidate at a time.
    bool expandRung(const FastJob& job, const RungSums& sums, int count);
    // Candidate k's amplitude: from its estimate where the bound allows, else from its exact sums.
    void settle(const FastJob& job, RungSums& sums, int k);
    // The winner's phase: settled by its estimate where its bound allows, else from its exact sums.
    std::int32_t winnerPhase(const FastJob& job, const RungWinner& winner);

    // The candidates of the rung of grid `rank` (FastJob::ratios) around `centre`. The chain's
    // 13 searches all start from one rung 0, and later rungs often come again: a rung met
    // recently is kept, with the very powers it was found with.
    const RungCandidates& knownRung(const FastJob& job, int rank, std::int32_t centre);

    // The exact correlation sums with one candidate, computed through a row of its own.
    void exactSums(const FastJob& job, double increment, double& re, double& im) const;

    const KernelSet* kernels_ = nullptr;
    std::int32_t frameLength_ = 0;
    std::vector<double> samples_;
    // The samples as the correlation estimate reads them.
    std::vector<double> segmented_;
    double absoluteSum_ = 0;
    // The sum of n |x(n)| over the frame: how far the sums can move with the increment.
    double absoluteMoment_ = 0;
    // The moments built for the component searched now, and its rungs measured so far.
    MomentExpansion expansion_;
    int rungsMeasured_ = 0;
    struct KnownRung {
        int rank = -1;
        std::int32_t centre = 0;
        RungCandidates candidates;
    };
    std::array<KnownRung, 1024> knownRungs_{};
    // Rows computed for one rung only.
    std::vector<double> spareRows_;
    // The rung measured last for the component searched now: its candidates' estimated sums,
    // which the next rung can settle its meeting candidates from (count 0: none yet).
    struct MeasuredRung {
        int count = 0;
        std::int32_t indices[kMaxRungCandidates];
        // The increments their sums were estimated at, and those estimates' bounds (0: exact).
        double sources[kMaxRungCandidates];
        double sourceBounds[kMaxRungCandidates];
        // Whose turn expanded sums still lack (0: none).
        double turns[kMaxRungCandidates];
        double re[kMaxRungCandidates];
        double im[kMaxRungCandidates];
    };
    MeasuredRung previous_;
};

} // namespace quillwave

#pragma once
#include <cstdint>
#include <utility>

#include "analysis/frequency_grid.h"

namespace quillwave {

// How every search of both engines picks: the strongest candidate wins, and of equals the
// first one met (the lowest index, so the lowest frequency). Amplitudes are never negative,
// so the first candidate offered always takes the lead.
class StrongestCandidate {
public:
    // True when `amplitude` beats every amplitude offered before it: the caller keeps this
    // candidate as the winner so far.
    bool offer(std::int32_t amplitude)
    {
        if (amplitude <= amplitude_)
            return false;
        amplitude_ = amplitude;
        return true;
    }
    std::int32_t amplitude() const { return amplitude_; }

private:
    std::int32_t amplitude_ = -1;
};

// The walk down a ladder's six grids: rung 0 centred on the coarse index scaled onto its
// grid, each later rung on the previous winner's index on the next, finer grid.
//   candidatesOf(multiplier, centre): rungCandidates(centre, gridRatio(multiplier x
//   kCoarseStepsPerSpan)), however it is found;
//   pickWinner(rung): measures the rung's admissible candidates and returns their winner,
//   whose `position` among them says where the next rung is centred. Every rung has one:
//   its centre is admissible (the coarse index is, and so is every winner).
// Returns the last rung's winner.
template <typename CandidatesOf, typename PickWinner>
auto walkLadder(const Ladder& ladder, std::int32_t coarseIndex, CandidatesOf&& candidatesOf, PickWinner&& pickWinner)
{
    std::int32_t centre = ladder.multipliers[0] * coarseIndex;
    decltype(pickWinner(std::declval<const RungCandidates&>())) winner{};
    for (const std::int32_t multiplier : ladder.multipliers) {
        const RungCandidates& rung = candidatesOf(multiplier, centre);
        winner = pickWinner(rung);
        centre = kRungRefinement * rung.indices[winner.position];
    }
    return winner;
}

} // namespace quillwave

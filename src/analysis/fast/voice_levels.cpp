/*
 * Computes voices' levels from their component chains, one vector's worth of chains per kernel
 * call. measureFrameLevels gathers one voice's frames, optionally drops silent components, and
 * sorts the frames by chain length so that the lanes of one call do similar work. It then hands
 * each batch to measureLevels. That function packs the chains into slot-major arrays and tries the
 * bounded estimate when it is enabled. It runs the full sums only if some lane's estimate is not
 * settled, and keeps the estimated levels for the rest.
 */
#include "analysis/fast/voice_levels.h"

#include <algorithm>
#include <cmath>

#include "analysis/fast/estimate_bounds.h"
#include "analysis/level_pass.h"

namespace quillwave {

void measureLevels(const KernelSet& kernels, const Shortcuts& shortcuts, const LevelChain* chains, int count,
                   std::int32_t* levels, LevelCounts& counts)
{
    const int lanes = kernels.levelLanes;
    int slots = 0;
    for (int l = 0; l < count; ++l)
        slots = std::max(slots, chains[l].count);
    // No lane has any component, so every level is that of a zero sum and no kernel is called.
    if (slots == 0) {
        for (int l = 0; l < count; ++l)
            levels[l] = levelFromSum(0.0);
        counts.silent += count;
        return;
    }

    // [slot][lane]; a lane past its chain's end, or past `count`, synthesises zeros.
    double amplitudes[kSlotsPerVoice * kLanePadding];
    double increments[kSlotsPerVoice * kLanePadding];
    double angles[kSlotsPerVoice * kLanePadding];
    double amplitudeSum[kLanePadding] = {};
    double largestIncrement[kLanePadding] = {};
    double largestStart[kLanePadding] = {};
    double smallestSine[kLanePadding];
    // 1 is the largest value |sin| can take, so the minimum below can only lower it; a lane whose
    // components are all silent keeps 1.
    for (double& sine : smallestSine)
        sine = 1;
    for (int s = 0; s < slots; ++s) {
        for (int l = 0; l < lanes; ++l) {
            // Slot-major layout: slot s of lane l sits at s * lanes + l. Entries are zeroed first,
            // so lanes past count and slots past a chain's end carry zero amplitude.
            const std::size_t at = static_cast<std::size_t>(s * lanes + l);
            amplitudes[at] = 0.0;
            increments[at] = 0.0;
            angles[at] = 0.0;
            if (l < count && s < chains[l].count) {
                const Component& c = chains[l].components[s];
                const SynthesisAngles a = levelAngles(c);
                amplitudes[at] = c.amplitude;
                increments[at] = a.increment;
                angles[at] = a.start;
                amplitudeSum[l] += c.amplitude;
                largestIncrement[l] = std::max(largestIncrement[l], a.increment);
                largestStart[l] = std::max(largestStart[l], a.start);
                // A silent component adds nothing, however its recurrence errs. Rounded down a little.
                if (c.amplitude != 0)
                    smallestSine[l] = std::min(smallestSine[l], std::fabs(std::sin(a.increment)) * (1 - 1e-9));
            }
        }
    }

    double sums[kLanePadding];
    // Stays true when the estimate is off, which forces the full sums. With the estimate on, it
    // turns true only if some lane's settledLevel came back negative.
    bool open = true;
    if (shortcuts.estimateLevels) {
        kernels.levelEstimate(amplitudes, increments, angles, slots, kLevelSamples, sums);
        open = false;
        for (int l = 0; l < count; ++l) {
            levels[l] = settledLevel(sums[l], levelEstimateBound(amplitudeSum[l], largestIncrement[l], largestStart[l],
                                                                 smallestSine[l], slots, kLevelSamples));
            open = open || levels[l] < 0;
        }
    }
    if (!open) {
        counts.estimated += count;
        return;
    }
    // Rare with the estimate on: a sum within the bound of a level boundary.
    kernels.levelSums(amplitudes, increments, angles, slots, kLevelSamples, sums);
    for (int l = 0; l < count; ++l) {
        // A level the estimate already settled is kept. Full sums replace only the unsettled ones,
        // or every lane when the estimate is off.
        if (shortcuts.estimateLevels && levels[l] >= 0) {
            ++counts.estimated;
            continue;
        }
        levels[l] = levelFromSum(sums[l]);
        ++counts.computed;
    }
}

void measureFrameLevels(const KernelSet& kernels, const Shortcuts& shortcuts, const ComponentStore& store, int voice,
                        std::int32_t first, std::int32_t last, OutputRecords& records, LevelCounts& counts)
{
    // Each voice's non-silent components in slot order: a silent one adds only zeros to the
    // synthesis, so leaving it out changes no bit.
    struct Unit {
        std::int32_t frame;
        int count;
        Component chain[kSlotsPerVoice];
    };
    Unit units[kMaxLevelFrames];
    int unitCount = 0;
    // first .. last - 1 must number at most kMaxLevelFrames, the size of units.
    for (std::int32_t g = first; g != last; ++g) {
        Unit& u = units[unitCount++];
        u.frame = g;
        u.count = 0;
        for (int s = 0; s < kSlotsPerVoice; ++s) {
            const Component c = store.componentAt(g, voice, s);
            if (c.amplitude != 0 || !shortcuts.skipSilentSyntheses)
                u.chain[u.count++] = c;
        }
    }
    // Lanes of a vector take voices of alike length, so few lanes idle.
    Unit* order[kMaxLevelFrames];
    for (int i = 0; i < unitCount; ++i)
        order[i] = &units[i];
    // Longest chains first, and stable, so equal lengths keep frame order. Example with 4 lanes
    // and counts 3, 14, 0, 14, 2: the first call gets 14, 14, 3, 2; the 0 goes alone to a second
    // call and takes the silent path.
    std::stable_sort(order, order + unitCount, [](const Unit* a, const Unit* b) { return a->count > b->count; });
    const int lanes = kernels.levelLanes;
    for (int i = 0; i < unitCount; i += lanes) {
        // The last batch may be partial; measureLevels receives the real count and pads the rest
        // with zeros.
        const int used = std::min(lanes, unitCount - i);
        LevelChain chains[kLanePadding];
        std::int32_t levels[kLanePadding];
        for (int l = 0; l < used; ++l)
            chains[l] = {order[i + l]->chain, order[i + l]->count};
        measureLevels(kernels, shortcuts, chains, used, levels, counts);
        for (int l = 0; l < used; ++l) {
            const std::int32_t frame = order[i + l]->frame;
            // The frequency comes from slot 0 in the store, not from the filtered chain, so it is
            // recorded even when that component is silent.
            records.setVoice(frame, voice, levels[l], voiceFrequencyE1(store.componentAt(frame, voice, 0).frequencyE4));
        }
    }
}

} // namespace quillwave

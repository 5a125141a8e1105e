/*
 * Measures each voice's level in every frame. For one frame and voice, the slots' components are
 * synthesised together into a reused buffer of kLevelSamples samples on the pass's own grid. Their
 * absolute values are summed, and levelFromSum turns the sum into a mean. runLevelPass walks all
 * frames of voice 0, then of voice 1 and so on, storing each level with slot 0's frequency and
 * reporting one unit per frame.
 */
#include "analysis/level_pass.h"

#include <algorithm>

#include "analysis/exact_constants.h"
#include "analysis/fixed_point.h"
#include "analysis/trig.h"

namespace quillwave {

std::int32_t measureVoiceLevel(const VoiceChain& chain, LevelBuffer& buffer)
{
    // The buffer is shared between calls, so the previous voice's samples must be cleared before
    // this chain's sum is built on them.
    std::fill(buffer.begin(), buffer.end(), 0.0);
    // Every slot is synthesised, a silent one too: the sum of zeros it adds is exact.
    for (const Component& c : chain) {
        const double amplitude = c.amplitude;
        const SynthesisAngles angles = levelAngles(c);
        const double increment = angles.increment;
        double angle = angles.start;
        for (int n = 0; n < kLevelSamples; ++n) {
            buffer[static_cast<std::size_t>(n)] = sine(angle) * amplitude + buffer[static_cast<std::size_t>(n)];
            // The angle grows by repeated addition, so its rounding accumulates sample by sample;
            // start + n × increment can give other bits.
            angle = angle + increment;
        }
    }
    double sum = 0.0;
    for (const double x : buffer) {
        if (x < 0)
            sum = sum - x;
        else
            sum = sum + x;
    }
    return levelFromSum(sum);
}

SynthesisAngles levelAngles(const Component& component)
{
    return {phaseAngle(component.phase16), kTurn * hertzOf(component.frequencyE4) / kLevelGridRate / kLevelGridFactor};
}

std::int32_t levelFromSum(double sum) { return truncToInt32(sum / kLevelMeanBlock / kLevelMeanBlocks); }

std::int32_t measureVoiceLevel(const ComponentStore& store, std::int32_t frame, int voice, LevelBuffer& buffer)
{
    VoiceChain chain;
    for (int s = 0; s < kSlotsPerVoice; ++s)
        chain[static_cast<std::size_t>(s)] = store.componentAt(frame, voice, s);
    return measureVoiceLevel(chain, buffer);
}

bool runLevelPass(const FrameGeometry& geometry, const ComponentStore& store, OutputRecords& records,
                  LevelBuffer& buffer, UnitProgress& progress)
{
    UnitPosition position;
    position.stage = Stage::Levels;
    position.frameCount = geometry.frameCount;
    for (int v = 0; v < kVoiceCount; ++v) {
        position.voice = v;
        for (std::int32_t f = 0; f < geometry.frameCount; ++f) {
            progress.startUnit();
            const std::int32_t level = measureVoiceLevel(store, f, v, buffer);
            // Slot 0's frequency rounded to 0.1 Hz: 4401234 becomes (4401234 + 500) / 1000 = 4401,
            // that is 440.1 Hz.
            records.setVoice(f, v, level, voiceFrequencyE1(store.componentAt(f, v, 0).frequencyE4));
            position.frame = f;
            // On abort the records of the remaining frames and voices are left unwritten.
            if (!progress.finishUnit(position))
                return false;
        }
    }
    return true;
}

} // namespace quillwave

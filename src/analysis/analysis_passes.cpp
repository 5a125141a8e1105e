/*
 * Implements the search of the reference analysis on an int32 residual. Each component is
 * synthesised as a sine and subtracted from the residual. searchVoiceFrame finds one voice's slots
 * in one frame by refining, subtracting the slot found and refining again. runAnalysisPasses loops
 * over passes, then voices, then frames, and before each voice restores the residual from the
 * pristine signal and takes out every other voice's stored components. A voice's own earlier
 * components are not subtracted for its search, and an abort returns at once, leaving the store
 * partly updated.
 */
#include "analysis/analysis_passes.h"

#include "analysis/coarse_scan.h"
#include "analysis/exact_constants.h"
#include "analysis/fine_estimator.h"
#include "analysis/fixed_point.h"
#include "analysis/trig.h"

namespace quillwave {

SynthesisAngles subtractionAngles(const Component& component, std::int32_t sampleRate)
{
    // The increment is kTurn times Hz over the rate, so 1000 Hz at 48000 Hz moves 1/48 of a turn
    // per sample.
    return {phaseAngle(component.phase16), kTurn * hertzOf(component.frequencyE4) / sampleRate};
}

void subtractComponent(std::int32_t* residual, std::int32_t start, std::int32_t frameLength, std::int32_t sampleRate,
                       const Component& component)
{
    const double amplitude = component.amplitude;
    const SynthesisAngles angles = subtractionAngles(component, sampleRate);
    const double omega = angles.increment;
    double angle = angles.start;
    for (std::int32_t i = 0; i < frameLength; ++i) {
        std::int32_t& sample = residual[start + i];
        sample = wrappingSubtract(sample, truncToInt32(sine(angle) * amplitude));
        angle = angle + omega;
    }
}

void subtractOtherVoices(const FrameGeometry& geometry, const ComponentStore& store, SignalBuffer& signal, int voice)
{
    // Restoring first keeps the previous voice's subtractions from piling up on this one.
    restoreResidual(signal.pristine, signal.residual, signal.sampleFrames);
    // Every frame before the search starts: a staggered frame overlaps two of another voice.
    for (std::int32_t g = 0; g < geometry.frameCount; ++g) {
        // h runs over every slot of every voice: h / kSlotsPerVoice is the owner and h %
        // kSlotsPerVoice the slot.
        for (int h = 0; h < kVoiceCount * kSlotsPerVoice; ++h) {
            const int owner = h / kSlotsPerVoice;
            if (owner == voice)
                continue;
            subtractComponent(signal.residual, frameStart(geometry, g, owner), geometry.frameLength,
                              geometry.sampleRate, store.componentAt(g, owner, h % kSlotsPerVoice));
        }
    }
}

void searchVoiceFrame(const FrameGeometry& geometry, const OscillatorTable& table, FrameBuffers& buffers,
                      std::int32_t* residual, ComponentStore& store, int voice, std::int32_t frame)
{
    const std::int32_t m = geometry.frameLength;
    const std::int32_t start = frameStart(geometry, frame, voice);
    // The coarse scan runs once, on the frame as it is before any slot is subtracted; each later
    // slot refines around that same index.
    prepareFrame(buffers, residual, start, m);
    const std::int32_t coarse = coarseScan(buffers.packed.data(), pairCount(m), m, geometry.sampleRate, table);

    store.storeComponent(frame, voice, 0,
                         refineComponent(buffers.reversed.data(), m, geometry.sampleRate, coarse, kSlot0Ladder));
    for (int slot = 1; slot < kSlotsPerVoice; ++slot) {
        // Only the reversed buffer is refreshed after each subtraction; the packed buffer used by
        // the coarse scan is not rebuilt.
        subtractComponent(residual, start, m, geometry.sampleRate, store.componentAt(frame, voice, slot - 1));
        refreshReversed(buffers, residual, start, m);
        store.storeComponent(frame, voice, slot,
                             refineComponent(buffers.reversed.data(), m, geometry.sampleRate, coarse, kChainLadder));
    }
    // The last slot stays in the residual: nothing later in this voice's search reads it.
}

bool runAnalysisPasses(const FrameGeometry& geometry, int passCount, const OscillatorTable& table,
                       FrameBuffers& buffers, SignalBuffer& signal, ComponentStore& store, UnitProgress& progress)
{
    UnitPosition position;
    position.stage = Stage::Analysis;
    position.passCount = passCount;
    position.frameCount = geometry.frameCount;
    // Voices run in order within a pass, so each voice's search sees the components that earlier
    // voices stored in this same pass.
    for (int p = 0; p < passCount; ++p) {
        position.pass = p;
        for (int v = 0; v < kVoiceCount; ++v) {
            position.voice = v;
            subtractOtherVoices(geometry, store, signal, v);
            for (std::int32_t g = 0; g < geometry.frameCount; ++g) {
                progress.startUnit();
                searchVoiceFrame(geometry, table, buffers, signal.residual, store, v, g);
                position.frame = g;
                // The position is complete before the unit is reported; a false result stops every
                // loop at once.
                if (!progress.finishUnit(position))
                    return false;
            }
        }
    }
    return true;
}

} // namespace quillwave

/*
 * Brings a preview's 16-bit samples to another rate through the Resampler: samples widen to
 * doubles on the way in, come back clamped and rounded to the nearest integer, and the result is
 * cut or padded to the oscillators' render length at the new rate.
 */
#include "decode/preview_at_rate.h"

#include <algorithm>
#include <cmath>

#include "decode/resampler.h"
#include "preview/voice_schedule.h"

namespace quillwave::decode {

preview::PreviewAudio previewAtRate(preview::PreviewAudio audio, const ParameterFile& file, int sampleRate)
{
    if (audio.sampleRate == sampleRate)
        return audio;
    // The target length is taken from the parameter file at the new rate, not from the ratio of
    // the rates, so the preview matches what the oscillators would render there.
    const auto length = static_cast<std::size_t>(preview::renderLength(file, sampleRate));
    const std::vector<double> in(audio.samples.begin(), audio.samples.end());
    std::vector<std::int16_t> out;
    out.reserve(length);
    Resampler resampler(audio.sampleRate, sampleRate);
    // The sink drops every sample past `length` but always returns true, so the resampler runs to
    // the end whatever it makes.
    const auto take = [&out, length](std::span<const double> piece) {
        for (double x : piece)
            if (out.size() < length)
                out.push_back(static_cast<std::int16_t>(std::lrint(std::clamp(x, -32768.0, 32767.0))));
        return true;
    };
    resampler.process(in, take);
    // finish drains the filter's delayed tail; without it the last samples would be missing and
    // resize would pad them with zeros.
    resampler.finish(take);
    // Pads with zeros when the filter delivered fewer than `length` samples; the sink already
    // keeps it from being longer.
    out.resize(length);
    audio.samples = std::move(out);
    audio.sampleRate = sampleRate;
    return audio;
}

} // namespace quillwave::decode

/*
 * Renders a parameter file as its chip would sound. exportVgm writes the VGM, and playVgm plays it
 * through libgme in tenth-second chunks, reporting progress before each. renderChip then mixes the
 * stereo to mono, drops the emulator's latency, rescales to the file's levels and limits peaks to
 * kCeiling. A stop request or a libgme error leaves the audio empty, with the reason in problem.
 */
#include "chips/chip_render.h"

#include <gme/gme.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "output/file_names.h"
#include "preview/limiter.h"

namespace quillwave::chips {
namespace {

// Samples played between progress reports: a tenth of a second.
constexpr std::int64_t kChunkFrames = kVgmSampleRate / 10;
// The peak the limiter holds the mono mix to, one step below the int16 maximum.
constexpr double kCeiling = 32766.0;

struct EmulatorDeleter {
    void operator()(Music_Emu* emu) const { gme_delete(emu); }
};

std::string warningOf(Music_Emu* emu)
{
    const char* warning = gme_warning(emu);
    return warning != nullptr ? warning : "";
}

} // namespace

VgmPlayback playVgm(std::span<const std::uint8_t> vgm, std::int64_t frames, const RenderProgress& progress)
{
    VgmPlayback out;
    Music_Emu* opened = nullptr;
    if (const char* error = gme_open_data(vgm.data(), static_cast<long>(vgm.size()), &opened, kVgmSampleRate)) {
        out.problem = error;
        return out;
    }
    const std::unique_ptr<Music_Emu, EmulatorDeleter> emu(opened);
    // Later chunks fill problem only while it is still empty, so the first warning is the one
    // kept.
    out.problem = warningOf(emu.get());
    gme_ignore_silence(emu.get(), 1);
    gme_equalizer_t flat{};
    // Reads the emulator's present equaliser first, so only treble and bass change.
    gme_equalizer(emu.get(), &flat);
    flat.treble = 0.0; // no treble cut
    flat.bass = 1.0;   // no bass cut
    gme_set_equalizer(emu.get(), &flat);
    if (const char* error = gme_start_track(emu.get(), 0)) {
        out.problem = error;
        return out;
    }
    // Two interleaved samples per frame; gme_play counts single samples, hence n * 2 below.
    out.stereo.resize(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t done = 0; done < frames;) {
        // Called before each chunk: 88200 frames make 20 chunks of 4410, told 0, 0.05, … 0.95,
        // never 1.
        if (progress && !progress(static_cast<double>(done) / static_cast<double>(frames))) {
            out.stopped = true;
            out.stereo.clear();
            return out;
        }
        const std::int64_t n = std::min(kChunkFrames, frames - done);
        if (const char* error = gme_play(emu.get(), static_cast<int>(n * 2), out.stereo.data() + done * 2)) {
            out.problem = error;
            out.stereo.clear();
            return out;
        }
        done += n;
        if (out.problem.empty())
            out.problem = warningOf(emu.get());
    }
    return out;
}

ChipRender renderChip(const ParameterFile& file, const ChipSettings& settings, const RenderProgress& progress)
{
    ChipRender render;
    const VgmExport vgm = exportVgm(file, settings, Gd3Tag{});
    render.report = vgm.report;
    const ChipModel& model = *settings.model;
    // The extra renderLatency samples leave vgm.samples frames once the lagging start is skipped.
    const VgmPlayback played = playVgm(vgm.bytes, vgm.samples + model.renderLatency, progress);
    render.problem = played.problem;
    render.stopped = played.stopped;
    if (played.stereo.empty())
        return render;

    // Back to the file's levels: the loudest voice went to the chip at a fixed level.
    const std::int32_t loudest = file.loudestLevel();
    // A voice libgme played at renderedLoudest comes out at loudest / 256. With the SN76489 pair's
    // 4040 and a loudest of 2068480, the gain is 8080 / 4040 = 2; a loudest of zero keeps 1.
    const double gain = loudest > 0 ? loudest / 256.0 / model.renderedLoudest : 1.0;
    const auto total = static_cast<std::size_t>(vgm.samples);
    std::vector<double> mono(total);
    // One peak per limiter block, rounded up, so a last partial block gets its own.
    std::vector<float> peaks((total + preview::Limiter::kBlock - 1) / preview::Limiter::kBlock);
    for (std::size_t n = 0; n < total; ++n) {
        const std::size_t at = (n + static_cast<std::size_t>(model.renderLatency)) * 2;
        mono[n] = (played.stereo[at] + played.stereo[at + 1]) * 0.5 * gain;
        float& peak = peaks[n / preview::Limiter::kBlock];
        peak = std::max(peak, static_cast<float>(std::abs(mono[n])));
    }
    const preview::Limiter limiter(peaks, kCeiling, kVgmSampleRate);
    render.audio.sampleRate = kVgmSampleRate;
    render.audio.samples.resize(total);
    std::int64_t limited = 0;
    for (std::size_t n = 0; n < total; ++n) {
        const double g = limiter.gainAt(static_cast<std::int64_t>(n));
        limited += g < 1.0;
        // The clamp keeps the cast to int16 in range.
        render.audio.samples[n] = static_cast<std::int16_t>(std::lrint(std::clamp(mono[n] * g, -32768.0, 32767.0)));
    }
    render.audio.limitedSamples = limited;
    render.audio.smallestGain = limiter.smallestGain();
    return render;
}

std::string chipPreviewPath(const std::string& parameterFilePath, const ChipModel& model)
{
    // Built from the model's name: ym2612 gives ".ym2612.wav".
    std::string suffix = ".";
    suffix.append(model.name).append(".wav");
    return besideParameterFile(parameterFilePath, suffix);
}

} // namespace quillwave::chips

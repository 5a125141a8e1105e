#include "app/preview_choice.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "chips/chip_render.h"
#include "decode/resampler.h"
#include "preview/voice_tracking.h"

namespace quillwave::app {
namespace {

// A chip's render at the window's rate. VGM time runs at 44100 Hz; a 48000 Hz recording's
// preview is resampled with libsoxr to line up with it sample for sample.
std::vector<std::int16_t> atRate(std::vector<std::int16_t> samples, int sampleRate, std::size_t length)
{
    if (sampleRate == chips::kVgmSampleRate)
        return samples;
    std::vector<double> in(samples.begin(), samples.end());
    std::vector<std::int16_t> out;
    out.reserve(length);
    decode::Resampler resampler(chips::kVgmSampleRate, sampleRate);
    const auto take = [&out, length](std::span<const double> piece) {
        for (double x : piece)
            if (out.size() < length)
                out.push_back(static_cast<std::int16_t>(std::lrint(std::clamp(x, -32768.0, 32767.0))));
        return true;
    };
    resampler.process(in, take);
    resampler.finish(take);
    out.resize(length);
    return out;
}

} // namespace

bool PreviewChoice::operator<(const PreviewChoice& other) const
{
    return std::tie(kind, track, muted) < std::tie(other.kind, other.track, other.muted);
}

QString previewKindName(PreviewKind kind)
{
    switch (kind) {
    case PreviewKind::Sine: return QCoreApplication::translate("PreviewChoice", "サイン");
    case PreviewKind::Square: return QCoreApplication::translate("PreviewChoice", "矩形");
    case PreviewKind::Ym2612: return QStringLiteral("YM2612");
    case PreviewKind::Sn76489Pair: return QStringLiteral("SN76489×2");
    }
    return {};
}

const chips::ChipModel* chipOf(PreviewKind kind)
{
    switch (kind) {
    case PreviewKind::Ym2612: return chips::findChipModel("ym2612");
    case PreviewKind::Sn76489Pair: return chips::findChipModel("sn76489x2");
    default: return nullptr;
    }
}

preview::PreviewAudio renderChoice(const ParameterFile& file, const PreviewChoice& choice, int sampleRate,
                                   const std::function<void(double)>& progress, const std::atomic<bool>& stop)
{
    if (const chips::ChipModel* chip = chipOf(choice.kind)) {
        chips::ChipSettings settings;
        settings.model = chip;
        settings.track = choice.track;
        settings.muted = choice.muted;
        chips::ChipRender render = chips::renderChip(file, settings, [&](double done) {
            progress(done);
            return !stop.load();
        });
        if (render.stopped || render.audio.samples.empty())
            return {};
        const auto length = static_cast<std::size_t>(preview::renderLength(file, sampleRate));
        render.audio.samples = atRate(std::move(render.audio.samples), sampleRate, length);
        render.audio.sampleRate = sampleRate;
        return render.audio;
    }
    preview::RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.waveform = choice.kind == PreviewKind::Square ? preview::Waveform::Square : preview::Waveform::Sine;
    settings.muted = choice.muted;
    return preview::renderPreview(choice.track ? preview::trackVoices(file) : file, settings);
}

} // namespace quillwave::app

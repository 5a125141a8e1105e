/*
 * Maps the window's preview choices to sound: each kind's list name, the chip model a kind plays
 * through, and the render. When `chipOf` finds a chip, the render goes through it and is
 * resampled; otherwise it uses the sine or square oscillators. The ordering lets a `PreviewChoice`
 * key a map.
 */
#include "app/preview_choice.h"

#include <QCoreApplication>
#include <tuple>

#include "chips/chip_render.h"
#include "decode/preview_at_rate.h"
#include "preview/voice_tracking.h"

namespace quillwave::app {

bool PreviewChoice::operator<(const PreviewChoice& other) const
{
    // Compares kind, then track, then the mute flags, so two choices are equivalent only when all
    // three match.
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
    // Reached only by a value outside the enumerators.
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
        // A stopped or empty chip render yields empty audio, which the caller reads as nothing
        // rendered.
        if (render.stopped || render.audio.samples.empty())
            return {};
        return decode::previewAtRate(std::move(render.audio), file, sampleRate);
    }
    preview::RenderSettings settings;
    settings.sampleRate = sampleRate;
    // Every kind other than Square that has no chip uses the sine oscillator.
    settings.waveform = choice.kind == PreviewKind::Square ? preview::Waveform::Square : preview::Waveform::Sine;
    settings.muted = choice.muted;
    // The oscillator path is never given `progress` or `stop`, so it always runs to the end.
    return preview::renderPreview(choice.track ? preview::trackVoices(file) : file, settings);
}

} // namespace quillwave::app

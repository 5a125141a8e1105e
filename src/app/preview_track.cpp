#include "app/preview_track.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quillwave::app {

PcmSamples samplesOf(const PreviewRender& render)
{
    if (!render)
        return nullptr;
    return PcmSamples(render, &render->samples);
}

PreviewTrack::PreviewTrack(std::shared_ptr<const ParameterFile> file, preview::RenderSettings settings,
                           PreviewRender first, QObject* parent)
    : QObject(parent), file_(std::move(file)), settings_(settings), render_(std::move(first))
{
    connect(&watcher_, &QFutureWatcher<PreviewRender>::finished, this, &PreviewTrack::onFinished);
}

PreviewTrack::~PreviewTrack()
{
    // The render holds only shared copies; waiting keeps it from outliving the program.
    watcher_.waitForFinished();
}

void PreviewTrack::setMuted(int voice, bool muted)
{
    bool& slot = settings_.muted[static_cast<std::size_t>(voice)];
    if (slot == muted)
        return;
    slot = muted;
    if (rendering_) {
        pending_ = true;
        return;
    }
    start();
}

void PreviewTrack::start()
{
    rendering_ = true;
    pending_ = false;
    watcher_.setFuture(QtConcurrent::run([file = file_, settings = settings_]() -> PreviewRender {
        return std::make_shared<const preview::PreviewAudio>(preview::renderPreview(*file, settings));
    }));
}

void PreviewTrack::onFinished()
{
    // A late word from a render already taken in, or from one replaced, is not news.
    if (!rendering_ || !watcher_.isFinished())
        return;
    if (pending_) {
        // Already out of date: only the newest settings are worth hearing.
        start();
        return;
    }
    rendering_ = false;
    PreviewRender fresh = watcher_.result();
    watcher_.setFuture(QFuture<PreviewRender>()); // drop the watcher's copy of the samples
    render_ = std::move(fresh);
    emit rendered();
}

void PreviewTrack::waitUntilRendered()
{
    while (rendering_) {
        watcher_.waitForFinished();
        onFinished();
    }
}

} // namespace quillwave::app

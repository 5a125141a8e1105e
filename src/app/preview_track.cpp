#include "app/preview_track.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace quillwave::app {
namespace {

// Renders kept: a few choices to go back and forth between, each up to 57 MB for 600 s.
constexpr std::size_t kCachedRenders = 4;

} // namespace

PcmSamples samplesOf(const PreviewRender& render)
{
    if (!render)
        return nullptr;
    return PcmSamples(render, &render->samples);
}

PreviewTrack::PreviewTrack(std::shared_ptr<const ParameterFile> file, int sampleRate, PreviewRender first,
                           QObject* parent)
    : QObject(parent), file_(std::move(file)), sampleRate_(sampleRate), render_(std::move(first))
{
    keep(choice_, render_);
    connect(&watcher_, &QFutureWatcher<PreviewRender>::finished, this, &PreviewTrack::onFinished);
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        if (permille_)
            emit progressed(permille_->load() / 10);
    });
}

PreviewTrack::~PreviewTrack()
{
    // The render holds only shared copies; stopping and waiting keeps it from outliving the program.
    if (stop_)
        stop_->store(true);
    watcher_.waitForFinished();
}

void PreviewTrack::setMuted(int voice, bool muted)
{
    PreviewChoice choice = choice_;
    choice.muted[static_cast<std::size_t>(voice)] = muted;
    choose(choice);
}

void PreviewTrack::setKind(PreviewKind kind)
{
    PreviewChoice choice = choice_;
    choice.kind = kind;
    choose(choice);
}

void PreviewTrack::setTracked(bool track)
{
    PreviewChoice choice = choice_;
    choice.track = track;
    choose(choice);
}

void PreviewTrack::choose(const PreviewChoice& choice)
{
    if (!(choice < choice_) && !(choice_ < choice))
        return;
    choice_ = choice;
    if (rendering_) {
        // What runs is out of date: a chip's long render stops at once.
        pending_ = true;
        stop_->store(true);
        return;
    }
    start();
}

void PreviewTrack::start()
{
    pending_ = false;
    if (const auto cached = cache_.find(choice_); cached != cache_.end()) {
        render_ = cached->second;
        emit rendered();
        return;
    }
    rendering_ = true;
    ++renders_;
    renderingChoice_ = choice_;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    permille_ = std::make_shared<std::atomic<int>>(0);
    if (chipOf(choice_.kind) != nullptr)
        progressTimer_.start();
    watcher_.setFuture(QtConcurrent::run([file = file_, choice = choice_, rate = sampleRate_, stop = stop_,
                                          permille = permille_]() -> PreviewRender {
        preview::PreviewAudio audio = renderChoice(
            *file, choice, rate, [&permille](double done) { permille->store(static_cast<int>(done * 1000)); }, *stop);
        if (audio.samples.empty())
            return nullptr; // stopped
        return std::make_shared<const preview::PreviewAudio>(std::move(audio));
    }));
}

void PreviewTrack::onFinished()
{
    // A late word from a render already taken in, or from one replaced, is not news.
    if (!rendering_ || !watcher_.isFinished())
        return;
    progressTimer_.stop();
    rendering_ = false;
    PreviewRender fresh = watcher_.result();
    watcher_.setFuture(QFuture<PreviewRender>()); // drop the watcher's copy of the samples
    if (fresh)
        keep(renderingChoice_, fresh);
    if (pending_) {
        // Already out of date: only the newest choice is worth hearing.
        start();
        return;
    }
    if (fresh) {
        render_ = std::move(fresh);
        emit rendered();
    }
}

void PreviewTrack::keep(const PreviewChoice& choice, PreviewRender render)
{
    if (!render || cache_.count(choice) > 0)
        return;
    if (cache_.size() == kCachedRenders) {
        cache_.erase(cacheOrder_.front());
        cacheOrder_.erase(cacheOrder_.begin());
    }
    cache_.emplace(choice, std::move(render));
    cacheOrder_.push_back(choice);
}

void PreviewTrack::waitUntilRendered()
{
    while (rendering_) {
        watcher_.waitForFinished();
        onFinished();
    }
}

} // namespace quillwave::app

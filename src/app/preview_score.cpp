#include "app/preview_score.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quillwave::app {

PreviewScore::PreviewScore(PcmSamples original, int sampleRate, QObject* parent)
    : QObject(parent), original_(std::move(original)), sampleRate_(sampleRate)
{
    connect(&watcher_, &QFutureWatcher<score::Score>::finished, this, &PreviewScore::onFinished);
}

PreviewScore::~PreviewScore()
{
    // The scoring holds only shared copies; waiting keeps it from outliving the program.
    watcher_.waitForFinished();
}

void PreviewScore::setPreview(PreviewRender preview)
{
    waiting_ = std::move(preview);
    scoring_ = true;
    if (!running_)
        start();
}

void PreviewScore::start()
{
    running_ = true;
    watcher_.setFuture(QtConcurrent::run([original = original_, preview = std::move(waiting_), rate = sampleRate_] {
        return score::scoreAgainst(*original, preview->samples, rate);
    }));
    waiting_.reset();
}

void PreviewScore::onFinished()
{
    // A late word from a scoring already taken in is not news.
    if (!running_ || !watcher_.isFinished())
        return;
    running_ = false;
    if (waiting_) {
        // Already out of date: only the newest preview's figures are worth showing.
        start();
        return;
    }
    figures_ = watcher_.result();
    watcher_.setFuture(QFuture<score::Score>());
    scoring_ = false;
    ++scoredCount_;
    emit scored();
}

void PreviewScore::waitUntilScored()
{
    while (running_) {
        watcher_.waitForFinished();
        onFinished();
    }
}

} // namespace quillwave::app

#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <optional>

#include "app/pcm_source.h"
#include "app/preview_track.h"
#include "score/score.h"

namespace quillwave::app {

// How close the preview being heard comes to the original: scored off the UI thread whenever
// the preview changes. A preview that arrives while one is scored waits, and only the newest
// of those is scored next; `scored` says when its figures are in place.
class PreviewScore final : public QObject {
    Q_OBJECT

public:
    PreviewScore(PcmSamples original, int sampleRate, QObject* parent = nullptr);
    ~PreviewScore() override;

    void setPreview(PreviewRender preview);
    // The figures of the latest preview scored; none before the first.
    const std::optional<score::Score>& figures() const { return figures_; }
    // From a new preview until its figures are in place.
    bool isScoring() const { return scoring_; }
    // How many previews were scored (tests: a preview replaced while waiting is not).
    int scoredCount() const { return scoredCount_; }
    // Waits until the newest preview is scored (tests).
    void waitUntilScored();

signals:
    void scored();

private:
    void start();
    void onFinished();

    PcmSamples original_;
    int sampleRate_;
    PreviewRender waiting_; // the newest preview not yet scored
    std::optional<score::Score> figures_;
    QFutureWatcher<score::Score> watcher_;
    bool scoring_ = false;
    bool running_ = false;
    int scoredCount_ = 0;
};

} // namespace quillwave::app

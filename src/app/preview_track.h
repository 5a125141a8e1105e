#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <map>
#include <memory>

#include "app/pcm_source.h"
#include "app/preview_choice.h"
#include "preview/render.h"

namespace quillwave::app {

using PreviewRender = std::shared_ptr<const preview::PreviewAudio>;

// The samples of a render, shared with it (no copy).
PcmSamples samplesOf(const PreviewRender& render);

// The preview of one parameter file as the window plays it: the sound chosen (sine, square or
// a chip), the voices reordered or not, the voices the user silenced left out. A change
// renders again off the UI thread (a chip's render takes a while: its progress is told); a
// render already made for the same choice is taken from the cache at once. Changes made
// meanwhile stop a chip's render and are gathered into one more render; `rendered` says when
// the new one is in place.
class PreviewTrack final : public QObject {
    Q_OBJECT

public:
    PreviewTrack(std::shared_ptr<const ParameterFile> file, int sampleRate, PreviewRender first,
                 QObject* parent = nullptr);
    ~PreviewTrack() override;

    const PreviewRender& render() const { return render_; }
    const ParameterFile& file() const { return *file_; }
    const PreviewChoice& choice() const { return choice_; }
    int sampleRate() const { return sampleRate_; }

    void setMuted(int voice, bool muted);
    void setKind(PreviewKind kind);
    void setTracked(bool track);
    // From a change until its render is in place.
    bool isRendering() const { return rendering_; }
    // Waits until the render of the latest choice is in place (tests).
    void waitUntilRendered();
    // Renders made so far, the first included (tests: a cached choice renders nothing).
    int renderCount() const { return renders_; }

signals:
    void rendered();
    // A render in the background: the share done in percent.
    void progressed(int percent);

private:
    void choose(const PreviewChoice& choice);
    void start();
    void onFinished();
    void keep(const PreviewChoice& choice, PreviewRender render);

    std::shared_ptr<const ParameterFile> file_;
    int sampleRate_;
    PreviewChoice choice_;
    PreviewChoice renderingChoice_;
    PreviewRender render_;
    std::map<PreviewChoice, PreviewRender> cache_;
    std::vector<PreviewChoice> cacheOrder_; // oldest first
    QFutureWatcher<PreviewRender> watcher_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::shared_ptr<std::atomic<int>> permille_;
    QTimer progressTimer_;
    bool rendering_ = false;
    bool pending_ = false; // the choice changed while a render ran
    int renders_ = 1;
};

} // namespace quillwave::app

#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <memory>

#include "app/pcm_source.h"
#include "preview/render.h"

namespace quillwave::app {

using PreviewRender = std::shared_ptr<const preview::PreviewAudio>;

// The samples of a render, shared with it (no copy).
PcmSamples samplesOf(const PreviewRender& render);

// The preview of one parameter file as the window plays it: the render with the voices the
// user silenced left out. A change renders again off the UI thread; changes made meanwhile
// are gathered into one more render, and `rendered` says when the new one is in place.
class PreviewTrack final : public QObject {
    Q_OBJECT

public:
    PreviewTrack(std::shared_ptr<const ParameterFile> file, preview::RenderSettings settings, PreviewRender first,
                 QObject* parent = nullptr);
    ~PreviewTrack() override;

    const PreviewRender& render() const { return render_; }
    const ParameterFile& file() const { return *file_; }
    const preview::RenderSettings& settings() const { return settings_; }

    void setMuted(int voice, bool muted);
    // From a change until its render is in place.
    bool isRendering() const { return rendering_; }
    // Waits until the render of the latest settings is in place (tests).
    void waitUntilRendered();

signals:
    void rendered();

private:
    void start();
    void onFinished();

    std::shared_ptr<const ParameterFile> file_;
    preview::RenderSettings settings_;
    PreviewRender render_;
    QFutureWatcher<PreviewRender> watcher_;
    bool rendering_ = false;
    bool pending_ = false; // settings changed while a render ran
};

} // namespace quillwave::app

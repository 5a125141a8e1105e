/*
 * Keeps one result window per parameter file, keyed by its output path, with every window sharing
 * one audio output. Windows are children of their owner but are deleted here when this goes.
 * QPointer entries clear themselves when a window is destroyed elsewhere, so find, count and
 * stopPlayback skip empty slots.
 */
#include "app/result_windows.h"

#include "app/result_window.h"
#include "app/screen_fit.h"

namespace quillwave::app {

ResultWindows::ResultWindows() : audio_(systemAudioOutput()) {}

ResultWindows::~ResultWindows()
{
    // The windows use the audio output; they go first.
    for (auto& [path, window] : windows_)
        delete window.data();
}

ResultWindow* ResultWindows::open(ResultFiles files, QWidget& owner)
{
    // Opening a path that already has a window replaces it rather than adding a second; for a new
    // path operator[] makes an empty slot, and deleting its null pointer does nothing.
    QPointer<ResultWindow>& slot = windows_[files.outputPath];
    delete slot.data();
    slot = new ResultWindow(std::move(files), *audio_, &owner);
    fitWithinScreen(*slot, owner);
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

ResultWindow* ResultWindows::find(const std::string& outputPath) const
{
    const auto it = windows_.find(outputPath);
    return it != windows_.end() ? it->second.data() : nullptr;
}

int ResultWindows::count() const
{
    int n = 0;
    for (const auto& [path, window] : windows_)
        n += window ? 1 : 0;
    return n;
}

void ResultWindows::stopPlayback()
{
    for (auto& [path, window] : windows_)
        if (window)
            window->stopPlayback();
}

} // namespace quillwave::app

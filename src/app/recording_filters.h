#pragma once
#include <QStringList>

namespace quillwave::app {

// A file dialog's filters for a recording of any format the decoder reads: every extension it
// reads (in both cases), then every file.
QStringList recordingNameFilters();

} // namespace quillwave::app

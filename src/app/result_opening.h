#pragma once
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "app/result_data.h"

class QWidget;

namespace quillwave::app {

// The recordings beside a parameter file that a conversion would have written it from, sorted:
// NAME.wav for NAME.dat, or NAME.EXT of any other format the decoder reads (take.flac gives
// take.dat). A name whose extension says no audio (NAME.csv, NAME.png) is none of them.
std::vector<std::string> recordingsBeside(const std::string& parameterFile);

// The files of a result to open for `parameterFile`, or none when it cannot be opened (the
// user was told why). Its recording is the one recording beside it; when none or several lie
// there, the user picks one in a file dialog, or none by cancelling it.
std::optional<ResultFiles> chooseResultFiles(QWidget& parent, const QString& parameterFile);

} // namespace quillwave::app

#pragma once
#include <QString>
#include <string>
#include <vector>

#include "app/preview_track.h"
#include "app/result_data.h"
#include "draw/plot_painter.h"
#include "platform/result.h"

namespace quillwave::app {

// What the result window's 書き出し… saves.
enum class ResultExportKind { PreviewWave, Csv, Json, PicturePng, PictureSvg, VgmYm2612, VgmSn76489Pair };

struct ResultExportChoice {
    ResultExportKind kind;
    QString filter; // a line of the file dialog's list of types
    QString suffix; // without the dot
};

// In the order the file dialog lists them; the first is the default.
std::vector<ResultExportChoice> resultExportChoices();

// The name offered for an export of voice.dat: voice.preview.wav, voice.csv, voice.json,
// voice.png, voice.svg.
std::string suggestedExportPath(ResultExportKind kind, const std::string& parameterFilePath);

// Writes one export of a result with the command line's own formats, through the atomic
// writer: the preview as it is heard now (voices silenced included), the parameters as CSV
// or JSON, the picture of `quillwave-cli plot` (1600 × 800) of the scene the window shows, or a
// chip's VGM (the voices reordered and silenced as heard; gzip-compressed for a .vgz name).
// Fails with what went wrong, in the window's language. The result's own two files are never
// overwritten.
Result<void> writeResultExport(ResultExportKind kind, const PreviewTrack& preview, const draw::PlotScene& scene,
                               const ResultFiles& files, const std::string& path);

} // namespace quillwave::app

#pragma once
#include <string>

#include "job/recording.h"
#include "output/parameter_file_reader.h"
#include "platform/result.h"
#include "preview/render.h"
#include "score/score.h"

namespace quillwave::score {

// A recording and its parameter file, read for scoring.
struct ScoreInput {
    Recording recording;
    ParameterFile parameters;
};

// The recording exactly as a conversion reads it: mixed to mono; with `decode`, decoded as
// `convert --decode` decodes it (a file the plain conversion takes goes the plain way). The
// parameter file through the one reader, refused unless its frame count is the one a
// conversion of that recording makes. A failure's message names the file at fault first
// ("take.dat: fault"), in the language of the user's environment; `refusal`, when given, says
// which check refused the recording, when one did.
Result<ScoreInput> loadScoreInput(const std::string& wavePath, const std::string& datPath, bool decode,
                                  WaveRefusal* refusal = nullptr);

// The preview that `settings` name, rendered as `render` renders it but at the recording's
// rate, scored against the recording.
Score scorePreview(const Recording& recording, const ParameterFile& parameters, preview::RenderSettings settings);

} // namespace quillwave::score

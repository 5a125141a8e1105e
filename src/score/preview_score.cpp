/*
 * Loads a recording and its parameter file as a ScoreInput. scorePreview then renders the
 * parameters at the recording's rate and hands both sample streams to scoreAgainst.
 */
#include "score/preview_score.h"

#include "decode/decoded_input.h"
#include "platform/messages.h"

namespace quillwave::score {

Result<ScoreInput> loadScoreInput(const std::string& wavePath, const std::string& datPath, bool decode,
                                  WaveRefusal* refusal)
{
    // Without `decode`, an empty InputDecoder is passed, so readRecording takes its plain path.
    Result<Recording> recording =
        readRecording(wavePath, decode ? InputDecoder(decode::decodeToWave) : InputDecoder(), refusal);
    if (!recording)
        return Failure{wavePath + ": " + messages::inUserLanguage(recording.message())};
    Result<ParameterFile> parameters = recording->readParameters(wavePath, datPath);
    if (!parameters)
        return Failure{datPath + ": " + messages::inUserLanguage(parameters.message())};
    return ScoreInput{std::move(*recording), std::move(*parameters)};
}

Score scorePreview(const Recording& recording, const ParameterFile& parameters, preview::RenderSettings settings)
{
    // Forcing the recording's rate makes the rendered samples line up with the recording's sample
    // for sample.
    settings.sampleRate = recording.sampleRate;
    const preview::PreviewAudio audio = preview::renderPreview(parameters, settings);
    return scoreAgainst(recording.samples, audio.samples, recording.sampleRate);
}

} // namespace quillwave::score

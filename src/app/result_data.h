#pragma once
#include <memory>
#include <string>

#include "app/pcm_source.h"
#include "app/preview_track.h"
#include "draw/plot_painter.h"
#include "output/parameter_file_reader.h"
#include "platform/result.h"

namespace quillwave::app {

// The two files of one result: a parameter file and the recording it was made from.
struct ResultFiles {
    std::string inputPath;  // the recording; empty when there is none
    std::string outputPath; // the parameter file
};

// What became of the recording of a result.
enum class RecordingState {
    Loaded,
    Missing,    // none was named
    Unreadable, // named, but not read: `recordingMessage` says why
    Mismatched, // read, but a conversion of it makes another number of frames
};

// Everything the result window shows and plays, loaded once.
struct ResultData {
    RecordingState recording = RecordingState::Missing;
    std::string recordingMessage; // for Unreadable: the reader's own message
    int sampleRate = 0;           // the recording's, or the render's default without one
    PcmSamples original;          // the input mixed to mono, as the conversion hears it; none without
    // The picture: the original's spectrogram (none without a recording) and the voices.
    draw::PlotScene scene;
    // The parameter file and its render with every voice, at the input's rate; none when the
    // file cannot be read.
    std::shared_ptr<const ParameterFile> parameters;
    PreviewRender preview;
};

// How the window renders a preview: at the input's rate, so that it lines up with the
// original sample for sample. Never staggered: the window converts at 60 frames per second,
// where staggering moves nothing.
preview::RenderSettings previewSettings(int sampleRate);

// Reads and prepares both files; may take a while, so it runs off the UI thread. The
// recording is read as `convert --decode` reads it: as it is where the plain conversion takes
// it, decoded otherwise. Without a usable recording the parameter file still shows and plays;
// fails, with why, only when neither file can be used.
Result<ResultData> loadResult(const ResultFiles& files);

} // namespace quillwave::app

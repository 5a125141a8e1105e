#pragma once
#include <memory>
#include <string>

#include "app/pcm_source.h"
#include "app/preview_track.h"
#include "draw/plot_painter.h"
#include "output/parameter_file_reader.h"

namespace quillwave::app {

// The two files of one finished conversion.
struct ResultFiles {
    std::string inputPath;  // the WAVE, as the job read it
    std::string outputPath; // the parameter file it wrote
};

// Everything the result window shows and plays, loaded once.
struct ResultData {
    std::string message; // empty when loaded; else what went wrong, for the user
    int sampleRate = 0;
    PcmSamples original;   // the input mixed to mono, as the conversion hears it
    draw::PlotScene scene; // the picture: the original's spectrogram and the parameters' voices
    // The parameter file and its render with every voice, at the input's rate; none when the
    // file cannot be read, and then `parametersMessage` says why.
    std::shared_ptr<const ParameterFile> parameters;
    PreviewRender preview;
    std::string parametersMessage;
};

// How the window renders a preview: at the input's rate, so that it lines up with the
// original sample for sample. Never staggered: the window converts at 60 frames per second,
// where staggering moves nothing.
preview::RenderSettings previewSettings(int sampleRate);

// Reads and prepares both files; may take a while, so it runs off the UI thread.
ResultData loadResult(const ResultFiles& files);

} // namespace quillwave::app

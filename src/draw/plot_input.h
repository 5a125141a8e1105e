#pragma once
#include <memory>
#include <string>

#include "draw/plot_painter.h"
#include "job/recording.h"
#include "output/parameter_file_reader.h"
#include "platform/result.h"

namespace quillwave::draw {

// The one way a scene is made, for the command line's plot and the window alike: the
// recording's spectrogram, the voices of its parameter file (none when it could not be
// read) and the two files' names as the title ("take.wav / take.dat").
PlotScene makePlotScene(const Recording& recording, std::shared_ptr<const ParameterFile> parameters,
                        const std::string& wavePath, const std::string& datPath);

// The same without a recording: the voices alone over `seconds`, titled with the parameter
// file's name ("take.dat").
PlotScene makePlotScene(std::shared_ptr<const ParameterFile> parameters, double seconds, const std::string& datPath);

// A recording and its parameter file, read, checked against each other and analysed.
struct PlotInput {
    PlotScene scene;
    Recording recording; // as the conversion read it, for whatever else is drawn from it
};

// The recording goes through the conversion's own reader and checks (its messages are the
// conversion's), the parameter file through the one parameter-file reader; a parameter file
// with another frame count than a conversion of the recording makes is refused. A failure's
// message names the file at fault first ("take.dat: fault"), in the language of the user's
// environment, as the command line prints it. With a decoder the recording takes the
// conversion's road, as `convert --decode` reads it.
Result<PlotInput> loadPlotInput(const std::string& wavePath, const std::string& datPath,
                                const InputDecoder& decoder = {});

} // namespace quillwave::draw

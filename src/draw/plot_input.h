#pragma once
#include <string>

#include "draw/spectrogram.h"
#include "output/parameter_file_reader.h"

namespace quillwave::draw {

// A recording and its parameter file, read, checked against each other and analysed.
struct PlotInput {
    std::string faultyPath; // the file at fault, empty when all is well
    std::string fault;      // what is wrong with it
    double seconds = 0.0;   // the recording's length
    Spectrogram spectrogram;
    ParameterFile parameters;

    bool ok() const { return faultyPath.empty(); }
};

// The recording goes through the conversion's own reader and checks (its messages are the
// conversion's), the parameter file through the one parameter-file reader; a parameter file
// with another frame count than a conversion of the recording makes is refused.
PlotInput loadPlotInput(const std::string& wavePath, const std::string& datPath);

} // namespace quillwave::draw

#pragma once
#include <string>

namespace quillwave {

// The names of the files the program writes beside its inputs: one rule, an ending of the name
// giving way to another.

// The conversion's output for a WAVE input: the path without its last four bytes, then ".dat"
// ("song.wav" -> "song.dat", "tonewav" -> "ton.dat"); the path text's bytes, as the window types it.
std::string parameterFilePath(const std::string& inputPath);

// The conversion's output for a decoded input: its extension, whatever its length, gives way
// to ".dat" ("take.flac" -> "take.dat").
std::string decodedParameterFilePath(const std::string& inputPath);

// A file made from a parameter file: "voice.dat" (or "VOICE.DAT") with ".dat" replaced by
// `suffix` ("voice.png"); a name without ".dat" gains the suffix.
std::string besideParameterFile(const std::string& parameterFilePath, const std::string& suffix);

} // namespace quillwave

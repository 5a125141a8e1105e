#pragma once
#include <string>

namespace quillwave::draw {

// The equal-tempered note nearest a frequency (A4 = 440 Hz) and how far off it lies.
struct Note {
    std::string name; // "A4", "C#5"
    int cents = 0;    // -50 to +50
};

Note nearestNote(double hz);

// The frequency of a note given as semitones from A4.
double noteHz(int semitonesFromA4);

} // namespace quillwave::draw

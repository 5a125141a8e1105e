/*
 * Converts between frequencies and equal-tempered note names, with A4 at 440 Hz.
 */
#include "draw/note_names.h"

#include <array>
#include <cmath>

namespace quillwave::draw {

Note nearestNote(double hz)
{
    // Written as !(hz > 0.0) so that NaN is caught as well as zero and negatives; those give an
    // empty name and 0 cents.
    if (!(hz > 0.0))
        return {};
    static constexpr std::array<const char*, 12> kNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                           "F#", "G",  "G#", "A",  "A#", "B"};
    const double semitones = 12.0 * std::log2(hz / 440.0);
    const auto nearest = static_cast<int>(std::lround(semitones));
    // Octaves begin at C: A4 is the tenth note (index 9) of octave 4.
    const int fromC0 = nearest + 9 + 12 * 4;
    const int octave = static_cast<int>(std::floor(fromC0 / 12.0));
    const int index = fromC0 - 12 * octave;
    Note note;
    note.name = std::string(kNames[static_cast<std::size_t>(index)]) + std::to_string(octave);
    // Rounding to the nearest semitone keeps the remainder, and so the cents, within ±50.
    note.cents = static_cast<int>(std::lround((semitones - nearest) * 100.0));
    return note;
}

// Example: −12 gives 220 Hz, and 12 gives 880 Hz.
double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

} // namespace quillwave::draw

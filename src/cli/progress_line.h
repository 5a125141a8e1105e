#pragma once
#include <string>
#include <string_view>

namespace quillwave::cli {

// Columns a UTF-8 text takes on a terminal: East Asian wide and fullwidth characters take
// two, every other character (and every byte that is not UTF-8) one.
int displayColumns(std::string_view text);

// The remaining time as the progress line shows it: "残り時間約12＋α秒", or "12＋α秒" where
// that does not fit.
struct RemainingTime {
    std::string_view full;
    std::string_view brief;
};

// The live progress line, never wider than `columns` less one (a full last column makes
// some terminals wrap): "2/9 song.wav 37% 残り時間約12＋α秒". A path that does not fit keeps
// its end behind "…"; on a narrower terminal the path goes first, then the place in the batch,
// then the time is said briefly; only where even "37% 12＋α秒" does not fit is the line cut.
std::string progressLine(int position, int count, std::string_view path, int percent, const RemainingTime& remaining,
                         int columns);

} // namespace quillwave::cli

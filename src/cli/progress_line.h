#pragma once
#include <string>
#include <string_view>

namespace quillwave::cli {

// Columns a UTF-8 text takes on a terminal: East Asian wide and fullwidth characters take
// two, every other character (and every byte that is not UTF-8) one.
int displayColumns(std::string_view text);

// The live progress line, never wider than `columns` less one (a full last column makes
// some terminals wrap): "2/9 song.wav 37% 残り時間約12＋α秒". A path that does not fit keeps
// its end behind "…"; on a very narrow terminal the path goes, then the line is cut.
std::string progressLine(int position, int count, std::string_view path, int percent, std::string_view remaining,
                         int columns);

} // namespace quillwave::cli

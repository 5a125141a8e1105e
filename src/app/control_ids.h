#pragma once

// The main window's controls by the identifiers of its layout, as the dialog and its tests
// name them.
namespace quillwave::app::control {
inline constexpr int kPath = 1000;
inline constexpr int kBrowse = 1001;
inline constexpr int kConvert = 1002;
inline constexpr int kExit = 1003;
inline constexpr int kFrames15 = 1005;
inline constexpr int kFrames20 = 1006;
inline constexpr int kFrames30 = 1007;
inline constexpr int kFrames60 = 1008;
inline constexpr int kStaggerOn = 1009;
inline constexpr int kStaggerOff = 1010;
inline constexpr int kSinglePass = 1011;
inline constexpr int kFourPasses = 1012;
} // namespace quillwave::app::control

#!/usr/bin/env bash
# Drives the desktop window in a virtual X server as a new user would, and takes a screenshot
# at every step to look at the real rendering of its texts: asks to convert a file that is no
# WAVE file, picks the bundled sample with 参照, converts it (default options, so it takes a
# while), looks at the result window (whole, zoomed in and hovered) and exports its preview,
# converts it again and cancels halfway, then leaves with 終了; last, opens the window on the
# sample without the IPA fonts. Checks that the first conversion wrote the .dat, that the export
# wrote the preview and that the cancelled one left the .dat as it was. The window speaks the
# language of the environment: LANG=en_US.UTF-8 (or QUILLWAVE_LANG=en) shows it in English. Needs
# Xvfb, xdotool, ImageMagick and openbox, which draws the title bars (scripts/install-deps.sh --dev).
#   [LANG=en_US.UTF-8] scripts/screenshot.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/screenshots}
mkdir -p "$out"
work=$(mktemp -d)
xvfb=""
wm=""
app=""
cleanup() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1

# The whole screen, cut down to what is drawn on it.
shoot() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -trim +repage "$out/$1.png"
  echo "$out/$1.png"
}
# Clicks at a point given in hundredths of a window's width and height.
click_in() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  # Relative to the window itself: the position reported for a framed window is off.
  xdotool mousemove --window "$1" --sync $((WIDTH * $2 / 100)) $((HEIGHT * $3 / 100)) click 1
}
wait_for() { timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" | head -1; }
# Positions in hundredths of the window, from the controls' dialog units.
convert_button() { click_in "$main" 14 79; } # 変換 at 40, 130 of 279 × 165
exit_button() { click_in "$main" 86 79; }    # 終了 at 240, 130
browse_button() { click_in "$main" 86 22; }  # 参照 at 240, 36
cancel_button() { click_in "$(wait_for '^Dialog$')" 83 72; } # キャンセル at 154, 43 of 186 × 60

cp examples/hello.wav "$work/sample.wav"
"$build/bin/quillwave" &
app=$!
main=$(wait_for '^Quillwave$')
sleep 1
shoot main

# A file that is no WAVE file by its name: refused at once, with a warning.
xdotool windowactivate --sync "$main" type --delay 2 "$work/notes.txt"
convert_button
wait_for '^wave -> tonelace$' >/dev/null
sleep 0.5
shoot refused
xdotool key Return
sleep 0.5
xdotool windowactivate --sync "$main" key ctrl+a BackSpace

browse_button
# The file dialog's title says which language the window speaks.
language=$(xdotool getwindowname "$(wait_for '^(開く|Open)$')")
sleep 1
xdotool type --delay 2 "$work/sample.wav"
sleep 0.5
shoot browse
xdotool key Return
sleep 0.5
shoot chosen

# The whole conversion: the progress window, then the final message.
start=$(date +%s)
convert_button
wait_for '^Dialog$' >/dev/null
sleep 2.5
shoot progress
wait_for '^wave -> tonelace$' 900 >/dev/null
echo "conversion shown finished after $(($(date +%s) - start)) s"
sleep 0.5
shoot finished
xdotool key Return
[[ -s "$work/sample.dat" ]] || { echo "no sample.dat after the conversion" >&2; exit 1; }

# The result window: the picture, then zoomed in twice about the middle of a word and hovered
# over a voice's track, where the readout names time, frequency, note and voice.
result=$(wait_for '^sample\.dat - Quillwave$')
xdotool windowminimize --sync "$main" # the result window alone on the screen
xdotool windowactivate --sync "$result"
sleep 1.5
shoot result
click_in "$result" 58 60
xdotool key plus plus
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$result")"
xdotool mousemove --window "$result" --sync $((WIDTH * 45 / 100)) $((HEIGHT * 62 / 100))
sleep 0.5
shoot result-zoomed
# The export button: its dialog offers the preview beside the .dat. In Japanese it ends the top
# row of controls; the English row is longer and wraps, and it is the third of the second row.
eval "$(xdotool getwindowgeometry --shell "$result")"
if [[ "$language" == Open ]]; then
  xdotool mousemove --window "$result" --sync 128 55 click 1
else
  xdotool mousemove --window "$result" --sync $((WIDTH - 100)) 20 click 1
fi
wait_for '^(書き出し|Export)$' >/dev/null
sleep 1
shoot export
xdotool key Return
sleep 2
shoot exported
[[ -s "$work/sample.preview.wav" ]] || { echo "the export wrote no sample.preview.wav" >&2; exit 1; }
xdotool windowactivate --sync "$result" key alt+F4
xdotool windowactivate --sync "$main"
sleep 0.5
before=$(md5sum <"$work/sample.dat")

# Again, cancelled halfway through the analysis: three minutes of the sample under the same name,
# so the conversion surely runs long enough to be cancelled.
sox "$work/sample.wav" "$work/long.wav" repeat 60
mv "$work/long.wav" "$work/sample.wav"
convert_button
wait_for '^Dialog$' >/dev/null
sleep 3
shoot progress-again
cancel_button
wait_for '^wave -> tonelace$' >/dev/null
sleep 0.5
shoot aborted
xdotool key Return
sleep 0.5
[[ "$(md5sum <"$work/sample.dat")" == "$before" ]] || { echo "the cancelled job changed sample.dat" >&2; exit 1; }

exit_button
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "quillwave did not end after 終了" >&2; exit 1; fi
app=""
echo "quillwave ended after 終了"

# On a machine without the IPA faces the labels must still be Japanese, not empty boxes: the
# window started once more with them hidden from fontconfig, opened on a file like the desktop
# entry's Exec line (quillwave %f) does.
FONTCONFIG_FILE="$PWD/tests/app/data/without-ipa.conf" "$build/bin/quillwave" "$work/sample.wav" &
app=$!
wait_for '^Quillwave$' >/dev/null
sleep 1
shoot main-without-ipa
kill "$app"
app=""

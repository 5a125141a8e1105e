#!/usr/bin/env bash
# Opens the result window of the bundled sample (quillwave FILE.dat) on the screens of a laptop
# and of a desktop, unscaled and at QT_SCALE_FACTOR=2, in a virtual X server with openbox, and
# takes a screenshot of each: as it opens, then made as small as it goes. Fails when the window,
# frame included, does not lie within the screen. Needs Xvfb, xdotool, ImageMagick and openbox
# (scripts/install-deps.sh --dev).
#   scripts/screenshot-fit.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/screenshots}
mkdir -p "$out"
work=$(mktemp -d)
xvfb=""
wm=""
app=""
stop() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  app="" wm="" xvfb=""
}
trap 'stop; rm -rf "$work"' EXIT

cp examples/hello.wav "$work/sample.wav"
"$build/bin/quillwave-cli" convert -q --passes 1 "$work/sample.wav"

# The window's frame, as "left top right bottom" on the screen.
frame_of() {
  local extents
  eval "$(xdotool getwindowgeometry --shell "$1")"
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -E 's/.*= //; s/,//g')
  read -r l r t b <<<"$extents"
  # xwininfo gives the client's own corner; xdotool's is off for a framed window.
  local x y
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
  echo "$((x - l)) $((y - t)) $((x + WIDTH + r)) $((y + HEIGHT + b))"
}
check_within() {
  local left top right bottom
  read -r left top right bottom <<<"$(frame_of "$1")"
  echo "$2: frame $left,$top to $right,$bottom on $3"
  if ((left < 0 || top < 0 || right > ${3%x*} || bottom > ${3#*x})); then
    echo "$2: the window runs past the screen" >&2
    exit 1
  fi
}

for screen in 1280x800 1600x1000; do
  for scale in 1 2; do
    name=fit-$screen-scale$scale
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"
    : >"$work/display"
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    sleep 1
    QT_SCALE_FACTOR=$scale "$build/bin/quillwave" "$work/sample.dat" &
    app=$!
    result=$(timeout 20 xdotool search --sync --onlyvisible --name '^sample\.dat - Quillwave$' | head -1)
    sleep 2
    check_within "$result" "$name" "$screen"
    import -window root "$out/$name.png"
    echo "$out/$name.png"
    xdotool windowsize "$result" 1 1
    sleep 1
    check_within "$result" "$name-smallest" "$screen"
    import -window root "$work/screen.png"
    read -r left top right bottom <<<"$(frame_of "$result")"
    convert "$work/screen.png" -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$out/$name-smallest.png"
    echo "$out/$name-smallest.png"
    stop
  done
done

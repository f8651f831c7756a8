#!/usr/bin/env bash
# Drives the game in a real window on a virtual X server of its own: keys typed with xdotool
# reach a script as "HW_KeyTriggered", and the game ends with exit code 0.
#
#   WindowSession.sh TORVANE GAME_DIR OUT_DIR MODE
#
# MODE altf4      no window manager; Alt+F4 reaches the game, which quits.
#      wmclose    under openbox; Alt+F4 is the window manager's, which asks the window to close.
#      errorbox   R raises a report, whose SDL message box is answered with Return; then Alt+F4.
#      nodisplay  no display at all: a report at start-up goes to standard error, nothing waits.
#      headless   a display, but --headless: no window opens and the bounded run ends by itself.
#
# Every wait is bounded; the screenshot of the session is left in OUT_DIR.
set -euo pipefail

torvane=$1
game_dir=$2
out_dir=$3
mode=$4
mkdir -p "$out_dir"
rm -f "$out_dir"/*.png "$out_dir"/*.log "$out_dir"/display "$out_dir"/stdout "$out_dir"/stderr

fail() {
  echo "WindowSession $mode: $*" >&2
  for f in display xvfb.log openbox.log stdout stderr; do
    [ -s "$out_dir/$f" ] && { echo "--- game $f:" >&2; cat "$out_dir/$f" >&2; }
  done
  exit 1
}

# Runs the command until it succeeds, for at most about thirty seconds (the suite may run
# beside sanitizer builds on a busy machine).
wait_for() {
  local tries=600
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}

game_pid=""
xvfb_pid=""
wm_pid=""
cleanup() {
  # The game first and for good: it must not outlive its display.
  if [ -n "$game_pid" ]; then
    kill -9 "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  for pid in $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP PIPE

if [ "$mode" = nodisplay ]; then
  cd "$game_dir"
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY WINDOW_SESSION_REPORT_AT_START=1 \
    timeout 60 "$torvane" --frames 20 </dev/null >"$out_dir/stdout" 2>"$out_dir/stderr"
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  grep -q "Window session report at start" "$out_dir/stderr" || fail "the report did not reach standard error"
  grep -q "Break and debug the code?" "$out_dir/stderr" || fail "the report was not the box's text"
  echo "WindowSession $mode: passed"
  exit 0
fi

# Xvfb picks a display number nobody uses and tells it, so that sessions never collide.
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$out_dir/display" >"$out_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for test -s "$out_dir/display" || fail "Xvfb did not start"
display=$(head -n 1 "$out_dir/display")
export DISPLAY=":$display"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
wait_for xdotool getdisplaygeometry || fail "Xvfb did not start"

if [ "$mode" = wmclose ]; then
  # A window manager that finds the display still settling gives up at once; it gets three tries.
  wm_ready=""
  for attempt in 1 2 3; do
    openbox --sm-disable >>"$out_dir/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 600); do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
        wm_ready=yes
        break
      fi
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.05
    done
    [ -z "$wm_ready" ] || break
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=""
  done
  [ -n "$wm_pid" ] || fail "openbox did not start: $(cat "$out_dir/openbox.log")"
fi

if [ "$mode" = headless ]; then
  cd "$game_dir"
  "$torvane" --headless --frames 120 </dev/null >"$out_dir/stdout" 2>"$out_dir/stderr" &
  game_pid=$!
  while kill -0 "$game_pid" 2>/dev/null; do
    if xdotool search --name '^Torvane Window Session$' >/dev/null 2>&1; then
      fail "a window opened although --headless was given"
    fi
    sleep 0.05
  done
  set +e
  wait "$game_pid"
  rc=$?
  set -e
  game_pid=""
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  grep -q "listening for keys" "$out_dir/stdout" || fail "the start-up script did not run"
  echo "WindowSession $mode: passed"
  exit 0
fi

cd "$game_dir"
"$torvane" </dev/null >"$out_dir/stdout" 2>"$out_dir/stderr" &
game_pid=$!

wait_for xdotool search --name '^Torvane Window Session$' || fail "no window titled from GameCoreConfig.xml"
window=$(xdotool search --name '^Torvane Window Session$' | head -n 1)
wait_for grep -q "listening for keys" "$out_dir/stdout" || fail "the start-up script did not run"
xdotool windowfocus --sync "$window" || true
# The client area is the configuration's 480 by 320.
window_has_size() {
  local info
  info=$(xwininfo -id "$window" 2>/dev/null) || return 1
  echo "$info" | grep -q "Width: 480" && echo "$info" | grep -q "Height: 320"
}
wait_for window_has_size || fail "the window is not 480 by 320: $(xwininfo -id "$window" 2>&1)"

# Held across the input system's poll, so that the poll sees the press and then the release.
xdotool keydown t
wait_for grep -q "HW_KeyTriggered 84 held True" "$out_dir/stdout" || fail "T did not reach the script as held"
wait_for grep -q "HardwareInputEvent device 4 button 84 state 1" "$out_dir/stdout" || fail "no press of T from device 4"
xdotool keyup t
wait_for grep -q "HardwareInputEvent device 4 button 84 state 0" "$out_dir/stdout" || fail "no release of T from device 4"
xdotool keydown 1
wait_for grep -q "HW_KeyTriggered 49" "$out_dir/stdout" || fail "1 did not reach the script"
xdotool keyup 1
import -window root "$out_dir/window.png"

if [ "$mode" = errorbox ]; then
  # SDL's box is a plain X window of its own connection; xwininfo lists it by its title.
  box_id() { xwininfo -root -tree | awk '/"Break!"/ { print $1; exit }'; }
  xdotool key r
  wait_for sh -c 'xwininfo -root -tree | grep -q "\"Break!\""' || fail "no message box for the report"
  box=$(box_id)
  import -window root "$out_dir/errorbox.png"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended while the box was open"
  xdotool windowfocus --sync "$box" || true
  xdotool key Return
  wait_for sh -c '! xwininfo -root -tree | grep -q "\"Break!\""' || fail "the box did not take the answer"
  if grep -q "Window session report on R" "$out_dir/stderr"; then
    fail "the report went to standard error, not the box"
  fi
  xdotool windowfocus --sync "$window" || true
  xdotool key t
  wait_for sh -c "[ \$(grep -c 'HW_KeyTriggered 84' '$out_dir/stdout') -ge 2 ]" || fail "the game stopped after the box"
fi

# Alt is held over a few frames, so that a slow frame on a busy machine still finds it down when
# F4 arrives.
xdotool keydown alt
sleep 0.2
xdotool key F4
sleep 0.2
xdotool keyup alt
set +e
for _ in $(seq 1 600); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$game_pid" 2>/dev/null; then
  fail "the game did not end on Alt+F4"
fi
wait "$game_pid"
rc=$?
set -e
game_pid=""
[ "$rc" -eq 0 ] || fail "exit code $rc"
echo "WindowSession $mode: passed"

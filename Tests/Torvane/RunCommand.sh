#!/usr/bin/env bash
# The README's run command as a newcomer meets it: scripts/run, typed in a terminal on a desktop
# (here a virtual X server of the test's own with openbox, and a pseudo-terminal from script(1)),
# opens the game's window, shows the main menu, starts the arena on Enter, pauses on Escape and
# quits from the pause menu, all through real X key events, and ends with exit code 0. The arena
# frame, read back from the X server, is neither black nor one colour and is not the menu's.
#
#   RunCommand.sh REPO BUILD_DIR OUT_DIR
#
# BUILD_DIR is the test's own build tree, which scripts/run builds Torvane in and runs it from.
# Every wait is bounded; the frames and the session's output are left in OUT_DIR.
set -euo pipefail

repo=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
out_dir=$3
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
rm -f "$out_dir"/*.png "$out_dir"/*.log "$out_dir"/display "$out_dir"/game.pid

fail() {
  echo "RunCommand: $*" >&2
  for f in session.log xvfb.log openbox.log; do
    [ -s "$out_dir/$f" ] && { echo "--- $f:" >&2; tail -n 80 "$out_dir/$f" >&2; }
  done
  exit 1
}

# Runs the command until it succeeds, for at most the given seconds (the suite may run beside
# sanitizer builds on a busy machine, where the first frames take long).
wait_up_to() {
  local seconds=$1
  shift
  local tries=$((seconds * 20))
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}

said() { grep -q -F -- "$1" "$out_dir/session.log"; }

game_pid=""
session_pid=""
xvfb_pid=""
wm_pid=""
cleanup() {
  # The game first and for good: it must not outlive its display.
  if [ -z "$game_pid" ] && [ -s "$out_dir/game.pid" ]; then
    game_pid=$(cat "$out_dir/game.pid")
  fi
  [ -z "$game_pid" ] || kill -9 "$game_pid" 2>/dev/null || true
  for pid in $session_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP PIPE

# The game's window is 1280 by 720 (Game/Run/Resources/GameCoreConfig.xml); the screen holds it.
Xvfb -displayfd 5 -screen 0 1600x900x24 -nolisten tcp 5>"$out_dir/display" >"$out_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_up_to 30 test -s "$out_dir/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$out_dir/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
wait_up_to 30 xdotool getdisplaygeometry || fail "Xvfb did not start"

# A window manager that finds the display still settling gives up at once; it gets three tries.
for attempt in 1 2 3; do
  openbox --sm-disable >>"$out_dir/openbox.log" 2>&1 &
  wm_pid=$!
  if wait_up_to 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' && kill -0 "$wm_pid" 2>/dev/null; then
    break
  fi
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=""
done
[ -n "$wm_pid" ] || fail "openbox did not start"

# script(1) gives the command a terminal, as a newcomer's, so that the game's lines come as they
# are printed; scripts/run ends in exec, so the process that writes game.pid becomes the game.
cd "$out_dir"
script -q -e -f -c "echo \$\$ >'$out_dir/game.pid'; exec env GF_BUILD_DIR='$build_dir' '$repo/scripts/run'" \
  "$out_dir/session.log" </dev/null >/dev/null 2>&1 &
session_pid=$!

# Torvane is already built in the test's tree, so scripts/run only checks it; a stale tree gets
# built first, which takes longer.
wait_up_to 240 xdotool search --name '^Torvane$' || fail "no window titled Torvane"
window=$(xdotool search --name '^Torvane$' | head -n 1)
game_pid=$(cat "$out_dir/game.pid")
window_has_size() {
  local info
  info=$(xwininfo -id "$window" 2>/dev/null) || return 1
  echo "$info" | grep -q "Width: 1280" && echo "$info" | grep -q "Height: 720"
}
wait_up_to 30 window_has_size || fail "the window is not 1280 by 720: $(xwininfo -id "$window" 2>&1)"

wait_up_to 120 said "Torvane: start level MainMenu.xml loaded as" || fail "the main menu did not load"
wait_up_to 60 said "Menu Torvane: StartButton selected" || fail "the main menu did not select its first button"
xdotool windowfocus --sync "$window" || true
import -window "$window" "$out_dir/menu.png" || fail "the menu's frame could not be read from the X server"

# Each key is held until the game shows it heard it, so that a slow frame cannot miss it.
press() {
  local key=$1 effect=$2 what=$3
  xdotool windowfocus --sync "$window" || true
  xdotool keydown "$key"
  wait_up_to 60 said "$effect" || { xdotool keyup "$key"; fail "$what: no \"$effect\""; }
  xdotool keyup "$key"
}

press Return "Torvane: the game starts in Arena" "Enter on the main menu"
wait_up_to 60 said "Torvane: the arena Arena has started" || fail "the arena did not start"

# The frame as the X server shows it: its colour spread and its mean brightness, and how many
# pixels differ from the menu's frame.
spread() { convert "$1" -colorspace Gray -format "%[fx:standard_deviation] %[fx:mean]" info:; }
differs_from_menu() { compare -metric AE -fuzz 5% "$out_dir/menu.png" "$1" null: 2>&1 | cut -d' ' -f1; }
arena_is_drawn() {
  import -window "$window" "$out_dir/arena.png" 2>/dev/null || return 1
  read -r deviation mean < <(spread "$out_dir/arena.png")
  changed=$(differs_from_menu "$out_dir/arena.png")
  awk -v d="$deviation" -v m="$mean" -v c="$changed" 'BEGIN { exit !(d > 0.04 && m > 0.05 && c > 1280 * 720 / 10) }'
}
wait_up_to 60 arena_is_drawn || fail "the arena's frame is black, one colour or the menu's: spread and mean $(spread "$out_dir/arena.png"), $(differs_from_menu "$out_dir/arena.png") pixels unlike the menu"

press Escape "Torvane: paused; player at" "Escape in the arena"
wait_up_to 60 said "Menu Paused: ResumeButton selected" || fail "the pause menu did not select its first button"
# Up from the first button wraps to the last, Quit.
press Up "Menu Paused: MenuQuitButton selected" "Up on the pause menu"
press Return "Torvane: quit" "Enter on Quit"

wait_up_to 60 sh -c "! kill -0 $session_pid" || fail "the game did not end after quit"
set +e
wait "$session_pid"
rc=$?
set -e
session_pid=""
game_pid=""
[ "$rc" -eq 0 ] || fail "exit code $rc"
! said "Break!" || fail "the game reported an error"
echo "RunCommand: passed"

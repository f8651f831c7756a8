#!/usr/bin/env bash
# Plays the sample game end to end, headless, from a key script: the menu, the start, a wave
# spawned and fought, a pick-up, the empty spawner, a pause in which the arena stands still
# although a key is held, resume, the physics export on P, restart (a new arena, the old space
# deleted) and quit with exit code 0, with no report on the way.
#
#   GameFlow.sh TORVANE GAME_DIR KEYS OUT_DIR
#
# The game runs on a copy of GAME_DIR (the folder holding Run/ and SoundBanks/), so that the
# export it writes lands in OUT_DIR and never in the source tree.
set -euo pipefail

torvane=$1
game_dir=$2
keys=$3
out_dir=$4
rm -rf "$out_dir"
mkdir -p "$out_dir"
cp -r "$game_dir/Run" "$game_dir/SoundBanks" "$out_dir/"
# A small window: the runs are about the game, not its pixels, and llvmpipe draws slowly.
sed -i 's|width="1280" height="720"|width="320" height="240"|' "$out_dir/Run/Resources/GameCoreConfig.xml"

fail() {
  echo "GameFlow: $*" >&2
  echo "--- game output:" >&2
  cat "$out_dir/output" >&2
  exit 1
}

cd "$out_dir/Run"
set +e
timeout 180 "$torvane" --headless --frames 4000 --keys "$keys" </dev/null >"$out_dir/output" 2>&1
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "exit code $rc"
! grep -q "Break!" "$out_dir/output" || fail "the game reported an error"

# Each line must come after the one before it.
expect_in_order() {
  local from=1 pattern line
  for pattern in "$@"; do
    line=$(tail -n "+$from" "$out_dir/output" | grep -n -m 1 -F -- "$pattern" | cut -d: -f1) ||
      fail "missing, or out of order: \"$pattern\""
    [ -n "$line" ] || fail "missing, or out of order: \"$pattern\""
    from=$((from + line))
  done
}

expect_in_order \
  "Menu Torvane: StartButton, QuitButton" \
  "Torvane: start level MainMenu.xml loaded as MainMenu" \
  "Menu Torvane: QuitButton selected" \
  "Menu Torvane: StartButton selected" \
  "Menu Torvane: StartButton sends StartGame" \
  "Torvane: the game starts in Arena" \
  "Torvane: the space MainMenu is deleted" \
  "Torvane: the player picked up Gem1" \
  "Torvane: an enemy joins the hunt" \
  "Torvane: pause asked after" \
  "Torvane: paused; player at" \
  "Menu Paused: back sends ResumeGame" \
  "Torvane: resumed; the arena stood still while paused" \
  "Torvane: the space PauseMenu is deleted" \
  "Menu Paused: RestartButton sends RestartGame" \
  "Torvane: restarted in Arena; the old arena Arena goes" \
  "Torvane: the arena Arena closes after" \
  "Torvane: the space Arena is deleted" \
  "Menu Paused: MenuQuitButton sends QuitGame" \
  "Torvane: quit"

# The first wave, fought before the restart (how soon it ends depends on the frame rate).
expect_in_order \
  "Torvane: the game starts in Arena" \
  "Torvane: an enemy joins the hunt" \
  "Torvane: the player was hit, health 9" \
  "Torvane: the nest is out of enemies" \
  "Torvane: a new nest waits" \
  "Torvane: restarted in Arena"

# Four enemies per wave, all in one AI group.
grep -q "an enemy joins the hunt, 4 in its group" "$out_dir/output" || fail "no wave of four in one group"
# The quit ended the run, not the frame limit: the arena after the restart closed young.
closes=$(grep -o "Torvane: the arena Arena closes after [0-9]* updates" "$out_dir/output" | tail -n 1 | grep -o "[0-9]*")
[ "$closes" -lt 400 ] || fail "the restarted arena ran $closes updates: quit did not end the game"

# The follow camera sits at the player plus its offset (0, -10, 8) once it has caught up.
paused=$(grep -m 1 "Torvane: paused; player at" "$out_dir/output" | tr -d '(),')
echo "$paused" | awk '{ dx = $10 - $5; dy = $11 - $6; dz = $12 - $7
  exit !(dx * dx + (dy + 10) ^ 2 + (dz - 8) ^ 2 < 0.25) }' ||
  fail "the camera does not follow the player: $paused"

export_file=$(ls "$out_dir/Run"/PhysicsExport_* 2>/dev/null | head -n 1)
[ -n "$export_file" ] || fail "no physics export on P"
grep -q "# Physics Object Start" "$export_file" || fail "the export is not the physics world"
echo "GameFlow: passed"

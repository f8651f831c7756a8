#!/usr/bin/env bash
# Plays the sample game end to end, headless, from a key script: the menu, the start, a wave
# spawned and fought, a pick-up, the empty spawner, a pause in which the arena stands still
# although a key is held, resume, the physics export on P, restart (a new arena, the old space
# deleted) and quit with exit code 0, with no report on the way. The sound engine's journal of
# the run shows the sounds the game asked for, in the order of the flow, each one found in the
# banks.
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
  if [ -s "$out_dir/sound.log" ]; then
    echo "--- sound journal, events and states:" >&2
    grep -E "PostEvent|SetState" "$out_dir/sound.log" >&2 || true
  fi
  exit 1
}

cd "$out_dir/Run"
set +e
timeout 180 "$torvane" --headless --frames 4000 --keys "$keys" --sound-journal "$out_dir/sound.log" </dev/null >"$out_dir/output" 2>&1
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
# The sounds of the flow: the music's state for the menu, the menu's moves and choices, the
# arena's start, the pauses and the restart, in order, then the engine's shut-down. Explosions and
# pick-ups come when the play brings them; they are counted against what the game printed below.
[ -s "$out_dir/sound.log" ] || fail "no sound journal was written"
sounds=$(grep -o -E 'SoundEngine::(PostEvent\("[A-Za-z]*"|SetState\("[A-Za-z]*", "[A-Za-z]*")|MusicEngine::Term' "$out_dir/sound.log" |
  sed -E 's/SoundEngine::PostEvent\("([A-Za-z]*)"/\1/; s/SoundEngine::SetState\("([A-Za-z]*)", "([A-Za-z]*)"/\1=\2/; s/MusicEngine::Term/end/')
flow_sounds=$(echo "$sounds" | grep -v -x -E 'Explosion|Pickup' | tr '\n' ' ')
expected="GameMusic=Menu MenuMove MenuMove MenuSelect silence GameMusic=Level PauseAllGameSound UnPauseAllGameSound \
PauseAllGameSound MenuMove MenuSelect silence StopAllGameSound UnPauseAllGameSound PauseAllGameSound MenuMove MenuMove \
MenuSelect end "
[ "$flow_sounds" = "$expected" ] || fail "the flow's sounds were \"$flow_sounds\", not \"$expected\""
# Every event the game posted is one the banks hold (a playing id, not 0), every state is known.
! grep -E 'SoundEngine::PostEvent\(.*\) -> 0$' "$out_dir/sound.log" || fail "an event the banks do not hold was posted"
! grep -E 'SoundEngine::SetState\(' "$out_dir/sound.log" | grep -v -E ' -> 1$' || fail "a state the banks do not know was set"
# One "Pickup" per gem taken and one "Explosion" per hit; none while paused and none before the
# arena.
count() { grep -c -x -F -- "$1" <<<"$2" || true; }
pickups=$(grep -c "Torvane: the player picked up" "$out_dir/output" || true)
hits=$(grep -c "Torvane: the player was hit" "$out_dir/output" || true)
[ "$(count Pickup "$sounds")" -eq "$pickups" ] || fail "$(count Pickup "$sounds") \"Pickup\" sounds for $pickups pick-ups"
[ "$(count Explosion "$sounds")" -eq "$hits" ] || fail "$(count Explosion "$sounds") \"Explosion\" sounds for $hits hits"
[ "$hits" -gt 0 ] || fail "no hit to hear"
echo "$sounds" | awk '
  $0 == "GameMusic=Level" { arena = 1 }
  $0 == "PauseAllGameSound" { paused = 1 }
  $0 == "UnPauseAllGameSound" { paused = 0 }
  ($0 == "Explosion" || $0 == "Pickup") && (paused || !arena) { bad = bad " " $0 " at sound " NR }
  END { if (bad) { print bad; exit 1 } }' >"$out_dir/sound-check" || fail "a game sound came outside the arena's play:$(cat "$out_dir/sound-check")"
# The pads feel the first burst before the game asks for anything else.
awk '/SoundEngine::PostEvent\("Explosion"/ { seen = 1; next }
  seen && /^Rumble\(0, [1-9]/ { found = 1; exit }
  seen && /SoundEngine::(PostEvent|SetState)/ { exit }
  END { exit !found }' "$out_dir/sound.log" || fail "the first explosion did not rumble the first pad"

echo "GameFlow: passed"

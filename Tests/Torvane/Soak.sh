#!/usr/bin/env bash
# The arena for 10,000 headless updates with waves of enemies spawning and bursting on the
# player: resident memory is sampled every second, and at the end it must lie within 2 % of its
# value at update 1,000; no report may appear, and the game ends with exit code 0.
#
#   Soak.sh TORVANE GAME_DIR FIXTURE_DIR OUT_DIR [--no-memory-check]
#
# The game runs on a copy of GAME_DIR with the probe of FIXTURE_DIR in its arena and a player
# who does not go down, so that the waves go on. --no-memory-check (for sanitizer builds, whose
# allocator keeps freed memory in quarantine) keeps every other check.
set -euo pipefail

torvane=$1
game_dir=$2
fixture_dir=$3
out_dir=$4
memory_check=yes
[ "${5:-}" = "--no-memory-check" ] && memory_check=""
updates=10000

rm -rf "$out_dir"
mkdir -p "$out_dir"
cp -r "$game_dir/Run" "$game_dir/SoundBanks" "$out_dir/"
# A small window: the runs are about the game, not its pixels, and llvmpipe draws slowly.
sed -i 's|width="1280" height="720"|width="320" height="240"|' "$out_dir/Run/Resources/GameCoreConfig.xml"
cp "$fixture_dir/SoakProbe.py" "$out_dir/Run/Resources/Components/"
arena="$out_dir/Run/Resources/Levels/Arena.xml"
sed -i 's|<Player speed="6.0" health="10"/>|<Player speed="6.0" health="100000"/>|' "$arena"
sed -i 's|<ArenaRules/>|<ArenaRules/>\n    <SoakProbe/>|' "$arena"
grep -q 'health="100000"' "$arena" && grep -q '<SoakProbe/>' "$arena" || { echo "Soak: the arena changed shape" >&2; exit 1; }

fail() {
  echo "Soak: $*" >&2
  tail -n 40 "$out_dir/output" >&2
  exit 1
}

cd "$out_dir/Run"
# The menu and the pause take about 130 frames of the run; the rest are arena updates.
# In lockstep every update is a 60th of a second of game time, so the waves come as often on a
# loaded machine and in the slower sanitizer build as on an idle one, and nothing waits.
"$torvane" --headless --lockstep --frames $((updates + 200)) --keys "$fixture_dir/Soak.keys" </dev/null >"$out_dir/output" 2>&1 &
game_pid=$!
trap 'kill -9 $game_pid 2>/dev/null || true' EXIT
seconds=0
while kill -0 "$game_pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$seconds $rss" >>"$out_dir/rss-per-second"
  sleep 1
  seconds=$((seconds + 1))
  [ "$seconds" -lt 600 ] || fail "the run did not end within ten minutes"
done
set +e
wait "$game_pid"
rc=$?
set -e
trap - EXIT
[ "$rc" -eq 0 ] || fail "exit code $rc"
! grep -q "Break!" "$out_dir/output" || fail "the game reported an error"

at_1000=$(awk '/^Soak: update 1000 rss/ { print $5 }' "$out_dir/output")
at_end=$(awk -v n="$updates" '$1 == "Soak:" && $3 == n { print $5 }' "$out_dir/output")
[ -n "$at_1000" ] || fail "no memory sample at update 1000"
[ -n "$at_end" ] || fail "the arena did not reach update $updates"
waves=$(grep -c "Torvane: the nest is out of enemies" "$out_dir/output" || true)
hits=$(grep -c "Torvane: the player was hit" "$out_dir/output" || true)
peak=$(awk 'BEGIN { m = 0 } { if ($2 > m) m = $2 } END { print m }' "$out_dir/rss-per-second")
echo "Soak: rss at update 1000: $at_1000 kB, at update $updates: $at_end kB, peak $peak kB;" \
     "$waves waves, $hits hits, $seconds s"
min_waves=10
[ "$waves" -ge "$min_waves" ] || fail "only $waves waves were fought"
if [ -n "$memory_check" ]; then
  awk -v a="$at_1000" -v b="$at_end" 'BEGIN { d = b - a; if (d < 0) d = -d; exit !(d * 100 <= a * 2) }' ||
    fail "resident memory moved from $at_1000 kB to $at_end kB, more than 2 %"
fi
echo "Soak: passed"

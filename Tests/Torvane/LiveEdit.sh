#!/usr/bin/env bash
# A designer's script edits while the game runs: a script rewritten in place and one saved by
# rename (written beside it, then moved over it, as editors save) are both run in their new
# form shortly after the write; a broken version in between is reported once, naming the file,
# and the game keeps running the last good one.
#
#   LiveEdit.sh TORVANE GAME_DIR FIXTURE_DIR OUT_DIR [SECONDS]
#
# With SECONDS the session instead edits the script every 0.2 s for about that long, in place
# and by rename in turn; every tenth edit is broken and left for a second, long enough to be
# reloaded (edits closer together than the reload delay are taken as one). It samples the game's
# resident memory every second and prints the figures: memory at the start and the end, the
# reports against the broken edits (one each), and the delay between the last write and the
# game running it.
set -euo pipefail

torvane=$1
game_dir=$2
fixture_dir=$3
out_dir=$4
seconds=${5:-}

rm -rf "$out_dir"
mkdir -p "$out_dir"
cp -r "$game_dir/Run" "$game_dir/SoundBanks" "$out_dir/"
# A small window: the runs are about the game, not its pixels, and llvmpipe draws slowly.
sed -i 's|width="1280" height="720"|width="320" height="240"|' "$out_dir/Run/Resources/GameCoreConfig.xml"
resources="$out_dir/Run/Resources"
cp "$fixture_dir/LiveProbe.py" "$resources/Components/"
sed -i 's|<Menu title="Torvane"|<LiveProbe/>\n    <Menu title="Torvane"|' "$resources/Levels/MainMenu.xml"
grep -q '<LiveProbe/>' "$resources/Levels/MainMenu.xml" || { echo "LiveEdit: the menu changed shape" >&2; exit 1; }
script="$resources/Scripts/LiveEdit.py"
echo "live_version = 1" >"$script"
output="$out_dir/output"

game_pid=""
cleanup() { [ -z "$game_pid" ] || kill -9 "$game_pid" 2>/dev/null || true; }
trap cleanup EXIT
fail() {
  echo "LiveEdit: $*" >&2
  tail -n 30 "$output" >&2
  exit 1
}

# Waits, at most about ten seconds, for a line in the output; prints the seconds it took.
wait_for_line() {
  local start=$(date +%s.%N) tries=500
  until grep -q -F -- "$1" "$output"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.02
  done
  awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { printf "%.2f\n", a - b }'
}
save_in_place() { printf '%s\n' "$1" >"$script"; }
save_by_rename() { printf '%s\n' "$1" >"$script.saving"; mv -f "$script.saving" "$script"; }
compile_reports() { grep -c "LiveEdit.py does not compile" "$output" || true; }
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null || echo 0; }

cd "$out_dir/Run"
"$torvane" --headless --frames 100000 </dev/null >"$output" 2>&1 &
game_pid=$!
wait_for_line "LiveProbe: version 1 at" >/dev/null || fail "the probe never ran the first version"

if [ -z "$seconds" ]; then
  save_in_place "live_version = 2"
  t=$(wait_for_line "LiveProbe: version 2 at") || fail "the in-place edit was not seen"
  echo "LiveEdit: in place seen after $t s"
  save_in_place "live_version = (  # broken"
  wait_for_line "LiveEdit.py does not compile" >/dev/null || fail "the broken edit was not reported"
  # Long enough for several runs of the script: the last good version stays, no second report.
  sleep 1
  [ "$(compile_reports)" -eq 1 ] || fail "the broken edit was reported $(compile_reports) times"
  grep -q "LiveProbe: version None" "$output" && fail "the broken edit lost the last good version"
  save_by_rename "live_version = 3"
  t=$(wait_for_line "LiveProbe: version 3 at") || fail "the edit saved by rename was not seen"
  echo "LiveEdit: by rename seen after $t s"
else
  start_rss=$(resident_kb)
  edits=$((seconds * 5))
  broken=0
  version=1
  for i in $(seq 1 "$edits"); do
    if [ $((i % 10)) -eq 0 ]; then
      save_in_place "live_version = (  # broken $i"
      broken=$((broken + 1))
    else
      version=$((version + 1))
      if [ $((i % 2)) -eq 0 ]; then save_in_place "live_version = $version"; else save_by_rename "live_version = $version"; fi
    fi
    [ $((i % 5)) -ne 0 ] || echo "$((i / 5)) $(resident_kb)" >>"$out_dir/rss-per-second"
    if [ $((i % 10)) -eq 0 ]; then sleep 1; else sleep 0.2; fi
  done
  version=$((version + 1))
  save_by_rename "live_version = $version"
  t=$(wait_for_line "LiveProbe: version $version at") || fail "the last edit was not seen"
  end_rss=$(resident_kb)
  echo "LiveEdit: $edits edits in $seconds s, $broken broken, $(compile_reports) compile reports;" \
       "rss $start_rss kB at the start, $end_rss kB at the end; the last edit seen after $t s"
  [ "$(compile_reports)" -eq "$broken" ] || fail "$broken broken edits but $(compile_reports) reports"
fi

save_in_place "live_version = 99"
set +e
for _ in $(seq 1 500); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.02
done
wait "$game_pid"
rc=$?
set -e
game_pid=""
[ "$rc" -eq 0 ] || fail "exit code $rc"
echo "LiveEdit: passed"

#!/usr/bin/env bash
# A designer's edits while the game runs and draws (headless, offscreen through EGL, in a small
# frame): a texture, a model, a shader, an emitter and a script are each rewritten in place, then
# broken, then saved by rename (written beside, then moved over, as editors save). Each good
# version shows in the game's own frames (the probe reads the presented pixels) or, for the
# script, in what it prints, within SEEN_LIMIT seconds of the write; a broken version gets one
# report naming its file, and the game keeps drawing the last good one.
#
#   LiveEdit.sh TORVANE GAME_DIR FIXTURE_DIR OUT_DIR [SEEN_LIMIT [SECONDS]]
#
# With SECONDS the session instead edits every 0.2 s for about that long, the five kinds in turn,
# in place and by rename; every tenth edit is broken (a different kind each time) and each file
# is edited again only a second later, long enough to be reloaded. It samples the game's resident
# memory every second and prints the figures: memory at the start and the end, the reports
# against the broken edits (one each), and the delay between the last writes and the game
# showing them.
set -euo pipefail

torvane=$1
game_dir=$2
fixture_dir=$3
out_dir=$4
seen_limit=${5:-1.0}
seconds=${6:-}

rm -rf "$out_dir"
mkdir -p "$out_dir"
cp -r "$game_dir/Run" "$game_dir/SoundBanks" "$out_dir/"
resources="$out_dir/Run/Resources"
config="$resources/GameCoreConfig.xml"
# A small frame, as the probe's sample points expect; llvmpipe draws it quickly.
sed -i 's|width="1280" height="720"|width="320" height="240"|; s|startLevel="[^"]*"|startLevel="LiveEdit.xml"|' "$config"
grep -q 'startLevel="LiveEdit.xml"' "$config" || { echo "LiveEdit: the configuration changed shape" >&2; exit 1; }
cp "$fixture_dir/LiveProbe.py" "$resources/Components/"
cp "$fixture_dir/LiveEdit.xml" "$resources/Levels/"
mkdir -p "$resources/LiveEdit"
output="$out_dir/output"
: >"$output"

# The files a designer edits and how each version of them reads. Version 1 is there at the start;
# "broken" is a version the game cannot use.
file_of() {
  case $1 in
    script) echo "$resources/Scripts/LiveEdit.py" ;;
    texture) echo "$resources/LiveEdit/LiveTexture.png" ;;
    mesh) echo "$resources/LiveEdit/LiveMesh.txt" ;;
    emitter) echo "$resources/Particles/LiveEmitter.emtr" ;;
    shader) echo "$resources/Shaders/Bitmap.hlsl" ;;
  esac
}
colour_of() { # version -> colour name and its RGB
  case $(($1 % 3)) in
    1) echo "red 1 0 0" ;;
    2) echo "green 0 1 0" ;;
    0) echo "blue 0 0 1" ;;
  esac
}
# What the probe prints for the version of a kind.
seen_of() {
  local kind=$1 version=$2
  case $kind in
    script) echo "LiveProbe: version $version at" ;;
    mesh) if [ $((version % 2)) -eq 1 ]; then echo "mesh=narrow"; else echo "mesh=wide"; fi ;;
    shader) if [ "$version" -eq 1 ]; then echo "shader=white"; else echo "shader=$(colour_of "$version" | cut -d' ' -f1)"; fi ;;
    *) echo "$kind=$(colour_of "$version" | cut -d' ' -f1)" ;;
  esac
}
shipped_shader="$out_dir/Bitmap.hlsl.shipped"
cp "$(file_of shader)" "$shipped_shader"
# Writes version (a number, or "broken") of a kind to the file given.
write_version() {
  local kind=$1 version=$2 to=$3
  case $kind in
    script)
      if [ "$version" = broken ]; then echo "live_version = (  # broken" >"$to"; else echo "live_version = $version" >"$to"; fi ;;
    texture)
      if [ "$version" = broken ]; then
        # Cut short, as a painting program's save seen half-way.
        convert -size 8x8 xc:white png:- | head -c 40 >"$to"
      else
        convert -size 8x8 "xc:$(colour_of "$version" | cut -d' ' -f1)" "png:$to"
      fi ;;
    mesh)
      # A quad facing the camera, narrow for odd versions and wide for even ones; the wide one
      # is two quads side by side, so its vertex count changes too.
      if [ "$version" = broken ]; then
        printf 'Vertices 4\nTriangles 2\nVertex data follows here\n-0.4 0 -1  0 -1 0  0 1\n' >"$to"
      elif [ $((version % 2)) -eq 1 ]; then
        printf 'Vertices 4\nTriangles 2\nVertex data follows here\n%s\n%s\n%s\n%s\nIndex data follows\n0 1 2\n0 2 3\n' \
          "-0.4 0 -1  0 -1 0  0 1" "0.4 0 -1  0 -1 0  1 1" "0.4 0 1  0 -1 0  1 0" "-0.4 0 1  0 -1 0  0 0" >"$to"
      else
        printf 'Vertices 8\nTriangles 4\nVertex data follows here\n%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s\nIndex data follows\n0 1 2\n0 2 3\n4 5 6\n4 6 7\n' \
          "-1.2 0 -1  0 -1 0  0 1" "0 0 -1  0 -1 0  1 1" "0 0 1  0 -1 0  1 0" "-1.2 0 1  0 -1 0  0 0" \
          "0 0 -1  0 -1 0  0 1" "1.2 0 -1  0 -1 0  1 1" "1.2 0 1  0 -1 0  1 0" "0 0 1  0 -1 0  0 0" >"$to"
      fi ;;
    emitter)
      local colour rate
      if [ "$version" = broken ]; then colour="1 0 0"; rate=3; else colour=$(colour_of "$version" | cut -d' ' -f2-); rate=$((2 + version % 3)); fi
      {
        printf 'Version 1.3\nName live\nShader ParticleShader.hlsl\n'
        for layer in 0 1 2; do printf 'Tex%s baseDiffuse.png\nSpeed%s 0 0\nFactor%s 0\nTiling%s 1\n' $layer $layer $layer $layer; done
        printf 'Velocity 0 0 0.3\nIgnored 0\nVelocitySpread 0.2\nIgnoredVec 0 0 0\nUseTransform 1\nEmitRadius 0.3\n'
        printf 'EmitExtents 0.5 0.2 0.5\nColor0 %s 1\nColor1 %s 1\nColor2 %s 1\nColor3 %s 1\n' "$colour" "$colour" "$colour" "$colour"
        printf 'StartSize 0.8\nEndSize 0.8\nSizeVariance 0\nBurstCount %s\nEmitInterval 0.05\n' "$rate"
        printf 'Lifetime 1.5\nLifetimeVariance 0\nMaxParticles 120\nIgnored 0\nContinuous 1\nAcceleration 0 0 0\n'
        printf 'BlendMode 0\nRandomRotation 0\nRotationSpeed 0\nRotationSpeedVariance 0\nStartRotation 0\nIgnored 0\n'
      } | if [ "$version" = broken ]; then head -c 200; else cat; fi >"$to" ;;
    shader)
      if [ "$version" = broken ]; then
        { cat "$shipped_shader"; echo "this does not compile"; } >"$to"
      elif [ "$version" -eq 1 ]; then
        cp "$shipped_shader" "$to"
      else
        local rgb
        rgb=$(colour_of "$version" | cut -d' ' -f2- | tr ' ' ',')
        sed "s|return bitmapTexture.Sample(linearSampler, input.uv) \* tint;|return bitmapTexture.Sample(linearSampler, input.uv) * tint * float4($rgb, 1.0);|" \
          "$shipped_shader" >"$to"
        grep -q "float4($rgb, 1.0)" "$to" || { echo "LiveEdit: the bitmap shader changed shape" >&2; exit 1; }
      fi ;;
  esac
}
save_in_place() { write_version "$1" "$2" "$(file_of "$1")"; }
save_by_rename() {
  local to
  to=$(file_of "$1")
  write_version "$1" "$2" "$to.saving"
  mv -f "$to.saving" "$to"
}
kinds="script texture mesh emitter shader"
# The shipped shader is its first version.
for kind in script texture mesh emitter; do save_in_place "$kind" 1; done

game_pid=""
cleanup() { [ -z "$game_pid" ] || kill -9 "$game_pid" 2>/dev/null || true; }
trap cleanup EXIT
fail() {
  echo "LiveEdit: $*" >&2
  tail -n 40 "$output" >&2
  exit 1
}

lines() { wc -l <"$output"; }
# The output after line $1.
since() { tail -n "+$(($1 + 1))" "$output"; }
# Waits, at most about twenty seconds, for a line after line $2 that holds $1; prints the seconds
# since $3 (a `date +%s.%N`), by default since the call.
wait_for_line() {
  local start=${3:-} tries=1000
  [ -n "$start" ] || start=$(date +%s.%N)
  until since "$2" | grep -q -F -- "$1"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.02
  done
  awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { printf "%.2f\n", a - b }'
}
within_limit() { awk -v t="$1" -v l="$seen_limit" 'BEGIN { exit !(t <= l) }'; }
# Reports after line $1, one a line: each report's heading and its text.
reports_since() {
  since "$1" | awk '/^---- .* ----$/ { r = $0; open = 1; next }
                    open { r = r " " $0 }
                    open && /^Break and debug the code\?$/ { print r; open = 0 }
                    END { if (open) print r }'
}
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null || echo 0; }

cd "$out_dir/Run"
"$torvane" --headless --frames 1000000 --screenshot "$out_dir/last.png" </dev/null >"$output" 2>&1 &
game_pid=$!
wait_for_line "LiveProbe: version 1 at" 0 >/dev/null || fail "the probe never ran the first version"
first_frame="texture=red mesh=narrow emitter=red shader=white"
wait_for_line "$first_frame" 0 >/dev/null || fail "the first frame does not show the first versions"
[ -z "$(reports_since 0)" ] || fail "reports at the start: $(reports_since 0)"

if [ -z "$seconds" ]; then
  for kind in $kinds; do
    name=$(basename "$(file_of "$kind")")
    mark=$(lines)
    save_in_place "$kind" 2
    t=$(wait_for_line "$(seen_of "$kind" 2)" "$mark") || fail "the $kind saved in place was not seen"
    within_limit "$t" || fail "the $kind saved in place was seen only after $t s"
    echo "LiveEdit: $kind in place seen after $t s"

    mark=$(lines)
    save_in_place "$kind" broken
    wait_for_line "$name" "$mark" >/dev/null || fail "the broken $kind was not reported"
    # The next good save is reloaded only after another half second of quiet: a report repeated
    # each frame or each reload would show among the reports until then.
    broken_mark=$mark
    mark=$(lines)
    save_by_rename "$kind" 3
    t=$(wait_for_line "$(seen_of "$kind" 3)" "$mark") || fail "the $kind saved by rename was not seen"
    within_limit "$t" || fail "the $kind saved by rename was seen only after $t s"
    echo "LiveEdit: $kind by rename seen after $t s"
    reports=$(reports_since "$broken_mark")
    [ "$(printf '%s\n' "$reports" | grep -c .)" -eq 1 ] || fail "the broken $kind gave these reports: $reports"
    printf '%s\n' "$reports" | grep -q -F "$name" || fail "the report of the broken $kind does not name $name: $reports"
    # Until the good save, the game kept the last good version on screen (or running).
    since "$broken_mark" | sed "/$(seen_of "$kind" 3)/q" | grep -q "LiveProbe: .*\(version None\|$kind=none\|$kind=unkept\)" &&
      fail "the broken $kind lost the last good version"
    echo "LiveEdit: broken $kind reported once: $(printf '%s\n' "$reports" | grep -o 'Error *: .*' | head -c 160)"
  done
else
  start_rss=$(resident_kb)
  edits=$((seconds * 5))
  broken=0
  declare -A version=([script]=1 [texture]=1 [mesh]=1 [emitter]=1 [shader]=1)
  set -- $kinds
  kind_list=("$@")
  for i in $(seq 1 "$edits"); do
    # Consecutive edits take the kinds in turn; the turn moves on by one every ten edits, so
    # that the tenth, broken, edit falls to each kind in turn.
    kind=${kind_list[$(((i + i / 10) % 5))]}
    if [ $((i % 10)) -eq 0 ]; then
      save_in_place "$kind" broken
      broken=$((broken + 1))
    else
      version[$kind]=$((version[$kind] + 1))
      if [ $((i % 2)) -eq 0 ]; then save_in_place "$kind" "${version[$kind]}"; else save_by_rename "$kind" "${version[$kind]}"; fi
    fi
    [ $((i % 5)) -ne 0 ] || echo "$((i / 5)) $(resident_kb)" >>"$out_dir/rss-per-second"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the edits"
    sleep 0.2
  done
  # The last broken save gets its reload before the good saves that follow.
  for _ in $(seq 1 500); do
    [ "$(reports_since 0 | grep -c . || true)" -lt "$broken" ] || break
    sleep 0.02
  done
  # A last good save of each kind, by rename, all shown together.
  mark=$(lines)
  written=$(date +%s.%N)
  for kind in $kinds; do
    version[$kind]=$((version[$kind] + 1))
    save_by_rename "$kind" "${version[$kind]}"
  done
  t_all=""
  for kind in $kinds; do
    t=$(wait_for_line "$(seen_of "$kind" "${version[$kind]}")" "$mark" "$written") || fail "the last $kind was not seen"
    within_limit "$t" || fail "the last $kind was seen only after $t s"
    t_all="$t_all $kind $t s,"
  done
  end_rss=$(resident_kb)
  all_reports=$(reports_since 0)
  report_count=$(printf '%s\n' "$all_reports" | grep -c . || true)
  echo "LiveEdit: $edits edits in $seconds s, $broken broken, $report_count reports;" \
       "rss $start_rss kB at the start, $end_rss kB at the end; the last saves seen after$t_all"
  named=0
  for kind in $kinds; do
    name=$(basename "$(file_of "$kind")")
    count=$(printf '%s\n' "$all_reports" | grep -c -F "$name" || true)
    named=$((named + count))
    echo "LiveEdit:   reports naming $name: $count"
  done
  [ "$report_count" -eq "$broken" ] || fail "$broken broken edits but $report_count reports"
  [ "$named" -eq "$report_count" ] || fail "only $named of the $report_count reports name an edited file"
fi

save_in_place script 99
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

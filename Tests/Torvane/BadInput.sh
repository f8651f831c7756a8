#!/usr/bin/env bash
# Broken content through the real executable: each case breaks one file of a copy of the game,
# plays into the arena, and expects a clear report (the text given) while the game goes on to
# the end of its bounded run with exit code 0: never a crash, never a hang.
#
#   BadInput.sh TORVANE GAME_DIR FIXTURE_DIR OUT_DIR [CASE...]
#
# A case marked "expected to fail" (xfail) is a known engine fault being mended elsewhere: it
# runs with a short time limit and a memory cap, is named loudly, and does not fail the run;
# once it passes it says so, to be marked pass.
set -uo pipefail

torvane=$1
game_dir=$2
fixture_dir=$3
out_dir=$4
shift 4
only=("$@")
mkdir -p "$out_dir"
failures=0

res() { echo "$work/Run/Resources/$1"; }

# Each case: a name, what to expect in the output, "pass" or "xfail", and the breakage.
break_empty_level()      { : >"$(res Levels/Arena.xml)"; }
break_directory_level()  { rm "$(res Levels/Arena.xml)"; mkdir "$(res Levels/Arena.xml)"; }
break_truncated_level()  { head -c 1500 "$game_dir/Run/Resources/Levels/Arena.xml" >"$(res Levels/Arena.xml)"; }
# A menu saved in Latin-1 by an editor: the button's name no longer matches the menu's list.
break_non_utf8_level()   { sed -i 's|m_name="StartButton"|m_name="Start\xe9Button"|' "$(res Levels/MainMenu.xml)"; }
break_non_utf8_script()  { printf '# \xff\xfe not UTF-8\nx = "\xc3\x28"\n' >"$(res Components/Latin.py)"; }
break_deep_nesting() {
  python3 - "$(res Levels/Arena.xml)" <<'PY'
import sys
depth = 10000
with open(sys.argv[1], "w") as f:
    f.write('<Space m_name="Arena">\n' + '<GameObjectComposition>' * depth + '</GameObjectComposition>' * depth + '\n</Space>\n')
PY
}
break_huge_numbers()     { sed -i 's|<Transform m_position="\[0, -8, 0.5\]"/>|<Transform m_position="[1e39, -8, 0.5]"/>|' "$(res Levels/Arena.xml)"; }
break_nan_numbers()      { sed -i 's|m_radius="0.5" m_mass="1"|m_radius="nan" m_mass="nan"|' "$(res Levels/Arena.xml)"; }
break_unknown_type()     { sed -i 's|<AISubSystem/>|<AISubSystem/>\n  <GameObjectComposition m_name="Odd"><NoSuchComponent/></GameObjectComposition>|' "$(res Levels/Arena.xml)"; }
break_script_raises()    { printf 'raise RuntimeError("a designer'"'"'s mistake")\n' >"$(res Components/Raises.py)"; }
break_script_recurses()  { printf 'def deeper(n):\n    return deeper(n + 1)\n\ndeeper(0)\n' >"$(res Components/Recurses.py)"; }
break_wrong_arguments()  {
  printf 'import Glimmerfen\nGlimmerfen.Core().Factory.CreateGameObject(1, 2, 3)\nGlimmerfen.Connect("x")\n' \
    >"$(res Components/WrongArguments.py)"
}
break_infinite_rate()    { sed -i 's|<Beacon pulsesPerSecond="2.0"/>|<Beacon pulsesPerSecond="inf"/>|' "$(res Levels/Arena.xml)"; }
break_negative_rate()    { sed -i 's|<Beacon pulsesPerSecond="2.0"/>|<Beacon pulsesPerSecond="-1"/>|' "$(res Levels/Arena.xml)"; }
break_empty_config()     { : >"$(res GameCoreConfig.xml)"; }
break_fifo_script()      { mkfifo "$(res Components/Piped.py)"; }
break_endless_script()   { ln -s /dev/zero "$(res Components/Endless.py)"; }

cases=(
  "empty_level|Arena.xml. The file may be an illegal XML file|pass"
  "directory_level|Could not find file named {Arena.xml}|pass"
  "truncated_level|Arena.xml. The file may be an illegal XML file|pass"
  "non_utf8_level|there is no button StartButton|pass"
  "non_utf8_script|Latin.py does not compile|pass"
  "deep_nesting|Elements nest deeper than 1000 levels|pass"
  "huge_numbers|Position (inf, -8, 0.5) is not finite|pass"
  "nan_numbers|Mass nan is not a finite non-negative number|pass"
  "unknown_type|Type { NoSuchComponent } not found|pass"
  "script_raises|a designer's mistake|pass"
  "script_recurses|maximum recursion depth|pass"
  "wrong_arguments|called with invalid number of args. 3 received, 2 expected|pass"
  "infinite_rate|pulsesPerSecond must be a positive finite number, not inf|pass"
  "negative_rate|pulsesPerSecond must be a positive finite number, not -1|pass"
  "empty_config|GameCoreConfig.xml. The file may be an illegal XML file|pass"
  # The script reader blocks on a FIFO and reads /dev/zero without end: being mended with the
  # rest of the readers' hardening.
  "fifo_script|Piped.py|pass"
  "endless_script|Endless.py|pass"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name expected outcome <<<"$entry"
  if [ "${#only[@]}" -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then
    continue
  fi
  work="$out_dir/$name"
  rm -rf "$work"
  mkdir -p "$work"
  cp -r "$game_dir/Run" "$game_dir/SoundBanks" "$work/"
  # A small window: the runs are about the game, not its pixels, and llvmpipe draws slowly.
  sed -i 's|width="1280" height="720"|width="320" height="240"|' "$work/Run/Resources/GameCoreConfig.xml"
  "break_$name"
  # A known fault may hang or eat memory: it gets less time and a cap on its address space.
  limit=60
  memory=unlimited
  [ "$outcome" = xfail ] && { limit=10; memory=4000000; }
  set +e
  (cd "$work/Run" && ulimit -v "$memory" &&
     timeout "$limit" "$torvane" --headless --frames 120 --keys "$fixture_dir/Start.keys" \
     </dev/null >"$work/output" 2>&1)
  rc=$?
  set -e
  verdict=""
  if [ "$rc" -eq 124 ]; then
    verdict="hung"
  elif [ "$rc" -ge 128 ]; then
    verdict="crashed with signal $((rc - 128))"
  elif [ "$rc" -ne 0 ]; then
    verdict="ended with exit code $rc"
  elif ! grep -q "Break!" "$work/output"; then
    verdict="gave no report"
  elif ! grep -q -F -- "$expected" "$work/output"; then
    verdict="reported without naming \"$expected\""
  fi
  set +e
  if [ -z "$verdict" ]; then
    if [ "$outcome" = xfail ]; then
      echo "BadInput $name: passed although expected to fail: mark it pass"
    else
      echo "BadInput $name: passed (exit code $rc)"
    fi
  elif [ "$outcome" = xfail ]; then
    echo "BadInput $name: EXPECTED TO FAIL (a known engine fault): $verdict"
  else
    echo "BadInput $name: FAILED: $verdict"
    tail -n 20 "$work/output" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || { echo "BadInput: $failures case(s) failed"; exit 1; }
echo "BadInput: passed"

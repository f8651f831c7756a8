# A start-up script that stops in the script debugger, to try it from a terminal:
# set startUpScript="DebuggerSample.py" in GameCoreConfig.xml and start the game from a terminal.
# At each stop: F10 (or n) steps over, F11 (or s) steps into, F12 (or o) steps out, F5 (or c) runs
# on. Once it runs on, the usual start-up script loads the start level.
import Glimmerfen


def countdown_steps(start, step):
    steps = []
    value = start
    while value > 0.0:
        steps.append(value)
        value -= step
    return steps


def fade_times(duration, count):
    steps = countdown_steps(duration, duration / count)
    total = sum(steps)
    return total


Glimmerfen.BreakPoint()
total_fade = fade_times(1.0, 4)
print("Torvane: fade steps add up to %.2f" % total_fade)
Glimmerfen.Core().ScriptingSuperSystem.RunScript("StartUp.py")

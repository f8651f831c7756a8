# Prints every key the input system hears of, and every input event it then sends, so that a
# session driven from outside can tell which keys reached the game; R raises an engine report (shown in the error box when there is
# a window). With WINDOW_SESSION_REPORT_AT_START set, one report is raised at once.
import os

import Glimmerfen

core = Glimmerfen.Core()


class KeyEcho:
    def OnKeyTriggered(self, event):
        held = core.InputSuperSystem.ButtonIsHeld(4, event.key)
        print("Window session: HW_KeyTriggered %d held %s" % (event.key, held), flush=True)
        if event.key == 82:
            core.PyErrorIf(True, "Window session report on R")

    def OnInput(self, event):
        print("Window session: HardwareInputEvent device %d button %d state %d"
              % (event.deviceNum, event.button, event.buttonState), flush=True)


echo = KeyEcho()
Glimmerfen.Connect(core.InputSuperSystem, "HW_KeyTriggered", echo.OnKeyTriggered)
Glimmerfen.Connect(core, "HardwareInputEvent", echo.OnInput)
print("Window session: listening for keys", flush=True)
if os.environ.get("WINDOW_SESSION_REPORT_AT_START"):
    core.PyErrorIf(True, "Window session report at start")

# The arena's rules: Escape or the pad's Start pauses through the arena's pause button; the
# arena counts its own updates, so that a pause shows it got none.
import Glimmerfen

import Controls


class ArenaRules:
    def Initialize(self):
        self.updates = 0
        Glimmerfen.Connect(self.Space, "OnUpdate", self.OnUpdate)
        Glimmerfen.Connect(self.Space, "HardwareInputEvent", self.OnInput)
        Glimmerfen.Connect(self.Space, "LevelStarted", self.OnLevelStarted)

    def OnLevelStarted(self, event):
        print("Torvane: the arena %s has started" % self.Space)
        Controls.play("silence")

    def OnUpdate(self, update):
        self.updates += 1

    def OnInput(self, event):
        if Controls.is_one_of(Controls.pressed(event), (Controls.KEY_ESCAPE,), (Controls.PAD_START,)):
            print("Torvane: pause asked after %d arena updates" % self.updates)
            self.Parent.ButtonComponent.DispatchMenuEvent("PauseGame")

    def Deinitialize(self):
        print("Torvane: the arena %s closes after %d updates" % (self.Space, self.updates))


Glimmerfen.RegisterComponent("ArenaRules", ArenaRules)

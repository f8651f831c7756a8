# Joins the live-editing session's copy of the main menu: every tenth of a second it runs the
# script "LiveEdit.py" by name, as a designer's tool script is run, and prints the version that
# script sets whenever it changes. Version 99 ends the game.
import Glimmerfen


class LiveProbe:
    def Initialize(self):
        self.updates = 0
        self.version = None
        Glimmerfen.Connect(self.Space, "OnUpdate", self.OnUpdate)

    def OnUpdate(self, update):
        self.updates += 1
        if self.updates % 6:
            return
        core = Glimmerfen.Core()
        core.ScriptingSuperSystem.RunScript("LiveEdit.py")
        version = globals().get("live_version")
        if version != self.version:
            self.version = version
            print("LiveProbe: version %s at update %d" % (version, self.updates), flush=True)
            if version == 99:
                core.EndGame()


Glimmerfen.RegisterComponent("LiveProbe", LiveProbe)

import Glimmerfen

nester_log = []


class Nester:
    def Initialize(self):
        factory = Glimmerfen.Core().Factory
        self.inner = factory.CreateGameObject("InnerLevel.xml", self.Space)
        Glimmerfen.Connect(self.Parent, "Nudge", self.OnNudge)

    def OnNudge(self, event):
        nester_log.append('nudge')


Glimmerfen.RegisterComponent("Nester", Nester)

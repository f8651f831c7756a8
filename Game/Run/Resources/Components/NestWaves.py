# The nest's waves: when its spawner is out of enemies the nest says so, and a moment later a
# fresh nest takes its place for the next wave, which the player starts by touching it again.
import Glimmerfen

import Controls


class NestWaves:
    pause = 2.0

    def Initialize(self):
        self.pause = Controls.finite_number(self.pause, 2.0, 0.0, 600.0)
        self.waiting = None
        Glimmerfen.Connect(self.Parent, "OutOfEnemies", self.OnOutOfEnemies)
        Glimmerfen.Connect(self.Space, "OnUpdate", self.OnUpdate)

    def OnOutOfEnemies(self, event):
        print("Torvane: the nest is out of enemies")
        self.waiting = self.pause

    def OnUpdate(self, update):
        if self.waiting is None:
            return
        self.waiting -= update.dt
        if self.waiting > 0.0:
            return
        self.waiting = None
        factory = Glimmerfen.Core().Factory
        factory.MarkGocForDeletion(self.Parent)
        nest = factory.CreateGameObject("Nest.xml", self.Space)
        print("Torvane: a new nest waits: %s" % nest)


Glimmerfen.RegisterComponent("NestWaves", NestWaves)

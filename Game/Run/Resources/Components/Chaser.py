# An enemy's mind: roll toward the player, each member of the AI group aiming a little to its
# own side so that a wave closes in from around; give up after its lifetime.
import math

import Glimmerfen
from v3u import PyVec3

import Controls


class Chaser:
    speed = 3.0
    lifetime = 12.0

    def Initialize(self):
        self.speed = Controls.finite_number(self.speed, 3.0, 0.0, 50.0)
        self.lifetime = Controls.finite_number(self.lifetime, 12.0, 0.1, 3600.0)
        self.age = 0.0
        self.gone = False
        self.announced = False
        Glimmerfen.Connect(self.Space, "OnUpdate", self.OnUpdate)

    def OnUpdate(self, update):
        if self.gone:
            return
        core = Glimmerfen.Core()
        self.age += update.dt
        if self.age > self.lifetime:
            self.gone = True
            print("Torvane: an enemy gave up")
            core.Factory.MarkGocForDeletion(self.Parent)
            return
        player = core.Factory.GetHandleByName("Player")
        if not player:
            return
        group = self.Parent.AIGroup
        count = max(1, group.NumSiblings())
        if not self.announced:
            self.announced = True
            # Every kind of object a level can spawn is built once far below it and thrown away.
            if self.Parent.Transform.GetTranslation().z > -500.0:
                print("Torvane: an enemy joins the hunt, %d in its group" % count)
        index = 0
        for i in range(count):
            if group.GetSibling(i) == self.Parent:
                index = i
        body = self.Parent.PhysicsComponent
        here = body.GetPosition()
        target = player.Transform.GetTranslation()
        angle = 2.0 * math.pi * index / count
        dx = target.x + 0.5 * math.cos(angle) - here.x
        dy = target.y + 0.5 * math.sin(angle) - here.y
        length = math.hypot(dx, dy)
        if length > 1e-3:
            velocity = body.GetVelocity()
            body.SetVelocity(PyVec3(dx / length * self.speed, dy / length * self.speed, velocity.z))


Glimmerfen.RegisterComponent("Chaser", Chaser)

# A pick-up: the player rolls through it (its collider is in a group bodies only feel), and the
# first touch takes it.
import Glimmerfen

import Controls


class Gem:
    value = 1

    def Initialize(self):
        self.value = int(Controls.finite_number(self.value, 1, 0, 1000))
        self.taken = False
        Glimmerfen.Connect(self.Parent, "CollisionStarted", self.OnCollisionStarted)

    def OnCollisionStarted(self, event):
        other = event.m_parent
        if self.taken or not other or str(other.m_name) != "Player":
            return
        self.taken = True
        Controls.play("Pickup")
        print("Torvane: the player picked up %s (+%d)" % (self.Parent.m_name, self.value))
        Glimmerfen.Core().Factory.MarkGocForDeletion(self.Parent)


Glimmerfen.RegisterComponent("Gem", Gem)

# Puts its object's colliders in a collision group once the object is built. Every collider
# starts in the default group, which touches nothing, so each physics object of a level carries
# one of these: <sGroup group="12"/> for floors and walls, 14 for the player and props.
import Glimmerfen


class sGroup:
    group = 14

    def Initialize(self):
        self.Parent.PhysicsComponent.JoinGroup(int(self.group))


Glimmerfen.RegisterComponent("sGroup", sGroup)

# The player: pushed by W/A/S/D or the arrows, or by the first pad's left stick and d-pad,
# through its PhysicsComponent. Enemies that touch it burst and cost one point of health; when
# none is left the arena restarts.
import Glimmerfen
from v3u import PyVec3

import Controls


class Player:
    speed = 6.0
    health = 10

    def Initialize(self):
        self.speed = Controls.finite_number(self.speed, 6.0, 0.0, 100.0)
        self.health = int(Controls.finite_number(self.health, 10, 1, 1000000))
        self.hits = set()
        Glimmerfen.Connect(self.Space, "OnUpdate", self.OnUpdate)
        Glimmerfen.Connect(self.Parent, "CollisionStarted", self.OnCollisionStarted)

    def Direction(self):
        core = Glimmerfen.Core()
        inputs = core.InputSuperSystem
        x = y = 0.0
        held = lambda key: inputs.ButtonIsHeld(Controls.KEYBOARD, key)
        if held(Controls.KEY_W) or held(Controls.KEY_UP):
            y += 1.0
        if held(Controls.KEY_S) or held(Controls.KEY_DOWN):
            y -= 1.0
        if held(Controls.KEY_D) or held(Controls.KEY_RIGHT):
            x += 1.0
        if held(Controls.KEY_A) or held(Controls.KEY_LEFT):
            x -= 1.0
        pad = lambda button: inputs.ButtonIsHeld(0, button)
        x += inputs.GetStickX(0, Controls.PAD_STICK_LEFT)
        y += inputs.GetStickY(0, Controls.PAD_STICK_LEFT)
        x += (1.0 if pad(Controls.PAD_RIGHT) else 0.0) - (1.0 if pad(Controls.PAD_LEFT) else 0.0)
        y += (1.0 if pad(Controls.PAD_UP) else 0.0) - (1.0 if pad(Controls.PAD_DOWN) else 0.0)
        length = (x * x + y * y) ** 0.5
        return (x / length, y / length) if length > 1.0 else (x, y)

    def OnUpdate(self, update):
        self.hits.clear()
        body = self.Parent.PhysicsComponent
        x, y = self.Direction()
        velocity = body.GetVelocity()
        if x or y:
            body.SetVelocity(PyVec3(x * self.speed, y * self.speed, velocity.z))
        elif abs(velocity.x) + abs(velocity.y) > 0.01:
            # Without a push the player brakes rather than roll on forever.
            body.SetVelocity(PyVec3(velocity.x * 0.85, velocity.y * 0.85, velocity.z))

    def OnCollisionStarted(self, event):
        other = event.m_parent
        if not other or str(other.m_name) != "Enemy" or str(other) in self.hits:
            return
        self.hits.add(str(other))
        core = Glimmerfen.Core()
        core.Factory.MarkGocForDeletion(other)
        Controls.play("Explosion")
        self.health -= 1
        print("Torvane: the player was hit, health %d" % self.health)
        if self.health <= 0:
            print("Torvane: the player is down")
            button = core.Factory.GetHandleByName("PauseButton")
            if button:
                button.ButtonComponent.DispatchMenuEvent("RestartGame")


Glimmerfen.RegisterComponent("Player", Player)

# A script component that pulses: it counts its space's frames and, every pulse, moves a point
# around a circle with the engine's vector type. Levels attach it as <Beacon/>.
import math

import Glimmerfen
import v3u


class Beacon:
    pulsesPerSecond = 2.0
    radius = 1.0

    def __init__(self):
        self.elapsed = 0.0
        self.pulses = 0
        self.point = v3u.ConstructXYZ(self.radius, 0.0, 0.0)

    def Initialize(self):
        Glimmerfen.Connect(self.Space, "OnUpdate", self.OnUpdate)
        print("Beacon on %s: %.1f pulses per second" % (self.Parent, self.pulsesPerSecond))

    def OnUpdate(self, update):
        self.elapsed += update.dt
        pulse_length = 1.0 / self.pulsesPerSecond
        while self.elapsed >= pulse_length:
            self.elapsed -= pulse_length
            self.pulses += 1
            angle = self.pulses * math.pi / 8.0
            self.point = v3u.Rotate(v3u.ConstructXYZ(self.radius, 0.0, 0.0), 0.0, 0.0, angle)

    def Deinitialize(self):
        print("Beacon on %s: %d pulses, last at %s" % (self.Parent, self.pulses, self.point))


Glimmerfen.RegisterComponent("Beacon", Beacon)

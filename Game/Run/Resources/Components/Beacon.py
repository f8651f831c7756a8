# A component that pulses: it counts its space's time and, every pulse, moves a point around a
# circle with the engine's vector type. Levels attach it as <Beacon/>.
import math

import Glimmerfen
import v3u


class Beacon:
    pulsesPerSecond = 2.0
    radius = 1.0

    def __init__(self):
        self.elapsed = 0.0
        self.pulses = 0
        self.pulseLength = 0.5
        self.point = v3u.ConstructXYZ(self.radius, 0.0, 0.0)

    def Initialize(self):
        # A designer may write anything here: a rate that is not a positive finite number would
        # make the pulse endless or never come, so the beacon says so and stays dark.
        try:
            rate = float(self.pulsesPerSecond)
        except (TypeError, ValueError):
            rate = float("nan")
        if not (math.isfinite(rate) and rate > 0.0):
            Glimmerfen.Core().PyErrorIf(
                True, "Beacon on %s: pulsesPerSecond must be a positive finite number, not %s; "
                "the beacon stays dark." % (self.Parent, self.pulsesPerSecond))
            return
        self.pulseLength = 1.0 / rate
        Glimmerfen.Connect(self.Space, "OnUpdate", self.OnUpdate)
        print("Beacon on %s: %.1f pulses per second" % (self.Parent, rate))

    def OnUpdate(self, update):
        # Whole pulses at once: a very high rate costs no more than a low one.
        self.elapsed += update.dt
        due = math.floor(self.elapsed / self.pulseLength)
        if due <= 0:
            return
        self.elapsed -= due * self.pulseLength
        if not (0.0 <= self.elapsed < self.pulseLength):
            self.elapsed = 0.0
        self.pulses += int(due)
        angle = (self.pulses % 16) * math.pi / 8.0
        self.point = v3u.Rotate(v3u.ConstructXYZ(self.radius, 0.0, 0.0), 0.0, 0.0, angle)

    def Deinitialize(self):
        print("Beacon on %s: %d pulses, last at %s" % (self.Parent, self.pulses, self.point))


Glimmerfen.RegisterComponent("Beacon", Beacon)

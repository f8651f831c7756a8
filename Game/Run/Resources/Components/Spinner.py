# A component that turns its object at a steady rate; levels attach it by name once the
# script host registers it.


class Spinner:
    def __init__(self):
        self.degreesPerSecond = 90.0
        self.angle = 0.0

    def advance(self, dt):
        self.angle = (self.angle + self.degreesPerSecond * dt) % 360.0
        return self.angle

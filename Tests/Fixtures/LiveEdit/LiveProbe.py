# Joins the live-editing session's level: every tenth of a second it runs the script
# "LiveEdit.py" by name, as a designer's tool script is run, and prints the version that script
# sets whenever it changes. Version 99 ends the game.
#
# It also looks at the last presented frame (the run keeps frames for its --screenshot) and
# prints what each part of it shows whenever that changes: the colour of the textured cube, the
# width of the edited model, the colour of the emitter's particles and of the shaded panel.
import Glimmerfen

# Sample points of each part of the 320 by 240 frame, as the level lays it out.
TEXTURE = [(x, y) for x in range(45, 90, 10) for y in range(115, 160, 10)]
PANEL = [(x, y) for x in range(70, 260, 20) for y in (18, 28)]
EMITTER = [(x, y) for x in range(210, 256, 5) for y in range(95, 141, 5)]
MODEL_ROW = [(x, 135) for x in range(110, 211, 4)]


def colour_name(rgb):
    r, g, b = rgb
    if min(r, g, b) > 0.8:
        return "white"
    for name, main, others in (("red", r, (g, b)), ("green", g, (r, b)), ("blue", b, (r, g))):
        if main > 0.55 and max(others) < 0.35:
            return name
    return "other"


def main_colour(graphics, points):
    """The colour most sample points show, if at least a third of them show it; else none."""
    counts = {}
    for x, y in points:
        p = graphics.PyGetPresentedPixel(x, y)
        if p.x < 0:
            return "unkept"
        name = colour_name((p.x, p.y, p.z))
        if name != "other":
            counts[name] = counts.get(name, 0) + 1
    if not counts:
        return "none"
    name = max(counts, key=counts.get)
    return name if counts[name] * 3 >= len(points) else "none"


def model_width(graphics):
    """Narrow or wide: how many points of a row across the model show its white face."""
    lit = 0
    for x, y in MODEL_ROW:
        p = graphics.PyGetPresentedPixel(x, y)
        lit += min(p.x, p.y, p.z) > 0.8
    if lit == 0:
        return "none"
    return "narrow" if lit <= 10 else "wide"


class LiveProbe:
    def Initialize(self):
        self.updates = 0
        self.version = None
        self.seen = None
        Glimmerfen.Connect(self.Space, "OnUpdate", self.OnUpdate)

    def OnUpdate(self, update):
        self.updates += 1
        core = Glimmerfen.Core()
        if self.updates % 3 == 0 and self.updates > 6:
            graphics = core.GraphicsSuperSystem
            seen = "texture=%s mesh=%s emitter=%s shader=%s" % (
                main_colour(graphics, TEXTURE), model_width(graphics), main_colour(graphics, EMITTER),
                main_colour(graphics, PANEL))
            if seen != self.seen:
                self.seen = seen
                print("LiveProbe: frame %s at update %d" % (seen, self.updates), flush=True)
        if self.updates % 6:
            return
        core.ScriptingSuperSystem.RunScript("LiveEdit.py")
        version = globals().get("live_version")
        if version != self.version:
            self.version = version
            print("LiveProbe: version %s at update %d" % (version, self.updates), flush=True)
            if version == 99:
                core.EndGame()


Glimmerfen.RegisterComponent("LiveProbe", LiveProbe)

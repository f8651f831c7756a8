import Glimmerfen
import v3u
class Space:
    def __str__(self):
        return "a script's own Space"
class Loud:
    def __str__(self):
        raise ValueError("no text for you")
def show():
    numbers = list(range(100))
    vector = v3u.PyVec3(1.0, 2.0, 3.0)
    pair = (1, 2)
    space = Space()
    loud = Loud()
    big = 2 ** 40
    name = "torch"
    scale = 2.5
    return big + 1
Glimmerfen.BreakPoint()
result = show()

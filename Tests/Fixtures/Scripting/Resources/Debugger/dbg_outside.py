import Glimmerfen
def inside(n):
    m = n + 1
    return m
Glimmerfen.BreakPoint()
v = outside(3)
w = v

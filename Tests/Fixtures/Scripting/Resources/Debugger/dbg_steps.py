import Glimmerfen
def twice(v):
    w = v * 2
    return w
def run(n):
    a = twice(n)
    b = a + 1
    return b
Glimmerfen.BreakPoint()
r1 = run(1)
r2 = twice(5)
r3 = run(2)
r4 = r3

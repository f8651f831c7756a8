import Glimmerfen
def add(a, b):
    c = a + b
    return c
Glimmerfen.BreakPoint()
x = add(1, 2)
y = x

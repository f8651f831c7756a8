import Glimmerfen
def stop_here():
    Glimmerfen.BreakPoint()
    here = 1
    return here
def by_outside():
    return outside_call(stop_here)
result = by_outside()

import Glimmerfen
def again():
    Glimmerfen.BreakPoint()
    return 1
Glimmerfen.BreakPoint()
r = again()

import Glimmerfen


class BadInit:
    def Initialize(self):
        raise RuntimeError("Initialize failed")

    def Deinitialize(self):
        raise RuntimeError("Deinitialize failed")


class BadCtor:
    def __init__(self):
        raise RuntimeError("construction failed")


Glimmerfen.RegisterComponent("BadInit", BadInit)
Glimmerfen.RegisterComponent("BadCtor", BadCtor)

import Glimmerfen

mover_log = []


class Mover:
    hp = 3
    label = "x"
    alive = True
    speed = 0.5

    def __init__(self):
        mover_log.append('__init__')

    def Initialize(self):
        mover_log.append(('Initialize', self.hp, self.label, self.alive, self.speed,
                          type(self.Parent).__name__, str(self.Parent), type(self.Space).__name__))
        Glimmerfen.Connect(self.Parent, "Poke", self.OnPoke)

    def OnPoke(self, event):
        mover_log.append(('poke', self.hp))

    def Deinitialize(self):
        mover_log.append('Deinitialize')


Glimmerfen.RegisterComponent("Mover", Mover)
startup_order.append('components')

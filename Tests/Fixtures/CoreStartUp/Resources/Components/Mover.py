class Mover:
    pass

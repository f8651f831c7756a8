import Glimmerfen


class Plain:
    value = 1


Glimmerfen.RegisterComponent("Plain", Plain)

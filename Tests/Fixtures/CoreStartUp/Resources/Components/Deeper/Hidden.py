class Hidden:
    pass

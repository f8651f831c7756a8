comp

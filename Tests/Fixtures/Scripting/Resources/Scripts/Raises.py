def explode():
    raise ValueError("50% off")


before_raise = True
explode()
after_raise = True

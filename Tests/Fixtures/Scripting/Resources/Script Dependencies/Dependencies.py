startup_order = ['dependencies']


def shared_helper(x):
    return x * 2

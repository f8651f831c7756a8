# Helpers shared by the game's scripts.


def normalized_time(elapsed, duration):
    """The progress of a timed effect, kept inside [0, 1] for the easing functions."""
    if duration <= 0.0:
        return 1.0
    return max(0.0, min(elapsed / duration, 1.0))

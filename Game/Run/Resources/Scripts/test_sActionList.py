# Timed action lists: a script queues actions that each run for a while, one after another.
# Every script's own folder is found through this file.


class Action:
    def __init__(self, duration, update=None, finish=None):
        self.duration = duration
        self.elapsed = 0.0
        self.update = update
        self.finish = finish

    def step(self, dt):
        """Advances the action; returns the time left over once it is done, else None."""
        self.elapsed += dt
        if self.update:
            self.update(min(self.elapsed / self.duration, 1.0) if self.duration > 0 else 1.0)
        if self.elapsed < self.duration:
            return None
        if self.finish:
            self.finish()
        return self.elapsed - self.duration


class ActionList:
    def __init__(self):
        self.actions = []

    def add(self, action):
        self.actions.append(action)
        return self

    def step(self, dt):
        while self.actions and dt is not None:
            dt = self.actions[0].step(dt)
            if dt is not None:
                self.actions.pop(0)

    def done(self):
        return not self.actions

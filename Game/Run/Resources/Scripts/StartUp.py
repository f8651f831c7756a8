# Runs once the engine has started: the game's flow. It loads the configured start level (the
# main menu) and answers the game-flow events the menus' buttons send through the Core: start
# builds the arena, pause puts the pause menu over it (the arena, no longer the active space,
# gets no updates), resume goes back, restart builds a new arena and deletes the old one, quit
# ends the game.
import Glimmerfen

import Controls

core = Glimmerfen.Core()
factory = core.Factory


def translation(name):
    target = factory.GetHandleByName(name)
    if not target:
        return None
    t = target.Transform.GetTranslation()
    return (round(t.x, 4), round(t.y, 4), round(t.z, 4))


class GameFlow:
    def __init__(self):
        self.levelSpace = factory.GetHandleByName("LevelSpace")
        self.menu = None
        self.arena = None
        self.pause = None
        self.oldSpaces = []
        self.pausedPose = None
        self.connected = []

    def Show(self, space):
        """Makes the space active and listens there: the Core's dispatcher is the active space's."""
        core.SetActiveSpace(space)
        # Spaces of one level share a name, so a space is known by its handle.
        self.connected = [known for known in self.connected if core.HandleIsValid(known)]
        if any(known == space for known in self.connected):
            return
        self.connected.append(space)
        for name, handler in (("StartGame", self.OnStartGame), ("PauseGame", self.OnPauseGame),
                              ("ResumeGame", self.OnResumeGame), ("RestartGame", self.OnRestartGame),
                              ("QuitGame", self.OnQuitGame), ("OnUpdate", self.OnUpdate)):
            Glimmerfen.Connect(core, name, handler)

    def Load(self, level):
        space = factory.CreateGameObject(level, self.levelSpace)
        core.PyErrorIf(not space, "The level %s could not be loaded." % level)
        return space

    def Retire(self, space):
        if space:
            factory.MarkSpaceForDeletion(space)
            self.oldSpaces.append((space, str(space)))

    def Begin(self):
        level = factory.GetStartLevel()
        self.menu = self.Load(level)
        if self.menu:
            self.Show(self.menu)
            core.AudioSuperSystem.SetSoundState("GameMusic", "Menu")
            print("Torvane: start level %s loaded as %s" % (level, self.menu))

    def OnStartGame(self, event):
        if self.arena:
            return
        self.arena = self.Load("Arena.xml")
        if not self.arena:
            return
        self.Show(self.arena)
        self.Retire(self.menu)
        self.menu = None
        core.AudioSuperSystem.SetSoundState("GameMusic", "Level")
        print("Torvane: the game starts in %s" % self.arena)

    def OnPauseGame(self, event):
        if self.pause or not self.arena:
            return
        self.pause = self.Load("PauseMenu.xml")
        if not self.pause:
            return
        self.pausedPose = (translation("Player"), translation("Camera"))
        self.Show(self.pause)
        Controls.play("PauseAllGameSound")
        print("Torvane: paused; player at %s, camera at %s" % self.pausedPose)

    def OnResumeGame(self, event):
        if not self.pause:
            return
        self.Show(self.arena)
        self.Retire(self.pause)
        self.pause = None
        Controls.play("UnPauseAllGameSound")
        pose = (translation("Player"), translation("Camera"))
        if pose == self.pausedPose:
            print("Torvane: resumed; the arena stood still while paused")
        else:
            print("Torvane: resumed, but the arena moved while paused: %s then %s" % (self.pausedPose, pose))

    def OnRestartGame(self, event):
        old = self.arena
        self.arena = self.Load("Arena.xml")
        if not self.arena:
            self.arena = old
            return
        self.Show(self.arena)
        self.Retire(old)
        self.Retire(self.pause)
        self.pause = None
        Controls.play("StopAllGameSound")
        Controls.play("UnPauseAllGameSound")
        print("Torvane: restarted in %s; the old arena %s goes" % (self.arena, old))

    def OnQuitGame(self, event):
        print("Torvane: quit")
        core.EndGame()

    def OnUpdate(self, update):
        # A retired space is gone once the Factory has destroyed it at the end of a frame.
        for retired in list(self.oldSpaces):
            if not core.HandleIsValid(retired[0]):
                self.oldSpaces.remove(retired)
                print("Torvane: the space %s is deleted" % retired[1])


flow = GameFlow()
flow.Begin()

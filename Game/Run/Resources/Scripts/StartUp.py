# Runs once the engine has started: loads the configured start level and makes it the active
# space, so that its objects (and their script components) get their updates.
import Glimmerfen

core = Glimmerfen.Core()
factory = core.Factory
level_space = factory.GetHandleByName("LevelSpace")
start_level = factory.GetStartLevel()
loaded_level = factory.CreateGameObject(start_level, level_space)
if loaded_level:
    core.SetActiveSpace(loaded_level)
    # The level's music starts with its state.
    core.AudioSuperSystem.SetSoundState("GameMusic", "Level")
    print("Torvane: start level %s loaded as %s" % (start_level, loaded_level))
else:
    core.PyErrorIf(True, "The start level %s could not be loaded." % start_level)

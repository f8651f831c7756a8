# The scripts' folder anchor: the engine puts the folder of this file at the head of the module
# search path, so the scripts beside it import each other by module name.
action_list_loaded = True

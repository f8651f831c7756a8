# Imported by name from a script run by the engine.
VALUE = 42

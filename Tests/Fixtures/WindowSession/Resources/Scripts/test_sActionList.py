# The module search path starts at the folder of this file; the session needs nothing from it.

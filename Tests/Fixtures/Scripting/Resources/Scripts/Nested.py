import Glimmerfen
nested_ran = 'outer'
Glimmerfen.Core().ScriptingSuperSystem.RunScript("Inner.py")

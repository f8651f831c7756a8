import Glimmerfen

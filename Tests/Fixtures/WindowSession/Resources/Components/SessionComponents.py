# The session registers no script components.

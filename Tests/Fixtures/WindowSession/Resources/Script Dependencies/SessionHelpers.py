# The session has no shared helpers.

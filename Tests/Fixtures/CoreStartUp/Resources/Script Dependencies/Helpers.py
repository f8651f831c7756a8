helpers = {}

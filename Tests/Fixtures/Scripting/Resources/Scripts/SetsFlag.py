flag_after_failure = True

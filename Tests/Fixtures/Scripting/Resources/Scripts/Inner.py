nested_ran = nested_ran + '+inner'

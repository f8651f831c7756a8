startup_order.append('startup')
doubled = shared_helper(21)

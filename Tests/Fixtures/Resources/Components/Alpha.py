comp2

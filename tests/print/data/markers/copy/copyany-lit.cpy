               "HELLO"

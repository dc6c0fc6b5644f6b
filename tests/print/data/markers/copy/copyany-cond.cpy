               WS-A = WS-B

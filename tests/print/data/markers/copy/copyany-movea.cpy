           MOVE WS-A

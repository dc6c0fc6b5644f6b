           MOVE RT-KEY TO WS-KEY
           DISPLAY WS-KEY.

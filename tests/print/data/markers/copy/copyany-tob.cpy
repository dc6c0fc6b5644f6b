           TO WS-B

                   WS-B

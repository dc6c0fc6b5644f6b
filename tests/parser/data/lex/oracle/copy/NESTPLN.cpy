           DISPLAY "PLAIN " OW1 " " OW2.

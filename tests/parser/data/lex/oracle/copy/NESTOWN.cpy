           DISPLAY "OWN " OW1 " " IW1 " " IW2 " " OW2.
           COPY NESTPLN.

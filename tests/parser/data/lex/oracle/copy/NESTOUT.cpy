           DISPLAY "OUT " OW1.
           COPY NESTPLN.
           DISPLAY "OUT AFTER " OW1 " " OW2.
           COPY NESTOWN REPLACING ==IW1== BY ==OW1==
                                  ==OW2== BY ==OWN-2==.
           DISPLAY "OUT END " OW1 " " OW2.

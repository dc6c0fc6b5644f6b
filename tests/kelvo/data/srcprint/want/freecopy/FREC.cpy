       01  CPY-REC.
           05  CPY-F1    PIC X(5).

       01  RT-REC.
           05  RT-KEY          PIC X(8).
           05  RT-DATA         PIC X(72).

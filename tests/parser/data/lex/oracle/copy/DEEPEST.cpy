       01  DEEP-A PIC X VALUE "D".

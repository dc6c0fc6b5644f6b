       01  SQLCA.
           05  SQLCODE             PIC S9(9) COMP.
           05  SQLSTATE            PIC X(5).

       01  OUT-A PIC X(4) VALUE "ABCD".
           COPY INNER.
       01  OUT-B PIC X(4) VALUE "WXYZ".

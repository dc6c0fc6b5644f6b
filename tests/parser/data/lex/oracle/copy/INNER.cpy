       01  IN-A  PIC 9(3) VALUE 123.
           COPY DEEPEST.

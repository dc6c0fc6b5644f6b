       PROCEDURE DIVISION.
-INC LIBBOOK
-inc nosuch
           STOP RUN.

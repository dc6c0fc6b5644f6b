      * OPTIONS: -lang=osvs
       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTOSVS.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-X                    PIC X(10).
       01  WS-N                    PIC 9(4) COMP.
       PROCEDURE DIVISION.
       MAIN-PARA.
           EXAMINE WS-X TALLYING ALL "A" REPLACING BY "B"
           EXAMINE WS-X REPLACING LEADING " " BY "0"
           EXAMINE WS-X TALLYING UNTIL FIRST "Z"
           TRANSFORM WS-X CHARACTERS FROM "AB" TO "BA"
           EXHIBIT NAMED WS-X WS-N
           EXHIBIT CHANGED NAMED WS-N
           READY TRACE
           RESET TRACE
           ON 2 AND EVERY 3 UNTIL 10 DISPLAY "ON"
               ELSE DISPLAY "OFF".
       NOTE-PARA.
           NOTE THIS IS A NOTE.
       END-PARA.
           STOP RUN.

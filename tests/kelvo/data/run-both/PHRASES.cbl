       IDENTIFICATION DIVISION.
       PROGRAM-ID. PHRASES.
      * SIZE-ERROR, EXCEPTION AND OVERFLOW PHRASES OF STATEMENTS THAT
      * CHANGE A SIGNED NUMBER, ENDING IN STATEMENTS THAT COULD TAKE A NOT
      * PHRASE (AN ADD, AN IF WITHOUT END-IF, A DISPLAY, A STRING)
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A                 PIC S9(3) VALUE 994.
       01  B                 PIC S9(3) VALUE -994.
       01  CV                PIC S9(3) VALUE -7.
       01  P                 PIC S9(2) VALUE 1.
       01  N                 PIC 9(2) VALUE 0.
       01  M                 PIC 9(2) VALUE 0.
       01  I                 PIC 9 VALUE 0.
       01  W                 PIC X(4) VALUE SPACES.
       01  W2                PIC X(4) VALUE SPACES.
       PROCEDURE DIVISION.
       MAIN-PARA.
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > 3
               ADD 4 TO A
                   ON SIZE ERROR
                       IF I = 2
                           ADD 1 TO N
                       ELSE
                           ADD 2 TO M
                       END-IF
               END-ADD
               DISPLAY "I " I " A " A " N " N " M " M
           END-PERFORM.
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > 3
               SUBTRACT 4 FROM B
                   ON SIZE ERROR
                       IF I = 2
                           ADD 1 TO N
                       ELSE
                           IF I = 3
                               ADD 2 TO M
               END-SUBTRACT
               DISPLAY "I " I " B " B " N " N " M " M
           END-PERFORM.
           MULTIPLY 2 BY B ON SIZE ERROR
               ADD 1 TO N
               IF N > 0
                   ADD 1 TO M ON SIZE ERROR MOVE 0 TO M.
           DISPLAY "B " B " N " N " M " M.
           CALL "PHRSUB" USING CV ON EXCEPTION DISPLAY "NO PHRSUB".
           DISPLAY "CV " CV.
           CALL "PHRSUB" USING CV ON EXCEPTION
               IF N > 0 DISPLAY "NO PHRSUB".
           DISPLAY "CV " CV.
           STRING "ABC" DELIMITED BY SIZE INTO W WITH POINTER P
               ON OVERFLOW
                   STRING "Z" DELIMITED BY SIZE INTO W2
           END-STRING.
           DISPLAY "P " P " W " W.
           STOP RUN.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PHRSUB.
       DATA DIVISION.
       LINKAGE SECTION.
       01  LK-C              PIC S9(3).
       PROCEDURE DIVISION USING LK-C.
       SUB-PARA.
           ADD 100 TO LK-C.
           EXIT PROGRAM.
       END PROGRAM PHRSUB.
       END PROGRAM PHRASES.

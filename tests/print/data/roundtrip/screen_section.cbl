       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTSCREEN.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-NAME                 PIC X(20).
       01  WS-CODE                 PIC 9(4).
       01  WS-TOTAL                PIC S9(5).
       01  WS-ANSWER               PIC X.
       SCREEN SECTION.
      * A form: a title, a group of fields, a line of keys.
       01  MAIN-SCREEN BLANK SCREEN.
           05  LINE 1 COLUMN 30 VALUE "CUSTOMER" HIGHLIGHT.
           05  FILLER LINE 2 COL 30 VALUE "========".
           05  FIELDS.
               10  LINE 4 COL 5 VALUE "NAME:".
               10  NAME-FIELD LINE 4 COL 12 PIC X(20)
                   USING WS-NAME UNDERLINE AUTO REQUIRED.
               10  "CODE:" LINE PLUS 2 COL 5.
               10  LINE 6 COL 12 PIC 9(4) TO WS-CODE
                   BLANK WHEN ZERO FULL SECURE.
               10  LINE + 1 COLUMN - 7 PIC -ZZZZ9
                   FROM WS-TOTAL SIGN IS LEADING SEPARATE.
               10  LINE 9 COL 5 PIC X JUSTIFIED RIGHT
                   USAGE IS DISPLAY REVERSE-VIDEO BLINK.
           COPY RTSCRN.
       01  ANSWER-SCREEN.
           05  LINE 23 COL 1 VALUE "OK?" LOWLIGHT.
           05  LINE 23 COL 5 PIC X USING WS-ANSWER BLANK LINE.
       PROCEDURE DIVISION.
       MAIN-PARA.
           DISPLAY MAIN-SCREEN
           ACCEPT MAIN-SCREEN
           DISPLAY ANSWER-SCREEN
           ACCEPT ANSWER-SCREEN
           STOP RUN.

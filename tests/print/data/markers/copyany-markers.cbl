      * OPTIONS: -lang=ansi85
       IDENTIFICATION DIVISION.
       PROGRAM-ID. CAMARK.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT CA-FILE COPY copyany-assign.
           .
       DATA DIVISION.
       FILE SECTION.
       FD  CA-FILE.
       01  CA-REC              PIC X(8).
       WORKING-STORAGE SECTION.
       01  WS-A                PIC X.
       01  WS-B                PIC X.
       01  WS-C                PIC X.
       01  WS-N                PIC 9.
       01  WS-T.
           05  WS-E            OCCURS COPY copyany-count.
                               PIC X.
       LINKAGE SECTION.
       01  LS-A                PIC X.
       PROCEDURE DIVISION USING COPY copyany-using.
           .
       MAIN-PARA.
           COPY copyany-movea.
           COPY copyany-tob.
           .
           MOVE WS-A TO COPY copyany-rest.
           MOVE WS-A TO WS-C COPY copyany-target.
               WS-B.
           MOVE WS-A TO WS-C COPY copyany-empty.
               WS-B.
           COMPUTE WS-N = 1 COPY copyany-plus.
           .
           IF COPY copyany-cond.
               DISPLAY COPY copyany-lit.
           COPY copyany-endif.
           .
           MOVE WS-A TO
           REPLACE ==WS-Z== BY ==WS-C==.
               WS-Z.
           REPLACE OFF.
           MOVE WS-E (
           COPY copyany-count.
           ) TO WS-A.
           STOP RUN.

       IDENTIFICATION DIVISION.
       PROGRAM-ID. SIGNKEEP.
      * SIGNED ITEMS WITH RANGES, TABLES WITH VALUES, REDEFINITIONS
      * AND VALUES THAT DO NOT FIT; COUNTS OF TABLES, WHICH KEEP THE
      * COMPILER'S SIGN FORM, PASSED TO CALLED PROGRAMS, WRITTEN, READ
      * AND MOVED, ALSO IN PARTS; TABLES TESTED IN THE LOOPS THAT VARY
      * THEIR SUBSCRIPTS
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT HFILE ASSIGN TO "HDR.TXT"
               ORGANIZATION LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  HFILE.
       01  HREC              PIC X(8).
       WORKING-STORAGE SECTION.
       01  TEMP              PIC S9(3) VALUE -40.
           88  FREEZING      VALUE -99 THRU 0.
           88  MILD          VALUE 1 THRU 25.
           88  ODD-ONE       VALUE -17 29.
       01  RATES.
           05  RATE          PIC S9(2)V9 OCCURS 4 VALUE -1.5.
               88  RATE-LOW  VALUE -9.9 THRU 0.
       01  RATES-X           REDEFINES RATES PIC X(12).
       01  RAW               PIC X(3) VALUE "12J".
       01  SIGNED-RAW        REDEFINES RAW PIC S9(3).
           88  RAW-NEG       VALUE -999 THRU -1.
       01  BIG               PIC S9(3) VALUE 12345.
       01  CHARS             PIC S9(3) VALUE "00A".
       01  HDR.
           05  H-CNT         PIC S9(3) VALUE 2.
           05  H-NAME        PIC X(5) VALUE "ALPHA".
       01  LIST.
           05  L-ITEM        PIC X OCCURS 1 TO 9 DEPENDING ON H-CNT.
       01  HDR2.
           05  H2-CNT        PIC S9(3).
           05  H2-NAME       PIC X(5).
       01  LIST2.
           05  L2-ITEM       PIC X OCCURS 1 TO 9 DEPENDING ON H2-CNT.
       01  PARM.
           05  P-CNT         PIC S9(3) VALUE 3.
           05  P-ITEM        PIC X OCCURS 1 TO 9 DEPENDING ON P-CNT.
       01  MOVES.
           05  MV            PIC S9(3) OCCURS 5 INDEXED BY SX.
               88  MV-BACK   VALUE -999 THRU -1.
       01  W                 PIC S9(3).
       01  I                 PIC 9.
       01  FLT               PIC S9(3) VALUE -1.5E+02.
       01  LINE-OUT          PIC X(12).
       PROCEDURE DIVISION.
       MAIN-PARA.
           PERFORM 4 TIMES
               EVALUATE TRUE
                   WHEN FREEZING DISPLAY TEMP " FREEZING"
                   WHEN MILD     DISPLAY TEMP " MILD"
                   WHEN OTHER    DISPLAY TEMP " WARM"
               END-EVALUATE
               IF ODD-ONE DISPLAY "ODD" END-IF
               ADD 23 TO TEMP
           END-PERFORM.
           SET MILD TO TRUE.
           DISPLAY "SET MILD " TEMP.
           DISPLAY "RATES [" RATES-X "]".
           MOVE 2.5 TO RATE (2).
           SET RATE-LOW (3) TO TRUE.
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > 4
               IF RATE-LOW (I) DISPLAY I " LOW " RATE (I)
               ELSE DISPLAY I " HIGH " RATE (I)
           END-PERFORM.
           DISPLAY "RATES [" RATES-X "]".
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > 4 OR NOT RATE-LOW (I)
               DISPLAY "LOW FROM 1 " I
           END-PERFORM.
           MOVE 5 TO MV (1). MOVE 10 TO MV (2). MOVE -3 TO MV (3).
           MOVE 7 TO MV (4). MOVE -8 TO MV (5).
           SET SX TO 1.
           SEARCH MV AT END DISPLAY "NONE BACK"
               WHEN MV-BACK (SX) DISPLAY "BACK AT " MV (SX).
           PERFORM SHOW-MV VARYING SX FROM 1 BY 1
               UNTIL SX > 5 OR MV (SX) > 7.
           PERFORM VARYING I FROM 1 BY 2 UNTIL I > 3
                   AFTER SX FROM I BY 1 UNTIL SX > 5 OR MV-BACK (SX)
               DISPLAY "AFTER " I " " MV (SX)
           END-PERFORM.
           IF RAW-NEG DISPLAY "RAW NEG " SIGNED-RAW.
           ADD 10 TO SIGNED-RAW.
           DISPLAY "RAW [" RAW "] " SIGNED-RAW.
           DISPLAY "BIG " BIG " [" BIG (1:3) "]".
           DISPLAY "CHARS [" CHARS (1:3) "]".
           MOVE -4 TO W.
           CALL "LOWER" USING W.
           DISPLAY "W " W.
           MOVE "ABC" TO P-ITEM (1) P-ITEM (2) P-ITEM (3).
           CALL "COUNTS" USING PARM.
           DISPLAY "P-CNT " P-CNT " " P-ITEM (P-CNT).
           OPEN OUTPUT HFILE.
           WRITE HREC FROM HDR.
           CLOSE HFILE.
           OPEN INPUT HFILE.
           READ HFILE INTO HDR2.
           CLOSE HFILE.
           DISPLAY "HDR2 " H2-CNT " " H2-NAME.
           CALL "BUMP" USING H-CNT.
           MOVE SPACES TO LINE-OUT.
           STRING "N=" H-CNT DELIMITED BY SIZE INTO LINE-OUT.
           DISPLAY "LINE [" LINE-OUT "] " H-CNT " " FLT.
           MOVE H-CNT (2:2) TO LINE-OUT.
           DISPLAY "PART [" LINE-OUT "] [" H-CNT (3:1) "]".
           MOVE "0D" TO H-CNT (2:2).
           DISPLAY "H-CNT " H-CNT.
           MOVE HDR TO HDR2.
           ADD 1 TO H2-CNT.
           MOVE "XYZ" TO LIST2.
           DISPLAY "LIST2 [" LIST2 "] " H2-CNT.
           STOP RUN.
       SHOW-MV.
           DISPLAY "MV " MV (SX).
       IDENTIFICATION DIVISION.
       PROGRAM-ID. LOWER.
       DATA DIVISION.
       LINKAGE SECTION.
       01  L                 PIC S9(3).
           88  L-NEG         VALUE -999 THRU -1.
       PROCEDURE DIVISION USING L.
       MAIN-PARA.
           IF L-NEG DISPLAY "NEG" ELSE DISPLAY "NOT NEG".
           SUBTRACT 1 FROM L.
           DISPLAY "IN " L.
           EXIT PROGRAM.
       END PROGRAM LOWER.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. COUNTS.
       DATA DIVISION.
       LINKAGE SECTION.
       01  LREC.
           05  LCNT          PIC S9(3).
           05  LITEM         PIC X OCCURS 1 TO 9 DEPENDING ON LCNT.
       PROCEDURE DIVISION USING LREC.
       MAIN-PARA.
           DISPLAY "COUNT " LCNT " " LITEM (LCNT).
           ADD 1 TO LCNT.
           MOVE "Z" TO LITEM (LCNT).
       END PROGRAM COUNTS.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. BUMP.
       DATA DIVISION.
       LINKAGE SECTION.
       01  LB                PIC S9(3).
       01  LBLIST.
           05  LBE           PIC X OCCURS 1 TO 9 DEPENDING ON LB.
       PROCEDURE DIVISION USING LB.
       MAIN-PARA.
           DISPLAY "BUMP " LB.
           ADD 3 TO LB.
           IF LB > 4 EXIT PROGRAM.
           ADD 10 TO LB.
       END PROGRAM BUMP.
       END PROGRAM SIGNKEEP.

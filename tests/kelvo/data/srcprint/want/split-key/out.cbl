       IDENTIFICATION DIVISION.
       PROGRAM-ID. SPLIT.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT F1
             ASSIGN TO "F1.DAT"
             ORGANIZATION IS INDEXED
             RECORD KEY IS SK = KA KB OCCURS 2 TIMES.
       DATA DIVISION.
       FILE SECTION.
       FD  F1.
       01  R1.
           05  KA                         PIC X(4).
           05  KB                         PIC X(4).
       PROCEDURE DIVISION.
       MAIN-PARA.
           STOP RUN.

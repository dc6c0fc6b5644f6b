      * A SORT key phrase without key names: file SORTs (which a compiler
      * refuses, but which read without a message) and a table SORT, where the
      * table's elements are the key.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. P1.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IN-FILE ASSIGN TO "IN".
           SELECT OUT-FILE ASSIGN TO "OUT".
           SELECT SRT-FILE ASSIGN TO "SRT".
       DATA DIVISION.
       FILE SECTION.
       FD  IN-FILE.
       01  IN-REC PIC X(10).
       FD  OUT-FILE.
       01  OUT-REC PIC X(10).
       SD  SRT-FILE.
       01  SRT-REC PIC X(10).
       WORKING-STORAGE SECTION.
       01  TBL.
           05  ELT PIC X OCCURS 5.
       PROCEDURE DIVISION.
           SORT SRT-FILE DESCENDING
               USING IN-FILE GIVING OUT-FILE
           SORT SRT-FILE ON ASCENDING KEY SRT-REC DESCENDING KEY
               USING IN-FILE GIVING OUT-FILE
           SORT ELT ASCENDING
           STOP RUN.

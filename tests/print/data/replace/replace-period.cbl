       IDENTIFICATION DIVISION.
       PROGRAM-ID. RPERIOD.
      * A to-text that holds the period of a sentence: the sentence after
      * it begins inside the replaced text.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  W PIC X.
       PROCEDURE DIVISION.
       P1.
       REPLACE ==MOVE "*" AO W.
                IE W = "*"==
           BY
               ==MOVE "*" TO W.

                IF W = "*"==.
           MOVE "*" AO W.
           IE W = "*"
               DISPLAY "REPLACED".
       REPLACE OFF.
           STOP RUN.

       IDENTIFICATION DIVISION.
       PROGRAM-ID. REQUALS.
      * Pseudo-text of an equal sign, and of a relation that ends with
      * one.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  W PIC X.
       PROCEDURE DIVISION.
       P1.
       REPLACE ==AO== BY ==TO==
               == = == BY ==EQUAL==
               ==W >= == BY ==W NOT <==.
           MOVE "*" AO W.
           IF W = "*" AND W >= " "
               DISPLAY "REPLACED".
       REPLACE OFF.
           STOP RUN.

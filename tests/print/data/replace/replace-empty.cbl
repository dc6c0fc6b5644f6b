       IDENTIFICATION DIVISION.
       PROGRAM-ID. REMPTY.
      * An empty to-text: the words replaced leave the tree, not the
      * text written.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  W PIC X.
       PROCEDURE DIVISION.
       P1.
       REPLACE ==NOT== BY ====.
           IF W NOT EQUAL SPACES
               DISPLAY "SET".
           IF W NOT
              NOT EQUAL SPACES DISPLAY "SET".
       REPLACE OFF.
           STOP RUN.

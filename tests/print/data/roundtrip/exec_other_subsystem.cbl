       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTDLI.
      * Blocks of a subsystem that is not parsed (IMS DL/I) are kept as
      * written: line by line, with the blanks between their words, one
      * of them nested, one whose END-EXEC stands alone, one with no
      * words, one with a line of blanks only.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  DB-PCB-INDEX          PIC S9(4) COMP.
       01  ROOT-SEGMENT-RECORD1  PIC X(100).
       01  W-ROOT-KEY            PIC X(11).
       PROCEDURE DIVISION.
       P1.
           IF W-ROOT-KEY = SPACES
              IF DB-PCB-INDEX = 1
                 EXEC DLI GU USING PCB(DB-PCB-INDEX) SEGMENT(ROOTSEG0)
                      WHERE(ROOTKEY = W-ROOT-KEY)
                      INTO(ROOT-SEGMENT-RECORD1)
                 END-EXEC
              END-IF
           END-IF.
           DISPLAY "A"
           EXEC DLI GN USING PCB(1)
                SEGMENT (ROOT)
           END-EXEC
           EXEC DLI END-EXEC
           EXEC DLI
           END-EXEC
           STOP RUN.

       IDENTIFICATION DIVISION.
       PROGRAM-ID. MIDCOPY.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  W-N PIC S9(5) VALUE 10.
       77
      * === Enter copylib lib/K1W03.cpy ===
           RCD-7 PIC 9(5)
      * === Exit copylib lib/K1W03.cpy ===
                         VALUE 3543.
       PROCEDURE DIVISION.
       MAIN-PARA.
      * === Enter copylib lib/KP003.cpy ===
           SUBTRACT -3
                      FROM W-N.
           ADD -3
                 TO W-N.
      * === Exit copylib lib/KP003.cpy ===
           DISPLAY W-N RCD-7.
           STOP RUN.

       IDENTIFICATION DIVISION.
       PROGRAM-ID. PRESENT.
       DATA DIVISION.
       LINKAGE SECTION.
       01  LK-ANSWER         PIC X.
       01  LK-COUNT          PIC 9.
       PROCEDURE DIVISION USING LK-ANSWER LK-COUNT.
       MARK-PARA.
           IF LK-ANSWER = "Y"
               ADD 1 TO LK-COUNT
           END-IF.
           EXIT PROGRAM.

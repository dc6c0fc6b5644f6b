000100 IDENTIFICATION DIVISION.
000200 PROGRAM-ID. RPLACP.
000300 PROCEDURE DIVISION.
000400* A REPLACE statement applies in a copybook copied with REPLACING
000500* to the words that its phrases leave, and stays in effect after
000600* the copybook, until the next REPLACE statement (also one in a
000700* copybook); what the COPY's phrases made is not replaced again.
000800     REPLACE ==RW1== BY ==NEW-R== ==RW2== BY ==OLD-2==.
000900     DISPLAY RW1 RW2.
001000     COPY NESTRPL REPLACING ==OW2== BY ==RW1==
001050                            ==RW1 RW3 RW5== BY ==XX==.
001100     DISPLAY RW1 RW2.
001200     REPLACE OFF.
001300     DISPLAY RW1 RW2.
001400     STOP RUN.

000100 IDENTIFICATION DIVISION.
000200 PROGRAM-ID. CPYNRP.
000300 PROCEDURE DIVISION.
000400* Inside a copybook copied with REPLACING: a nested COPY without
000500* REPLACING is read with the enclosing phrases, also after it
000600* ends; one with REPLACING applies its own phrases first, the
000700* enclosing ones to the words left, and what its own phrases made
000800* is not replaced again. The words of a COPY are not replaced.
000900     COPY NESTOUT REPLACING ==OW1== BY ==NEW-1==
001000                            ==OW2== BY ==NEW-2==
001100                            ==IW2== BY ==NEW-I==
001200                            ==NESTPLN== BY ==X==.
001300     STOP RUN.

000100 IDENTIFICATION DIVISION.                                         NDAT0001
000200 PROGRAM-ID. NESTDATA.                                            NDAT0002
000300* Data entries with their clauses in any order, copybooks nesting NDAT0003
000400* three deep in WORKING-STORAGE and in the procedure division.    NDAT0004
000500 ENVIRONMENT DIVISION.                                            NDAT0005
000600 DATA DIVISION.                                                   NDAT0006
000700 WORKING-STORAGE SECTION.                                         NDAT0007
000800 01  WS-GROUP.                                                    NDAT0008
000900     05  WS-COUNT     VALUE 12    PIC 9(4)   COMP.                NDAT0009
001000     05  WS-NAME  PIC X(20), VALUE "NAME".                        NDAT0010
001100     COPY NESTD1.                                                 NDAT0011
001200 01  WS-LAST PIC X.                                               NDAT0012
001300 PROCEDURE DIVISION.                                              NDAT0013
001400 MAIN-PARA.                                                       NDAT0014
001500     COPY NEST1.                                                  NDAT0015
001600     STOP RUN.                                                    NDAT0016

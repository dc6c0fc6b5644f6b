000100 IDENTIFICATION DIVISION.                                         NEST0001
000200 PROGRAM-ID. NEST.                                                NEST0002
000300* Copybooks nest three deep.                                      NEST0003
000400 ENVIRONMENT DIVISION.                                            NEST0004
000500 DATA DIVISION.                                                   NEST0005
000600 PROCEDURE DIVISION.                                              NEST0006
000700 MAIN-PARA.                                                       NEST0007
000800     CONTINUE.                                                    NEST0008
000900     COPY NEST1.                                                  NEST0009
001000     CONTINUE.                                                    NEST0010
001100 LAST-PARA.                                                       NEST0011
001200     STOP RUN.                                                    NEST0012

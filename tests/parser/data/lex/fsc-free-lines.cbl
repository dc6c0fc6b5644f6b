000100 MOVE A TO B. YYYYYYYYYY                                                            SEQAREA1
000200@COMMENT IN FSC
000300 @NOT AT TEXT START
000400 @AT

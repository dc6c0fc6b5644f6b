000000     MOVE A TO B.
-INC  COPYBK1 SOME COMMENT
-inc mixedcase
#FILE plain.cbl rest
#LINE 500
000000     MOVE C TO D.
#FILE "with blank.cbl"

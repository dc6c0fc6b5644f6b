       PROCEDURE DIVISION.
       P1.
           NOTE THIS IS A NOTE
               OVER TWO LINES.
           MOVE A TO B.
           NOTE UNTERMINATED

           MOVE A X TO Z.
           MOVE A W TO Z.

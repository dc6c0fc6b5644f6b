           ASSIGN TO "CAFILE"

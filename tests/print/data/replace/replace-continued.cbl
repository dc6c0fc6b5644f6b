       IDENTIFICATION DIVISION.
       PROGRAM-ID. RCONT.
      * Literals longer than a line of the free and var formats: in
      * pseudo-text and in a statement, continued over lines.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  W PIC X(150).
       PROCEDURE DIVISION.
       P1.
       REPLACE =="Z"== BY ==""""""""""""""""""""""""""""""""""""""""""""
      -    """""""""""""""""""""""""""""""""""""""""""""""""""""""""""""
      -    """""""""""""""""""""""""""""""""""""""""""""""""""""""""""""
      -    """"""""""""""""""ABCDEABCDEABCDEABCDEABCDEABCDEABCDEABCDEABC
      -    "DEABCDE"==.
           MOVE "Z" TO W.
       REPLACE OFF.
           MOVE """"""""""""""""""""""""""""""""""""""""""""""""""""""""
      -    """""""""""""""""""""""""""""""""""""""""""""""""""""""""""""
      -    """""""""""""""""""""""""""""""""""""""""""""""""""""""""""""
      -    """"""ABCDEABCDEABCDEABCDEABCDEABCDEABCDEABCDEABCDEABCDE"
               TO W.
           STOP RUN.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A PIC 9,9,9,.
       01  B PIC 9,9,9, .
       01  C PIC Z,ZZ9,
           VALUE 5.
       01  E PIC 99,99, VALUE 5.

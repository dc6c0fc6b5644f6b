       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTCOMM.
      * A communication section: CD entries with clauses written in
      * any order, a positional list of data-names, and records.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-BUF                  PIC X(72).
       01  WS-MSG                  PIC X(72).
       01  WS-FLAG                 PIC X.
       01  WS-COUNT                PIC 9(4).
       COMMUNICATION SECTION.
       CD  CD-IN FOR INITIAL INPUT
           SYMBOLIC QUEUE IS IN-QUEUE
           SUB-QUEUE-1 IN-SUB-1
           MESSAGE DATE IS IN-DATE
           MESSAGE TIME IN-TIME
      *    SOURCE without SYMBOLIC
           SOURCE IS IN-SOURCE
           TEXT LENGTH IS IN-LENGTH
           END KEY IS IN-END
           STATUS KEY IS IN-STATUS
           MESSAGE COUNT IS IN-COUNT.
       01  IN-AREA.
           05  IN-QUEUE            PIC X(12).
           05  IN-SUB-1            PIC X(12).
           05  IN-DATE             PIC 9(6).
           05  IN-TIME             PIC 9(8).
           05  IN-SOURCE           PIC X(12).
           05  IN-LENGTH           PIC 9(4).
           05  IN-END              PIC X.
           05  IN-STATUS           PIC XX.
           05  IN-COUNT            PIC 9(6).
       CD  CD-OUT OUTPUT
           DESTINATION COUNT IS OUT-DEST-COUNT
           TEXT LENGTH OUT-LENGTH
           STATUS KEY IS OUT-STATUS
           DESTINATION TABLE OCCURS 2 TIMES INDEXED BY OUT-IX
           ERROR KEY IS OUT-ERROR
           DESTINATION OUT-DEST.
       CD  CD-TERM FOR I-O
           TERM-QUEUE FILLER TERM-DATE FILLER TERM-LENGTH.
       PROCEDURE DIVISION.
       MAIN-PARA.
           RECEIVE CD-IN MESSAGE INTO WS-BUF
               NO DATA MOVE "N" TO WS-FLAG
               WITH DATA MOVE "Y" TO WS-FLAG
           END-RECEIVE
           RECEIVE CD-IN SEGMENT INTO WS-BUF
           RECEIVE CD-IN MESSAGE INTO WS-BUF
               NO DATA
                   RECEIVE CD-TERM SEGMENT INTO WS-MSG
                       WITH DATA CONTINUE
                   END-RECEIVE.
           ACCEPT CD-IN MESSAGE COUNT
           SEND CD-OUT FROM WS-MSG WITH EMI
           SEND CD-OUT FROM WS-MSG WITH EGI
               AFTER ADVANCING 2 LINES REPLACING LINE
           SEND CD-OUT WITH WS-FLAG BEFORE PAGE
           SEND CD-OUT FROM WS-MSG
      * Purge what was sent so far.
           PURGE CD-OUT
           STOP RUN.

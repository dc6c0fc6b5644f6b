           DISPLAY "RPL " RW1 " " OW2.
           REPLACE ==RW2== BY ==NEW-2==.

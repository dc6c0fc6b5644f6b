           DISPLAY "RPL " RW1 " " OW2.
           DISPLAY RW1 RW3 RW4.
           REPLACE ==RW2== BY ==NEW-2==.

           DISPLAY MSG-ONE
      *    between the words
               MSG-TWO.

           CURRENCY SIGN IS "<".

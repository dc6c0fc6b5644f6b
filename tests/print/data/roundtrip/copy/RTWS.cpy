       01  :PFX:-COUNT         PIC 9(4) VALUE ZERO.

           LS-A

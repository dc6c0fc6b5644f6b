// The converter's option values that the conversion transformations and the
// support helpers read directly while they run: five set by the converter's
// options (the option records bind to them), three replaced for every input
// file by the conversion block's per-file configuration.
#pragma once

#include "qmk/vstring.h"

// "printer-queue-name": the name of the WORKING-STORAGE item that holds the
// printer queue name (GetPrinterQueueName). Starts "PRINTQUE-PRINTER-NAME".
extern VString KelvoPrinterQueueName;
// "nx-xd-substitute": the suffix (without its dot) that replaces ".nx" and
// ".xd" file-name suffixes. Starts "dat".
extern VString KelvoNxXdSubstitute;
// "nxxd-warning": warn about ".NX"/".XD" literals in places no conversion
// handles. Starts 1.
extern int KelvoNxXdWarning;
// "call-before-open": call the name-mapping routine before OPEN and DELETE
// FILE statements. Starts 0.
extern int KelvoCallBeforeOpen;
// "print-file-lengths": pairs (file name, record-length item name); its option
// record binds the elements, the count and the capacity (64, the end entry
// included). Starts empty.
extern VStringArray KelvoPrintFileLengths;

// Per input file (KelvoSetPerFileValues):
// the parser's copybook directories ("copylib-dir"), searched for
// "NotInitial.txt" after its plain name; starts empty with capacity 0;
extern VStringArray KelvoCopybookDirs;
// the input file's name; starts empty;
extern VString KelvoInputFileName;
// the conversion block's "ebcdic-sign-values" switch; starts 0;
extern int KelvoEbcdicSignValues;
// the parser's "num-sign-trail-sep" as the run's options set it (1: every
// signed DISPLAY item without a SIGN clause has a separate trailing sign, as
// NUMERIC SIGN IS TRAILING SEPARATE gives a program's); starts 0.
extern int KelvoNumSignTrailSep;

// The per-file update of the conversion block's SetConfig, before any
// transformation runs on the file: KelvoCopybookDirs becomes a copy of the
// parser's copybook directories (its count and capacity), KelvoInputFileName
// the file name, KelvoEbcdicSignValues the block's switch and
// KelvoNumSignTrailSep the parser's option. Nothing of the previous file's
// values remains.
void KelvoSetPerFileValues(const VString& inputFileName, const VStringArray& copybookDirs, int ebcdicSignValues,
                           int numSignTrailSep);

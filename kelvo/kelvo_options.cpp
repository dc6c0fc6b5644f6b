/*
 * Holds the option values as globals with their starting values. The one function overwrites the
 * per-file ones in place, copying the directory texts one by one, and leaves the others as they
 * were set.
 */
#include "kelvo/kelvo_options.h"

// Built in this order; their destructors free the texts at exit.
VString KelvoPrinterQueueName("PRINTQUE-PRINTER-NAME");
VString KelvoNxXdSubstitute("dat");
VStringArray KelvoCopybookDirs(0);
VString KelvoInputFileName;
VStringArray KelvoPrintFileLengths(64);

int KelvoNxXdWarning = 1;
int KelvoCallBeforeOpen = 0;
int KelvoEbcdicSignValues = 0;
int KelvoNumSignTrailSep = 0;

void KelvoSetPerFileValues(const VString& inputFileName, const VStringArray& copybookDirs, int ebcdicSignValues,
                           int numSignTrailSep) {
  KelvoCopybookDirs.Reset(copybookDirs.capacity);
  // Cut to the capacity that Reset gave, so the loop below stays inside the items.
  const int count = copybookDirs.count < KelvoCopybookDirs.capacity ? copybookDirs.count : KelvoCopybookDirs.capacity;
  for (int i = 0; i < count; i++) KelvoCopybookDirs.items[i] = copybookDirs.items[i];
  KelvoCopybookDirs.count = count;
  KelvoInputFileName = inputFileName;
  KelvoEbcdicSignValues = ebcdicSignValues;
  KelvoNumSignTrailSep = numSignTrailSep ? 1 : 0;
}

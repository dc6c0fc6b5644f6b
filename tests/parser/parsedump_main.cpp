/*
 * Hands the arguments to QmkParseDumpMain, whose result becomes the exit code.
 */
#include "tests/parser/parsedump.h"

int main(int argc, char** argv) { return QmkParseDumpMain(argc, argv); }

/*
 * Hands the arguments to QmkLexDumpMain, whose result becomes the exit code.
 */
#include "tests/parser/lexdump.h"

int main(int argc, char** argv) { return QmkLexDumpMain(argc, argv); }

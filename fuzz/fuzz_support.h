// What the fuzz targets share: a scratch directory of the process for the
// inputs written as files, the options of kelvo's parse, and the check that
// reports a broken property and stops the run (as a crash, which libFuzzer
// keeps as the input that shows it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The directory of this process, made at the first call and removed when the
// process ends, however it ends (an abort, a crash or a kill too).
const std::string& FuzzScratchDir();

// Writes the bytes to name in the scratch directory; returns the path.
std::string FuzzWriteFile(const std::string& name, const uint8_t* data, size_t size);
std::string FuzzWriteFile(const std::string& name, const std::string& text);

// The parser options of the targets: kelvo's (ICobol), in the given line
// format, copybooks from dir (the scratch directory when empty).
std::vector<std::string> FuzzParseOptions(const char* lineFormat, const std::string& copyDir = "");

// Whether the source print of the input is the input byte for byte (but for
// a byte-order mark at its start, which is not copied): its
// lines all end in a line feed and hold no carriage return (which is not
// copied), and none is a continuation line (a hyphen in column 7): where the
// blanks between two tokens run into one, the printer writes a blank for the
// hyphen, as for any indicator but D in the text between tokens.
bool FuzzCopiesExactly(const uint8_t* data, size_t size);

// Prints what and the input's size to the standard error and aborts.
[[noreturn]] void FuzzFail(const std::string& what);

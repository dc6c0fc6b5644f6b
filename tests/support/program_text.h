// Comparing COBOL programs as programs: the text of a template print without
// what the layout alone decides, and the words of a preprocessed source.
#pragma once

#include <string>
#include <vector>

// A template print without its blank lines and the comment lines that mark
// inlined copybooks (an inline output holds them as comments of its own),
// with no blanks behind a comment's "*" (the lines of a comment entry,
// which the lexer makes comments, start where the line format wants them)
// and the "D" of a debugging line in upper case.
std::string QmkProgramText(const std::string& templatePrint);

// The words of a text: runs of characters other than blanks and line ends,
// a quoted literal (quotes doubled inside) being one word with its blanks,
// and the periods, commas and semicolons that end a word words of their
// own; lines that begin with "#" (line markers) are left out.
std::vector<std::string> QmkProgramWords(const std::string& text);

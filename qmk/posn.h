// Source positions, position ranges, the process-wide table of source-file
// names, and the source-copy reader used to copy input text between positions.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include "qmk/vstring.h"

// A place in a source file: 1-based line (0 marks the special values), an
// index into QmkSrcFileTable and a 0-based column. The fields are wide enough
// for long programs, many copybooks and long lines.
struct QmkTxtPosn {
  uint32_t line = 0;
  uint16_t file = 0;
  uint16_t column = 0;

  // Null: line 0, column 0 (no position). Infinite: line 0, column 1.
  bool IsSet() const { return line != 0 || column != 0; }
  bool IsNull() const { return line == 0 && column == 0; }
  bool IsInfinite() const { return line == 0 && column == 1; }
  void Clear() {
    line = 0;
    file = 0;
    column = 0;
  }
  static QmkTxtPosn Make(uint32_t line, uint16_t file, uint16_t column) {
    QmkTxtPosn p;
    p.line = line;
    p.file = file;
    p.column = column;
    return p;
  }
  static QmkTxtPosn Infinite() { return Make(0, 0, 1); }

  // -100 when the files differ; else -1, 0, 1 by line, then column.
  static int Compare(const QmkTxtPosn& a, const QmkTxtPosn& b);
  static std::ostream& Print(std::ostream& os, const QmkTxtPosn& p);
  VString ToString() const;
  void PutTic(std::ostream& os) const;
  int GetTic(std::istream& is, VString& error);
};

bool operator==(const QmkTxtPosn& a, const QmkTxtPosn& b);
inline bool operator!=(const QmkTxtPosn& a, const QmkTxtPosn& b) { return !(a == b); }

struct QmkTxtPosnRange {
  QmkTxtPosn begin;
  QmkTxtPosn end;

  QmkTxtPosnRange() = default;
  QmkTxtPosnRange(const QmkTxtPosn& b, const QmkTxtPosn& e) : begin(b), end(e) {}
  QmkTxtPosnRange(const QmkTxtPosnRange&) = default;
  // Copies line, file index and column of both positions.
  QmkTxtPosnRange& operator=(const QmkTxtPosnRange& other) = default;

  void Print(std::ostream& os) const;
  void PutTic(std::ostream& os) const;
  int GetTic(std::istream& is, VString& error);
};

// A position's file index is 16 bits wide and entry 0 of the source-file
// table is no file: one input file with its copybooks can have at most this
// many source files.
inline constexpr int kQmkMaxSourceFiles = 65535;

// The source files read since the table was last started again: the tool
// driver starts it for every input file, so that it holds the input and its
// copybooks and a run can hold any number of files (what must know every
// file of a run keeps its own record). Entry 0 is the placeholder "-(bad)-",
// so real files get indexes from 1.
class QmkSrcFileNameTable : public QmkNameCountTable {
public:
  QmkSrcFileNameTable();
  // As QmkNameCountTable::Lookup, unsorted (the table keeps the order in
  // which the files were opened); the look-up (the lexer's, one per file
  // opened) goes through a hash index, so that a program of many copybooks
  // costs no scan per copybook. -1 when the name is new, insert is asked and
  // the table already holds kQmkMaxSourceFiles files.
  int Lookup(const VString& name, int insert);
  // The index of a source file of that name (1 or more), or -1; its count
  // stays as it is.
  int Find(const VString& name) const;
  // Back to the placeholder alone.
  void Reset();

private:
  std::unordered_map<std::string, int> index_;
};
extern QmkSrcFileNameTable QmkSrcFileTable;
extern const VString QmkBadFileName;
// When set, positions are written in TIC form with file names, not indexes.
extern int QmkTicFileNamesInline;
// Trace bits of the source-copy reader: bit 0 opening/closing, bit 5 every read.
extern int QmkSrcPrintTraceFlags;

// The name of file index i, or QmkBadFileName when i is outside the table.
const VString& QmkSrcFileName(unsigned index);

// Reader that copies characters of source files from given positions. Each file
// is read into memory once when opened, with the offset of every line start,
// so that moving to any position costs no more than the length of its line:
// a whole-file print reads every source file once, however often it jumps.
class QmkSrcFile {
public:
  QmkSrcFile() = default;
  QmkSrcFile(const QmkSrcFile&) = delete;
  QmkSrcFile& operator=(const QmkSrcFile&) = delete;

  // Positions the reader so that the next Getc returns the character at target.
  int SetPosn(const QmkTxtPosn& target, VString& error);
  // Next character (carriage returns skipped), or -1 at the end of the file.
  int Getc();
  const QmkTxtPosn& Posn() const { return posn_; }
  bool IsOpen() const { return open_; }
  // The bytes of line (counted from 1) of the open file, without its line
  // feed (carriage returns and tabs as they stand); the reader does not move.
  // False when the file is not open or has no such line.
  bool LineBytes(uint32_t line, const char** text, int* length) const;
  void Close();

private:
  bool open_ = false;
  std::string data_;
  std::vector<size_t> lineStarts_;  // offset of line n at index n - 1
  size_t offset_ = 0;
  QmkTxtPosn posn_;
};

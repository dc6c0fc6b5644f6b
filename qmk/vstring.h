// VString: the framework's one string type, and the small string helpers
// (the escaping of control characters for the terminal among them) and
// containers built on it (string lists, counted string arrays, name/count tables).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <sstream>
#include <string>

// A shared zero byte for absent texts.
extern const char QmkEmptyString[1];

// Byte string with an owned, zero-terminated heap buffer. A null text is the
// empty string. Copies are deep. At most 65535 bytes: longer inputs are cut.
class VString {
public:
  static constexpr unsigned kMaxLength = 65535;

  char* text = nullptr;
  uint16_t length = 0;

  VString() = default;
  explicit VString(char c);
  VString(const char* s);  // NOLINT: implicit on purpose, as for std::string
  VString(const char* s, unsigned n);
  // Takes the text written to a string stream so far.
  explicit VString(const std::ostringstream& os);
  explicit VString(const std::stringstream& ss);
  VString(const VString& other);
  VString(VString&& other) noexcept;
  // (Most strings a run lets go of are empty: those are answered in line.)
  ~VString() {
    if (text) FreeOwnText();
  }

  VString& operator=(const VString& other);
  VString& operator=(VString&& other) noexcept;
  VString& operator+=(const VString& other);

  // The text, or "" when empty; never null.
  const char* c_str() const { return text ? text : QmkEmptyString; }
  bool IsEmpty() const { return length == 0; }

  // count all ones: to the end.
  VString SubStr(int start, unsigned count = ~0u) const;
  VString Before(char c) const;
  int Contains(char c) const;
  int Find(char c) const;
  int Count(char c) const;
  int CountOf(const char* set) const;
  int ConsistsOf(const char* set) const;
  int Find(const VString& other) const;
  VString StripEnclosing(char open, char close) const;
  VString Trim() const;
  // Inline for the keyword checks the lexer makes on every word: most
  // differ in the first character.
  bool operator==(const char* s) const {
    if (!s || !*s) return length == 0;
    if (length == 0 || text[0] != s[0]) return false;
    return EqualsText(s);
  }
  bool operator!=(const char* s) const { return !(*this == s); }

  // TIC text forms: counted ("5:hello") and escaped (with a terminator).
  void PutTicCounted(std::ostream& os) const;
  int GetTicCounted(std::istream& is, VString& error);
  void PutTic(std::ostream& os, char terminator) const;
  int GetTic(std::istream& is, char terminator, VString& error);

  // Replaces the text by n bytes of s (no copy of this first).
  void Assign(const char* s, unsigned n);
  void Clear();

private:
  bool EqualsText(const char* s) const;
  void FreeOwnText();
};

VString operator+(const VString& a, const VString& b);
// -1, 0, 1: byte-wise unsigned comparison; a null text compares as "".
int VStringCompare(const VString& a, const VString& b);
bool operator==(const VString& a, const VString& b);
inline bool operator!=(const VString& a, const VString& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& os, const VString& s);

// printf-style formatting into a 10000-byte buffer (results of at most 9999 bytes).
VString VFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The decimal image of a number, as "%0*lld" with that width writes it: at
// least width characters (up to 20), the sign counted, leading zeros after
// the sign.
// Cheaper than VFormat, for the names and levels made in bulk.
VString VDecimal(long long value, int width = 1);
VString VToUpper(const VString& s);
int ToUpperChar(int c);
int ToLowerChar(int c);
VString ChangeFileExtension(const VString& path, const VString& suffix);
VString FileBaseName(const VString& path, int keepExtension);
VString CollapseParentDirs(const VString& path);
// The path in the lexically normal form of std::filesystem::path (POSIX
// paths: "/" separates, "." and "name/.." components go), made without
// building a path object: the driver and the printer normalise the name of
// every output and copybook file they check.
std::string QmkLexicallyNormal(const char* path, size_t length);
// Display form of a text for traces: control characters escaped.
VString VEscape(const char* s);
// Writes the text with every control character but the tab (bytes below
// 0x20, 0x7f, and the C1 controls: the bytes 0x80-0x9f that are no part of a
// well-formed UTF-8 character and the UTF-8 forms of U+0080-U+009F) as \xNN,
// one escape per byte, as messages print their texts. Every line that
// names a file or holds source text writes it so: names found by wildcard
// expansion in a tree received from elsewhere may hold escape sequences and
// line feeds, which would reach the terminal as commands or forge log lines.
void QmkWriteVisible(std::ostream& os, const char* text, size_t length);
void QmkWriteVisible(std::ostream& os, const VString& text);

extern const VString QmkEmptyVString;

// Singly linked list of strings.
class VStringList {
public:
  struct Cell {
    VString value;
    Cell* next = nullptr;
  };
  Cell* head = nullptr;

  VStringList() = default;
  VStringList(const VStringList& other);
  VStringList& operator=(const VStringList& other);
  ~VStringList();

  void Clear();
  int Count() const;
  void Append(const VString& value);

private:
  Cell* tail_ = nullptr;  // last cell, so that appending stays constant time
};

extern const VStringList QmkEmptyVStringList;

// Counted array of strings with a fixed capacity (option lists, directories).
class VStringArray {
public:
  int count = 0;
  int capacity = 0;
  VString* items = nullptr;

  explicit VStringArray(int n);
  VStringArray(const VStringArray&) = delete;
  VStringArray& operator=(const VStringArray&) = delete;
  ~VStringArray();

  // Drops every entry and allocates n fresh empty ones; count becomes 0.
  void Reset(int n);
};

struct QmkNameCountEntry {
  VString name;
  int count = 0;
};

// Growable array of (name, count) entries with sorted or unsorted lookup.
class QmkNameCountTable {
public:
  QmkNameCountEntry* entries = nullptr;
  int count = 0;
  int capacity = 0;

  explicit QmkNameCountTable(int initialCapacity);
  QmkNameCountTable(const QmkNameCountTable&) = delete;
  QmkNameCountTable& operator=(const QmkNameCountTable&) = delete;
  ~QmkNameCountTable();

  // Index of name (its count raised), or -1; inserts it with count 1 when asked.
  int Lookup(const VString& name, int sorted, int insert);
  int Insert(const QmkNameCountEntry& entry, int index);
  const QmkNameCountEntry& At(int index) const;
};

extern const QmkNameCountEntry QmkEmptyNameCountEntry;

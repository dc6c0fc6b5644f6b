/*
 * Implements an owning byte string of at most 65535 bytes, free helpers for numbers, paths and
 * escaped output, and the list, array and name/count table that hold such strings. Texts are taken
 * from and given back to the block pools by size, and that size is worked out from the string's
 * length, so text and length must change together. Operations that build a new text go through one
 * assigning method or follow its order: allocate, copy, then free the old text. The queries return
 * fresh strings and leave their object unchanged. The containers own their elements, and the table
 * depends on callers keeping to one lookup mode.
 */
#include "qmk/vstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "qmk/block_pool.h"

const char QmkEmptyString[1] = {0};
const VString QmkEmptyVString;
const VStringList QmkEmptyVStringList;
// At hands out a reference, so an index out of range needs an entry that outlives the call.
const QmkNameCountEntry QmkEmptyNameCountEntry;

namespace {

// Texts come from the block pools (qmk/block_pool.h): a token's text is one
// of the small objects made per word. A text of length n has n + 1 bytes.
char* NewText(unsigned n) { return static_cast<char*>(QmkPoolTake(n + 1)); }
// The size given back is n + 1, the same sum as in NewText, so n must still be the length the text
// was allocated with. Shortening length in place would give the pool a different size.
void FreeText(char* text, unsigned n) {
  if (text) QmkPoolGive(text, n + 1);
}

// Copies exactly n bytes, zero bytes among them, and adds the terminator itself, so s needs no
// terminator of its own.
char* DupBytes(const char* s, unsigned n) {
  char* p = NewText(n);
  std::memcpy(p, s, n);
  p[n] = 0;
  return p;
}

// length is a uint16_t: without the cut, 65536 would be stored as 0 and 65537 as 1, and the text
// would later be freed with the wrong size.
unsigned Clamp(size_t n) { return n > VString::kMaxLength ? VString::kMaxLength : static_cast<unsigned>(n); }

}  // namespace

// ---------------------------------------------------------------------------
// Construction and assignment

void VString::Assign(const char* s, unsigned n) {
  // The old text is kept until the new one is copied, so s may point into this string's own text.
  // A null s or n == 0 gives the empty string, which holds no buffer.
  char* old = text;
  const unsigned oldLength = length;
  if (!s || n == 0) {
    text = nullptr;
    length = 0;
  } else {
    n = Clamp(n);
    text = DupBytes(s, n);
    length = text ? static_cast<uint16_t>(n) : 0;
  }
  FreeText(old, oldLength);
}

void VString::Clear() {
  FreeText(text, length);
  text = nullptr;
  length = 0;
}

VString::VString(char c) { Assign(&c, 1); }

VString::VString(const char* s) {
  if (s) Assign(s, Clamp(std::strlen(s)));
}

VString::VString(const char* s, unsigned n) { Assign(s, n); }

// The text ends at the first zero byte written to the stream, because strlen measures it, not the
// size of the std::string.
VString::VString(const std::ostringstream& os) {
  std::string s = os.str();
  Assign(s.c_str(), Clamp(std::strlen(s.c_str())));
}

VString::VString(const std::stringstream& ss) {
  std::string s = ss.str();
  Assign(s.c_str(), Clamp(std::strlen(s.c_str())));
}

VString::VString(const VString& other) {
  if (other.text) Assign(other.text, other.length);
}

// The source must be emptied, or both destructors would give the same text back to the pool.
VString::VString(VString&& other) noexcept : text(other.text), length(other.length) {
  other.text = nullptr;
  other.length = 0;
}

// The part of the destructor for strings that hold a text. It leaves text and length as they were,
// so the object must not be used after it; Clear is the form that resets them.
void VString::FreeOwnText() { FreeText(text, length); }

VString& VString::operator=(const VString& other) {
  if (this != &other) Assign(other.text, other.length);
  return *this;
}

VString& VString::operator=(VString&& other) noexcept {
  // On self-assignment the steps below would free the text, take up the freed pointer and then
  // null it.
  if (this != &other) {
    FreeText(text, length);
    text = other.text;
    length = other.length;
    other.text = nullptr;
    other.length = 0;
  }
  return *this;
}

VString& VString::operator+=(const VString& other) {
  if (other.length == 0) return *this;
  if (length == 0) {
    Assign(other.text, other.length);
    return *this;
  }
  // The sum is taken as size_t and cut at the limit: 65530 + 10 bytes gives n = 65535, so only the
  // first 5 bytes of other are appended.
  unsigned n = Clamp(size_t(length) + other.length);
  char* p = NewText(n);
  std::memcpy(p, text, length);
  std::memcpy(p + length, other.text, n - length);
  p[n] = 0;
  // Freed only after both copies, so that s += s still reads a live text, and before length
  // changes, since the old length gives the size to free.
  FreeText(text, length);
  text = p;
  length = static_cast<uint16_t>(n);
  return *this;
}

VString operator+(const VString& a, const VString& b) {
  VString r(a);
  r += b;
  return r;
}

// ---------------------------------------------------------------------------
// Queries

VString VString::SubStr(int start, unsigned count) const {
  // All ones must be replaced before the sign test below, which would otherwise take it for -1 and
  // answer with the empty string.
  if (count == ~0u) count = length;
  if (start < 0 || static_cast<int>(count) < 0) return VString();
  if (start >= length) return VString();
  // Cuts a count that runs past the end: start 3 and count 10 on a text of 5 bytes gives 2. The
  // sum is made in size_t so that a large count cannot wrap.
  if (size_t(start) + count >= length) count = length - start;
  return VString(text + start, count);
}

VString VString::Before(char c) const {
  int i = Find(c);
  // Without the character the whole text is returned; with it in first place, the empty string.
  return SubStr(0, i < 0 ? ~0u : static_cast<unsigned>(i));
}

int VString::Contains(char c) const { return Find(c) >= 0 ? 1 : 0; }

int VString::Find(char c) const {
  for (int i = 0; i < length; i++)
    if (text[i] == c) return i;
  return -1;
}

int VString::Count(char c) const {
  int n = 0;
  for (int i = 0; i < length; i++)
    if (text[i] == c) n++;
  return n;
}

// strchr also finds the terminator of set, so a zero byte in the text is excluded first, or it
// would count as a member. ConsistsOf has the same test for the same reason.
int VString::CountOf(const char* set) const {
  int n = 0;
  for (int i = 0; i < length; i++)
    if (text[i] != 0 && std::strchr(set, text[i])) n++;
  return n;
}

int VString::ConsistsOf(const char* set) const {
  // An empty text consists of any set, even a null or empty one, so this test comes before the one
  // on set.
  if (length == 0) return 1;
  if (!set || !*set) return 0;
  for (int i = 0; i < length; i++)
    if (text[i] == 0 || !std::strchr(set, text[i])) return 0;
  return 1;
}

int VString::Find(const VString& other) const {
  if (other.length > length) return -1;
  if (other.length == 0) return 0;
  for (int i = 0; i + other.length <= length; i++)
    if (std::memcmp(text + i, other.text, other.length) == 0) return i;
  return -1;
}

VString VString::StripEnclosing(char open, char close) const {
  if (length == 0) return VString();
  int start = text[0] == open ? 1 : 0;
  // The test length > start keeps a single character from being stripped twice: for a lone quote
  // with open and close alike, start and end are both 1 and the result is empty, not of negative
  // length. Each end is stripped on its own, so an unmatched one goes too.
  int end = (text[length - 1] == close && length > start) ? length - 1 : length;
  return SubStr(start, static_cast<unsigned>(end - start));
}

VString VString::Trim() const {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  int b = 0, e = length;
  while (b < e && blank(text[b])) b++;
  while (e > b && blank(text[e - 1])) e--;
  return VString(text ? text + b : nullptr, static_cast<unsigned>(e - b));
}

// The lengths are compared first, which keeps memcmp inside both texts. A text with a zero byte
// inside never equals a C string, as strlen stops short of its length.
bool VString::EqualsText(const char* s) const { return std::strlen(s) == length && std::memcmp(c_str(), s, length) == 0; }

int VStringCompare(const VString& a, const VString& b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a.c_str());
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b.c_str());
  // Only the common part is compared as bytes; if it is equal, the shorter text sorts first, so
  // "AB" comes before "ABC". The name/count table's binary search relies on this order.
  unsigned n = a.length < b.length ? a.length : b.length;
  // memcmp compares as unsigned bytes too.
  if (int c = n ? std::memcmp(p, q, n) : 0) return c < 0 ? -1 : 1;
  if (a.length == b.length) return 0;
  return a.length < b.length ? -1 : 1;
}

bool operator==(const VString& a, const VString& b) {
  return a.length == b.length && VStringCompare(a, b) == 0;
}

std::ostream& operator<<(std::ostream& os, const VString& s) {
  os.write(s.c_str(), s.length);
  return os;
}

// ---------------------------------------------------------------------------
// Free helpers

VString VFormat(const char* format, ...) {
  char buf[10000];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n < 0) return VString();
  // vsnprintf returns the length the full result would have had, so a longer result is cut to the
  // 9999 bytes that were written before the terminator.
  unsigned len = n >= int(sizeof buf) ? unsigned(sizeof buf - 1) : unsigned(n);
  return VString(buf, len);
}

VString VDecimal(long long value, int width) {
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = end;
  // Negating in unsigned arithmetic also works for the smallest long long, whose positive value
  // does not fit the signed type.
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
  // The digits are made from the last to the first, filling the buffer backwards; the loop runs at
  // least once so that 0 gives "0".
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  // The sign takes one place of the width: -5 with width 4 leaves 3 digits, "005", and gives
  // "-005". The padding stops at buf + 1 so that the sign still has a byte.
  const int digits = width - (value < 0 ? 1 : 0);
  while (end - p < digits && p > buf + 1) *--p = '0';
  if (value < 0) *--p = '-';
  return VString(p, static_cast<unsigned>(end - p));
}

// Changes ASCII letters only, whatever the locale; bytes of 0x80 and above come back unchanged.
int ToUpperChar(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
int ToLowerChar(int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

VString VToUpper(const VString& s) {
  VString r(s);
  for (int i = 0; i < r.length; i++) r.text[i] = static_cast<char>(ToUpperChar(static_cast<unsigned char>(r.text[i])));
  return r;
}

static bool IsSep(char c) { return c == '/' || c == '\\'; }

VString ChangeFileExtension(const VString& path, const VString& suffix) {
  // The scan from the end stops at a separator, so a dot in a directory name is not taken for an
  // extension: "lib.d/prog" with ".c" gives "lib.d/prog.c", while "src/a.x" gives "src/a.c". The
  // suffix brings its own dot.
  int i = path.length - 1;
  while (i >= 0 && path.text[i] != '.' && !IsSep(path.text[i])) i--;
  VString base = (i >= 0 && path.text[i] == '.') ? path.SubStr(0, unsigned(i)) : path;
  return base + suffix;
}

VString FileBaseName(const VString& path, int keepExtension) {
  int start = 0, lastDot = -1;
  for (int i = 0; i < path.length; i++) {
    if (IsSep(path.text[i])) start = i + 1;
    if (path.text[i] == '.') lastDot = i;
  }
  int end = keepExtension ? path.length : (lastDot >= 0 ? lastDot : path.length);
  // The last dot may lie in a directory name: in "lib.d/prog" it is at 3 and the name starts at 6,
  // so there is no extension to drop and the whole name is returned. "a/b.tar.gz" loses only
  // ".gz".
  if (end >= start) return path.SubStr(start, unsigned(end - start));
  return path.SubStr(start, unsigned(path.length - start));
}

VString CollapseParentDirs(const VString& path) {
  VString r(path);
  for (;;) {
    int found = -1;
    for (int i = 0; i + 3 < r.length; i++) {
      if (IsSep(r.text[i]) && r.text[i + 1] == '.' && r.text[i + 2] == '.' && IsSep(r.text[i + 3])) {
        found = i;
        break;
      }
    }
    if (found < 0) return r;
    int j = found - 1;
    while (j >= 0 && !IsSep(r.text[j])) j--;
    // Drops the component before the "/../" along with it: in "a/b/../c", found is 3 and j is 1,
    // so "a/" and "c" are joined to "a/c". Each pass shortens the text by at least four bytes, so
    // the loop ends.
    r = r.SubStr(0, unsigned(j + 1)) + r.SubStr(found + 4);
  }
}

std::string QmkLexicallyNormal(const char* path, size_t length) {
  // Empty, or separators alone: as written (as std::filesystem keeps it).
  size_t slashes = 0;
  while (slashes < length && path[slashes] == '/') slashes++;
  if (slashes == length) return std::string(path, length);
  const bool absolute = path[0] == '/';
  // The form is built in place: each component kept is appended, and a ".."
  // cuts the last one off again (back to the separator before it: no
  // component holds one); parents: how many of the first ones are "..".
  std::string out;
  out.reserve(length + 1);
  if (absolute) out += '/';
  size_t kept = 0, parents = 0;
  auto keep = [&](const char* text, size_t n) {
    if (kept > 0) out += '/';
    out.append(text, n);
    kept++;
  };
  // Whether the form ends with a separator: after a directory written so, or
  // named by "." or by "name/..".
  bool separatorAtEnd = false;
  // Takes one component per turn. For "a/b/../c/." the form grows to "a/b", is cut to "a", grows
  // to "a/c", and the final "." asks for a separator: "a/c/".
  for (size_t i = 0; i < length;) {
    size_t end = i;
    while (end < length && path[end] != '/') end++;
    const char* c = path + i;
    const size_t n = end - i;
    i = end < length ? end + 1 : end;
    // Repeated separators give empty components; skipping them leaves separatorAtEnd as the last
    // real component set it.
    if (n == 0) continue;
    bool directory = end < length;
    const bool parent = n == 2 && c[0] == '.' && c[1] == '.';
    if (n == 1 && c[0] == '.') {
      // Only a component that is not ".." can be cut off, hence kept > parents: in "../.." the
      // second ".." is kept as well.
      directory = true;
    } else if (parent && kept > parents) {
      kept--;
      out.resize(kept > 0 ? out.rfind('/') : (absolute ? 1 : 0));
      // Above the root there is nothing to cut, so "/.." stays "/". In a relative path the same
      // ".." falls through to the branch that keeps it.
      directory = true;
    } else if (parent && absolute && kept == 0) {
      directory = true;
    } else {
      keep(c, n);
      if (parent) parents++;
    }
    separatorAtEnd = directory;
  }
  // Everything cancelled out: "a/.." gives ".", and "/a/.." gives "/".
  if (kept == 0) return absolute ? out : std::string(".");
  // No separator is added after a form that ends in "..": "../a/.." gives "..", while "a/b/.."
  // gives "a/".
  if (separatorAtEnd && kept > parents) out += '/';
  return out;
}

VString VEscape(const char* s) {
  if (!s) return VString();
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; p++) {
    switch (*p) {
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (*p >= 32 && *p <= 126) {
          out += char(*p);
        } else {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\0x%2x", *p);
          out += buf;
        }
    }
  }
  return VString(out.c_str(), Clamp(out.size()));
}

namespace {

// The length of the well-formed UTF-8 character that starts at text[i] (2 to
// 4 bytes: no overlong form, no surrogate, nothing past U+10FFFF), or 0.
size_t Utf8Length(const unsigned char* text, size_t i, size_t n) {
  const unsigned char c = text[i];
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    // These four lead bytes narrow the second byte: after 0xE0 a value below 0xA0, and after 0xF0
    // one below 0x90, would be overlong; after 0xED one above 0x9F would be a surrogate; after
    // 0xF4 one above 0x8F would pass U+10FFFF.
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The remaining length is tested first, so a character cut off by the end of the text is refused
  // before its missing bytes are read.
  if (n - i < length || text[i + 1] < low || text[i + 1] > high) return 0;
  for (size_t k = 2; k < length; k++)
    if (text[i + k] < 0x80 || text[i + k] > 0xBF) return 0;
  return length;
}

}  // namespace

void QmkWriteVisible(std::ostream& os, const char* text, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
  // Printable stretches are written in one call: bytes from run up to i are pending, and are
  // flushed when an escape is due and once more at the end.
  size_t run = 0;  // start of the bytes not yet written
  for (size_t i = 0; i < n;) {
    const unsigned char c = bytes[i];
    if ((c >= 0x20 && c < 0x7f) || c == '\t') {
      i++;
      continue;
    }
    // The C1 controls (U+0080 to U+009F) are control characters as the C0
    // ones are, in UTF-8 (0xC2 0x80 to 0xC2 0x9F) and as single bytes of an
    // 8-bit code (0x80 to 0x9F: 0x9B is CSI); other letters print as they are.
    size_t length = 1;
    if (c >= 0x80) {
      length = Utf8Length(bytes, i, n);
      // The second byte is read only when Utf8Length accepted the character, so it is within the
      // text. 0xC2 0x9B is escaped as \xc2\x9b and a lone 0x9B as \x9b, but 0xC3 0x9B and a lone
      // 0xE9 pass through.
      const bool c1 = length == 0 ? c <= 0x9F : c == 0xC2 && bytes[i + 1] <= 0x9F;
      if (!c1) {
        i += length ? length : 1;
        continue;
      }
      if (length == 0) length = 1;
    }
    os.write(text + run, static_cast<std::streamsize>(i - run));
    for (size_t k = 0; k < length; k++) {
      const unsigned char b = bytes[i + k];
      const char escape[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
      os.write(escape, 4);
    }
    i += length;
    run = i;
  }
  os.write(text + run, static_cast<std::streamsize>(n - run));
}

void QmkWriteVisible(std::ostream& os, const VString& text) { QmkWriteVisible(os, text.c_str(), text.length); }

// ---------------------------------------------------------------------------
// VStringList

VStringList::VStringList(const VStringList& other) {
  // Copies cell by cell, so the two lists share nothing and the order is kept; Append sets head
  // and tail_ on the way.
  for (Cell* c = other.head; c; c = c->next) Append(c->value);
}

VStringList& VStringList::operator=(const VStringList& other) {
  if (this != &other) {
    Clear();
    for (Cell* c = other.head; c; c = c->next) Append(c->value);
  }
  return *this;
}

VStringList::~VStringList() { Clear(); }

void VStringList::Clear() {
  while (head) {
    Cell* next = head->next;
    delete head;
    head = next;
  }
  // A tail left pointing at a deleted cell would be used by Append if the list were next filled by
  // hand through head; null makes Append look for the end again.
  tail_ = nullptr;
}

int VStringList::Count() const {
  int n = 0;
  for (Cell* c = head; c; c = c->next) n++;
  return n;
}

void VStringList::Append(const VString& value) {
  Cell* cell = new (std::nothrow) Cell;
  if (!cell) return;
  cell->value = value;
  if (!head) {
    head = cell;
  } else {
    if (!tail_) {  // list built by hand through head: find its end once
      tail_ = head;
      while (tail_->next) tail_ = tail_->next;
    }
    tail_->next = cell;
  }
  tail_ = cell;
}

// ---------------------------------------------------------------------------
// VStringArray

VStringArray::VStringArray(int n) { Reset(n); }

VStringArray::~VStringArray() { delete[] items; }

// The old entries go first, so texts to be carried over must be copied before the call. With n of
// zero or less, or when the allocation fails, items is null and capacity 0, so capacity tells how
// many items may be used.
void VStringArray::Reset(int n) {
  delete[] items;
  items = nullptr;
  count = 0;
  capacity = n > 0 ? n : 0;
  if (capacity > 0) {
    items = new (std::nothrow) VString[capacity];
    if (!items) capacity = 0;
  }
}

// ---------------------------------------------------------------------------
// QmkNameCountTable

QmkNameCountTable::QmkNameCountTable(int initialCapacity) {
  capacity = initialCapacity > 0 ? initialCapacity : 1;
  entries = new QmkNameCountEntry[capacity];
}

QmkNameCountTable::~QmkNameCountTable() { delete[] entries; }

// With sorted set, the entries must already be in VStringCompare order. An insertion made with
// sorted off goes to the end and can break that order, so a table should be used in one mode
// throughout. A name found has its count raised even when insert is 0.
int QmkNameCountTable::Lookup(const VString& name, int sorted, int insert) {
  int candidate = count;
  if (!sorted) {
    for (int i = 0; i < count; i++) {
      if (entries[i].name.length == name.length && VStringCompare(entries[i].name, name) == 0) {
        entries[i].count++;
        return i;
      }
    }
  } else {
    // Binary search for the first entry not below the name: same result as a
    // scan from the start, since the table is kept sorted.
    int lo = 0, hi = count;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (VStringCompare(entries[mid].name, name) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo < count && entries[lo].name.length == name.length && VStringCompare(entries[lo].name, name) == 0) {
      entries[lo].count++;
      return lo;
    }
    // lo is the place that keeps the order: with A, C, E and the name D, the search goes from 0..3
    // to 2..3 to 2..2, so D is inserted at 2, before E.
    candidate = lo;
  }
  if (!insert) return -1;
  QmkNameCountEntry e;
  e.name = name;
  e.count = 1;
  return Insert(e, candidate);
}

// Entries from index on move up by one, so positions returned earlier may no longer fit. The entry
// must not be one of this table's own, since growing and shifting move names away before it is
// read. The caller gives the right index for a sorted table; nothing here checks the order.
int QmkNameCountTable::Insert(const QmkNameCountEntry& entry, int index) {
  if (count >= capacity) {
    const int newCapacity = capacity > 0 ? capacity * 2 : 1;
    QmkNameCountEntry* grown = new QmkNameCountEntry[newCapacity];
    for (int i = 0; i < count; i++) {
      grown[i].name = std::move(entries[i].name);
      grown[i].count = entries[i].count;
    }
    delete[] entries;
    entries = grown;
    capacity = newCapacity;
  }
  if (index >= count) {
    index = count;  // keep the used entries contiguous
  } else {
    // Runs from the end downwards so that each entry is moved out before its place is overwritten.
    for (int i = count; i > index; i--) {
      entries[i].name = std::move(entries[i - 1].name);
      entries[i].count = entries[i - 1].count;
    }
  }
  entries[index].name = entry.name;
  entries[index].count = entry.count;
  count++;
  return index;
}

// The reference points into the array, so it does not outlast an Insert that grows the table.
const QmkNameCountEntry& QmkNameCountTable::At(int index) const {
  if (index >= 0 && index < count) return entries[index];
  return QmkEmptyNameCountEntry;
}

/*
 * Keeps tables of option records, applies option words to them and prints the settings. The add
 * and filter functions fill a table first. SetCLFlags, called directly or by QmkSetEnvFlags with
 * the words it cut from one text, then passes words that start with a dash to SetOneFlag, which
 * finds the record and converts the value by its kind. Results go to variables outside the table,
 * so these must outlive parsing and printing, and a later word overwrites an earlier one. The
 * listings read the same variables and show what they hold at the time of the call.
 */
#include "qmk/cmdline.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "qmk/exit_codes.h"
#include "qmk/vstring.h"

QmkCommandLineFlags QmkFlagRegistry;

// Without a mask the record gets 7, the low three bits, so it passes a filter whose mask has one
// of them.
QmkCommandLineFlag::QmkCommandLineFlag(char kind_, const char* name_, int* value_, VString* choices_, VString* target_,
                                       int* count_, int max_, const char* help_)
    : QmkCommandLineFlag(kind_, name_, value_, choices_, target_, count_, max_, help_, 7) {}

// Null names and help texts become the empty string, because Find and the listings use them
// without a null test.
QmkCommandLineFlag::QmkCommandLineFlag(char kind_, const char* name_, int* value_, VString* choices_, VString* target_,
                                       int* count_, int max_, const char* help_, uint32_t toolMask_)
    : kind(kind_),
      name(name_ ? name_ : QmkEmptyString),
      value(value_),
      choices(choices_),
      target(target_),
      count(count_),
      max(max_),
      help(help_ ? help_ : QmkEmptyString),
      toolMask(toolMask_) {}

QmkCommandLineFlags::QmkCommandLineFlags(const QmkCommandLineFlag& f0, const QmkCommandLineFlag& f1,
                                         const QmkCommandLineFlag& f2, const QmkCommandLineFlag& f3,
                                         const QmkCommandLineFlag& f4, const QmkCommandLineFlag& f5,
                                         const QmkCommandLineFlag& f6, const QmkCommandLineFlag& f7,
                                         const QmkCommandLineFlag& f8, const QmkCommandLineFlag& f9)
    : count(10) {
  // The records are copied, so the arguments may be temporaries. Slot 10 keeps its default kind 0
  // and serves as the end record.
  const QmkCommandLineFlag* given[10] = {&f0, &f1, &f2, &f3, &f4, &f5, &f6, &f7, &f8, &f9};
  for (int i = 0; i < 10; i++) flags[i] = *given[i];
}

void QmkCommandLineFlags::Reset() {
  // The bound is inclusive because the array has kMaxFlags + 1 slots, the last one reserved for
  // the end record.
  for (int i = 0; i <= kMaxFlags; i++) flags[i] = QmkCommandLineFlag();
  count = 0;
}

// Replaces the table's contents. The array must end with a record of kind 0; records beyond
// kMaxFlags are dropped without a message, unlike in the add functions.
void QmkCommandLineFlags::QmkFilterCommandLineFlags(const QmkCommandLineFlag* array, uint32_t mask) {
  count = 0;
  for (const QmkCommandLineFlag* f = array; f->kind && count < kMaxFlags; f++)
    if (f->toolMask & mask) flags[count++] = *f;
  flags[count] = QmkCommandLineFlag();
}

// ---------------------------------------------------------------------------
// The registry

static int AddOne(QmkCommandLineFlags& table, const QmkCommandLineFlag& flag, VString& error) {
  // Stopping at kMaxFlags keeps the last slot free, so that callers can still write an end record
  // at flags[count] when the table is full.
  if (table.count >= QmkCommandLineFlags::kMaxFlags) {
    error = "QmkAddCommandLineFlags: too many options";
    return QMK_EXIT_SETUP_FAULT;
  }
  table.flags[table.count++] = flag;
  return 0;
}

static int AddOne(const QmkCommandLineFlag& flag, VString& error) { return AddOne(QmkFlagRegistry, flag, error); }

// Records added before a failure stay in the registry.
int QmkAddCommandLineFlags(const QmkCommandLineFlag* array, VString& error, uint32_t mask) {
  int rc = 0;
  for (const QmkCommandLineFlag* f = array; f->kind; f++) {
    if (!(f->toolMask & mask)) continue;
    rc = AddOne(*f, error);
    if (rc) break;
  }
  // Written after a failure too, so that the records already added are properly ended.
  QmkFlagRegistry.flags[QmkFlagRegistry.count] = QmkCommandLineFlag();
  return rc;
}

// Walks the source table by its count, so it does not depend on an end record there.
int QmkAddCommandLineFlags(const QmkCommandLineFlags& table, VString& error, uint32_t mask) {
  int rc = 0;
  for (int i = 0; i < table.count; i++) {
    if (!(table.flags[i].toolMask & mask)) continue;
    rc = AddOne(table.flags[i], error);
    if (rc) break;
  }
  QmkFlagRegistry.flags[QmkFlagRegistry.count] = QmkCommandLineFlag();
  return rc;
}

// Adds the record whatever its toolMask, as there is no mask to compare with.
int QmkAddCommandLineFlags(const QmkCommandLineFlag& flag, VString& error) { return AddOne(flag, error); }

int QmkAddCommandLineFlags(QmkCommandLineFlags& table, const QmkCommandLineFlag& flag, VString& error) {
  const int rc = AddOne(table, flag, error);
  table.flags[table.count] = QmkCommandLineFlag();
  return rc;
}

// ---------------------------------------------------------------------------
// Option words

namespace {

constexpr int kMaxEnvWords = 1024;
constexpr size_t kMaxListElement = 255;

// True for an empty text as well, which is why an empty number is read as 0 by the callers.
bool AllDigits(const char* s, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The decimal digits s[0..n) as a number of at most limit: false when it is
// larger (the digits may be many more than a long long holds).
bool DigitsWithin(const char* s, size_t n, long long limit, long long& v) {
  v = 0;
  for (size_t i = 0; i < n; i++) {
    // Testing after every digit keeps v at or below limit before the next multiplication. With the
    // limits used here, about 2147483648 at most, v * 10 + 9 stays far inside a long long however
    // many digits follow.
    v = v * 10 + (s[i] - '0');
    if (v > limit) return false;
  }
  return true;
}

int ChoiceCount(const VString* choices) {
  int n = 0;
  if (choices)
    while (!choices[n].IsEmpty()) n++;
  return n;
}

}  // namespace

// Splits the text at blanks and applies the words like a command line. For example, -a=1 -b="x y"
// -c gives the two words -a=1 and -b=x y; the text after the closing quote is not read.
int QmkCommandLineFlags::QmkSetEnvFlags(const char* text, VStringList& errors) {
  std::string s = text ? text : "";
  std::vector<std::string> words;
  bool tooMany = false;
  size_t i = 0;
  std::string current;
  bool inWord = false;
  while (i < s.size()) {
    char c = s[i];
    // A quote as the very first character is an ordinary character of its word. Without a closing
    // quote the rest of the text is taken.
    if (c == '"' && i > 0) {
      // The quoted text joins the current word with its blanks, and ends the text.
      size_t close = s.find('"', i + 1);
      current += s.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      inWord = true;
      break;
    }
    if (c == ' ') {
      // Runs of blanks produce no empty words, since a word is stored only when one has begun.
      if (inWord) {
        words.push_back(current);
        current.clear();
        inWord = false;
      }
    } else {
      current += c;
      inWord = true;
    }
    i++;
  }
  if (inWord) words.push_back(current);
  if (words.size() > size_t(kMaxEnvWords)) {
    words.resize(kMaxEnvWords);
    tooMany = true;
  }
  // The pointers are taken once words has its final size; growing the vector later could move the
  // strings and leave the pointers dangling.
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  VStringList files;
  int rc = SetCLFlags(0, static_cast<int>(argv.size()), argv.data(), files, errors);
  // The first 1024 words have been applied by now and their settings stay, although the result is
  // an error.
  if (tooMany) {
    errors.Append(VFormat("Too many words in options taken from environment variables (at most %d)", kMaxEnvWords));
    rc = QMK_EXIT_OPTION_ERROR;
  }
  if (rc) return rc;
  // Reached only when the options themselves were accepted; just the first file name is reported.
  if (files.head) {
    errors.Append(VFormat("File names not allowed in options taken from environment variables: %s",
                          files.head->value.c_str()));
    return QMK_EXIT_OPTION_ERROR;
  }
  return 0;
}

int QmkCommandLineFlags::SetCLFlags(int first, int end, const char* const* words, VStringList& files,
                                    VStringList& errors) {
  int rc = 0;
  for (int i = first; i < end; i++) {
    const char* w = words[i];
    if (!w || w[0] != '-') {
      files.Append(VString(w));
      continue;
    }
    // An error does not end the loop, so one call reports the faults of several words and still
    // applies the good ones.
    if (SetOneFlag(w, errors)) rc = QMK_EXIT_OPTION_ERROR;
  }
  return rc;
}

const QmkCommandLineFlag* QmkCommandLineFlags::Find(const char* word) const {
  const char* name = word + 1;
  size_t nameLen = std::strcspn(name, "=");
  // The prefix is removed for records of every kind, and SetOneFlag decides whether it was
  // allowed. A record's own name must therefore not begin with no-, or the search would look for
  // the remainder.
  if (nameLen >= 3 && std::strncmp(name, "no-", 3) == 0) {
    name += 3;
    nameLen -= 3;
  }
  for (int i = 0; i < count; i++) {
    const QmkCommandLineFlag& r = flags[i];
    // The length test demands the whole name, so -lang does not find a record called language.
    // When two records share a name, the first one wins.
    if (r.kind != '-' && std::strlen(r.name) == nameLen && std::strncmp(r.name, name, nameLen) == 0) return &r;
  }
  return nullptr;
}

void QmkCommandLineFlags::ListOptionsGivenTwice(int first, int end, const char* const* words,
                                                VStringList& warnings) const {
  // Records are told apart by their address in the table. For -d=a -d=b -d=c the first word enters
  // seen, the second enters warned and gives the warning, and the third adds nothing.
  std::vector<const QmkCommandLineFlag*> seen, warned;
  for (int i = first; i < end; i++) {
    if (!words[i] || words[i][0] != '-') continue;
    const QmkCommandLineFlag* f = Find(words[i]);
    if (!f || (f->kind != 'z' && f->kind != 'a')) continue;
    if (std::find(seen.begin(), seen.end(), f) == seen.end()) {
      seen.push_back(f);
    } else if (std::find(warned.begin(), warned.end(), f) == warned.end()) {
      warned.push_back(f);
      warnings.Append(VFormat("Option -%s is given more than once: only its last value is used; its values are one "
                              "comma-separated list (-%s=A,B,...)",
                              f->name, f->name));
    }
  }
}

// The line after a "Too many elements" text: the option and its limit, so
// that the user need not count ("-copylib-dir takes at most 11 directories").
static VString ElementLimit(const QmkCommandLineFlag& f, int limit) {
  return VFormat("-%s takes at most %d %s", f.name, limit, f.elements);
}

// Returns 0, or 1 with a message in errors. The single-value kinds write their variable only on
// success; the list kinds store elements as they go, so a refused list leaves its leading elements
// and a matching count.
int QmkCommandLineFlags::SetOneFlag(const char* word, VStringList& errors) {
  auto fail = [&](const char* format) {
    errors.Append(VFormat(format, word));
    return 1;
  };
  const char* eq = std::strchr(word + 1, '=');
  const char* val = eq ? eq + 1 : nullptr;
  const QmkCommandLineFlag* f = Find(word);
  if (!f) return fail("Unknown option: %s");
  // Find strips the prefix without telling, so it is tested again here.
  const bool off = std::strncmp(word + 1, "no-", 3) == 0;
  if (off && f->kind != 'b') return fail("Non-boolean flag %s has no- prefix");
  switch (f->kind) {
    case 'b':
      // val is not null for -name= either, so a bare equals sign is refused too.
      if (val) return fail("Assigning non-boolean value to boolean flag: %s");
      *f->value = off ? 0 : 1;
      return 0;
    // The value is a keyword or its index from 0: with the keywords a, b and c, both -x=c and -x=2
    // store 2. No value selects index 0, and so does an empty one if there is a keyword.
    case 'l': {
      int n = ChoiceCount(f->choices);
      if (!val) {
        *f->value = 0;
        return 0;
      }
      size_t len = std::strlen(val);
      // Digits are taken as an index before the keywords are compared, so a keyword made of digits
      // alone cannot be chosen by name.
      if (AllDigits(val, len)) {
        long idx = len == 0 ? 0 : std::strtol(val, nullptr, 10);
        // Nine digits fit a 32-bit long; longer texts are refused by their length, whatever strtol
        // made of them.
        if (len > 9 || idx >= n) return fail("Selection option is assigned illegal value: %s");
        *f->value = static_cast<int>(idx);
        return 0;
      }
      for (int i = 0; i < n; i++) {
        if (f->choices[i] == val) {
          *f->value = i;
          return 0;
        }
      }
      return fail("Selection option is assigned illegal value: %s");
    }
    case 'n': {
      if (!val) return fail("Numeric option requires a value: %s");
      const char* digits = val[0] == '-' ? val + 1 : val;
      size_t len = std::strlen(digits);
      // A plus sign is refused, while an empty value or a lone minus has no digits and gives 0.
      if (!AllDigits(digits, len)) return fail("Not a numeric value: %s");
      // A negative value may reach one further than a positive one.
      const bool negative = val[0] == '-';
      // INT_MIN is widened before it is negated, as its positive counterpart does not fit an int.
      // So -2147483648 is accepted and 2147483648 is refused.
      const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
      long long v = 0;
      if (!DigitsWithin(digits, len, limit, v)) return fail("Numeric value out of range: %s");
      *f->value = static_cast<int>(negative ? -v : v);
      return 0;
    }
    // Elements are unsigned, since a minus is no digit. An empty value clears the list, but an
    // empty element counts as 0: 1,,3 stores 1, 0 and 3, and 5, stores 5 and 0.
    case 'a': {
      if (!val) return fail("Numeric array option requires a value: %s");
      int n = 0;
      if (*val) {
        const char* p = val;
        for (;;) {
          const char* comma = std::strchr(p, ',');
          size_t len = comma ? size_t(comma - p) : std::strlen(p);
          if (!AllDigits(p, len)) {
            *f->count = n;
            return fail("Not a numeric value: %s");
          }
          long long v = 0;
          if (!DigitsWithin(p, len, INT_MAX, v)) {
            *f->count = n;
            return fail("Numeric value out of range: %s");
          }
          f->value[n++] = static_cast<int>(v);
          if (!comma) break;
          p = comma + 1;
          // Tested once a comma shows that another element follows, so exactly max elements are
          // accepted. With max 3, the value 1,2,3,4 stores three numbers and fails on 4. The first
          // element is stored without this test, so max must be at least 1.
          if (n >= f->max) {
            *f->count = n;
            errors.Append(VFormat("Too many elements in numeric array option: '%s'", p));
            errors.Append(ElementLimit(*f, f->max));
            return 1;
          }
        }
      }
      *f->count = n;
      return 0;
    }
    case 's':
      if (!val) return fail("String option requires a value: %s");
      *f->target = val;
      return 0;
    case 'z': {
      if (!val) return fail("String array option requires a value: %s");
      int n = 0;
      int rc = 0;
      if (*val) {
        const char* p = val;
        for (;;) {
          // Comma and semicolon both separate elements. Empty elements are kept and counted: a,,b
          // gives three.
          size_t len = std::strcspn(p, ",;");
          const char* rest = p[len] ? p + len + 1 : p + len;
          // One slot is kept for the end entry. With max 4, a fourth element ends the loop with an
          // error, leaving count 3 and the end entry in slot 3.
          if (n >= f->max - 1) {
            errors.Append(VFormat("Too many elements in string array option: '%s'", rest));
            errors.Append(ElementLimit(*f, f->max - 1));
            rc = 1;
            break;
          }
          if (len > kMaxListElement) {
            errors.Append(VFormat("String array option element longer than %d characters: %s",
                                  int(kMaxListElement), word));
            rc = 1;
            break;
          }
          f->target[n++] = VString(p, static_cast<unsigned>(len));
          if (!p[len]) break;
          p = rest;
        }
      }
      // The end entry cuts off what a longer earlier list left behind: after a,b,c the value x
      // leaves c in slot 2, beyond the end. The test matters for max 0, where there is no slot to
      // write.
      if (n < f->max) f->target[n] = VString();
      *f->count = n;
      return rc;
    }
    // Find skips headings only, so a record with an unknown kind letter gets this far.
    default:
      errors.Append("SetCLFlag: bad flag code");
      return 1;
  }
}

// ---------------------------------------------------------------------------
// Listings

int QmkCommandLineFlags::PrintCLFlagsHelp(std::ostream& os, int first, int end, const char* const* words) const {
  os << "Command-Line arguments parsed:\n";
  // The words and the string values name files: written as messages write
  // them, with control characters as \xNN.
  for (int i = first; i < end; i++) {
    os << "  ";
    if (words[i]) QmkWriteVisible(os, words[i], std::strlen(words[i]));
    os << '\n';
  }
  os << "\nCommand-Line parameters set:\n";
  for (int i = 0; i < count; i++) {
    const QmkCommandLineFlag& f = flags[i];
    if (f.kind == '-') {
      os << "\n*** " << f.help << " ***\n\n";
      continue;
    }
    os << '-' << f.name;
    switch (f.kind) {
      case 'b':
        os << "=boolean (now: " << (*f.value ? "+ON+" : "-OFF-") << ", can be -" << f.name << " or -no-" << f.name
           << ')';
        break;
      case 'l': {
        os << '=';
        int n = ChoiceCount(f.choices);
        for (int k = 0; k < n; k++) os << (k ? "|" : "") << f.choices[k];
        os << " (now: ";
        int cur = *f.value;
        // target, when given, must have a text for each keyword, as both are read with the same
        // index. An index outside the keywords prints nothing.
        if (cur >= 0 && cur < n) os << (f.target ? f.target[cur] : f.choices[cur]);
        os << ')';
        break;
      }
      case 'n': os << "=number (now: " << *f.value << ')'; break;
      case 'a':
        os << "=number list (now: ";
        for (int k = 0; k < *f.count; k++) os << (k ? "," : "") << f.value[k];
        os << ')';
        break;
      case 's':
        os << "=string (now: \"";
        QmkWriteVisible(os, *f.target);
        os << "\")";
        break;
      case 'z':
        os << "=string list (now: ";
        for (int k = 0; k < *f.count; k++) {
          os << (k ? "," : "") << '"';
          QmkWriteVisible(os, f.target[k]);
          os << '"';
        }
        os << ')';
        break;
      default: break;
    }
    os << "\n\t" << f.help << '\n';
  }
  return 0;
}

void QmkCommandLineFlag::PrintCLFlagShort(std::ostream& os) const {
  if (kind == 0 || kind == '-') return;
  if (kind == 'b') {
    os << '-' << (*value ? "" : "no-") << name;
    return;
  }
  os << '-' << name << '=';
  switch (kind) {
    case 'l': {
      int n = ChoiceCount(choices);
      // Prints the keyword even when the record has display texts, because the keyword is what
      // SetOneFlag accepts.
      if (*value >= 0 && *value < n) os << choices[*value];
      break;
    }
    case 'n': os << *value; break;
    case 'a':
      for (int k = 0; k < *count; k++) os << (k ? "," : "") << value[k];
      break;
    case 's': QmkWriteVisible(os, *target); break;
    case 'z':
      for (int k = 0; k < *count; k++) {
        os << (k ? "," : "");
        QmkWriteVisible(os, target[k]);
      }
      break;
    default: os << "UNKNOWN-TYPE"; break;
  }
}

void QmkCommandLineFlags::PrintCLFlagsShort(std::ostream& os, uint32_t mask) const {
  for (int i = 0; i < count; i++) {
    const QmkCommandLineFlag& f = flags[i];
    // Headings are skipped here as well as in PrintCLFlagShort, since the line end below would
    // otherwise leave an empty line for them.
    if (f.kind == '-' || f.kind == 0 || !(f.toolMask & mask)) continue;
    f.PrintCLFlagShort(os);
    os << '\n';
  }
}

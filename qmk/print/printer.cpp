// The abstract printer: the print options with their defaults and option
// records.
#include "qmk/print/printer.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "qmk/exit_codes.h"

VString QmkGenLineFormatKeywords[] = {"na", "fixed", "free", "fsc-free", "var", ""};

static_assert(QMK_LINE_FIXED == 1 && QMK_LINE_FREE == 2 && QMK_LINE_FSC_FREE == 3 && QMK_LINE_VAR == 4,
              "the choices of gen-line-format follow the source line formats");

namespace {

const int kDefaultTabs[] = {12, 24, 32, 42, 44, 54};
// The text of columns 73 and up is at most a few columns wide; a wider field
// is a typing error.
constexpr long kMaxFieldWidth = 200;
// Columns 73 to 80, the identification area of a fixed-format line.
constexpr size_t kIdentificationColumns = 8;

}  // namespace

QmkPrinter::QmkPrinter() : tabs(new int[kTabCapacity]()) {
  for (int t : kDefaultTabs)
    if (tabCount < tabCapacity) tabs[tabCount++] = t;
}

QmkPrinter::~QmkPrinter() { delete[] tabs; }

void QmkPrinter::DefineOptions(uint32_t mask) {
  const QmkCommandLineFlag records[] = {
      {'-', nullptr, nullptr, nullptr, nullptr, nullptr, 0, "PrettyPrint Basics", 15},
      {'b', "gen-src", &sourcePrint, nullptr, nullptr, nullptr, 0,
       "Generate Cobol in SourcePrint (ON) / PrettyPrint(OFF) mode", 9},
      {'s', "gen-copy-dir", nullptr, nullptr, &copyDir, nullptr, 0, "Write copybooks to this directory", 9},
      {'-', nullptr, nullptr, nullptr, nullptr, nullptr, 0, "PrettyPrint Indentation", 15},
      {'n', "gen-indent-step", &indentStep, nullptr, nullptr, nullptr, 0, "Indentation step", 15},
      {'n', "gen-max-indent", &maxIndent, nullptr, nullptr, nullptr, 0, "Maximum starting position for indented text", 15},
      QmkCommandLineFlag('a', "gen-tabs", tabs, nullptr, nullptr, &tabCount, tabCapacity, "Tabulation Positions", 15)
          .Elements("tab stops"),
      {'l', "gen-line-format", &lineFormat, QmkGenLineFormatKeywords, nullptr, nullptr, 0, "Generated line format", 15},
      {'b', "gen-observe-ab-rules", &observeABRules, nullptr, nullptr, nullptr, 0,
       "Observe Area A/B rules in generated code", 15},
      {'-', nullptr, nullptr, nullptr, nullptr, nullptr, 0, "Output Comments", 7},
      {'b', "gen-print-comments", &printComments, nullptr, nullptr, nullptr, 0, "Preserve comments", 15},
      {'b', "gen-enter-exit-copy-comments", &enterExitCopyComments, nullptr, nullptr, nullptr, 0,
       "Generate Enter/Exit comments around inlined copybooks", 15},
      {'-', nullptr, nullptr, nullptr, nullptr, nullptr, 0, "Line Identification", 7},
      {'b', "gen-line-id-comments", &lineIdComments, nullptr, nullptr, nullptr, 0,
       "Preserve original Line IDs (cols 1-6, 73-80)", 15},
      {'s', "gen-73to80-fmt", nullptr, nullptr, &fmt73to80, nullptr, 0, "Put text of this format into columns 73 to 80",
       15},
      {'n', "gen-73to80-start", &start73to80, nullptr, nullptr, nullptr, 0,
       "Start value for number put into columns 73 to 80", 15},
      {'n', "gen-73to80-step", &step73to80, nullptr, nullptr, nullptr, 0, "Step for number put into columns 73 to 80",
       15},
      {'s', "gen-mark-conv", nullptr, nullptr, &markConv, nullptr, 0,
       "Add comment in columns 73 and up that show that line was changed or generated", 15},
      QmkCommandLineFlag(),
  };
  optionTable.QmkFilterCommandLineFlags(records, mask);
}

int QmkPrinter::CheckOptions(VString& error) const {
  // The print templates position to the tab stops 1 to 6 ($p1 .. $p6): with
  // fewer stops every program would fail in its first data entry.
  if (tabCount < kTemplateTabStops) {
    VString stops;
    for (int i = 0; i < tabCount; i++) stops += VFormat(i ? ",%d" : "%d", tabs[i]);
    error = VFormat("Option gen-tabs: '%s' has %d tab stops; it must list at least %d columns", stops.c_str(), tabCount,
                    kTemplateTabStops);
    return QMK_EXIT_OPTION_ERROR;
  }
  if (fmt73to80.IsEmpty()) return 0;
  if (int rc = QmkCheck73to80Format(fmt73to80, error)) return rc;
  // The first two lines' numbers must fit: numbering that never goes on is
  // no numbering. After the last number that fits, the numbering starts
  // again (QmkLines73to80).
  const int64_t lines = QmkLines73to80(fmt73to80, start73to80, step73to80);
  if (lines >= 2) return 0;
  const int line = lines == 0 ? 1 : 2;
  const int64_t number = start73to80 + int64_t{line - 1} * step73to80;
  std::string text;
  const bool inRange = number >= INT_MIN && number <= INT_MAX;
  if (inRange) QmkFormat73to80(fmt73to80, number, &text);
  const VString shown = inRange ? VFormat("'%s'", text.c_str()) : VFormat("%lld", static_cast<long long>(number));
  error = VFormat("Options gen-73to80-fmt=%s, gen-73to80-start=%d and gen-73to80-step=%d: line %d gets %s, which does "
                  "not fit the %d columns 73 to 80",
                  fmt73to80.c_str(), start73to80, step73to80, line, shown.c_str(), int(kIdentificationColumns));
  return QMK_EXIT_OPTION_ERROR;
}

bool QmkFormat73to80(const VString& format, int64_t number, std::string* text) {
  if (number < INT_MIN || number > INT_MAX) return false;
  // The format was checked (QmkCheck73to80Format): fields of at most 200.
  char buf[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(buf, sizeof buf, format.c_str(), static_cast<int>(number));
#pragma GCC diagnostic pop
  *text = buf;
  return text->size() <= kIdentificationColumns;
}

int64_t QmkLines73to80(const VString& format, int start, int step) {
  std::string text;
  auto fits = [&](int64_t k) { return QmkFormat73to80(format, start + k * step, &text); };
  if (!fits(0)) return 0;
  if (step == 0) return INT64_MAX;
  // The text of a number widens with its distance from 0 (a negative one in
  // an unsigned conversion has the width of every negative one), so the
  // numbers that fit are those of the first lines: the last is found by
  // halving. Past 2^33 / |step| lines the number has left the range of an int.
  int64_t fit = 0;
  int64_t past = (int64_t{1} << 33) / (step < 0 ? -int64_t{step} : step) + 1;
  while (past - fit > 1) {
    const int64_t mid = fit + (past - fit) / 2;
    if (fits(mid))
      fit = mid;
    else
      past = mid;
  }
  return fit + 1;
}

int QmkCheck73to80Format(const VString& format, VString& error) {
  const char* s = format.c_str();
  auto digits = [](const char*& p) {
    long n = 0;
    for (; *p >= '0' && *p <= '9'; p++) n = n < 100000 ? n * 10 + (*p - '0') : n;
    return n;
  };
  int conversions = 0;
  const char* problem = nullptr;
  for (const char* p = s; *p && !problem; p++) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      p++;
      continue;
    }
    p++;
    while (*p && std::strchr("-+ 0#", *p)) p++;
    long width = digits(p);
    long precision = 0;
    if (*p == '.') precision = digits(++p);
    if (!*p || !std::strchr("diouxX", *p)) {
      problem = "a conversion other than an integer one (d, i, o, u, x, X)";
      break;  // p may stand on the end of the text
    }
    if (width > kMaxFieldWidth || precision > kMaxFieldWidth)
      problem = "a field width or precision above 200";
    else
      conversions++;
  }
  // Plain text (no conversion) goes out as it stands on every line.
  if (!problem && conversions > 1) problem = "more than one conversion";
  if (!problem) return 0;
  error = VFormat("Option gen-73to80-fmt: '%s' has %s; it must be text with at most one integer conversion such as %%06d",
                  s, problem);
  return QMK_EXIT_OPTION_ERROR;
}

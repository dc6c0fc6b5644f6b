// The abstract printer: the print options with their defaults and option
// records.
#include "qmk/print/printer.h"

#include <cstring>

VString QmkGenLineFormatKeywords[] = {"na", "fixed", "free", "fsc-free", "var", ""};

static_assert(QMK_LINE_FIXED == 1 && QMK_LINE_FREE == 2 && QMK_LINE_FSC_FREE == 3 && QMK_LINE_VAR == 4,
              "the choices of gen-line-format follow the source line formats");

namespace {

const int kDefaultTabs[] = {12, 24, 32, 42, 44, 54};
// The text of columns 73 and up is at most a few columns wide; a wider field
// is a typing error.
constexpr long kMaxFieldWidth = 200;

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
      {'a', "gen-tabs", tabs, nullptr, nullptr, &tabCount, tabCapacity, "Tabulation Positions", 15},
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
    return 21;
  }
  if (fmt73to80.IsEmpty()) return 0;
  return QmkCheck73to80Format(fmt73to80, error);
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
  return 21;
}

/*
 * Runs a lexer over each source file and prints every unit that one chosen layer returns, up to
 * and including the end-of-file unit. QmkLexDumpMain fills the options and the layer index from
 * the command line and passes both to DumpFile, which owns the lexer for that file. The layer
 * table maps the index to a lexer method, so a single loop serves all layers except the line one.
 * The token callbacks receive no stream or main file, so they write to std::cout and read
 * dumpMainFile, which DumpFile sets once the input is open.
 */
#include "tests/parser/lexdump.h"

#include <iostream>
#include <ostream>

#include "qmk/cmdline.h"
#include "qmk/expr.h"
#include "qmk/message.h"
#include "qmk/process.h"

namespace {

// The parser options of a run; parsing itself is not part of this tool.
class DumpOptions : public QmkParser {
public:
  int Parse(const char*, QmkExpr**, QmkTokenList*) override { return 0; }
};

void PrintMessage(int kind, const QmkTxtPosn* posn, const VString* text) {
  // Units may still sit in std::cout's buffer; flushing them first keeps the message in its place
  // between units even if the hook writes to another stream.
  std::cout.flush();
  // A line that goes with the message before it prints as an information line.
  if (kind == kQmkMessageFollowLine) kind = MSG_INFO;
  QmkDefaultMessageHook(kind, posn ? *posn : QmkTxtPosn(), text ? *text : QmkEmptyVString);
}

typedef QmkTokenHolder* (QmkLexer::*Reader)();

// The layers the tool can show, bottom up. "line" is handled apart.
struct Layer {
  const char* name;
  // Null for the line layer, because GetLine returns a kind instead of a holder; DumpFile tests
  // for it.
  Reader next;
};
// A row's position is the value the layer option stores, so kTokenLayer and the default 3 in
// QmkLexDumpMain must be adjusted when rows are inserted or moved.
const Layer kLayers[] = {
    {"line", nullptr},
    {"char", &QmkLexer::GetCharAB},
    {"sep", &QmkLexer::GetSepOrChar},
    {"raw", &QmkLexer::GetRawTextWord},
    {"collapsed", &QmkLexer::GetSpaceCollapsedRawTextWord},
    {"rpld", &QmkLexer::GetRpldTextWord},
    {"copyless", &QmkLexer::GetCopylessTextWord},
    {"text", &QmkLexer::GetTextWord},
    {"broken", &QmkLexer::GetBrokenTextWord},
    {"token", &QmkLexer::GetToken},
};
constexpr int kTokenLayer = 9;
constexpr int kLayerCount = sizeof kLayers / sizeof kLayers[0];

void PrintPosn(std::ostream& os, const QmkTxtPosn& p, unsigned mainFile) {
  if (p.IsNull()) {
    os << '?';
    return;
  }
  if (p.file != mainFile) os << QmkSrcFileName(p.file) << ':';
  os << p.line << ':' << (p.column + 1);
}

const char* LineKindName(int kind) {
  switch (kind) {
    case 0:
      return "CODE";
    case SEP_EOF:
      return "SEP_EOF";
    case CM_BLANK_LINE:
      return "CM_BLANK_LINE";
    case CM_COMMENT:
      return "CM_COMMENT";
    case CM_LIBR_INC:
      return "CM_LIBR_INC";
    default:
      return "?";
  }
}

// Where the callbacks of the token layer print.
unsigned dumpMainFile = 0;

void PrintBodyUnit(const char* label, const QmkTokenHolder* h) {
  std::cout << "  " << label << ' ';
  QmkLexDumpUnit(std::cout, h, dumpMainFile);
}
// Deletes the holder once printed, so the lexer must not use it after this call; CommentLine
// prints its holder without deleting it.
void TokenString(QmkTokenHolder* h) {
  PrintBodyUnit("exec>", h);
  delete h;
}
void CommentLine(QmkTokenHolder* h) { PrintBodyUnit("note>", h); }

// What the grammar's actions switch in the lexer, mimicked on the tokens:
// DECIMAL-POINT IS COMMA, an intrinsic function name after FUNCTION, and
// WITH DEBUGGING MODE.
struct GrammarSwitches {
  int afterDecimalPoint = 0;
  int afterDebugging = 0;
  int functionName = 0;

  void Next(QmkLexer& lx, int kind) {
    // The FUNCTION switches last for one token: whatever follows FUNCTION restores them before its
    // own kind is looked at.
    if (functionName) {
      functionName = 0;
      lx.functionNameExpected = 0;
      lx.reservedWords = 1;
    }
    if (kind == RW_FUNCTION) {
      functionName = 1;
      lx.functionNameExpected = 1;
      lx.reservedWords = 0;
    }
    // DECIMAL-POINT sets the flag, IS keeps it and COMMA finds it set; any other token clears it.
    // The test comes before the update because COMMA itself clears the flag. DECIMAL-POINT COMMA
    // without IS works too.
    if (afterDecimalPoint && kind == RW_COMMA) lx.decimalPoint = ',';
    afterDecimalPoint = kind == RW_DECIMAL_POINT || (afterDecimalPoint && kind == RW_IS);
    if (afterDebugging && kind == RW_MODE) lx.debuggingMode = 1;
    afterDebugging = kind == RW_DEBUGGING;
  }
};

int DumpFile(const char* name, const DumpOptions& options, int layer, int trace) {
  QmkLexer lexer(PrintMessage, TokenString, CommentLine, nullptr, nullptr);
  lexer.TakeOptions(options);
  lexer.sqlEnabled = options.parseSql;
  lexer.cicsEnabled = options.parseCics;
  lexer.traceFlags = trace;
  lexer.Reset();
  if (lexer.SetInput(name) != 0) return 11;
  // Read right after SetInput, while the current input is the named file, so that positions in
  // other files can be told apart later.
  const unsigned mainFile = lexer.CurrentInput()->posn.file;
  dumpMainFile = mainFile;
  std::ostream& os = std::cout;
  if (kLayers[layer].next == nullptr) {
    for (;;) {
      const int kind = lexer.GetLine();
      const QmkInputFile* f = lexer.CurrentInput();
      os << LineKindName(kind) << ' ' << f->posn.line;
      if (kind != SEP_EOF) os << " |" << VEscape(f->line) << '|';
      os << '\n';
      if (kind == SEP_EOF) break;
    }
  } else {
    GrammarSwitches switches;
    for (;;) {
      QmkTokenHolder* h = (lexer.*kLayers[layer].next)();
      QmkLexDumpUnit(os, h, mainFile);
      // Kept in a local because the loop's end test needs it after the holder is deleted.
      const int kind = h->token->kind;
      if (QmkExpr* node = QmkLexDumpTakeNode(lexer, kind)) {
        QmkLexDumpNode(os, node, 1, mainFile);
        delete node;
      }
      // Called after the unit is printed and before the next read, so a switch affects the
      // following token, not this one.
      if (layer == kTokenLayer) switches.Next(lexer, kind);
      delete h;
      if (kind == SEP_EOF) break;
    }
  }
  os << "lines " << lexer.linesRead << ", code lines " << lexer.codeLinesRead;
  if (layer == kTokenLayer) os << ", tokens " << lexer.tokensRead;
  os << ", file " << lexer.CurrentInput()->name << '\n';
  lexer.CloseInput();
  return 0;
}

}  // namespace

void QmkLexDumpToken(std::ostream& os, const QmkToken* t, unsigned mainFile) {
  if (!t) {
    os << "(none)";
    return;
  }
  // Kinds 0 to 255 are single characters: 46 prints as '.'. Zero is spelled out as \0, since it
  // would end the C string at once and print nothing.
  if (t->kind >= 0 && t->kind <= 255) {
    const char c[2] = {static_cast<char>(t->kind), 0};
    os << "'" << (t->kind == 0 ? VString("\\0") : VEscape(c)) << "'";
  } else if (t->kind >= QMK_FIRST_TOKEN && t->kind <= QMK_LAST_TOKEN) {
    os << QmkTokenNames[t->kind - QMK_FIRST_TOKEN];
  } else {
    os << "#" << t->kind;
  }
  if (!t->text.IsEmpty()) os << " \"" << VEscape(t->text.c_str()) << '"';
  os << " @";
  // A dash stands for a range with neither end; if just one end is null, PrintPosn writes ? for
  // that end.
  if (t->range.begin.IsNull() && t->range.end.IsNull()) {
    os << '-';
  } else {
    PrintPosn(os, t->range.begin, mainFile);
    os << '-';
    PrintPosn(os, t->range.end, mainFile);
  }
  // Replacement text: by a REPLACE statement or by a COPY ... REPLACING.
  if (t->replaced) os << (t->replaced == QmkToken::kByReplace ? " (replace)" : " (copy replacing)");
}

void QmkLexDumpUnit(std::ostream& os, const QmkTokenHolder* h, unsigned mainFile) {
  QmkLexDumpToken(os, h->token, mainFile);
  os << '\n';
  for (const QmkToken* t : h->list) {
    os << "    < ";
    QmkLexDumpToken(os, t, mainFile);
    os << '\n';
  }
}

QmkExpr* QmkLexDumpTakeNode(QmkLexer& lexer, int kind) {
  QmkExpr* node = nullptr;
  // Moves out the first field that is set and clears it, so the lexer no longer holds the node and
  // the caller can delete it. Once a node is found, later calls leave their fields alone.
  auto take = [&node](QmkExpr*& field) {
    if (!node && field) {
      node = field;
      field = nullptr;
    }
  };
  switch (kind) {
    case SEP_UNINLINED_COPY:
    case SEP_INLINED_COPY:
    case SEP_COPY_INC:
      take(lexer.pendingCopy);
      take(lexer.pendingInclude);
      take(lexer.pendingInc);
      break;
    case SEP_COPY_EOF:
      take(lexer.pendingCopyEnd);
      break;
    case SEP_REPLACE:
      take(lexer.pendingReplace);
      break;
    default:
      break;
  }
  return node;
}
void QmkLexDumpNode(std::ostream& os, const QmkExpr* node, int depth, unsigned mainFile) {
  const std::string indent(static_cast<size_t>(2 * depth), ' ');
  os << indent << "= " << QmkOperName(node->Oper());
  if (node->HasImage()) os << " \"" << VEscape(node->Image().c_str()) << '"';
  if (node->Oper() == STR_CONST)
    os << " value \"" << VEscape(static_cast<const QmkStrConst*>(node)->RawValue().c_str()) << '"';
  os << '\n';
  for (int i = 0; i < node->ArgCount(); i++) {
    const QmkArgSlot* slot = node->ArgSlots(i);
    for (const QmkToken* t : slot->headTokens) {
      os << indent << "  / ";
      QmkLexDumpToken(os, t, mainFile);
      os << '\n';
    }
    if (slot->Arg()) {
      QmkLexDumpNode(os, slot->Arg(), depth + 1, mainFile);
    } else {
      os << indent << "  = (none)\n";
    }
  }
  for (const QmkToken* t : node->OwnTokens()) {
    os << indent << "  \\ ";
    QmkLexDumpToken(os, t, mainFile);
    os << '\n';
  }
}

int QmkLexDumpMain(int argc, const char* const* argv) {
  DumpOptions options;
  options.primaryDialect = QMK_DIALECT_ICOBOL;
  options.secondaryDialect = QMK_DIALECT_NONE;
  options.allowedDialects = QmkAllDialects();
  options.AddFlags(255);

  static VString layerNames[kLayerCount + 1];
  for (int i = 0; i < kLayerCount; i++) layerNames[i] = kLayers[i].name;
  int layer = 3;  // raw
  int trace = 0;
  const QmkCommandLineFlag own[] = {
      QmkCommandLineFlag('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Lexer dump", 255),
      QmkCommandLineFlag('l', "layer", &layer, layerNames, nullptr, nullptr, 0, "Lexer layer to print", 255),
      QmkCommandLineFlag('n', "lexer-trace", &trace, nullptr, nullptr, nullptr, 0, "Lexer trace flags", 255),
      QmkCommandLineFlag(),
  };
  VString error;
  // The registry is global, so it is reset before this run's records go in. Parsing the words then
  // writes through the pointers in those records, and the dialect defaults are resolved last, when
  // the chosen dialects are known.
  QmkFlagRegistry.Reset();
  if (QmkAddCommandLineFlags(own, error, 255) || QmkAddCommandLineFlags(options.optionTable, error, 255)) {
    std::cout << error << '\n';
    return 23;
  }
  VStringList files, errors;
  if (QmkFlagRegistry.SetCLFlags(1, argc, argv, files, errors) != 0) {
    for (auto* c = errors.head; c; c = c->next) std::cout << c->value << '\n';
    return 21;
  }
  if (int rc = options.ResolveDialectDefaults(error)) {
    std::cout << error << '\n';
    return rc;
  }
  if (!files.head) {
    std::cout << "lexdump: no input file\n";
    return 21;
  }
  int rc = 0;
  // A file that cannot be opened does not stop the rest; its code 11 stays the exit code even when
  // later files succeed.
  for (auto* c = files.head; c; c = c->next)
    if (int r = DumpFile(c->value.c_str(), options, layer, trace)) rc = r;
  std::cout.flush();
  return rc;
}

/*
 * Parses each file in a QmkParseRun of its own, then prints the messages, the result and the tree
 * or the nodes in focus. SetOptions comes before Parse, which installs the message hook, collects
 * the messages as text in printed and keeps the tree until the next parse or the end of the run.
 * Dump turns a tree into the text notation by recursion over its slots. During Parse the run is
 * reachable through gRun, so only one parse can be active at a time.
 */
#include "tests/parser/parsedump.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "qmk/cmdline.h"
#include "qmk/message.h"
#include "qmk/name_nodes.h"
#include "qmk/process.h"

namespace {

// Set only while Parse runs, since RunMessage gets no argument that tells it the run. gMainFile
// points to a local of Parse and is null when the main file's name is to be printed as well.
QmkParseRun* gRun = nullptr;
const VString* gMainFile = nullptr;

// A comment line, a COPY or REPLACE marker, the end of a file or of a NOTE:
// no text of the program, shown in its debug form (its kind, text and
// place), which is what the tests look for.
bool IsMarkerOrComment(int kind) {
  // Relies on the numeric order of the kinds: a kind added between the ends of either range is
  // treated as a marker or comment too.
  return (kind >= SEP_UNINLINED_COPY && kind <= SEP_ERROR) || kind == SEP_EOF ||
         (kind >= CM_BLANK_LINE && kind <= TK_END_NOTE);
}

void PrintTokens(std::ostream& os, const QmkTokenList& tokens) {
  if (tokens.IsEmpty()) return;
  os << '{';
  bool first = true;
  for (const QmkToken* t : tokens) {
    if (!first) os << ' ';
    first = false;
    if (t->kind == SEP_SPACE || t->kind == PRESERVED_SPACE)
      os << '_';
    else if (IsMarkerOrComment(t->kind))
      t->Print(os);
    else
      os << QmkTokenText(t);
  }
  os << '}';
}

bool ImageAlone(int op) { return op == INT_NUM_CONST || op == STR_CONST || op == REAL_NUM_CONST; }

void Dump(std::ostream& os, const QmkExpr* node, const QmkDumpOptions& o) {
  if (!node) {
    os << '-';
    return;
  }
  const int op = node->Oper();
  if (node->IsNull()) {
    os << "NULL_NODE";
  } else if (node->HasImage() && !(op == NAMED_OBJ_USE)) {
    if (ImageAlone(op)) {
      os << node->Image();
    } else {
      os << QmkOperName(op);
      if (QmkDumpCategoryOf(node) >= 0) os << '[' << NameCategoryText(QmkDumpCategoryOf(node)) << ']';
      if (op == TOKEN_STRING)
        os << " \"" << node->Image() << '"';
      else
        os << ' ' << node->Image();
    }
  } else {
    os << QmkOperName(op);
    if (op == NAMED_OBJ_USE) {
      QmkExpr* self = const_cast<QmkExpr*>(node);
      os << '[' << NameCategoryText(QmkDumpCategoryOf(node)) << (self->Link().node ? "" : "?") << ']';
    }
    if (node->ArgCount() > 0) {
      os << '(';
      for (int i = 0; i < node->ArgCount(); i++) {
        if (i) os << ", ";
        const QmkArgSlot* slot = node->ArgSlots(i);
        if (o.tokens && slot) PrintTokens(os, slot->headTokens);
        Dump(os, slot ? slot->Arg() : nullptr, o);
      }
      os << ')';
    }
  }
  if (o.tokens) PrintTokens(os, node->OwnTokens());
}

const QmkExpr* FindFirst(const QmkExpr* node, int op) {
  if (!node) return nullptr;
  if (node->Oper() == op) return node;
  for (int i = 0; i < node->ArgCount(); i++)
    if (const QmkExpr* f = FindFirst(node->Args(i), op)) return f;
  return nullptr;
}

void FindAll(const QmkExpr* node, int op, std::vector<const QmkExpr*>& found) {
  if (!node) return;
  if (node->Oper() == op) {
    found.push_back(node);
    return;
  }
  for (int i = 0; i < node->ArgCount(); i++) FindAll(node->Args(i), op, found);
}

// The operation of the name; 0 for none.
int OperNamed(const char* operName) {
  // Operations are searched from 1, which leaves 0 free to mean that no name matched.
  for (int op = 1; op <= QMK_OPER_LAST; op++)
    if (VString(operName) == QmkOperName(op)) return op;
  return 0;
}

void RunMessage(int kind, const QmkTxtPosn& posn, const VString& text) {
  // Formatted at once, because gMainFile is only valid during the parse; without an active run the
  // message is dropped.
  if (gRun) gRun->printed.push_back(QmkFormatMessage(kind, posn, text, gMainFile));
}

}  // namespace

int QmkDumpCategoryOf(const QmkExpr* node) {
  switch (node->Oper()) {
    case SYMBOL_TABLE_ELT: return static_cast<const QmkSymTabElt*>(node)->category;
    case NAMED_OBJ_DEF: return static_cast<const QmkNamedObjDef*>(node)->category;
    case NAMED_OBJ_USE: return static_cast<const QmkNamedObjUse*>(node)->category;
    default: return -1;
  }
}

void QmkDumpTree(std::ostream& os, const QmkExpr* node, const QmkDumpOptions& options) { Dump(os, node, options); }

std::string QmkDumpTree(const QmkExpr* node, const QmkDumpOptions& options) {
  std::ostringstream os;
  Dump(os, node, options);
  return os.str();
}

const QmkExpr* QmkFindFirst(const QmkExpr* root, const char* operName) {
  const int op = OperNamed(operName);
  return op ? FindFirst(root, op) : nullptr;
}

std::vector<const QmkExpr*> QmkFindAll(const QmkExpr* root, const char* operName) {
  std::vector<const QmkExpr*> found;
  if (const int op = OperNamed(operName)) FindAll(root, op, found);
  return found;
}

std::string QmkFormatMessage(int kind, const QmkTxtPosn& posn, const VString& text, const VString* mainFile) {
  std::ostringstream os;
  if (posn.line != 0 || posn.column != 0) {
    if (!mainFile || QmkSrcFileName(posn.file) != *mainFile) os << QmkSrcFileName(posn.file) << ':';
    os << posn.line << ':' << posn.column + 1 << ": ";
  }
  switch (kind) {
    case MSG_WARN: os << "Warning: "; break;
    case MSG_ERR: os << "ERROR: "; break;
    case MSG_SEVERE: os << "SEVERE ERROR: "; break;
    case MSG_TERMINAL: os << "Terminal ERROR: "; break;
    default: break;
  }
  os << text;
  return os.str();
}

QmkParseRun::QmkParseRun() {
  parser.primaryDialect = QMK_DIALECT_ICOBOL;
  parser.secondaryDialect = QMK_DIALECT_NONE;
  parser.allowedDialects = QmkAllDialects();
  parser.AddFlags(255);
  parser.messageCallback = RunMessage;
}

QmkParseRun::~QmkParseRun() { delete tree; }

int QmkParseRun::SetOptions(const std::vector<std::string>& words, std::string* errors, const QmkCommandLineFlags* extra) {
  const QmkCommandLineFlag own[] = {
      QmkCommandLineFlag('b', "null-args", &parser.nullArgs, nullptr, nullptr, nullptr, 0,
                         "Fill absent arguments with null nodes", 255),
      QmkCommandLineFlag(),
  };
  VString error;
  // The registry is shared by all runs, and the records added here point into this run's parser,
  // so it is reset first.
  QmkFlagRegistry.Reset();
  if (QmkAddCommandLineFlags(own, error, 255) || QmkAddCommandLineFlags(parser.optionTable, error, 255) ||
      (extra && QmkAddCommandLineFlags(*extra, error, 255))) {
    if (errors) *errors = error.c_str();
    return 23;
  }
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  VStringList files, errs;
  // Starts at index 0, as the words have no program name in front. A word left over as a file
  // name, such as prog.cob, turns into error 21.
  int rc = QmkFlagRegistry.SetCLFlags(0, static_cast<int>(argv.size()), argv.data(), files, errs);
  if (rc == 0 && files.head) {
    errs.Append(VFormat("not an option: %s", files.head->value.c_str()));
    rc = 21;
  }
  if (rc == 0) {
    rc = parser.ResolveDialectDefaults(error);
    if (rc) errs.Append(error);
  }
  if (errors)
    for (auto* c = errs.head; c; c = c->next) *errors += std::string(c->value.c_str()) + "\n";
  return rc;
}

int QmkParseRun::Parse(const char* fileName, bool shortPositions) {
  const VString main(fileName);
  gRun = this;
  gMainFile = shortPositions ? &main : nullptr;
  QmkMessageHookFn savedHook = QmkMessageHook;
  QmkMessageHook = RunMessage;
  delete tree;
  tree = nullptr;
  messages.Clear();
  // The counter is global; zeroing it makes each parse start from the same count.
  QmkNodeCounter = 0;
  result = parser.Parse(fileName, &tree, &messages);
  // Must run before gMainFile is cleared below, or the main file's name would show up in these
  // messages.
  for (const QmkToken* m : messages) printed.push_back(QmkFormatMessage(m->kind, m->range.begin, m->text, gMainFile));
  QmkMessageHook = savedHook;
  gRun = nullptr;
  gMainFile = nullptr;
  return result;
}

QmkExpr* QmkParseRun::ParseIcobolSource(const std::string& path, const std::string& source) {
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the file before Parse opens it.
  std::ofstream(path) << source;
  std::string errors;
  if (SetOptions({"-lang=icobol", "-line-format=fixed"}, &errors)) return nullptr;
  Parse(path.c_str(), true);
  return tree;
}

int QmkParseDumpMain(int argc, const char* const* argv) {
  std::vector<std::string> words;
  std::vector<std::string> files;
  std::string focus;
  std::string focusAll;
  QmkDumpOptions dump;
  for (int i = 1; i < argc; i++) {
    const std::string w = argv[i];
    // rfind with position 0 is a prefix test, and 7 and 11 are the prefix lengths. -focus-all=X
    // fails the first test because its seventh character is a dash, not an equals sign.
    if (w.rfind("-focus=", 0) == 0)
      focus = w.substr(7);
    else if (w.rfind("-focus-all=", 0) == 0)
      focusAll = w.substr(11);
    else if (w == "-tokens")
      dump.tokens = true;
    else if (!w.empty() && w[0] == '-')
      words.push_back(w);
    else
      files.push_back(w);
  }
  if (files.empty()) {
    std::cout << "parsedump: no input file\n";
    return 21;
  }
  int rc = 0;
  for (const std::string& file : files) {
    QmkParseRun run;
    std::string errors;
    // An option error ends the tool at once, as the same words are applied to every file.
    if (int r = run.SetOptions(words, &errors)) {
      std::cout << errors;
      return r;
    }
    const int result = run.Parse(file.c_str(), false);
    for (const std::string& m : run.printed) std::cout << m << '\n';
    std::cout << "result " << result << '\n';
    // With both focus options given, -focus-all wins. Without a tree it prints nothing, as FindAll
    // returns at once on null.
    if (!focusAll.empty()) {
      for (const QmkExpr* node : QmkFindAll(run.tree, focusAll.c_str())) std::cout << QmkDumpTree(node, dump) << '\n';
    } else if (run.tree) {
      // An operation that is not found gives a null node, which Dump prints as a dash.
      std::cout << QmkDumpTree(focus.empty() ? run.tree : QmkFindFirst(run.tree, focus.c_str()), dump) << '\n';
    }
    if (result > rc) rc = result;
  }
  return rc;
}

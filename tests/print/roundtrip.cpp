#include "tests/print/roundtrip.h"

#include <filesystem>
#include <sstream>

#include "qmk/name_nodes.h"
#include "qmk/oper_catalogue.h"
#include "qmk/print/printer.h"
#include "tests/parser/parsedump.h"

namespace {

// One line per node in pre-order: the path of operations and slot numbers
// leading to it, then what is compared of the node itself.
struct Flat {
  std::vector<std::string> lines;
  std::vector<const QmkExpr*> nodes;
  int copybooks = 0;
};

bool IsBoundary(int op) {
  return op == STMT_INLINED_COPY_BEG || op == STMT_INLINED_COPY_END || op == STMT_INLINED_INCLUDE_BEG ||
         op == STMT_INLINED_INCLUDE_END;
}

// A REPLACE statement: printed from the templates it is a comment (the
// tree holds its replacements made), and the second parse has no node for it.
bool IsReplace(int op) { return op == STMT_REPLACE || op == STMT_REPLACE_OFF; }

// Whether a node is not read again from the print: a copybook boundary with
// the copybooks inline, a REPLACE statement always.
bool Vanishes(const QmkExpr* node, bool skipBoundaries) {
  return node && ((skipBoundaries && IsBoundary(node->Oper())) || IsReplace(node->Oper()));
}

// A list that holds nothing but such nodes: what stands in its place when
// it is read again is a null node.
bool OnlyBoundaries(const QmkExpr* node, bool skipBoundaries) {
  if (!node || !QmkOperIsList(node->Oper()) || node->ArgCount() == 0) return false;
  for (int i = 0; i < node->ArgCount(); i++)
    if (!Vanishes(node->Args(i), skipBoundaries)) return false;
  return true;
}

void Flatten(Flat& out, const QmkExpr* node, const std::string& path, bool skipBoundaries) {
  std::string self;
  if (OnlyBoundaries(node, skipBoundaries)) {
    out.lines.push_back(path + " NULL_NODE");
    out.nodes.push_back(node);
    return;
  }
  if (!node) {
    self = "-";
  } else {
    const int op = node->Oper();
    self = QmkOperName(op);
    if (QmkDumpCategoryOf(node) >= 0) self += "[" + std::to_string(QmkDumpCategoryOf(node)) + "]";
    if (node->HasImage() && op != NAMED_OBJ_USE) self += " " + std::string(node->Image().c_str());
  }
  out.lines.push_back(path + " " + self);
  out.nodes.push_back(node);
  if (node && node->Oper() == STMT_INLINED_COPY_BEG) out.copybooks++;
  if (!node || node->IsNull()) return;
  const int op = node->Oper();
  const std::string here = path + "/" + QmkOperName(op);
  int element = 0;  // list elements are numbered without the boundary nodes
  for (int i = 0; i < node->ArgCount(); i++) {
    if (!QmkOperIsList(op) && QmkArgSlotIsComputed(op, i)) continue;
    const QmkExpr* arg = node->Args(i);
    const bool boundary = Vanishes(arg, skipBoundaries);
    if (boundary && QmkOperIsList(op)) continue;
    if (boundary) {
      // A boundary alone in a slot: read inline, the slot holds a null node.
      out.lines.push_back(here + ":" + std::to_string(i) + " NULL_NODE");
      out.nodes.push_back(arg);
      element++;
      continue;
    }
    Flatten(out, arg, here + ":" + std::to_string(QmkOperIsList(op) ? element : i), skipBoundaries);
    element++;
  }
}

// The line of the printed text a node of the second tree came from.
int LineOf(const QmkExpr* node) {
  if (!node) return 0;
  for (int i = 0; i < node->ArgCount(); i++) {
    const QmkArgSlot* slot = node->ArgSlots(i);
    if (slot)
      for (const QmkToken* t : slot->headTokens)
        if (t->range.begin.line) return static_cast<int>(t->range.begin.line);
    if (int line = LineOf(node->Args(i))) return line;
  }
  for (const QmkToken* t : node->OwnTokens())
    if (t->range.begin.line) return static_cast<int>(t->range.begin.line);
  return 0;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); i++) s += (i ? "\n" : "") + lines[i];
  return s;
}

std::string MessageTexts(const QmkTokenList& messages) {
  std::vector<std::string> lines;
  for (const QmkToken* m : messages) lines.push_back(QmkFormatMessage(m->kind, m->range.begin, m->text));
  return Joined(lines);
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream is(text);
  std::vector<std::string> words;
  for (std::string w; is >> w;) words.push_back(w);
  return words;
}

std::string FirstDifference(const Flat& a, const Flat& b) {
  size_t i = 0;
  while (i < a.lines.size() && i < b.lines.size() && a.lines[i] == b.lines[i]) i++;
  if (i == a.lines.size() && i == b.lines.size()) return "";
  std::ostringstream os;
  os << "first difference at node " << i;
  if (i < b.nodes.size()) os << " (printed line " << LineOf(b.nodes[i]) << ")";
  os << ":\n  first parse:  " << (i < a.lines.size() ? a.lines[i] : "(end of tree)")
     << "\n  second parse: " << (i < b.lines.size() ? b.lines[i] : "(end of tree)");
  return os.str();
}

}  // namespace

RoundTripResult RoundTrip(const std::string& file, const std::string& options, const std::string& outDir,
                          const std::string& copyDir) {
  namespace fs = std::filesystem;
  RoundTripResult r;
  const bool inlineCopies = copyDir.empty();
  Flat first;
  {
    QmkParseRun run;
    if (run.SetOptions(Words(options), &r.firstMessages) != 0) {
      r.firstResult = 21;
      return r;
    }
    r.firstResult = run.Parse(file.c_str(), false);
    r.firstMessages = Joined(run.printed);
    if (!run.tree) return r;
    Flatten(first, run.tree, "", inlineCopies);
    r.copybooks = first.copybooks;

    fs::create_directories(outDir);
    if (!inlineCopies) fs::create_directories(copyDir);
    r.printedFile = outDir + "/" + fs::path(file).filename().string();
    QmkPrettyPrinter printer;
    printer.copyDir = VString(copyDir.c_str());
    QmkTokenList messages;
    r.printResult = printer.PrintToFile(r.printedFile.c_str(), run.tree, &messages);
    r.printMessages = MessageTexts(messages);
    r.printedFiles.push_back(r.printedFile);
    if (!inlineCopies)
      for (const auto& e : fs::directory_iterator(copyDir)) r.printedFiles.push_back(e.path().string());
    // The first tree goes before the second parse reads its files.
  }
  if (r.printResult) return r;

  std::string secondOptions = options;
  if (!inlineCopies) {
    // The copybooks are read back from the copybook directory only.
    std::string kept;
    for (const std::string& w : Words(options))
      if (w.rfind("-copylib-dir=", 0) != 0) kept += w + " ";
    secondOptions = kept + "-copylib-dir=" + copyDir;
  }
  QmkParseRun run;
  if (run.SetOptions(Words(secondOptions), &r.secondMessages) != 0) {
    r.secondResult = 21;
    return r;
  }
  r.secondResult = run.Parse(r.printedFile.c_str(), false);
  r.secondMessages = Joined(run.printed);
  Flat second;
  Flatten(second, run.tree, "", inlineCopies);
  r.difference = FirstDifference(first, second);
  return r;
}

// Program structure: the source root with its special registers, the stack
// of open (nested) programs and the name lookup through it, closing programs
// with the passes that finish them, and filing sections, paragraphs and
// sentences under the procedure target.
#include <cstring>
#include <ostream>

#include "qmk/expr_walk.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/process.h"
#include "qmk/symtab.h"

namespace {

// Dialect indexes as bits of one word, for the table below.
constexpr uint32_t D(int index) { return 1u << index; }
constexpr uint32_t kDebugDialects =
    D(QMK_DIALECT_ANSI74) | D(QMK_DIALECT_ANSI85) | D(QMK_DIALECT_OSVS) | D(QMK_DIALECT_VSII) | D(QMK_DIALECT_SAA) |
    D(QMK_DIALECT_XOPEN) | D(QMK_DIALECT_MF) | D(QMK_DIALECT_MS) | D(QMK_DIALECT_RM) | D(QMK_DIALECT_RM85) |
    D(QMK_DIALECT_DOSVS) | D(QMK_DIALECT_UNIVAC) | D(QMK_DIALECT_FSC) | D(QMK_DIALECT_NET) | D(QMK_DIALECT_FSCNET);
constexpr uint32_t kOsDos = D(QMK_DIALECT_OSVS) | D(QMK_DIALECT_DOSVS);
constexpr uint32_t kVsiiFsc = D(QMK_DIALECT_VSII) | D(QMK_DIALECT_FSC);
constexpr uint32_t kSortDialects =
    D(QMK_DIALECT_OSVS) | D(QMK_DIALECT_VSII) | D(QMK_DIALECT_DOSVS) | D(QMK_DIALECT_FSC);

struct SpecialRegister {
  QmkDataItemRow item;
  uint32_t dialects;  // dialect indexes as bits
};

// The special registers, in declaration order.
const SpecialRegister kSpecialRegisters[] = {
    {{0, 1, "DEBUG-ITEM", "", DU_NONE, nullptr}, kDebugDialects},
    {{1, 5, "DEBUG-LINE", "X(6)", DU_NONE, nullptr}, kDebugDialects},
    {{1, 5, "DEBUG-NAME", "X(30)", DU_NONE, nullptr}, kDebugDialects},
    {{1, 5, "DEBUG-SUB-1", "S9(4)", DU_NONE, nullptr}, kDebugDialects},
    {{1, 5, "DEBUG-SUB-2", "S9(4)", DU_NONE, nullptr}, kDebugDialects},
    {{1, 5, "DEBUG-SUB-3", "S9(4)", DU_NONE, nullptr}, kDebugDialects},
    {{1, 5, "DEBUG-CONTENTS", "X(128)", DU_NONE, nullptr}, kDebugDialects},
    {{0, 1, "CURRENT-DATE", "X(8)", DU_NONE, nullptr}, kOsDos},
    {{0, 1, "TIME-OF-DAY", "9(6)", DU_DISPLAY, nullptr}, kOsDos},
    {{0, 1, "RETURN-CODE", "S9(4)", DU_COMP, nullptr},
     D(QMK_DIALECT_OSVS) | D(QMK_DIALECT_VSII) | D(QMK_DIALECT_SAA) | D(QMK_DIALECT_XOPEN) | D(QMK_DIALECT_MF) |
         D(QMK_DIALECT_RM85) | D(QMK_DIALECT_DOSVS) | D(QMK_DIALECT_FSC) | D(QMK_DIALECT_FSCNET)},
    {{0, 1, "SHIFT-IN", "X(1)", DU_NONE, nullptr}, kVsiiFsc},
    {{0, 1, "SHIFT-OUT", "X(1)", DU_NONE, nullptr}, kVsiiFsc},
    {{0, 1, "TALLY", "9(5)", DU_COMP, nullptr}, kSortDialects},
    {{0, 1, "WHEN-COMPILED", "X(20)", DU_NONE, nullptr},
     D(QMK_DIALECT_OSVS) | D(QMK_DIALECT_VSII) | D(QMK_DIALECT_SAA) | D(QMK_DIALECT_MF) | D(QMK_DIALECT_DOSVS) |
         D(QMK_DIALECT_FSC) | D(QMK_DIALECT_FSCNET)},
    {{0, 1, "LIN", "9(4)", DU_COMP, nullptr}, D(QMK_DIALECT_MS)},
    {{0, 1, "COL", "9(4)", DU_COMP, nullptr}, D(QMK_DIALECT_MS)},
    {{0, 1, "SORT-CONTROL", "X(8)", DU_NONE, nullptr}, kVsiiFsc},
    {{0, 1, "SORT-CORE-SIZE", "S9(8)", DU_COMP, nullptr}, kSortDialects},
    {{0, 1, "SORT-FILE-SIZE", "S9(8)", DU_COMP, nullptr}, kSortDialects},
    {{0, 1, "SORT-MESSAGE", "X(8)", DU_NONE, nullptr}, D(QMK_DIALECT_OSVS) | D(QMK_DIALECT_VSII) | D(QMK_DIALECT_FSC)},
    {{0, 1, "SORT-MODE-SIZE", "S9(5)", DU_COMP, nullptr}, kSortDialects},
    {{0, 1, "SORT-RETURN", "S9(4)", DU_COMP, nullptr}, kSortDialects},
};
constexpr int kSpecialRegisterCount = sizeof kSpecialRegisters / sizeof kSpecialRegisters[0];

bool IsAbsent(const QmkExpr* node) { return !node || node->IsNull(); }

// The symbol table of a program-stack entry: the file's for the root.
QmkExpr* TableOf(QmkExpr* entry) {
  return entry->Args(entry->Oper() == COBOL_FILE ? FILE_SYMBOL_TABLE : PROG_SYMBOL_TABLE);
}

// The name that a PROGRAM-ID paragraph gives the program, or null.
const QmkExpr* ProgramNameDef(const QmkExpr* program) {
  const QmkExpr* n = program;
  for (int slot : {PROG_IDENT_DIV, DI_PROGRAM_ID, PPID_NAME}) {
    if (n->ArgCount() <= slot) return nullptr;
    n = n->Args(slot);
    if (IsAbsent(n)) return nullptr;
  }
  return n;
}

}  // namespace

std::vector<QmkDataItemRow> QmkSpecialRegisterItems(QmkDialects dialects) {
  std::vector<QmkDataItemRow> rows;
  uint32_t present = 0;
  for (int d = 1; d < QMK_DIALECT_COUNT; d++)
    if (QmkHasDialect(dialects, d)) present |= D(d);
  for (int i = 0; i < kSpecialRegisterCount; i++)
    if (kSpecialRegisters[i].dialects & present) rows.push_back(kSpecialRegisters[i].item);
  rows.push_back(QmkDataItemRow{0, 0, nullptr, nullptr, 0, nullptr});
  return rows;
}

void QmkParserImpl::StartSource() {
  QmkExpr* root = new QmkExprOper(COBOL_FILE);
  sourceRoot = root;
  programStack[programDepth++] = root;
  root->SetArg(FILE_EXTERNAL_DEFS, new QmkExprOper(DECL_DD_LIST), -1, 0);
  QmkExpr* externals = root->Args(FILE_EXTERNAL_DEFS);
  currentSymTab = new QmkExprOper(SYMBOL_TABLE_ELT_LIST);
  root->SetArg(FILE_SYMBOL_TABLE, currentSymTab, -1, 0);
  const std::vector<QmkDataItemRow> rows = QmkSpecialRegisterItems(dialects);
  if (rows.size() > 1) {
    VString error;  // the table's depths are right; nothing to report
    QmkDeclDataItemHierarchy(externals, rows.data(), 0, root, &error);
  }
  for (int i = 0; i < setConstants.count; i++) lexer.SetConstant(setConstants.items[i], root);
}

QmkExpr* QmkParserImpl::StartProgram() {
  if (debugSymTabTrace) *QmkTraceStream << "\n*=== QmkParserImpl::StartProgram() ===\n";
  QmkExpr* p = new QmkExprOper(COBOL_PROGRAM);
  if (programDepth >= kProgramStackSize) {
    messageCallback(MSG_TERMINAL, lastTokenPosn, "Too many levels of Nested Programs");
    return p;
  }
  // The root alone on the stack: the program is no contained one, and no
  // DECIMAL-POINT or CURRENCY SIGN clause of an earlier program applies to it.
  if (programDepth == 1) {
    lexer.decimalPoint = '.';
    currencySign = '$';
  }
  programSwitches[programDepth] = {lexer.decimalPoint, currencySign};
  programStack[programDepth++] = p;
  currentSymTab = new QmkExprOper(SYMBOL_TABLE_ELT_LIST);
  p->SetArg(PROG_SYMBOL_TABLE, currentSymTab, -1, 0);
  return p;
}

namespace {

unsigned NameHash(const VString& name) {
  uint32_t h = 2166136261u;
  for (unsigned i = 0; i < name.length; i++) h = (h ^ static_cast<unsigned char>(name.text[i])) * 16777619u;
  return h ^ (h >> 15);
}

const VString& NameAt(const QmkExpr* table, int i) {
  return static_cast<const QmkSymTabElt*>(table->SlotInRange(i)->Arg())->name;
}

// The search of the elements [first, end) of a symbol table (one of its
// runs) from a hinted index outwards, in steps that double, then halving:
// the element's index, or -(insertion point) - 1.
// Every insertion into a symbol table goes to the place the table search
// gives in its run and only after the name was not found there, and a
// rename moves the element to its sorted place under a name no other
// element has: the elements of each run are sorted and their names unique.
// In such a run a name has one place, so this search gives what the binary
// search gives.
int SearchFrom(const QmkExpr* table, int first, int end, uint32_t hint, const VString& name) {
  if (end <= first) return -first - 1;
  const int i = hint < static_cast<uint32_t>(first) ? first
                : hint < static_cast<uint32_t>(end)  ? static_cast<int>(hint)
                                                     : end - 1;
  int c = QmkSymTabNameOrder(NameAt(table, i), name);
  if (c == 0) return i;
  // Below lo (or lo itself, when >= first) the names are smaller, from hi on larger.
  int lo = i, hi = i;
  if (c < 0) {
    for (int step = 1;; step *= 2) {
      hi = lo + step;
      if (hi >= end) {
        hi = end;
        break;
      }
      c = QmkSymTabNameOrder(NameAt(table, hi), name);
      if (c == 0) return hi;
      if (c > 0) break;
      lo = hi;
    }
  } else {
    for (int step = 1;; step *= 2) {
      lo = hi - step;
      if (lo < first) {
        lo = first - 1;
        break;
      }
      c = QmkSymTabNameOrder(NameAt(table, lo), name);
      if (c == 0) return lo;
      if (c < 0) break;
      hi = lo;
    }
  }
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    c = QmkSymTabNameOrder(NameAt(table, mid), name);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid;
    else
      hi = mid;
  }
  return -hi - 1;
}

}  // namespace

QmkSymTabElt* QmkParserImpl::FindNameInProg(const VString& name) {
  if (debugSymTabTrace) *QmkTraceStream << "*FindNameInProg: " << name << '\n';
  if (programDepth == 0) return nullptr;
  const int innermost = programDepth - 1;
  QmkExpr* table = TableOf(programStack[innermost]);
  int insertAt = 0;
  int from = innermost;
  // The search from the hint stands in for the innermost table's binary
  // search where that would print nothing and report nothing: without the
  // table trace and the null-node mode. Names are looked up again and again
  // and the table changes little in between, so the place where a name was
  // last seen is where it is, or a few elements on.
  // Names added lately wait in the table's second run: the run the hint
  // points into is searched first, and a new name goes into the second run
  // while insertions go there.
  if (!QmkSymTabTraceLevel && !QmkNullNodeMode && table) {
    uint32_t& hint = nameHints[NameHash(name) % kNameHintCount];
    const int run = QmkSymTabRunFor(table);
    const int n = table->ArgCount();
    const int sorted = run < 0 ? n : run;
    const bool laterFirst = sorted < n && hint >= static_cast<uint32_t>(sorted);
    const int first = laterFirst ? SearchFrom(table, sorted, n, hint, name) : SearchFrom(table, 0, sorted, hint, name);
    int r = first;
    if (r < 0 && sorted < n)
      r = laterFirst ? SearchFrom(table, 0, sorted, hint, name) : SearchFrom(table, sorted, n, hint, name);
    if (r >= 0) {
      hint = static_cast<uint32_t>(r);
      return static_cast<QmkSymTabElt*>(table->SlotInRange(r)->Arg());
    }
    // The place in the second run, from the search that covered it.
    const int inRun = laterFirst ? first : sorted < n ? r : -n - 1;
    insertAt = run < 0 ? -first - 1 : -inRun - 1;
    hint = static_cast<uint32_t>(insertAt);
    from = innermost - 1;
  }
  for (int i = from; i >= 0; i--) {
    QmkSymTabElt* e = QmkSymTabFind(TableOf(programStack[i]), name, i == innermost ? &insertAt : nullptr);
    if (!e) continue;
    if (i == innermost || i == 0) return e;
    switch (e->category) {
      case QMK_CAT_SYMBOLIC_CHAR:
      case QMK_CAT_SYMBOLIC_CONSTANT:
      case QMK_CAT_USER_FIGURATIVE_CONST:
      case QMK_CAT_CONSTANT_NAME:
      case QMK_CAT_PROGRAM_NAME: return e;
      default: break;
    }
  }
  QmkSymTabElt* e = new QmkSymTabElt(name);
  QmkSymTabInsertElt(table, e, insertAt);
  return e;
}

void QmkParserImpl::EndProgram(QmkExpr* header) {
  if (!header || header->Oper() != END_COBOL_PROGRAM) {
    messageCallback(MSG_TERMINAL, lastTokenPosn, "QmkParserImpl::EndProgram: expecting END PROGRAM header");
    delete header;
    return;
  }
  if (programDepth < 2) {
    ParserError(MSG_ERR, "There are no more programs to END. Ignored.");
    delete header;
    return;
  }
  // END_COBOL_PROGRAM__NAME -> NAMED_OBJ_USE -> OF_IN_LIST -> NAME_USE.
  const QmkExpr* use = header->Args(END_COBOL_PROGRAM__NAME);
  const QmkExpr* word = nullptr;
  if (!IsAbsent(use) && use->ArgCount() > 0) {
    const QmkExpr* list = use->Args(0);
    if (!IsAbsent(list) && list->ArgCount() > 0) word = list->Args(0);
  }
  const VString endName = IsAbsent(word) ? VString() : word->Image();
  QmkExpr* program = programStack[programDepth - 1];
  const QmkExpr* def = ProgramNameDef(program);
  if (def && !IsAbsent(word) && def->Image().length == endName.length && VStringCompare(def->Image(), endName) == 0) {
    program->SetArg(PROG_END_PROGRAM, header, -1, 0);
    FinishProgram(1);
    return;
  }
  ParserError(MSG_ERR, VFormat("END PROGRAM %s does not end the current Program. Ignored.", endName.c_str()));
  delete header;
}

void QmkParserImpl::FinishSource(int failed) {
  if (failed) {
    for (int i = 1; i < programDepth; i++) {
      delete programStack[i];
      programStack[i] = nullptr;
    }
    if (programDepth > 1) programDepth = 1;
    return;
  }
  if (programDepth >= 3) ParserError(MSG_ERR, "There is more than one un-ENDed Program. Ending them all.");
  if (programDepth >= 2) FinishProgram(programDepth - 1);
}

void QmkParserImpl::FinishProgram(int n) {
  const int k = programDepth - n;
  if (k < 1) {
    ParserError(MSG_ERR, "Do not have that many programs to end. Ignored.");
    return;
  }
  QmkExpr* container = programStack[k - 1];
  const bool inFile = container->Oper() == COBOL_FILE;
  const int listSlot = inFile ? FILE_CONTAINED_PROGS : PROG_CONTAINED_PROGS;
  const int tableSlot = inFile ? FILE_SYMBOL_TABLE : PROG_SYMBOL_TABLE;
  for (int i = k; i < programDepth; i++) {
    QmkExpr* p = programStack[i];
    if (resolveUseDef) {
      Progress("Resolving Names");
      if (parseCicsEib == 0) {
        // "auto": the first program decides for the rest of this file.
        parseCicsEib = 1;
        for (const char* name : {"EIBAID", "EIBTRMID", "EIBRESP"})
          if (QmkSymTabFind(p->Args(PROG_SYMBOL_TABLE), name)) {
            parseCicsEib = 2;
            break;
          }
      }
      if (parseCicsEib != 1) QmkWalk(p, nullptr, "QmkAddCicsEibDecls", QmkAddCicsEibDecls, nullptr, nullptr);
      resolvingProgram = i;
      WalkTheTree(p, p, QmkResolveNameUse);
      resolvingProgram = 0;
      Progress("*");
    }
    QmkAcceptDisplayPass(p);
    if (IsAbsent(p->Args(PROG_CONTAINED_PROGS))) p->SetArg(PROG_CONTAINED_PROGS, new QmkNullExpr, -1, 0);
    if (IsAbsent(p->Args(PROG_END_PROGRAM))) p->SetArg(PROG_END_PROGRAM, new QmkNullExpr, -1, 0);
    container->SetArgToList(listSlot, COBOL_PROGRAM_LIST, p);
  }
  currentSymTab = container->Args(tableSlot);
  lexer.decimalPoint = programSwitches[k].decimalPoint;
  // Back at the file's level the currency sign stays that of its last
  // program (the next program starts with '$' anyway).
  if (!inFile) currencySign = programSwitches[k].currencySign;
  programDepth -= n;
}

void QmkParserImpl::ResetProcState() {
  currentSection = nullptr;
  currentParagraph = nullptr;
}

void QmkParserImpl::ProcessNewProc(QmkExpr* node) {
  if (!node) return;
  const int op = node->Oper();
  const bool section = op == SECTION_PROC, paragraph = op == PARA_PROC;
  const bool sentence = op == SENTENCE || op == SENTENCE_EMPTY || op == STMT__SYNTAX_ERROR ||
                        op == STMT_UNINLINED_COPY || op == STMT_INLINED_COPY_BEG || op == STMT_INLINED_COPY_END ||
                        op == STMT_REPLACE || op == STMT_REPLACE_OFF || op == STMT_INLINED_INCLUDE_BEG ||
                        op == STMT_INLINED_INCLUDE_END || op == STMT_UNINLINED_INCLUDE;
  if (!section && !paragraph && !sentence) {
    messageCallback(MSG_TERMINAL, lastTokenPosn, "QmkParserImpl::ProcessNewProc: bad proc type");
    return;
  }
  if (!procContainer) {
    // Only after error recovery discarded the division being read: the
    // element's text goes to the error node.
    QmkDiscardValue(node, QMK_DISCARD_POPPED);
    return;
  }
  if (section) {
    currentSection = node;
    currentParagraph = nullptr;
    procContainer->SetArgToList(procContainerSlot, SECTION_PROC_LIST, node);
    return;
  }
  if (IsAbsent(currentSection)) {
    currentSection = new QmkExprOper(SECTION_PROC);
    procContainer->SetArgToList(procContainerSlot, SECTION_PROC_LIST, currentSection);
  }
  if (paragraph) {
    currentParagraph = node;
    currentSection->SetArgToList(SECTION_PARAS, PARA_PROC_LIST, node);
    return;
  }
  if (IsAbsent(currentParagraph)) {
    currentParagraph = new QmkExprOper(PARA_PROC);
    currentSection->SetArgToList(SECTION_PARAS, PARA_PROC_LIST, currentParagraph);
  }
  currentParagraph->SetArgToList(PARA_SENTENCES, SENTENCE_LIST, node);
}

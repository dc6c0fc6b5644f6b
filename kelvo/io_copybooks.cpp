// I/O statements moved to copybooks: each file input-output statement goes
// into a paragraph of its own whose sentence prints as a copybook, and a
// PERFORM of that paragraph takes its place.
#include <string>
#include <unordered_set>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_procedures.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/posn.h"
#include "qmk/symtab.h"

namespace {

const char* const kParagraphName = "IOPARA";
const char* const kSectionName = "FSC-IOPARA-SECTION";

// Numbers the paragraphs of the whole run, so that no two copybooks of one
// run get the same name: IOPARA, IOPARA-1, IOPARA-2, ...
int g_moved_statements = 0;

// The word of an I/O statement that is moved into a copybook; none for
// any other statement.
const char* MovedStatementWord(int op) {
  switch (op) {
    case STMT_OPEN: return "OPEN";
    case STMT_READ: return "READ";
    case STMT_WRITE: return "WRITE";
    case STMT_CLOSE: return "CLOSE";
    case STMT_START: return "START";
    case STMT_DELETE: return "DELETE";
    case STMT_REWRITE: return "REWRITE";
    default: return nullptr;
  }
}

// The first statement in the node, in any phrase at any depth, that acts on
// the place where the node is written, so that it would do something else
// from a performed paragraph: NEXT SENTENCE would end the paragraph's
// sentence, EXIT PERFORM, PARAGRAPH or SECTION would leave another
// procedure (or none), and GO TO would leave the paragraph with its PERFORM
// still active. Its words; none when there is no such statement.
const char* PlaceBoundStatement(QmkExpr* node) {
  static constexpr int kOps[] = {STMT_NEXT_SENTENCE, STMT_EXIT_PERFORM, STMT_EXIT_PARAGRAPH,
                                 STMT_EXIT_SECTION,  STMT_GOTO,         STMT_GOTO_DEPENDING};
  struct Pred : QmkExprPred {
    int operator()(QmkExpr* n) const override {
      for (const int op : kOps)
        if (n && n->Oper() == op) return 1;
      return 0;
    }
    uint64_t OperBits() const override {
      uint64_t bits = 0;
      for (const int op : kOps) bits |= QmkOperBit(op);
      return bits;
    }
  };
  QmkExpr* found = FindDescendant(node, Pred());
  switch (found ? found->Oper() : -1) {
    case -1: return nullptr;
    case STMT_NEXT_SENTENCE: return "NEXT SENTENCE";
    case STMT_EXIT_PERFORM: return "EXIT PERFORM";
    case STMT_EXIT_PARAGRAPH: return "EXIT PARAGRAPH";
    case STMT_EXIT_SECTION: return "EXIT SECTION";
    default: return "GO TO";
  }
}

// The section that receives the paragraphs of the program: a generated
// section of its own, so that a PERFORM of the program's last section does
// not run the moved statements again.
QmkExpr* IoSection() {
  static KelvoProgramRecord<> record;
  QmkExpr* program = KelvoCurrentProgram("ZrpMoveIOStatementsToCopybooks");
  if (!record.Has(program)) {
    QmkExpr* section = new QmkExprOper(SECTION_PROC);
    section->SetArg(SECTION_NAME, QmkNewNamedObjDef(kSectionName, QMK_CAT_SECTION_NAME, 1, program));
    section->SetArg(SECTION_PARAS, new QmkExprOper(PARA_PROC_LIST));
    KelvoAppendGeneratedSection(section);
    record.Set(program, section);
  }
  return record.Get(program);
}

QmkExpr* Text(const VString& text) { return new QmkCharString(text); }

// The file names (without their directories, in upper case) of the source
// files read in this run, inputs and copybooks.
std::unordered_set<std::string> g_source_file_names;

// Whether a source file read in this run has the file name: under the
// copybook directory the generated copybook would take the place of that
// copybook's copy. Compared without regard to case, as some file systems do.
bool IsSourceFileName(const VString& fileName) {
  const VString wanted = VToUpper(fileName);
  return g_source_file_names.count(std::string(wanted.c_str(), wanted.length)) > 0;
}

// The next paragraph name of the run whose copybook is no source file.
VString NextParagraphName() {
  VString name;
  do {
    name = g_moved_statements ? VFormat("%s-%d", kParagraphName, g_moved_statements) : VString(kParagraphName);
    g_moved_statements++;
  } while (IsSourceFileName(name + ".cpy"));
  return name;
}

}  // namespace

void KelvoNoteSourceFiles() {
  for (int i = 1; i < QmkSrcFileTable.count; i++) {
    const VString base = VToUpper(FileBaseName(QmkSrcFileTable.entries[i].name, 1));
    g_source_file_names.emplace(base.c_str(), base.length);
  }
}

QmkNamedObjDef* MoveStatementsToCopybook(const VString& name, QmkExpr* statements) {
  QmkExpr* program = KelvoCurrentProgram("MoveStatementsToCopybook");
  QmkNamedObjDef* def = QmkNewNamedObjDef(name, QMK_CAT_PARA_NAME, 1, program);
  QmkExpr* list = statements->Oper() == STMT_LIST ? statements : CreateStmtList(statements);
  QmkExpr* sentence = new QmkExprOper(SENTENCE, list);
  // The paragraph holds the definition; the caller inserts it.
  new QmkExprOper(PARA_PROC, def, new QmkExprOper(SENTENCE_LIST, sentence));
  const VString file = VString("./") + def->Image() + ".cpy";
  QmkExpr* begin = new QmkExprOper(STMT_INLINED_COPY_BEG);
  begin->SetArg(STMT_INLINED_COPY_BEG__FILE, new QmkExprOper(OF_IN_LIST, Text(def->Image())));
  begin->SetArg(STMT_INLINED_COPY_BEG__REAL_FILE, Text(file));
  begin->SetArg(STMT_INLINED_COPY_BEG__LEVEL, new QmkIntNumConst(1));
  QmkExpr* end = new QmkExprOper(STMT_INLINED_COPY_END);
  end->SetArg(AX_EOF_REAL_FILE, Text(file));
  end->SetArg(AX_EOF_LEVEL, new QmkIntNumConst(1));
  InsertBefore(sentence, begin);
  InsertAfter(sentence, end);
  return def;
}

int ZrpMoveIOStatementsToCopybooks::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!node || !MovedStatementWord(node->Oper())) return QMK_TRANS_NOT_APPLICABLE;
  // A paragraph without a name moves its statements too. The name is
  // compared as the front end keeps it, in upper case.
  QmkExpr* paragraph = FindAncestor(node, QmkOperPred(PARA_PROC));
  QmkExpr* name = paragraph && QmkSlotFilled(paragraph, PARA_NAME) ? paragraph->Args(PARA_NAME) : nullptr;
  if (name && name->HasImage() && name->Image().SubStr(0, 6) == kParagraphName) return QMK_TRANS_NOT_APPLICABLE;
  // A declarative procedure may not perform the other procedures.
  QmkExpr* parent = node->Parent();
  if (!parent || !QmkOperIsList(parent->Oper()) || KelvoDeclarativeSectionOf(node)) return QMK_TRANS_NOT_APPLICABLE;
  if (const char* bound = PlaceBoundStatement(node)) {
    KelvoWarning(node, VFormat("%s is not moved to a copybook: the %s it holds works only where it is written, "
                               "not in a performed paragraph",
                               MovedStatementWord(node->Oper()), bound));
    return QMK_TRANS_NOT_APPLICABLE;
  }
  WillTransform(0);
  if (!apply) return 0;
  const int index = node->FindMe();
  QmkNamedObjDef* def = MoveStatementsToCopybook(NextParagraphName(), ResetFromSrcWalker(node->Clone()));
  IoSection()->Args(SECTION_PARAS)->AddArg(def->Parent());
  parent->InsArg(CreatePerformProc(def), index);
  delete node->DelThis();
  return 0;
}

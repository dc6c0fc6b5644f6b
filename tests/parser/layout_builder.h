// Test-only builder of data descriptions as the parser leaves them: a
// COBOL_FILE root with one COBOL_PROGRAM whose data division has FILE,
// WORKING-STORAGE, LOCAL-STORAGE and LINKAGE sections. Records are declared
// from hierarchy rows (QmkDeclDataItemHierarchy); the clauses and entries
// that rows cannot express (OCCURS, REDEFINES, RENAMES, SIGN, SYNC, USAGE on a
// present entry, level-66, 78 and 88 entries) are added by name afterwards.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "qmk/data_hier.h"
#include "qmk/expr.h"
#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/name_nodes.h"
#include "qmk/parser/layout.h"
#include "qmk/picture.h"
#include "qmk/symtab.h"

// A row without value: {depth, level, name, picture, usage}.
struct Row {
  int depth;
  int level;
  const char* name;
  const char* picture = nullptr;
  int usage = DU_NONE;
};

class LayoutProgram {
 public:
  QmkExprOper* file;
  QmkExprOper* program;
  QmkExpr* table;
  QmkExpr* data;
  QmkExpr* ws;        // WORKING-STORAGE entries
  QmkExpr* ls;        // LOCAL-STORAGE entries
  QmkExpr* linkage;   // LINKAGE entries
  QmkExpr* fd;        // record descriptions of the one FD
  QmkExpr* external;  // FILE_EXTERNAL_DEFS of the root
  QmkTokenList messages;

  LayoutProgram() {
    file = new QmkExprOper(COBOL_FILE);
    file->SetArg(FILE_SYMBOL_TABLE, new QmkExprOper(SYMBOL_TABLE_ELT_LIST));
    external = new QmkExprOper(DECL_DD_LIST);
    file->SetArg(FILE_EXTERNAL_DEFS, external);
    program = NewProgram();
    file->SetArg(FILE_CONTAINED_PROGS, new QmkExprOper(COBOL_PROGRAM_LIST, program));
    table = program->Args(PROG_SYMBOL_TABLE);
    data = program->Args(PROG_DATA_DIV);
    ws = Section(DS_WORKING_STORAGE);
    ls = Section(DS_LOCAL_STORAGE);
    linkage = Section(DS_LINKAGE);
    fd = new QmkExprOper(DECL_DD_LIST);
    auto* fdEntry = new QmkExprOper(DECL_FD_ENTRY);
    fdEntry->SetArg(FD_LEVEL, new QmkExprOper(FDX_LEVEL));
    auto* fds = new QmkExprOper(DECL_FD_LIST, new QmkExprOper(DECL_FD, fdEntry, fd));
    data->SetArg(DS_FILE, new QmkExprOper(SECTION_FILE, new QmkExprOper(SECTION_FILE_HEADER), fds));
  }
  ~LayoutProgram() { delete file; }
  LayoutProgram(const LayoutProgram&) = delete;
  LayoutProgram& operator=(const LayoutProgram&) = delete;

  // A storage section of the data division; its entry list.
  QmkExpr* Section(int slot) {
    const int op = slot == DS_WORKING_STORAGE ? SECTION_WORKING_STORAGE
                   : slot == DS_LOCAL_STORAGE ? SECTION_LOCAL_STORAGE
                                              : SECTION_LINKAGE;
    auto* list = new QmkExprOper(DECL_DD_LIST);
    data->SetArg(slot, new QmkExprOper(op, list));
    return list;
  }

  // A COBOL_PROGRAM with a symbol table and an empty data division.
  static QmkExprOper* NewProgram() {
    auto* p = new QmkExprOper(COBOL_PROGRAM);
    p->SetArg(PROG_SYMBOL_TABLE, new QmkExprOper(SYMBOL_TABLE_ELT_LIST));
    p->SetArg(PROG_DATA_DIV, new QmkExprOper(DIVISION_DATA));
    return p;
  }

  // Declares the rows into the list (a section's entries or a subordinate
  // list) in the program's symbol table; the hierarchy's result.
  int Declare(QmkExpr* list, std::initializer_list<Row> rows, QmkExpr* scope = nullptr) {
    std::vector<QmkDataItemRow> table_;
    for (const Row& r : rows) table_.push_back({r.depth, r.level, r.name, r.picture, r.usage, nullptr});
    table_.push_back({0, 0, nullptr, nullptr, DU_NONE, nullptr});
    VString error;
    int rc = QmkDeclDataItemHierarchy(list, table_.data(), 0, scope ? scope : program, &error);
    EXPECT_EQ(rc, 0) << error.c_str();
    return rc;
  }

  // --- Finding what was declared ----------------------------------------------

  QmkNamedObjDef* Def(const char* name, int n = 0, QmkExpr* symbols = nullptr) {
    QmkSymTabElt* element = QmkSymTabFind(symbols ? symbols : table, name);
    if (!element) ADD_FAILURE() << "no element " << name;
    int i = 0;
    for (QmkLinkList::Cell* c : element->Links())
      if (c->node->Oper() == NAMED_OBJ_DEF && i++ == n) return static_cast<QmkNamedObjDef*>(c->node);
    ADD_FAILURE() << "no definition " << n << " of " << name;
    return nullptr;
  }
  QmkExpr* Entry(const char* name, int n = 0) { return Def(name, n)->Parent(); }
  QmkExpr* Holder(const char* name, int n = 0) { return Entry(name, n)->Parent(); }
  // The subordinate list of an item, made when it has none.
  QmkExpr* Subs(const char* name) {
    QmkExpr* holder = Holder(name);
    if (!QmkSlotFilled(holder, DDH_ARGS)) holder->SetArg(DDH_ARGS, new QmkExprOper(DECL_DD_LIST));
    return holder->Args(DDH_ARGS);
  }
  // A use of the name bound to its definition, not attached.
  QmkExpr* Use(const char* name, int n = 0) {
    QmkNamedObjUse* use = QmkNewNamedObjUseForSte(QmkSymTabFind(table, name), QMK_CAT_DATA_NAME, nullptr);
    use->BindTo(Def(name, n));
    return use;
  }

  // --- Clauses ----------------------------------------------------------------

  // OCCURS from [TO to] [DEPENDING ON dependingOn]; a bound is an expression
  // node (taken over).
  void Occurs(const char* name, QmkExpr* from, QmkExpr* to = nullptr, const char* dependingOn = nullptr) {
    QmkExpr* depending =
        dependingOn ? static_cast<QmkExpr*>(new QmkExprOper(EX_DEPENDING_ON, Use(dependingOn))) : new QmkNullExpr();
    Entry(name)->SetArg(DD_OCCURS, new QmkExprOper(DX_OCCURS, new QmkExprOper(EX_INT_CONST_RANGE, from, to), depending,
                                                   new QmkNullExpr(), new QmkNullExpr(), nullptr));
  }
  void Occurs(const char* name, int times) { Occurs(name, new QmkIntNumConst(times)); }
  void Occurs(const char* name, int from, int to, const char* dependingOn = nullptr) {
    Occurs(name, new QmkIntNumConst(from), new QmkIntNumConst(to), dependingOn);
  }
  void Redefines(const char* name, QmkExpr* targetUse) {
    Entry(name)->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, targetUse));
  }
  void Redefines(const char* name, const char* target) { Redefines(name, Use(target)); }
  // RENAMES from [THRU thru] on an entry declared at level 66.
  void Renames(const char* name, const char* from, const char* thru = nullptr) {
    Entry(name)->SetArg(DD_RENAMES, new QmkExprOper(DX_RENAMES, new QmkExprOper(EX_RENAMES_THRU, Use(from),
                                                                                thru ? Use(thru) : nullptr)));
  }
  void Sign(const char* name, bool leading, bool separate) {
    Entry(name)->SetArg(DD_SIGN, new QmkExprOper(DX_SIGN, new QmkExprOper(leading ? DX_SIGN_LEADING : DX_SIGN_TRAILING),
                                                 separate ? static_cast<QmkExpr*>(new QmkExprOper(DX_SIGN_SEPARATE))
                                                          : new QmkNullExpr()));
  }
  void Sync(const char* name) {
    Entry(name)->SetArg(DD_SYNCHRONIZED, new QmkExprOper(DX_SYNCHRONIZED, new QmkNullExpr()));
  }
  void Usage(const char* name, int usage) {
    Entry(name)->SetArg(DD_USAGE, new QmkExprOper(DX_USAGE, new QmkExprOper(usage)));
  }

  // --- Level-78 and level-88 entries ---------------------------------------------

  // A level-78 constant appended to the list; its entry.
  QmkExpr* Const(QmkExpr* list, const char* name, QmkExpr* value) {
    QmkExpr* holder = QmkNewConstDecl(nullptr, name, value, program);
    list->AddArg(holder);
    return holder->Args(DDH_ENTRY);
  }
  // A level-88 condition under the item; its entry.
  QmkExpr* Cond(const char* item, const char* name, QmkExpr* value) {
    auto* entry = new QmkExprOper(DECL_COND_ENTRY);
    entry->SetArg(DDCOND_LEVEL, new QmkIntNumConst(VString("88"), 88));
    entry->SetArg(DDCOND_NAME, QmkNewNamedObjDef(name, QMK_CAT_CONDITION_NAME, 0, program));
    entry->SetArg(DDCOND_VALUE,
                  new QmkExprOper(EX_COND_VALUE,
                                  new QmkExprOper(EX_VALUE_RANGE_LIST, new QmkExprOper(EX_VALUE_RANGE, value, nullptr)),
                                  new QmkNullExpr()));
    Subs(item)->AddArg(new QmkExprOper(DECL_DD, entry, new QmkNullExpr()));
    return entry;
  }

  // --- The pass and its results ---------------------------------------------------

  void Run(const QmkStorageModel& model) { QmkComputeLengthsAndOffsets(file, &messages, 1, 1, 1, &model); }
  void Run() { Run(QmkStorageModel{1, 0, 4, 4, 4, 1}); }

  // A computed slot of the named entry: its value, or "none" when empty.
  static std::string Value(QmkExpr* entry, int slot) {
    if (!QmkSlotFilled(entry, slot)) return "none";
    QmkExpr* v = entry->Args(slot);
    if (v->Oper() != INT_NUM_CONST) return "not an integer";
    return std::to_string(v->IntValue());
  }
  std::string Len(const char* name) { return Value(Entry(name), DD_LENGTH); }
  std::string Off(const char* name) { return Value(Entry(name), DD_OFFSET_01); }
  std::string Local(const char* name) { return Value(Entry(name), DD_OFFSET_LOCAL); }
  std::string Global(const char* name) { return Value(Entry(name), DD_OFFSET_GLOBAL); }
  std::string EltLen(const char* name) { return Value(Entry(name)->Args(DD_OCCURS), DX_OCCURS__ELT_LENGTH); }
  // Length, offset from 01, local offset, global offset: "len/off01/local/global".
  std::string Layout(const char* name) { return Len(name) + "/" + Off(name) + "/" + Local(name) + "/" + Global(name); }
  int Category(const char* name) {
    QmkExpr* c = QmkSlot(Entry(name), DD_CATEGORY);
    return c ? c->Oper() : 0;
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (QmkToken* t : messages) texts.push_back(std::string(t->kind == MSG_ERR ? "E:" : "?:") + t->text.c_str());
    return texts;
  }
};

// Every test starts with fresh node indexes and a fresh layout state, and
// fails when the tree code reports misuse through the message hook.
class LayoutTest : public ::testing::Test {
 protected:
  static std::vector<std::string>& HookTexts() {
    static std::vector<std::string> texts;
    return texts;
  }
  void SetUp() override {
    savedHook_ = QmkMessageHook;
    QmkMessageHook = [](int, const QmkTxtPosn&, const VString& text) { HookTexts().push_back(text.c_str()); };
    HookTexts().clear();
    QmkNodeCounter = 0;
    QmkLayout = QmkLayoutState();
  }
  void TearDown() override {
    QmkMessageHook = savedHook_;
    EXPECT_TRUE(HookTexts().empty()) << HookTexts().front();
  }

 private:
  QmkMessageHookFn savedHook_ = nullptr;
};

// A small builder of program trees with data items, paragraphs and name uses,
// laid out as the parser lays them out: COBOL_PROGRAM with its symbol table in
// PROG_SYMBOL_TABLE, WORKING-STORAGE entries as DECL_DD holders (entry in slot
// 0, subordinate DECL_DD_LIST in slot 1), paragraphs in sections.
#pragma once

#include "qmk/expr.h"
#include "qmk/name_nodes.h"
#include "qmk/symtab.h"

struct TestProgram {
  QmkExprOper* program;
  QmkExpr* table;
  QmkExpr* items;  // the WORKING-STORAGE entry list
  QmkExpr* procs;  // the SECTION_PROC_LIST
  QmkExpr* stmts;  // a STMT_LIST that holds the test's statements

  TestProgram() {
    program = new QmkExprOper(COBOL_PROGRAM);
    table = new QmkExprOper(SYMBOL_TABLE_ELT_LIST);
    program->SetArg(PROG_SYMBOL_TABLE, table);
    auto* data = new QmkExprOper(DIVISION_DATA);
    items = new QmkExprOper(DECL_DD_LIST);
    data->SetArg(DS_WORKING_STORAGE, new QmkExprOper(SECTION_WORKING_STORAGE, items));
    program->SetArg(PROG_DATA_DIV, data);
    procs = new QmkExprOper(SECTION_PROC_LIST);
    stmts = new QmkExprOper(STMT_LIST);
    program->SetArg(PROG_PROC_DIV, new QmkExprOper(EX_LIST, procs, stmts));
  }
  ~TestProgram() { delete program; }
  TestProgram(const TestProgram&) = delete;
  TestProgram& operator=(const TestProgram&) = delete;

  // A data item under the holder list (items, or the subordinate list of
  // another item: Subs(def)).
  QmkNamedObjDef* Item(const char* name, QmkExpr* under = nullptr) {
    QmkNamedObjDef* def = QmkNewNamedObjDef(name, QMK_CAT_DATA_NAME, 0, program);
    auto* entry = new QmkExprOper(DECL_DD_ENTRY);
    entry->SetArg(DD_DATA_NAME, def);
    (under ? under : items)->AddArg(new QmkExprOper(DECL_DD, entry, new QmkExprOper(DECL_DD_LIST)));
    return def;
  }
  // The subordinate entry list of an item.
  static QmkExpr* Subs(QmkExpr* def) { return def->Parent()->Parent()->Args(DDH_ARGS); }

  QmkNamedObjDef* Section(const char* name) {
    QmkNamedObjDef* def = QmkNewNamedObjDef(name, QMK_CAT_SECTION_NAME, 0, program);
    auto* section = new QmkExprOper(SECTION_PROC);
    section->SetArg(SECTION_NAME, def);
    section->SetArg(SECTION_PARAS, new QmkExprOper(PARA_PROC_LIST));
    procs->AddArg(section);
    return def;
  }
  QmkNamedObjDef* Para(const char* name, QmkExpr* section) {
    QmkNamedObjDef* def = QmkNewNamedObjDef(name, QMK_CAT_PARA_NAME, 0, program);
    auto* para = new QmkExprOper(PARA_PROC);
    para->SetArg(PARA_NAME, def);
    section->Parent()->Args(SECTION_PARAS)->AddArg(para);
    return def;
  }

  // A use of def written with the given words (name first, then qualifiers),
  // bound to def and placed in the statement list.
  QmkNamedObjUse* Use(QmkNamedObjDef* def, std::initializer_list<const char*> words) {
    auto* names = new QmkExprOper(OF_IN_LIST);
    for (const char* w : words) names->AddArg(new QmkNameUse(QmkLink(QmkSymTabFindOrAdd(table, w), -1)));
    QmkNamedObjUse* use = QmkNewNamedObjUse(names, def->category, 0);
    use->BindTo(def);
    stmts->AddArg(use);
    return use;
  }
};

// The text of a use's name list ("A OF B").
inline std::string UseText(QmkExpr* use) { return QmkQualNameStr(use->Args(NAMED_OBJ_USE__NAMES)).c_str(); }

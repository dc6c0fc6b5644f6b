// The CICS EXEC interface block: the data items that the CICS translator
// declares for a program (EIBAID, EIBRESP ...), added to the LINKAGE SECTION
// of the programs that need them.
#include "qmk/expr_walk.h"
#include "qmk/parser/parser_impl.h"

namespace {

const QmkDataItemRow kEibItems[] = {
    {0, 1, "CICS-BLOCKS", "", DU_NONE, nullptr},    {1, 2, "DFHEIBLK", "", DU_NONE, nullptr},
    {2, 3, "EIBTIME", "S9(7)", DU_COMP_3, nullptr}, {2, 3, "EIBDATE", "S9(7)", DU_COMP_3, nullptr},
    {2, 3, "EIBTRNID", "X(4)", DU_NONE, nullptr},   {2, 3, "EIBTASKN", "S9(7)", DU_COMP_3, nullptr},
    {2, 3, "EIBTRMID", "X(4)", DU_NONE, nullptr},   {2, 3, "EIBCPOSN", "S9(4)", DU_COMP, nullptr},
    {2, 3, "EIBCALEN", "S9(4)", DU_COMP, nullptr},  {2, 3, "EIBAID", "X", DU_NONE, nullptr},
    {2, 3, "EIBFN", "XX", DU_NONE, nullptr},        {2, 3, "EIBRCODE", "X(6)", DU_NONE, nullptr},
    {2, 3, "EIBDS", "X(8)", DU_NONE, nullptr},      {2, 3, "EIBREQID", "X(8)", DU_NONE, nullptr},
    {2, 3, "EIBRSRCE", "X(8)", DU_NONE, nullptr},   {2, 3, "EIBSYNC", "X", DU_NONE, nullptr},
    {2, 3, "EIBFREE", "X", DU_NONE, nullptr},       {2, 3, "EIBRECV", "X", DU_NONE, nullptr},
    {2, 3, "EIBATT", "X", DU_NONE, nullptr},        {2, 3, "EIBEOC", "X", DU_NONE, nullptr},
    {2, 3, "EIBFMH", "X", DU_NONE, nullptr},        {2, 3, "EIBCOMPL", "X", DU_NONE, nullptr},
    {2, 3, "EIBSIG", "X", DU_NONE, nullptr},        {2, 3, "EIBCONF", "X", DU_NONE, nullptr},
    {2, 3, "EIBERR", "X", DU_NONE, nullptr},        {2, 3, "EIBERRCD", "X(4)", DU_NONE, nullptr},
    {2, 3, "EIBSYNRB", "X", DU_NONE, nullptr},      {2, 3, "EIBNODAT", "X", DU_NONE, nullptr},
    {0, 0, nullptr, nullptr, 0, nullptr},
};

bool IsAbsent(const QmkExpr* node) { return !node || node->IsNull(); }

}  // namespace

const QmkDataItemRow* QmkCicsEibItems() { return kEibItems; }

int QmkAddCicsEibDecls(QmkExpr* node, QmkExpr* root, void* /*context*/) {
  // A contained program got its block when it was finished itself.
  if (node->Oper() == COBOL_PROGRAM && node != root) return QMK_WALK_SKIP;
  if (node->Oper() != DIVISION_DATA) return QMK_WALK_CONTINUE;
  if (IsAbsent(node->Args(DS_LINKAGE))) node->SetArg(DS_LINKAGE, new QmkExprOper(SECTION_LINKAGE), -1, 0);
  QmkExpr* linkage = node->Args(DS_LINKAGE);
  if (IsAbsent(linkage->Args(SECTION_LINKAGE__ENTRIES)))
    linkage->SetArg(SECTION_LINKAGE__ENTRIES, new QmkExprOper(DECL_DD_LIST), -1, 0);
  VString error;  // not looked at: the table's depths are right
  QmkDeclDataItemHierarchy(linkage->Args(SECTION_LINKAGE__ENTRIES), kEibItems, 1, node->Parent(), &error);
  return QMK_WALK_SKIP;
}

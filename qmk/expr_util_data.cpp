// Data-entry builders (data items, condition names, FILLER items, file
// descriptions, SPECIAL-NAMES switch entries, redefinition peers), clauses and
// literal helpers.
#include <utility>

#include "qmk/data_hier.h"
#include "qmk/expr_util.h"
#include "qmk/expr_util_internal.h"
#include "qmk/expr_walk.h"
#include "qmk/picture.h"
#include "qmk/symtab.h"
#include "qmk/transform/transform.h"

using namespace qmk_expr_util;

// ---------------------------------------------------------------------------
// Literal helpers

VString QuoteString(const VString& text) { return VFormat("\"%s\"", text.c_str()); }

VString HexLiteralString(const VString& hexDigits) { return VFormat("X\"%s\"", hexDigits.c_str()); }

VString StripQuotes(const VString& image) { return image.length < 2 ? VString() : image.SubStr(1, image.length - 2); }

QmkIntNumConst* NewIntNumConst2(int n) { return new QmkIntNumConst(VFormat("%02d", n), n); }

// ---------------------------------------------------------------------------
// Clauses

QmkExpr* CreatePictureClause(const VString& picture) { return new QmkExprOper(DX_PICTURE, new QmkCharString(picture)); }

QmkExpr* CreateUsageComp() { return new QmkExprOper(DX_USAGE, new QmkExprOper(DU_COMP)); }

QmkExpr* CreateUsageComp5() { return new QmkExprOper(DX_USAGE, new QmkExprOper(DU_COMP_5)); }

QmkExpr* CreateUsagePointer() { return new QmkExprOper(DX_USAGE, new QmkExprOper(DU_POINTER)); }

QmkExpr* CreateValueClauseStr(const VString& image) { return new QmkExprOper(DX_VALUE, new QmkStrConst(image)); }

// ---------------------------------------------------------------------------
// Data entries

QmkExpr* CreateDataItemEntry(int level, const VString& name, const VString& picture, QmkExpr* usage) {
  return QmkNewDataItemEntry(nullptr, level, name, 1, picture, usage, nullptr, CurrentProgram("CreateDataItemEntry"));
}

QmkExpr* CreateDataItemDecl(int level, const VString& name, QmkExpr* pictureClause, QmkExpr* usageClause,
                            QmkExpr* subordinates) {
  QmkExpr* entry = CreateDataItemEntry(level, name, VString(), nullptr);
  if (pictureClause) entry->SetArg(DD_PICTURE, pictureClause);
  if (usageClause) entry->SetArg(DD_USAGE, usageClause);
  auto* holder = new QmkExprOper(DECL_DD);
  holder->SetArg(DDH_ENTRY, entry);
  if (subordinates) holder->SetArg(DDH_ARGS, subordinates);
  return holder;
}

QmkExpr* CreateConditionEntry(const VString& name, QmkExpr* value) {
  auto* range = new QmkExprOper(EX_VALUE_RANGE, value, new QmkNullExpr);
  auto* ranges = new QmkExprOper(EX_VALUE_RANGE_LIST, range);
  auto* entry = new QmkExprOper(DECL_COND_ENTRY);
  entry->SetArg(DDCOND_LEVEL, new QmkIntNumConst(VString("88"), 88));
  entry->SetArg(DDCOND_NAME,
                QmkNewNamedObjDef(name, QMK_CAT_CONDITION_NAME, 1, CurrentProgram("CreateConditionEntry")));
  entry->SetArg(DDCOND_VALUE, new QmkExprOper(EX_COND_VALUE, ranges, new QmkNullExpr));
  return entry;
}

QmkExpr* CreateFillerItem(int level, int n) {
  if (n <= 0) return nullptr;
  auto* entry = new QmkExprOper(DECL_DD_ENTRY);
  entry->SetArg(DD_LEVEL, NewIntNumConst2(level));
  entry->SetArg(DD_DATA_NAME, new QmkExprOper(EX_FILLER));
  entry->SetArg(DD_PICTURE, CreatePictureClause(VFormat("X(%d)", n)));
  return new QmkExprOper(DECL_DD, entry, new QmkNullExpr);
}

QmkExpr* CreateDataDeclList(QmkExpr* a, QmkExpr* b, QmkExpr* c, QmkExpr* d) {
  auto* list = new QmkExprOper(DECL_DD_LIST);
  for (QmkExpr* item : {a, b, c, d})
    if (item) list->AddArg(item);
  return list;
}

QmkExpr* CreateFdEntry(const VString& name) {
  auto* entry = new QmkExprOper(DECL_FD_ENTRY);
  entry->SetArg(FD_LEVEL, new QmkExprOper(FDX_LEVEL));
  entry->SetArg(FD_FILE_NAME, QmkNewNamedObjDef(name, QMK_CAT_FILE_NAME, 1, CurrentProgram("CreateFdEntry")));
  return new QmkExprOper(DECL_FD, entry, new QmkExprOper(DECL_DD_LIST));
}

QmkExpr* CreateSwitchClause(int switchOp, QmkExpr* mnemonicDef) {
  auto* clause = new QmkExprOper(SNX_FUNC_SWITCH);
  clause->SetArg(SNX_FUNC_SWITCH__SW_IOF, new QmkExprOper(switchOp));
  clause->SetArg(SNX_FUNC_SWITCH__MNEM, new QmkExprOper(SNX_IS, mnemonicDef));
  return clause;
}

// ---------------------------------------------------------------------------
// Redefinition peers

namespace {

// (program, item) -> peer definition, for the file being converted.
typedef std::pair<QmkExpr*, QmkExpr*> ProgramItem;
BagMap<ProgramItem, QmkExpr*> g_redef_peers;

void ClearRedefPeers() { g_redef_peers.Clear(); }

// Whether the peer recorded for the item is still its redefinition in the
// tree. Compares pointers only: a record may name a node that was deleted.
bool IsPeerOf(QmkExpr* peer, QmkExpr* def) {
  for (QmkLinkList::Cell* c : def->Links()) {
    QmkExpr* redefines = c->node->Parent();
    QmkExpr* entry = redefines && redefines->Oper() == DX_REDEFINES ? redefines->Parent() : nullptr;
    if (entry && entry->Oper() == DECL_DD_ENTRY && entry->Args(DD_DATA_NAME) == peer) return true;
  }
  return false;
}

}  // namespace

QmkExpr* CreateRedefPeerForDataItem(QmkExpr* def) {
  Trace("CreateRedefPeerForDataItem \n");
  if (!def || def->Oper() != NAMED_OBJ_DEF) return nullptr;
  QmkAddPerFileRecord(ClearRedefPeers);
  // An entry may redefine only the first description of its storage: the
  // peer of an item that redefines another redefines that one (the same
  // storage, from the same start).
  QmkExpr* original = def;
  for (int steps = 0; steps < 1000 && GetRedefinedDef(original); steps++) original = GetRedefinedDef(original);
  const ProgramItem key(QmkFindAncestorWithOper(QmkCurrentExpr, COBOL_PROGRAM), def);
  if (g_redef_peers.Has(key)) {
    QmkExpr* peer = g_redef_peers.Get(key);
    if (IsPeerOf(peer, original)) return peer;
  }
  QmkExpr* entry = def->Parent();
  if (!entry || entry->Oper() != DECL_DD_ENTRY || !entry->Parent()) return nullptr;
  QmkIntNumConst* level = PPQmkIntNumConst(FilledSlot(entry, DD_LEVEL));
  QmkCheck(level != nullptr, "Error in: CreateRedefPeerForDataItem");
  const int length = GetDataItemLength(def);
  const VString name = VFormat("FSC-%.20s-X", def->Image().c_str());
  QmkExpr* holder = CreateDataItemDecl(static_cast<int>(level->IntValue()), name,
                                       CreatePictureClause(VFormat("X(%d)", length)), nullptr, nullptr);
  InsertAfter(entry->Parent(), holder);
  QmkExpr* peerEntry = holder->Args(DDH_ENTRY);
  peerEntry->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, ShortestNameExpr(original)));
  QmkExpr* peer = peerEntry->Args(DD_DATA_NAME);
  g_redef_peers.Set(key, peer);
  return peer;
}

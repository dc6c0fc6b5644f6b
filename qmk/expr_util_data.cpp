// Data-entry builders (data items, condition names, FILLER items, file
// descriptions, SPECIAL-NAMES switch entries, redefinition peers), clauses and
// literal helpers.
#include <utility>

#include "qmk/data_hier.h"
#include "qmk/expr_util.h"
#include "qmk/expr_util_internal.h"
#include "qmk/expr_walk.h"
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

QmkExpr* CreateUsageIndex() { return new QmkExprOper(DX_USAGE, new QmkExprOper(DU_INDEX)); }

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

// (program, item) -> peer definition and the name it was made with, for the
// file being converted.
typedef std::pair<QmkExpr*, QmkExpr*> ProgramItem;
struct RedefPeer {
  QmkExpr* def = nullptr;
  VString name;
};
BagMap<ProgramItem, RedefPeer, kBagProgramSized> g_redef_peers;

void ClearRedefPeers() { g_redef_peers.Clear(); }

// Whether the peer recorded for the item is still its redefinition in the
// tree. The record may name a node that was deleted: the peer is looked for
// among the definitions of its name in the program's symbol table (a deleted
// definition has left them) before it is read, so the test does not grow
// with the uses of the item.
bool IsPeerOf(const RedefPeer& peer, QmkExpr* def, QmkExpr* program) {
  QmkSymTabElt* element = QmkSymTabFind(QmkProgramSymTab(program), peer.name);
  if (!element) return false;
  for (QmkLinkList::Cell* c : element->Links().Defs()) {
    if (c->node != peer.def) continue;
    QmkExpr* entry = peer.def->Parent();
    QmkExpr* redefines = entry && entry->Oper() == DECL_DD_ENTRY ? QmkFilledSlot(entry, DD_REDEFINES) : nullptr;
    QmkExpr* use =
        redefines && redefines->Oper() == DX_REDEFINES ? QmkFilledSlot(redefines, DX_REDEFINES__REDEFINED) : nullptr;
    return use && use->Oper() == NAMED_OBJ_USE && use->Link().node == def;
  }
  return false;
}

// The OCCURS clause of the peer of an item with its own OCCURS: as many
// occurrences as the item holds at most, with neither DEPENDING ON (a
// redefinition has a fixed size), nor keys, nor indexes (whose names the
// item defines).
QmkExpr* PeerOccurs(QmkExpr* occurs, int elementLength) {
  QmkExpr* times = QmkFilledSlot(occurs, DX_OCCURS__TIMES);
  QmkExpr* count = times && times->Oper() == EX_INT_CONST_RANGE
                       ? (QmkFilledSlot(times, 1) ? times->Args(1) : QmkFilledSlot(times, 0))
                       : times;
  if (!count) return nullptr;
  auto* clause = new QmkExprOper(DX_OCCURS);
  clause->SetArg(DX_OCCURS__TIMES,
                 new QmkExprOper(EX_INT_CONST_RANGE, ResetFromSrcWalker(count->Clone()), new QmkNullExpr));
  clause->SetArg(DX_OCCURS__ELT_LENGTH, new QmkIntNumConst(elementLength));
  return clause;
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
  QmkExpr* program = QmkFindAncestorWithOper(QmkCurrentExpr, COBOL_PROGRAM);
  const ProgramItem key(program, def);
  if (const int known = g_redef_peers.keys.Find(key); known >= 0) {
    const RedefPeer& peer = g_redef_peers.values[static_cast<size_t>(known)];
    if (IsPeerOf(peer, original, program)) return peer.def;
  }
  QmkExpr* entry = def->Parent();
  if (!entry || entry->Oper() != DECL_DD_ENTRY || !entry->Parent()) return nullptr;
  QmkIntNumConst* level = PPQmkIntNumConst(QmkFilledSlot(entry, DD_LEVEL));
  QmkCheck(level != nullptr, "Error in: CreateRedefPeerForDataItem");
  // An item with OCCURS of its own keeps its table shape: one occurrence's
  // length and as many occurrences, so that its subscripted uses stay valid.
  QmkExpr* occurs = QmkFilledSlot(entry, DD_OCCURS);
  QmkExpr* peerOccurs = occurs ? PeerOccurs(occurs, GetDataItemLengthSingle(def)) : nullptr;
  const int length = peerOccurs ? GetDataItemLengthSingle(def) : GetDataItemLength(def);
  const VString name = VFormat("FSC-%.20s-X", def->Image().c_str());
  QmkExpr* holder = CreateDataItemDecl(static_cast<int>(level->IntValue()), name,
                                       CreatePictureClause(VFormat("X(%d)", length)), nullptr, nullptr);
  InsertAfter(entry->Parent(), holder);
  QmkExpr* peerEntry = holder->Args(DDH_ENTRY);
  peerEntry->SetArg(DD_REDEFINES, new QmkExprOper(DX_REDEFINES, ShortestNameExpr(original)));
  if (peerOccurs) peerEntry->SetArg(DD_OCCURS, peerOccurs);
  QmkExpr* peer = peerEntry->Args(DD_DATA_NAME);
  g_redef_peers.Set(key, RedefPeer{peer, peer->Image()});
  return peer;
}

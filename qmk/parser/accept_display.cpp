// ACCEPT and DISPLAY restructuring: the grammar builds every item of these
// statements as a full screen item; once the program is complete, the items
// that are no screen operation become the small ANSI (console) item or the
// function item (FROM or UPON a device or function name).
#include <algorithm>
#include <vector>

#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/symtab.h"

namespace {

bool Present(const QmkExpr* node) { return node && !node->IsNull(); }

bool SlotPresent(const QmkExpr* node, int slot) { return slot < node->ArgCount() && Present(node->Args(slot)); }

bool AnyPresent(const QmkExpr* node, int from, int to) {
  for (int i = from; i <= to && i < node->ArgCount(); i++)
    if (SlotPresent(node, i)) return true;
  return false;
}

// The operation of the IO function held by a DSPL_UPON or ACCP_FROM node.
int IoFunction(const QmkExpr* phrase, int phraseOp) {
  if (!Present(phrase) || phrase->Oper() != phraseOp || !SlotPresent(phrase, 0)) return 0;
  return phrase->Args(0)->Oper();
}

// Whether the program's SPECIAL-NAMES paragraph says CONSOLE IS CRT.
bool ConsoleIsCrt(const QmkExpr* program) {
  const QmkExpr* n = program;
  for (int slot : {PROG_ENVIR_DIV, DE_SEC_CONFIG, CS_SPEC_NAMES}) {
    if (!Present(n) || !SlotPresent(n, slot)) return false;
    n = n->Args(slot);
  }
  return Present(n) && n->Oper() == PARA_SPECIAL_NAMES && SlotPresent(n, SN_CONSOLE);
}

// Whether the item's value is a name of the SCREEN SECTION.
bool IsScreenName(QmkExpr* value) {
  if (!Present(value) || value->Oper() != NAMED_OBJ_USE) return false;
  QmkExpr* def = QmkDefForNamedObjUse(value);
  QmkExpr* section = def ? QmkEnclosingSection(def) : nullptr;
  return section && section->Oper() == SECTION_SCREEN;
}

// Moves slot from of item into slot to of target (the whole slot record).
void MoveSlot(QmkExpr* item, int from, QmkExpr* target, int to) { target->SetArg(to, item->DelArgSlot(from, -1, 1)); }

// The text of what a rebuild drops stays in the tree: the tokens of each
// slot left in item (and item's own tokens) go in front of the slot of
// target that follows them in source order (the slots' order numbers), or
// to the end of target's own tokens when none follows. Most slots left are
// empty and carry no tokens: only those that do are placed.
void KeepDroppedTokens(QmkExpr* item, QmkExpr* target) {
  struct Dropped {
    int order;
    QmkTokenList tokens;
  };
  std::vector<Dropped> dropped;
  for (int i = 0; i < item->ArgCount(); i++) {
    QmkArgSlot* slot = item->SlotInRange(i);
    QmkTokenList tokens;
    tokens.AppendList(slot->headTokens);
    if (slot->Arg()) QmkGatherTokensWalker(slot->Arg(), tokens);
    if (!tokens.IsEmpty()) dropped.push_back({slot->Value(), std::move(tokens)});
  }
  std::stable_sort(dropped.begin(), dropped.end(), [](const Dropped& a, const Dropped& b) { return a.order < b.order; });
  auto follower = [target](int order) -> QmkArgSlot* {
    QmkArgSlot* best = nullptr;
    for (int i = 0; i < target->ArgCount(); i++) {
      QmkArgSlot* slot = target->SlotInRange(i);
      if (slot->Arg() && slot->Value() > order && (!best || slot->Value() < best->Value())) best = slot;
    }
    return best;
  };
  // Prepending in reverse keeps the source order in front of one slot.
  for (auto d = dropped.rbegin(); d != dropped.rend(); ++d)
    if (QmkArgSlot* slot = follower(d->order)) slot->headTokens.PrependList(d->tokens);
  for (Dropped& d : dropped) target->OwnTokens().AppendList(d.tokens);
  target->OwnTokens().AppendList(item->OwnTokens());
}

// Whether a slot of item that the map does not move, other than the skipped
// one, holds a part: one that a rebuild reports lost.
bool LosesSlot(const QmkExpr* item, std::initializer_list<std::pair<int, int>> map, int skipped) {
  for (int i = 0; i < item->ArgCount(); i++) {
    if (i == skipped) continue;
    bool moved = false;
    for (auto [from, to] : map) moved = moved || from == i;
    const QmkArgSlot* slot = item->SlotInRange(i);
    if (!moved && slot && Present(slot->Arg())) return true;
  }
  return false;
}

// Rebuilds item as op with the slots of map (pairs from, to), reports the
// slots still present afterwards (but the slot skipped), and puts the new
// node in item's place. The item's position, a walk over its tokens, is
// taken only for those reports (and where walks are traced or read null
// arguments, as before).
QmkExpr* Rebuild(QmkExpr* item, int op, std::initializer_list<std::pair<int, int>> map, const char* lostFormat,
                 int skipped = -1) {
  const bool report = lostFormat && (QmkNullNodeMode || LosesSlot(item, map, skipped));
  const QmkTxtPosn at = report || QmkWalkerTrace ? QmkSrcPosnBegWalker(item) : QmkTxtPosn();
  QmkExpr* a = new QmkExprOper(op);
  for (auto [from, to] : map) MoveSlot(item, from, a, to);
  if (report)
    for (int i = 0; i < item->ArgCount(); i++)
      if (i != skipped && SlotPresent(item, i)) QmkParserImpl::ParserError(MSG_WARN, at, VFormat(lostFormat, i));
  KeepDroppedTokens(item, a);
  delete item->ReplThis(a);
  return a;
}

void RestructureDisplay(QmkExpr* d, const QmkExpr* program) {
  const int upon = IoFunction(d->Args(5), DSPL_UPON);
  if (upon == IOF_CRT || upon == IOF_CRT_UNDER || ConsoleIsCrt(program)) return;
  for (int slot : {0, 2, 3, 4, 6})
    if (SlotPresent(d, slot)) return;
  if (AnyPresent(d, 8, 29) || IsScreenName(d->Args(1))) return;
  // The word WITH goes without a message.
  QmkExpr* a =
      Rebuild(d, DISPLAY_ANSI_ITEM, {{1, 0}, {5, 1}, {30, 2}, {31, 3}}, "ProcessDisplayItem: clause #%d was lost", 7);
  a->ArgSlots(0)->SetValue(0);
  if (!SlotPresent(a, 1) || IoFunction(a->Args(1), DSPL_UPON) == IOF_CONSOLE) return;
  Rebuild(a, DISPLAY_FUNC_ITEM, {{0, 0}, {1, 1}, {2, 2}}, nullptr);
}

void RestructureAccept(QmkExpr* t, const QmkExpr* program) {
  if (IoFunction(t->Args(5), ACCP_FROM) == IOF_CRT || ConsoleIsCrt(program)) return;
  for (int slot : {0, 2, 3, 4, 6})
    if (SlotPresent(t, slot)) return;
  if (AnyPresent(t, 8, 29) || AnyPresent(t, 31, t->ArgCount() - 1) || IsScreenName(t->Args(1))) return;
  QmkExpr* a = Rebuild(t, ACCEPT_ANSI_ITEM, {{1, 0}, {5, 1}, {30, 2}}, "ProcessAcceptItem: clause #%d was lost");
  a->ArgSlots(0)->SetValue(0);
  if (!SlotPresent(a, 1) || IoFunction(a->Args(1), ACCP_FROM) == IOF_CONSOLE) return;
  Rebuild(a, ACCEPT_FUNC_ITEM, {{0, 0}, {1, 1}, {2, 2}}, nullptr);
}

}  // namespace

int QmkAcceptDisplayWalker(QmkExpr* node, void* context) {
  const QmkExpr* program = static_cast<const QmkExpr*>(context);
  if (node->Oper() == DISPLAY_SCREEN_ITEM) {
    RestructureDisplay(node, program);
    return QMK_WALK_SKIP;
  }
  if (node->Oper() == ACCEPT_SCREEN_ITEM) {
    RestructureAccept(node, program);
    return QMK_WALK_SKIP;
  }
  // The parser builds screen items only in ACCEPT and DISPLAY statements, so
  // no other division holds one; they are walked only when the walk is
  // traced, so that the trace shows the same nodes. Nor does a statement that
  // holds no statements (MOVE, GO TO, an out-of-line PERFORM), nor a name
  // reference (a list of name words); these are also walked in null-node
  // mode, where the walk's reads report null arguments.
  switch (node->Oper()) {
    case DIVISION_IDENTIFICATION:
    case DIVISION_ENVIRONMENT:
    case DIVISION_DATA:
    case SYMBOL_TABLE_ELT_LIST: return QmkWalkerTrace ? QMK_WALK_CONTINUE : QMK_WALK_SKIP;
    case STMT_MOVE:
    case STMT_GOTO:
    case STMT_PERFORM_PROC:
    case NAMED_OBJ_USE: return QmkWalkerTrace || QmkNullNodeMode ? QMK_WALK_CONTINUE : QMK_WALK_SKIP;
    default: return QMK_WALK_CONTINUE;
  }
}

namespace {

// WalkTheTree with QmkAcceptDisplayWalker, without the indirect call and the
// trace tests per node (the walker returns only CONTINUE or SKIP).
void AcceptDisplayIn(QmkExpr* node, QmkExpr* program) {
  if (QmkAcceptDisplayWalker(node, program) != QMK_WALK_CONTINUE) return;
  for (int i = 0; i < node->ArgCount(); i++)
    if (QmkExpr* arg = node->ArgInRange(i)) AcceptDisplayIn(arg, program);
}

}  // namespace

void QmkAcceptDisplayPass(QmkExpr* program) {
  if (!program) return;
  // The trace lines come from the walker of its own.
  if (QmkWalkerTrace) {
    WalkTheTree(program, program, QmkAcceptDisplayWalker);
    return;
  }
  AcceptDisplayIn(program, program);
}

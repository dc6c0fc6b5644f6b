// Six small, local conversions: the FSC indicator item gets VALUE 1, switch
// letters become numbered switches, marked comment lines become program
// text, paragraphs and sections named like data items are renamed, tally
// items are zeroed before INSPECT, and references to undefined names are
// pointed at stub items (a conversion that no option switches on).
#include <cstring>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_items.h"
#include "qmk/expr_util.h"
#include "qmk/expr_walk.h"
#include "qmk/name_nodes.h"
#include "qmk/symtab.h"

// ---------------------------------------------------------------------------
// FSC-ICOBOL-INDICATOR VALUE 1

int FcsIndicator0To1::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != DECL_DD_ENTRY) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* name = node->Args(DD_DATA_NAME);
  if (!name || name->Oper() != NAMED_OBJ_DEF || name->Image() != "FSC-ICOBOL-INDICATOR")
    return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  // A new clause and literal: the entry prints VALUE 1 from the templates
  // whatever it had before. The slot keeps its clause number and state.
  node->SetArg(DD_VALUE, new QmkExprOper(DX_VALUE, new QmkIntNumConst(1)));
  return 0;
}

// ---------------------------------------------------------------------------
// SWITCH "letter" to SWITCH-n

namespace {

// The letters of the switches and the numbered switch of each.
const char kSwitchLetters[] = "ABCDEFHILOPRSTUWXZ";
const int kSwitchNumbers[] = {0, 0, 2, 3, 5, 0, 3, 0, 5, 7, 4, 6, 1, 2, 1, 6, 1, 7};
static_assert(sizeof(kSwitchNumbers) / sizeof(kSwitchNumbers[0]) == sizeof(kSwitchLetters) - 1);

// The numbered switch of a switch name written as a table letter between
// double quotes or apostrophes; -1 for any other name.
int SwitchNumber(const VString& image) {
  if (image.length != 3) return -1;
  const char quote = image.text[0];
  if ((quote != '"' && quote != '\'') || image.text[2] != quote) return -1;
  const char letter = image.text[1];
  const char* at = letter ? std::strchr(kSwitchLetters, letter) : nullptr;
  return at ? kSwitchNumbers[at - kSwitchLetters] : -1;
}

}  // namespace

int AlphabeticSwitchToNumericSwitch::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != SW_SWITCH) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* name = node->Args(SW_SWITCH__NAME);
  QmkCheck(name && name->HasImage(), "Error in: AlphabeticSwitchToNumericSwitch");
  const int number = SwitchNumber(name->Image());
  if (number < 0) {
    // A name that no numbered switch stands for stays as written; the run
    // goes on.
    KelvoWarning(node, VFormat("SWITCH %s has no numbered switch of its own; it is left as written",
                               name->Image().c_str()));
    return QMK_TRANS_NOT_APPLICABLE;
  }
  WillTransform(0);
  if (!apply) return 0;
  ReplaceAndDestroyForever(node, new QmkExprOper(SW_SWITCH_0 + number));
  return 0;
}

// ---------------------------------------------------------------------------
// Comment lines between START-FUJITSU-CODE and END-FUJITSU-CODE

const char* const KelvoFujitsuCodeStart = "START-FUJITSU-CODE";

namespace {
const char* const kFujitsuCodeEnd = "END-FUJITSU-CODE";

bool IsLineToken(const QmkToken* t) { return t->kind == CM_COMMENT || t->kind == CM_PERSISTENT; }
}  // namespace

int ZrpUncommentFSCSpecificCode::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  QmkTokenList& head = node->HeadTokens();
  if (!HasCommentMatching(head, KelvoFujitsuCodeStart)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  UncommentBetweenMarkers(head, KelvoFujitsuCodeStart, kFujitsuCodeEnd);
  // In front of a statement in a list the lines move to a node of their own
  // before it. Only the comment and text lines move: the head list of a
  // statement also holds its first word. Declaration entries, whose parent is
  // no list, keep the lines in front of them.
  QmkExpr* parent = node->Parent();
  if (QmkOperIsStatementLevel(node->Oper()) && parent && QmkOperIsList(parent->Oper())) {
    QmkExpr* lines = new QmkExprOper(DECL_NO_OP);
    QmkTokenList& moved = lines->HeadTokens();
    while (head.First() && IsLineToken(head.First())) moved.Append(head.PopFront());
    InsertBefore(node, lines);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Paragraph and section names that are data names too

int RenameParagraphsWithNonUniqueNames::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != NAMED_OBJ_DEF) return QMK_TRANS_NOT_APPLICABLE;
  const int category = static_cast<QmkNamedObjDef*>(node)->category;
  if (category != QMK_CAT_PARA_NAME && category != QMK_CAT_SECTION_NAME) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* element = node->Link().node;
  if (!element || !element->HasLinks()) return QMK_TRANS_NOT_APPLICABLE;
  bool dataName = false;
  const QmkLinkList& links = element->Links();
  for (const QmkLinkList::Cell* c = links.FirstDef(); c && !dataName; c = QmkLinkList::NextDef(c))
    dataName = c->node && QmkFindAncestorWithOper(c->node, DIVISION_DATA);
  if (!dataName) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  const VString suffix = category == QMK_CAT_PARA_NAME ? "-FSC-PARA" : "-FSC-SECT";
  QmkRenameDefAndAllUses(node, node->Image() + suffix, 0);
  return 0;
}

// ---------------------------------------------------------------------------
// MOVE 0 TO the tally item before INSPECT ... TALLYING

int InitializeTallyItem::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != STMT_INSPECT) return QMK_TRANS_NOT_APPLICABLE;
  // Only the first tally item of the statement is set to zero.
  QmkExpr* clause = FindDescendant(node, QmkOperPred(EX_STR_TALLY_CLAUSE));
  if (!clause) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* tally = clause->Args(INSPEC_TALLY_IDENT);
  QmkCheck(tally != nullptr, "Error in: InitializeTallyItem");
  WillTransform(0);
  if (!apply) return 0;
  InsertBefore(node, CreateMoveStmt(new QmkIntNumConst(0), ResetFromSrcWalker(tally->Clone())));
  return 0;
}

// ---------------------------------------------------------------------------
// References to undefined names point at stub items

int AddStubsToUndefinedNamedObjects::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != NAMED_OBJ_USE || node->Link().node) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  // A procedure name (PERFORM, PERFORM ... THRU) points at the stub
  // paragraph, any other name at the stub data item.
  QmkExpr* parent = node->Parent();
  const bool procedure = parent && parent->Oper() == EX_PROC_RANGE;
  ReplaceAndDestroyForever(
      node, ShortestNameExpr(procedure ? GetFscUndefinedParaStub() : GetFscUndefinedDataStub()));
  return 0;
}

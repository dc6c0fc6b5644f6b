// The site fix-ups: small rewrites of constructs that Fujitsu COBOL rejects
// or reads differently (ImproveThings), and USAGE INDEX items made PICTURE
// 9(9) COMP-5 once the first pass has seen them (ImproveThingsPass2).
#include <cstring>
#include <initializer_list>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_items.h"
#include "kelvo/kelvo_records.h"
#include "qmk/expr_util.h"
#include "qmk/symtab.h"

namespace {

// What a rewrite answers: it did not match (the next one is tried), or the
// result of the offer.
constexpr int kNoMatch = -1;

bool Is(QmkExpr* node, int op) { return node && node->Oper() == op; }

// A reference, or the table of a subscripted table element.
QmkExpr* Referenced(QmkExpr* node) { return Is(node, TABLE_ELT) ? QmkFilledSlot(node, TABELT_TABLE) : node; }

// A reference that the test accepts. The tests accept only a NAMED_OBJ_USE,
// so a search passes over the subtrees that hold none; while traces are
// written every node is asked, as each test writes its trace line.
class UseTestPred : public QmkExprPred {
public:
  explicit UseTestPred(int (*test)(QmkExpr*)) : test_(test) {}
  int operator()(QmkExpr* node) const override {
    return (QmkDebugLevel >= 1 || Is(node, NAMED_OBJ_USE)) && test_(node);
  }
  uint64_t OperBits() const override { return QmkDebugLevel >= 1 ? ~uint64_t{0} : QmkOperBit(NAMED_OBJ_USE); }

private:
  int (*test_)(QmkExpr*);
};

// A use whose definition redefines the held one, or is redefined by it.
class RedefinitionPartnerPred : public QmkExprPred {
public:
  explicit RedefinitionPartnerPred(QmkExpr* def) : def_(def) {}
  int operator()(QmkExpr* node) const override {
    if (!Is(node, NAMED_OBJ_USE)) return 0;
    QmkExpr* other = node->Link().node;
    if (!other || other == def_) return 0;
    // What the held definition redefines, looked up at the first use of
    // another item.
    if (!redefinedKnown_) {
      redefined_ = GetRedefinedDef(def_);
      redefinedKnown_ = true;
    }
    return redefined_ == other || GetRedefinedDef(other) == def_;
  }
  uint64_t OperBits() const override { return QmkOperBit(NAMED_OBJ_USE); }

private:
  QmkExpr* def_;
  mutable QmkExpr* redefined_ = nullptr;
  mutable bool redefinedKnown_ = false;
};

// Replaces the reference by one to the item's alphanumeric redefinition.
void UseRedefPeer(QmkExpr* use) {
  ReplaceAndDestroyForever(use, ShortestNameExpr(CreateRedefPeerForDataItem(GetDefForUse(use))));
}

// A plain literal between double quotes or apostrophes.
bool IsQuotedImage(const VString& image) {
  return image.length >= 2 && (image.text[0] == '"' || image.text[0] == '\'') &&
         image.text[image.length - 1] == image.text[0];
}

}  // namespace

// The rewrites of the first pass, numbered in the order in which they are
// tried.
class KelvoImprover {
public:
  KelvoImprover(QmkTransform* t, QmkExpr* node, int apply) : t_(t), node_(node), apply_(apply) {}

  // Tries the rewrites that can match a node of its operation (each begins
  // by testing the operation), in their order, so that the others cost
  // nothing.
  int Run() {
    typedef KelvoImprover K;
    if (IsComparison(node_)) return Try({&K::BinaryCompared});
    switch (node_->Oper()) {
      case SECTION_PROC: return Try({&K::SectionNames});
      case ACCP_SECURE: return Try({&K::SecureUsing});
      case STMT_UNDELETE: return Try({&K::Undelete});
      case DSPL_LINE_NUMBER:
      case DSPL_COLUMN_NUMBER: return OnArgs(node_, &K::BinaryPosition);
      case EX_VALUE_RANGE: return Try({&K::EqualRange, &K::UnequalRange, &K::ConditionPicture});
      case NAMED_OBJ_DEF: return Try({&K::QuestionMarks});
      case COBOL_PROGRAM: return Try({&K::CurrencySign});
      case DX_VALUE: return Try({&K::LowValueComp5});
      case STMT_MOVE: return Try({&K::TextToNumeric, &K::ZeroToText, &K::PartnerMove});
      case STMT_SET_TO: return Try({&K::SetIndexItem});
      case STMT_CALL: return Try({&K::InsertString, &K::MorkTulvex});
      case STMT_STOP: return Try({&K::StopAfterExit});
      case AR_ADD: return OnArgs(node_, &K::LiteralOne, 1);
      case EX_ARITH_ADD_TO: return OnArgs(QmkFilledSlot(node_, ADD_ATO_FROM), &K::LiteralOne);
      default: return QMK_TRANS_NOT_APPLICABLE;
    }
  }

private:
  typedef int (KelvoImprover::*Rewrite)();
  int Try(std::initializer_list<Rewrite> rewrites) {
    for (Rewrite r : rewrites) {
      const int result = (this->*r)();
      if (result != kNoMatch) return result;
    }
    return QMK_TRANS_NOT_APPLICABLE;
  }

  // Rule 4 matches names and rule 19 literals, which nearly every statement
  // holds, but only as the argument of a rare node: the offer of that node
  // tries the rewrite at its arguments (from index `first` on) in their
  // order, as the walk would offer them right after it (what stands before
  // them there is nothing either rewrite changes). The offered node stays
  // the current one for each (messages, the program of the new items).
  int OnArgs(QmkExpr* parent, Rewrite rewrite, int first = 0) {
    if (!parent) return QMK_TRANS_NOT_APPLICABLE;
    QmkExpr* const offered = node_;
    int result = QMK_TRANS_NOT_APPLICABLE;
    for (int i = first; i < parent->ArgCount(); i++) {
      node_ = QmkFilledSlot(parent, i);
      if (!node_) continue;
      QmkCurrentExpr = node_;
      if ((this->*rewrite)() == 0) result = 0;
    }
    node_ = offered;
    QmkCurrentExpr = offered;
    return result;
  }

  // Counts the application; whether the tree is to be changed.
  bool Apply() {
    t_->WillTransform(0);
    return apply_ != 0;
  }

  // 1. Sections FILES and PROCESS get the suffix -FSC.
  int SectionNames() {
    QmkExpr* name = Is(node_, SECTION_PROC) ? QmkFilledSlot(node_, SECTION_NAME) : nullptr;
    if (!Is(name, NAMED_OBJ_DEF) || (!(name->Image() == "FILES") && !(name->Image() == "PROCESS"))) return kNoMatch;
    if (Apply()) QmkRenameDefAndAllUses(name, name->Image() + "-FSC", 0);
    return 0;
  }

  // 2. A SECURE screen field with USING becomes a TO field.
  int SecureUsing() {
    QmkExpr* entry = Is(node_, ACCP_SECURE) ? node_->Parent() : nullptr;
    QmkExpr* usingClause = Is(entry, DECL_SCRD_ENTRY) ? QmkFilledSlot(entry, IX_SCRD_USING) : nullptr;
    if (!usingClause) return kNoMatch;
    if (!Apply()) return 0;
    QmkExpr* item = QmkFilledSlot(usingClause, SCRD_USING__IDENT);
    if (item) ResetFromSrcWalker(item->DelThis());
    DelAndDestroy(usingClause);
    entry->SetArg(IX_SCRD_TO, new QmkExprOper(SCRD_TO, item));
    return 0;
  }

  // 3. UNDELETE is only reported.
  int Undelete() {
    if (!Is(node_, STMT_UNDELETE)) return kNoMatch;
    KelvoWarning(QmkCurrentExpr, "UNDELETE not supported by FSC");
    return QMK_TRANS_NOT_APPLICABLE;
  }

  // 4. A binary item as LINE or COLUMN is moved into a DISPLAY item first.
  int BinaryPosition() {
    QmkExpr* phrase = Is(node_, NAMED_OBJ_USE) ? node_->Parent() : nullptr;
    if (!Is(phrase, DSPL_LINE_NUMBER) && !Is(phrase, DSPL_COLUMN_NUMBER)) return kNoMatch;
    if (!IsUseOfBinaryDataItem(node_)) return kNoMatch;
    QmkExpr* stmt = node_;
    while (stmt && !Is(stmt->Parent(), STMT_LIST)) stmt = stmt->Parent();
    if (!stmt) return kNoMatch;
    if (!Apply()) return 0;
    QmkNamedObjDef* peer = GetIntegerPeerFor(GetDefForUse(node_)->Image());
    QmkExpr* use = node_->ReplThis(ShortestNameExpr(peer));
    InsertBefore(stmt, CreateMoveStmt(ResetFromSrcWalker(use), ShortestNameExpr(peer)));
    return 0;
  }

  // The bounds of a value range when both are nonnumeric literals.
  bool LiteralRange(QmkExpr*& from, QmkExpr*& to) {
    from = Is(node_, EX_VALUE_RANGE) ? QmkFilledSlot(node_, EX_VALUE_RANGE__FROM) : nullptr;
    to = from ? QmkFilledSlot(node_, EX_VALUE_RANGE__TO) : nullptr;
    return Is(from, STR_CONST) && Is(to, STR_CONST);
  }

  // 5. VALUE "A" THRU "A" becomes VALUE "A".
  int EqualRange() {
    QmkExpr *from, *to;
    if (!LiteralRange(from, to) || from->Image().length != to->Image().length ||
        VStringCompare(from->Image(), to->Image()) != 0)
      return kNoMatch;
    if (Apply()) DelAndDestroy(to);
    return 0;
  }

  // 6. Bounds of unequal length are padded with spaces to the same length.
  // Each literal keeps its own delimiter (a range written with apostrophes
  // stays so); other literal forms (hexadecimal, national) are left alone.
  int UnequalRange() {
    QmkExpr *from, *to;
    if (!LiteralRange(from, to) || from->Image().length == to->Image().length) return kNoMatch;
    if (!IsQuotedImage(from->Image()) || !IsQuotedImage(to->Image())) return kNoMatch;
    if (!Apply()) return 0;
    const int width = static_cast<int>(from->Image().length > to->Image().length ? from->Image().length
                                                                                 : to->Image().length) - 1;
    for (QmkExpr* literal : {from, to}) {
      const VString image = literal->Image();
      if (static_cast<int>(image.length) - 1 == width) continue;
      VString padded = VFormat("%-*s", width, image.SubStr(0, image.length - 1).c_str());
      padded += VString(image.SubStr(0, 1));
      ReplaceAndDestroyForever(literal, new QmkStrConst(padded));
    }
    return 0;
  }

  // 7. A condition variable without PICTURE and subordinate items gets
  // PICTURE X(n) from its condition's first value.
  int ConditionPicture() {
    QmkExpr* from = Is(node_, EX_VALUE_RANGE) ? QmkFilledSlot(node_, EX_VALUE_RANGE__FROM) : nullptr;
    if (!Is(from, STR_CONST)) return kNoMatch;
    QmkExpr* condition = FindAncestor(node_, QmkOperPred(DECL_DD));
    if (!condition || !Is(QmkFilledSlot(condition, DDH_ENTRY), DECL_COND_ENTRY)) return kNoMatch;
    QmkExpr* list = condition->Parent();
    QmkExpr* variable = list ? list->Parent() : nullptr;
    QmkExpr* entry = Is(variable, DECL_DD) ? QmkFilledSlot(variable, DDH_ENTRY) : nullptr;
    if (!Is(entry, DECL_DD_ENTRY) || QmkFilledSlot(entry, DD_PICTURE)) return kNoMatch;
    if (FindDescendant(QmkFilledSlot(variable, DDH_ARGS), QmkOperPred(DECL_DD_ENTRY))) return kNoMatch;
    if (Apply()) entry->SetArg(DD_PICTURE, CreatePictureClause(VFormat("X(%d)", from->Image().length - 2)));
    return 0;
  }

  // 8. Question marks in names become Q.
  int QuestionMarks() {
    if (!Is(node_, NAMED_OBJ_DEF)) return kNoMatch;
    const VString& image = node_->Image();
    if (!image.length || !memchr(image.text, '?', image.length)) return kNoMatch;
    if (!Apply()) return 0;
    VString name = node_->Image();
    for (int i = 0; i < static_cast<int>(name.length); i++)
      if (name.text[i] == '?') name.text[i] = 'Q';
    QmkRenameDefAndAllUses(node_, name, 0);
    return 0;
  }

  // 9. A program without CURRENCY SIGN gets CURRENCY SIGN IS "$".
  int CurrencySign() {
    if (!Is(node_, COBOL_PROGRAM)) return kNoMatch;
    if (KelvoSpecialNamesClauseRefused(node_, "CURRENCY SIGN IS \"$\"", {"CURRENCY"}, "")) return kNoMatch;
    QmkExpr* specialNames = KelvoSpecialNames(node_);
    if (QmkSlotFilled(specialNames, SN_CURRENCY_SIGN)) return kNoMatch;
    if (Apply())
      specialNames->SetArg(SN_CURRENCY_SIGN, new QmkExprOper(SNX_CURRENCY_SIGN, QmkStrConst::Quoted("$")));
    return 0;
  }

  // 10. VALUE LOW-VALUES of a COMP-5 item becomes VALUE 0.
  int LowValueComp5() {
    QmkExpr* value = Is(node_, DX_VALUE) ? QmkFilledSlot(node_, DX_VALUE__LITERAL) : nullptr;
    QmkExpr* entry = value ? node_->Parent() : nullptr;
    if (!Is(value, FIG_LOW_VALUE) || !Is(entry, DECL_DD_ENTRY)) return kNoMatch;
    if (!FindDescendant(QmkFilledSlot(entry, DD_USAGE), QmkOperPred(DU_COMP_5))) return kNoMatch;
    if (Apply()) ReplaceAndDestroyForever(value, new QmkIntNumConst(0));
    return 0;
  }

  // 11. A binary item compared with alphanumeric data is compared through
  // its alphanumeric redefinition.
  int BinaryCompared() {
    if (!IsComparison(node_)) return kNoMatch;
    QmkExpr* use = FindDescendant(node_, UseTestPred(IsUseOfBinaryDataItem));
    if (!use) return kNoMatch;
    QmkExpr* operand = Is(use->Parent(), TABLE_ELT) ? use->Parent() : use;
    if (operand->Parent() != node_ || node_->ArgCount() < 2) return kNoMatch;
    QmkExpr* other = Referenced(node_->Args(node_->Args(0) == operand ? 1 : 0));
    if (!IsStringLiteralOrFigurative(other) && !IsUseOfAlphanumericDataItem(other)) return kNoMatch;
    if (Apply()) UseRedefPeer(use);
    return 0;
  }

  // 12. A nonnumeric value moved to numeric items goes to their
  // alphanumeric redefinitions. The offer goes on with the later checks.
  int TextToNumeric() {
    if (!Is(node_, STMT_MOVE) || !IsNonNumericLookingLiteral(QmkFilledSlot(node_, MOVE_SOURCE))) return kNoMatch;
    QmkExpr* dests = QmkFilledSlot(node_, MOVE_DESTS);
    QmkCheck(dests != nullptr, "Null list in ForAllListItems");
    for (int i = 0; i < dests->ArgCount(); i++) {
      QmkExpr* use = Referenced(dests->Args(i));
      if (!IsUseOfNumericOrNumEditedDataItem(use)) continue;
      if (!Apply()) return 0;
      UseRedefPeer(use);
    }
    return kNoMatch;
  }

  // 13. MOVE 0 to an alphanumeric item moves ZERO; not counted, and the
  // offer goes on.
  int ZeroToText() {
    QmkExpr* source = Is(node_, STMT_MOVE) ? QmkFilledSlot(node_, MOVE_SOURCE) : nullptr;
    if (Is(source, INT_NUM_CONST) && source->Image() == "0" &&
        FindDescendant(QmkFilledSlot(node_, MOVE_DESTS), UseTestPred(IsUseOfAlphanumericDataItem)))
      ReplaceAndDestroyForever(source, new QmkExprOper(FIG_ZERO));
    return kNoMatch;
  }

  // 14. SET of an index data item becomes a MOVE.
  int SetIndexItem() {
    if (!Is(node_, STMT_SET_TO)) return kNoMatch;
    QmkExpr* use = FindDescendant(node_, UseTestPred(IsUseOfIndexDataItem));
    if (!use || !Is(use->Parent(), IDENT_LIST) || FindDescendant(node_, UseTestPred(IsUseOfTableIndexItem)))
      return kNoMatch;
    QmkExpr* move = CreateMoveForSetTo(node_);
    if (!move || Is(move, NULL_NODE)) {
      delete move;
      return kNoMatch;
    }
    if (Apply())
      ReplaceAndDestroyForever(node_, move);
    else
      delete move;
    return 0;
  }

  // The called program's literal when it is exactly the name in double quotes.
  bool Calls(const char* name) {
    QmkExpr* program = Is(node_, STMT_CALL) ? QmkFilledSlot(node_, CALL_PROGRAM) : nullptr;
    if (!Is(program, STR_CONST)) return false;
    const VString& image = program->Image();
    const size_t length = strlen(name);
    return image.length == length + 2 && image.text[0] == '"' && image.text[length + 1] == '"' &&
           memcmp(image.text + 1, name, length) == 0;
  }

  // 15. CALL "ic_insert_string" USING a b c d becomes MOVE a TO b (c : d).
  int InsertString() {
    if (!Calls("ic_insert_string")) return kNoMatch;
    QmkExpr* args = QmkFilledSlot(QmkFilledSlot(node_, CALL_USING), EX_CALL_USING__ARGS);
    if (!args || args->ArgCount() != 4) return kNoMatch;
    if (!Apply()) return 0;
    QmkExpr* item[4];
    for (int i = 0; i < 4; i++) {
      QmkExpr* arg = QmkFilledSlot(args->Args(i), CALLARG_IDENT_LITER);
      item[i] = arg ? ResetFromSrcWalker(arg->DelThis()) : nullptr;
    }
    QmkExpr* target = new QmkExprOper(REFERENCE_MOD, item[1], item[2], item[3]);
    ReplaceAndDestroyForever(node_, CreateMoveStmt(item[0], target));
    return 0;
  }

  // 16. CALL "Mork_Tulvex" becomes a STDCALL call of MorkTulvex with
  // zero-terminated copies of its arguments.
  int MorkTulvex() {
    if (!Calls("Mork_Tulvex")) return kNoMatch;
    if (!Apply()) return 0;
    node_->SetArg(CALL_LINKAGE, new QmkExprOper(EX_CALL_WITH_LINKAGE, new QmkCharString("STDCALL")));
    SubstituteLiteralWithAlnumDataItem(node_->Args(CALL_PROGRAM), "CALL-MORKTULVEX", QuoteString("MorkTulvex"));
    PassCallArgumentsAsZStrings(node_);
    return 0;
  }

  // 17. A STOP after EXIT PROGRAM stays: in a program that was not called
  // EXIT PROGRAM does nothing, and the STOP ends the run. Where the two stand
  // in one statement list, EXIT PROGRAM is not the last statement of its
  // sequence, as ANSI COBOL asks: that is only reported.
  int StopAfterExit() {
    QmkExpr* exit = Is(node_, STMT_STOP) ? PrevStatement(node_) : nullptr;
    if (!Is(exit, STMT_EXIT_PROGRAM)) return kNoMatch;
    if (exit->Parent() == node_->Parent())
      KelvoWarning(exit, "EXIT PROGRAM is not the last statement of its sequence: the STOP after it is left as written");
    return QMK_TRANS_NOT_APPLICABLE;
  }

  // 18. A MOVE of an item to its only destination, a redefinition partner,
  // goes: the two share their storage.
  int PartnerMove() {
    QmkExpr* source = Is(node_, STMT_MOVE) ? QmkFilledSlot(node_, MOVE_SOURCE) : nullptr;
    if (!Is(source, NAMED_OBJ_USE) || !GetDefForUse(source)) return kNoMatch;
    QmkExpr* dests = QmkFilledSlot(node_, MOVE_DESTS);
    QmkExpr* partner = FindDescendant(dests, RedefinitionPartnerPred(GetDefForUse(source)));
    if (!partner || !Is(partner->Parent(), IDENT_LIST) || partner->Parent()->ArgCount() != 1) return kNoMatch;
    if (Apply()) KelvoDeleteStatement(node_);
    return 0;
  }

  // 19. Literal 1 added to a numeric DISPLAY item of a group becomes
  // FSC-VALUE-ONE.
  int LiteralOne() {
    if (!Is(node_, INT_NUM_CONST) || node_->IntValue() != 1) return kNoMatch;
    QmkExpr* parent = node_->Parent();
    QmkExpr* owner = parent ? parent->Parent() : nullptr;
    const bool addend = Is(owner, EX_ARITH_ADD_TO) && QmkFilledSlot(owner, ADD_ATO_FROM) == parent;
    const bool secondOperand = Is(parent, AR_ADD) && node_->FindMe() == 1;
    if (!addend && !secondOperand) return kNoMatch;
    // One pass up the tree: the nearest addition of each kind and whether an
    // ADD or COMPUTE statement holds the literal.
    QmkExpr* arAdd = nullptr;
    QmkExpr* addTo = nullptr;
    bool inStatement = false;
    for (QmkExpr* n = node_; n; n = n->Parent()) {
      const int op = n->Oper();
      if (op == AR_ADD && !arAdd) arAdd = n;
      if (op == EX_ARITH_ADD_TO && !addTo) addTo = n;
      if (op == STMT_ADD || op == STMT_COMPUTE) inStatement = true;
    }
    if (!inStatement) return kNoMatch;
    QmkExpr* addition = arAdd ? arAdd : addTo;
    QmkExpr* use = FindDescendant(addition, QmkOperPred(NAMED_OBJ_USE));
    if (!IsUseOfDisplayDataItem(use) || !IsUseOfNumericDataItem(use)) return kNoMatch;
    if (!GetParentGroupItemDefForDef(GetDefForUse(use))) return kNoMatch;
    if (Apply()) ReplaceAndDestroyForever(node_, ShortestNameExpr(GetFscValueOne()));
    return 0;
  }

  QmkTransform* t_;
  QmkExpr* node_;
  int apply_;
};

QmkNamedObjDef* GetFscValueOne() {
  static KelvoProgramRecord<> record;
  QmkExpr* program = KelvoCurrentProgram("GetFscValueOne");
  if (!record.Has(program)) {
    QmkExpr* holder = CreateDataItemDecl(1, "FSC-VALUE-ONE", CreatePictureClause("9"), nullptr, nullptr);
    QmkNamedObjDef* def = KelvoAppendToWorkingStorage(program, holder);
    holder->Args(DDH_ENTRY)->SetArg(DD_VALUE, new QmkExprOper(DX_VALUE, new QmkIntNumConst(1)));
    record.Set(program, def);
  }
  return static_cast<QmkNamedObjDef*>(record.Get(program));
}

int ImproveThings::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!node || node->Oper() == NULL_NODE) return QMK_TRANS_NOT_APPLICABLE;
  return KelvoImprover(this, node, apply).Run();
}

namespace {

// The elementary items below the group holder that take its usage (they have
// no USAGE clause of their own) become PICTURE 9(9) USAGE COMP-5.
void IndexItemsToComp5(QmkExpr* group) {
  QmkExpr* list = QmkFilledSlot(group, DDH_ARGS);
  for (int i = 0; list && i < list->ArgCount(); i++) {
    QmkExpr* holder = list->Args(i);
    QmkExpr* entry = Is(holder, DECL_DD) ? QmkFilledSlot(holder, DDH_ENTRY) : nullptr;
    if (!Is(entry, DECL_DD_ENTRY)) continue;
    if (HasSubordinateMatching(holder)) {
      IndexItemsToComp5(holder);
    } else if (!QmkFilledSlot(entry, DD_USAGE)) {
      entry->SetArg(DD_PICTURE, CreatePictureClause("9(9)"));
      entry->SetArg(DD_USAGE, CreateUsageComp5());
    }
  }
}

}  // namespace

int ImproveThingsPass2::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (!node || node->Oper() != DU_INDEX) return QMK_TRANS_NOT_APPLICABLE;
  QmkExpr* entry = FindAncestor(node, QmkOperPred(DECL_DD_ENTRY));
  if (!entry) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  // A group takes no PICTURE: its USAGE INDEX is that of its elementary
  // items, which get the PICTURE and the usage, and the group loses it.
  QmkExpr* holder = entry->Parent();
  if (Is(holder, DECL_DD) && HasSubordinateMatching(holder) && QmkFilledSlot(entry, DD_USAGE) == node->Parent()) {
    IndexItemsToComp5(holder);
    DelAndDestroy(entry->Args(DD_USAGE));
    return 0;
  }
  entry->SetArg(DD_PICTURE, CreatePictureClause("9(9)"));
  ReplaceAndDestroyForever(node, new QmkExprOper(DU_COMP_5));
  return 0;
}

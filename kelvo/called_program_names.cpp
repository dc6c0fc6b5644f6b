// Names of called programs where ICobol and Fujitsu differ: "|TOPMOST" becomes
// the STDCALL routine FTOPMOST with zero-terminated arguments, a leading "|"
// is taken off program literals, a program literal that is a Fujitsu keyword
// gets the suffix its program's PROGRAM-ID gets, and the program "PASSWORD"
// is the site's "FPASSWRD".
#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_items.h"
#include "qmk/expr_util.h"
#include "qmk/normalize/normalize.h"
#include "qmk/parser/dialects.h"

const char* const KelvoKeywordSuffix = "-FSC";
const char* const KelvoKeywordCallsNote =
    "CALL and CANCEL statements that name %s by a literal get the suffix too, those that name it by a data item are "
    "not changed";

VString KelvoRenamedProgramName(const VString& text) {
  bool special = false;
  const VString name = VToUpper(text);
  return QmkDialectKeyword(name, QMK_DIALECT_FSC, &special) ? name + KelvoKeywordSuffix : VString();
}

VString KelvoNameBeforeKeywordRenaming(const VString& name) {
  const VString suffix = KelvoKeywordSuffix;
  if (name.length <= suffix.length) return name;
  const VString stem = name.SubStr(0, name.length - suffix.length);
  const bool renamed =
      VToUpper(name.SubStr(stem.length, suffix.length)) == suffix && !KelvoRenamedProgramName(stem).IsEmpty();
  return renamed ? stem : name;
}

int KelvoNotInitialListsProgram(const VString& name) {
  if (IsProgramListedInNotInitialFile(name)) return 1;
  const VString original = KelvoNameBeforeKeywordRenaming(name);
  return original.length != name.length && IsProgramListedInNotInitialFile(original);
}

namespace {

// The literal in upper case with the suffix, in the quotes of the literal,
// when the program it names is renamed as a Fujitsu keyword; empty for any
// other literal and for PASSWORD in any spelling, the name of the program
// that the site's FPASSWRD stands for.
VString RenamedLiteral(const VString& image) {
  if (image.length < 3 || (image.text[0] != '"' && image.text[0] != '\'')) return VString();
  const VString renamed = KelvoRenamedProgramName(StripQuotes(image));
  if (renamed.IsEmpty() || renamed == VString("PASSWORD") + KelvoKeywordSuffix) return VString();
  return image.SubStr(0, 1) + renamed + image.SubStr(0, 1);
}

// The warning at a literal renamed, which names the new name: a routine that
// is no COBOL program keeps its name.
void WarnOfRenamedLiteral(QmkExpr* literal, const char* verb, const VString& renamed) {
  const VString name = StripQuotes(renamed);
  const VString keyword = KelvoNameBeforeKeywordRenaming(name);
  KelvoWarning(literal, VFormat("%s %s is changed to %s: a program named %s, a Fujitsu reserved word, is renamed %s",
                                verb, literal->Image().c_str(), renamed.c_str(), keyword.c_str(), name.c_str()));
}

// Gives the literals of a CANCEL that name renamed programs their new names.
int RenameCancelledPrograms(QmkTransform& transform, QmkExpr* cancel, int apply) {
  QmkExpr* names = QmkFilledSlot(cancel, CANCEL_PGMS);
  bool found = false;
  for (int i = 0; names && i < names->ArgCount() && !found; i++) {
    QmkExpr* name = names->Args(i);
    found = name && name->Oper() == STR_CONST && !RenamedLiteral(name->Image()).IsEmpty();
  }
  if (!found) return QMK_TRANS_NOT_APPLICABLE;
  transform.WillTransform(0);
  if (!apply) return 0;
  for (int i = 0; i < names->ArgCount(); i++) {
    QmkExpr* name = names->Args(i);
    const VString renamed = name && name->Oper() == STR_CONST ? RenamedLiteral(name->Image()) : VString();
    if (renamed.IsEmpty()) continue;
    WarnOfRenamedLiteral(name, "CANCEL", renamed);
    ReplaceAndDestroyForever(name, new QmkStrConst(renamed));
  }
  return 0;
}

// The program literal of a CALL statement, or none.
QmkExpr* CalledLiteral(QmkExpr* node) {
  if (node->Oper() != STMT_CALL) return nullptr;
  QmkExpr* program = QmkSlot(node, CALL_PROGRAM);
  return program && program->Oper() == STR_CONST ? program : nullptr;
}

}  // namespace

// The node is the program operand of its parent CALL.
int IsCalledProgramOfCall(QmkExpr* node) {
  QmkExpr* parent = nullptr;
  return node && node->Parent() && node->Parent()->Oper() == STMT_CALL && node->FindMe(parent) == CALL_PROGRAM;
}

// The node names, directly or through the data items it is moved to or that
// hold it as their VALUE, the program of some CALL.
int IsUsedAsCallProgramName(QmkExpr* node) {
  if (!node) return 0;
  switch (node->Oper()) {
    case STR_CONST: {
      if (IsCalledProgramOfCall(node)) return 1;
      QmkExpr* parent = node->Parent();
      if (!parent) return 0;
      if (parent->Oper() == DX_VALUE) {
        QmkExpr* entry = FindAncestor(parent, QmkOperPred(DECL_DD_ENTRY));
        return entry ? IsUsedAsCallProgramName(QmkSlot(entry, DD_DATA_NAME)) : 0;
      }
      if (parent->Oper() == STMT_MOVE)
        return FindDescendant(QmkSlot(parent, MOVE_DESTS), QmkFnPred(IsUsedAsCallProgramName)) != nullptr;
      return 0;
    }
    case NAMED_OBJ_USE:
      return IsUsedAsCallProgramName(GetDefForUse(node));
    case NAMED_OBJ_DEF:
      return FindUseThatIs(node, QmkFnPred(IsCalledProgramOfCall)) != nullptr;
    default:
      return 0;
  }
}

int ProcessCallTopmost::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  QmkExpr* literal = CalledLiteral(node);
  if (!literal || literal->Image().SubStr(1, 8) != "|TOPMOST") return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  QmkExpr* routine = QmkStrConst::Quoted("FTOPMOST");
  ReplaceAndDestroyForever(literal, routine);
  SubstituteLiteralWithAlnumDataItem(routine, "FSC-CALL-FTOPMOST", VString());
  node->SetArg(CALL_LINKAGE, new QmkExprOper(EX_CALL_WITH_LINKAGE, new QmkCharString("STDCALL")));
  if (QmkSlotFilled(node, CALL_USING)) {
    // Arguments that are no plain data items (literals among them) are
    // passed as written.
    PassCallArgumentsAsZStrings(node);
  } else {
    QmkExpr* title = GetFscWdTopmostTitle();
    InsertBefore(node, CreateMoveLowValues(title));
    QmkExpr* params = new QmkExprOper(EX_CALL_PARAM_LIST);
    params->AddArg(CreateCallParam(ShortestNameExpr(title)));
    node->SetArg(CALL_USING, new QmkExprOper(EX_CALL_USING, params));
  }
  // The CALL stays where it is, and its children are offered on.
  return QMK_TRANS_NOT_APPLICABLE;
}

int CallVBarToCall::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() == STMT_CANCEL) return RenameCancelledPrograms(*this, node, apply);
  QmkExpr* literal = CalledLiteral(node);
  if (!literal) return QMK_TRANS_NOT_APPLICABLE;
  VString image = literal->Image();
  const bool bar = image.length >= 2 && image.text[1] == '|';
  if (bar) image = image.SubStr(0, 1) + image.SubStr(2, image.length - 2);
  // kelvo converts one file at a time: the literal is renamed as the
  // PROGRAM-ID of the program it names is, wherever that program is
  // converted. A CALL PROGRAM names no program of this kind.
  const bool callProgram = FindDescendant(QmkSlot(node, CALL_MNEMONIC), QmkOperPred(EX_CALL_PROGRAM)) != nullptr;
  const VString renamed = callProgram ? VString() : RenamedLiteral(image);
  if (!bar && renamed.IsEmpty()) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  if (!renamed.IsEmpty()) WarnOfRenamedLiteral(literal, "CALL", renamed);
  ReplaceAndDestroyForever(literal, new QmkStrConst(renamed.IsEmpty() ? image : renamed));
  return 0;
}

bool KelvoIsPasswordImage(const VString& image) {
  static const VString password = QuoteString("PASSWORD");
  return image == password;
}

int PasswordProgramNameToFpasswrdProgramName::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != STR_CONST || !KelvoIsPasswordImage(node->Image())) return QMK_TRANS_NOT_APPLICABLE;
  if (!IsUsedAsCallProgramName(node)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  ReplaceAndDestroyForever(node, QmkStrConst::Quoted("FPASSWRD"));
  return 0;
}

// Renaming names through the symbol table: renaming an element renames every
// definition and use bound to it at once.

#include <istream>
#include <ostream>

#include "qmk/expr_walk.h"
#include "qmk/keyword.h"
#include "qmk/normalize/generic_internal.h"
#include "qmk/normalize/normalize.h"
#include "qmk/parser/dialects.h"
#include "qmk/picture.h"
#include "qmk/renamed_word.h"
#include "qmk/symtab.h"
#include "qmk/token.h"

namespace {

constexpr int kNameLimit = 30;

// A word of text the parse refused: a word flagged refused where it stands,
// or the preserved word of a token string of an error node.
bool IsRefusedWord(const QmkToken* t, const QmkExpr* holder, const QmkTokenList& tokens) {
  if (t->refused) return true;
  return t->kind == PRESERVED_STRING && holder->Oper() == TOKEN_STRING && &tokens == &holder->OwnTokens() &&
         QmkFindAncestorWithOper(const_cast<QmkExpr*>(holder), STMT__SYNTAX_ERROR);
}

struct RefusedRename {
  const VString* old;  // upper case
  const VString* name;
  QmkExpr* scope;
};

// No link binds the words of refused text to an element, so renaming the
// element leaves them naming the old name: each such word in the element's
// scope (its program, or the file for the file's table) that spells the old
// name is given the new one, so that no reference names a name that is gone.
// A nested program that has a name of its own spelled so keeps its words.
void RenameRefusedWords(QmkExpr* element, const VString& old, const VString& name) {
  QmkExpr* table = element->Parent();
  QmkExpr* scope = table ? table->Parent() : nullptr;
  if (!scope || (scope->Oper() != COBOL_PROGRAM && scope->Oper() != COBOL_FILE)) return;
  const VString upper = VToUpper(old);
  RefusedRename rename{&upper, &name, scope};
  QmkWalk(
      scope, &rename, "RenameRefusedWords",
      [](QmkExpr* node, QmkExpr*, void* context) {
        const RefusedRename& r = *static_cast<RefusedRename*>(context);
        if (node == r.scope || node->Oper() != COBOL_PROGRAM) return int(QMK_WALK_CONTINUE);
        QmkExpr* own = node->Args(PROG_SYMBOL_TABLE);
        return int(own && QmkSymTabFind(own, *r.old) ? QMK_WALK_SKIP : QMK_WALK_CONTINUE);
      },
      nullptr,
      [](QmkTokenList& tokens, QmkExpr* node, QmkExpr*, void* context) {
        const RefusedRename& r = *static_cast<RefusedRename*>(context);
        for (QmkToken* t : tokens) {
          if (t->text.length != r.old->length || VToUpper(t->text) != *r.old || !IsRefusedWord(t, node, tokens))
            continue;
          QmkRenameRefusedWord(t, *r.name);
          if (node->Oper() == TOKEN_STRING && &tokens == &node->OwnTokens()) node->SetValue(*r.name);
        }
        return int(QMK_WALK_CONTINUE);
      });
}

// Renames the element to the wanted name made unique (-1, -2, ... within 30
// characters) and reports the old and the final name with the format. A
// program is called by its name, written as a literal in the CALL statements
// of other programs, which no renaming reaches: a renamed program name gets
// a warning at its PROGRAM-ID. Answers the final name.
VString RenameElement(QmkExpr* element, const VString& wanted, const char* format,
                      const char* callsNote = RenameKeyword::kCallsNotChanged) {
  const VString old = element->Image();
  VString name = wanted;
  QmkMakeUniqueName(element, name);
  QmkGenericInfo(VFormat(format, old.c_str(), name.c_str()));
  for (QmkLinkList::Cell* c = element->Links().FirstDef(); c; c = QmkLinkList::NextDef(c)) {
    QmkExpr* def = c->node;
    if (!def || def->Oper() != NAMED_OBJ_DEF || static_cast<QmkNamedObjDef*>(def)->category != QMK_CAT_PROGRAM_NAME)
      continue;
    QmkExpr* paragraph = def->Parent() && def->Parent()->Oper() == PARA_PROGRAM_ID ? def->Parent() : def;
    QmkGenericWarnAt(paragraph, VFormat("PROGRAM-ID %s is renamed to %s; ", old.c_str(), name.c_str()) +
                                    VFormat(callsNote, old.c_str()));
  }
  return name;
}

}  // namespace

// ---------------------------------------------------------------------------
// RenameKeyword

RenameKeyword::RenameKeyword(const VString& instName_, const VString& description_, int dialTo,
                             const VString& suffix_, const char* callsNote_)
    : QmkGenericTransform(instName_, description_), dial_to(dialTo), suffix(suffix_), callsNote(callsNote_) {}

const QmkKeyword* QmkDialectKeyword(const VString& name, int dialect, bool* special) {
  const QmkKeyword* word = QmkFindKeyword(name, QmkReservedWords);
  *special = !word;
  if (*special) word = QmkFindKeyword(name, QmkSpecialRegisterWords);
  return word && QmkGetDialect(word->mask, dialect) ? word : nullptr;
}

void RenameKeyword::DefineOptions() {
  QmkSetOwnOption(*this, QmkCommandLineFlag('l', "lang-to", &dial_to, QmkDialectKeywords, QmkDialectNames, nullptr,
                                            0, "Dialect to which we are renaming", 7));
}

int RenameKeyword::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != SYMBOL_TABLE_ELT) return QMK_TRANS_NOT_APPLICABLE;
  const VString& name = node->Image();
  bool special = false;
  if (!QmkDialectKeyword(name, dial_to, &special)) return QMK_TRANS_NOT_APPLICABLE;
  // The special registers the front end declares for every file stay.
  if (special && QmkIsFileLevelItem(node)) return QMK_TRANS_NOT_APPLICABLE;
  // A name the program only uses is not renamed.
  if (!node->Links().FirstDef()) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  RenameElement(node, name + suffix, "Renamed all occurences of name '%s' to '%s'", callsNote);
  return 0;
}

void RenameKeyword::Write(std::ostream& os) const {
  QmkTransform::Write(os);
  QmkPutIntField(os, dial_to);
  suffix.PutTicCounted(os);
}

int RenameKeyword::Read(std::istream& is, VString& error) {
  if (int rc = QmkTransform::Read(is, error)) return rc;
  if (int rc = QmkGetIntField(is, dial_to, error)) return rc;
  return suffix.GetTicCounted(is, error);
}

// ---------------------------------------------------------------------------
// ShortenLongNames

namespace {

// Whether the element is the name of something the program defines: a
// definition is bound to it, or, in a nested program, a program around it
// defines the name (a GLOBAL item named there). A word that names nothing,
// such as refused text read as one word (A*60+B) or a number too long for a
// literal, is no name: cut, it would read as other text.
bool NamesDefinition(QmkExpr* node) {
  auto* element = static_cast<QmkSymTabElt*>(node);
  if (element->Links().FirstDef()) return true;
  QmkExpr* table = element->Parent();
  QmkExpr* scope = table ? table->Parent() : nullptr;
  for (QmkExpr* p = scope ? scope->Parent() : nullptr; p; p = p->Parent()) {
    QmkExpr* outerTable = p->Oper() == COBOL_PROGRAM ? p->Args(PROG_SYMBOL_TABLE) : nullptr;
    if (!outerTable || outerTable->Oper() != SYMBOL_TABLE_ELT_LIST) continue;
    QmkSymTabElt* outer = QmkSymTabFind(outerTable, element->name);
    if (outer && outer->Links().FirstDef()) return true;
  }
  return false;
}

}  // namespace

int ShortenLongNames::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != SYMBOL_TABLE_ELT || node->Image().length <= kNameLimit) return QMK_TRANS_NOT_APPLICABLE;
  if (!NamesDefinition(node)) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  const VString& name = node->Image();
  unsigned length = kNameLimit;
  while (length > 0 && name.text[length - 1] == '-') length--;
  const VString old = name;
  const VString renamed = RenameElement(node, old.SubStr(0, length), "Shorten all occurences of name '%s' to '%s'");
  RenameRefusedWords(node, old, renamed);
  return 0;
}

// ---------------------------------------------------------------------------
// RenameNamesWithDigitsOnly

int RenameNamesWithDigitsOnly::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  // Unlike RenameKeyword also a name the program only uses.
  if (node->Oper() != SYMBOL_TABLE_ELT || !node->Image().ConsistsOf("0123456789-")) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  VString name = VString("Q-") + node->Image();
  QmkMakeUniqueName(node, name);
  return 0;
}

const QmkOperSet* RenameKeyword::Triggers() const {
  static const QmkOperSet triggers{SYMBOL_TABLE_ELT};
  return &triggers;
}

/*
 * Runs other transformations rather than changing nodes itself. Both classes load their references
 * first, because the loops depend on refs and refCount, then go through them in index order,
 * passing over inactive ones and those whose Get() gives null. The children write to the caller's
 * message list. A block hands a child's decisive code back to its caller, while the per-program
 * class drops the codes; neither fills in the result argument.
 */
#include "qmk/transform/block.h"

#include <istream>
#include <ostream>

#include "qmk/tic.h"

namespace {

const char* const kBlockName = "Block";
const char* const kBlockDescription = "Applies the referenced transformations to a given subtree";

const char* const kInitApplyName = "InitAndApplyRefdToCobolProgram";
// The enclosing parentheses are part of the constant, so both users of it, the constructor and
// GetDescription(), strip them.
const char* const kInitApplyDescription =
    "(Initialize and apply all referenced transformations to Cobol program.\n"
    " That is, for every Cobol program initialize all referenced transformations and then call ApplyAll() of each "
    "referenced transformation on the program)";

}  // namespace

// ---------------------------------------------------------------------------
// QmkvBlock

QmkvBlock::QmkvBlock() : QmkTransform(kBlockName, kBlockDescription) {}

QmkvBlock::QmkvBlock(const VString& instName_, const VString& description_, int byTransFirst)
    : QmkTransform(instName_, description_), by_trans_first(byTransFirst) {}

QmkTransform* QmkvBlock::Create() { return new QmkvBlock(); }
QmkTransform* QmkvBlock::Clone() const { return new QmkvBlock(*this); }
int QmkvBlock::Kind() const { return 3; }
// Gives the class name even for a block constructed with an instance name of its own.
VString QmkvBlock::GetName() const { return kBlockName; }
VString QmkvBlock::GetDescription() const { return kBlockDescription; }

int QmkvBlock::Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr**) {
  if (int rc = LoadRefs(messages)) return rc;
  for (int i = 0; i < refCount; i++) {
    if (!refs[i].active) continue;
    QmkTransform* child = refs[i].Get();
    if (!child) continue;
    int rc = child->SearchTransform(node, apply, messages, nullptr);
    // Zero ends the search just as an error does. With answers "not applicable", 0 and a third
    // reference waiting, the second one's 0 is returned and the third is never asked.
    if (rc != QMK_TRANS_NOT_APPLICABLE) return rc;
  }
  return QMK_TRANS_NOT_APPLICABLE;
}

// In by_trans_first mode each child works on the tree as the earlier ones left it, so the order of
// the references matters.
int QmkvBlock::ApplyAll(QmkExpr* tree, int apply, QmkTokenList& messages, QmkExpr**) {
  if (int rc = LoadRefs(messages)) return rc;
  if (!by_trans_first) return QmkTransform::ApplyAll(tree, apply, messages, nullptr);
  for (int i = 0; i < refCount; i++) {
    if (!refs[i].active) continue;
    QmkTransform* child = refs[i].Get();
    if (!child) continue;
    int rc = child->ApplyAll(tree, apply, messages, nullptr);
    // Unlike in Transform(), 0 does not stop the loop here; another code does, and what earlier
    // children changed stays changed.
    if (rc != 0 && rc != QMK_TRANS_NOT_APPLICABLE) return rc;
  }
  return 0;
}

void QmkvBlock::Write(std::ostream& os) const {
  QmkTransform::Write(os);
  os << by_trans_first << '\n';
}

// Must take the fields in the order Write() puts them out; if the base record fails,
// by_trans_first keeps its value.
int QmkvBlock::Read(std::istream& is, VString& error) {
  if (int rc = QmkTransform::Read(is, error)) return rc;
  return GetTicIntNo(is, by_trans_first, 0, '\n', error);
}

void QmkvBlock::PrintDescription(std::ostream& os) const {
  QmkTransform::PrintDescription(os);
  os << "by_trans_first=" << by_trans_first << '\n';
}

// ---------------------------------------------------------------------------
// InitAndApplyRefdToCobolProgram

InitAndApplyRefdToCobolProgram::InitAndApplyRefdToCobolProgram()
    : QmkTransform(kInitApplyName, VString(kInitApplyDescription).StripEnclosing('(', ')')) {}

QmkTransform* InitAndApplyRefdToCobolProgram::Create() { return new InitAndApplyRefdToCobolProgram(); }
QmkTransform* InitAndApplyRefdToCobolProgram::Clone() const { return new InitAndApplyRefdToCobolProgram(*this); }
int InitAndApplyRefdToCobolProgram::Kind() const { return 3; }
VString InitAndApplyRefdToCobolProgram::GetName() const { return kInitApplyName; }

VString InitAndApplyRefdToCobolProgram::GetDescription() const {
  return VString(kInitApplyDescription).StripEnclosing('(', ')');
}

int InitAndApplyRefdToCobolProgram::Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr**) {
  if (node->Oper() != COBOL_PROGRAM) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(1);
  // A search without applying reports a match for the program before the references are loaded or
  // asked.
  if (!apply) return 0;
  if (int rc = LoadRefsDeep(messages)) return rc;
  for (int i = 0; i < refCount; i++) {
    if (!refs[i].active) continue;
    QmkTransform* child = refs[i].Get();
    if (!child) continue;
    // Fetched before the child runs, since afterwards the node may no longer be linked to it.
    QmkExpr* parent = node->Parent();
    // The child's own result is not looked at: its messages tell.
    child->ApplyAll(node, apply, messages, nullptr);
    // A child that took the program out of the tree ends the round.
    if (parent && parent->FindArg(node) < 0) break;
  }
  return 0;
}

// ---------------------------------------------------------------------------

void QmkRegisterEngineTransforms() {
  QmkRegisterTransformClass<QmkvBlock>();
  QmkRegisterTransformClass<InitAndApplyRefdToCobolProgram>();
}

// The frame of a program: the compiler-settings line in front of it.

#include <istream>
#include <ostream>

#include "qmk/normalize/generic_internal.h"
#include "qmk/normalize/normalize.h"
#include "qmk/token.h"

// ---------------------------------------------------------------------------
// AddCompilerSettingsLineAtTheTop

AddCompilerSettingsLineAtTheTop::AddCompilerSettingsLineAtTheTop(const VString& instName_,
                                                                 const VString& description_,
                                                                 const VString& settings_)
    : QmkGenericTransform(instName_, description_), settings(settings_) {}

void AddCompilerSettingsLineAtTheTop::DefineOptions() {
  QmkSetOwnOption(*this, QmkCommandLineFlag('s', "compiler-settings", nullptr, nullptr, &settings, nullptr, 0,
                                            "Compiler settings line", 7));
}

int AddCompilerSettingsLineAtTheTop::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != COBOL_FILE) return QMK_TRANS_NOT_APPLICABLE;
  // The tokens in front of the first program; a line put there earlier stays
  // the only one.
  QmkTokenList& head = node->HeadTokens();
  for (const QmkToken* t : head)
    if (t->kind == CM_PERSISTENT) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  // No source position: the line is written from its text, its first
  // character in the indicator column.
  head.Append(new QmkToken(CM_PERSISTENT, settings));
  return 0;
}

void AddCompilerSettingsLineAtTheTop::Write(std::ostream& os) const {
  QmkTransform::Write(os);
  settings.PutTicCounted(os);
}

int AddCompilerSettingsLineAtTheTop::Read(std::istream& is, VString& error) {
  if (int rc = QmkTransform::Read(is, error)) return rc;
  return settings.GetTicCounted(is, error);
}

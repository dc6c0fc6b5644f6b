// The frame of a program: division, section and paragraph headers, the
// program's name and the compiler-settings line in front of it.

#include <istream>
#include <ostream>

#include "qmk/expr_walk.h"
#include "qmk/name_nodes.h"
#include "qmk/normalize/generic_internal.h"
#include "qmk/normalize/normalize.h"
#include "qmk/symtab.h"
#include "qmk/token.h"

namespace {

// A header slot of a division or section and the header node it gets.
struct HeaderSlot {
  int node;
  int slot;
  int header;
};

const HeaderSlot kHeaderSlots[] = {
    {DIVISION_IDENTIFICATION, DI_HEADER, DIVISION_IDENTIFICATION_HEADER},
    {DIVISION_IDENTIFICATION, DI_PROGRAM_ID, PARA_PROGRAM_ID},
    {DIVISION_ENVIRONMENT, DE_HEADER, DIVISION_ENVIRONMENT_HEADER},
    {SECTION_CONFIGURATION, CS_HEADER, SECTION_CONFIGURATION_HEADER},
    {SECTION_INPUT_OUTPUT, IO_HEADER, SECTION_INPUT_OUTPUT_HEADER},
    {PARA_FILE_CONTROL, FC_HEADER, PARA_FILE_CONTROL_HEADER},
    {DIVISION_DATA, DS_HEADER, DIVISION_DATA_HEADER},
    {SECTION_FILE, SECTION_FILE__HEADER, SECTION_FILE_HEADER},
};

}  // namespace

// ---------------------------------------------------------------------------
// AddStdDivisionSectionHeaders

int AddStdDivisionSectionHeaders::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  int added = 0;
  for (const HeaderSlot& h : kHeaderSlots) {
    if (h.node != node->Oper() || QmkSlotFilled(node, h.slot)) continue;
    WillTransform(0);
    if (!apply) return 0;
    // The slot's extra value and state are kept; PROGRAM-ID gets no name.
    node->SetArg(h.slot, new QmkExprOper(h.header));
    added++;
  }
  return added ? 0 : QMK_TRANS_NOT_APPLICABLE;
}

// ---------------------------------------------------------------------------
// AddProgramName

AddProgramName::AddProgramName(const VString& instName_, const VString& description_, const VString& programName)
    : QmkGenericTransform(instName_, description_), program_name(programName) {}

int AddProgramName::Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) {
  if (node->Oper() != PARA_PROGRAM_ID || QmkSlotFilled(node, PPID_NAME)) return QMK_TRANS_NOT_APPLICABLE;
  // Every PROGRAM-ID paragraph of a parsed tree lies in a program.
  QmkExpr* program = QmkFindAncestorWithOper(node, COBOL_PROGRAM);
  if (!program) return QMK_TRANS_NOT_APPLICABLE;
  WillTransform(0);
  if (!apply) return 0;
  node->SetArg(PPID_NAME, QmkNewNamedObjDef(program_name, QMK_CAT_PROGRAM_NAME, 0, program));
  return 0;
}

void AddProgramName::Write(std::ostream& os) const {
  QmkTransform::Write(os);
  program_name.PutTicCounted(os);
}

int AddProgramName::Read(std::istream& is, VString& error) {
  if (int rc = QmkTransform::Read(is, error)) return rc;
  return program_name.GetTicCounted(is, error);
}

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

const QmkOperSet* AddCompilerSettingsLineAtTheTop::Triggers() const {
  static const QmkOperSet triggers{COBOL_FILE};
  return &triggers;
}

/*
 * Finds the programs around a node and keeps the linked list through which the records are emptied
 * together. A record enters the list when built and leaves it when destroyed, so KelvoClearRecords
 * reaches the live ones.
 */
#include "kelvo/kelvo_records.h"

#include <ostream>

#include "qmk/expr_walk.h"
#include "qmk/process.h"
#include "qmk/transform/transform.h"

namespace {
// The records, the most recently built first. Constant-initialised, so that
// records built by any static initialiser find it.
KelvoRecordBase* g_records = nullptr;
}  // namespace

QmkExpr* KelvoCurrentProgram(const char* who) {
  QmkExpr* program = QmkFindAncestorWithOper(QmkCurrentExpr, COBOL_PROGRAM);
  if (!program) QmkCheckFailed(VFormat("Error in: %s", who).c_str(), __LINE__);
  return program;
}

QmkExpr* KelvoOutermostProgram(QmkExpr* program) {
  // With C inside B inside A, program becomes C, B, then A.
  for (QmkExpr* up = program; up; up = QmkFindAncestorWithOper(up->Parent(), COBOL_PROGRAM)) program = up;
  return program;
}

QmkExpr* KelvoDeclaringProgram(QmkExpr* def) { return QmkFindAncestorWithOper(def, COBOL_PROGRAM); }

KelvoConvertingAt::KelvoConvertingAt(QmkExpr* node) : saved_(QmkCurrentExpr) { QmkCurrentExpr = node; }

// Nested objects must end in reverse order, as scopes do, to restore the right node.
KelvoConvertingAt::~KelvoConvertingAt() { QmkCurrentExpr = saved_; }

void KelvoTrace(const char* text) {
  if (QmkDebugLevel >= 1) *QmkTraceStream << text;
}

KelvoRecordBase::KelvoRecordBase() : next_(g_records) {
  g_records = this;
  QmkAddPerFileRecord(KelvoClearRecords);
}

KelvoRecordBase::~KelvoRecordBase() {
  // p points at the link itself, so the first record needs no special case.
  for (KelvoRecordBase** p = &g_records; *p; p = &(*p)->next_)
    if (*p == this) {
      *p = next_;
      break;
    }
}

void KelvoClearRecords() {
  for (KelvoRecordBase* r = g_records; r; r = r->next_) r->Clear();
}

// The node classes' printing operation (virtual PrettyPrintOper).
//
// The printer library depends on the tree model, not the other way round, so
// the bodies that write text live in the printer and are reached through
// QmkNodePrinter, which the printer sets for the time of a print. Without a
// printer at work, measuring records the length of a node's image as its
// print length and printing writes nothing.
#include "qmk/expr_print.h"

#include "qmk/expr.h"

const QmkNodePrintBodies* QmkNodePrinter = nullptr;

static int MeasureImageOnly(QmkExpr* node, int measure) {
  if (measure) node->SetPrintLength(node->HasImage() ? node->Image().length % 1024 : 0);
  return 0;
}

int QmkExpr::PrettyPrintOper(int measure, int breakRequested) {
  if (QmkNodePrinter) return QmkNodePrinter->leaf(this, measure, breakRequested);
  return MeasureImageOnly(this, measure);
}

int QmkStrConst::PrettyPrintOper(int measure, int breakRequested) {
  if (QmkNodePrinter) return QmkNodePrinter->strConst(this, measure, breakRequested);
  return MeasureImageOnly(this, measure);
}

int QmkExprOper::PrettyPrintOper(int measure, int breakRequested) {
  if (QmkNodePrinter) return QmkNodePrinter->oper(this, measure, breakRequested);
  return MeasureImageOnly(this, measure);
}

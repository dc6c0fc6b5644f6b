// The node classes' printing operation (virtual PrettyPrintOper).
//
// These are the bodies the tree model can give on its own: measuring records
// the length of a node's image as its print length; printing writes nothing.
// The pretty printer replaces this file with its own bodies for leaves,
// string literals and operation nodes.
#include "qmk/expr.h"

int QmkExpr::PrettyPrintOper(int measure, int) {
  if (measure) SetPrintLength(HasImage() ? Image().length % 1024 : 0);
  return 0;
}

int QmkStrConst::PrettyPrintOper(int measure, int breakRequested) {
  return QmkExpr::PrettyPrintOper(measure, breakRequested);
}

int QmkExprOper::PrettyPrintOper(int measure, int breakRequested) {
  return QmkExpr::PrettyPrintOper(measure, breakRequested);
}

// The seam between the node classes' printing operation (PrettyPrintOper)
// and the printer: the printer installs its bodies here for the time of a
// print. Without them a node only records its print length when measured.
#pragma once

class QmkExpr;
class QmkStrConst;
class QmkExprOper;

struct QmkNodePrintBodies {
  int (*leaf)(QmkExpr* node, int measure, int breakRequested);
  int (*strConst)(QmkStrConst* node, int measure, int breakRequested);
  int (*oper)(QmkExprOper* node, int measure, int breakRequested);
};

// Installed by the pretty printer while a print runs; null otherwise.
extern const QmkNodePrintBodies* QmkNodePrinter;

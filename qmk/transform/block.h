// Blocks: transformations whose work is done by the transformations they
// reference. QmkvBlock applies its active references one after the other over
// the whole tree (by_trans_first 1, every block built in code), or walks the
// tree once and offers each node to them in turn until one matches
// (by_trans_first 0). InitAndApplyRefdToCobolProgram applies its references to
// each COBOL program of a tree on its own.
#pragma once

#include "qmk/transform/transform.h"

class QmkvBlock : public QmkTransform {
public:
  int by_trans_first = 1;

  // Named "Block" with the class description.
  QmkvBlock();
  QmkvBlock(const VString& instName, const VString& description, int byTransFirst = 1);

  static QmkTransform* Create();

  QmkTransform* Clone() const override;
  int Kind() const override;
  VString GetName() const override;
  VString GetDescription() const override;
  // The first active reference whose answer is not 65 gives the result.
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;
  int ApplyAll(QmkExpr* tree, int apply, QmkTokenList& messages, QmkExpr** result) override;
  // The base record and a by_trans_first line.
  void Write(std::ostream& os) const override;
  int Read(std::istream& is, VString& error) override;
  void PrintDescription(std::ostream& os) const override;

protected:
  QmkvBlock(const QmkvBlock& other) = default;
};

class InitAndApplyRefdToCobolProgram : public QmkTransform {
public:
  InitAndApplyRefdToCobolProgram();

  static QmkTransform* Create();

  QmkTransform* Clone() const override;
  int Kind() const override;
  VString GetName() const override;
  VString GetDescription() const override;
  // At each COBOL_PROGRAM (quietly): loads the references deeply and lets
  // each active one apply itself to the program.
  int Transform(QmkExpr* node, int apply, QmkTokenList& messages, QmkExpr** result) override;

protected:
  InitAndApplyRefdToCobolProgram(const InitAndApplyRefdToCobolProgram& other) = default;
};

// Registers "Block" and "InitAndApplyRefdToCobolProgram" (once; the registry
// calls it before its first registration or lookup).
void QmkRegisterEngineTransforms();

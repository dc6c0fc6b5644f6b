// The records of the helpers in whole runs of the driver: every program of a
// file, and every file of a run, gets its own generated items, CRT status
// group, stub section and redefinition peers, and nothing points into the
// tree of an earlier file.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kelvo/kelvo_builders.h"
#include "kelvo/kelvo_items.h"
#include "qmk/cmdline.h"
#include "qmk/parser/dialects.h"
#include "qmk/parser/parser_impl.h"
#include "qmk/transform/block.h"
#include "qmk/transform/tool.h"
#include "tests/kelvo/support_fixture.h"

namespace {

// For every program: FSC-RETURN-CODE (asked twice), the CRT status group with
// a correction after the first statement, the stub paragraph with a PERFORM
// of it, and the redefinition peer of the program's item A. Only at the
// STOP RUN read from the source, not at the one that ends the generated
// closing section.
class UseSupportItems : public QmkTransform {
public:
  UseSupportItems() : QmkTransform("UseSupportItems", "Uses the support items") {}
  QmkTransform* Clone() const override { return new UseSupportItems(*this); }
  int Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) override {
    if (node->Oper() != STMT_STOP || node->OriginState() != 1) return QMK_TRANS_NOT_APPLICABLE;
    WillTransform(0);
    if (!apply) return 0;
    QmkExpr* program = FindAncestor(node, QmkOperPred(COBOL_PROGRAM));
    InsertBefore(node, CreateMoveIntStmt(0, GetFscReturnCode()));
    InsertBefore(node, CreateMoveIntStmt(1, GetFscReturnCode()));
    InsertBefore(node, CreateCrtStatusCorrection());
    InsertBefore(node, CreatePerformProc(GetFscUndefinedParaStub()));
    CreateRedefPeerForDataItem(FindDescendant(program, QmkNamePred("A")));
    return 0;
  }
};

const char* const kTwoPrograms[] = {
    "       IDENTIFICATION DIVISION.",
    "       PROGRAM-ID. P1.",
    "       DATA DIVISION.",
    "       WORKING-STORAGE SECTION.",
    "       01 A PIC 9(4).",
    "       PROCEDURE DIVISION.",
    "       P1-MAIN SECTION.",
    "       P1-START.",
    "           STOP RUN.",
    "       END PROGRAM P1.",
    "       IDENTIFICATION DIVISION.",
    "       PROGRAM-ID. P2.",
    "       DATA DIVISION.",
    "       WORKING-STORAGE SECTION.",
    "       01 A PIC X(2).",
    "       PROCEDURE DIVISION.",
    "       P2-MAIN SECTION.",
    "       P2-START.",
    "           STOP RUN.",
    "       END PROGRAM P2.",
};

// The output of one program ("gen-src") with the item A of the given PICTURE
// and length: no name carries a suffix.
std::string Converted(const std::string& name, const std::string& picture, int length) {
  return Join({
      "       IDENTIFICATION DIVISION.",
      "       PROGRAM-ID. " + name + ".",
      "       ENVIRONMENT DIVISION.",
      "       CONFIGURATION SECTION.",
      "       SPECIAL-NAMES. ",
      "           CRT STATUS IS FSC-CRT-STATUS.",
      "       DATA DIVISION.",
      "       WORKING-STORAGE SECTION.",
      "       01 A PIC " + picture + ".",
      "       01  FSC-A-X                        REDEFINES A PIC X(" + std::to_string(length) + ").",
      "       01  FSC-RETURN-CODE                PIC S9(4)   COMP-5.",
      "       01  FSC-CRT-STATUS.",
      "           03  FSC-CRT-STATUS-1           PIC X.",
      "           03  FSC-CRT-STATUS-2           PIC 99      COMP.",
      "           03                             PIC X.",
      "       PROCEDURE DIVISION.",
      "       " + name + "-MAIN SECTION.",
      "       " + name + "-START.",
      "           MOVE 0 TO FSC-RETURN-CODE",
      "           MOVE 1 TO FSC-RETURN-CODE",
      "           IF FSC-CRT-STATUS-1 = 0 AND",
      "              (FSC-CRT-STATUS-2 = 48 OR FSC-CRT-STATUS-2 = 49)",
      "             MOVE 0 TO FSC-CRT-STATUS-2",
      "           END-IF",
      "           PERFORM FSC-UNDEFINED-PARA-STUB",
      "           STOP RUN.",
      "       FSC-END-PROG SECTION.",
      "       FSC-END-PROG-PARA-1.",
      "           EXIT PROGRAM.",
      "           STOP RUN.",
      "       FSC-STUB-SECTION SECTION.",
      "       FSC-UNDEFINED-PARA-STUB.",
      // The stub's empty sentence, as the source printer writes it.
      "                    ",
      "       END PROGRAM " + name + ".",
  });
}

TEST(SupportRuns, EveryProgramAndEveryFileGetsItsOwnItems) {
  QmkScratchDir scratch;
  namespace fs = std::filesystem;
  const fs::path dir = scratch.path / "run";
  fs::create_directories(dir);
  {
    std::ofstream a(dir / "A.cbl");
    for (const char* line : kTwoPrograms) a << line << "\n";
  }
  {
    std::ofstream b(dir / "B.cbl");
    for (size_t i = 0; i < 10; i++) b << kTwoPrograms[i] << "\n";
  }
  ChildResult r = RunInChild([&] {
    if (chdir(dir.c_str()) != 0) _exit(9);
    QmkFlagRegistry.Reset();
    static QmkParserImpl parser;
    static QmkTool tool(parser);
    static QmkvBlock conversion("Conversion", "");
    conversion.AddSubTransform(new UseSupportItems, 1);
    const char* argv[] = {"kelvo", "A.cbl", "B.cbl", "-line-format=fixed", "-gen-src", "-silent"};
    QmkDialects allowed = QmkDefaultDialects();
    QmkSetDialect(allowed, QMK_DIALECT_ICOBOL);
    _exit(tool.Run(6, argv, allowed, QMK_DIALECT_ICOBOL, QMK_DIALECT_NONE, nullptr, nullptr, ".fsc", &conversion, 1,
                   1, 1));
  });
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(QmkReadWholeFile((dir / "A.fsc").string()), Converted("P1", "9(4)", 4) + Converted("P2", "X(2)", 2));
  EXPECT_EQ(QmkReadWholeFile((dir / "B.fsc").string()), Converted("P1", "9(4)", 4));
  // The output is Fujitsu COBOL.
  QmkSrcPrintRun again;
  std::string errors;
  ASSERT_EQ(again.SetOptions({"-lang=fsc", "-line-format=fixed"}, &errors), 0) << errors;
  again.Parse((dir / "A.fsc").c_str());
  EXPECT_EQ(again.parse.printed, std::vector<std::string>{});
}

}  // namespace

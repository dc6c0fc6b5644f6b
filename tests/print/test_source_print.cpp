// The source printer on hand-built trees whose tokens point into source
// files, prepared as the parser leaves a tree: unchanged text copied with its
// layout, sequence numbers and columns 73-80; replaced arguments printed from
// their templates at the old column; clauses in the order written; the space
// tokens; separators, debugging lines and the identification area after a
// copybook file; the warnings and errors of the slot order, the template
// excerpts and the copying.
#include <functional>
#include <map>

#include "tests/print/srcprint_run.h"
#include "tests/print/srcprint_support.h"

namespace {

// MOVE A TO B, C over three lines with a comment line between B and C, in a
// sentence.
class MoveStatement : public SourcePrintTest {
protected:
  void SetUp() override {
    SourcePrintTest::SetUp();
    Source({Id("000100     MOVE A TO B", "AB000100"), Id("000200* a comment between the destinations", "AB000200"),
            Id("000300             C.", "AB000300")});
  }
  // SENTENCE(STMT_LIST(STMT_MOVE(A, IDENT_LIST(B, C)))); move_ is the MOVE.
  QmkExpr* Tree() {
    QmkExprOper* dests = Op(IDENT_LIST, {L("B", 1), L("C", 3)});
    Head(dests, 1, {CommentLine(2)});
    move_ = Op(STMT_MOVE, {L("A", 1), dests});
    Head(move_, 0, {T("MOVE", 1)});
    Head(move_, 1, {T("TO", 1)});
    return Parsed(Own(Op(SENTENCE, {Op(STMT_LIST, {move_})}), {T(".", 3)}));
  }
  QmkExprOper* move_ = nullptr;
};

TEST_F(MoveStatement, UnchangedTextComesOutAsWritten) {
  // The comment is copied, not printed as a comment line, also with
  // gen-print-comments off.
  P().printComments = 0;
  EXPECT_EQ(Print(Tree()), Join(lines_[file_]));
  EXPECT_TRUE(messages_.IsEmpty());
  // Printed twice, the same text; without gen-src nothing is copied.
  EXPECT_EQ(Print(tree_), Join(lines_[file_]));
  P().sourcePrint = 0;
  P().printComments = 1;
  EXPECT_EQ(Print(tree_), Join({"           MOVE A TO B", Id("      * a comment between the destinations", ""),
                                "                     C."}));
}

TEST_F(MoveStatement, ReplacedArgumentStartsAtTheOldColumn) {
  QmkExpr* tree = Tree();
  move_->SetArg(0, W("X"));
  EXPECT_EQ(Print(tree), Join({Id("000100     MOVE X TO B", "AB000100"), lines_[file_][1], lines_[file_][2]}));
  // A longer argument pushes the next copied token, whose column the output
  // has passed, onto a new line at its column.
  move_->SetArg(0, W("A-MUCH-LONGER-NAME"));
  EXPECT_EQ(Print(tree), Join({"000100     MOVE A-MUCH-LONGER-NAME", Id("000100            TO B", "AB000100"),
                               lines_[file_][1], lines_[file_][2]}));
  EXPECT_TRUE(messages_.IsEmpty());
}

TEST_F(MoveStatement, SlotNotFromSourceIsPrintedFromItsPieceOfTheTemplate) {
  // The slot's state cleared: its words are not copied, the template's
  // "|TO $2" is printed instead; what the old list held does not come back.
  QmkExpr* tree = Tree();
  move_->SetArg(1, Op(IDENT_LIST, {W("Z")}));
  move_->ArgSlots(1)->SetState(0);
  EXPECT_EQ(Print(tree), Join({"000100     MOVE A TO Z", Id("000300              .", "AB000300")}));
  EXPECT_TRUE(messages_.IsEmpty());
}

TEST_F(MoveStatement, NodeBuiltAnewIsPrintedFromItsTemplate) {
  // Its template writes the words; the comment, which keeps its place in
  // the source, is still copied, and so is the sentence's period.
  QmkExpr* tree = Tree();
  ResetFromSrcWalker(move_);
  EXPECT_EQ(Print(tree), Join({"           MOVE A TO B", lines_[file_][1], "                     C",
                               Id("000300              .", "AB000300")}));
}

TEST_F(SourcePrintTest, LeafTextCopiedOrImagePrinted) {
  Source({"           X-OLD."});
  QmkExpr* leaf = L("X-OLD", 1);
  QmkExprOper* tree = Own(Op(SENTENCE, {Op(STMT_LIST, {leaf})}), {T(".", 1)});
  Parsed(tree);
  EXPECT_EQ(Print(tree), Join(lines_[file_]));
  // A new image marks the leaf as changed: the image is printed, and the
  // period, whose column the output has passed, goes to a new line.
  VString error;
  ASSERT_EQ(leaf->SetImage("Y-NEWER", error), 0);
  EXPECT_EQ(leaf->OriginState(), 0);
  EXPECT_EQ(Print(tree), Join({"           Y-NEWER", "                ."}));
  // Still taken from the source, the leaf comes out as written.
  leaf->SetOriginState(1);
  EXPECT_EQ(Print(tree), Join(lines_[file_]));
}

TEST_F(SourcePrintTest, EachPrintLooksAtTheTreeAfresh) {
  // The leaf alone is the tree: the second print asks first about the node
  // the first one asked about last, and the leaf has been changed in between.
  Source({"           X-OLD"});
  QmkExpr* leaf = Parsed(L("X-OLD", 1));
  EXPECT_EQ(Print(leaf), Join(lines_[file_]));
  VString error;
  ASSERT_EQ(leaf->SetImage("Y-NEWER", error), 0);
  const std::string edited = Print(leaf);
  EXPECT_EQ(edited.find("X-OLD"), std::string::npos) << edited;
  EXPECT_NE(edited.find("Y-NEWER"), std::string::npos) << edited;
}

// 05 AMOUNT VALUE 12 PIC 99: the VALUE clause (slot 14) written before the
// PIC clause (slot 4).
class DataEntry : public SourcePrintTest {
protected:
  void SetUp() override {
    SourcePrintTest::SetUp();
    Source({"       05  AMOUNT VALUE 12 PIC 99."});
  }
  QmkExprOper* Entry(int picNumber, int valueNumber, int levelNumber = -1) {
    auto* entry = new QmkExprOper(DECL_DD_ENTRY);
    entry->SetArg(DD_LEVEL, L("05", 1), levelNumber);
    entry->SetArg(DD_DATA_NAME, L("AMOUNT", 1));
    entry->SetArg(DD_PICTURE, L("99", 1), picNumber);
    entry->SetArg(DD_VALUE, L("12", 1), valueNumber);
    Head(entry, DD_PICTURE, {T("PIC", 1)});
    Head(entry, DD_VALUE, {T("VALUE", 1)});
    return static_cast<QmkExprOper*>(Parsed(Own(entry, {T(".", 1)})));
  }
};

TEST_F(DataEntry, ClausesComeOutInTheOrderWritten) {
  QmkExprOper* entry = Entry(1, 0);
  EXPECT_EQ(Print(entry), Join(lines_[file_]));
  // A new picture at the old one's column; the period keeps its own unless
  // the new text has passed it.
  entry->SetArg(DD_PICTURE, W("9"));
  EXPECT_EQ(Print(entry), Join({"       05  AMOUNT VALUE 12 PIC 9 ."}));
  entry->SetArg(DD_PICTURE, W("9(4)"));
  EXPECT_EQ(Print(entry), Join({"       05  AMOUNT VALUE 12 PIC 9(4)", "                                 ."}));
  EXPECT_TRUE(messages_.IsEmpty());
  EXPECT_TRUE(hookMessages().empty());
}

TEST_F(SourcePrintTest, ElementsOfAListSpreadAmongTheClauses) {
  // COPY-A and COPY-B stand for the elements of a list in a clause slot
  // (slot 15), written between the other clauses: each element has its own
  // place in the order.
  Source({"       05  AMOUNT COPY-A PIC 99 COPY-B VALUE 12."});
  auto* entry = new QmkExprOper(DECL_DD_ENTRY);
  entry->SetArg(DD_LEVEL, L("05", 1));
  entry->SetArg(DD_DATA_NAME, L("AMOUNT", 1));
  entry->SetArg(DD_PICTURE, L("99", 1), 1);
  entry->SetArg(DD_VALUE, L("12", 1), 3);
  QmkExprOper* copies = Op(EX_LIST, {L("COPY-A", 1), L("COPY-B", 1)});
  copies->ArgSlots(0)->SetValue(0);
  copies->ArgSlots(1)->SetValue(2);
  entry->SetArg(DD_UNINLINED_COPY, copies);
  Head(entry, DD_PICTURE, {T("PIC", 1)});
  Head(entry, DD_VALUE, {T("VALUE", 1)});
  Parsed(Own(entry, {T(".", 1)}));
  EXPECT_EQ(Print(entry), Join(lines_[file_]));
  // Built anew, each element comes out from its own piece of a template
  // (the first from the entry's, the second after the list's separator),
  // once.
  for (int k = 0; k < 2; k++) {
    copies->SetArg(k, W(k ? "NEW-B" : "NEW-A"));
    copies->ArgSlots(k)->SetState(0);
  }
  EXPECT_EQ(Print(entry), Join({"       05  AMOUNT NEW-A  PIC 99 NEW-B  VALUE 12."}));
  EXPECT_TRUE(messages_.IsEmpty());
}

TEST_F(DataEntry, BadClauseOrderIsAWarningAndPrintingGoesOn) {
  struct Case {
    int pic, value, level;
    const char* text;
    const char* output;
  } cases[] = {
      // The second clause numbered 0 is left out of the order: not printed.
      {0, 0, -1, "SourcePrint: all_arg_no (16) != ord_arg_no (15)", "       05  AMOUNT          PIC 99."},
      {1, 0, 1, "SourcePrint: bad order of fixed clauses in DECL_DD_ENTRY: clause 'Level Number' has index 1 instead of 0",
       "       05  AMOUNT VALUE 12 PIC 99."},
  };
  for (const Case& c : cases) {
    hookMessages().clear();
    EXPECT_EQ(Print(Entry(c.pic, c.value, c.level)), Join({c.output})) << c.text;
    // Once when the parser prepared the tree, once in the print (with the
    // node's position and operation).
    EXPECT_EQ(hookMessages(), std::vector<std::string>{c.text});
    ASSERT_EQ(Texts().size(), 1u) << c.text;
    EXPECT_EQ(Texts()[0], std::string(QmkSrcFileName(file_).c_str()) + ":1:8: DECL_DD_ENTRY: " + c.text);
    EXPECT_EQ(Kinds()[0], MSG_WARN);
  }
}

TEST_F(SourcePrintTest, ExcerptErrors) {
  Source({"           MOVE A TO B"});
  struct Case {
    const char* tmpl;
    int rc;
    int kind;
    const char* text;
    const char* output;
  } cases[] = {
      // The argument is not printed.
      {"MOVE $1", 0, MSG_WARN, "IDENT_LIST: ComputeCGexcerpt: oper STMT_MOVE: printing arg #2 that is not in the table",
       "           MOVE A TO \n"},
      // A conditional group that begins with another argument is passed
      // over whole: the $1 inside it is not the slot's reference.
      {"$2{$2?|TO $1}", 0, MSG_WARN, "ComputeCGexcerpt: oper STMT_MOVE: printing arg #1 that is not in the table",
       "           MOVE   TO B\n"},
      // The print stops (its last line is not ended).
      {"MOVE $1{$2?|TO $1 $2}", 44, MSG_SEVERE, "IDENT_LIST: SourcePrint: Wrong arg_no when accounting for tab and backtab",
       "           MOVE A TO "},
  };
  for (const Case& c : cases) {
    QmkExprOper* move = Op(STMT_MOVE, {L("A", 1), Op(IDENT_LIST, {L("B", 1)})});
    Head(move, 0, {T("MOVE", 1)});
    Head(move, 1, {T("TO", 1)});
    int rc = -1;
    EXPECT_EQ(PrintWith(c.tmpl, Parsed(move), &rc), c.output) << c.tmpl;
    EXPECT_EQ(rc, c.rc) << c.tmpl;
    ASSERT_EQ(Texts().size(), 1u) << c.tmpl;
    EXPECT_NE(Texts()[0].find(c.text), std::string::npos) << Texts()[0];
    EXPECT_EQ(Kinds()[0], c.kind) << c.tmpl;
  }
}

// MOVE A TO B      C.: the space token in front of C runs from the end of B.
class SpaceTokens : public SourcePrintTest {
protected:
  QmkExprOper* Tree(int cLine) {
    QmkExprOper* dests = Op(IDENT_LIST, {L("B", 1), L("C", cLine)});
    QmkExprOper* move = Op(STMT_MOVE, {L("A", 1), dests});
    Head(move, 0, {T("MOVE", 1)});
    Head(move, 1, {T("TO", 1)});
    dests_ = dests;
    return static_cast<QmkExprOper*>(Parsed(Own(Op(SENTENCE, {Op(STMT_LIST, {move})}), {T(".", cLine)})));
  }
  QmkExprOper* dests_ = nullptr;
};

TEST_F(SpaceTokens, RunOnOneLineWhoseBeginTheOutputHasPassed) {
  Source({"000100     MOVE A TO B      C."});
  struct Case {
    const char* b;
    Lines output;
  } cases[] = {
      // Only the last blank of the run is copied: C keeps its column.
      {"BBBBB", {"000100     MOVE A TO BBBBB  C."}},
      // The output has passed the run: a new line, blanks up to its last
      // blank, then C.
      {"BBBBBBBBB", {"000100     MOVE A TO BBBBBBBBB", "000100                      C."}},
      // The output stands at the column and ends with a blank: nothing more.
      {"BBBBBB ", {"000100     MOVE A TO BBBBBB C."}},
  };
  for (const Case& c : cases) {
    QmkExprOper* tree = Tree(1);
    dests_->SetArg(0, W(c.b));
    EXPECT_EQ(Print(tree), Join(c.output)) << c.b;
  }
}

TEST_F(SpaceTokens, RunOverALineBreak) {
  struct Case {
    const char* indicator;
    const char* b;
    Lines output;
  } cases[] = {
      // Unchanged: the run is copied; a hyphen in its indicator column
      // becomes a blank (it would continue B), any other character stays:
      // the "D" of a debugging line, one the lexer did not recognise there.
      {"-", "B", {"000100     MOVE A TO B", "000200               C."}},
      {"D", "B", {"000100     MOVE A TO B", "000200D              C."}},
      {"$", "B", {"000100     MOVE A TO B", "000200$              C."}},
      // The output has passed the run's begin: a new line that copies the
      // next source line from its first column.
      {" ", "BBBBBBBBBBBB", {"000100     MOVE A TO BBBBBBBBBBBB", "000200               C."}},
  };
  for (const Case& c : cases) {
    Source({"000100     MOVE A TO B", std::string("000200") + c.indicator + "              C."});
    QmkExprOper* tree = Tree(2);
    dests_->SetArg(0, W(c.b));
    EXPECT_EQ(Print(tree), Join(c.output)) << c.indicator << c.b;
  }
}

TEST_F(SourcePrintTest, WithoutSpaceTokensTheLayoutIsStillCopied) {
  // Two sentences of CONTINUE statements; the second on a debugging line;
  // a comma at the end of a line and one between statements, a semicolon,
  // a tab. Without their space tokens every gap is in front of a slot's
  // first token or at a line end, and still comes out as written.
  Source({Id("000100     CONTINUE,", "AB000100"), "000200     CONTINUE ;  CONTINUE.",
          Id("000300D\tCONTINUE , CONTINUE.", "AB000300")});
  auto sentence = [&](int line, std::initializer_list<QmkExpr*> stmts) {
    QmkExprOper* list = Op(STMT_LIST);
    for (QmkExpr* s : stmts) list->AddArg(s);
    return Own(Op(SENTENCE, {list}), {T(".", line)});
  };
  auto cont = [&](int line, int nth) { return Own(Op(STMT_CONTINUE), {T("CONTINUE", line, nth)}); };
  QmkExprOper* tree = Op(SENTENCE_LIST, {sentence(2, {cont(1, 1), cont(2, 1), cont(2, 2)}),
                                          sentence(3, {cont(3, 1), cont(3, 2)})});
  QmkProcessTokenWalker(Parsed(tree));
  EXPECT_EQ(Print(tree), Join(lines_[file_]));
  EXPECT_TRUE(messages_.IsEmpty());
  // Without the line identification the separators stay, the sequence and
  // identification areas do not.
  P().lineIdComments = 0;
  EXPECT_EQ(Print(tree), Join({"           CONTINUE,", "           CONTINUE ;  CONTINUE.", "      D\tCONTINUE , CONTINUE."}));
  // With numbers in columns 73-80 the separators stay too.
  P().fmt73to80 = "%08d";
  EXPECT_EQ(Print(tree), Join({Id("           CONTINUE,", "00000001"), Id("           CONTINUE ;  CONTINUE.", "00000002"),
                               Id("      D\tCONTINUE , CONTINUE.", "00000003")}));
}

TEST_F(SourcePrintTest, SeparatorCommaBeforeTheNextSlotsKeyword) {
  // EVALUATE subjects "J", ALSO "K": the comma stands between an argument and
  // the next slot's first token, where no space token goes.
  Source({Id("000100         \"J\", ALSO \"K\"", "AB000100")});
  QmkExprOper* subjects = Op(EX_EVAL_SUBJ_LIST, {L("\"J\"", 1), L("\"K\"", 1)});
  Head(subjects, 1, {T("ALSO", 1)});
  EXPECT_EQ(Print(Parsed(subjects)), Join(lines_[file_]));
}

TEST_F(SourcePrintTest, TextOfARemovedArgumentDoesNotComeBack) {
  // MOVE A TO B, C, D with C taken out: the gap where C stood is blanks,
  // the separators after it are D's own.
  Source({"000100     MOVE A TO B, C, D."});
  QmkExprOper* dests = Op(IDENT_LIST, {L("B", 1), L("C", 1), L("D", 1)});
  QmkExprOper* move = Op(STMT_MOVE, {L("A", 1), dests});
  Head(move, 0, {T("MOVE", 1)});
  Head(move, 1, {T("TO", 1)});
  QmkExpr* tree = Parsed(Own(Op(SENTENCE, {Op(STMT_LIST, {move})}), {T(".", 1)}));
  delete dests->DelArg(1);
  EXPECT_EQ(Print(tree), Join({"000100     MOVE A TO B   , D."}));
}

TEST_F(SourcePrintTest, CopyingErrors) {
  Source({"000100     CONTINUE.", "abc"});
  const int file = file_;
  const std::string path = QmkSrcFileName(file).c_str();
  auto at = [](int line, int column, int f) {
    return QmkTxtPosn::Make(static_cast<uint32_t>(line), static_cast<uint16_t>(f), static_cast<uint16_t>(column));
  };
  struct Case {
    QmkTxtPosnRange range;
    int rc;
    std::string text;
  } cases[] = {
      // Reported with the position of the node being printed.
      {{at(1, 11, 999), at(1, 19, 999)}, 48, "-(bad)-:1:12: STMT_CONTINUE: SrcPrintText: bad file_ix 999"},
      {{at(2, 8, file), at(2, 10, file)}, 47,
       path + ":2:9: STMT_CONTINUE: SrcPrintText: NewLine or EOF at line number area"},
  };
  for (const Case& c : cases) {
    QmkExprOper* stmt = Op(STMT_CONTINUE);
    stmt->OwnTokens().Append(new QmkToken(TK_USER_DEFD_WORD, "CONTINUE", c.range));
    int rc = -1;
    Print(Parsed(stmt), &rc);
    EXPECT_EQ(rc, c.rc) << c.text;
    EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(Kinds(), std::vector<int>{MSG_SEVERE});
  }
  // A token that the end of the file cuts off (an unterminated literal or
  // EXEC block at the end) copies what there is; one past the end, nothing.
  struct CutOff {
    QmkTxtPosnRange range;
    std::string text;
  } cutOff[] = {
      {{at(2, 0, file), at(4, 0, file)}, "abc\n"},
      {{at(9, 11, file), at(9, 12, file)}, ""},
  };
  for (const CutOff& c : cutOff) {
    QmkExprOper* stmt = Op(STMT_CONTINUE);
    stmt->OwnTokens().Append(new QmkToken(TK_USER_DEFD_WORD, "CONTINUE", c.range));
    int rc = -1;
    EXPECT_EQ(Print(Parsed(stmt), &rc), c.text);
    EXPECT_EQ(rc, 0) << c.text;
    EXPECT_EQ(Texts(), std::vector<std::string>{}) << c.text;
  }
  // A source file that is gone.
  std::filesystem::remove(path);
  int rc = -1;
  QmkExprOper* stmt = Own(Op(STMT_CONTINUE), {new QmkToken(TK_USER_DEFD_WORD, "CONTINUE", {at(1, 11, file), at(1, 19, file)})});
  Print(Parsed(stmt), &rc);
  EXPECT_EQ(rc, 53);
  EXPECT_EQ(Texts(), std::vector<std::string>{path + ":1:12: STMT_CONTINUE: SrcPrintText: cannot open file '" + path +
                                     "': No such file or directory"});
}

// Parsed programs in a directory of their own, changed and printed.
class ParsedProgram : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path.empty());
    dir_ = scratch_.path;
  }
  QmkScratchDir scratch_;
  std::filesystem::path dir_;
};

TEST_F(ParsedProgram, NodesMovedBackAreCopiedFromTheirOwnPlace) {
  // The paragraphs printed in reverse: the readers go back in the file for
  // each of them.
  const std::string main = (dir_ / "MAIN.cbl").string();
  const Lines head = {"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. MOVED.", "       ENVIRONMENT DIVISION.",
                      "       DATA DIVISION.", "       PROCEDURE DIVISION."};
  const Lines p1 = {"       P-1.", "           CONTINUE."};
  const Lines p2 = {"       P-2.", "           EXIT."};
  const Lines p3 = {"       P-3.", "           CONTINUE, EXIT."};
  Lines all = head;
  for (const Lines* p : {&p1, &p2, &p3}) all.insert(all.end(), p->begin(), p->end());
  std::ofstream(main) << Join(all);
  QmkSrcPrintRun run;
  std::string errors;
  ASSERT_EQ(run.SetOptions({"-lang=ansi85", "-line-format=fixed", "-gen-src"}, &errors), 0) << errors;
  ASSERT_EQ(run.Parse(main.c_str()), 0);
  QmkExpr* paras = QmkFindDescendantWithOper(run.parse.tree, PARA_PROC_LIST);
  ASSERT_NE(paras, nullptr);
  ASSERT_EQ(paras->ArgCount(), 3);
  QmkExpr* first = paras->DelArg(0);
  QmkExpr* last = paras->DelArg(1);
  paras->InsArg(last, 0);
  paras->AddArg(first);
  ASSERT_EQ(run.Print(), 0);
  // The blanks in front of the list run up to where P-1 stood; P-3 starts a
  // line of its own.
  Lines want = head;
  want.push_back("       ");
  for (const Lines* p : {&p3, &p2, &p1}) want.insert(want.end(), p->begin(), p->end());
  EXPECT_EQ(run.output, Join(want));
}

TEST_F(ParsedProgram, CopyStatementLineKeepsItsColumns73To80) {
  // Copybooks into files of their own: after the copybook file is finished,
  // the line that holds the COPY statement gets its columns 73-80 from the
  // main file, also when what follows is printed from a template.
  const std::string main = (dir_ / "MAIN.cbl").string();
  std::ofstream(main) << Join({"000100 IDENTIFICATION DIVISION.                                         MAIN0001",
                               "000200 PROGRAM-ID. CPYEND.                                              MAIN0002",
                               "000300 ENVIRONMENT DIVISION.                                            MAIN0003",
                               "000400 DATA DIVISION.                                                   MAIN0004",
                               "000500 PROCEDURE DIVISION.                                              MAIN0005",
                               "000600 P1.                                                              MAIN0006",
                               "000700     COPY CPYA.                                                   MAIN0007",
                               "000800     EXIT.                                                        MAIN0008"});
  std::ofstream((dir_ / "CPYA").string())
      << Join({"100100     CONTINUE.                                                    CPYA0001", "100200     EXIT."});
  QmkSrcPrintRun run;
  std::string errors;
  ASSERT_EQ(run.SetOptions({"-lang=ansi85", "-line-format=fixed", "-copylib-dir=" + dir_.string(), "-gen-src",
                            "-gen-copy-dir=" + (dir_ / "out").string()},
                           &errors),
            0)
      << errors;
  ASSERT_EQ(run.Parse(main.c_str()), 0);
  // The sentence after the copybook built anew, in a slot of its own.
  ASSERT_TRUE(QmkRegenerateAfterFirstCopybook(run.parse.tree));
  ASSERT_EQ(run.Print(), 0);
  EXPECT_NE(run.output.find("\n000700     COPY CPYA.                                                   MAIN0007\n"
                            "           EXIT.\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(QmkReadWholeFile((dir_ / "out" / "CPYA").string()),
            Join({"100100     CONTINUE.                                                    CPYA0001", "100200     EXIT."}));
}

TEST_F(ParsedProgram, EditsAsATransformationMakesThem) {
  // A parsed program edited in one place per case: only the edited text
  // changes, the rest comes out as written. A line that ends in generated
  // text gets no columns 73-80.
  const Lines source = {"000100 IDENTIFICATION DIVISION.                                         MAIN0001",
                        "000200 PROGRAM-ID. EDITS.                                               MAIN0002",
                        "000300 DATA DIVISION.                                                   MAIN0003",
                        "000400 WORKING-STORAGE SECTION.                                         MAIN0004",
                        "000500 01  W-COUNT  VALUE 12   PIC 9(4)  COMP.                          MAIN0005",
                        "000600 01  W-NAME   PIC X(8), VALUE \"NAME\".                             MAIN0006",
                        "000700 PROCEDURE DIVISION.                                              MAIN0007",
                        "000800 P-1.                                                             MAIN0008",
                        "000900     IF W-COUNT > 5                                               MAIN0009",
                        "001000         ADD 1 TO W-COUNT                                         MAIN0010",
                        "001100     END-IF.                                                      MAIN0011"};
  const std::string main = (dir_ / "MAIN.cbl").string();
  std::ofstream(main) << Join(source);
  auto move = [](const char* from, const char* to) {
    QmkExprOper* dests = new QmkExprOper(IDENT_LIST);
    dests->AddArg(new QmkCharString(to));
    return new QmkExprOper(STMT_MOVE, new QmkCharString(from), dests);
  };
  struct Case {
    const char* name;
    std::function<void(QmkExpr*)> edit;
    std::map<int, Lines> lines;  // source line number (from 1) -> what it becomes
  } cases[] = {
      // In an entry whose clauses stand out of their slot order.
      {"new picture",
       [](QmkExpr* tree) {
         QmkFindDescendantWithOper(tree, DECL_DD_ENTRY)
             ->SetArg(DD_PICTURE, new QmkExprOper(DX_PICTURE, new QmkCharString("9(8)")));
       },
       {{5, {"000500 01  W-COUNT  VALUE 12   PIC 9(8)  COMP.                          MAIN0005"}}}},
      {"statement replaced",
       [&](QmkExpr* tree) { delete QmkFindDescendantWithOper(tree, STMT_ADD)->ReplThis(move("SPACES", "W-NAME")); },
       {{10, {"001000         MOVE SPACES TO W-NAME"}}}},
      // At the indentation of its template.
      {"statement added",
       [&](QmkExpr* tree) { QmkFindDescendantWithOper(tree, STMT_ADD)->Parent()->AddArg(move("ZERO", "W-NAME")); },
       {{10, {source[9], "             MOVE ZERO TO W-NAME"}}}},
      // A comment without positions is a comment line of its own: the line
      // that the layout in front of the statement began is ended first (with
      // its sequence number and columns 73-80).
      {"comment added",
       [](QmkExpr* tree) {
         QmkExpr* add = QmkFindDescendantWithOper(tree, STMT_ADD);
         add->FindMySlot()->headTokens.Prepend(new QmkToken(CM_COMMENT, "* added", QmkTxtPosnRange()));
       },
       {{10, {"001000                                                                  MAIN0010", "      * added", source[9]}}}},
      {"entry removed",
       [](QmkExpr* tree) {
         QmkExpr* entries = QmkFindDescendantWithOper(tree, DECL_DD)->Parent();
         delete entries->DelArg(1);
       },
       {{6, {}}}},
  };
  for (const Case& c : cases) {
    QmkSrcPrintRun run;
    std::string errors;
    ASSERT_EQ(run.SetOptions({"-lang=ansi85", "-line-format=fixed", "-gen-src"}, &errors), 0) << errors;
    ASSERT_EQ(run.Parse(main.c_str()), 0) << c.name;
    c.edit(run.parse.tree);
    EXPECT_EQ(run.Print(), 0) << c.name;
    Lines want;
    for (int i = 1; i <= static_cast<int>(source.size()); i++) {
      auto changed = c.lines.find(i);
      if (changed == c.lines.end())
        want.push_back(source[static_cast<size_t>(i - 1)]);
      else
        want.insert(want.end(), changed->second.begin(), changed->second.end());
    }
    EXPECT_EQ(run.output, Join(want)) << c.name;
    EXPECT_TRUE(run.printMessages.empty()) << c.name;
  }
}

TEST_F(ParsedProgram, FileEntryPrintedFromItsTemplate) {
  // The ALTERNATE RECORD KEY clauses form a list whose elements stand among
  // the entry's other clauses. With the entry printed from its template the
  // list, still from the source, is copied whole in the entry's slot for it,
  // without a warning on the clause numbers its elements carry.
  const std::string main = (dir_ / "MAIN.cbl").string();
  std::ofstream(main) << Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. FCENTRY.", "       ENVIRONMENT DIVISION.",
                               "       INPUT-OUTPUT SECTION.", "       FILE-CONTROL.",
                               "           SELECT IX-FILE ASSIGN TO \"IXF\"", "               ORGANIZATION IS INDEXED",
                               "               ALTERNATE RECORD KEY IS IX-ALT1", "               RECORD KEY IS IX-KEY",
                               "               ALTERNATE RECORD KEY IS IX-ALT2.", "       DATA DIVISION.", "       FILE SECTION.",
                               "       FD  IX-FILE.", "       01  IX-REC.", "           05 IX-KEY PIC X(4).",
                               "           05 IX-ALT1 PIC X(4).", "           05 IX-ALT2 PIC X(4).", "       PROCEDURE DIVISION.",
                               "       P-1.", "           EXIT."});
  QmkSrcPrintRun run;
  std::string errors;
  ASSERT_EQ(run.SetOptions({"-lang=ansi85", "-line-format=fixed", "-gen-src"}, &errors), 0) << errors;
  ASSERT_EQ(run.Parse(main.c_str()), 0);
  EXPECT_TRUE(run.parse.printed.empty());
  QmkExpr* entry = QmkFindDescendantWithOper(run.parse.tree, DECL_FC_ENTRY);
  ASSERT_NE(entry, nullptr);
  entry->SetOriginState(0);
  EXPECT_EQ(run.Print(), 0);
  // Where the template's positioning has passed a copied token's column, the
  // token goes on a new line at its own column.
  const std::string want = Join({"           SELECT IX-FILE", "                          ASSIGN TO \"IXF\"",
                                 "               ORGANIZATION IS INDEXED", "               RECORD KEY IS IX-KEY",
                                 "                                      ", "               ALTERNATE RECORD KEY IS IX-ALT1",
                                 "               ALTERNATE RECORD KEY IS IX-ALT2."});
  EXPECT_NE(run.output.find("       FILE-CONTROL.\n" + want + "       DATA DIVISION.\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.printMessages, std::vector<std::string>{});
}

TEST_F(ParsedProgram, RegeneratedNodeInReplacedTextIsWrittenWithTheWords) {
  // The phrase's text is copied as written where no node of it changed; a
  // relation of it printed from its template makes the phrase's text written
  // with its words (the copy would lose the change, and the relation would
  // write its operator alone), and the REPLACE statement a comment, so that
  // the next compiler does not replace the words again.
  const std::string main = (dir_ / "MAIN.cbl").string();
  std::ofstream(main) << Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. RREGEN.", "       DATA DIVISION.",
                               "       WORKING-STORAGE SECTION.", "       01  W PIC X.", "       PROCEDURE DIVISION.",
                               "       P-1.", "       REPLACE ==TEST-W== BY ==IF W = \"*\"==.",
                               "           TEST-W DISPLAY \"STAR\".", "       REPLACE OFF.", "           EXIT."});
  QmkSrcPrintRun run;
  std::string errors;
  ASSERT_EQ(run.SetOptions({"-lang=ansi85", "-line-format=fixed", "-gen-src"}, &errors), 0) << errors;
  ASSERT_EQ(run.Parse(main.c_str()), 0);
  EXPECT_TRUE(run.parse.printed.empty());
  EXPECT_EQ(run.Print(), 0);
  EXPECT_NE(run.output.find("\n       REPLACE ==TEST-W== BY ==IF W = \"*\"==.\n           TEST-W DISPLAY \"STAR\".\n"),
            std::string::npos)
      << run.output;
  QmkExpr* relation = QmkFindDescendantWithOper(run.parse.tree, CMP_EQ);
  ASSERT_NE(relation, nullptr);
  relation->SetOriginState(0);
  EXPECT_EQ(run.Print(), 0);
  // The text after it is longer than the text replaced: the next copied
  // token goes on a new line at its own column.
  EXPECT_NE(run.output.find("\n      *    REPLACE ==TEST-W== BY ==IF W = \"*\"==.\n           IF W = \"*\"\n"
                            "                  DISPLAY \"STAR\".\n       REPLACE OFF.\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.printMessages, std::vector<std::string>{});
}

TEST_F(ParsedProgram, WithoutLineIdsNoLineKeepsItsSequenceNumberOrColumns73To80) {
  // Also where the copied text runs over line ends (layout, a comment line,
  // a continued literal, whose blanks up to column 72 stay).
  auto line = [](const char* number, std::string text, bool id = true) {
    text = std::string(number) + text;
    if (id) {
      text.resize(72, ' ');
      text += "ABCD" + std::string(number).substr(2, 4);
    }
    return text;
  };
  std::string literal = "01  W-TEXT PIC X(60) VALUE \"A CONTINUED LITERAL";
  literal.resize(65, ' ');
  const Lines source = {line("000100", " IDENTIFICATION DIVISION."), line("000200", " PROGRAM-ID. NOIDS."),
                        line("000300", " DATA DIVISION."),           line("000400", " WORKING-STORAGE SECTION."),
                        line("000500", " " + literal),               line("000600", "-    \"AT ITS END\"."),
                        line("000700", " PROCEDURE DIVISION."),      line("000800", "* a comment"),
                        line("000900", " P-1."),                     line("001000", "     MOVE W-TEXT"),
                        line("001100", "       TO W-TEXT.", false)};
  const std::string main = (dir_ / "MAIN.cbl").string();
  std::ofstream(main) << Join(source);
  QmkSrcPrintRun run;
  std::string errors;
  ASSERT_EQ(run.SetOptions({"-lang=ansi85", "-line-format=fixed", "-gen-src", "-no-gen-line-id-comments"}, &errors), 0)
      << errors;
  ASSERT_EQ(run.Parse(main.c_str()), 0);
  EXPECT_TRUE(run.parse.printed.empty());
  ASSERT_EQ(run.Print(), 0);
  EXPECT_EQ(run.output, Join({"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. NOIDS.", "       DATA DIVISION.",
                              "       WORKING-STORAGE SECTION.", "       " + literal, "      -    \"AT ITS END\".",
                              "       PROCEDURE DIVISION.", "      * a comment", "       P-1.", "           MOVE W-TEXT",
                              "             TO W-TEXT."}));
}

TEST_F(SourcePrintTest, FreeFormatLinesHaveNoSequenceOrIndicatorArea) {
  // A token pushed onto a new line starts at its column with blanks in
  // front, not with the first six characters of its source line; a comma
  // in the seventh column of a line stays.
  P().lineFormat = QMK_LINE_FREE;
  P().SetSourceLineFormat(QMK_LINE_FREE);
  Source({"    MOVE A TO B", "      , C"});
  QmkExprOper* move = Op(STMT_MOVE, {L("A", 1), Op(IDENT_LIST, {L("B", 1), L("C", 2)})});
  Head(move, 0, {T("MOVE", 1)});
  Head(move, 1, {T("TO", 1)});
  Parsed(move);
  EXPECT_EQ(Print(move), Join(lines_[file_]));
  move->SetArg(0, W("A-MUCH-LONGER-NAME"));
  EXPECT_EQ(Print(move), Join({"    MOVE A-MUCH-LONGER-NAME", "           TO B", "      , C"}));
  // A "D" in the first column is a word, not a debugging indicator: taken
  // out of the tree, it does not come back with the layout.
  Source({"D  X."});
  QmkExprOper* sentence = Own(Op(SENTENCE, {Op(STMT_LIST, {L("X", 1)})}), {T(".", 1)});
  EXPECT_EQ(Print(Parsed(sentence)), Join({"   X."}));
}

}  // namespace

// Navigation and tree editing on small parsed programs: insertions and
// replacements in statement lists (their order and the comments that travel
// with a replaced statement), statement neighbours across sentences,
// splitting statements with item lists, comment lines and comment markers,
// printed from the templates and with "gen-src" (untouched lines as written).
#include "qmk/expr_walk.h"
#include "tests/expr_util/toolkit_support.h"

namespace {

const Lines kProgram = Src({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. P1.",
    "ENVIRONMENT DIVISION.",
    "INPUT-OUTPUT SECTION.",
    "FILE-CONTROL.",
    "    SELECT F1 ASSIGN TO \"F1.DAT\".",
    "    SELECT F2 ASSIGN TO \"F2.DAT\".",
    "    SELECT F3 ASSIGN TO \"F3.DAT\".",
    "DATA DIVISION.",
    "FILE SECTION.",
    "FD F1.",
    "01 R1 PIC X(80).",
    "FD F2.",
    "01 R2 PIC X(80).",
    "FD F3.",
    "01 R3 PIC X(80).",
    "WORKING-STORAGE SECTION.",
    "01 A PIC 9.",
    "01 B PIC 9.",
    "PROCEDURE DIVISION.",
    "MAIN.",
    "* first comment",
    "* second comment",
    "    OPEN INPUT F1 F2 F3.",
    "    MOVE 1 TO A MOVE 2 TO A MOVE 3 TO A.",
    "    IF A = 1",
    "        MOVE 4 TO B",
    "    END-IF.",
    "    .",
    "* close comment",
    "    CLOSE F1 F2.",
    "    STOP RUN.",
});

// Nothing is cached here: Move searches from Tree() at each call, so after an edit the same call
// can find a different node, or none. A test that needs a node or its list across an edit has to
// take the pointer beforehand.
class Edit : public ToolkitTest {
public:
  // The MOVE whose source is the integer n.
  QmkExpr* Move(int n) const {
    // A local class cannot capture the parameter n, so the number is copied into a member of the
    // predicate before the search.
    struct Pred : QmkExprPred {
      int n;
      int operator()(QmkExpr* node) const override {
        // The slot MOVE_SOURCE has its meaning in a MOVE alone, so the operator is tested before
        // the argument is read. An empty slot or a source that is not an integer constant counts
        // as no match.
        QmkExpr* src = node->Oper() == STMT_MOVE ? node->Args(MOVE_SOURCE) : nullptr;
        return src && src->Oper() == INT_NUM_CONST && src->IntValue() == n;
      }
    } pred;
    pred.n = n;
    QmkExpr* move = FindDescendant(Tree(), pred);
    // This expectation does not stop the test: when no MOVE has the source n, the failure is
    // recorded and the caller still receives null.
    EXPECT_NE(move, nullptr) << n;
    return move;
  }
  // A new MOVE n TO A.
  QmkExpr* NewMove(int n) const { return CreateMoveIntStmt(n, Def("A")); }
  // The sources of the MOVE statements of a list, blank-separated ("-" for
  // another statement).
  static std::string Moves(QmkExpr* list) {
    std::string s;
    for (int i = 0; i < list->ArgCount(); i++) {
      QmkExpr* stmt = list->Args(i);
      // The blank goes in front of all items but the first, so a list with sources 1, 2 and 3
      // gives "1 2 3" with no blank at the end, and an empty list gives an empty string.
      s += (i ? " " : "") + std::string(stmt->Oper() == STMT_MOVE ? stmt->Args(0)->Image().c_str() : "-");
    }
    return s;
  }
  // The source with lines [from, to) (from 1) replaced.
  std::string SourceWith(int from, int to, const Lines& lines) const {
    Lines all;
    std::string line;
    std::istringstream in(Source());
    for (int n = 1; std::getline(in, line); n++) {
      if (n == from)
        for (const std::string& l : lines) all.push_back(l);
      if (n < from || n >= to) all.push_back(line);
    }
    return Join(all);
  }
  // The procedure division printed from the templates.
  std::string ProcedureText() { return PrintNode(First("DIVISION_PROCEDURE")); }
};

TEST_F(Edit, InsertionsAndReplacementsInAList) {
  // The new statements use sources 7, 8 and 9, which the program does not contain, so Move(1),
  // Move(2) and Move(3) still find the original statements after an insertion.
  struct Case {
    const char* what;
    std::function<void(Edit&)> edit;
    const char* moves;
  } cases[] = {
      {"InsertAfter the last", [](Edit& t) { InsertAfter(t.Move(3), t.NewMove(9)); }, "1 2 3 9"},
      {"InsertAfter the first", [](Edit& t) { InsertAfter(t.Move(1), t.NewMove(9)); }, "1 9 2 3"},
      {"InsertBefore the first",
       [](Edit& t) {
         // Both calls use the same anchor. The 8 lands directly before the 1, then the 9 lands
         // between them, so repeated InsertBefore calls keep the order in which they are made: 8 9
         // 1 2 3.
         InsertBefore(t.Move(1), t.NewMove(8));
         InsertBefore(t.Move(1), t.NewMove(9));
       },
       "8 9 1 2 3"},
      {"InsertListBefore",
       [](Edit& t) { InsertListBefore(t.Move(2), CreateStmtList(t.NewMove(7), t.NewMove(8), t.NewMove(9))); },
       "1 7 8 9 2 3"},
      {"InsertListAfter",
       [](Edit& t) { InsertListAfter(t.Move(2), CreateStmtList(t.NewMove(7), t.NewMove(8), t.NewMove(9))); },
       "1 2 7 8 9 3"},
      {"InsertListAfter an empty list", [](Edit& t) { InsertListAfter(t.Move(2), CreateStmtList()); }, "1 2 3"},
      {"ReplaceWithListAndDestroyForever",
       [](Edit& t) { ReplaceWithListAndDestroyForever(t.Move(2), CreateStmtList(t.NewMove(7), t.NewMove(8))); },
       "1 7 8 3"},
      {"ReplaceAndDestroyForever", [](Edit& t) { ReplaceAndDestroyForever(t.Move(2), t.NewMove(9)); }, "1 9 3"},
      {"ReplaceAndDestroyForever by none", [](Edit& t) { ReplaceAndDestroyForever(t.Move(2), nullptr); }, "1 3"},
      {"DelAndDestroy", [](Edit& t) { DelAndDestroy(t.Move(2)); }, "1 3"},
      {"MergeListToList",
       [](Edit& t) {
         // The merged statements go to the end of the target list, behind the 3, and not next to
         // the statement used to find the list. A null second list is accepted and adds nothing.
         MergeListToList(t.Move(1)->Parent(), CreateStmtList(t.NewMove(7), t.NewMove(8)));
         MergeListToList(t.Move(1)->Parent(), nullptr);
       },
       "1 2 3 7 8"},
  };
  for (const Case& c : cases) {
    // The edits change the tree, so each case starts from a fresh parse; otherwise a deleted MOVE
    // 2 would be missing in the cases after it.
    Parse(kProgram);
    // The list is taken through Move(1) before the edit. None of the cases removes that statement
    // or its list, so the pointer remains good for the comparison, even where MOVE 2 is destroyed.
    QmkExpr* list = Move(1)->Parent();
    c.edit(*this);
    EXPECT_EQ(Moves(list), c.moves) << c.what;
    // Printed from the templates, one statement a line.
    EXPECT_NE(ProcedureText().find("MOVE 1 TO A\n"), std::string::npos) << c.what;
  }
  // Deleting nothing is allowed, both as a null pointer and as a null node. The null node is a
  // local variable here, so DelAndDestroy must leave it alone instead of deleting it.
  DelAndDestroy(nullptr);
  QmkNullExpr null;
  DelAndDestroy(&null);
}

TEST_F(Edit, AReplacedStatementKeepsItsComments) {
  // The order of the options matters: "-gen-src" comes last because the check after the loop
  // prints the tree that the last pass leaves behind.
  for (const char* options : {"-no-gen-src", "-gen-src"}) {
    Parse(kProgram, {options});
    ReplaceAndDestroyForever(First("STMT_OPEN"), CreateStopRun());
    const std::string text = PrintTree();
    EXPECT_NE(text.find("      * first comment\n      * second comment\n           STOP RUN"), std::string::npos)
        << options << "\n" << text;
  }
  // With gen-src every other line stays as written; the sentence's period
  // keeps its column.
  EXPECT_EQ(PrintTree(), SourceWith(24, 25, {"           STOP RUN           ."}));
}

TEST_F(Edit, PositionalSlotsStayEmpty) {
  Parse(kProgram);
  QmkExpr* stmt = First("STMT_IF");
  // An IF has fixed slots, so replacing its END-IF by null empties the slot and ArgCount stays 4.
  // In a statement list the same call closes the gap: there "1 2 3" becomes "1 3".
  ReplaceAndDestroyForever(stmt->Args(IF_END_IF), nullptr);
  EXPECT_EQ(stmt->ArgCount(), 4);
  EXPECT_EQ(stmt->Args(IF_END_IF), nullptr);
  const std::string text = ProcedureText();
  // Without END-IF the sentence's period follows the inner MOVE directly.
  EXPECT_NE(text.find("           IF A = 1\n             MOVE 4 TO B.\n"), std::string::npos) << text;
}

TEST_F(Edit, NeighbouringStatements) {
  Parse(kProgram);
  QmkExpr* open = First("STMT_OPEN");
  QmkExpr* ifStmt = First("STMT_IF");
  QmkExpr* close = First("STMT_CLOSE");
  QmkExpr* stop = First("STMT_STOP");
  // No row edits the tree, so one parse serves them all. NextStatement and PrevStatement step over
  // a sentence boundary, as from the OPEN to MOVE 1, but do not skip an empty sentence: the lone
  // period hides the CLOSE from the IF and the IF from the CLOSE. NextSibling and PrevSibling stay
  // within the parent's list, and NextSibling gives null when the parent has fixed slots.
  struct Case {
    const char* what;
    QmkExpr* got;
    QmkExpr* want;
  } cases[] = {
      {"next sentence's first", NextStatement(open), Move(1)},
      {"next sibling", NextStatement(Move(1)), Move(2)},
      {"end of an IF branch", NextStatement(Move(4)), nullptr},
      {"an empty sentence follows", NextStatement(ifStmt), nullptr},
      {"end of the paragraph", NextStatement(stop), nullptr},
      {"absent", NextStatement(nullptr), nullptr},
      {"previous sentence's last", PrevStatement(ifStmt), Move(3)},
      {"previous sibling", PrevStatement(Move(3)), Move(2)},
      {"start of the paragraph", PrevStatement(open), nullptr},
      {"an empty sentence precedes", PrevStatement(close), nullptr},
      {"next of a list item", NextSibling(Move(1)), Move(2)},
      {"no next of the last", NextSibling(Move(3)), nullptr},
      {"no siblings in a positional parent", NextSibling(ifStmt->Args(IF_CONDITION)), nullptr},
      {"previous of a list item", PrevSibling(Move(2)), Move(1)},
      {"first argument", FirstArg(Move(1)->Parent()), Move(1)},
      {"last argument", LastArg(Move(1)->Parent()), Move(3)},
      {"no arguments", LastArg(First("EX_END_IF")), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_TRUE(IsLastArg(Move(3)));
  EXPECT_FALSE(IsLastArg(Move(2)));
  EXPECT_FALSE(IsLastArg(Tree()));
}

TEST_F(Edit, SplitOpenUnderGenSrc) {
  // The two passes: the file list of the open clause, then the clause list.
  Parse(kProgram, {"-gen-src"});
  QmkExpr* open = First("STMT_OPEN");
  // The OPEN holds a list of clauses and the clause holds a list of files, so the inner list is
  // split first. One clause with F1, F2 and F3 becomes three clauses with one file each, still
  // inside the same OPEN, which is why open can be used for the second pass.
  SplitStatementWithItemListToListOfStatements(First("EX_OPEN_CLAUSE"), OPEN_CLS_FILE);
  EXPECT_EQ(open->Args(STMT_OPEN__CLAUSES)->ArgCount(), 3);
  SplitStatementWithItemListToListOfStatements(open, STMT_OPEN__CLAUSES);
  // The period keeps column 31 as before: the last OPEN ends in column 24, so 6 blanks come before
  // it.
  EXPECT_EQ(PrintTree(), SourceWith(24, 25,
                                    {"           OPEN INPUT F1", "           OPEN INPUT F2",
                                     "           OPEN INPUT F3      ."}));
  // Each OPEN names one file, in order, and refers to its definition.
  int n = 0;
  // The sentence held nothing but the OPEN, so walking the siblings from the first OPEN visits
  // exactly the split statements. The count of 3 catches both a lost one and an extra one.
  for (QmkExpr* stmt = First("STMT_OPEN"); stmt; stmt = NextSibling(stmt), n++)
    EXPECT_EQ(GetRecordFileDef(stmt), Def(n == 0 ? "F1" : n == 1 ? "F2" : "F3"));
  EXPECT_EQ(n, 3);
  // The source names F2 in SELECT, FD, OPEN and CLOSE. One of these is the definition, which
  // leaves three links; a use dropped or linked twice by the split would change the count.
  EXPECT_EQ(Def("F2")->Links().Count(), 3);
}

TEST_F(Edit, SplitCloseKeepsTheCommentOnTheFirst) {
  Parse(kProgram);
  // One pass is enough for CLOSE, as its files are direct items of the statement with no clause
  // level between.
  SplitStatementWithItemListToListOfStatements(First("STMT_CLOSE"), CLOSE_ITEMS);
  const std::string text = ProcedureText();
  EXPECT_NE(text.find("      * close comment\n           CLOSE F1\n           CLOSE F2.\n"), std::string::npos) << text;
  // The first and the last match are at the same place, so the comment was not copied to the
  // second CLOSE.
  EXPECT_EQ(text.find("close comment"), text.rfind("close comment"));
}

TEST_F(Edit, CommentOutUnderGenSrc) {
  Parse(kProgram, {"-gen-src"});
  CommentOutAsText(First("STMT_CLOSE"));
  // The statement's text with its comment, as comment lines; the sentence's
  // period stays at its column.
  EXPECT_EQ(PrintTree(), SourceWith(30, 32,
                                    {"      * close comment", "      *CLOSE F1 F2",
                                     "                      ."}));
  // The commented-out statement is replaced by a DECL_NO_OP node, and its text now lives in that
  // node's head tokens as a comment.
  QmkExpr* noOp = First("DECL_NO_OP");
  ASSERT_NE(noOp, nullptr);
  EXPECT_TRUE(HasCommentMatching(noOp->HeadTokens(), "CLOSE F1 F2"));
  EXPECT_EQ(noOp->OriginState(), 0);
}

// A printer whose text is given by the test; a failure when it is empty.
class FixedPrinter : public QmkPrinter {
public:
  explicit FixedPrinter(const char* text) : text_(text) {}
  // The result 10 differs from both results of PrintToString, so a call that took this way and
  // passed the result on would fail the comparisons with 0 and 42.
  int PrintToFile(const char*, QmkExpr*, QmkTokenList*) override { return 10; }
  int PrintToString(VString& out, QmkExpr*, QmkTokenList*) override {
    out = text_;
    return text_.IsEmpty() ? 42 : 0;
  }

private:
  VString text_;
};

TEST_F(Edit, CommentLinesFromThePrintedText) {
  Parse(kProgram);
  QmkExpr* entry = First("DECL_DD_ENTRY");
  QmkExpr* parent = entry->Parent();
  // Lines of 30 characters; one of 6 and one of 5; an empty one.
  FixedPrinter printer("       01  R1 PIC X(80).      \n       05 R2 PIC X(80).     \n      \n12345\n\n");
  QmkTokenList messages;
  // The first 7 characters of a printed line are dropped and "*" is put in front, so "       01
  // R1" becomes "*01  R1". The line of 6 blanks has nothing left and gives a bare "*", while the
  // line of 5 characters and the empty one give no token.
  EXPECT_EQ(ReplaceWithCommentLines(DECL_NO_OP, entry, &printer, &messages), 0);
  // The parent was saved before the call because entry itself is replaced; the new node takes over
  // its slot DDH_ENTRY.
  QmkExpr* comment = parent->Args(DDH_ENTRY);
  ASSERT_EQ(comment->Oper(), DECL_NO_OP);
  std::vector<std::string> texts;
  for (const QmkToken* t : comment->HeadTokens()) {
    EXPECT_EQ(t->kind, CM_COMMENT);
    EXPECT_FALSE(t->range.begin.IsSet());
    texts.push_back(t->text.c_str());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"*01  R1 PIC X(80).      ", "*05 R2 PIC X(80).     ", "*"}));
  // The printer fails: nothing changes.
  FixedPrinter failing("");
  QmkExpr* stmt = First("STMT_STOP");
  // The printer's own code is handed back, and the statement is still the same node in the tree.
  EXPECT_EQ(ReplaceWithCommentLines(DECL_NO_OP, stmt, &failing, &messages), 42);
  EXPECT_EQ(First("STMT_STOP"), stmt);
}

TEST_F(Edit, CommentMarkers) {
  Parse(Src({"IDENTIFICATION DIVISION.", "PROGRAM-ID. P1.", "DATA DIVISION.", "PROCEDURE DIVISION.", "MAIN.",
             "* before", "* START-FUJITSU-CODE", "*    DISPLAY \"F\"", "*>   DISPLAY \"G\"", "*    DISPLAY \"H\" *> note",
             "*PARA-A.", "/PARA-B.", "* END-FUJITSU-CODE", "* after", "    STOP RUN."}),
        {"-gen-src"});
  // The comment lines stand before STOP RUN, so they are head tokens of that statement. Matching
  // looks for a part of the text in comment tokens, which is why "FUJITSU" is found and the word
  // STOP of the statement is not.
  QmkTokenList& tokens = First("STMT_STOP")->HeadTokens();
  EXPECT_TRUE(HasCommentMatching(tokens, "FUJITSU"));
  EXPECT_FALSE(HasCommentMatching(tokens, "STOP"));
  // No start marker: nothing changes.
  UncommentBetweenMarkers(tokens, "START-ICOBOL-CODE", "END-ICOBOL-CODE");
  EXPECT_TRUE(HasCommentMatching(tokens, "DISPLAY"));
  // The leading "*", "/" or "*>" is overwritten with blanks, so the rest keeps its column. In the
  // line with a later "*>", that marker is blanked and the line gets "*>" at its start instead.
  // Both marker lines and the comments outside them stay comments.
  UncommentBetweenMarkers(tokens, "START-FUJITSU-CODE", "END-FUJITSU-CODE");
  std::vector<std::string> texts;
  for (const QmkToken* t : tokens)
    if (t->kind == CM_COMMENT || t->kind == CM_PERSISTENT)
      texts.push_back((t->kind == CM_PERSISTENT ? "P:" : "C:") + std::string(t->text.c_str()));
  EXPECT_EQ(texts, (std::vector<std::string>{"C:* before", "C:* START-FUJITSU-CODE", "P:     DISPLAY \"F\"",
                                             "P:     DISPLAY \"G\"", "P:*>   DISPLAY \"H\"    note",
                                             "P: PARA-A.", "P: PARA-B.", "C:* END-FUJITSU-CODE", "C:* after"}));
  // A marker in a token of another kind is no comment.
  EXPECT_FALSE(HasCommentMatching(tokens, "DISPLAY \"F\""));
  // The lines between the markers print as program text.
  const std::string text = PrintTree();
  EXPECT_NE(text.find("\n           DISPLAY \"F\"\n           DISPLAY \"G\"\n"), std::string::npos) << text;

  // A start marker without an end marker converts every later line.
  Parse(Src({"IDENTIFICATION DIVISION.", "PROGRAM-ID. P1.", "DATA DIVISION.", "PROCEDURE DIVISION.", "MAIN.",
             "* START-FUJITSU-CODE", "*    DISPLAY \"F\"", "* after", "    STOP RUN."}));
  // The head tokens are fetched again because the second Parse builds another tree.
  QmkTokenList& open = First("STMT_STOP")->HeadTokens();
  UncommentBetweenMarkers(open, "START-FUJITSU-CODE", "END-FUJITSU-CODE");
  int persistent = 0;
  for (const QmkToken* t : open) persistent += t->kind == CM_PERSISTENT;
  EXPECT_GE(persistent, 2);
  EXPECT_FALSE(HasCommentMatching(open, "after"));
}

TEST_F(Edit, FailedChecks) {
  Parse(kProgram);
  QmkExpr* move = Move(2);
  // This statement has no parent, so it serves both as an item to insert and as an anchor outside
  // any list. The test owns it and deletes it at the end, which relies on the failing calls not
  // having taken it over.
  QmkExpr* detached = NewMove(9);
  // An anchor must stand in a list, so a detached statement and an IF condition are both refused.
  // InsertListBefore and InsertListAfter refuse a null list, although an empty list passes and
  // MergeListToList accepts null. Merging also needs two different lists of the same kind.
  struct Case {
    const char* text;
    std::function<void()> body;
  } cases[] = {
      {"Error in: InsertBefore", [&] { InsertBefore(nullptr, detached); }},
      {"Error in: InsertBefore", [&] { InsertBefore(move, nullptr); }},
      {"Error in: InsertBefore", [&] { InsertBefore(detached, NewMove(8)); }},
      // Into a positional parent.
      {"Error in: InsertAfter", [&] { InsertAfter(First("STMT_IF")->Args(IF_CONDITION), detached); }},
      {"Error in: InsertListBefore", [&] { InsertListBefore(move, nullptr); }},
      {"Error in: InsertListAfter", [&] { InsertListAfter(move, nullptr); }},
      {"Error in: ReplaceAndDestroyForever", [&] { ReplaceAndDestroyForever(nullptr, detached); }},
      {"Error in: ReplaceAndDestroyForever",
       [&] {
         QmkNullExpr null;
         ReplaceAndDestroyForever(&null, detached);
       }},
      {"Error in: ReplaceWithListAndDestroyForever", [&] { ReplaceWithListAndDestroyForever(move, detached); }},
      {"Error in: MergeListToList", [&] { MergeListToList(move->Parent(), CreateDataDeclList()); }},
      {"Error in: MergeListToList", [&] { MergeListToList(move->Parent(), move->Parent()); }},
      // The statement has a positional parent; the slot holds no list; the list is empty.
      {"Assertion failed", [&] { SplitStatementWithItemListToListOfStatements(Move(4)->Parent(), 0); }},
      {"Assertion failed", [&] { SplitStatementWithItemListToListOfStatements(detached, 0); }},
      {"Assertion failed", [&] { SplitStatementWithItemListToListOfStatements(move, MOVE_SOURCE); }},
      {"Assertion failed",
       [&] {
         // Items are removed from the front until none is left, since the remaining ones move up
         // after each deletion. The CLOSE then has a list, but an empty one.
         QmkExpr* items = First("STMT_CLOSE")->Args(CLOSE_ITEMS);
         while (items->ArgCount() > 0) DelAndDestroy(items->Args(0));
         SplitStatementWithItemListToListOfStatements(First("STMT_CLOSE"), CLOSE_ITEMS);
       }},
  };
  for (const Case& c : cases) ExpectFatal(Fatal(c.body), c.text);
  delete detached;
}

}  // namespace

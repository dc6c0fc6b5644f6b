// TIC form of nodes (records, reading errors, a whole tree with name nodes
// read back) and the debug dump.
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "qmk/expr.h"
#include "qmk/expr_walk.h"
#include "qmk/literal_watch.h"
#include "qmk/name_nodes.h"
#include "qmk/name_watch.h"
#include "qmk/symtab.h"
#include "qmk/tic.h"
#include "tests/qmk/tree_programs.h"
#include "tests/qmk/tree_support.h"

namespace {

using TicTest = TreeTest;

// Reads one tree from text; the node table takes indexes below size.
int Read(const std::string& text, QmkExpr*& root, VString& error, uint32_t size = 1000) {
  // Clearing root first means that after a failed read the caller sees nullptr and not a leftover
  // pointer. Several tests reuse one variable after deleting its tree, and ReadingErrors checks
  // for the nullptr. On success the caller owns the tree and deletes it.
  std::istringstream is(text);
  root = nullptr;
  return QmkGetTicTree(is, root, error, size);
}

// Addresses differ from run to run; links read back carry their target's index.
std::string MaskAddresses(const std::string& s) {
  // The index group is optional, so both "Link(#12,0x55d0" and "Link(#0x55d0" become "Link(@". The
  // rest of the line stays, so two dumps still have to agree in everything but their links.
  return std::regex_replace(s, std::regex("Link\\(#([0-9]+,)?0x[0-9a-f]+"), "Link(@");
}

}  // namespace

TEST_F(TicTest, LeafRecords) {
  // Indexes are handed out from this counter as nodes are made, so fixing it at 7 gives the null
  // node index 7 and the next node 8, and the records below can be spelled out.
  QmkNodeCounter = 7;
  QmkNullExpr null;
  EXPECT_EQ(Tic(&null), "\no1:0:0:7:#");

  QmkIntNumConst n(int64_t(42));
  n.SetOriginState(1);
  // The fields are operation 803, no arguments, origin state 1 and index 8. After "#" comes the
  // image with its length in front, "2:42", and then the value "42" closed by "|", which is why
  // the digits run together as "4242".
  EXPECT_EQ(Tic(&n), "\no803:0:1:8:#2:4242|");

  QmkStrConst s("'IT''S'");
  s.OwnTokens().Append(Tok(TK_NONNUM_LIT, "'IT''S'"));
  QmkCharString c("X(5)");
  QmkTokenExpr t("");
  QmkRealNumConst r("1.5");
  QmkIntNumConst neg(int64_t(-5));
  // Each leaf must give the same text after being written, read and written again. The token with
  // an empty image covers a text of length zero, and the negative number a signed value.
  for (QmkExpr* leaf : std::initializer_list<QmkExpr*>{&n, &s, &c, &t, &r, &neg}) {
    std::string text = Tic(leaf);
    QmkExpr* back = nullptr;
    VString error;
    ASSERT_EQ(Read(text, back, error), 0) << text << ": " << error;
    EXPECT_EQ(Tic(back), text);
    EXPECT_EQ(back->Oper(), leaf->Oper());
    EXPECT_EQ(back->NodeIndex(), leaf->NodeIndex());
    EXPECT_EQ(back->Image(), leaf->Image());
    delete back;
  }
  QmkExpr* back = nullptr;
  VString error;
  ASSERT_EQ(Read(Tic(&s), back, error), 0);
  // Only the outer quotes are dropped for the raw value; the doubled quote inside stays as it is
  // in the image.
  EXPECT_EQ(static_cast<QmkStrConst*>(back)->RawValue(), "IT''S") << "the value follows from the image";
  EXPECT_EQ(back->OwnTokens().First()->text, "'IT''S'");
  delete back;
  ASSERT_EQ(Read(Tic(&neg), back, error), 0);
  EXPECT_EQ(back->IntValue(), -5);
  delete back;
}

// The literal watch sees every image a literal gets, of a length it asks
// for: made, quoted, cloned, set, given a value, read from a record. The
// conversions that pass over their walks while no literal of their texts has
// existed rely on it.
TEST_F(TicTest, EveryImageALiteralGetsReachesTheWatch) {
  // The callback captures nothing, so the list it fills has to be static. Being static, it
  // outlives one run of the test and is cleared before use.
  static std::vector<std::string> seen;
  seen.clear();
  const QmkLiteralWatch saved = QmkStrConstWatch;
  // Bit n of the mask asks for images n characters long, quotes included. With bit 4 set, 'AB' is
  // reported, while 'ABC' with five characters and '.' with three are not.
  QmkStrConstWatch.lengths = uint64_t{1} << 4;
  QmkStrConstWatch.seen = [](const VString& image) { seen.push_back(image.c_str()); };
  {
    QmkStrConst made("'AB'");
    QmkStrConst other("'ABC'");
    std::unique_ptr<QmkExpr> quoted(QmkStrConst::Quoted("XY"));
    std::unique_ptr<QmkExpr> clone(made.Clone());
    VString error;
    other.SetImage("'CD'", error);
    QmkStrConst valued("'.'");
    // The new value is put between quotes of the kind the old image had, so the watch gets 'EF',
    // which is four long, although the literal began with an image too short to be reported.
    valued.SetValue("EF");
    QmkExpr* back = nullptr;
    ASSERT_EQ(Read(Tic(&made), back, error), 0) << error;
    delete back;
  }
  QmkStrConstWatch = saved;
  // The order is that of the calls: made, quoted, cloned, set, given a value, read back.
  EXPECT_EQ(seen, (std::vector<std::string>{"'AB'", "\"XY\"", "'AB'", "'CD'", "'EF'", "'AB'"}));
}

// The element-name watch sees every name a definition can show: the
// element made for a new definition (plain and unique), for a rename, for a
// definition given a new image, an element set, made unique in place,
// cloned, read from a record. The conversions that pass over definitions
// while no name of theirs has existed rely on it.
TEST_F(TicTest, EveryNameADefinitionGetsReachesTheWatch) {
  static std::vector<std::string> seen;
  TestProgram p;
  // This definition is made before the watch is installed, so its own name does not show up in the
  // list; only its rename does.
  QmkNamedObjDef* item = p.Item("ITEM");
  seen.clear();
  const QmkNameWatch saved = QmkElementNameWatch;
  QmkElementNameWatch.seen = [](const VString& name) { seen.push_back(name.c_str()); };
  {
    QmkNamedObjDef* made = p.Item("A?");
    // The argument 1 asks for a unique name. "A?" is already taken by the definition above, so the
    // element gets "A?-1", and the watch hears only that final name.
    std::unique_ptr<QmkExpr> unique(QmkNewNamedObjDef("A?", QMK_CAT_DATA_NAME, 1, p.program));
    QmkRenameDefAndAllUses(item, "B?", 0);
    VString error;
    made->SetImage("C?", error);
    // The element is fetched after SetImage, because a new image gives the definition another
    // element than the one it started with.
    QmkExpr* element = made->Link().node;
    element->SetImage("D?", error);
    // The rename to "B?" has left "ITEM" free, so the name is taken without a suffix.
    VString wanted = "ITEM";
    QmkMakeUniqueName(element, wanted);
    std::unique_ptr<QmkExpr> clone(element->Clone());
    QmkExpr* back = nullptr;
    ASSERT_EQ(Read(Tic(element), back, error), 0) << error;
    delete back;
  }
  QmkElementNameWatch = saved;
  // The record's element is made without a name ("") before it reads its own.
  EXPECT_EQ(seen, (std::vector<std::string>{"A?", "A?-1", "B?", "C?", "D?", "ITEM", "ITEM", "", "ITEM"}));
}

TEST_F(TicTest, OperationRecordsAndTheirStates) {
  auto* move = new QmkExprOper(STMT_MOVE, new QmkIntNumConst(1), nullptr);
  move->ArgSlots(0)->SetState(1);
  move->ArgSlots(0)->SetValue(4);
  move->ArgSlots(0)->headTokens.Append(Tok(RW_MOVE, "MOVE", 3, 7));
  move->ArgSlots(1)->SetState(-1);  // negative states are written signed and read back
  move->SetOriginState(-1);
  std::string text = Tic(move);
  // These twelve characters are operation 638, two arguments, origin state -1 and the start of the
  // index. The constant is constructed before the operation that takes it, so it has the lower
  // index.
  EXPECT_EQ(text.substr(0, 12), "\no638:2:-1:1") << text;
  QmkExpr* back = nullptr;
  VString error;
  ASSERT_EQ(Read(text, back, error), 0) << error;
  EXPECT_EQ(Tic(back), text);
  EXPECT_EQ(back->OriginState(), -1);
  EXPECT_EQ(back->ArgSlots(0)->Value(), 4);
  EXPECT_EQ(back->ArgSlots(1)->State(), -1);
  EXPECT_EQ(back->Args(1), nullptr);
  EXPECT_EQ(back->Args(0)->Parent(), back);
  EXPECT_EQ(back->ArgSlots(0)->headTokens.First()->range.begin, QmkTxtPosn::Make(3, 1, 7));
  delete back;

  // The states at both ends of the range read back.
  move->ArgSlots(0)->SetState(3);
  move->ArgSlots(1)->SetState(-4);
  ASSERT_EQ(Read(Tic(move), back, error), 0) << error;
  EXPECT_EQ(back->ArgSlots(0)->State(), 3);
  EXPECT_EQ(back->ArgSlots(1)->State(), -4);
  delete back;

  // A wrong argument count is reported when written, and the record written anyway.
  move->AddArg(new QmkNullExpr);
  text = Tic(move);
  // Writing does not stop at the bad count; the record carries the 3, and it is the reader that
  // refuses it.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"QmkExprOper: oper STMT_MOVE: BAD number of children 3, must be 2"}));
  EXPECT_EQ(Read(text, back, error), 64);
  EXPECT_EQ(error, "Bad number of args for oper: 3. Expected: 2");
  delete move;
}

TEST_F(TicTest, ReadingErrors) {
  struct Case {
    std::string text;
    int rc;
    const char* error;
  };
  // The codes group the errors: 59 for a bad number or slot state, 60 for broken syntax, 61 for a
  // bad node index, 64 for a wrong argument count. A slot reads "#state:value:#code", where code 0
  // is an empty slot and code 1 is followed by the child's record. In the busy case both children
  // claim index 5. State 65535 is refused, not wrapped to -1.
  const Case cases[] = {
      {"o1:0:0:0:#", 60, "QmkExpr::GetTicOp: bad start for operation"},
      {"\nx1:0:0:0:#", 60, "QmkExpr::GetTicOp: bad start for operation"},
      {"\no803:1:0:0:#1:1", 64, "Bad number of args for oper: 1. Expected: 0"},
      {"\no638:2:0:1:#0:-1:#2", 60, "QmkExprOper::GetTic: bad arg code '2'"},
      {"\no638:2:0:1:#4:-1:#0", 59, "QmkExprOper::GetTic: line 1: slot state 4 is outside -4..3"},
      {"\no638:2:0:1:#-5:-1:#0", 59, "QmkExprOper::GetTic: line 1: slot state -5 is outside -4..3"},
      {"\no638:2:0:1:#65535:-1:#0", 59, "QmkExprOper::GetTic: line 1: slot state 65535 is outside -4..3"},
      {"\no3:2:0:0:#0:-1:#1\no1:0:0:5:#0:-1:#1\no1:0:0:5:#", 61, "Node with this index busy"},
      {"\no1:0:0:8:#", 61, "Node index 8 out of range"},
      {"\no803:0:0:0:#2:42x", 59, "GetTicIntNo: line 1: bad char 'x'(120) after Int64 number. '|' expected"},
      {"\no10:0:0:0:#1:A-1:&", 59, "GetTicIntNo: negative number -1 is not allowed"},
      {"\no805:0:0:0:#10:3:=1:x", 60, "QmkLinkList::GetTic: bad list finisher"},
  };
  for (const Case& c : cases) {
    QmkTicLineNo = 0;
    QmkExpr* root = nullptr;
    VString error;
    // With a size of 8 the valid indexes are 0 to 7, so the record with index 8 is the first one
    // out of range.
    EXPECT_EQ(Read(c.text, root, error, 8), c.rc) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(root, nullptr) << c.text;
  }
}

TEST_F(TicTest, NameNodeRecords) {
  TestProgram p;
  QmkNamedObjDef* def = p.Item("ITEM");
  QmkNamedObjUse* use = p.Use(def, {"ITEM"});
  QmkExpr* element = def->Link().node;
  // A use holds a list, and the list holds one node per word of the name, so the first word is two
  // levels down.
  QmkExpr* word = use->Args(0)->Args(0);
  std::string e = std::to_string(element->NodeIndex());
  std::string d = std::to_string(def->NodeIndex());
  std::string w = std::to_string(word->NodeIndex());
  std::string u = std::to_string(use->NodeIndex());
  // After the name come the category, 10 for data names, and the links as "=index:" up to the
  // closing "&". The element is linked to the definition and to the single word that names it.
  EXPECT_EQ(Tic(element), "\no10:0:0:" + e + ":#4:ITEM10:=" + d + ":=" + w + ":&");
  // The definition stores its category, the index of its element and then its uses. The link goes
  // to the whole use, not to the word inside it.
  EXPECT_EQ(Tic(def), "\no805:0:0:" + d + ":#10:" + e + ":=" + u + ":&");
  EXPECT_EQ(Tic(word), "\no807:0:0:" + w + ":#" + e + ":");
  // Only the head and the tail of this record are compared, because the child records stand
  // between them. The head is 10 characters, the index and ":#"; the tail is "10:", the
  // definition's index and ":".
  EXPECT_EQ(Tic(use).substr(0, 12 + u.size()), "\no806:1:0:" + u + ":#");
  EXPECT_EQ(Tic(use).substr(Tic(use).size() - 4 - d.size()), "10:" + d + ":");

  // Unbound links are written as unsigned -1.
  QmkNamedObjDef unbound(QMK_CAT_PARA_NAME);
  EXPECT_EQ(Tic(&unbound), "\no805:0:0:" + std::to_string(unbound.NodeIndex()) + ":#20:4294967295:&");
}

// Build a program with name nodes, write it, read it back: the same text, and
// every link points into the tree that was read.
TEST_F(TicTest, WholeTreeRoundTripResolvesLinks) {
  TestProgram p;
  QmkNamedObjDef* g = p.Item("G");
  QmkNamedObjDef* item = p.Item("ITEM", TestProgram::Subs(g));
  QmkNamedObjDef* para = p.Para("P", p.Section("S"));
  p.Use(item, {"ITEM", "G"});
  p.Use(para, {"P"});
  p.stmts->ArgSlots(0)->headTokens.Append(Tok(RW_MOVE, "MOVE", 10, 11));
  p.stmts->Args(0)->OwnTokens().Append(Tok(CM_COMMENT, "* note", 9, 6));
  p.program->SetOriginState(1);
  std::string text = Tic(p.program);
  std::string dump = Dump(p.program);

  QmkExpr* root = nullptr;
  VString error;
  int counter = QmkNodeCounter;
  // Starting from 0 proves that reading itself moves the counter past the highest index it met.
  // The saved value also serves as the table size, which just admits the indexes given out so far.
  QmkNodeCounter = 0;
  ASSERT_EQ(Read(text, root, error, counter), 0) << error;
  EXPECT_EQ(QmkNodeCounter, counter) << "new nodes get indexes past the ones read";
  EXPECT_EQ(Tic(root), text);
  EXPECT_EQ(MaskAddresses(Dump(root)), MaskAddresses(dump));

  QmkExpr* stmts = root->Args(PROG_PROC_DIV)->Args(1);
  QmkExpr* use = stmts->Args(0);
  QmkNamedObjDef* def = QmkDefForNamedObjUse(use);
  ASSERT_NE(def, nullptr);
  // The program that was written is still alive here, so a link resolved to the wrong tree would
  // still point at a valid node; only the subtree check tells the two apart.
  EXPECT_TRUE(QmkIsInSubtree(root, def));
  EXPECT_EQ(def->Image(), "ITEM");
  EXPECT_EQ(UseText(use), "ITEM OF G");
  EXPECT_EQ(QmkFullQualNameStr(def), "ITEM OF G");
  EXPECT_EQ(def->Links().First()->node, use);
  QmkExpr* table = root->Args(PROG_SYMBOL_TABLE);
  EXPECT_EQ(SymTabForDef(def), table);
  // Links must agree in both directions: whatever an element lists has to link back to that same
  // element.
  for (int i = 0; i < table->ArgCount(); i++)
    for (QmkLinkList::Cell* c : table->Args(i)->Links()) {
      ASSERT_NE(c->node, nullptr);
      EXPECT_EQ(c->node->Link().node, table->Args(i));
      EXPECT_TRUE(QmkIsInSubtree(root, c->node));
    }
  // The tree read back works like a built one.
  QmkNamedObjUse* shortest = QmkShortestUniqueQualNameExpr(def);
  // Only one ITEM exists in the program, so the name is unique without "OF G". The expression is a
  // new one that belongs to the caller.
  EXPECT_EQ(UseText(shortest), "ITEM");
  delete shortest;
  delete root;
  EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------------------
// Debug dump

TEST_F(TicTest, DumpOfAStatementFromTheSource) {
  TestProgram p;
  QmkNamedObjDef* def = p.Item("ITEM");
  QmkNamedObjUse* use = p.Use(def, {"ITEM"});
  // DelThis takes the use out of the program without freeing it, so that the new statement can
  // adopt it.
  use->DelThis();
  auto* move = new QmkExprOper(STMT_MOVE, use, new QmkIntNumConst(2));
  move->ArgSlots(0)->headTokens.Append(Tok(RW_MOVE, "MOVE"));
  move->ArgSlots(1)->headTokens.Append(Tok(RW_TO, "TO"));
  move->OwnTokens().Append(Tok(SEP_DOT, "."));
  WalkTheTree(move, nullptr, [](QmkExpr* n, void*) {
    n->SetOriginState(1);
    for (int i = 0; i < n->ArgCount(); i++) n->ArgSlots(i)->SetState(1);
    return 1;
  });
  std::ostringstream element;
  use->Args(0)->Args(0)->Link().Print(element);
  // A slot line starts with the depth and a mark for the slot's state, then the slot number, a
  // mark for the child's origin state, and the slot's value. State 1 shows as "$". Own tokens are
  // marked "\" and head tokens "/". The link text holds an address, so it is printed at run time.
  EXPECT_EQ(Dump(move), "STMT_MOVE tail=\n"
                        "        \\ SEP_DOT .\n"
                        "        . / RW_MOVE MOVE\n"
                        " 1$ 0$-1. NAMED_OBJ_USE  cat=data-name\n"
                        " 2$ 0$-1. . OF_IN_LIST\n"
                        " 3$ 0$-1. . . NAME_USE img=ITEM ste=" +
                            element.str() +
                            "\n"
                            "        . / RW_TO TO\n"
                            " 1$ 1$-1. INT_NUM_CONST image=2 value=2\n");

  // Empty, generated and negative slots; printer fields.
  move->SetArg(1, nullptr);
  move->ArgSlots(1)->SetState(-1);
  move->ArgSlots(1)->SetValue(12);
  move->Args(0)->SetOriginState(0);
  // Only the low 24 bits of the second number appear in the dump, so (3 << 24) | 9 is shown as 9.
  move->SetGenPosn({5, (3u << 24) | 9});
  // The length comes back as a signed ten-bit number: 1021 - 1024 = -3.
  move->SetPrintLength(1021);
  const int16_t lengths[] = {4, -1};
  move->SetSubdivisions(lengths, 2);
  move->OwnTokens().Clear();
  move->ArgSlots(0)->headTokens.Clear();
  move->ArgSlots(1)->headTokens.Clear();
  std::string dump = Dump(move);
  EXPECT_EQ(dump.substr(0, dump.find('\n') + 1), "STMT_MOVE SD[2]: 4 -1  genp=5 - 9 l=-3\n");
  // Compared with the first dump, the mark after the slot number has changed from "$" to ".",
  // since the child's origin state is now 0.
  EXPECT_NE(dump.find("\n 1$ 0.-1. NAMED_OBJ_USE  cat=data-name\n"), std::string::npos) << dump;
  // State -1 shows as "#", and an empty slot has a blank where the child's mark would be.
  EXPECT_NE(dump.find("\n 1# 1 12. (NULL)\n"), std::string::npos) << dump;

  // Detail level 2: indexes, addresses and links.
  QmkDumpDetailLevel = 2;
  std::ostringstream expected;
  expected << "SYMBOL_TABLE_ELT ITEM cat=data-name refs=";
  def->Link().node->Links().Print(expected);
  expected << " #" << def->Link().node->NodeIndex() << " @" << static_cast<const void*>(def->Link().node) << "\n";
  EXPECT_EQ(Dump(def->Link().node), expected.str());
  std::string defDump = Dump(def);
  // Searching backwards from position 0 can only match at the very start, which makes this a test
  // of the prefix.
  EXPECT_EQ(defDump.rfind("NAMED_OBJ_DEF img=ITEM cat=data-name ste=Link(#", 0), 0u) << defDump;
  EXPECT_NE(defDump.find(" uses=[Link(#"), std::string::npos) << defDump;
  EXPECT_NE(Dump(use).find("NAMED_OBJ_USE  cat=data-name def=Link(#"), std::string::npos);
  QmkDumpDetailLevel = 1;
  // Nested dumps raise the depth as they go down; it has to be back at 0 or later dumps would be
  // indented.
  EXPECT_EQ(QmkDumpDepth, 0);
  delete move;
}

TEST_F(TicTest, LeafDumpLines) {
  // A depth of 1 puts one ". " in front of each line.
  QmkDumpDepth = 1;
  EXPECT_EQ(Dump(std::unique_ptr<QmkExpr>(new QmkNullExpr).get()), ". NULL_NODE\n");
  // Image and value are kept apart, so the leading zero survives in the image.
  EXPECT_EQ(Dump(std::unique_ptr<QmkExpr>(new QmkIntNumConst("07", 7)).get()), ". INT_NUM_CONST image=07 value=7\n");
  EXPECT_EQ(Dump(std::unique_ptr<QmkExpr>(new QmkStrConst("'A'")).get()), ". STR_CONST 'A'\n");
  EXPECT_EQ(Dump(std::unique_ptr<QmkExpr>(new QmkCharString("X(3)")).get()), ". CHAR_STRING X(3)\n");
  EXPECT_EQ(Dump(std::unique_ptr<QmkExpr>(new QmkRealNumConst("1.5")).get()), ". REAL_NUM_CONST 1.5\n");
  EXPECT_EQ(Dump(std::unique_ptr<QmkExpr>(new QmkTokenExpr("T")).get()), ". TOKEN_STRING T\n");
  QmkDumpDepth = 0;
}

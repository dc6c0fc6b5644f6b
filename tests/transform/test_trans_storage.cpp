// ".qmk" records: writing, reading back, the reader's failures, and the
// storage that resolves references that are not owned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "qmk/tic.h"
#include "qmk/transform/block.h"
#include "qmk/transform/trans_storage.h"
#include "tests/transform/engine_support.h"

using Strings = std::vector<std::string>;

namespace {

// Renames the leaves "from" to "to"; its parameters are written after the
// base record.
class RenameLeaf : public QmkTransform {
public:
  VString from, to;
  RenameLeaf() : QmkTransform("RenameLeaf", "Renames leaves") {}
  static QmkTransform* Create() { return new RenameLeaf(); }
  QmkTransform* Clone() const override { return new RenameLeaf(*this); }
  VString GetName() const override { return "RenameLeaf"; }
  int Transform(QmkExpr* node, int apply, QmkTokenList&, QmkExpr**) override {
    // The whole text of the leaf has to equal "from"; nodes without a text, such as lists, are
    // declined before Image is called.
    if (!node->HasImage() || node->Image() != from) return QMK_TRANS_NOT_APPLICABLE;
    WillTransform(0);
    if (!apply) return 0;
    VString error;
    // The code of SetImage becomes the answer to the offer, so a failure would stop the walk
    // instead of being lost.
    return node->SetImage(to, error);
  }
  void Write(std::ostream& os) const override {
    // The base record comes first and then one line "from:to". Read has to take the parts in the
    // same order and with the same delimiters, or the fields shift into each other.
    QmkTransform::Write(os);
    from.PutTic(os, ':');
    to.PutTic(os, '\n');
  }
  int Read(std::istream& is, VString& error) override {
    // The first code other than 0 ends the reading, with the error text of the part that failed.
    if (int rc = QmkTransform::Read(is, error)) return rc;
    if (int rc = from.GetTic(is, ':', error)) return rc;
    return to.GetTic(is, '\n', error);
  }

protected:
  RenameLeaf(const RenameLeaf& other) = default;
};

// Lets the reader create this class from the name in a record. Without it a "RenameLeaf" record
// would fail the way the "NoSuchClass" record does below.
QMK_REGISTER_TRANSFORM(RenameLeaf);

std::string Written(const QmkTransform& t) {
  std::ostringstream os;
  t.Write(os);
  return os.str();
}

int ReadText(const std::string& text, std::unique_ptr<QmkTransform>& out, VString& error) {
  std::istringstream is(text);
  QmkTransform* t = nullptr;
  int rc = QmkReadTransform(is, t, error);
  // Whatever the reader handed out is owned by the caller from here on, also when the code reports
  // a failure.
  out.reset(t);
  return rc;
}

}  // namespace

class StorageTest : public EngineTest {
protected:
  std::string dir_;

  void SetUp() override {
    EngineTest::SetUp();
    // mkdtemp writes the final name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qmk_storage_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    QmkTheTranStorage.directories.Clear();
    // A directory that does not exist stands first, so a file is found only if the search goes on
    // to the next entry.
    QmkTheTranStorage.directories.Append((dir_ + "/none").c_str());
    QmkTheTranStorage.directories.Append(dir_.c_str());
  }
  void TearDown() override {
    QmkTheTranStorage.directories.Clear();
    // The directory list is process-wide; it must not go on naming a directory that is about to be
    // removed.
    QmkTheTranStorage.directories.Append(".");
    std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EngineTest::TearDown();
  }
  void WriteFile(const char* instName, const std::string& text) {
    // The storage finds a transformation by its file name, so the name given here is the one
    // references must use. The stream closes on return, which puts the text on disk before a test
    // reads it.
    std::ofstream out(dir_ + "/" + instName + ".qmk");
    out << text;
  }
};

TEST_F(StorageTest, BlockRecordIsWrittenAndReadBack) {
  QmkvBlock block("Conv:One", "Line one: a \\ b\nline two\tend", 0);
  block.AddSubTransform(new ScriptTrans("ChildA"), 1);
  QmkTransformRef inactive;
  inactive.name = "ChildB";
  block.AppendRef(inactive);
  std::string text = Written(block);
  // The head line holds version, class, instance name, number of references and description; one
  // "name:active" line for each reference and by_trans_first follow. The colon in the instance
  // name is written as \058, its decimal code, because a bare one would end the field. The
  // description runs to the line end, so its colon stays as it is.
  EXPECT_EQ(text,
            "4-4-5:Block:Conv\\058One:2:Line one: a \\\\ b\\nline two\\tend\n"
            "ChildA:1\n"
            "ChildB:0\n"
            "0\n");
  std::unique_ptr<QmkTransform> back;
  VString error;
  ASSERT_EQ(ReadText(text, back, error), 0) << error;
  auto* b = dynamic_cast<QmkvBlock*>(back.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->instName, "Conv:One");
  EXPECT_EQ(b->description, block.description);
  EXPECT_EQ(b->by_trans_first, 0);
  ASSERT_EQ(b->refCount, 2);
  EXPECT_EQ(b->refs[0].name, "ChildA");
  EXPECT_EQ(b->refs[0].active, 1);
  EXPECT_EQ(b->refs[1].name, "ChildB");
  EXPECT_EQ(b->refs[1].active, 0);
  // Reading a record restores names and active flags only; the targets stay null until the
  // references are loaded.
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(b->refs[i].target, nullptr);
    EXPECT_EQ(b->refs[i].owned, 0);
  }
  EXPECT_EQ(Written(*b), text);
}

TEST_F(StorageTest, ReaderAcceptsAnyVersionAndDecodesEveryEscape) {
  std::unique_ptr<QmkTransform> back;
  VString error;
  // A numeric escape takes exactly three decimal digits: in "R\0581" the 058 is the colon and the
  // 1 is ordinary text, and \065 gives "A".
  ASSERT_EQ(ReadText("0-0-1:RenameLeaf:R\\0581:0:a\\bb\\tc\\nd\\fe\\rf\\\\g\\065\n"
                     "old:new\n",
                     back, error),
            0)
      << error;
  auto* r = dynamic_cast<RenameLeaf*>(back.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->instName, "R:1");
  EXPECT_EQ(r->description, "a\bb\tc\nd\fe\rf\\gA");
  EXPECT_EQ(r->from, "old");
  EXPECT_EQ(r->to, "new");
}

TEST_F(StorageTest, ReaderFailuresGiveTheirCodesAndTexts) {
  struct Case {
    const char* text;
    int rc;
    // Null means that the wording is not compared; the text must still not be empty.
    const char* error;
  };
  const Case cases[] = {
      {"4-4-5:NoSuchClass:X:0:d\n", QMK_TRANS_BAD_CLASS,
       "QmkTransform::NewByName: transformation class 'NoSuchClass' not found"},
      {"4-4-5:Block:X:-1:d\n0\n", QMK_TIC_BAD_INT, "GetTicIntNo: negative number -1 is not allowed"},
      {"4-4-5:Block:X:1x:d\n", QMK_TIC_BAD_INT, nullptr},
      {"4-4-5:Block:X:1:d\nA:yes\n0\n", QMK_TIC_BAD_INT, nullptr},
      {"4-4-5:Block:X:0:d\n", QMK_TIC_BAD_INT, nullptr},  // the by_trans_first line is missing
      {"4-4-5:Block:X:0:bad \\1x escape\n0\n", QMK_TIC_BAD_CHAR,
       "VString::GetTic: bad digits in '\\nnn' while getting 'bad '"},
      {"4-4-5:Block:X:129:d\n", QMK_TIC_BAD_INT,
       "QmkTransform::Read: transformation 'X' declares 129 references, at most 128 are allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<QmkTransform> back;
    VString error;
    EXPECT_EQ(ReadText(c.text, back, error), c.rc);
    // No half-read object is handed out, not even where the head line was good and a later line
    // failed.
    EXPECT_EQ(back, nullptr);
    if (c.error) {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_FALSE(error.IsEmpty());
  }
}

TEST_F(StorageTest, RecordWithTheMostReferencesIsRead) {
  std::string text = "4-4-5:Block:Full:128:d\n";
  // 128 rows, R0 to R127, are the most a record may declare; the table above shows 129 being
  // refused.
  for (int i = 0; i < 128; i++) text += VFormat("R%d:1\n", i).c_str();
  text += "1\n";
  std::unique_ptr<QmkTransform> back;
  VString error;
  ASSERT_EQ(ReadText(text, back, error), 0) << error;
  EXPECT_EQ(back->refCount, 128);
  EXPECT_EQ(back->refs[127].name, "R127");
}

TEST_F(StorageTest, ReadingReplacesTheRowsAndReleasesOwnedChildren) {
  // Taken before the child exists, so an equal count after reading means that the child was
  // deleted along with its row.
  int live = ScriptTrans::liveCount;
  QmkvBlock block("B", "b");
  block.AddSubTransform(new ScriptTrans("Built"), 1);
  // Read starts at the instance name; version and class are left out because QmkReadTransform
  // needs them to choose the object before it calls Read.
  std::istringstream is("B2:1:d\nFromFile:1\n1\n");
  VString error;
  ASSERT_EQ(block.Read(is, error), 0) << error;
  EXPECT_EQ(ScriptTrans::liveCount, live);
  ASSERT_EQ(block.refCount, 1);
  EXPECT_EQ(block.refs[0].name, "FromFile");
  EXPECT_EQ(block.refs[0].target, nullptr);
}

TEST_F(StorageTest, MissingFileGivesOneHundredTenWithItsMessage) {
  QmkvBlock block("B", "b");
  QmkTransformRef ref;
  ref.name = "NotThere";
  ref.active = 1;
  block.AppendRef(ref);
  QmkTokenList messages;
  EXPECT_EQ(block.LoadRefs(messages), QMK_TRANS_FILE_NOT_FOUND);
  ASSERT_EQ(messages.Count(), 1);
  EXPECT_EQ(messages.First()->kind, MSG_ERR);
  EXPECT_STREQ(messages.First()->text.c_str(), "Cannot find transformation 'NotThere' for load");
  // A block stops with it; Get reports nothing for a missing file.
  EXPECT_EQ(block.ApplyAll(nullptr, 1, messages, nullptr), QMK_TRANS_FILE_NOT_FOUND);
  EXPECT_EQ(block.refs[0].Get(), nullptr);
  EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(StorageTest, BrokenFileIsReportedByGetThroughTheErrorHook) {
  WriteFile("Broken", "4-4-5:NoSuchClass:Broken:0:d\n");
  QmkTransformRef ref;
  ref.name = "Broken";
  ref.active = 1;
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(ErrorTexts(), Strings{"QmkTransform::NewByName: transformation class 'NoSuchClass' not found"});
  QmkTransform* t = nullptr;
  VString error;
  // No such file was written. A path that cannot be opened gives 11, unlike a name that the
  // storage cannot find, which gives 110.
  EXPECT_EQ(QmkReadTransformFile((dir_ + "/Unreadable.qmk").c_str(), t, error), 11);
  EXPECT_EQ(error, VFormat("Cannot open file '%s/Unreadable.qmk' for input: No such file or directory", dir_.c_str()));
}

TEST_F(StorageTest, SecondLoadReturnsTheSameObjectWithoutReadingTheFile) {
  WriteFile("LoadedOnce", "4-4-5:Block:LoadedOnce:0:once\n1\n");
  QmkTransform* first = nullptr;
  QmkTransform* second = nullptr;
  VString error;
  ASSERT_EQ(QmkTheTranStorage.Load("LoadedOnce", first, error), 0) << error;
  // The directory in which the file was found is recorded, not the first one searched.
  EXPECT_EQ(first->dirName, dir_.c_str());
  // With this content a second reading would fail, so success below proves that the object came
  // from memory. Loaded objects are kept by name, so a test that needs its own file read has to
  // use a name not loaded before.
  WriteFile("LoadedOnce", "garbage");
  ASSERT_EQ(QmkTheTranStorage.Load("LoadedOnce", second, error), 0) << error;
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->description, "once");
}

TEST_F(StorageTest, BlockFromFilesLoadsItsReferencesByNameAndAppliesThem) {
  // Outer (a block) -> Inner (a block) -> XToY and YToZ (parameterised), and an
  // inactive reference that no file satisfies.
  RenameLeaf xToY, yToZ;
  // The instance name matches the file name, which is also the name that the inner block refers
  // to.
  xToY.instName = "FileXToY";
  xToY.from = "x";
  xToY.to = "y";
  yToZ.instName = "FileYToZ";
  yToZ.from = "y";
  yToZ.to = "z";
  WriteFile("FileXToY", Written(xToY));
  WriteFile("FileYToZ", Written(yToZ));
  WriteFile("FileInner", "4-4-5:Block:FileInner:2:inner\nFileXToY:1\nFileYToZ:1\n1\n");
  WriteFile("FileOuter", "4-4-5:Block:FileOuter:2:outer\nFileInner:1\nFileNowhere:0\n1\n");

  QmkTransform* outer = nullptr;
  VString error;
  ASSERT_EQ(QmkTheTranStorage.Load("FileOuter", outer, error), 0) << error;
  // Load reads this one record; the blocks and leaves below it are fetched by LoadRefsDeep.
  EXPECT_EQ(outer->refs[0].target, nullptr);
  QmkTokenList messages;
  ASSERT_EQ(outer->LoadRefsDeep(messages), 0);
  ASSERT_NE(outer->refs[0].target, nullptr);
  EXPECT_EQ(outer->refs[0].target->refs[1].target->instName, "FileYToZ");
  // The inactive reference was passed over. Had it been looked up, the missing file would have
  // made LoadRefsDeep fail.
  EXPECT_EQ(outer->refs[1].target, nullptr);

  QmkExprOper* root = List({Leaf("x"), Leaf("w")});
  EXPECT_EQ(outer->ApplyAll(root, 1, messages, nullptr), 0);
  // The first leaf goes from x to y to z through both files of the inner block; "w" matches
  // neither.
  EXPECT_EQ(Label(root), "(z w)");
  EXPECT_TRUE(messages.IsEmpty());
  delete root;
}

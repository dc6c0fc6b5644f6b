// The normalisation blocks by name: their children (names, classes,
// settings, owned and active, in order), their ".qmk" records, the whole tree
// stored and loaded back by instance name, clones, and one program through
// NormalizeMicroFocus.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/normalize/normalize_support.h"

namespace {

// Builds the blocks by name and compares them as text: TreeOf gives the shape of a tree, Written
// the record of one transformation. One test fixes the children and their settings; another uses
// the same two texts to show that a tree put on disk by Store comes back equal. The last runs the
// whole block over a program and so shows the combined effect of the children.
class Blocks : public NormalizeTest {};

// The tree of a transformation as "instance:class" lines, children indented.
std::string TreeOf(QmkTransform* t, int depth = 0) {
  // The instance name stands before the class name because the two can differ: AddEndStmtBrackets
  // is an AddEndBracketStatements. A child at depth 1 is indented by two spaces.
  std::string s = std::string(2 * depth, ' ') + t->instName.c_str() + ":" + t->GetName().c_str() + "\n";
  for (int i = 0; i < t->refCount; i++) {
    // The active flag is not part of the text, so it is checked during the walk. The check is not
    // fatal: an inactive reference is reported by name and the walk goes on.
    EXPECT_EQ(t->refs[i].active, 1) << t->refs[i].name.c_str();
    QmkTransform* child = t->refs[i].target;
    // A reference may have no target yet. It gets a placeholder line, since the recursion would
    // dereference the null pointer at once.
    s += child ? TreeOf(child, depth + 1) : std::string(2 * depth + 2, ' ') + "(not loaded)\n";
  }
  return s;
}

// Every line, the last one too, must end in a newline: ChildrenByName splits this text at the
// newlines to nest it one level deeper.
const char* const kNormalizeCodeTree =
    "NormalizeCode:NormalizeCode\n"
    "  AddStdDivisionSectionHeaders:AddStdDivisionSectionHeaders\n"
    "  NormalizeClauses:NormalizeClauses\n"
    "  AddSuffixAndQuotesToCopy:AddSuffixAndQuotesToCopy\n"
    "  IncludeToCopy:IncludeToCopy\n"
    "  NormalizeComments:NormalizeComments\n"
    "  NoteToComment:NoteToComment\n"
    "  ShortenLongNames:ShortenLongNames\n"
    "  RemoveLabelRecordsClause:RemoveLabelRecordsClause\n"
    "  RemoveExtraParensInEvaluateStmt:RemoveExtraParensInEvaluateStmt\n"
    "  NormalizeDataItemLevelNumbers:NormalizeDataItemLevelNumbers\n";

TEST_F(Blocks, ChildrenByName) {
  std::unique_ptr<QmkTransform> code = ByName("NormalizeCode");
  EXPECT_EQ(TreeOf(code.get()), kNormalizeCodeTree);
  EXPECT_EQ(code->description, "Normalize code: make it closer to ANSI-85 without changing semantics");
  EXPECT_EQ(code->GetDescription(), "Normalize code by bringing it closer to ANSI-85 syntax Applicable to all dialects");
  EXPECT_EQ(code->Kind(), 1);
  EXPECT_EQ(static_cast<QmkvBlock*>(code.get())->by_trans_first, 1);

  std::unique_ptr<QmkTransform> mf = ByName("NormalizeMicroFocus");
  std::string nested = kNormalizeCodeTree;
  std::string indented;
  // Indents each line by one level. The first line has 28 characters with its newline, so at = 0
  // gives end = 27 and the next round starts at 28. Without a final newline find would return
  // npos, end + 1 would wrap to 0 and the loop would start over for ever.
  for (size_t at = 0; at < nested.size();) {
    const size_t end = nested.find('\n', at);
    indented += "  " + nested.substr(at, end + 1 - at);
    at = end + 1;
  }
  EXPECT_EQ(TreeOf(mf.get()), "NormalizeMicroFocus:NormalizeMicroFocus\n" + indented +
                                "  AddSpacesAroundOperators:AddSpacesAroundOperators\n"
                                "  AddEndStmtBrackets:AddEndBracketStatements\n"
                                "  NormalizeNonnumLiterals:NormalizeNonnumLiterals\n"
                                "  RenameNamesThatAreFujitsuKeywords:RenameKeyword\n"
                                "  RenameNamesWithDigitsOnly:RenameNamesWithDigitsOnly\n");
  EXPECT_EQ(mf->description, "Bring MicroFocus code to ANSI-85 standard");
  EXPECT_EQ(mf->GetDescription(), "Normalize Micro Focus code by bringing it closer to ANSI-85 syntax");
  // The tree text says nothing of ownership, so it is checked here on both sides of the link, in
  // the reference and in the child.
  for (int i = 0; i < mf->refCount; i++) {
    EXPECT_EQ(mf->refs[i].owned, 1);
    EXPECT_EQ(mf->refs[i].target->isOwned, 1);
  }
  // The cast is not checked at run time, so the indexes used here must follow the order of the
  // children in the tree above: 2 is AddEndStmtBrackets, 3 NormalizeNonnumLiterals and 4
  // RenameNamesThatAreFujitsuKeywords.
  auto* brackets = static_cast<AddEndBracketStatements*>(mf->refs[2].target);
  EXPECT_EQ(brackets->description, "Add end-statement brackets");
  EXPECT_EQ(brackets->allEndBrackets, 0);
  auto* rename = static_cast<RenameKeyword*>(mf->refs[4].target);
  EXPECT_EQ(rename->description, "Rename data names that are Fujitsu Cobol keywords");
  EXPECT_EQ(rename->dial_to, QMK_DIALECT_FSC);
  EXPECT_EQ(rename->suffix, "-RV");
  EXPECT_EQ(mf->refs[3].target->description,
            "Normalize non-numeric literals: upper-case starting 'X', fix area B in continuation");

  // The record names the children in order, active, and ends with by_trans_first.
  EXPECT_EQ(Written(*mf),
            "4-4-5:NormalizeMicroFocus:NormalizeMicroFocus:6:Bring MicroFocus code to ANSI-85 standard\n"
            "NormalizeCode:1\n"
            "AddSpacesAroundOperators:1\n"
            "AddEndStmtBrackets:1\n"
            "NormalizeNonnumLiterals:1\n"
            "RenameNamesThatAreFujitsuKeywords:1\n"
            "RenameNamesWithDigitsOnly:1\n"
            "1\n");

  // A clone owns clones of the children, with their settings.
  std::unique_ptr<QmkTransform> clone(mf->Clone());
  EXPECT_EQ(TreeOf(clone.get()), TreeOf(mf.get()));
  // Equal text alone would also hold if both blocks pointed to the same children; different
  // addresses prove that the child was copied.
  EXPECT_NE(clone->refs[0].target, mf->refs[0].target);
  EXPECT_EQ(Written(*clone->refs[4].target), Written(*mf->refs[4].target));
  EXPECT_EQ(clone->GetName(), "NormalizeMicroFocus");
}

// Writes every transformation of the tree as "<instance>.qmk" into the directory.
void Store(const QmkTransform* t, const std::filesystem::path& dir) {
  // The file is named after the instance, not the class, so instance names must be unique within
  // the tree or a later record would overwrite an earlier one. The temporary stream is closed at
  // the end of the statement, so the record is complete before anything reads it.
  std::ofstream(dir / (std::string(t->instName.c_str()) + ".qmk")) << Written(*t);
  for (int i = 0; i < t->refCount; i++) Store(t->refs[i].target, dir);
}

// Loading takes two steps: Load reads the record of the block alone, then LoadRefsDeep fills in
// the targets below it. Comparing with the tree still in memory shows that nothing was lost on the
// way.
TEST_F(Blocks, TheTreeIsStoredAndLoadedBack) {
  std::unique_ptr<QmkTransform> mf = ByName("NormalizeMicroFocus");
  Store(mf.get(), scratch_.path);
  // A storage that reads the scratch directory.
  QmkTranStorage storage;
  // Clearing first leaves the scratch directory as the only one in the list, so the records found
  // are those that Store has just written.
  storage.directories.Clear();
  storage.directories.Append(scratch_.path.string().c_str());
  QmkTranStorage* saved = QmkCurrentTranStorage;
  QmkCurrentTranStorage = &storage;
  QmkTransform* loaded = nullptr;
  VString error;
  // This must be fatal, because loaded is still null after a failed load and is dereferenced
  // below.
  ASSERT_EQ(storage.Load("NormalizeMicroFocus", loaded, error), 0) << error.c_str();
  // The references have no targets until they are loaded.
  EXPECT_EQ(loaded->refs[0].target, nullptr);
  QmkTokenList messages;
  EXPECT_EQ(loaded->LoadRefsDeep(messages), 0);
  EXPECT_EQ(TreeOf(loaded), TreeOf(mf.get()));
  // Every record reads back as it was written, parameters included.
  EXPECT_EQ(Written(*loaded->refs[4].target), Written(*mf->refs[4].target));
  EXPECT_EQ(Written(*loaded->refs[2].target), Written(*mf->refs[2].target));
  EXPECT_EQ(Written(*loaded), Written(*mf));
  QmkCurrentTranStorage = saved;
}

TEST_F(Blocks, NormalizeMicroFocusOverAProgram) {
  std::unique_ptr<QmkTransform> mf = ByName("NormalizeMicroFocus");
  // The level 05 of ACTUAL becomes 03, that of its sibling B, and its new name carries the suffix
  // -RV in the declaration and in the MOVE alike. Likewise paragraph 200 and the PERFORM that
  // names it change together. The IF ends with its period and gets no END-IF, although
  // AddEndStmtBrackets is among the children.
  ExpectDiff("a Micro Focus program", *mf,
             Diff({
                 "+IDENTIFICATION DIVISION.",
                 "PROGRAM-ID. P1.",
                 "DATA DIVISION.",
                 "WORKING-STORAGE SECTION.",
                 "01 G.",
                 "-   05 ACTUAL PIC 9.",
                 "+   03 ACTUAL-RV",
                 "+             PIC 9.",
                 "   03 B PIC 9.",
                 "PROCEDURE DIVISION.",
                 // Names made of digits get Q-; the IF gets its spaces.
                 "-100.",
                 "+Q-100",
                 "+   .",
                 "-    IF B=1 PERFORM 200 DISPLAY \"A\".",
                 "+    IF B = ",
                 "+         1 PERFORM Q-200",
                 "+                       DISPLAY \"A\".",
                 "-200.",
                 "+Q-200",
                 "+   .",
                 "-    MOVE 1 TO ACTUAL.",
                 "+    MOVE 1 TO ACTUAL-RV",
                 "+                    .",
                 "    STOP RUN.",
             }),
             {"-lang=mf"}, {}, true);
}

}  // namespace

// Registration and creation by name, the class pattern, references, cloning,
// ownership and the table of live transformation objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qmk/transform/block.h"
#include "tests/transform/engine_support.h"

using Strings = std::vector<std::string>;

namespace {

// Plain classes in the pattern of every transformation class: instance name =
// class name, instance description = the class description stripped.
#define TEST_PLAIN_CLASS(Class, Registered, Description)                                                    \
  class Class : public QmkTransform {                                                                      \
  public:                                                                                                  \
    Class() : QmkTransform(Registered, VString(Description).StripEnclosing('(', ')')) {}                   \
    static QmkTransform* Create() { return new Class(); }                                                  \
    QmkTransform* Clone() const override { return new Class(*this); }                                      \
    VString GetName() const override { return Registered; }                                                \
    VString GetDescription() const override { return VString(Description).StripEnclosing('(', ')'); }     \
    int Transform(QmkExpr*, int, QmkTokenList&, QmkExpr**) override { return QMK_TRANS_NOT_APPLICABLE; } \
                                                                                                           \
  protected:                                                                                               \
    Class(const Class&) = default;                                                                         \
  };

// Both twins register under the one name TwinClass, so objects made by that name can be told apart
// just by dynamic type or description. The macro strips the parentheses of this description, so
// instances show "The first twin".
TEST_PLAIN_CLASS(FirstOfTwins, "TwinClass", "(The first twin)")
TEST_PLAIN_CLASS(SecondOfTwins, "TwinClass", "The second twin")
TEST_PLAIN_CLASS(RegisteredLater, "RegisteredLater", "Registered by the test")

QMK_REGISTER_TRANSFORM(FirstOfTwins);
// Must stay below the registration of FirstOfTwins: DuplicateNameKeepsTheFirstClass expects the
// class registered first to be the one the name creates.
QMK_REGISTER_TRANSFORM(SecondOfTwins);

// A parameterised class: its option record points at its parameter.
class WithSuffix : public QmkTransform {
public:
  // DefineOptions puts the address of this field into the option record, so that record is usable
  // no longer than the object lives.
  VString suffix;
  WithSuffix() : QmkTransform("WithSuffix", "Appends a suffix") {}
  static QmkTransform* Create() { return new WithSuffix(); }
  QmkTransform* Clone() const override { return new WithSuffix(*this); }
  VString GetName() const override { return "WithSuffix"; }
  // The constructor leaves the table empty; this call has to come before any option is parsed into
  // the object, or there is no record to match.
  void DefineOptions() override {
    QmkCommandLineFlags& table = OwnOptions();
    table.count = 1;
    // The pointer to suffix binds the record to this very instance. The closing 7 is what the
    // option test reads back as toolMask.
    table.flags[0] = QmkCommandLineFlag('s', "suffix", nullptr, nullptr, &suffix, nullptr, 0, "The suffix", 7);
    // A default record follows the real one but is not counted: two slots are written while count
    // stays 1.
    table.flags[1] = QmkCommandLineFlag();
  }
  int Transform(QmkExpr*, int, QmkTokenList&, QmkExpr**) override { return QMK_TRANS_NOT_APPLICABLE; }

protected:
  // A hand-written copy constructor default-constructs whatever it does not name, so suffix has to
  // be listed here or Clone would hand back an object with an empty suffix. A new field needs the
  // same treatment.
  WithSuffix(const WithSuffix& other) : QmkTransform(other), suffix(other.suffix) {}
};

}  // namespace

class RegistryTest : public EngineTest {};

TEST_F(RegistryTest, DuplicateNameKeepsTheFirstClass) {
  QmkTransform* t = nullptr;
  VString error;
  // On success the result is 0 and the new object belongs to the caller, hence the unique_ptr that
  // takes it over.
  ASSERT_EQ(QmkTransform::NewByName("TwinClass", t, error), 0);
  std::unique_ptr<QmkTransform> owner(t);
  EXPECT_NE(dynamic_cast<FirstOfTwins*>(t), nullptr);
  EXPECT_EQ(t->instName, "TwinClass");
  EXPECT_EQ(t->description, "The first twin");

  SecondOfTwins second;
  // The name alone decides the clash: this instance and this create function differ from those of
  // FirstOfTwins, yet the call is refused.
  EXPECT_EQ(QmkTransform::Register(&second, &SecondOfTwins::Create, error), QMK_TRANS_REGISTERED);
  EXPECT_EQ(error, "QmkTransform::Register: transformations 'TwinClass' is already registered");
  // Reported in the text only.
  EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(RegistryTest, UnknownNamesAndOtherLetterCaseAreNotFound) {
  for (const char* name : {"NoSuchClass", "twinclass", "block", ""}) {
    SCOPED_TRACE(name);
    // A non-null start value, never dereferenced, makes the null check below meaningful: NewByName
    // itself has to reset the pointer when it fails.
    QmkTransform* t = reinterpret_cast<QmkTransform*>(1);
    VString error;
    EXPECT_EQ(QmkTransform::NewByName(name, t, error), QMK_TRANS_BAD_CLASS);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(error, VFormat("QmkTransform::NewByName: transformation class '%s' not found", name));
  }
}

TEST_F(RegistryTest, EngineClassesAreCreatedByName) {
  for (const char* name : {"Block", "InitAndApplyRefdToCobolProgram"}) {
    QmkTransform* t = nullptr;
    VString error;
    ASSERT_EQ(QmkTransform::NewByName(name, t, error), 0) << name;
    std::unique_ptr<QmkTransform> owner(t);
    EXPECT_EQ(t->GetName(), name);
    EXPECT_EQ(t->instName, name);
    EXPECT_EQ(t->refCount, 0);
  }
  QmkTransform* t = nullptr;
  VString error;
  ASSERT_EQ(QmkTransform::NewByName("Block", t, error), 0);
  std::unique_ptr<QmkTransform> owner(t);
  ASSERT_NE(dynamic_cast<QmkvBlock*>(t), nullptr);
  EXPECT_EQ(static_cast<QmkvBlock*>(t)->by_trans_first, 1);
}

TEST_F(RegistryTest, RegistrationStepRegistersOnlyOnItsFirstRun) {
  // Classes registered at start-up are already counted, so the checks are relative to this value.
  // RegisteredLater must not be registered yet at this point, so nothing else in the program may
  // register it earlier.
  int before = QmkTransform::RegisteredCount();
  QmkRegisterTransformClass<RegisteredLater>();
  EXPECT_EQ(QmkTransform::RegisteredCount(), before + 1);
  QmkRegisterTransformClass<RegisteredLater>();
  QmkRegisterTransformClass<FirstOfTwins>();
  EXPECT_EQ(QmkTransform::RegisteredCount(), before + 1);
  QmkTransform* t = nullptr;
  VString error;
  ASSERT_EQ(QmkTransform::NewByName("RegisteredLater", t, error), 0);
  EXPECT_EQ(t->description, "Registered by the test");
  delete t;
}

TEST_F(RegistryTest, DescriptionsLoseOneEnclosingParenthesisEachSide) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The two sides are handled independently. "Ends in (x)" does not start with a parenthesis but
  // still loses its last character, giving "Ends in (x", and "((x))" loses one pair, giving "(x)".
  for (const Case& c : {Case{"(Both sides)", "Both sides"}, Case{"No parentheses", "No parentheses"},
                        Case{"Ends in (x)", "Ends in (x"}, Case{"(Starts only", "Starts only"}, Case{"((x))", "(x)"},
                        Case{"", ""}}) {
    EXPECT_EQ(VString(c.in).StripEnclosing('(', ')'), c.out) << c.in;
  }
  ScriptTrans t("T");
  // The qualified call bypasses virtual dispatch and reaches the base class version even though t
  // is a ScriptTrans.
  EXPECT_EQ(t.QmkTransform::GetName(), "QmkTransform: this abstract class must NOT be allocated");
  EXPECT_EQ(t.QmkTransform::GetDescription(), "QmkTransform: this abstract class must NOT be allocated");
  EXPECT_EQ(t.Kind(), 0);
  EXPECT_EQ(t.ReservedFlag(), 1);
}

TEST_F(RegistryTest, InsRefShiftsRowsAndRefusesTheHundredTwentyNinth) {
  ScriptTrans t("T");
  for (const char* name : {"r1", "r2", "r3"}) {
    QmkTransformRef ref;
    ref.name = name;
    EXPECT_GE(t.AppendRef(ref), 0);
  }
  QmkTransformRef first;
  first.name = "r0";
  first.active = 1;
  // Inserting at 0 moves r1, r2 and r3 to indexes 1 to 3; the return value is the index where the
  // new entry landed.
  EXPECT_EQ(t.InsRef(first, 0), 0);
  ASSERT_EQ(t.refCount, 4);
  for (int i = 0; i < 4; i++) EXPECT_EQ(t.refs[i].name, VFormat("r%d", i));
  EXPECT_EQ(t.refs[0].active, 1);
  // Positions beyond the count append.
  QmkTransformRef last;
  last.name = "r4";
  // With four entries present, position 99 is cut back to 4, the next free index.
  EXPECT_EQ(t.InsRef(last, 99), 4);
  while (t.refCount < QmkTransform::kMaxRefs) t.AppendRef(QmkTransformRef());
  EXPECT_EQ(t.AppendRef(QmkTransformRef()), -1);
  EXPECT_EQ(t.refCount, QmkTransform::kMaxRefs);
  // The comparison is with a list of exactly one text, so filling the table up to kMaxRefs must
  // have raised none. It stands before the refused AddSubTransform so that it covers the AppendRef
  // refusal alone.
  EXPECT_EQ(ErrorTexts(), Strings{"SEVERE ERROR: QmkTransform::InsRef: too many references"});
  // A refused child stays with its creator.
  auto* child = new ScriptTrans("Child");
  // Ownership is requested with 1 but not taken when the insertion fails; isOwned stays 0, and the
  // test has to delete the child itself.
  EXPECT_EQ(t.AddSubTransform(child, 1), -1);
  EXPECT_EQ(child->isOwned, 0);
  delete child;
}

TEST_F(RegistryTest, OwnedChildrenAreDeletedWithTheirParent) {
  int live = ScriptTrans::liveCount;
  {
    QmkvBlock block("B", "b");
    auto* owned = new ScriptTrans("Owned");
    EXPECT_EQ(block.AddSubTransform(owned, 1), 0);
    EXPECT_EQ(owned->isOwned, 1);
    EXPECT_EQ(block.refs[0].name, "Owned");
    EXPECT_EQ(block.refs[0].target, owned);
    EXPECT_EQ(block.refs[0].active, 1);
    // Declared after block, so it is destroyed first and block still holds its pointer at that
    // moment. Clean-up of the block must therefore leave targets it does not own alone.
    ScriptTrans notOwned("NotOwned");
    EXPECT_EQ(block.AddSubTransform(&notOwned, 0), 1);
    EXPECT_EQ(notOwned.isOwned, 0);
    EXPECT_EQ(ScriptTrans::liveCount, live + 2);
  }
  EXPECT_EQ(ScriptTrans::liveCount, live);
}

TEST_F(RegistryTest, CloneOwnsClonesOfOwnedChildrenAndSharesTheOthers) {
  // Blocks created by name have by_trans_first 1, so the 0 given here shows on the clone only if
  // the value was really copied.
  QmkvBlock block("B", "b", 0);
  auto* inner = new QmkvBlock("Inner", "inner");
  inner->AddSubTransform(new ScriptTrans("Leaf"), 1);
  block.AddSubTransform(inner, 1);
  auto* off = new ScriptTrans("Off");
  block.AddSubTransform(off, 1);
  // AddSubTransform makes entries active, so this one is switched off by hand to see whether the
  // clone keeps the flag.
  block.refs[1].active = 0;
  ScriptTrans shared("Shared");
  block.AddSubTransform(&shared, 0);
  block.DefineOptions();
  // Gives the source a non-zero count, so that the 0 expected on the clone proves the records were
  // left out. Copied records could point at fields of the source object, as the one in WithSuffix
  // does.
  block.OwnOptions().count = 1;

  std::unique_ptr<QmkTransform> copy(block.Clone());
  auto* clone = dynamic_cast<QmkvBlock*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->by_trans_first, 0);
  EXPECT_EQ(clone->instName, "B");
  ASSERT_EQ(clone->refCount, 3);
  // Owned: clones, named alike, owned; the inactive child stays inactive.
  EXPECT_NE(clone->refs[0].target, inner);
  EXPECT_EQ(clone->refs[0].target->instName, "Inner");
  EXPECT_EQ(clone->refs[0].owned, 1);
  // Cloning goes down through the levels: the leaf owned by inner is duplicated too, not shared
  // between the two trees.
  EXPECT_NE(clone->refs[0].target->refs[0].target, inner->refs[0].target);
  EXPECT_NE(clone->refs[1].target, off);
  EXPECT_EQ(clone->refs[1].active, 0);
  // Not owned: the same target.
  EXPECT_EQ(clone->refs[2].target, &shared);
  EXPECT_EQ(clone->refs[2].owned, 0);
  // No option records of its own.
  EXPECT_EQ(clone->OwnOptions().count, 0);
}

TEST_F(RegistryTest, OptionRecordOfAParameterisedClassSetsItsField) {
  WithSuffix t;
  EXPECT_EQ(t.OwnOptions().count, 0);
  t.DefineOptions();
  QmkCommandLineFlags& table = t.OwnOptions();
  ASSERT_EQ(table.count, 1);
  EXPECT_EQ(table.flags[0].toolMask, 7u);
  VStringList files, errors;
  const char* words[] = {"-suffix=-FSC"};
  // The text after the equals sign is stored through the record's pointer with its leading dash
  // kept: "-suffix=-FSC" sets t.suffix to "-FSC".
  EXPECT_EQ(table.SetCLFlags(0, 1, words, files, errors), 0);
  EXPECT_EQ(t.suffix, "-FSC");
  std::unique_ptr<QmkTransform> copy(t.Clone());
  EXPECT_EQ(static_cast<WithSuffix*>(copy.get())->suffix, "-FSC");
}

TEST_F(RegistryTest, LoadRefsDeepLoadsOwnedChildrenAndPassesOverInactiveOnes) {
  QmkvBlock block("B", "b");
  auto* inner = new QmkvBlock("Inner", "inner");
  QmkTransformRef missing;
  missing.name = "MissingButInactive";
  // The reference has a name but no target, and active is left at its default, which the first
  // load treats as inactive.
  inner->AppendRef(missing);
  block.AddSubTransform(inner, 1);
  QmkTokenList messages;
  EXPECT_EQ(block.LoadRefsDeep(messages), 0);
  EXPECT_TRUE(messages.IsEmpty());
  // Active, it is looked up in the storage and not found.
  inner->refs[0].active = 1;
  // The missing reference sits in inner, not in block, so the failure has to travel up from the
  // nested level to the outer return value.
  EXPECT_EQ(block.LoadRefsDeep(messages), QMK_TRANS_FILE_NOT_FOUND);
  ASSERT_EQ(messages.Count(), 1);
  EXPECT_EQ(messages.First()->kind, MSG_ERR);
  EXPECT_FALSE(messages.First()->range.begin.IsSet());
  EXPECT_STREQ(messages.First()->text.c_str(), "Cannot find transformation 'MissingButInactive' for load");
}

TEST_F(RegistryTest, TheThousandTwentyFifthLiveObjectIsReportedAndStillWorks) {
  std::vector<std::unique_ptr<ScriptTrans>> objects;
  // The bound is inclusive, giving kMaxAllocated + 1 objects, so the last one overflows the table
  // even if nothing else is alive. Other live objects can make further ones overflow, which is why
  // at least one error text is expected rather than exactly one.
  for (int i = 0; i <= QmkTransform::kMaxAllocated; i++) {
    objects.emplace_back(new ScriptTrans("T"));
    objects.back()->logOffers = 0;
  }
  EXPECT_GE(ErrorTexts().size(), 1u);
  for (const std::string& text : ErrorTexts()) EXPECT_EQ(text, "QmkTransform: too many transformations allocated");
  QmkExprOper* root = List({Leaf("x")});
  QmkTokenList messages;
  // Uses the last object created, one that found no room in the table, to show that it can still
  // be applied.
  EXPECT_EQ(objects.back()->ApplyAll(root, 1, messages, nullptr), 0);
  delete root;
  // Once they are gone the table has room again.
  objects.clear();
  // Drops the overflow texts gathered above, so the final check sees just what the new object
  // causes.
  ErrorTexts().clear();
  delete new ScriptTrans("Again");
  EXPECT_TRUE(ErrorTexts().empty());
}

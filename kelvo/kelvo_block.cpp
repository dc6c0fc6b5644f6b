#include "kelvo/kelvo_block.h"

#include <ostream>
#include <string_view>
#include <type_traits>

#include "kelvo/conversion_classes.h"
#include "kelvo/kelvo_initial.h"
#include "kelvo/kelvo_options.h"
#include "qmk/normalize/normalize.h"
#include "qmk/parser/dialects.h"
#include "qmk/parser/parser_options.h"
#include "qmk/exit_codes.h"
#include "qmk/expr_walk.h"
#include "qmk/message.h"
#include "qmk/process.h"
#include "qmk/refused_text.h"
#include "qmk/symtab.h"
#include "qmk/transform/transform.h"

namespace {

const char* const kKelvoName = "Kelvo";
const char* const kKelvoDescription = "Convert ICobol to Fujitsu Cobol97";

// Walk stops: conversions whose matches stand only in some divisions of a
// program pass over the others (and over the symbol table), which the
// summaries of operations of their walks cannot tell from the divisions
// that hold them. They are this converter's own optimisation, set per
// instance in kelvo/conversion_tree.def: a transformation in itself has no
// cut-off. A stop may cut only subtrees in which its class can never match.
// Not while every walk is walked in full (QmkSkipUntriggeredWalks 0), so that
// such runs prove the stops. The walker asks at every node it visits: the
// operation is tested first.
template <int... Opers>
int StopsAt(QmkExpr* node, QmkExpr* root) {
  const int op = node->Oper();
  if (!((op == Opers) || ...)) return 0;
  return QmkSkipUntriggeredWalks && node != root;
}
// Statements, paragraph names, called program names, USAGE INDEX clauses and
// the like.
constexpr QmkTransCutOffFn OnlyInProcedureDivision =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_ENVIRONMENT, DIVISION_DATA, SYMBOL_TABLE_ELT_LIST>;
constexpr QmkTransCutOffFn OnlyInDataDivision =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_ENVIRONMENT, DIVISION_PROCEDURE, SYMBOL_TABLE_ELT_LIST>;
// Literals of the data and procedure divisions.
constexpr QmkTransCutOffFn NotInIdentificationOrEnvironmentDivision =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_ENVIRONMENT, SYMBOL_TABLE_ELT_LIST>;
// Locking clauses of file control and of OPEN statements.
constexpr QmkTransCutOffFn NotInIdentificationOrDataDivision =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_DATA, SYMBOL_TABLE_ELT_LIST>;
constexpr QmkTransCutOffFn OnlyAtPrograms =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_ENVIRONMENT, DIVISION_DATA, DIVISION_PROCEDURE, SYMBOL_TABLE_ELT_LIST>;
// The devices of ASSIGN clauses.
constexpr QmkTransCutOffFn OnlyInEnvironmentDivision =
    StopsAt<DIVISION_IDENTIFICATION, DIVISION_DATA, DIVISION_PROCEDURE, SYMBOL_TABLE_ELT_LIST>;
// A source file is never inside a program.
constexpr QmkTransCutOffFn OnlyAtTheFile = StopsAt<COBOL_PROGRAM_LIST, SYMBOL_TABLE_ELT_LIST>;
constexpr QmkTransCutOffFn NoStop = nullptr;

// The Description column of a row that takes the class's own.
struct ClassDescriptionTag {};
constexpr ClassDescriptionTag ClassDescription;

// The object of a row: by the class's default constructor, or from the
// instance name, its own description and the parameters.
template <class C>
C* NewInstance(const char*, ClassDescriptionTag) {
  return new C();
}
template <class C, class... Parameters>
C* NewInstance(const char* instance, const char* description, Parameters... parameters) {
  return new C(instance, description, parameters...);
}

// A row that takes the class's description is named after its class.
constexpr bool NamedAfterClass(std::string_view instance, std::string_view className, ClassDescriptionTag) {
  return instance == className;
}
constexpr bool NamedAfterClass(std::string_view, std::string_view, const char*) { return true; }

// Adds the new child, owned, to the parent with the active flag; its
// position.
int Add(QmkvBlock* parent, QmkTransform* child, int active) {
  const int position = parent->AddSubTransform(child, 1);
  parent->refs[position].active = active;
  return position;
}

// The further constructor arguments of a row, behind a comma when there are
// any.
#define KELVO_PARAMETERS(...) __VA_OPT__(, ) __VA_ARGS__

// The number of rows of the instance table whose class is C: one for every
// conversion class.
template <class C>
constexpr int InstancesOf() {
  int count = 0;
#define KELVO_INSTANCE(Parent, Instance, Class, ...) count += std::is_same_v<C, Class>;
#include "kelvo/conversion_tree.def"
#undef KELVO_INSTANCE
  return count;
}
#define KELVO_CONVERSION_CLASS(Name, ...) \
  static_assert(InstancesOf<Name>() == 1, "the conversion tree needs exactly one instance of " #Name);
#include "kelvo/conversion_classes.def"
#undef KELVO_CONVERSION_CLASS

// The texts of the per-conversion options: the option records point into
// them, so they live until the run ends.
constexpr int kPerConversionTexts = 1000;
VString PerConversionNames[kPerConversionTexts];
VString PerConversionHelps[kPerConversionTexts];
int PerConversionCount = 0;

}  // namespace

QmkvKelvo::QmkvKelvo() : QmkvBlock(kKelvoName, kKelvoDescription, 1) {
  // Each row's object is a local named after its instance, so that later rows
  // can name it as their parent.
  QmkvBlock* const instance_Kelvo = this;
  [[maybe_unused]] int notKept = -1;
#define KELVO_INSTANCE(Parent, Instance, Class, Description, Parameters, Active, Stop, Position)         \
  static_assert(NamedAfterClass(#Instance, #Class, Description), #Instance " is not named after its class"); \
  Class* const instance_##Instance = NewInstance<Class>(#Instance, Description KELVO_PARAMETERS Parameters); \
  instance_##Instance->cutOff = Stop;                                                                     \
  Position = Add(instance_##Parent, instance_##Instance, Active);
#include "kelvo/conversion_tree.def"
#undef KELVO_INSTANCE
#undef KELVO_PARAMETERS
}

QmkTransform* QmkvKelvo::Create() { return new QmkvKelvo(); }
QmkTransform* QmkvKelvo::Clone() const { return new QmkvKelvo(*this); }
int QmkvKelvo::Kind() const { return 1; }
VString QmkvKelvo::GetName() const { return kKelvoName; }
VString QmkvKelvo::GetDescription() const { return VString(kKelvoDescription).StripEnclosing('(', ')'); }

void QmkvKelvo::DefineOptions() {
  typedef QmkCommandLineFlag F;
  QmkCommandLineFlags& table = OwnOptions();
  table = QmkCommandLineFlags(
      F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Kelvo", 7),
      F('b', "add-end-stmts", &addEndStmts, nullptr, nullptr, nullptr, 0,
        "Add END-IF, END-SEARCH, END-EVALUATE, END-PERFORM closing statements", 7),
      F('b', "pic9toX-only", &pic9toXOnly, nullptr, nullptr, nullptr, 0,
        "Convert binary data items with PIC 9(n) to PIC X(approx n/2)", 7),
      F('b', "ebcdic-sign-values", &ebcdicSignValues, nullptr, nullptr, nullptr, 0,
        "Insert EBCDIC conversion code for signed display numeric items", 7),
      F('b', "initialize-tally-item", &initializeTallyItem, nullptr, nullptr, nullptr, 0,
        "Move 0 to tally item before INSPECT", 7),
      F('s', "printer-queue-name", nullptr, nullptr, &KelvoPrinterQueueName, nullptr, 0,
        "Name of a data item with printer queue name", 7),
      F('s', "nx-xd-substitute", nullptr, nullptr, &KelvoNxXdSubstitute, nullptr, 0,
        "Suffix to substitute .nx/.xd suffixes", 7),
      F('b', "nxxd-warning", &KelvoNxXdWarning, nullptr, nullptr, nullptr, 0,
        "Issue warning when .NX or .XD literals are found", 7),
      F('b', "call-before-open", &KelvoCallBeforeOpen, nullptr, nullptr, nullptr, 0,
        "Call Zrp name mapping routine before every OPEN statement", 7),
      F('z', "print-file-lengths", nullptr, nullptr, KelvoPrintFileLengths.items, &KelvoPrintFileLengths.count,
        KelvoPrintFileLengths.capacity,
        "List of record-length variables to be used in connection with DISPLAY and PRINTER files", 7)
          .Elements("variables"));
  VString error;
  QmkAddCommandLineFlags(table, F('-', "", nullptr, nullptr, nullptr, nullptr, 0, "Per-conversion options", 7), error);
  AddPerConversionOptions(this, table);
}

void AddPerConversionOptions(QmkTransform* block, QmkCommandLineFlags& table) {
  for (int i = 0; i < block->refCount; i++) {
    QmkTransformRef& ref = block->refs[i];
    QmkTransform* target = ref.Get();
    if (!target) continue;
    if (PerConversionCount < kPerConversionTexts) {
      VString& name = PerConversionNames[PerConversionCount];
      VString& help = PerConversionHelps[PerConversionCount];
      name = VString("cvt") + target->instName;
      help = VString("Enable ") + target->instName + " conversion";
      VString error;
      // A full table refuses the record (23); the block's table has room for
      // one per instance.
      QmkAddCommandLineFlags(
          table, QmkCommandLineFlag('b', name.c_str(), &ref.active, nullptr, nullptr, nullptr, 0, help.c_str(), 7),
          error);
      PerConversionCount++;
    }
    AddPerConversionOptions(target, table);
  }
}

int QmkvKelvo::SetConfig(const VString& fileName, QmkParser* parser, QmkPrinter*, QmkTokenList&) {
  if (QmkDebugLevel >= 1) *QmkTraceStream << "QmkvKelvo::SetConfig called \n";
  parsedWithoutRefusedText = parser && !parser->refusedText;
  if (pic9toXOnly) {
    refs[usageBinaryToDisplayXsPos].active = 1;
    refs[kelvoGeneralPos].active = 0;
    refs[addStubsPos].active = 0;
    refs[initializeTallyItemPos].active = 0;
    refs[addEndStatementBracketsPos].active = 0;
  } else {
    refs[usageBinaryToDisplayXsPos].active = 0;
    refs[kelvoGeneralPos].active = 1;
    refs[addStubsPos].active = addStubsSwitch;
    refs[initializeTallyItemPos].active = initializeTallyItem;
    refs[addEndStatementBracketsPos].active = addEndStmts;
  }
  KelvoNoteSourceFiles();
  KelvoSetPerFileValues(fileName, parser->copyDirs, ebcdicSignValues, parser->numSignTrailSep);
  KelvoSetFujitsuCodeMarked(!(parser->watchText == KelvoFujitsuCodeStart) || parser->watchTextFound);
  return 0;
}

int QmkvKelvo::PreProcess(const VString&, QmkParser* parser, QmkPrinter*, QmkTokenList&) {
  // The files of the previous input file, converted or not, before the
  // parse of this one starts the source-file table again.
  KelvoNoteSourceFiles();
  // The parse tells whether the program's files hold the marker of the code
  // that ZrpUncommentFSCSpecificCode uncomments.
  parser->watchText = KelvoFujitsuCodeStart;
  return 0;
}

namespace {

// One warning at each construct that holds text the parse refused: no
// conversion touches it.
int WarnOfRefusedConstruct(QmkExpr* node, void* context) {
  if (!node->HoldsRefusedText()) return QMK_WALK_CONTINUE;
  if (node->Oper() != STMT__SYNTAX_ERROR) {
    const char* name = QmkOperName(node->Oper());
    const char* kind = name[0] == 'S' ? "statement" : name[0] == 'D' ? "entry" : "paragraph";
    const bool words = QmkHoldsRefusedWords(node);
    const char* what = words ? "text that was not read" : "an error";
    // A statement without refused words of its own is flagged for the
    // refused text beside it: the text behind it, or a statement in front of
    // it that such text leaves open.
    VString text;
    if (words || name[0] != 'S')
      text = VFormat("This %s holds %s: it is left as written", kind, what);
    else if (QmkContinuedByRefusedText(node))
      text = "This statement is followed by text that was not read, which may continue it: it is left as written";
    else
      text = "This statement follows a statement that text that was not read leaves open, which may hold it: it is "
             "left as written";
    QmkAddMessage(*static_cast<QmkTokenList*>(context), MSG_WARN, QmkSrcPosnBegWalker(node), text);
  }
  return QMK_WALK_SKIP;
}

}  // namespace

int QmkvKelvo::ApplyAll(QmkExpr* tree, int apply, QmkTokenList& messages, QmkExpr** result) {
  // A tree whose parse marked no refused text has no flagged construct to
  // warn of (the walk still runs when walks are traced).
  if (QmkConvWarn && tree && (!parsedWithoutRefusedText || QmkWalkerTrace))
    WalkTheTree(tree, &messages, WarnOfRefusedConstruct);
  parsedWithoutRefusedText = 0;
  const int rc = QmkvBlock::ApplyAll(tree, apply, messages, result);
  if (rc == 0 && apply) {
    QmkCurrentMessages = &messages;
    KelvoMakeItemsGlobal(tree);
    QmkRequalifyAmbiguousUses(tree);
  }
  return rc;
}

int KelvoCheckParserOptions(const QmkParser& parser, VString& error) {
  if (parser.lengthsOffsets) return 0;
  error =
      "Option -no-leng-offs cannot be used with the conversion: it needs the computed lengths and offsets of data "
      "items (-leng-offs)";
  return QMK_EXIT_OPTION_ERROR;
}

void KelvoRegisterTransforms() {
  KelvoRegisterConversionClasses();
  QmkRegisterTransformClass<QmkvKelvo>();
}

namespace {
[[maybe_unused]] const int registered = (KelvoRegisterTransforms(), 0);
}  // namespace

// Level numbers of subordinates made equal, VALUE clauses removed where they
// have no effect and added where an item has none.
#include "tests/normalize/normalize_support.h"

namespace {

// Checks three rewrites of data descriptions, each on a program that Data completes from a list of
// marked lines. Items that must change stand next to similar ones that must not, so one comparison
// covers both the rule and its exceptions. The initial-value test also covers the warning, which
// depends on the global QmkConvWarn: it runs once with the switch on and once with it off.
class LevelsValues : public NormalizeTest {};

const std::vector<std::string> kMf = {"-lang=mf"};

// The lines have to open with the FILE SECTION and describe F1, as they do in each call here; the
// PROCEDURE DIVISION is added behind them. Marks in the lines survive, so the result has a before
// and an after side.
ProgramDiff Data(std::initializer_list<const char*> lines) {
  return Concat({ProgramWithFile(), Diff(lines), Diff({"PROCEDURE DIVISION.", "    STOP RUN."})});
}

TEST_F(LevelsValues, SubordinatesShareOneLevel) {
  NormalizeDataItemLevelNumbers levels;
  // Each group settles on the lower of its two numbers: 10 and 05 become 05 under A, 15 and 12
  // become 12 under A1. A1 moves up to 05 and its subordinates stay below it at 12.
  ExpectDiff("levels", levels,
             Data({
                 "FILE SECTION.",
                 "FD F1.",
                 "01 R1 PIC X(80).",
                 "WORKING-STORAGE SECTION.",
                 // Under A both become 05; under A1, then at 05, both 12.
                 "01 A.",
                 "-   10 A1.",
                 "+   05 A1.",
                 "-      15 A11 PIC X.",
                 "+      12 A11 PIC X.",
                 "      12 A12 PIC X.",
                 "   05 A2 PIC X.",
                 // Already one level; 66 and 88 are left alone.
                 "01 B.",
                 "   05 B1 PIC X.",
                 "      88 B1-ON VALUE \"Y\".",
                 "   05 B2 PIC X.",
                 "66 B3 RENAMES B1.",
             }),
             kMf);
}

TEST_F(LevelsValues, ValueClausesInFileAndLinkageSections) {
  RemoveValueClauseFromDataDeclsInFileLinkageSections values;
  // R1 and L1 lose their clause and blanks hold the period in its column. W keeps its VALUE
  // because WORKING-STORAGE is outside this rewrite, and L1-ON keeps its own because the VALUE of
  // an 88 is the condition tested, not an initial value.
  ExpectDiff("VALUE clauses", values,
             Data({
                 "FILE SECTION.",
                 "FD F1.",
                 "-01 R1 PIC X(80) VALUE SPACES.",
                 "+01 R1 PIC X(80)             .",
                 "WORKING-STORAGE SECTION.",
                 "01 W PIC X VALUE \"A\".",
                 "LINKAGE SECTION.",
                 "01 L.",
                 "-   05 L1 PIC 9 VALUE 1.",
                 "+   05 L1 PIC 9        .",
                 "      88 L1-ON VALUE 1.",
             }),
             kMf);
}

TEST_F(LevelsValues, InitialValuesByCategory) {
  AddInitialValuesToDataEntryWithNoValue initial;
  // Has to be on before the pass, or the warning expected below does not come.
  QmkConvWarn = 1;
  // Numeric items get ZERO, alphanumeric and numeric-edited ones LOW-VALUES, a pointer NULL and a
  // COMP-2 item 0.0. R1 in the FILE SECTION and the group G itself get nothing. Six items are
  // completed, yet just one warning is expected, for G1, the only one of them with a
  // condition-name.
  ExpectDiff("initial values", initial,
             Data({
                 "FILE SECTION.",
                 "FD F1.",
                 "01 R1 PIC X(80).",
                 "WORKING-STORAGE SECTION.",
                 // The new clause stands at the next tab stop, the period
                 // keeps its column.
                 "-01 N PIC 9(4).",
                 "+01 N PIC 9(4)                                  VALUE ZERO",
                 "+             .",
                 "-01 X PIC X(10).",
                 "+01 X PIC X(10)                                 VALUE LOW-VALUES",
                 "+              .",
                 "-01 NE PIC ZZ9.",
                 "+01 NE PIC ZZ9                                  VALUE LOW-VALUES",
                 "+             .",
                 "-01 P USAGE POINTER.",
                 "+01 P USAGE POINTER                             VALUE NULL",
                 "+                  .",
                 "-01 F COMP-2.",
                 "+01 F COMP-2                                    VALUE 0.0",
                 "+           .",
                 "01 G.",
                 "-   05 G1 PIC X.",
                 "+   05 G1 PIC X                                 VALUE LOW-VALUES",
                 "+              .",
                 "      88 G1-ON VALUE \"Y\".",
                 // Index items, items that redefine and their subordinates,
                 // items whose group has a VALUE and items of an EXTERNAL
                 // record.
                 "01 IX USAGE INDEX.",
                 "01 R REDEFINES G.",
                 "   05 R1 PIC X.",
                 "01 S PIC X VALUE \"S\".",
                 "01 V VALUE \"AB\".",
                 "   05 V1 PIC X.",
                 "   05 V2 PIC X.",
                 "01 E EXTERNAL.",
                 "   05 E1 PIC X.",
             }),
             kMf,
             {"W: Initial VALUE clause is added to data entry with subordinate condition-name. Conversion may change "
              "program behavior."});
  // Without conv-warn the value comes without the warning.
  QmkConvWarn = 0;
  // An item with a condition-name again, the case that produced the warning above, so an empty
  // message list is due to the switch.
  Parse(Data({"FILE SECTION.", "FD F1.", "01 R1 PIC X(80).", "WORKING-STORAGE SECTION.", "01 G1 PIC X.",
               "   88 G1-ON VALUE \"Y\"."})
            .before,
        kMf);
  EXPECT_EQ(Apply(initial, 1), 0);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_NE(First("DX_VALUE"), nullptr);
}

}  // namespace

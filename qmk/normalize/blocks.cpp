// The normalisation blocks: blocks that build their children in code, owned
// and active, applied one after the other over the whole tree.

#include "qmk/normalize/normalize.h"
#include "qmk/parser/dialects.h"

// ---------------------------------------------------------------------------
// NormalizeCode

NormalizeCode::NormalizeCode()
    : QmkGenericBlock("NormalizeCode", "Normalize code: make it closer to ANSI-85 without changing semantics") {
  AddSubTransform(new AddStdDivisionSectionHeaders, 1);
  AddSubTransform(new NormalizeClauses, 1);
  // A COPY name becomes the quoted base name of the file that was read, so lib/A.cpy gives
  // "A.cpy"; a name that differs only in case stays.
  AddSubTransform(new AddSuffixAndQuotesToCopy, 1);
  AddSubTransform(new IncludeToCopy, 1);
  AddSubTransform(new NormalizeComments, 1);
  // A NOTE turns into CONTINUE and keeps its tokens; where it is the only statement of its
  // sentence, the sentence is printed anew too.
  AddSubTransform(new NoteToComment, 1);
  AddSubTransform(new ShortenLongNames, 1);
  AddSubTransform(new RemoveLabelRecordsClause, 1);
  AddSubTransform(new RemoveExtraParensInEvaluateStmt, 1);
  AddSubTransform(new NormalizeDataItemLevelNumbers, 1);
}

// ---------------------------------------------------------------------------
// NormalizeMicroFocus

NormalizeMicroFocus::NormalizeMicroFocus()
    : QmkGenericBlock("NormalizeMicroFocus", "Bring MicroFocus code to ANSI-85 standard") {
  AddSubTransform(new NormalizeCode, 1);
  AddSubTransform(new AddSpacesAroundOperators, 1);
  // With 0, an IF that ends its sentence is left to the period; nonzero lets it get END-IF too.
  AddSubTransform(new AddEndBracketStatements("AddEndStmtBrackets", "Add end-statement brackets", 0), 1);
  // Touches only string constants whose image begins with a capital X.
  AddSubTransform(new NormalizeNonnumLiterals, 1);
  AddSubTransform(new RenameKeyword("RenameNamesThatAreFujitsuKeywords",
                                    "Rename data names that are Fujitsu Cobol keywords", QMK_DIALECT_FSC, "-RV"),
                  1);
  AddSubTransform(new RenameNamesWithDigitsOnly, 1);
}


// The source preprocessor of the Micro Focus and Microsoft dialects: $IF,
// $ELSE, $END over named constants, $SET CONSTANT and $DISPLAY.
#include <cstring>

#include "qmk/expr.h"
#include "qmk/parser/lexer.h"
#include "qmk/process.h"

namespace {
// $IF level states.
enum {
  // $ELSE is a one-way move: 3 becomes 0 and 2 becomes 1. A level in state 0 or 1 has therefore
  // had its $ELSE already, and Directive refuses a second one on that ground.
  IF_ELSE_OF_TRUE = 0,   // after $ELSE of a true condition: inactive
  IF_ELSE_OF_FALSE = 1,  // after $ELSE of a false condition: active
  IF_FALSE = 2,          // before $ELSE, condition false: inactive
  IF_TRUE = 3,           // before $ELSE, condition true: active
};

bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Looking at the innermost level is enough, because Directive opens no level inside an inactive
// region but counts the nested $IFs in skippedIfs_. Levels are numbered from 1, so slot 0 of
// ifStates_ is not used.
bool QmkLexer::InInactiveRegion() const {
  return ifDepth_ >= 1 && (ifStates_[ifDepth_] == IF_ELSE_OF_TRUE || ifStates_[ifDepth_] == IF_FALSE);
}

// Words end at a space or at the end of the line. *index is left just behind the word, so repeated
// calls walk the line: in "$IF A = 5", index 3 gives "A" and leaves 5. When nothing is left, the
// error is reported here and 2 returned, so callers only have to stop.
int QmkLexer::GetNonSpaceWord(VString* word, int* index) {
  const QmkInputFile* f = current_;
  int i = *index;
  while (i < f->length && f->line[i] == ' ') i++;
  const int start = i;
  while (i < f->length && f->line[i] != ' ') i++;
  *index = i;
  if (i == start) {
    Message(MSG_ERR, &f->posn, "Non-space token expected here");
    *word = VString();
    return 2;
  }
  *word = VString(f->line + start, static_cast<unsigned>(i - start));
  // A quoted word is a value and keeps its case; others are folded so that operators, directive
  // words and constant names match however they are written.
  if (!IsQuote(word->text[0])) *word = VToUpper(*word);
  return 0;
}

// An operand is a run of digits, a quoted string or the name of a constant. An unknown name is no
// failure: the result is 0 with *defined 0 and an empty value, and the caller decides what that
// means. *text keeps the word itself for messages, since *value is replaced for strings and names.
int QmkLexer::GetPPOperand(VString* value, VString* text, int* defined, int* number, int* intValue, int* index) {
  *defined = 0;
  *number = 0;
  if (GetNonSpaceWord(value, index)) return 2;
  *text = *value;
  *intValue = 0;
  const VString word = *value;
  if (word.ConsistsOf("0123456789")) {
    int64_t v = 0;
    for (int i = 0; i < word.length; i++) v = v * 10 + (word.text[i] - '0');
    *intValue = static_cast<int>(v);
    *defined = 1;
    *number = 1;
    return 0;
  }
  if (IsQuote(word.text[0])) {
    VString error;
    *value = QmkStrImageValue(word, error);
    if (!error.IsEmpty()) {
      Message(MSG_ERR, &current_->posn, error);
      return 2;
    }
    *defined = 1;
    return 0;
  }
  QmkPPValue c;
  if (LookupConstant(word, &c)) {
    *defined = 1;
    *value = c.value;
    if (c.isNumber) {
      *number = 1;
      *intValue = static_cast<int>(static_cast<int32_t>(c.intValue));
    }
  } else {
    *value = VString();
  }
  if (traceFlags & TRACE_PP) {
    *QmkTraceStream << "$PPvar$: get name=" << word;
    if (*defined && *number)
      *QmkTraceStream << " int_value=" << *intValue;
    else if (*defined)
      *QmkTraceStream << " str_value=" << *value;
    else
      *QmkTraceStream << " value=UNDEFINED";
    *QmkTraceStream << '\n';
  }
  return 0;
}

// One setting is a single word, a name followed directly by its value: LIMIT(25) splits at the
// first character that is no letter, digit or hyphen into LIMIT and (25), and NAME"X" into NAME
// and "X". A bad setting is reported here and gives 2, with no entry added.
int QmkLexer::SetConstant(const VString& text, QmkExpr* root) {
  int n = 0;
  while (n < text.length && (IsDigit(text.text[n]) || (text.text[n] >= 'A' && text.text[n] <= 'Z') ||
                             (text.text[n] >= 'a' && text.text[n] <= 'z') || text.text[n] == '-'))
    n++;
  const VString name = VToUpper(text.SubStr(0, static_cast<unsigned>(n)));
  const VString rest = text.SubStr(n);
  QmkExpr* value;
  if (rest.length > 0 && IsQuote(rest.text[0])) {
    value = new QmkStrConst(rest);  // a bad image becomes the error text, image and value
    if (traceFlags & TRACE_PP) *QmkTraceStream << "$PPvar$ SET string: name=" << name << " value=" << rest << '\n';
  } else if (rest.length > 0 && rest.text[0] == '(' && text.length >= 3 && text.text[text.length - 1] == ')') {
    const VString inner = rest.SubStr(1, static_cast<unsigned>(rest.length - 2));
    VString error;
    int64_t iv = 0;
    if (QmkParseIntNumber(inner, iv, error)) {
      Message(MSG_ERR, &current_->posn, VFormat("Bad numeric constant set: %s", text.c_str()));
      return 2;
    }
    value = new QmkIntNumConst(VFormat("%d", static_cast<int>(static_cast<int32_t>(iv))), iv);
    if (traceFlags & TRACE_PP)
      *QmkTraceStream << "$PPvar$ SET number: name=" << name << " value=" << static_cast<long long>(iv) << '\n';
  } else {
    Message(MSG_ERR, &current_->posn, VFormat("Bad constant set: %s", text.c_str()));
    return 2;
  }
  AddConstantEntry(root, name, value);
  return 0;
}

void QmkLexer::DirectiveIf(int index) {
  const QmkTxtPosn* posn = &current_->posn;
  VString aValue, aText, bValue, bText, op;
  int aDef, aNum, aInt, bDef = 0, bNum = 0, bInt = 0;
  if (GetPPOperand(&aValue, &aText, &aDef, &aNum, &aInt, &index)) return;
  if (GetNonSpaceWord(&op, &index)) return;
  bool negate = false;
  // The negation stands behind the first operand, as in "$IF A NOT = B" or "$IF A NOT DEFINED", so
  // the operator proper is the next word.
  if (op == "NOT") {
    negate = true;
    if (GetNonSpaceWord(&op, &index)) return;
  }
  bool evaluated = true;
  bool holds = false;
  if (op == "DEFINED") {
    holds = aDef != 0;
  } else if (op == "=" || op == ">" || op == "<") {
    if (GetPPOperand(&bValue, &bText, &bDef, &bNum, &bInt, &index)) return;
    if (!aDef)
      Message(MSG_WARN, posn,
              VFormat("Undefined constant '%s' in $IF condition. Assumed to be null-string.", aText.c_str()));
    if (!bDef)
      Message(MSG_WARN, posn,
              VFormat("Undefined constant '%s' in $IF condition. Assumed to be null-string.", bText.c_str()));
    if (op == "=") {
      // Equality works on the text of the values, so strings and numbers share this path and an
      // undefined name equals an empty string. The ordering operators need two numbers.
      holds = aValue == bValue;
    } else if (!aNum || !bNum) {
      Message(MSG_ERR, posn, "Bad argument types in $IF.");
      evaluated = false;
    } else {
      holds = op == ">" ? aInt > bInt : aInt < bInt;
    }
  } else {
    Message(MSG_ERR, posn, "Bad operation in $IF");
    return;
  }
  if (negate) holds = !holds;
  if (ifDepth_ >= kMaxIfLevels) {
    Message(MSG_SEVERE, posn, "Embedded $IF: nesting too deep");
    return;
  }
  // This has to follow the negation: "$IF A NOT > 5" with A undefined leaves holds false, NOT
  // turns it to true, and only this reset makes the condition false. The level is still opened, so
  // the $ELSE and $END of this $IF find it.
  if (!evaluated) {
    Message(MSG_ERR, posn, "Condition could not be evaluated. Condition assumed False.");
    holds = false;
  }
  ifStates_[++ifDepth_] = holds ? IF_TRUE : IF_FALSE;
}

// f has to be the current input file: index is worked out from f's line, but GetNonSpaceWord
// applies it to the line of current_.
void QmkLexer::Directive(QmkInputFile* f, int wordPos, VString word) {
  const int ind = lineFormat == QMK_LINE_FREE ? 0 : 6;
  // The directive is handed on as a comment line with its "$" in the indicator column.
  if (wordPos != ind) {
    std::memmove(f->line + ind, f->line + wordPos, word.length);
    // Blanks what the move left of the old word: "$END" moved from 10 to 6 fills 6 to 9, and 10 to
    // 13 are cleared.
    for (int i = ind + word.length; i < wordPos + word.length; i++) f->line[i] = ' ';
  }
  f->posn.column = static_cast<uint16_t>(ind);
  // Counted from the old place of the word, because its arguments were not moved with it.
  int index = wordPos + word.length;
  const QmkTxtPosn* posn = &f->posn;

  // A conditional nested in an inactive region is not evaluated; its $ELSE
  // and $END pair with it, not with the enclosing level.
  if (skippedIfs_ > 0) {
    if (word == "$IF")
      skippedIfs_++;
    else if (word == "$END")
      skippedIfs_--;
    return;
  }
  if (InInactiveRegion()) {
    if (word == "$IF") skippedIfs_++;
    // $SET and $DISPLAY have no effect in an inactive region; $ELSE and $END must pass, as they
    // are what can end it.
    if (word != "$ELSE" && word != "$END") return;
  }

  if (word == "$IF") {
    DirectiveIf(index);
  } else if (word == "$ELSE") {
    if (ifDepth_ == 0) {
      Message(MSG_ERR, posn, "No corresponding $IF for this $ELSE. Ignored.");
    } else if (ifStates_[ifDepth_] == IF_TRUE) {
      ifStates_[ifDepth_] = IF_ELSE_OF_TRUE;
    } else if (ifStates_[ifDepth_] == IF_FALSE) {
      ifStates_[ifDepth_] = IF_ELSE_OF_FALSE;
    } else {
      Message(MSG_ERR, posn, "$IF at this level already has $ELSE. Ignored.");
    }
  } else if (word == "$END") {
    if (ifDepth_ == 0)
      Message(MSG_ERR, posn, "No corresponding $IF for this $END. Ignored.");
    else
      ifDepth_--;
  } else if (word == "$SET") {
    VString what;
    // Any other $SET option is passed over without a message.
    if (GetNonSpaceWord(&what, &index) || what != "CONSTANT") return;
    QmkExpr* root = sourceRootCallback_ ? sourceRootCallback_() : nullptr;
    // The settings are checked (and traced) also where no tree is being
    // built; an entry is added only under a root.
    for (;;) {
      while (index < f->length && f->line[index] == ' ') index++;
      // Trailing blanks are used up before this test, so the normal end of the list does not raise
      // the missing-word error of GetNonSpaceWord.
      if (index >= f->length) break;
      VString setting;
      if (GetNonSpaceWord(&setting, &index)) break;
      // The result is not looked at: a bad setting has been reported, and those behind it on the
      // line are still handled.
      SetConstant(setting, root);
    }
  } else if (word == "$DISPLAY") {
    Message(MSG_INFO, posn, VFormat("$DISPLAY:%s", VString(f->line + index, static_cast<unsigned>(f->length - index)).c_str()));
  }
}

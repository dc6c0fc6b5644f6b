// The lexer object: construction, options, Reset, the main input file, and the
// helpers every reader uses (messages, traces, new units).
#include "qmk/parser/lexer.h"

#include <ostream>

#include "qmk/exit_codes.h"
#include "qmk/process.h"

namespace {
// A deep copy of an option array: its count, capacity and elements.
// Taken once per parsed file: an array of the same capacity is reused.
void CopyArray(VStringArray* to, const VStringArray& from) {
  if (to->capacity == from.capacity && to->items) {
    for (int i = 0; i < to->capacity; i++) to->items[i].Clear();
    to->count = 0;
  } else {
    to->Reset(from.capacity);
  }
  for (int i = 0; i < from.count && i < from.capacity; i++) to->items[i] = from.items[i];
  to->count = from.count;
}
}  // namespace

QmkLexer::QmkLexer(QmkLexerMessageFn message, QmkLexerTokenStringFn tokenString, QmkLexerCommentLineFn commentLine,
                   QmkLexerFindNameFn findName, QmkLexerSourceRootFn sourceRoot)
    : messageCallback(message),
      dialects(QmkDefaultDialects()),
      lineFormat(QMK_LINE_FIXED),
      progIdComments(0),
      sepSpaceRequired(1),
      sqlEnabled(0),
      cicsEnabled(0),
      excludedKeywords(new VStringArray(QmkParser::kExcludedKeywordsCapacity)),
      inlineCopy(1),
      oldCopy(0),
      copyNameCase(QMK_COPYCASE_LOWER),
      copyDirs(new VStringArray(QmkParser::kCopyDirsCapacity)),
      copySuffixes(new VStringArray(QmkParser::kCopySuffixesCapacity)),
      traceFlags(0),
      progressCallback(nullptr),
      progressInterval(100),
      tokenStringCallback_(tokenString),
      commentLineCallback_(commentLine),
      findNameCallback_(findName),
      sourceRootCallback_(sourceRoot),
      inputLevel_(0),
      current_(nullptr) {
  copyDirs->items[copyDirs->count++] = ".";
  copySuffixes->items[copySuffixes->count++] = ".cpy";
  for (auto& h : collapsedPushback_) h = nullptr;
  collapsedCount_ = 0;
  sepPushback_ = nullptr;
  Reset();
}

QmkLexer::~QmkLexer() {
  DeletePendingNodes();
  ClearReplacing();
  for (PhraseTable* t : copyPhrases_) delete t;
  for (size_t i = queueRead_; i < queue_.size(); i++) delete queue_[i];
  delete copylessPushback_;
  delete tokenPushback_;
  delete freshHolder_;
  while (inputLevel_ > 0) PopInput(1);
  while (collapsedCount_ > 0) delete collapsedPushback_[--collapsedCount_];
  delete sepPushback_;
  delete excludedKeywords;
  delete copyDirs;
  delete copySuffixes;
}

void QmkLexer::TakeOptions(const QmkParser& o) {
  watchText = o.watchText;
  dialects = o.dialects;
  lineFormat = o.lineFormat;
  progIdComments = o.progIdComments;
  sepSpaceRequired = o.sepSpaceRequired;
  CopyArray(excludedKeywords, o.excludedKeywords);
  inlineCopy = o.inlineCopy;
  oldCopy = o.oldCopy;
  copyNameCase = o.copyNameCase;
  CopyArray(copyDirs, o.copyDirs);
  CopyArray(copySuffixes, o.copySuffixes);
  progressCallback = o.progressCallback;
  progressInterval = o.progressInterval;
  traceFlags = o.debugParserTrace;
}

void QmkLexer::Reset() {
  // Excluded keywords stop being reserved in every dialect for the rest of the run.
  for (int i = 0; i < excludedKeywords->count; i++) {
    VString& w = excludedKeywords->items[i];
    w = VToUpper(w);
    QmkExcludeReservedWord(w);
  }

  inExecSql = 0;
  inExecCics = 0;
  cicsParenDepth = 0;
  reservedWords = 1;
  contextKeywords = 0;
  functionNameExpected = 0;
  debuggingMode = 0;
  decimalPoint = '.';
  tokensRead = 0;
  linesRead = 0;
  codeLinesRead = 0;
  copybooksNotFound = 0;
  copyReplacements = 0;
  sourceFilesRefused = 0;
  execState = 0;
  noteState = 0;
  pictureState = 0;
  // Statement nodes the grammar did not take belong to the lexer.
  DeletePendingNodes();
  delete tokenPushback_;
  tokenPushback_ = nullptr;
  execRange_ = QmkTxtPosnRange();
  noteRange_ = QmkTxtPosnRange();
  curWord_.Clear();
  curWordIndex_ = 0;
  curWordRange_ = QmkTxtPosnRange();
  delete freshHolder_;
  freshHolder_ = nullptr;

  // A copybook name is also tried as written, after the configured suffixes
  // (once: a second Reset on the same options adds no second empty suffix).
  const bool endsEmpty = copySuffixes->count > 0 && copySuffixes->items[copySuffixes->count - 1].IsEmpty();
  if (copySuffixes->count < copySuffixes->capacity && !endsEmpty) copySuffixes->items[copySuffixes->count++] = VString();

  delete copylessPushback_;
  copylessPushback_ = nullptr;
  ClearReplacing();  // also: replacement inactive, no lone-separator phrase
  separatorSlot_ = 0;
  for (size_t i = queueRead_; i < queue_.size(); i++) delete queue_[i];
  queue_.clear();
  queueRead_ = 0;
  carried_.Clear();

  // Pushed-back units of an earlier parse are not carried into this one.
  while (collapsedCount_ > 0) delete collapsedPushback_[--collapsedCount_];
  delete sepPushback_;
  sepPushback_ = nullptr;
  openDelimiter_ = 0;
  gatheredComments_.Clear();
  continuableLine_ = 0;
  lastIndicator_ = 0;
  noCodeLineYet_ = 1;
  commentEntry_ = 0;
  commentEntriesAllowed_ = 1;
  ifDepth_ = 0;
  for (int& s : ifStates_) s = 0;
  skippedIfs_ = 0;
  while (inputLevel_ > 0) PopInput(1);
  for (auto& f : inputs_) f = nullptr;
  inputLevel_ = 0;
  current_ = nullptr;
}

int QmkLexer::SetInput(const char* fileName) {
  if (inputLevel_ != 0) {
    Message(MSG_SEVERE, nullptr, "QmkLexer::SetInput: input_level!=0");
    return QMK_EXIT_INPUT_UNREADABLE;
  }
  return PushInput(fileName, 1) ? 0 : QMK_EXIT_INPUT_UNREADABLE;
}

void QmkLexer::CloseInput() {
  // Copybooks still open (a parse that stopped early) are closed first.
  while (inputLevel_ > 1) PopInput(0);
  PopInput(1);
}

void QmkLexer::Message(int kind, const QmkTxtPosn* posn, const VString& text) {
  if (messageCallback) messageCallback(kind, posn, &text);
}

void QmkLexer::Trace(const char* label, const QmkTokenHolder* holder) {
  *QmkTraceStream << label;
  QmkTokenPrintWithList(*QmkTraceStream, holder);
  *QmkTraceStream << '\n';
}

QmkTokenHolder* QmkLexer::TakeSlot(QmkTokenHolder*& slot) {
  QmkTokenHolder* h = slot;
  slot = nullptr;
  return h;
}

void QmkLexer::PutBackSlow(QmkTokenHolder*& slot, QmkTokenHolder* holder, const char* overflow, const char* label,
                           int traceBit) {
  if (slot) {
    Message(MSG_TERMINAL, &holder->token->range.begin, overflow);
    delete slot;  // reached only when the message callback returns
  }
  slot = holder;
  if (traceFlags & traceBit) Trace(label, holder);
}

QmkTxtPosn QmkLexer::CurrentPosn() const { return current_ ? current_->posn : QmkTxtPosn(); }

QmkTokenHolder* QmkLexer::NewHolder(int kind, QmkTxtPosnRange range) {
  return new QmkTokenHolder(new QmkToken(kind, VString(), range));
}

QmkTxtPosn QmkTxtPosnAddColumns(const QmkTxtPosn& posn, int n) {
  QmkTxtPosn p = posn;
  p.column = static_cast<uint16_t>(p.column + n);
  return p;
}

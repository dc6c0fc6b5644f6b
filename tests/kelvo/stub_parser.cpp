// kelvo_stub_parser: the kelvo command with a stand-in for the COBOL parser,
// for black-box tests of the driver that need no grammar. The stand-in reads
// the input file line by line and builds a fixed small tree; lines that begin
// with "*>" steer it:
//   *>WARN text    a warning at that line        *>ERROR text  an error there
//   *>FAIL         the parse fails (result 3, no tree)
//   *>COPY name    a copybook of that real name inlined into the tree
//   *>WAIT name    the parse waits until a file of that name exists (at
//                  most a minute), so that a test can signal it mid-run
// It reports progress like the real parser and counts lines (those that are
// neither blank nor begin with "*" are lines of code).
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "kelvo/kelvo_main.h"
#include "qmk/expr.h"
#include "qmk/message.h"
#include "qmk/posn.h"

namespace {

QmkExpr* Word(const char* text) { return new QmkCharString(text); }

QmkExprOper* Move(const char* from, const char* to) {
  auto* dests = new QmkExprOper(IDENT_LIST);
  dests->AddArg(Word(to));
  auto* move = new QmkExprOper(STMT_MOVE);
  move->SetArg(0, Word(from));
  move->SetArg(1, dests);
  return move;
}

class StubParser : public QmkParser {
public:
  int Parse(const char* fileName, QmkExpr** tree, QmkTokenList* messages) override {
    *tree = nullptr;
    statLines = 0;
    statCodeLines = 0;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return 11;
    const uint16_t file = static_cast<uint16_t>(QmkSrcFileTable.Lookup(fileName, 1));
    auto* stmts = new QmkExprOper(STMT_LIST);
    stmts->AddArg(Move("STUB", "OUT"));
    int result = 0;
    bool failed = false;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const QmkTxtPosn at = QmkTxtPosn::Make(static_cast<uint32_t>(++statLines), file, 0);
      const size_t first = line.find_first_not_of(' ');
      if (first != std::string::npos && line[first] != '*') statCodeLines++;
      if (progressCallback && (statLines == 1 || statLines % progressInterval == 0)) {
        const VString none;
        progressCallback(&at, &none);
      }
      if (line.rfind("*>WARN ", 0) == 0) {
        QmkAddMessage(*messages, MSG_WARN, at, line.substr(7).c_str());
        if (result < 1) result = 1;
      } else if (line.rfind("*>ERROR ", 0) == 0) {
        QmkAddMessage(*messages, MSG_ERR, at, line.substr(8).c_str());
        if (result < 2) result = 2;
      } else if (line == "*>FAIL") {
        failed = true;
      } else if (line.rfind("*>WAIT ", 0) == 0) {
        struct stat st;
        for (int i = 0; i < 6000 && stat(line.substr(7).c_str(), &st) != 0; i++) usleep(10000);
      } else if (line.rfind("*>COPY ", 0) == 0) {
        const std::string name = line.substr(7);
        auto* names = new QmkExprOper(OF_IN_LIST);
        names->AddArg(Word(name.c_str()));
        auto* begin = new QmkExprOper(STMT_INLINED_COPY_BEG);
        begin->SetArg(0, names);
        begin->SetArg(2, Word(name.c_str()));
        begin->SetArg(3, new QmkIntNumConst(int64_t{1}));
        auto* end = new QmkExprOper(STMT_INLINED_COPY_END);
        end->SetArg(0, Word(name.c_str()));
        end->SetArg(1, new QmkIntNumConst(int64_t{1}));
        stmts->AddArg(begin);
        stmts->AddArg(Move("COPIED", "OUT"));
        stmts->AddArg(end);
      }
    }
    if (progressCallback) {
      const VString text("Preparing SourcePrint");
      progressCallback(nullptr, &text);
    }
    auto* sentence = new QmkExprOper(SENTENCE);
    sentence->SetArg(0, stmts);
    if (failed) {
      delete sentence;
      return 3;
    }
    *tree = sentence;
    return result;
  }
};

StubParser theParser;

int CanParseDialects(const QmkDialects* dialects) {
  return QmkHasDialect(*dialects, QMK_DIALECT_WANG) || QmkHasDialect(*dialects, QMK_DIALECT_DML) ? 0 : 1;
}

}  // namespace

QmkTool QmkTheTool(theParser);

int main(int argc, char** argv) {
  QmkTheTool.canParseSql = 1;
  QmkTheTool.canParseCics = 1;
  QmkTheTool.canParseDialects = CanParseDialects;
  KelvoMain(QmkTheTool, argc, argv);
}

// Shared helpers of the tree tests: a fixture that captures the messages of
// the tree code and the tree-hook events, and small node builders.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "qmk/expr.h"
#include "qmk/message.h"

struct CapturedMessage {
  int kind;
  QmkTxtPosn posn;
  std::string text;
};

struct HookEvent {
  int event;
  QmkExpr* node;
  QmkExpr* child;
  int index;
  std::string text;
  bool operator==(const HookEvent& o) const {
    return event == o.event && node == o.node && child == o.child && index == o.index && text == o.text;
  }
};

inline std::ostream& operator<<(std::ostream& os, const HookEvent& e) {
  return os << "{" << e.event << "," << e.node << "," << e.child << "," << e.index << ",'" << e.text << "'}";
}

// Every test of the tree starts with fresh node indexes, no hook, no null-node
// mode, and the messages captured instead of printed.
class TreeTest : public ::testing::Test {
protected:
  static std::vector<CapturedMessage>& Messages() {
    static std::vector<CapturedMessage> messages;
    return messages;
  }
  static std::vector<HookEvent>& Events() {
    static std::vector<HookEvent> events;
    return events;
  }

  void SetUp() override {
    savedHook_ = QmkMessageHook;
    QmkMessageHook = [](int kind, const QmkTxtPosn& posn, const VString& text) {
      Messages().push_back({kind, posn, text.c_str()});
    };
    Messages().clear();
    Events().clear();
    QmkNodeCounter = 0;
    QmkTreeHook = nullptr;
    QmkNullNodeMode = 0;
    QmkDumpDepth = 0;
    QmkDumpDetailLevel = 1;
  }
  void TearDown() override {
    QmkMessageHook = savedHook_;
    QmkTreeHook = nullptr;
    QmkNullNodeMode = 0;
  }

  static void RecordEvents() {
    QmkTreeHook = [](int event, QmkExpr* node, QmkExpr* child, int index, const VString& text) {
      Events().push_back({event, node, child, index, text.c_str()});
    };
  }

  // The texts of the captured messages, in order.
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const CapturedMessage& m : Messages()) texts.push_back(m.text);
    return texts;
  }

  static std::string Dump(const QmkExpr* node) {
    std::ostringstream os;
    node->Print(os);
    return os.str();
  }

  static std::string Tic(const QmkExpr* node) {
    std::ostringstream os;
    node->PutTic(os);
    return os.str();
  }

  static QmkToken* Tok(int kind, const char* text, uint32_t line = 0, uint16_t column = 0) {
    QmkTxtPosn p = QmkTxtPosn::Make(line, 1, column);
    return new QmkToken(kind, text, QmkTxtPosnRange(p, p));
  }

private:
  QmkMessageHookFn savedHook_ = nullptr;
};

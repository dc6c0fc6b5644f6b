// What the actions of the CICS command grammar share: the command heads and
// the collector's calling pattern, the options, the ASSIGN and handler
// commands, and the lexer and name-lookup switches of ASSIGN.
#pragma once

#include "qmk/parser/grammar/grammar_support.h"

// A command head without MAP or SET: a node of op with the head's NULL_NODE
// in slot 0 (no order number).
QmkExpr* QmkCicsHead(int op, QmkGrammarValue* placeholder);
// RECEIVE MAP, SEND MAP, ADDRESS SET: the option waits in the collector for
// slot 0, so the head's NULL_NODE is not used.
QmkExpr* QmkCicsOptionHead(int op, QmkGrammarValue* placeholder);
// The marker after a head: the collector takes the head's node (the stack
// entry lets go of it) and places a waiting MAP or SET in it.
void QmkCicsStartCommand(QmkGrammarValue* head);
// The end of the options: the command taken from the collector, the
// reduction's tokens placed in it, and its own tokens (the words of a MAP or
// SET head, those of refused options) moved in front of slot 0.
QmkExpr* QmkCicsTakeCommand(QmkGrammarAction& yyact);
// An option of the operation that code carries, with its argument (or
// none): its tokens placed, then offered to the collector. The grammar keeps
// no value of it.
void QmkCicsOption(QmkGrammarAction& yyact, const QmkGrammarValue& code, QmkExpr* argument);
// A syntax error in the option list: the error node is no option; its
// tokens, and what recovery still discards, stay with the command.
void QmkCicsOptionError(QmkGrammarAction& yyact);
// ASSIGN and the handler commands: a node of op whose slot 0 takes the
// NULL_NODE and slot 1 the list (or its NULL_NODE), through the collector.
QmkExpr* QmkCicsListCommand(int op, QmkGrammarValue* placeholder, QmkGrammarValue* list);
// A condition or AID key name written as a CICS keyword: a CHAR_STRING of
// the keyword.
QmkExpr* QmkCicsWord(int token);
// A name written as a user-defined word: a CHAR_STRING of its text.
QmkExpr* QmkCicsUserWord(const QmkGrammarValue& word);
// The CICS keywords of the lexer and the name lookup of the token function,
// both on or both off.
void QmkCicsSwitches(int on);

// Table tests of the CICS commands: every command head with its options in
// their slots, the placement of options in any order with their order
// numbers, the messages for repeated and foreign options, the argument forms
// and syntax errors inside a command, ASSIGN with its lexer switches, the
// condition and AID handlers, and the EXEC CICS block among statements and
// data entries. Then the CICS command collector on its own, its
// statement/option table, and its clean start for every source.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <set>
#include <utility>

#include "qmk/oper_catalogue.h"
#include "qmk/parser/clause_collector.h"
#include "tests/parser/grammar_cases.h"
#include "tests/parser/parsedump.h"
#include "tests/parser/parser_fixture.h"

namespace {

// A program with the items A, B, K, R, RC, W-REC (with W-FLD), T-TAB (with
// T-ELT and T-IX, five each) and the constant K-CONST, and the paragraphs P1
// and P2; the statements stand on line 5, in P1.
const char kHead[] =
    "IDENTIFICATION DIVISION. PROGRAM-ID. T. DATA DIVISION. WORKING-STORAGE SECTION.\n"
    "01 A PIC X. 01 B PIC X. 01 K PIC X(8). 01 R PIC X(80). 01 RC PIC S9(8) COMP. 01 W-REC. 05 W-FLD PIC X. "
    "01 T-TAB. 05 T-ELT PIC X OCCURS 5. 05 T-IX PIC 9 OCCURS 5. 78 K-CONST VALUE 1.\n"
    "PROCEDURE DIVISION.\nP1.\n";
std::string Stmts(const std::string& text) { return kHead + text + "\nP2. EXIT.\n"; }
// One EXEC CICS block: the command starts at column 11 of line 5.
std::string Cics(const std::string& text) { return Stmts("EXEC CICS " + text + " END-EXEC."); }
// WORKING-STORAGE entries, from line 2.
std::string Data(const std::string& entries) {
  return "IDENTIFICATION DIVISION. PROGRAM-ID. T. DATA DIVISION. WORKING-STORAGE SECTION.\n" + entries +
         "\nPROCEDURE DIVISION.\nSTOP RUN.\n";
}
// COMMAND-LINE is a context keyword of Micro Focus.
const std::string kMf = "-lang=mf -line-format=free";

std::string D(const std::string& name) { return "NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE " + name + "))"; }
std::string Para(const std::string& name) { return "NAMED_OBJ_USE[para-name](OF_IN_LIST(NAME_USE " + name + "))"; }
// An option with its argument.
std::string Opt(const std::string& keyword, const std::string& argument) {
  return "CS_CL_" + keyword + "(" + argument + ")";
}
// A command node of op: slot 0 a NULL_NODE unless given, every other slot
// empty unless given.
std::string Cmd(int op, std::initializer_list<std::pair<int, std::string>> given) {
  std::string s = std::string(QmkOperName(op)) + "(";
  for (int i = 0; i < QmkOperArgCount(op); i++) {
    std::string slot = i == 0 ? "NULL_NODE" : "-";
    for (const auto& [n, text] : given)
      if (n == i) slot = text;
    s += (i ? ", " : "") + slot;
  }
  return s + ")";
}
std::string Exec(const std::string& command) { return "STMT_EXEC_CICS(" + command + ")"; }
// A handler of a handler list.
std::string Handler(const std::string& name, const std::string& procedure = "-") {
  return "CS_GRP_CONDITION_HANDLER(CHAR_STRING " + name + ", " + procedure + ")";
}

// Every command head, each with options of its own.
const GrammarCase kCommandCases[] = {
    {"abend", "", Cics("ABEND ABCODE('AB01') NODUMP"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_ABEND, {{1, Opt("ABCODE", "'AB01'")}, {3, "CS_CL_NODUMP"}})), "", 0},
    {"address", "", Cics("ADDRESS CWA(ADDRESS OF A) TWA(B) NOHANDLE"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_ADDRESS,
              {{3, Opt("CWA", "SR_ADDRESS_OF(" + D("A") + ")")}, {6, Opt("TWA", D("B"))}, {7, "CS_CL_NOHANDLE"}})),
     "", 0},
    {"address_set", "", Cics("ADDRESS SET(ADDRESS OF A) USING(B)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_ADDRESS_SET, {{0, Opt("SET", "SR_ADDRESS_OF(" + D("A") + ")")}, {1, Opt("USING", D("B"))}})),
     "", 0},
    {"asktime", "", Cics("ASKTIME ABSTIME(R)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_ASKTIME, {{1, Opt("ABSTIME", D("R"))}})), "", 0},
    {"bif_deedit", "", Cics("BIF DEEDIT FIELD(A) LENGTH(8)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_BIF_DEEDIT, {{1, Opt("FIELD", D("A"))}, {2, Opt("LENGTH", "8")}})), "", 0},
    {"delay", "", Cics("DELAY FOR SECONDS(10) REQID('R1')"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_DELAY, {{2, "CS_CL_FOR"}, {5, Opt("SECONDS", "10")}, {6, Opt("REQID", "'R1'")}})), "", 0},
    {"delay_interval", "", Cics("DELAY INTERVAL(003000)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_DELAY, {{1, Opt("INTERVAL", "003000")}})), "", 0},
    {"delete", "", Cics("DELETE FILE('F') RIDFLD(K) KEYLENGTH(4) GENERIC NUMREC(RC)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_DELETE, {{1, Opt("FILE", "'F'")},
                               {3, Opt("RIDFLD", D("K"))},
                               {4, Opt("KEYLENGTH", "4")},
                               {5, "CS_CL_GENERIC"},
                               {6, Opt("NUMREC", D("RC"))}})),
     "", 0},
    {"deleteq_td", "", Cics("DELETEQ TD QUEUE('Q1') SYSID('S1')"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_DELETEQ_TD, {{1, Opt("QUEUE", "'Q1'")}, {2, Opt("SYSID", "'S1'")}})), "", 0},
    {"deleteq_ts", "", Cics("DELETEQ TS QNAME(A)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_DELETEQ_TS, {{1, Opt("QNAME", D("A"))}})), "", 0},
    // PROGRAM without its argument.
    {"dump", "", Cics("DUMP DUMPCODE('D1') FROM(R) FLENGTH(80) PROGRAM TABLES"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_DUMP, {{1, Opt("DUMPCODE", "'D1'")},
                             {2, Opt("FROM", D("R"))},
                             {3, Opt("FLENGTH", "80")},
                             {7, "CS_CL_PROGRAM(-)"},
                             {9, "CS_CL_TABLES"}})),
     "", 0},
    {"endbr", "", Cics("ENDBR FILE('F') REQID(1)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_ENDBR, {{1, Opt("FILE", "'F'")}, {2, Opt("REQID", "1")}})), "", 0},
    {"formattime", "", Cics("FORMATTIME ABSTIME(R) DDMMYYYY(A) DATESEP TIME(B) TIMESEP(':')"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_FORMATTIME, {{1, Opt("ABSTIME", D("R"))},
                                   {5, "CS_CL_DATESEP(-)"},
                                   {10, Opt("DDMMYYYY", D("A"))},
                                   {14, Opt("TIME", D("B"))},
                                   {15, Opt("TIMESEP", "':'")}})),
     "", 0},
    {"freemain", "", Cics("FREEMAIN DATAPOINTER(A)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_FREEMAIN, {{1, Opt("DATAPOINTER", D("A"))}})), "", 0},
    {"getmain", "", Cics("GETMAIN SET(ADDRESS OF A) FLENGTH(100) INITIMG(B) SHARED USERDATAKEY NOSUSPEND"),
     "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_GETMAIN, {{1, Opt("SET", "SR_ADDRESS_OF(" + D("A") + ")")},
                                {2, Opt("FLENGTH", "100")},
                                {4, Opt("INITIMG", D("B"))},
                                {5, "CS_CL_SHARED"},
                                {6, "CS_CL_NOSUSPEND"},
                                {7, "CS_CL_USERDATAKEY"}})),
     "", 0},
    {"handle_abend_label", "", Cics("HANDLE ABEND LABEL(P2)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_HANDLE_ABEND, {{1, Opt("LABEL", Para("P2"))}})), "", 0},
    {"handle_abend_program", "", Cics("HANDLE ABEND PROGRAM('ABPGM')"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_HANDLE_ABEND, {{1, Opt("PROGRAM", "'ABPGM'")}})), "", 0},
    {"handle_abend_cancel_and_reset", "",
     Stmts("EXEC CICS HANDLE ABEND CANCEL END-EXEC EXEC CICS HANDLE ABEND RESET END-EXEC."), "STMT_LIST",
     "STMT_LIST(" + Exec(Cmd(CS_STMT_HANDLE_ABEND, {{1, "CS_CL_CANCEL"}})) + ", " +
         Exec(Cmd(CS_STMT_HANDLE_ABEND, {{1, "CS_CL_RESET"}})) + ")",
     "", 0},
    // PROGRAM without its argument fills the slot too.
    {"link", "", Cics("LINK PROGRAM('PGM1') COMMAREA(R) LENGTH(LENGTH OF R) SYNCONRETURN TRANSID('T1')"),
     "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_LINK, {{1, Opt("PROGRAM", "'PGM1'")},
                             {2, Opt("COMMAREA", D("R"))},
                             {3, Opt("LENGTH", "SR_LENGTH_OF(" + D("R") + ")")},
                             {8, "CS_CL_SYNCONRETURN"},
                             {9, Opt("TRANSID", "'T1'")}})),
     "", 0},
    {"link_bare_program", "", Cics("LINK PROGRAM"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_LINK, {{1, "CS_CL_PROGRAM(-)"}})), "", 0},
    {"push_handle", "", Cics("PUSH HANDLE"), "STMT_EXEC_CICS", Exec(Cmd(CS_STMT_PUSH_HANDLE, {})), "", 0},
    {"read", "", Cics("READ DATASET('F') INTO(R) RIDFLD(K) KEYLENGTH(8) GENERIC GTEQ UPDATE"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READ, {{1, Opt("DATASET", "'F'")},
                             {3, "CS_CL_UPDATE(-)"},
                             {5, Opt("INTO", D("R"))},
                             {7, Opt("RIDFLD", D("K"))},
                             {8, Opt("KEYLENGTH", "8")},
                             {9, "CS_CL_GENERIC"},
                             {12, "CS_CL_GTEQ"}})),
     "", 0},
    {"read_set_token_rrn", "", Cics("READ FILE(A) SET(ADDRESS OF B) RIDFLD(RC) RRN UPDATE(K) CONSISTENT"),
     "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READ, {{1, Opt("FILE", D("A"))},
                             {2, "CS_CL_CONSISTENT"},
                             {3, Opt("UPDATE", D("K"))},
                             {5, Opt("SET", "SR_ADDRESS_OF(" + D("B") + ")")},
                             {7, Opt("RIDFLD", D("RC"))},
                             {11, "CS_CL_RRN"}})),
     "", 0},
    {"readnext", "", Cics("READNEXT FILE('F') INTO(R) RIDFLD(K) LENGTH(RC) REQID(2)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READNEXT, {{1, Opt("FILE", "'F'")},
                                 {2, Opt("INTO", D("R"))},
                                 {6, Opt("LENGTH", D("RC"))},
                                 {7, Opt("RIDFLD", D("K"))},
                                 {9, Opt("REQID", "2")}})),
     "", 0},
    {"readprev", "", Cics("READPREV DATASET('F') SET(A) RIDFLD(K) RBA"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READPREV, {{1, Opt("DATASET", "'F'")},
                                 {2, Opt("SET", D("A"))},
                                 {7, Opt("RIDFLD", D("K"))},
                                 {11, "CS_CL_RBA"}})),
     "", 0},
    {"readq_ts", "", Cics("READQ TS QUEUE(A) INTO(R) LENGTH(RC) NEXT NUMITEMS(B)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READQ_TS, {{1, Opt("QUEUE", D("A"))},
                                 {2, Opt("INTO", D("R"))},
                                 {3, Opt("LENGTH", D("RC"))},
                                 {4, Opt("NUMITEMS", D("B"))},
                                 {5, "CS_CL_NEXT"}})),
     "", 0},
    {"receive", "", Cics("RECEIVE INTO(R) LENGTH(RC) MAXLENGTH(80) NOTRUNCATE"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_RECEIVE, {{1, Opt("INTO", D("R"))},
                                {2, Opt("LENGTH", D("RC"))},
                                {4, Opt("MAXLENGTH", "80")},
                                {5, "CS_CL_NOTRUNCATE"}})),
     "", 0},
    {"receive_map", "", Cics("RECEIVE MAP('M1') MAPSET('S1') INTO(R) ASIS"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_RECEIVE_MAP, {{0, Opt("MAP", "'M1'")},
                                    {3, Opt("MAPSET", "'S1'")},
                                    {4, Opt("INTO", D("R"))},
                                    {6, "CS_CL_ASIS"}})),
     "", 0},
    {"retrieve", "", Cics("RETRIEVE SET(ADDRESS OF A) LENGTH(RC) RTRANSID(B) WAIT"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_RETRIEVE, {{1, Opt("SET", "SR_ADDRESS_OF(" + D("A") + ")")},
                                 {2, Opt("LENGTH", D("RC"))},
                                 {3, Opt("RTRANSID", D("B"))},
                                 {6, "CS_CL_WAIT"}})),
     "", 0},
    {"return", "", Cics("RETURN TRANSID('T1') COMMAREA(R) LENGTH(80) IMMEDIATE"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_RETURN, {{1, Opt("TRANSID", "'T1'")},
                               {2, Opt("COMMAREA", D("R"))},
                               {3, Opt("LENGTH", "80")},
                               {4, "CS_CL_IMMEDIATE"}})),
     "", 0},
    {"rewrite", "", Cics("REWRITE FILE('F') FROM(R) TOKEN(A) NOSUSPEND"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_REWRITE, {{1, Opt("FILE", "'F'")},
                                {2, Opt("TOKEN", D("A"))},
                                {3, Opt("FROM", D("R"))},
                                {6, "CS_CL_NOSUSPEND"}})),
     "", 0},
    {"send", "", Cics("SEND FROM(R) LENGTH(80) ERASE WAIT LAST CTLCHAR(A)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_SEND, {{2, Opt("CTLCHAR", D("A"))},
                             {4, Opt("FROM", D("R"))},
                             {12, "CS_CL_LAST"},
                             {14, "CS_CL_WAIT"},
                             {17, "CS_CL_ERASE"},
                             {18, Opt("LENGTH", "80")}})),
     "", 0},
    {"send_map", "", Cics("SEND MAP('M1') MAPSET(A) FROM(R) DATAONLY CURSOR(100) ALARM FREEKB"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_SEND_MAP, {{0, Opt("MAP", "'M1'")},
                                 {3, Opt("MAPSET", D("A"))},
                                 {4, Opt("FROM", D("R"))},
                                 {5, "CS_CL_DATAONLY"},
                                 {7, Opt("CURSOR", "100")},
                                 {11, "CS_CL_FREEKB"},
                                 {12, "CS_CL_ALARM"}})),
     "", 0},
    {"send_map_maponly_erase", "", Cics("SEND MAP(A) MAPONLY ERASE CURSOR"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_SEND_MAP,
              {{0, Opt("MAP", D("A"))}, {4, "CS_CL_MAPONLY"}, {7, "CS_CL_CURSOR(-)"}, {9, "CS_CL_ERASE"}})),
     "", 0},
    {"send_text", "", Cics("SEND TEXT FROM(R) LENGTH(80) ERASE PRINT L80 TERMINAL"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_SEND_TEXT, {{2, Opt("FROM", D("R"))},
                                  {3, Opt("LENGTH", "80")},
                                  {4, "CS_CL_ERASE"},
                                  {6, "CS_CL_PRINT"},
                                  {11, "CS_CL_TERMINAL"},
                                  {15, "CS_CL_L80"}})),
     "", 0},
    {"start", "", Cics("START TRANSID('T1') INTERVAL(0) FROM(R) LENGTH(80) TERMID('TRM1') NOCHECK PROTECT"),
     "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_START, {{1, Opt("TRANSID", "'T1'")},
                              {2, Opt("INTERVAL", "0")},
                              {8, Opt("FROM", D("R"))},
                              {9, Opt("LENGTH", "80")},
                              {11, Opt("TERMID", "'TRM1'")},
                              {16, "CS_CL_NOCHECK"},
                              {17, "CS_CL_PROTECT"}})),
     "", 0},
    {"start_at_time", "", Cics("START TRANSID(A) AT HOURS(1) MINUTES(30)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_START, {{1, Opt("TRANSID", D("A"))},
                              {3, "CS_CL_AT(-)"},
                              {4, Opt("HOURS", "1")},
                              {5, Opt("MINUTES", "30")}})),
     "", 0},
    {"startbr", "", Cics("STARTBR FILE('F') RIDFLD(K) GTEQ REQID(1) DEBKEY"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_STARTBR, {{1, Opt("FILE", "'F'")},
                                {2, Opt("RIDFLD", D("K"))},
                                {5, Opt("REQID", "1")},
                                {7, "CS_CL_DEBKEY"},
                                {8, "CS_CL_GTEQ"}})),
     "", 0},
    {"syncpoint", "", Cics("SYNCPOINT"), "STMT_EXEC_CICS", Exec(Cmd(CS_STMT_SYNCPOINT, {})), "", 0},
    {"syncpoint_resp", "", Cics("SYNCPOINT RESP(RC) RESP2(A)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_SYNCPOINT, {{2, Opt("RESP", D("RC"))}, {3, Opt("RESP2", D("A"))}})), "", 0},
    {"unlock", "", Cics("UNLOCK FILE('F') TOKEN(A)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_UNLOCK, {{1, Opt("FILE", "'F'")}, {2, Opt("TOKEN", D("A"))}})), "", 0},
    {"write", "", Cics("WRITE FILE('F') FROM(R) RIDFLD(K) MASSINSERT RESP(RC)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_WRITE, {{1, Opt("FILE", "'F'")},
                              {2, "CS_CL_MASSINSERT"},
                              {3, Opt("FROM", D("R"))},
                              {5, Opt("RIDFLD", D("K"))},
                              {11, Opt("RESP", D("RC"))}})),
     "", 0},
    {"writeq_td", "", Cics("WRITEQ TD QUEUE('CSSL') FROM(R) LENGTH(80)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_WRITEQ_TD, {{1, Opt("QUEUE", "'CSSL'")}, {2, Opt("FROM", D("R"))}, {3, Opt("LENGTH", "80")}})),
     "", 0},
    {"writeq_ts", "", Cics("WRITEQ TS QUEUE(A) FROM(R) ITEM(B) REWRITE MAIN"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_WRITEQ_TS, {{1, Opt("QUEUE", D("A"))},
                                  {2, Opt("FROM", D("R"))},
                                  {5, Opt("ITEM", D("B"))},
                                  {6, "CS_CL_REWRITE"},
                                  {8, "CS_CL_MAIN"}})),
     "", 0},
    {"xctl", "", Cics("XCTL PROGRAM('P2') COMMAREA(R) INPUTMSG(A) INPUTMSGLEN(4)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_XCTL, {{1, Opt("PROGRAM", "'P2'")},
                             {2, Opt("COMMAREA", D("R"))},
                             {4, Opt("INPUTMSG", D("A"))},
                             {5, Opt("INPUTMSGLEN", "4")}})),
     "", 0},
};

// Options in any order, the repeated ones and the ones a command has no slot
// for, the argument forms, and syntax errors inside a command.
const GrammarCase kOptionCases[] = {
    {"read_dataset_into_ridfld", "", Cics("READ DATASET('F') INTO(R) RIDFLD(K)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READ, {{1, Opt("DATASET", "'F'")}, {5, Opt("INTO", D("R"))}, {7, Opt("RIDFLD", D("K"))}})), "",
     0},
    // Two options of one slot, and one option twice: the first stays.
    {"read_file_then_dataset", "", Cics("READ FILE('F') DATASET('G') INTO(R)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READ, {{1, Opt("FILE", "'F'")}, {5, Opt("INTO", D("R"))}})),
     "5:26: ERROR: Clause File/Dataset is set more than once. Ignoring second instance.", 2},
    {"read_into_then_set", "", Cics("READ FILE('F') INTO(A) SET(B)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READ, {{1, Opt("FILE", "'F'")}, {5, Opt("INTO", D("A"))}})),
     "5:34: ERROR: Clause Into/Set is set more than once. Ignoring second instance.", 2},
    {"read_equal_then_gteq", "", Cics("READ FILE('F') RIDFLD(K) EQUAL GTEQ INTO(R)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READ,
              {{1, Opt("FILE", "'F'")}, {5, Opt("INTO", D("R"))}, {7, Opt("RIDFLD", D("K"))}, {12, "CS_CL_EQUAL"}})),
     "5:42: ERROR: Clause Equal/Gteq is set more than once. Ignoring second instance.", 2},
    {"cursor_bare_then_with_argument", "", Cics("SEND MAP('M') CURSOR CURSOR(100)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_SEND_MAP, {{0, Opt("MAP", "'M'")}, {7, "CS_CL_CURSOR(-)"}})),
     "5:32: ERROR: Clause Cursor is set more than once. Ignoring second instance.", 2},
    {"resp_twice", "", Cics("RETURN RESP(RC) RESP(A)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_RETURN, {{9, Opt("RESP", D("RC"))}})),
     "5:27: ERROR: Clause Resp is set more than once. Ignoring second instance.", 2},
    // No slot for the option: reported with the operations' names, the option dropped.
    {"return_map", "", Cics("RETURN MAP('M') TRANSID('T1')"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_RETURN, {{1, Opt("TRANSID", "'T1'")}})),
     "5:18: ERROR: Option CS_CL_MAP can not be used in CICS statement CS_STMT_RETURN. Option ignored.", 2},
    // MAP and SET make RECEIVE MAP, SEND MAP and ADDRESS SET only as the first word.
    {"receive_into_then_map", "", Cics("RECEIVE INTO(R) MAP('M1')"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_RECEIVE, {{1, Opt("INTO", D("R"))}})),
     "5:27: ERROR: Option CS_CL_MAP can not be used in CICS statement CS_STMT_RECEIVE. Option ignored.", 2},
    {"address_cwa_then_set", "", Cics("ADDRESS CWA(A) SET(B)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_ADDRESS, {{3, Opt("CWA", D("A"))}})),
     "5:26: ERROR: Option CS_CL_SET can not be used in CICS statement CS_STMT_ADDRESS. Option ignored.", 2},
    {"send_map_then_map_again", "", Cics("SEND MAP('M1') MAP('M2')"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_SEND_MAP, {{0, Opt("MAP", "'M1'")}})),
     "5:26: ERROR: Clause Map is set more than once. Ignoring second instance.", 2},
    {"foreign_and_repeated_in_one_command", "", Cics("WRITEQ TD QUEUE('Q') RIDFLD(K) QUEUE('P') FROM(R)"),
     "STMT_EXEC_CICS", Exec(Cmd(CS_STMT_WRITEQ_TD, {{1, Opt("QUEUE", "'Q'")}, {2, Opt("FROM", D("R"))}})),
     "5:32: ERROR: Option CS_CL_RIDFLD can not be used in CICS statement CS_STMT_WRITEQ_TD. Option ignored.\n"
     "5:42: ERROR: Clause Queue is set more than once. Ignoring second instance.",
     2},
    // The argument forms.
    {"argument_forms", "", Cics("SEND FROM(W-FLD OF W-REC) LENGTH(LENGTH OF R) CONVID(T-ELT (2)) SESSION(A)"),
     "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_SEND, {{1, Opt("CONVID", "TABLE_ELT(" + D("T-ELT") + ", SUBSCRIPT_LIST(2))")},
                             {4, Opt("FROM", "NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE W-FLD, NAME_USE W-REC))")},
                             {9, Opt("SESSION", D("A"))},
                             {18, Opt("LENGTH", "SR_LENGTH_OF(" + D("R") + ")")}})),
     "", 0},
    // Inside an option's parentheses a colon is that of a reference
    // modification; anywhere else it is refused and dropped.
    {"reference_modification", "", Cics("READ FILE('F') INTO(R(1:10)) RIDFLD(T-ELT (2)(3:))"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READ, {{1, Opt("FILE", "'F'")},
                             {5, Opt("INTO", "REFERENCE_MOD(" + D("R") + ", 1, 10)")},
                             {7, Opt("RIDFLD", "REFERENCE_MOD(TABLE_ELT(" + D("T-ELT") + ", SUBSCRIPT_LIST(2)), 3, NULL_NODE)")}})),
     "", 0},
    {"colon_outside_parentheses", "", Cics("RETURN : TRANSID('T1')"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_RETURN, {{1, Opt("TRANSID", "'T1'")}})), "5:18: ERROR: This token cannot be used in CICS: ':'.",
     2},
    {"literal_arguments", "", Cics("DELAY TIME(103000) REQID(A) HOURS(K-CONST)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_DELAY, {{1, Opt("TIME", "103000")},
                              {3, Opt("HOURS", "NAMED_OBJ_USE[constant-name](OF_IN_LIST(NAME_USE K-CONST))")},
                              {6, Opt("REQID", D("A"))}})),
     "", 0},
    // A syntax error in the option list: the command keeps its other options.
    {"mapset_integer", "", Cics("SEND MAP('M1') MAPSET(5) ERASE"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_SEND_MAP, {{0, Opt("MAP", "'M1'")}, {9, "CS_CL_ERASE"}})),
     "5:33: ERROR: syntax error. at token: num-literal 5", 2},
    {"from_literal", "", Cics("WRITE FILE('F') FROM('ABC') RIDFLD(K)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_WRITE, {{1, Opt("FILE", "'F'")}, {5, Opt("RIDFLD", D("K"))}})),
     "5:32: ERROR: syntax error. at token: nonnum-literal 'ABC'", 2},
    {"word_that_is_no_option", "", Cics("READ FILE('F') BOGUS INTO(R)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READ, {{1, Opt("FILE", "'F'")}, {5, Opt("INTO", D("R"))}})),
     "5:26: ERROR: syntax error. at token: user-word BOGUS", 2},
    {"missing_parenthesis", "", Cics("READ FILE 'F' INTO(R)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_READ, {{5, Opt("INTO", D("R"))}})), "5:21: ERROR: syntax error. at token: nonnum-literal 'F'",
     2},
    // Two errors in one command, a statement that does not parse after it:
    // each error keeps only its own text.
    {"errors_in_and_after_a_command", "",
     Stmts("EXEC CICS READ INTO(5) FILE('F') RIDFLD(7) END-EXEC.\nMOVE TO A."), "SENTENCE_LIST",
     "SENTENCE_LIST(SENTENCE(STMT_LIST(" + Exec(Cmd(CS_STMT_READ, {{1, Opt("FILE", "'F'")}})) +
         ")), SENTENCE(STMT_LIST(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"MOVE\", TOKEN_STRING "
         "\"TO\", TOKEN_STRING \"A\")))))",
     "5:21: ERROR: syntax error. at token: num-literal 5\n5:41: ERROR: syntax error. at token: num-literal 7\n"
     "6:6: ERROR: syntax error. at token: keyword TO",
     2},
    // A command that does not parse becomes an error node; the next one parses.
    {"unknown_command", "", Stmts("EXEC CICS INQUIRE FILE(A) END-EXEC EXEC CICS SYNCPOINT END-EXEC."), "STMT_LIST",
     "STMT_LIST(STMT_EXEC_CICS(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"INQUIRE\", TOKEN_STRING "
     "\"FILE\", TOKEN_STRING \"(\", TOKEN_STRING \"A\", TOKEN_STRING \")\"))), " +
         Exec(Cmd(CS_STMT_SYNCPOINT, {})) + ")",
     "5:11: ERROR: syntax error. at token: user-word INQUIRE", 2},
    {"map_argument_bad", "", Cics("SEND MAP(5) ERASE"), "STMT_EXEC_CICS",
     "STMT_EXEC_CICS(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"SEND\", TOKEN_STRING \"MAP\", TOKEN_STRING "
     "\"(\", TOKEN_STRING \"5\", TOKEN_STRING \")\", TOKEN_STRING \"ERASE\")))",
     "5:20: ERROR: syntax error. at token: num-literal 5", 2},
    {"empty_block", "", Cics(""), "STMT_EXEC_CICS", "STMT_EXEC_CICS(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST))",
     "5:12: ERROR: syntax error. at token: keyword END-EXEC", 2},
    {"end_of_file_inside", "", kHead + std::string("EXEC CICS SEND ERASE\n"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_SEND, {{17, "CS_CL_ERASE"}})),
     "6:1: ERROR: Unexpected end-of-file within EXEC ... END-EXEC statement", 2},
};

// ASSIGN, with its names read as plain words, and the handlers.
const GrammarCase kAssignHandlerCases[] = {
    {"assign_two_items", "", Cics("ASSIGN USERID(A) SYSID(B)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_ASSIGN, {{1, "CS_ASSIGNMENT_LIST(CS_GRP_ASSIGN(CHAR_STRING USERID, " + D("A") +
                                       "), CS_GRP_ASSIGN(CHAR_STRING SYSID, " + D("B") + "))"}})),
     "", 0},
    {"assign_alone", "", Cics("ASSIGN"), "STMT_EXEC_CICS", Exec(Cmd(CS_STMT_ASSIGN, {{1, "NULL_NODE"}})), "", 0},
    // Any word names an item, a CICS keyword or a data-name too; IN and OF
    // keep their meaning in the value.
    {"assign_keyword_and_data_names", "", Cics("ASSIGN RESP(R) A(W-FLD IN W-REC) LENGTH(LENGTH OF R)"),
     "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_ASSIGN,
              {{1, "CS_ASSIGNMENT_LIST(CS_GRP_ASSIGN(CHAR_STRING RESP, " + D("R") +
                       "), CS_GRP_ASSIGN(CHAR_STRING A, NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE W-FLD, "
                       "NAME_USE W-REC))), CS_GRP_ASSIGN(CHAR_STRING LENGTH, SR_LENGTH_OF(" +
                       D("R") + ")))"}})),
     "", 0},
    {"assign_name_without_value", "", Cics("ASSIGN USERID(A) NOHANDLE"), "STMT_EXEC_CICS",
     "STMT_EXEC_CICS(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"ASSIGN\", TOKEN_STRING \"USERID\", "
     "TOKEN_STRING \"(\", TOKEN_STRING \"A\", TOKEN_STRING \")\", TOKEN_STRING \"NOHANDLE\")))",
     "5:37: ERROR: syntax error. at token: keyword END-EXEC", 2},
    // After ASSIGN, also one that ends in a syntax error, the words are
    // keywords and names again.
    {"switches_on_after_assign", "",
     Stmts("EXEC CICS ASSIGN USERID(A) END-EXEC\nEXEC CICS ASSIGN SYSID END-EXEC\nMOVE A TO B\n"
           "EXEC CICS READ FILE('F') INTO(R) END-EXEC."),
     "STMT_LIST",
     "STMT_LIST(" + Exec(Cmd(CS_STMT_ASSIGN, {{1, "CS_ASSIGNMENT_LIST(CS_GRP_ASSIGN(CHAR_STRING USERID, " + D("A") +
                                                  "))"}})) +
         ", STMT_EXEC_CICS(STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST(TOKEN_STRING \"ASSIGN\", TOKEN_STRING "
         "\"SYSID\"))), STMT_MOVE(" +
         D("A") + ", IDENT_LIST(" + D("B") + ")), " +
         Exec(Cmd(CS_STMT_READ, {{1, Opt("FILE", "'F'")}, {5, Opt("INTO", D("R"))}})) + ")",
     "6:24: ERROR: syntax error. at token: keyword END-EXEC", 2},
    {"handle_condition", "", Cics("HANDLE CONDITION MAPFAIL(P1) ERROR"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_HANDLE_CONDITION,
              {{1, "CS_COND_HANDLER_LIST(" + Handler("MAPFAIL", Para("P1")) + ", " + Handler("ERROR") + ")"}})),
     "", 0},
    {"ignore_condition", "", Cics("IGNORE CONDITION ERROR LENGERR"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_IGNORE_CONDITION,
              {{1, "CS_COND_HANDLER_LIST(" + Handler("ERROR") + ", " + Handler("LENGERR") + ")"}})),
     "", 0},
    {"handle_condition_empty", "", Cics("HANDLE CONDITION"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_HANDLE_CONDITION, {{1, "NULL_NODE"}})), "", 0},
    // A name that is no condition keyword; INPARTN, an option keyword too.
    {"handle_condition_other_names", "", Cics("HANDLE CONDITION MY-COND(P2) INPARTN NOTFND(P9)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_HANDLE_CONDITION,
              {{1, "CS_COND_HANDLER_LIST(" + Handler("MY-COND", Para("P2")) + ", " + Handler("INPARTN") + ", " +
                       Handler("NOTFND", "NAMED_OBJ_USE[proc-name?](OF_IN_LIST(NAME_USE P9))") + ")"}})),
     "5:55: ERROR: Object named 'P9' is not defined (1 error per name)", 2},
    {"handler_constant", "", Cics("HANDLE CONDITION K-CONST(P1)"), "-", "",
     "5:28: ERROR: syntax error. at token: constant-name K-CONST", 2},
    {"handler_list_then_option", "", Cics("HANDLE CONDITION ERROR RESP(R)"), "-", "",
     "5:34: ERROR: syntax error. at token: keyword RESP", 2},
    // The AID keys are CICS keywords; another name comes as a plain word.
    {"handle_aid", "", Cics("HANDLE AID PF3(P1) CLEAR PA1(P2) ANYKEY ENTER(P1) PF24 TRIGGER"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_HANDLE_AID,
              {{1, "CS_COND_HANDLER_LIST(" + Handler("PF3", Para("P1")) + ", " + Handler("CLEAR") + ", " +
                       Handler("PA1", Para("P2")) + ", " + Handler("ANYKEY") + ", " + Handler("ENTER", Para("P1")) +
                       ", " + Handler("PF24") + ", " + Handler("TRIGGER") + ")"}})),
     "", 0},
    {"handle_aid_every_key", "",
     Cics("HANDLE AID CLRPARTN LIGHTPEN OPERID PA2 PA3 PF1 PF2 PF4 PF5 PF6 PF7 PF8 PF9 PF10 PF11 PF12 PF13 PF14 PF15 "
          "PF16 PF17 PF18 PF19"),
     "-", "", "", 0},
};

// The EXEC CICS block among statements and data entries, not parsed, and
// trials that must not run past END-EXEC.
const GrammarCase kExecCases[] = {
    {"in_conditional_phrase", "",
     Stmts("IF A = B EXEC CICS SYNCPOINT END-EXEC EXEC CICS PUSH HANDLE END-EXEC ELSE EXEC CICS RETURN END-EXEC "
           "END-IF."),
     "STMT_IF",
     "STMT_IF(CMP_EQ(" + D("A") + ", " + D("B") + "), STMT_LIST(" + Exec(Cmd(CS_STMT_SYNCPOINT, {})) + ", " +
         Exec(Cmd(CS_STMT_PUSH_HANDLE, {})) + "), EX_ELSE(STMT_LIST(" + Exec(Cmd(CS_STMT_RETURN, {})) +
         ")), EX_END_IF)",
     "", 0},
    {"not_parsed", "-no-cics", Cics("SYNCPOINT"), "STMT_EXEC",
     "STMT_EXEC(TOKEN_STRING \"CICS\", EX_EXEC_LINE_LIST(EX_EXEC_TOKEN_LIST(TOKEN_STRING \" \", TOKEN_STRING "
     "\"SYNCPOINT\", TOKEN_STRING \" \")))",
     "", 0},
    // Among data entries the block stays a CICS block.
    {"among_data_entries", "", Data("01 X PIC X.\nEXEC CICS SYNCPOINT END-EXEC.\n01 Y PIC X."),
     "SECTION_WORKING_STORAGE",
     "SECTION_WORKING_STORAGE(DECL_DD_LIST(DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] X, -, "
     "DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, -, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 0), NULL_NODE), " +
         Exec(Cmd(CS_STMT_SYNCPOINT, {})) +
         ", DECL_DD(DECL_DD_ENTRY(01, -, NAMED_OBJ_DEF[data-name] Y, -, DX_PICTURE(CHAR_STRING X), -, -, -, -, -, -, "
         "-, -, -, -, -, PIC_ALPHA_NUM, 1, 0, 0, 8), NULL_NODE)))",
     "", 0},
    // A trial opened by the nested subscripts reads the block: ASSIGN reads
    // its names as plain words then too, and the block confirms the trial,
    // so that FUNCTION after it is read as a function name.
    {"assign_read_in_a_trial", "",
     Stmts("MOVE T-ELT (T-IX (1)) TO B EXEC CICS ASSIGN USERID(A) SYSID(B) END-EXEC MOVE A TO B."), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_ASSIGN, {{1, "CS_ASSIGNMENT_LIST(CS_GRP_ASSIGN(CHAR_STRING USERID, " + D("A") +
                                       "), CS_GRP_ASSIGN(CHAR_STRING SYSID, " + D("B") + "))"}})),
     "", 0},
    // Nested subscripts in a value: the trial they open runs on to the end
    // of the block, over the next item's name.
    {"trial_inside_assign", "", Cics("ASSIGN RESP(T-ELT (T-IX (1))) SYSID(A)"), "STMT_EXEC_CICS",
     Exec(Cmd(CS_STMT_ASSIGN, {{1, "CS_ASSIGNMENT_LIST(CS_GRP_ASSIGN(CHAR_STRING RESP, TABLE_ELT(" + D("T-ELT") +
                                       ", SUBSCRIPT_LIST(TABLE_ELT(" + D("T-IX") +
                                       ", SUBSCRIPT_LIST(1))))), CS_GRP_ASSIGN(CHAR_STRING SYSID, " + D("A") + "))"}})),
     "", 0},
    {"trial_ends_with_the_block", kMf,
     Stmts("MOVE T-ELT (T-IX (1)) TO B EXEC CICS SYNCPOINT END-EXEC\nACCEPT A FROM COMMAND-LINE."), "SENTENCE",
     "SENTENCE(STMT_LIST(STMT_MOVE(TABLE_ELT(" + D("T-ELT") + ", SUBSCRIPT_LIST(TABLE_ELT(" + D("T-IX") +
         ", SUBSCRIPT_LIST(1)))), IDENT_LIST(" + D("B") + ")), " + Exec(Cmd(CS_STMT_SYNCPOINT, {})) +
         ", STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_FUNC_ITEM(" + D("A") +
         ", ACCP_FROM(IOF_COMMAND_LINE), -)), NULL_NODE, NULL_NODE, NULL_NODE)))",
     "", 0},
};

// A syntax error inside EXEC CICS or EXEC SQL names its token as written, as
// the messages of COBOL text do: a keyword by its word, a keyword pair by its
// two words.
const GrammarCase kTokenNameCases[] = {
    {"cics_option_without_value", "", Cics("RETURN TRANSID TRANSID('X')"), "-", "",
     "5:26: ERROR: syntax error. at token: keyword TRANSID", 2},
    {"cics_option_for_command", "", Cics("TRANSID('X')"), "-", "",
     "5:11: ERROR: syntax error. at token: keyword TRANSID", 2},
    {"cics_option_twice_without_value", "", Cics("LINK PROGRAM('P') COMMAREA COMMAREA"), "-", "",
     "5:38: ERROR: syntax error. at token: keyword COMMAREA", 2},
    {"sql_indicator_twice", "", Stmts("EXEC SQL SELECT A INTO :A INDICATOR INDICATOR :B FROM T END-EXEC."), "-", "",
     "5:37: ERROR: syntax error. at token: keyword INDICATOR", 2},
    {"sql_keyword_pair", "", Stmts("EXEC SQL FETCH C1 INTO :A WITH HOLD END-EXEC."), "-", "",
     "5:27: ERROR: syntax error. at token: keywords WITH HOLD", 2},
    {"sql_from_without_into", "", Stmts("EXEC SQL SELECT A FROM T END-EXEC."), "-", "",
     "5:19: ERROR: syntax error. at token: keyword FROM", 2},
};

class CicsCommandGrammar : public testing::TestWithParam<GrammarCase> {};
TEST_P(CicsCommandGrammar, Case) { CheckGrammarCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, CicsCommandGrammar, testing::ValuesIn(kCommandCases), GrammarCaseName());

class CicsOptionGrammar : public testing::TestWithParam<GrammarCase> {};
TEST_P(CicsOptionGrammar, Case) { CheckGrammarCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, CicsOptionGrammar, testing::ValuesIn(kOptionCases), GrammarCaseName());

class CicsAssignHandlerGrammar : public testing::TestWithParam<GrammarCase> {};
TEST_P(CicsAssignHandlerGrammar, Case) { CheckGrammarCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, CicsAssignHandlerGrammar, testing::ValuesIn(kAssignHandlerCases), GrammarCaseName());

class CicsExecGrammar : public testing::TestWithParam<GrammarCase> {};
TEST_P(CicsExecGrammar, Case) { CheckGrammarCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, CicsExecGrammar, testing::ValuesIn(kExecCases), GrammarCaseName());

class SubsystemTokenNames : public testing::TestWithParam<GrammarCase> {};
TEST_P(SubsystemTokenNames, Case) { CheckGrammarCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, SubsystemTokenNames, testing::ValuesIn(kTokenNameCases), GrammarCaseName());

// The options keep their source order in the slots' order numbers while the
// slots follow the catalogue; MAP and SET of a head are the first, the
// NULL_NODE of a head without them has none; ASSIGN and the handlers number
// their NULL_NODE and list.
TEST(CicsOrderNumbers, OptionsKeepTheirSourceOrder) {
  const struct {
    const char* command;
    const char* focus;
    const char* orders;
  } cases[] = {
      {"WRITE FROM(R) FILE('F') NOHANDLE", "CS_STMT_WRITE", "1:1 3:0 10:2"},
      {"RECEIVE MAP('M1') MAPSET('S1') INTO(R)", "CS_STMT_RECEIVE_MAP", "0:0 3:1 4:2"},
      {"ADDRESS SET(A) USING(B)", "CS_STMT_ADDRESS_SET", "0:0 1:1"},
      // A refused option takes no number.
      {"READ INTO(R) SET(A) FILE('F')", "CS_STMT_READ", "1:1 5:0"},
      {"ASSIGN USERID(A)", "CS_STMT_ASSIGN", "0:0 1:1"},
      {"HANDLE AID PF3(P1)", "CS_STMT_HANDLE_AID", "0:0 1:1"},
  };
  for (const auto& c : cases) {
    const ParsedText r = ParseText(Cics(c.command), "", c.focus);
    EXPECT_EQ(r.slotOrders, c.orders) << c.command;
  }
}

// The head's words and what precedes them stand in front of slot 0; an
// option's keyword and parenthesis in front of its argument; the text of a
// refused option, or of a syntax error among the options, goes with the
// next option stored, or with the command at its end (in front of slot 0).
TEST(CicsTokens, EachTokenWithWhatItIntroduces) {
  ParsedText r = ParseText(Cics("RECEIVE MAP('M1') INTO(R)"), "", "STMT_EXEC_CICS", true);
  EXPECT_EQ(r.dump,
            "STMT_EXEC_CICS({EXEC CICS _}CS_STMT_RECEIVE_MAP({RECEIVE _}CS_CL_MAP({MAP (}'M1'{'M1'}){)}, -, -, -, "
            "{_}CS_CL_INTO({INTO (}NAMED_OBJ_USE[data-name](OF_IN_LIST(NAME_USE R{R}))){)}, -, -, -, -, -, -, "
            "-)){END-EXEC}");
  r = ParseText(Cics("RETURN MAP('M') TRANSID('T') RESP(5) NOHANDLE IMMEDIATE IMMEDIATE"), "", "STMT_EXEC_CICS",
                true);
  // Refused options travel with the next option placed; those behind the
  // last one stay at the end of the command, where they were written.
  EXPECT_EQ(r.dump,
            "STMT_EXEC_CICS({EXEC CICS _}CS_STMT_RETURN({RETURN}NULL_NODE, {_}CS_CL_TRANSID({MAP ( 'M' ) "
            "TRANSID (}'T'{'T'}){)}, -, -, {_}CS_CL_IMMEDIATE{IMMEDIATE}, -, -, -, {_}CS_CL_NOHANDLE{RESP ( 5 ) "
            "NOHANDLE}, -, -){IMMEDIATE}){END-EXEC}");
  EXPECT_EQ(r.tokenCensus, "");
}

// The collector on its own: a MAP that comes first waits and goes to slot 0
// of the command set next, with order number 0; a second option that would
// wait is dropped; a foreign option's tokens wait like those of a repeated
// one.
class CicsCollector : public ParserFixture {
protected:
  void TearDown() override {
    QmkCicsCommandCollector.Clear();
    ParserFixture::TearDown();
  }
  static QmkExpr* Option(int op, const char* text, int column) {
    QmkExpr* option = new QmkExprOper(op);
    option->OwnTokens().Append(new QmkToken(PRESERVED_STRING, text, ScriptedTokens::Range(1, column, 1)));
    return option;
  }
};

TEST_F(CicsCollector, PendingOptionGoesToSlotZero) {
  QmkCicsClauseCollector& c = QmkCicsCommandCollector;
  EXPECT_EQ(c.AddCicsOption(nullptr), -1);
  EXPECT_EQ(c.AddCicsOption(Option(CS_CL_MAP, "M", 1)), -1);
  EXPECT_NE(c.PendingOption(), nullptr);
  c.SetNode(new QmkExprOper(CS_STMT_SEND_MAP));
  EXPECT_EQ(c.PendingOption(), nullptr);
  EXPECT_EQ(c.AddCicsOption(Option(CS_CL_ERASE, "E", 3)), SNDMAP_ERASE);
  EXPECT_EQ(c.AddCicsOption(Option(CS_CL_RIDFLD, "R", 5)), -1);
  EXPECT_EQ(Messages(), "1:5 2 Option CS_CL_RIDFLD can not be used in CICS statement CS_STMT_SEND_MAP. Option ignored.");
  QmkExpr* node = c.TakeNode();
  EXPECT_EQ(QmkDumpTree(node, QmkDumpOptions()), Cmd(CS_STMT_SEND_MAP, {{0, "CS_CL_MAP(-)"}, {9, "CS_CL_ERASE"}}));
  EXPECT_EQ(node->ArgSlots(SNDMAP_MAP)->Value(), 0);
  EXPECT_EQ(node->ArgSlots(SNDMAP_ERASE)->Value(), 1);
  ASSERT_EQ(node->OwnTokens().Count(), 1);
  EXPECT_STREQ(node->OwnTokens().First()->text.c_str(), "R");
  delete node;
}

TEST_F(CicsCollector, ClearDeletesThePendingOption) {
  QmkCicsCommandCollector.AddCicsOption(Option(CS_CL_MAP, "M", 1));
  QmkCicsCommandCollector.AddCicsOption(Option(CS_CL_SET, "S", 3));  // replaces the first
  EXPECT_EQ(QmkCicsCommandCollector.PendingOption()->Oper(), CS_CL_SET);
  QmkClearClauseCollectors();
  EXPECT_EQ(QmkCicsCommandCollector.PendingOption(), nullptr);
}

// The statement/option table: 476 rows of which three repeat an earlier
// one, every slot within its statement's slots, NOHANDLE, RESP and RESP2 in
// the last three slots of every statement, slot 0 only for MAP and SET.
TEST(CicsOptionTable, RowsAgreeWithTheCatalogue) {
  EXPECT_EQ(QmkCicsOptionTableSize, 476);
  std::set<std::pair<int, int>> pairs;
  std::set<int> statements;
  for (int i = 0; i < QmkCicsOptionTableSize; i++) {
    const QmkCicsOptionRow& r = QmkCicsOptionTable[i];
    pairs.insert({r.statementOp, r.optionOp});
    statements.insert(r.statementOp);
    const int n = QmkOperArgCount(r.statementOp);
    EXPECT_GE(r.slot, 0);
    EXPECT_LT(r.slot, n) << i;
    EXPECT_EQ(QmkCicsClauseCollector::CicsOptionSlot(r.statementOp, r.optionOp), r.slot) << i;
    const int last = r.optionOp == CS_CL_NOHANDLE ? 3 : r.optionOp == CS_CL_RESP ? 2 : r.optionOp == CS_CL_RESP2 ? 1 : 0;
    if (last) {
      EXPECT_EQ(r.slot, n - last) << QmkOperName(r.statementOp);
    }
    if (r.slot == 0) {
      EXPECT_TRUE(r.optionOp == CS_CL_MAP || r.optionOp == CS_CL_SET) << i;
    }
  }
  EXPECT_EQ(pairs.size(), 473u);
  EXPECT_EQ(statements.size(), 41u);
  EXPECT_EQ(QmkCicsClauseCollector::CicsOptionSlot(CS_STMT_RETURN, CS_CL_MAP), -1);
  EXPECT_EQ(QmkCicsClauseCollector::CicsOptionSlot(CS_STMT_READ, STMT__SYNTAX_ERROR), -1);
  EXPECT_EQ(QmkCicsClauseCollector::CicsOptionSlot(STMT_MOVE, CS_CL_INTO), -1);
}

// What one source leaves in the CICS collector or in the switches of ASSIGN
// does not reach the next: a waiting option is deleted, the CICS keywords
// and the name lookup are on again.
TEST(CicsPerSource, EverySourceStartsClean) {
  const std::string file = testing::TempDir() + "cics_per_source_" + std::to_string(getpid()) + ".cbl";
  {
    std::ofstream out(file, std::ios::binary);
    out << Cics("READ FILE('F')");
  }
  QmkParseRun run;
  std::string errors;
  ASSERT_EQ(run.SetOptions({"-no-null-args", "-line-format=free"}, &errors), 0) << errors;
  EXPECT_EQ(run.Parse(file.c_str(), true), 0);
  const std::string clean = QmkDumpTree(QmkFindFirst(run.tree, "STMT_EXEC_CICS"), QmkDumpOptions());
  EXPECT_EQ(clean, Exec(Cmd(CS_STMT_READ, {{1, Opt("FILE", "'F'")}})));

  run.parser.lexer.reservedWords = 0;
  run.parser.nameLookup = 0;
  QmkCicsCommandCollector.AddCicsOption(new QmkExprOper(CS_CL_INTO));
  run.printed.clear();
  EXPECT_EQ(run.Parse(file.c_str(), true), 0);
  EXPECT_EQ(run.printed, std::vector<std::string>{});
  EXPECT_EQ(QmkDumpTree(QmkFindFirst(run.tree, "STMT_EXEC_CICS"), QmkDumpOptions()), clean);
  std::remove(file.c_str());
}

}  // namespace

/* CICS commands: the command that stands between EXEC CICS and END-EXEC.
   A command is its head (the command's words) followed by options in any
   order; each option is placed into its slot of the head's node as soon as
   it is read, through the CICS command collector and its statement/option
   table (cics_options.y). ASSIGN and the three handler commands have forms
   of their own. A command that does not parse becomes the parser's error
   node, with the switches of ASSIGN on again.

   RECEIVE and SEND with MAP, and ADDRESS with SET, as the first word after
   the command word are the commands RECEIVE MAP, SEND MAP and ADDRESS SET:
   the option is read before the head and waits in the collector for slot 0.
   Elsewhere MAP and SET are ordinary options, which RECEIVE, SEND and
   ADDRESS refuse. This is decided statically (shift, by precedence). */
%code top {
#include "qmk/parser/grammar/cics_support.h"
}
%precedence QMK_PREC_CICS_PLAIN_HEAD
%precedence CTK_MAP CTK_SET
%%
/* The block confirms a trial, as the SQL one does. */
exec-block: RW_EXEC TK_CICS cics-command RW_END_EXEC
    {
      QMK_VALIDATING;
      $$ = new QmkExprOper(STMT_EXEC_CICS, N($3));
    }
  ;

cics-command: cics-command-head cics-option-start cics-option-list { $$ = QmkCicsTakeCommand(yyact); }
  | CTK_ASSIGN empty-placeholder cics-assign-start cics-assign-list
    {
      QMK_TRIAL_ACTION;
      QmkCicsSwitches(1);
      if (!yyact.inTrial) $$ = QmkCicsListCommand(CS_STMT_ASSIGN, &$2, &$4);
    }
  | CTK_HANDLE CTK_AID empty-placeholder cics-handler-list { $$ = QmkCicsListCommand(CS_STMT_HANDLE_AID, &$3, &$4); }
  | CTK_HANDLE CTK_CONDITION empty-placeholder cics-handler-list
    { $$ = QmkCicsListCommand(CS_STMT_HANDLE_CONDITION, &$3, &$4); }
  | CTK_IGNORE CTK_CONDITION empty-placeholder cics-handler-list
    { $$ = QmkCicsListCommand(CS_STMT_IGNORE_CONDITION, &$3, &$4); }
  | error
    {
      QmkCicsSwitches(1);
      $$ = QmkErrorRule(yyact);
    }
  ;

/* The command heads, each its words and the empty placeholder of slot 0. */
cics-command-head: CTK_ABEND empty-placeholder { $$ = QmkCicsHead(CS_STMT_ABEND, &$2); }
  | CTK_ADDRESS empty-placeholder %prec QMK_PREC_CICS_PLAIN_HEAD { $$ = QmkCicsHead(CS_STMT_ADDRESS, &$2); }
  | CTK_ASKTIME empty-placeholder { $$ = QmkCicsHead(CS_STMT_ASKTIME, &$2); }
  | CTK_BIF CTK_DEEDIT empty-placeholder { $$ = QmkCicsHead(CS_STMT_BIF_DEEDIT, &$3); }
  | CTK_DELAY empty-placeholder { $$ = QmkCicsHead(CS_STMT_DELAY, &$2); }
  | CTK_DELETE empty-placeholder { $$ = QmkCicsHead(CS_STMT_DELETE, &$2); }
  | CTK_DELETEQ CTK_TD empty-placeholder { $$ = QmkCicsHead(CS_STMT_DELETEQ_TD, &$3); }
  | CTK_DELETEQ CTK_TS empty-placeholder { $$ = QmkCicsHead(CS_STMT_DELETEQ_TS, &$3); }
  | CTK_DUMP empty-placeholder { $$ = QmkCicsHead(CS_STMT_DUMP, &$2); }
  | CTK_ENDBR empty-placeholder { $$ = QmkCicsHead(CS_STMT_ENDBR, &$2); }
  | CTK_FORMATTIME empty-placeholder { $$ = QmkCicsHead(CS_STMT_FORMATTIME, &$2); }
  | CTK_FREEMAIN empty-placeholder { $$ = QmkCicsHead(CS_STMT_FREEMAIN, &$2); }
  | CTK_GETMAIN empty-placeholder { $$ = QmkCicsHead(CS_STMT_GETMAIN, &$2); }
  | CTK_HANDLE CTK_ABEND empty-placeholder { $$ = QmkCicsHead(CS_STMT_HANDLE_ABEND, &$3); }
  | CTK_LINK empty-placeholder { $$ = QmkCicsHead(CS_STMT_LINK, &$2); }
  | CTK_PUSH CTK_HANDLE empty-placeholder { $$ = QmkCicsHead(CS_STMT_PUSH_HANDLE, &$3); }
  | CTK_READ empty-placeholder { $$ = QmkCicsHead(CS_STMT_READ, &$2); }
  | CTK_READNEXT empty-placeholder { $$ = QmkCicsHead(CS_STMT_READNEXT, &$2); }
  | CTK_READPREV empty-placeholder { $$ = QmkCicsHead(CS_STMT_READPREV, &$2); }
  | CTK_READQ CTK_TS empty-placeholder { $$ = QmkCicsHead(CS_STMT_READQ_TS, &$3); }
  | CTK_RECEIVE empty-placeholder %prec QMK_PREC_CICS_PLAIN_HEAD { $$ = QmkCicsHead(CS_STMT_RECEIVE, &$2); }
  | CTK_RETRIEVE empty-placeholder { $$ = QmkCicsHead(CS_STMT_RETRIEVE, &$2); }
  | CTK_RETURN empty-placeholder { $$ = QmkCicsHead(CS_STMT_RETURN, &$2); }
  | CTK_REWRITE empty-placeholder { $$ = QmkCicsHead(CS_STMT_REWRITE, &$2); }
  | CTK_SEND empty-placeholder %prec QMK_PREC_CICS_PLAIN_HEAD { $$ = QmkCicsHead(CS_STMT_SEND, &$2); }
  | CTK_SEND CTK_TEXT empty-placeholder { $$ = QmkCicsHead(CS_STMT_SEND_TEXT, &$3); }
  | CTK_START empty-placeholder { $$ = QmkCicsHead(CS_STMT_START, &$2); }
  | CTK_STARTBR empty-placeholder { $$ = QmkCicsHead(CS_STMT_STARTBR, &$2); }
  | CTK_SYNCPOINT empty-placeholder { $$ = QmkCicsHead(CS_STMT_SYNCPOINT, &$2); }
  | CTK_UNLOCK empty-placeholder { $$ = QmkCicsHead(CS_STMT_UNLOCK, &$2); }
  | CTK_WRITE empty-placeholder { $$ = QmkCicsHead(CS_STMT_WRITE, &$2); }
  | CTK_WRITEQ CTK_TD empty-placeholder { $$ = QmkCicsHead(CS_STMT_WRITEQ_TD, &$3); }
  | CTK_WRITEQ CTK_TS empty-placeholder { $$ = QmkCicsHead(CS_STMT_WRITEQ_TS, &$3); }
  | CTK_XCTL empty-placeholder { $$ = QmkCicsHead(CS_STMT_XCTL, &$2); }
  | CTK_ADDRESS empty-placeholder cics-set-option { $$ = QmkCicsOptionHead(CS_STMT_ADDRESS_SET, &$2); }
  | CTK_RECEIVE empty-placeholder cics-map-option { $$ = QmkCicsOptionHead(CS_STMT_RECEIVE_MAP, &$2); }
  | CTK_SEND empty-placeholder cics-map-option { $$ = QmkCicsOptionHead(CS_STMT_SEND_MAP, &$2); }
  ;

/* The collector opens the command. */
cics-option-start: %empty { QmkCicsStartCommand(&$0); }
  ;

cics-option-list: %empty
  | cics-option-list cics-option
  ;

/* ASSIGN: each item name is read as a plain word (CICS keywords and name
   lookup off), its value with both on. The switches also run during
   trials: a trial that reads the block takes its words from the lexer. */
cics-assign-list: %empty { $$ = new QmkNullExpr; }
  | cics-assign-list cics-assign-item { $$ = QmkListExpr(CS_ASSIGNMENT_LIST, N($1), N($2)); }
  ;

cics-assign-item: TK_CHAR_STRING cics-assign-value-start SEP_LEFT_PAR cics-value SEP_RIGHT_PAR
    {
      QMK_LEXER_SWITCH;
      QMK_TRIAL_ACTION;
      QmkCicsSwitches(0);
      if (!yyact.inTrial) $$ = new QmkExprOper(CS_GRP_ASSIGN, N($1), N($4));
    }
  ;

cics-assign-start: %empty
    {
      QMK_LEXER_SWITCH;
      QMK_TRIAL_ACTION;
      QmkCicsSwitches(0);
    }
  ;

cics-assign-value-start: %empty
    {
      QMK_LEXER_SWITCH;
      QMK_TRIAL_ACTION;
      QmkCicsSwitches(1);
    }
  ;

/* HANDLE AID, HANDLE CONDITION and IGNORE CONDITION: names with an
   optional procedure. */
cics-handler-list: %empty { $$ = new QmkNullExpr; }
  | cics-handler-list cics-handler { $$ = QmkListExpr(CS_COND_HANDLER_LIST, N($1), N($2)); }
  ;

cics-handler: cics-condition-name { $$ = new QmkExprOper(CS_GRP_CONDITION_HANDLER, N($1), nullptr); }
  | cics-condition-name SEP_LEFT_PAR cics-label SEP_RIGHT_PAR
    { $$ = new QmkExprOper(CS_GRP_CONDITION_HANDLER, N($1), N($3)); }
  ;

/* The condition keywords and the AID keys are CICS keywords; any other name
   comes as a user-defined word. */
cics-condition-name: CTK_ALLOCERR { $$ = QmkCicsWord(CTK_ALLOCERR); }
  | CTK_BMS { $$ = QmkCicsWord(CTK_BMS); }
  | CTK_CBIDERR { $$ = QmkCicsWord(CTK_CBIDERR); }
  | CTK_CCERROR { $$ = QmkCicsWord(CTK_CCERROR); }
  | CTK_CHANGED { $$ = QmkCicsWord(CTK_CHANGED); }
  | CTK_DISABLED { $$ = QmkCicsWord(CTK_DISABLED); }
  | CTK_DSSTAT { $$ = QmkCicsWord(CTK_DSSTAT); }
  | CTK_DUPKEY { $$ = QmkCicsWord(CTK_DUPKEY); }
  | CTK_DUPREC { $$ = QmkCicsWord(CTK_DUPREC); }
  | CTK_ENDDATA { $$ = QmkCicsWord(CTK_ENDDATA); }
  | CTK_ENDFILE { $$ = QmkCicsWord(CTK_ENDFILE); }
  | CTK_ENDINPT { $$ = QmkCicsWord(CTK_ENDINPT); }
  | CTK_ENQBUSY { $$ = QmkCicsWord(CTK_ENQBUSY); }
  | CTK_ENVDEFERR { $$ = QmkCicsWord(CTK_ENVDEFERR); }
  | CTK_EOC { $$ = QmkCicsWord(CTK_EOC); }
  | CTK_EODS { $$ = QmkCicsWord(CTK_EODS); }
  | CTK_EOF { $$ = QmkCicsWord(CTK_EOF); }
  | CTK_ERROR { $$ = QmkCicsWord(CTK_ERROR); }
  | CTK_EXPIRED { $$ = QmkCicsWord(CTK_EXPIRED); }
  | CTK_FILENOTFOUND { $$ = QmkCicsWord(CTK_FILENOTFOUND); }
  | CTK_FUNCERR { $$ = QmkCicsWord(CTK_FUNCERR); }
  | CTK_IGREQCD { $$ = QmkCicsWord(CTK_IGREQCD); }
  | CTK_IGREQID { $$ = QmkCicsWord(CTK_IGREQID); }
  | CTK_ILLOGIC { $$ = QmkCicsWord(CTK_ILLOGIC); }
  | CTK_INBFMH { $$ = QmkCicsWord(CTK_INBFMH); }
  | CTK_INPARTN { $$ = QmkCicsWord(CTK_INPARTN); }
  | CTK_INVERRTERM { $$ = QmkCicsWord(CTK_INVERRTERM); }
  | CTK_INVLDC { $$ = QmkCicsWord(CTK_INVLDC); }
  | CTK_INVMPSZ { $$ = QmkCicsWord(CTK_INVMPSZ); }
  | CTK_INVPARTN { $$ = QmkCicsWord(CTK_INVPARTN); }
  | CTK_INVPARTNSET { $$ = QmkCicsWord(CTK_INVPARTNSET); }
  | CTK_INVREQ { $$ = QmkCicsWord(CTK_INVREQ); }
  | CTK_IOERR { $$ = QmkCicsWord(CTK_IOERR); }
  | CTK_ISCINVREQ { $$ = QmkCicsWord(CTK_ISCINVREQ); }
  | CTK_ITEMERR { $$ = QmkCicsWord(CTK_ITEMERR); }
  | CTK_JIDERR { $$ = QmkCicsWord(CTK_JIDERR); }
  | CTK_LENGERR { $$ = QmkCicsWord(CTK_LENGERR); }
  | CTK_LOADING { $$ = QmkCicsWord(CTK_LOADING); }
  | CTK_LOCKED { $$ = QmkCicsWord(CTK_LOCKED); }
  | CTK_MAPERROR { $$ = QmkCicsWord(CTK_MAPERROR); }
  | CTK_MAPFAIL { $$ = QmkCicsWord(CTK_MAPFAIL); }
  | CTK_NAMEERROR { $$ = QmkCicsWord(CTK_NAMEERROR); }
  | CTK_NETNAMEIDERR { $$ = QmkCicsWord(CTK_NETNAMEIDERR); }
  | CTK_NODEIDERR { $$ = QmkCicsWord(CTK_NODEIDERR); }
  | CTK_NOJBUFSP { $$ = QmkCicsWord(CTK_NOJBUFSP); }
  | CTK_NONVAL { $$ = QmkCicsWord(CTK_NONVAL); }
  | CTK_NOPASSBKRD { $$ = QmkCicsWord(CTK_NOPASSBKRD); }
  | CTK_NOPASSBKWR { $$ = QmkCicsWord(CTK_NOPASSBKWR); }
  | CTK_NOSPACE { $$ = QmkCicsWord(CTK_NOSPACE); }
  | CTK_NOSPOOL { $$ = QmkCicsWord(CTK_NOSPOOL); }
  | CTK_NOSTART { $$ = QmkCicsWord(CTK_NOSTART); }
  | CTK_NOSTG { $$ = QmkCicsWord(CTK_NOSTG); }
  | CTK_NOTALLOC { $$ = QmkCicsWord(CTK_NOTALLOC); }
  | CTK_NOTAUTH { $$ = QmkCicsWord(CTK_NOTAUTH); }
  | CTK_NOTFND { $$ = QmkCicsWord(CTK_NOTFND); }
  | CTK_NOTOPEN { $$ = QmkCicsWord(CTK_NOTOPEN); }
  | CTK_OPENERR { $$ = QmkCicsWord(CTK_OPENERR); }
  | CTK_OUTDESCERR { $$ = QmkCicsWord(CTK_OUTDESCERR); }
  | CTK_OUTDESCRERR { $$ = QmkCicsWord(CTK_OUTDESCRERR); }
  | CTK_PARTNERIDERR { $$ = QmkCicsWord(CTK_PARTNERIDERR); }
  | CTK_PARTNFAIL { $$ = QmkCicsWord(CTK_PARTNFAIL); }
  | CTK_PGMIDERR { $$ = QmkCicsWord(CTK_PGMIDERR); }
  | CTK_QBUSY { $$ = QmkCicsWord(CTK_QBUSY); }
  | CTK_QIDERR { $$ = QmkCicsWord(CTK_QIDERR); }
  | CTK_QZERO { $$ = QmkCicsWord(CTK_QZERO); }
  | CTK_RDATT { $$ = QmkCicsWord(CTK_RDATT); }
  | CTK_RECORDBUSY { $$ = QmkCicsWord(CTK_RECORDBUSY); }
  | CTK_RETPAGE { $$ = QmkCicsWord(CTK_RETPAGE); }
  | CTK_ROLLEDBACK { $$ = QmkCicsWord(CTK_ROLLEDBACK); }
  | CTK_RTEFAIL { $$ = QmkCicsWord(CTK_RTEFAIL); }
  | CTK_RTESOME { $$ = QmkCicsWord(CTK_RTESOME); }
  | CTK_SELNERR { $$ = QmkCicsWord(CTK_SELNERR); }
  | CTK_SESSBUSY { $$ = QmkCicsWord(CTK_SESSBUSY); }
  | CTK_SESSIONERR { $$ = QmkCicsWord(CTK_SESSIONERR); }
  | CTK_SIGNAL { $$ = QmkCicsWord(CTK_SIGNAL); }
  | CTK_SPOLBUSY { $$ = QmkCicsWord(CTK_SPOLBUSY); }
  | CTK_SPOLERR { $$ = QmkCicsWord(CTK_SPOLERR); }
  | CTK_STRELERR { $$ = QmkCicsWord(CTK_STRELERR); }
  | CTK_SUPPRESSED { $$ = QmkCicsWord(CTK_SUPPRESSED); }
  | CTK_SYMBOLERR { $$ = QmkCicsWord(CTK_SYMBOLERR); }
  | CTK_SYSBUSY { $$ = QmkCicsWord(CTK_SYSBUSY); }
  | CTK_SYSIDERR { $$ = QmkCicsWord(CTK_SYSIDERR); }
  | CTK_TEMPLATERR { $$ = QmkCicsWord(CTK_TEMPLATERR); }
  | CTK_TERMERR { $$ = QmkCicsWord(CTK_TERMERR); }
  | CTK_TERMIDERR { $$ = QmkCicsWord(CTK_TERMIDERR); }
  | CTK_TRANSIDERR { $$ = QmkCicsWord(CTK_TRANSIDERR); }
  | CTK_TSIOERR { $$ = QmkCicsWord(CTK_TSIOERR); }
  | CTK_UNEXPIN { $$ = QmkCicsWord(CTK_UNEXPIN); }
  | CTK_USERIDERR { $$ = QmkCicsWord(CTK_USERIDERR); }
  | CTK_WRBRK { $$ = QmkCicsWord(CTK_WRBRK); }
  | CTK_WRONGSTAT { $$ = QmkCicsWord(CTK_WRONGSTAT); }
  /* The AID keys of HANDLE AID. */
  | CTK_ANYKEY { $$ = QmkCicsWord(CTK_ANYKEY); }
  | CTK_CLEAR { $$ = QmkCicsWord(CTK_CLEAR); }
  | CTK_CLRPARTN { $$ = QmkCicsWord(CTK_CLRPARTN); }
  | CTK_ENTER { $$ = QmkCicsWord(CTK_ENTER); }
  | CTK_LIGHTPEN { $$ = QmkCicsWord(CTK_LIGHTPEN); }
  | CTK_OPERID { $$ = QmkCicsWord(CTK_OPERID); }
  | CTK_PA1 { $$ = QmkCicsWord(CTK_PA1); }
  | CTK_PA2 { $$ = QmkCicsWord(CTK_PA2); }
  | CTK_PA3 { $$ = QmkCicsWord(CTK_PA3); }
  | CTK_PF1 { $$ = QmkCicsWord(CTK_PF1); }
  | CTK_PF2 { $$ = QmkCicsWord(CTK_PF2); }
  | CTK_PF3 { $$ = QmkCicsWord(CTK_PF3); }
  | CTK_PF4 { $$ = QmkCicsWord(CTK_PF4); }
  | CTK_PF5 { $$ = QmkCicsWord(CTK_PF5); }
  | CTK_PF6 { $$ = QmkCicsWord(CTK_PF6); }
  | CTK_PF7 { $$ = QmkCicsWord(CTK_PF7); }
  | CTK_PF8 { $$ = QmkCicsWord(CTK_PF8); }
  | CTK_PF9 { $$ = QmkCicsWord(CTK_PF9); }
  | CTK_PF10 { $$ = QmkCicsWord(CTK_PF10); }
  | CTK_PF11 { $$ = QmkCicsWord(CTK_PF11); }
  | CTK_PF12 { $$ = QmkCicsWord(CTK_PF12); }
  | CTK_PF13 { $$ = QmkCicsWord(CTK_PF13); }
  | CTK_PF14 { $$ = QmkCicsWord(CTK_PF14); }
  | CTK_PF15 { $$ = QmkCicsWord(CTK_PF15); }
  | CTK_PF16 { $$ = QmkCicsWord(CTK_PF16); }
  | CTK_PF17 { $$ = QmkCicsWord(CTK_PF17); }
  | CTK_PF18 { $$ = QmkCicsWord(CTK_PF18); }
  | CTK_PF19 { $$ = QmkCicsWord(CTK_PF19); }
  | CTK_TRIGGER { $$ = QmkCicsWord(CTK_TRIGGER); }
  | TK_USER_DEFD_WORD { $$ = QmkCicsUserWord($1); }
  ;

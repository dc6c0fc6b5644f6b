/* CICS command options: each option keyword, alone or with its argument in
   parentheses, builds its CS_CL_ node, which is handed to the CICS command
   collector at once (it places the option into the command or reports it);
   the grammar keeps no value of it. The keyword categories carry the
   option's operation code. The MAP and SET options that make RECEIVE MAP,
   SEND MAP and ADDRESS SET come before their command node and wait in the
   collector. Inside EXEC CICS, ADDRESS and LENGTH are CICS keywords, so the
   ADDRESS OF and LENGTH OF forms are written with them here. */
%code top {
#include "qmk/parser/grammar/cics_support.h"
}
%%
/* A syntax error in the list keeps its text with the command, which goes
   on with its other options. */
cics-option: cics-bare-option-word { QmkCicsOption(yyact, $1, nullptr); }
  | cics-data-area-option-word SEP_LEFT_PAR cics-data-area SEP_RIGHT_PAR { QmkCicsOption(yyact, $1, N($3)); }
  | cics-value-option-word SEP_LEFT_PAR cics-value SEP_RIGHT_PAR { QmkCicsOption(yyact, $1, N($3)); }
  | cics-length-option-word SEP_LEFT_PAR cics-length-value SEP_RIGHT_PAR { QmkCicsOption(yyact, $1, N($3)); }
  | cics-name-option-word SEP_LEFT_PAR cics-name-value SEP_RIGHT_PAR { QmkCicsOption(yyact, $1, N($3)); }
  | cics-pointer-option-word SEP_LEFT_PAR cics-pointer-ref SEP_RIGHT_PAR { QmkCicsOption(yyact, $1, N($3)); }
  | cics-file-option-word SEP_LEFT_PAR cics-file-value SEP_RIGHT_PAR { QmkCicsOption(yyact, $1, N($3)); }
  | CTK_LABEL SEP_LEFT_PAR cics-label SEP_RIGHT_PAR { QmkCicsOption(yyact, Code(CS_CL_LABEL), N($3)); }
  | CTK_UPDATE SEP_LEFT_PAR cics-update-token SEP_RIGHT_PAR { QmkCicsOption(yyact, Code(CS_CL_UPDATE), N($3)); }
  | CTK_SYSID SEP_LEFT_PAR cics-sysid-value SEP_RIGHT_PAR { QmkCicsOption(yyact, Code(CS_CL_SYSID), N($3)); }
  | CTK_DATAPOINTER SEP_LEFT_PAR cics-data-pointer SEP_RIGHT_PAR { QmkCicsOption(yyact, Code(CS_CL_DATAPOINTER), N($3)); }
  | CTK_INTERVAL SEP_LEFT_PAR cics-interval-value SEP_RIGHT_PAR { QmkCicsOption(yyact, Code(CS_CL_INTERVAL), N($3)); }
  | error { QmkCicsOptionError(yyact); }
  ;

cics-map-option: CTK_MAP SEP_LEFT_PAR cics-name-value SEP_RIGHT_PAR { QmkCicsOption(yyact, Code(CS_CL_MAP), N($3)); }
  ;

cics-set-option: CTK_SET SEP_LEFT_PAR cics-value SEP_RIGHT_PAR { QmkCicsOption(yyact, Code(CS_CL_SET), N($3)); }
  ;

/* Written without an argument (AT, CURSOR, DATESEP, PROGRAM, TIMESEP and
   UPDATE also with one). */
cics-bare-option-word: CTK_AFTER { $$ = Code(CS_CL_AFTER); }
  | CTK_ALARM { $$ = Code(CS_CL_ALARM); }
  | CTK_ALTERNATE { $$ = Code(CS_CL_ALTERNATE); }
  | CTK_ASIS { $$ = Code(CS_CL_ASIS); }
  | CTK_AT { $$ = Code(CS_CL_AT); }
  | CTK_ATTACH { $$ = Code(CS_CL_ATTACH); }
  | CTK_AUXILIARY { $$ = Code(CS_CL_AUXILIARY); }
  | CTK_BELOW { $$ = Code(CS_CL_BELOW); }
  | CTK_BUFFER { $$ = Code(CS_CL_BUFFER); }
  | CTK_CANCEL { $$ = Code(CS_CL_CANCEL); }
  | CTK_CBUFF { $$ = Code(CS_CL_CBUFF); }
  | CTK_CICSDATAKEY { $$ = Code(CS_CL_CICSDATAKEY); }
  | CTK_CNOTCOMPL { $$ = Code(CS_CL_CNOTCOMPL); }
  | CTK_COMPLETE { $$ = Code(CS_CL_COMPLETE); }
  | CTK_CONFIRM { $$ = Code(CS_CL_CONFIRM); }
  | CTK_CONSISTENT { $$ = Code(CS_CL_CONSISTENT); }
  | CTK_CURSOR { $$ = Code(CS_CL_CURSOR); }
  | CTK_DATAONLY { $$ = Code(CS_CL_DATAONLY); }
  | CTK_DATESEP { $$ = Code(CS_CL_DATESEP); }
  | CTK_DCT { $$ = Code(CS_CL_DCT); }
  | CTK_DEBKEY { $$ = Code(CS_CL_DEBKEY); }
  | CTK_DEBREC { $$ = Code(CS_CL_DEBREC); }
  | CTK_DEFAULT { $$ = Code(CS_CL_DEFAULT); }
  | CTK_DEFRESP { $$ = Code(CS_CL_DEFRESP); }
  | CTK_ENDACTIVITY { $$ = Code(CS_CL_ENDACTIVITY); }
  | CTK_EQUAL { $$ = Code(CS_CL_EQUAL); }
  | CTK_ERASE { $$ = Code(CS_CL_ERASE); }
  | CTK_ERASEAUP { $$ = Code(CS_CL_ERASEAUP); }
  | CTK_FCT { $$ = Code(CS_CL_FCT); }
  | CTK_FMH { $$ = Code(CS_CL_FMH); }
  | CTK_FOR { $$ = Code(CS_CL_FOR); }
  | CTK_FORMFEED { $$ = Code(CS_CL_FORMFEED); }
  | CTK_FREEKB { $$ = Code(CS_CL_FREEKB); }
  | CTK_FRSET { $$ = Code(CS_CL_FRSET); }
  | CTK_GENERIC { $$ = Code(CS_CL_GENERIC); }
  | CTK_GTEQ { $$ = Code(CS_CL_GTEQ); }
  | CTK_HONEOM { $$ = Code(CS_CL_HONEOM); }
  | CTK_IMMEDIATE { $$ = Code(CS_CL_IMMEDIATE); }
  | CTK_INVITE { $$ = Code(CS_CL_INVITE); }
  | CTK_L40 { $$ = Code(CS_CL_L40); }
  | CTK_L64 { $$ = Code(CS_CL_L64); }
  | CTK_L80 { $$ = Code(CS_CL_L80); }
  | CTK_LAST { $$ = Code(CS_CL_LAST); }
  | CTK_LEAVEKB { $$ = Code(CS_CL_LEAVEKB); }
  | CTK_MAIN { $$ = Code(CS_CL_MAIN); }
  | CTK_MAPONLY { $$ = Code(CS_CL_MAPONLY); }
  | CTK_MAPPED { $$ = Code(CS_CL_MAPPED); }
  | CTK_MASSINSERT { $$ = Code(CS_CL_MASSINSERT); }
  | CTK_NEXT { $$ = Code(CS_CL_NEXT); }
  | CTK_NOCHECK { $$ = Code(CS_CL_NOCHECK); }
  | CTK_NODUMP { $$ = Code(CS_CL_NODUMP); }
  | CTK_NOEDIT { $$ = Code(CS_CL_NOEDIT); }
  | CTK_NOHANDLE { $$ = Code(CS_CL_NOHANDLE); }
  | CTK_NOSUSPEND { $$ = Code(CS_CL_NOSUSPEND); }
  | CTK_NOTRUNCATE { $$ = Code(CS_CL_NOTRUNCATE); }
  | CTK_PAGING { $$ = Code(CS_CL_PAGING); }
  | CTK_PASSBK { $$ = Code(CS_CL_PASSBK); }
  | CTK_PCT { $$ = Code(CS_CL_PCT); }
  | CTK_PPT { $$ = Code(CS_CL_PPT); }
  | CTK_PRINT { $$ = Code(CS_CL_PRINT); }
  | CTK_PROGRAM { $$ = Code(CS_CL_PROGRAM); }
  | CTK_PROTECT { $$ = Code(CS_CL_PROTECT); }
  | CTK_PSEUDOBIN { $$ = Code(CS_CL_PSEUDOBIN); }
  | CTK_RBA { $$ = Code(CS_CL_RBA); }
  | CTK_REPEATABLE { $$ = Code(CS_CL_REPEATABLE); }
  | CTK_RESET { $$ = Code(CS_CL_RESET); }
  | CTK_REWRITE { $$ = Code(CS_CL_REWRITE); }
  | CTK_RRN { $$ = Code(CS_CL_RRN); }
  | CTK_SHARED { $$ = Code(CS_CL_SHARED); }
  | CTK_SIT { $$ = Code(CS_CL_SIT); }
  | CTK_STORAGE { $$ = Code(CS_CL_STORAGE); }
  | CTK_STRFIELD { $$ = Code(CS_CL_STRFIELD); }
  | CTK_SYNCONRETURN { $$ = Code(CS_CL_SYNCONRETURN); }
  | CTK_TABLES { $$ = Code(CS_CL_TABLES); }
  | CTK_TASK { $$ = Code(CS_CL_TASK); }
  | CTK_TCT { $$ = Code(CS_CL_TCT); }
  | CTK_TERMINAL { $$ = Code(CS_CL_TERMINAL); }
  | CTK_TIMESEP { $$ = Code(CS_CL_TIMESEP); }
  | CTK_UNCOMMITTED { $$ = Code(CS_CL_UNCOMMITTED); }
  | CTK_UNTIL { $$ = Code(CS_CL_UNTIL); }
  | CTK_UPDATE { $$ = Code(CS_CL_UPDATE); }
  | CTK_USERDATAKEY { $$ = Code(CS_CL_USERDATAKEY); }
  | CTK_WAIT { $$ = Code(CS_CL_WAIT); }
  ;

/* Written with an argument, by the category of the argument. */
cics-data-area-option-word: CTK_ABSTIME { $$ = Code(CS_CL_ABSTIME); }
  | CTK_DATA { $$ = Code(CS_CL_DATA); }
  | CTK_DATE { $$ = Code(CS_CL_DATE); }
  | CTK_DATEFORM { $$ = Code(CS_CL_DATEFORM); }
  | CTK_DAYCOUNT { $$ = Code(CS_CL_DAYCOUNT); }
  | CTK_DAYOFMONTH { $$ = Code(CS_CL_DAYOFMONTH); }
  | CTK_DAYOFWEEK { $$ = Code(CS_CL_DAYOFWEEK); }
  | CTK_DDMMYY { $$ = Code(CS_CL_DDMMYY); }
  | CTK_DDMMYYYY { $$ = Code(CS_CL_DDMMYYYY); }
  | CTK_FIELD { $$ = Code(CS_CL_FIELD); }
  | CTK_FROM { $$ = Code(CS_CL_FROM); }
  | CTK_FULLDATE { $$ = Code(CS_CL_FULLDATE); }
  | CTK_INPUTMSG { $$ = Code(CS_CL_INPUTMSG); }
  | CTK_INTO { $$ = Code(CS_CL_INTO); }
  | CTK_MMDDYY { $$ = Code(CS_CL_MMDDYY); }
  | CTK_MMDDYYYY { $$ = Code(CS_CL_MMDDYYYY); }
  | CTK_MONTHOFYEAR { $$ = Code(CS_CL_MONTHOFYEAR); }
  | CTK_NUMITEMS { $$ = Code(CS_CL_NUMITEMS); }
  | CTK_RESP { $$ = Code(CS_CL_RESP); }
  | CTK_RESP2 { $$ = Code(CS_CL_RESP2); }
  | CTK_RIDFLD { $$ = Code(CS_CL_RIDFLD); }
  | CTK_YEAR { $$ = Code(CS_CL_YEAR); }
  | CTK_YYDDD { $$ = Code(CS_CL_YYDDD); }
  | CTK_YYDDMM { $$ = Code(CS_CL_YYDDMM); }
  | CTK_YYMMDD { $$ = Code(CS_CL_YYMMDD); }
  | CTK_YYYYDDD { $$ = Code(CS_CL_YYYYDDD); }
  | CTK_YYYYDDMM { $$ = Code(CS_CL_YYYYDDMM); }
  | CTK_YYYYMMDD { $$ = Code(CS_CL_YYYYMMDD); }
  ;

cics-value-option-word: CTK_COMMAREA { $$ = Code(CS_CL_COMMAREA); }
  | CTK_CONVID { $$ = Code(CS_CL_CONVID); }
  | CTK_FLENGTH { $$ = Code(CS_CL_FLENGTH); }
  | CTK_ITEM { $$ = Code(CS_CL_ITEM); }
  | CTK_LENGTH { $$ = Code(CS_CL_LENGTH); }
  | CTK_MAXLENGTH { $$ = Code(CS_CL_MAXLENGTH); }
  | CTK_NUMREC { $$ = Code(CS_CL_NUMREC); }
  | CTK_QUEUE { $$ = Code(CS_CL_QUEUE); }
  | CTK_REQID { $$ = Code(CS_CL_REQID); }
  | CTK_RTERMID { $$ = Code(CS_CL_RTERMID); }
  | CTK_RTRANSID { $$ = Code(CS_CL_RTRANSID); }
  | CTK_SET { $$ = Code(CS_CL_SET); }
  | CTK_STATE { $$ = Code(CS_CL_STATE); }
  | CTK_TERMID { $$ = Code(CS_CL_TERMID); }
  | CTK_TIME { $$ = Code(CS_CL_TIME); }
  | CTK_TOKEN { $$ = Code(CS_CL_TOKEN); }
  | CTK_USERID { $$ = Code(CS_CL_USERID); }
  | CTK_USING { $$ = Code(CS_CL_USING); }
  ;

cics-length-option-word: CTK_CTLCHAR { $$ = Code(CS_CL_CTLCHAR); }
  | CTK_CURSOR { $$ = Code(CS_CL_CURSOR); }
  | CTK_DATALENGTH { $$ = Code(CS_CL_DATALENGTH); }
  | CTK_DATESEP { $$ = Code(CS_CL_DATESEP); }
  | CTK_HOURS { $$ = Code(CS_CL_HOURS); }
  | CTK_INITIMG { $$ = Code(CS_CL_INITIMG); }
  | CTK_INPUTMSGLEN { $$ = Code(CS_CL_INPUTMSGLEN); }
  | CTK_KEYLENGTH { $$ = Code(CS_CL_KEYLENGTH); }
  | CTK_LINEADDR { $$ = Code(CS_CL_LINEADDR); }
  | CTK_MAPPINGDEV { $$ = Code(CS_CL_MAPPINGDEV); }
  | CTK_MAXFLENGTH { $$ = Code(CS_CL_MAXFLENGTH); }
  | CTK_MINUTES { $$ = Code(CS_CL_MINUTES); }
  | CTK_SECONDS { $$ = Code(CS_CL_SECONDS); }
  | CTK_TIMESEP { $$ = Code(CS_CL_TIMESEP); }
  ;

cics-name-option-word: CTK_ABCODE { $$ = Code(CS_CL_ABCODE); }
  | CTK_AT { $$ = Code(CS_CL_AT); }
  | CTK_ATTACHID { $$ = Code(CS_CL_ATTACHID); }
  | CTK_DEST { $$ = Code(CS_CL_DEST); }
  | CTK_DUMPCODE { $$ = Code(CS_CL_DUMPCODE); }
  | CTK_INPARTN { $$ = Code(CS_CL_INPARTN); }
  | CTK_LDC { $$ = Code(CS_CL_LDC); }
  | CTK_MAP { $$ = Code(CS_CL_MAP); }
  | CTK_MAPSET { $$ = Code(CS_CL_MAPSET); }
  | CTK_OUTPARTN { $$ = Code(CS_CL_OUTPARTN); }
  | CTK_PROGRAM { $$ = Code(CS_CL_PROGRAM); }
  | CTK_QNAME { $$ = Code(CS_CL_QNAME); }
  | CTK_SESSION { $$ = Code(CS_CL_SESSION); }
  | CTK_TRANSID { $$ = Code(CS_CL_TRANSID); }
  ;

cics-pointer-option-word: CTK_ACEE { $$ = Code(CS_CL_ACEE); }
  | CTK_CWA { $$ = Code(CS_CL_CWA); }
  | CTK_EIB { $$ = Code(CS_CL_EIB); }
  | CTK_TCTUA { $$ = Code(CS_CL_TCTUA); }
  | CTK_TWA { $$ = Code(CS_CL_TWA); }
  ;

cics-file-option-word: CTK_DATASET { $$ = Code(CS_CL_DATASET); }
  | CTK_FILE { $$ = Code(CS_CL_FILE); }
  ;

/* The arguments. */
cics-value: CTK_ADDRESS RW_OF identifier { $$ = new QmkExprOper(SR_ADDRESS_OF, N($3)); }
  | CTK_LENGTH RW_OF identifier { $$ = new QmkExprOper(SR_LENGTH_OF, N($3)); }
  | operand { $$ = $1; }
  ;

cics-length-value: operand { $$ = $1; }
  | CTK_LENGTH RW_OF identifier { $$ = new QmkExprOper(SR_LENGTH_OF, N($3)); }
  ;

cics-pointer-ref: identifier { $$ = $1; }
  | CTK_ADDRESS RW_OF identifier { $$ = new QmkExprOper(SR_ADDRESS_OF, N($3)); }
  ;

cics-name-value: TK_NONNUM_LIT { $$ = $1; }
  | identifier { $$ = $1; }
  ;

cics-data-area: identifier { $$ = $1; }
  ;

cics-update-token: identifier { $$ = $1; }
  ;

cics-data-pointer: identifier { $$ = $1; }
  ;

cics-file-value: operand { $$ = $1; }
  ;

cics-sysid-value: operand { $$ = $1; }
  ;

cics-interval-value: operand { $$ = $1; }
  ;

cics-label: procedure-name { $$ = $1; }
  ;

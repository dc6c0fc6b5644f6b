/* The display and input attributes of a screen item: one clause node per
   attribute, handed to the screen-item collector, which holds the screen
   entry, ACCEPT item or DISPLAY item being read (the three lay the
   attributes out in the same slots). The categories' own values are null.
   Synonyms build the same node; the word written stays in its tokens. */
%code top {
#include "qmk/parser/grammar/grammar_support.h"
}
%%
screen-display-attribute: bell-word { QmkScreenClause(yyact, IX_DSPL_BELL, new QmkExprOper(DSPL_BELL)); }
  | RW_BLINK { QmkScreenClause(yyact, IX_DSPL_BLINK, new QmkExprOper(DSPL_BLINK)); }
  | RW_ERASE erase-extent { QmkScreenClause(yyact, IX_DSPL_ERASE, new QmkExprOper(DSPL_ERASE, N($2))); }
  | RW_GRID { QmkScreenClause(yyact, IX_DSPL_GRID, new QmkExprOper(DSPL_GRID)); }
  | highlight-word { QmkScreenClause(yyact, IX_DSPL_HIGH_LOW, new QmkExprOper(DSPL_HIGHLIGHT)); }
  | lowlight-word { QmkScreenClause(yyact, IX_DSPL_HIGH_LOW, new QmkExprOper(DSPL_LOWLIGHT)); }
  | RW_LEFTLINE { QmkScreenClause(yyact, IX_DSPL_LEFTLINE, new QmkExprOper(DSPL_LEFTLINE)); }
  | RW_OVERLINE { QmkScreenClause(yyact, IX_DSPL_OVERLINE, new QmkExprOper(DSPL_OVERLINE)); }
  | reverse-video-word { QmkScreenClause(yyact, IX_DSPL_REVERSE, new QmkExprOper(DSPL_REVERSE_VIDEO)); }
  | RW_SIZE optional-is operand { QmkScreenClause(yyact, IX_DSPL_SIZE, new QmkExprOper(DSPL_SIZE, N($3))); }
  | underline-word { QmkScreenClause(yyact, IX_DSPL_UNDERLINE, new QmkExprOper(DSPL_UNDERLINE)); }
  | foreground-color-word optional-is operand
    { QmkScreenClause(yyact, IX_DSPL_FOREGROUND_COLOR, new QmkExprOper(DSPL_FOREGROUND_COLOR, N($3))); }
  | background-color-word optional-is operand
    { QmkScreenClause(yyact, IX_DSPL_BACKGROUND_COLOR, new QmkExprOper(DSPL_BACKGROUND_COLOR, N($3))); }
  | RW_CONTROL optional-is operand
    { QmkScreenClause(yyact, IX_DSPL_CONTROL, new QmkExprOper(DSPL_CONTROL, N($3))); }
  ;

screen-accept-attribute: auto-word { QmkScreenClause(yyact, IX_ACCP_AUTO, new QmkExprOper(ACCP_AUTO)); }
  | full-word { QmkScreenClause(yyact, IX_ACCP_FULL, new QmkExprOper(ACCP_FULL)); }
  | required-word { QmkScreenClause(yyact, IX_ACCP_REQUIRED, new QmkExprOper(ACCP_REQUIRED)); }
  | secure-word { QmkScreenClause(yyact, IX_ACCP_SECURE, new QmkExprOper(ACCP_SECURE)); }
  | RW_ZERO_FILL { QmkScreenClause(yyact, IX_ACCP_ZERO_FILL, new QmkExprOper(ACCP_ZERO_FILL)); }
  ;

screen-blank-attribute: RW_BLANK blank-extent { QmkScreenClause(yyact, IX_DSPL_BLANK, new QmkExprOper(DSPL_BLANK, N($2))); }
  ;

erase-extent: %empty { $$ = new QmkNullExpr; }
  | RW_EOL { $$ = new QmkExprOper(DSPL_EOL); }
  | RW_EOS { $$ = new QmkExprOper(DSPL_EOS); }
  ;

blank-extent: RW_SCREEN { $$ = new QmkExprOper(DSPL_SCREEN); }
  | RW_LINE { $$ = new QmkExprOper(DSPL_LINE); }
  ;

bell-word: RW_BELL
  | RW_BEEP
  ;

highlight-word: RW_HIGHLIGHT
  | RW_BOLD
  ;

lowlight-word: RW_LOWLIGHT
  | RW_DIM
  ;

reverse-video-word: RW_REVERSE_VIDEO
  | RW_REVERSED
  ;

underline-word: RW_UNDERLINE
  | RW_UNDERLINED
  ;

foreground-color-word: RW_FOREGROUND_COLOR
  | RW_FOREGROUND_COLOUR
  ;

background-color-word: RW_BACKGROUND_COLOR
  | RW_BACKGROUND_COLOUR
  ;

auto-word: RW_AUTO
  | RW_AUTO_SKIP
  ;

full-word: RW_FULL
  | RW_LENGTH_CHECK
  ;

required-word: RW_REQUIRED
  | RW_EMPTY_CHECK
  ;

secure-word: RW_SECURE
  | RW_NO_ECHO
  ;

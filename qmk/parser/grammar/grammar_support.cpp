#include "qmk/parser/grammar/grammar_support.h"

#include <utility>

#include "qmk/expr_walk.h"
#include "qmk/message.h"

void QmkDistributeNow(QmkGrammarAction& yyact, QmkExpr* node) {
  QmkParserState* ps = yyact.ps;
  const int n = yyact.length;
  QmkTokenList** rhs = ps->posnTop + 1 - n;
  P().RdcPosn(&ps->redPosn, rhs, ps->valueTop + 1 - n, n, ps->Depth(), 0, nullptr, QmkGrammarValue(node));
  for (int i = 0; i < n; i++) {
    if (QmkTokenList* p = rhs[i]) {
      rhs[i] = nullptr;
      P().QmkDiscardPosn(p, QMK_DISCARD_POPPED);
    }
  }
  yyact.distribute = false;
}

void QmkPassFirstPosn(QmkGrammarAction& yyact) {
  QmkParserState* ps = yyact.ps;
  QmkTokenList** first = ps->posnTop + 1 - yyact.length;
  ps->redPosn = *first;
  *first = nullptr;
  yyact.distribute = false;
}

void QmkPlaceTokensBehindSlot(QmkGrammarAction& yyact, int i, QmkExpr* node, int after) {
  QmkTokenList** list = yyact.ps->posnTop + i - yyact.length;
  if (!*list || !node) return;
  QmkArgSlot* next = nullptr;
  for (int k = after + 1; k < node->ArgCount(); k++) {
    QmkArgSlot* slot = node->ArgSlots(k);
    if (!slot || QmkAbsent(slot->Arg())) continue;
    if (!next || (slot->Value() >= 0 && (next->Value() < 0 || slot->Value() < next->Value()))) next = slot;
  }
  if (next)
    next->headTokens.PrependList(**list);
  else
    node->OwnTokens().AppendList(**list);
  delete *list;
  *list = nullptr;
}

QmkExpr* QmkErrorRule(QmkGrammarAction& /*yyact*/) {
  QmkExpr* node = P().GenErrNode();
  P().QmkParserSkipPosn = 1;
  return node;
}

void QmkDiscardOperands(std::initializer_list<QmkGrammarValue*> values) {
  for (QmkGrammarValue* v : values) {
    if (v->IsNode()) P().QmkDiscardValue(*v, QMK_DISCARD_POPPED);
    *v = QmkGrammarValue();
  }
}

void QmkReduced(QmkGrammarValue& value) {
  QmkExpr* node = value.Node();
  if (!node || !P().reductionHook) return;
  P().reductionHook(&node);
  value = node;
}

QmkSymTabElt* QmkElementForImage(QmkGrammarValue* leaf) {
  QmkExpr* node = leaf->Node();
  if (!node) return nullptr;
  QmkSymTabElt* element = QmkSymTabFindOrAdd(P().currentSymTab, node->Image());
  QmkClearStackValue(leaf);
  return element;
}

QmkSymTabElt* QmkProgramNameForImage(QmkGrammarValue* leaf) {
  QmkExpr* node = leaf->Node();
  if (!node) return nullptr;
  QmkSymTabElt* element = P().FindNameInProg(node->Image());
  QmkClearStackValue(leaf);
  return element;
}

void QmkFileProcedureElement(QmkGrammarAction& yyact, QmkExpr* element) {
  QmkDistributeNow(yyact, element);
  P().ProcessNewProc(element);
  QmkGrammarValue v = element;
  QmkReduced(v);
}

void QmkFileProcedureHeader(QmkGrammarAction& yyact, int op, int category, QmkExpr* segment) {
  const bool section = op == SECTION_PROC;
  QmkGrammarValue& name = yyact.ps->valueTop[1 - yyact.length];
  QmkExpr* element = name.Node();
  QmkExpr* def = element ? P().SymTabDefine(element, category, section ? 0 : 1) : nullptr;
  QmkExpr* node =
      section ? new QmkExprOper(SECTION_PROC, def, segment, nullptr) : new QmkExprOper(PARA_PROC, def, nullptr);
  // The definition stands in for the name, so that the name's tokens go to its slot.
  name = def;
  QmkDistributeNow(yyact, node);
  // The name itself belongs to the definition; comments before it stay in the slot.
  if (def)
    if (QmkToken* word = node->ArgSlots(0)->headTokens.PopBack()) def->OwnTokens().Append(word);
  // The period goes in front of the paragraphs (the sentences).
  node->ArgSlots(section ? SECTION_PARAS : PARA_SENTENCES)->headTokens.AppendList(node->OwnTokens());
  P().ProcessNewProc(node);
  QmkGrammarValue v = node;
  QmkReduced(v);
}

void QmkFillProgram(QmkExpr* program, QmkExpr* identification, QmkExpr* environment, QmkExpr* data,
                    QmkExpr* procedure) {
  QmkExpr* const divisions[] = {identification, environment, data, procedure};
  constexpr int kSlots[] = {PROG_IDENT_DIV, PROG_ENVIR_DIV, PROG_DATA_DIV, PROG_PROC_DIV};
  // A start marker reduced in a trial that failed carries no program: the
  // recovery from the syntax error went on from the trial's furthest
  // configuration, where nothing was built. No program was started then, so
  // the divisions are those of the program the parse is in, when it has none
  // yet; otherwise they go as recovery discards text, into the error node.
  if (!program) {
    QmkParserImpl& p = P();
    QmkExpr* open = p.programDepth > 1 ? p.programStack[p.programDepth - 1] : nullptr;
    for (int slot : kSlots)
      if (open && open->ArgCount() > slot && open->Args(slot) && !open->Args(slot)->IsNull()) open = nullptr;
    if (!open) {
      for (QmkExpr* division : divisions)
        if (division) p.QmkDiscardValue(division, QMK_DISCARD_POPPED);
      return;
    }
    program = open;
  }
  for (int i = 0; i < 4; i++) program->SetArg(kSlots[i], divisions[i]);
}

QmkExpr* QmkDefineWord(const QmkGrammarValue& word, int category, int duplicateAllowed) {
  QmkExpr* element = N(word);
  return element ? P().SymTabDefine(element, category, duplicateAllowed) : nullptr;
}

void QmkStoreClause(QmkGrammarAction& yyact, QmkClauseCollector& collector, int slot, QmkExpr* clause) {
  QmkDistributeNow(yyact, clause);
  collector.SetClause(slot, clause);
}

void QmkStoreMarker(QmkGrammarAction& yyact, QmkClauseCollector& collector, int slot, QmkExpr* marker) {
  QmkDistributeNow(yyact, marker);
  collector.SetMarker(slot, marker);
}

void QmkIdentificationMarker(QmkGrammarAction& yyact, QmkExpr* marker) {
  if (!marker) return;
  const int op = marker->Oper();
  if (op != STMT_REPLACE && op != STMT_REPLACE_OFF) {
    QmkDistributeNow(yyact, marker);
    P().leadingMarkers = QmkListExpr(STMT_LIST, P().leadingMarkers, marker);
    return;
  }
  QmkTokenList text;
  QmkGatherTokensWalker(marker, text);
  QmkPreserveStatementText(text, op);
  delete marker;
  QmkTokenList*& own = yyact.ps->posnTop[0];
  if (!own) own = new QmkTokenList;
  own->AppendList(text);
}

void QmkTakeLeadingMarkers(QmkClauseCollector& collector, int slot) {
  QmkExpr* list = P().leadingMarkers;
  P().leadingMarkers = nullptr;
  if (!list) return;
  while (list->ArgCount() > 0) collector.SetMarker(slot, list->DelArg(0, 1, 0));
  delete list;
}

void QmkParagraphBodyMarker(QmkGrammarAction& yyact, QmkExpr* marker) {
  if (!marker) return;
  QmkDistributeNow(yyact, marker);
  QmkTokenList header;
  for (int below = 4; below >= 1; below--)
    if (QmkTokenList* p = yyact.ps->posnTop[-below]) header.AppendList(*p);
  marker->HeadTokens().PrependList(header);
  QmkConfigSectionCollector.SetMarker(CS_UNINLINED_COPY, marker);
}

void QmkStoreListClause(QmkGrammarAction& yyact, QmkClauseCollector& collector, int slot, int listOp, QmkExpr* clause) {
  QmkDistributeNow(yyact, clause);
  collector.AddToList(slot, listOp, clause);
}

QmkExpr* QmkTakeEntry(QmkGrammarAction& yyact, QmkClauseCollector& collector) {
  QmkExpr* node = collector.TakeNode();
  QmkDistributeNow(yyact, node);
  return node;
}

QmkExpr* QmkFrameNode(int op, std::initializer_list<QmkGrammarValue*> values) {
  bool empty = true;
  for (QmkGrammarValue* v : values) empty = empty && QmkAbsent(N(*v));
  QmkGrammarValue* const* first = values.begin();
  if (empty) {
    QmkExpr* result = N(**first);
    for (QmkGrammarValue* const* v = first + 1; v != values.end(); ++v) QmkClearStackValue(*v);
    return result;
  }
  QmkExpr* node = new QmkExprOper(op);
  int i = 0;
  for (QmkGrammarValue* v : values) node->SetArg(i++, N(*v));
  return node;
}

QmkExpr* QmkConfigurationSection(QmkGrammarAction& yyact) {
  QmkExpr* section = QmkTakeEntry(yyact, QmkConfigSectionCollector);
  bool empty = true;
  for (int i = 0; section && i < section->ArgCount(); i++) empty = empty && QmkAbsent(section->Args(i));
  if (!empty) return section;
  QmkExpr* none = new QmkNullExpr;
  if (section) {
    QmkGatherTokensWalker(section, none->OwnTokens());
    delete section;
  }
  return none;
}

void QmkDeviceClause(QmkGrammarAction& yyact, QmkExpr* device, QmkExpr* phrase) {
  const bool crt = phrase && phrase->Oper() == IOF_CRT;
  if (device && device->Oper() == IOF_CONSOLE && crt) {
    QmkExpr* clause = new QmkExprOper(SNX_CONSOLE_IS_CRT);
    QmkGatherTokensWalker(device, clause->OwnTokens());
    QmkGatherTokensWalker(phrase, clause->OwnTokens());
    QmkStoreClause(yyact, QmkSpecialNamesCollector, SN_CONSOLE, clause);
    delete device;
    delete phrase;
    return;
  }
  if (crt)
    QmkParserImpl::ParserError(MSG_ERR, QmkSrcPosnBegWalker(phrase), VString("CRT can only appear in CONSOLE IS CRT"));
  QmkStoreListClause(yyact, QmkSpecialNamesCollector, SN_FUNC_SWITCH, SNX_FUNC_SWITCH_LIST,
                     new QmkExprOper(SNX_FUNC_SWITCH, device, phrase, nullptr, nullptr));
}

void QmkCurrencySignClause(QmkExpr* clause) {
  const QmkExpr* literal = clause->Args(SNX_CURRENCY_SIGN__CHAR);
  if (literal && literal->Oper() == STR_CONST) {
    const VString value = literal->Value();
    if (value.length == 3) {
      P().currencySign = static_cast<unsigned char>(value.text[1]);
      return;
    }
  }
  QmkParserImpl::ParserError(MSG_ERR, QmkSrcPosnBegWalker(clause),
                             VString("Currency Sign literal must have length of one"));
}

QmkExpr* QmkSwitchNumber(QmkGrammarAction& yyact, QmkGrammarValue* integer) {
  QmkExpr* n = N(*integer);
  // A constant-name stands for a number known only after the parse: the
  // switch keeps it as its name.
  if (n && n->Oper() == NAMED_OBJ_USE) {
    QmkExpr* node = new QmkExprOper(SW_SWITCH, n);
    return node;
  }
  int number = 0;
  if (n && n->Oper() == INT_NUM_CONST) {
    number = static_cast<int32_t>(n->IntValue());
    if (number < 0 || number > 8) {
      QmkParserImpl::ParserError(MSG_ERR, QmkSrcPosnBegWalker(n), VFormat("Bad switch number: %d", number));
      number = 0;
    }
  }
  QmkExpr* node = new QmkExprOper(SW_SWITCH_0 + number);
  QmkDistributeNow(yyact, node);
  if (n) QmkGatherTokensWalker(n, node->OwnTokens());
  QmkClearStackValue(integer);
  return node;
}

QmkExpr* QmkUsageNode(int token) {
  const QmkDialects& d = P().dialects;
  const bool rm = QmkHasDialect(d, QMK_DIALECT_RM) || QmkHasDialect(d, QMK_DIALECT_RM85);
  const bool acu = QmkHasDialect(d, QMK_DIALECT_ACU);
  int op = DU_COMP;
  switch (token) {
    case RW_COMP:
      op = rm ? DU_COMP_RM : DU_COMP;
      break;
    case RW_COMP_1:
      op = rm ? DU_COMP_1_RM : acu ? DU_COMP_1_ACU : DU_COMP_1;
      break;
    case RW_COMP_2:
      op = acu ? DU_COMP_2_ACU : DU_COMP_2;
      break;
    default:
      break;
  }
  return new QmkExprOper(op);
}

namespace {

// The entry of the collector at its period, placed by its level under a
// holder of holderOp. A level outside 1 to 98 (reported by the level check)
// would close the hierarchy (0) or mark a COPY marker (99) and so lose the
// entry: it is placed at outsideLevel instead.
void PlaceEntry(QmkGrammarAction& yyact, QmkClauseCollector& collector, QmkExpr* level, int holderOp, int outsideLevel) {
  QmkExpr* entry = collector.TakeNode();
  QmkDistributeNow(yyact, entry);
  if (!entry) return;
  int value = level ? static_cast<int32_t>(level->IntValue()) : 0;
  if (value <= 0 || value >= 99) value = outsideLevel;
  P().ProcessDataEntry(value, entry, holderOp);
}

}  // namespace

void QmkPlaceDataEntry(QmkGrammarAction& yyact, QmkExpr* level) {
  // The deepest ordinary level: the entry stays in its record.
  PlaceEntry(yyact, QmkDataEntryCollector, level, DECL_DD, 49);
}

void QmkPlaceGroupEntry(QmkGrammarAction& yyact, QmkClauseCollector& collector, QmkExpr* level, int holderOp) {
  // Report groups and screen entries of any level may open a record: such an
  // entry opens one.
  PlaceEntry(yyact, collector, level, holderOp, 1);
}

void QmkDataListItem(QmkGrammarAction& yyact, QmkExpr* item) {
  QmkDistributeNow(yyact, item);
  if (!item) return;
  P().ProcessDataEntry(0, nullptr, 1);
  P().AppendPendingEntry(item);
}

QmkExpr* QmkReportEntry(QmkGrammarAction& yyact) {
  QmkExpr* entry = QmkTakeEntry(yyact, QmkReportDescCollector);
  if (!entry) return nullptr;
  // Every report has its own LINE-COUNTER and PAGE-COUNTER.
  const std::pair<int, const char*> counters[] = {{RD_LINE_COUNTER, "LINE-COUNTER"}, {RD_PAGE_COUNTER, "PAGE-COUNTER"}};
  for (const auto& [slot, name] : counters) {
    QmkExpr* element = QmkSymTabFindOrAdd(P().currentSymTab, name);
    entry->SetArg(slot, P().SymTabDefine(element, QMK_CAT_DATA_NAME, 1));
  }
  return entry;
}

QmkExpr* QmkScreenSection(QmkGrammarAction& yyact) {
  P().ProcessDataEntry(0, nullptr, 1);
  QmkExpr* entries = P().TakePendingEntries();
  QmkExpr* section = new QmkExprOper(SECTION_SCREEN, entries ? entries : new QmkNullExpr);
  // The header's tokens stand in front of the entries.
  QmkDistributeNow(yyact, section);
  section->ArgSlots(SECTION_SCREEN__DESCRS)->headTokens.AppendList(section->OwnTokens());
  return section;
}

QmkExpr* QmkCompareNode(const QmkGrammarValue& code, QmkExpr* subject, QmkExpr* object) {
  const int op = code.IsNode() ? 0 : static_cast<int>(code.AsNumber());
  // After error recovery the operator may be lost: the operands are kept.
  if (op < CMP_EQ || op > CMP_NOT_ZER) return QmkListExpr(LOG_AND, subject, object);
  return QmkOperArgCount(op) == 2 ? new QmkExprOper(op, subject, object) : new QmkExprOper(op, subject);
}

QmkGrammarValue QmkNegatedCode(const QmkGrammarValue& code) {
  return code.IsNode() || code.IsNull() ? code : Code(static_cast<int>(code.AsNumber()) + 13);
}

QmkExpr* QmkFillStatement(int op, const QmkGrammarValue& marker, std::initializer_list<const QmkGrammarValue*> parts) {
  QmkExpr* node = marker.Node();
  if (!node) node = new QmkExprOper(op);
  int i = 0;
  for (const QmkGrammarValue* part : parts) node->SetArg(i++, part->Node());
  return node;
}

QmkExpr* QmkFillPhrase(int op, const QmkGrammarValue& marker, const QmkGrammarValue& statements) {
  return QmkFillStatement(op, marker, {&statements});
}

QmkExpr* QmkGoToStatement(QmkGrammarValue* names, QmkGrammarValue* depending) {
  if (!QmkAbsent(depending->Node())) return new QmkExprOper(STMT_GOTO_DEPENDING, names->Node(), depending->Node());
  QmkExpr* list = names->Node();
  if (list && list->Oper() == EX_LIST && list->ArgCount() >= 2)
    QmkParserImpl::ParserError(MSG_ERR, "More than one procedure name in GO TO without DEPENDING");
  QmkClearStackValue(depending);
  return new QmkExprOper(STMT_GOTO, list);
}

QmkExpr* QmkPassingMode(int op) {
  QmkCurrentPassingMode = op;
  return new QmkExprOper(op);
}

QmkGrammarValue QmkChooseExceptionPhrase(QmkGrammarValue* at, QmkGrammarValue* invalidKey, const char* message) {
  const bool hasAt = !QmkAbsent(at->Node());
  const bool hasKey = !QmkAbsent(invalidKey->Node());
  if (hasAt && hasKey) QmkParserImpl::ParserError(MSG_ERR, message);
  QmkGrammarValue* kept = hasKey && !hasAt ? invalidKey : at;
  QmkClearStackValue(kept == at ? invalidKey : at);
  return *kept;
}

QmkGrammarValue QmkFinishDeclaratives(QmkGrammarAction& yyact, QmkGrammarValue& marker, const QmkGrammarValue& end) {
  QmkExpr* node = marker.Node();
  if (!node) node = new QmkExprOper(DECLARATIVE_SECTIONS);
  node->SetArg(DECLS_END, end.Node());
  // The words in front of the sections go to their slot.
  marker = node->Args(DECLS_SECTIONS);
  QmkDistributeNow(yyact, node);
  QmkGrammarValue value = node;
  QmkReduced(value);
  P().inDeclaratives = 0;
  P().procContainer = nullptr;
  P().ResetProcState();
  return value;
}

QmkExpr* QmkNoteStatement(QmkGrammarAction& yyact) {
  QmkAddCommentLine(nullptr);
  QmkExpr* note = new QmkExprOper(STMT_NOTE);
  QmkDistributeNow(yyact, note);
  note->OwnTokens().RemoveIf(QmkIsNoteToken);
  note->OwnTokens().AppendList(P().pendingComments);
  return note;
}

// Statement and expression builders: detached subtrees of generated nodes in
// the shapes the parser builds, so that they print from the templates and
// later transformations find them like parsed code.
#include "qmk/expr_util.h"

#include <initializer_list>

#include "qmk/expr_util_internal.h"
#include "qmk/expr_walk.h"
#include "qmk/symtab.h"

using namespace qmk_expr_util;

namespace {

// Builds COBOL statements, phrases and procedure sections by nesting small node constructors from
// the inside out. Builders that take an operand or statement list place that very node in the new
// tree, so a caller passes a clone if it needs the node elsewhere; builders that take a definition
// place a name expression for it instead. Op makes a node, ListOf gathers the nodes that are
// present, and Set fills a slot only when there is something to put there.
QmkExpr* Op(int op) { return new QmkExprOper(op); }
QmkExpr* Int(int n) { return new QmkIntNumConst(n); }

// A list of the operation holding the given nodes that are present, in order.
QmkExpr* ListOf(int op, std::initializer_list<QmkExpr*> items) {
  // This picks the overload without a node argument, so ListOf and the overload that calls it for
  // list operations do not recurse into each other.
  QmkExpr* list = Op(op);
  for (QmkExpr* item : items)
    if (item) list->AddArg(item);
  return list;
}

// A node of the operation with its first slot (first element) filled; an
// absent argument leaves a list empty.
QmkExpr* Op(int op, QmkExpr* a) { return QmkOperIsList(op) ? ListOf(op, {a}) : new QmkExprOper(op, a); }
// Unlike the overload with one node, this one neither tests for a list operation nor skips absent
// nodes: both pointers reach the constructor as given.
QmkExpr* Op(int op, QmkExpr* a, QmkExpr* b) { return new QmkExprOper(op, a, b); }

// An absent argument leaves the slot as the constructor made it. Returning the node lets a builder
// end with its last optional slot.
QmkExpr* Set(QmkExpr* node, int slot, QmkExpr* arg) {
  if (arg) node->SetArg(slot, arg);
  return node;
}

}  // namespace

QmkExpr* ShortestNameExpr(QmkExpr* def) { return QmkShortestUniqueQualNameExpr(def); }

// ---------------------------------------------------------------------------
// CALL

QmkExpr* CreateCallStatement(const VString& programName, QmkExpr* giving, QmkExpr* p1, QmkExpr* p2, QmkExpr* p3,
                             QmkExpr* p4, QmkExpr* p5) {
  Trace("CreateCallStatement -- begin\n");
  QmkExpr* call = Op(STMT_CALL);
  call->SetArg(CALL_PROGRAM, QmkStrConst::Quoted(programName));
  if (giving) call->SetArg(CALL_GIVING, Op(EX_CALL_GIVING, giving));
  QmkExpr* params = nullptr;
  // Absent parameters close up: with only p1 and p3 given, the list has two elements. The USING
  // phrase is made at the first one present, so a call without parameters gets none.
  for (QmkExpr* p : {p1, p2, p3, p4, p5}) {
    if (!p) continue;
    if (!params) {
      params = Op(EX_CALL_PARAM_LIST);
      call->SetArg(CALL_USING, Op(EX_CALL_USING, params));
    }
    params->AddArg(CreateCallParam(p));
  }
  Trace("CreateCallStatement -- end\n");
  return call;
}

QmkExpr* CreateCallParam(QmkExpr* operand) {
  if (!operand) return nullptr;
  // A ready-made parameter passes through unchanged, so a caller can build one, alter it with
  // SetCallParamType and still hand it to CreateCallStatement.
  if (operand->Oper() == EX_CALL_PARAM) return operand;
  QmkExpr* param = Op(EX_CALL_PARAM);
  const bool literal = IsLiteral(operand);
  // A literal gets BY CONTENT in both slots. Any other operand gets a null node as its phrase,
  // while the type slot still records BY REFERENCE, COBOL's default.
  param->SetArg(CALLARG_TYPE_PHRASE, literal ? Op(EX_PT_BY_CONTENT) : new QmkNullExpr);
  param->SetArg(CALLARG_IDENT_LITER, operand);
  param->SetArg(CALLARG_TYPE, Op(literal ? EX_PT_BY_CONTENT : EX_PT_BY_REFERENCE));
  return param;
}

void SetCallParamType(QmkExpr* param, int passingOp) {
  if (!param || param->Oper() == NULL_NODE) return;
  QmkCheck(param->Oper() == EX_CALL_PARAM, "Error in: SetCallParamType");
  // Both slots change together so that they agree, each with its own node because a node has a
  // single parent.
  param->SetArg(CALLARG_TYPE_PHRASE, Op(passingOp));
  param->SetArg(CALLARG_TYPE, Op(passingOp));
}

// ---------------------------------------------------------------------------
// MOVE, COMPUTE, ADD, SUBTRACT

QmkExpr* CreateStmtList(QmkExpr* a, QmkExpr* b, QmkExpr* c) { return ListOf(STMT_LIST, {a, b, c}); }

QmkExpr* CreateMoveStmt(QmkExpr* source, QmkExpr* target) {
  return Op(STMT_MOVE, source, Op(IDENT_LIST, target));
}

QmkExpr* CreateMoveIntStmt(int n, QmkExpr* def) { return CreateMoveStmt(Int(n), ShortestNameExpr(def)); }

QmkExpr* CreateMoveLowValues(QmkExpr* def) { return CreateMoveStmt(Op(FIG_LOW_VALUE), ShortestNameExpr(def)); }

QmkExpr* CreateMoveSpaces(QmkExpr* def) { return CreateMoveStmt(Op(FIG_SPACE), ShortestNameExpr(def)); }

// Converts only a SET with one clause, one destination and a source. Anything else, such as SET A
// B TO 1 with its two destinations, gives null, which the caller must handle.
QmkExpr* CreateMoveForSetTo(QmkExpr* setStmt) {
  if (!setStmt || setStmt->Oper() != STMT_SET_TO) return nullptr;
  QmkExpr* clauses = QmkSlot(setStmt, STMT_SET_TO__CLAUSES);
  if (!clauses || clauses->ArgCount() != 1) return nullptr;
  QmkExpr* clause = clauses->ArgInRange(0);
  if (!clause || clause->Oper() != EX_SET_TO_CLAUSE) return nullptr;
  QmkExpr* dests = QmkSlot(clause, SETTOCL_DESTS);
  QmkExpr* source = QmkFilledSlot(clause, SETTOCL_SRC);
  if (!dests || dests->ArgCount() != 1 || !dests->ArgInRange(0) || !source) return nullptr;
  // Cloning leaves the SET statement intact, so the caller still decides what becomes of it.
  return CreateMoveStmt(ResetFromSrcWalker(source->Clone()), ResetFromSrcWalker(dests->ArgInRange(0)->Clone()));
}

QmkExpr* CreateComputeStmt(QmkExpr* target, QmkExpr* expression) {
  QmkExpr* compute = Op(STMT_COMPUTE);
  compute->SetArg(COMPUTE_TO, Op(EX_LIST, target));
  return Set(compute, COMPUTE_FROM, expression);
}

QmkExpr* CreateAddIntStmt(int n, QmkExpr* def) {
  QmkExpr* add = Op(STMT_ADD);
  // Both sides are lists, as ADD allows several operands on each: n = 1 gives ADD 1 TO the named
  // item.
  add->SetArg(ADD_FORMAT, Op(EX_ARITH_ADD_TO, Op(EX_LIST, Int(n)), Op(EX_LIST, ShortestNameExpr(def))));
  return add;
}

QmkExpr* CreateSubtractIntStmt(int n, QmkExpr* def) {
  QmkExpr* subtract = Op(STMT_SUBTRACT);
  subtract->SetArg(SUBTRACT_FORMAT,
                   Op(EX_ARITH_SUB_FROM, Op(EX_LIST, Int(n)), Op(EX_LIST, ShortestNameExpr(def))));
  return subtract;
}

// ---------------------------------------------------------------------------
// IF, PERFORM, EVALUATE

QmkExpr* CreateIfStmt(QmkExpr* condition, QmkExpr* thenStmts, QmkExpr* elseStmts) {
  // With no branch there is no statement, and the condition has not been attached to anything. One
  // branch is enough: given only elseStmts, the THEN slot stays unfilled.
  if (!thenStmts && !elseStmts) return nullptr;
  QmkExpr* stmt = Op(STMT_IF);
  Set(stmt, IF_CONDITION, condition);
  Set(stmt, IF_THEN, thenStmts);
  if (elseStmts) stmt->SetArg(IF_ELSE, Op(EX_ELSE, elseStmts));
  stmt->SetArg(IF_END_IF, Op(EX_END_IF));
  return stmt;
}

QmkExpr* CreateNotZeroCond(QmkExpr* operand) { return Op(CMP_NOT_EQ, operand, Int(0)); }

QmkExpr* CreatePerformProc(QmkExpr* def) {
  if (!def) return nullptr;
  QmkExpr* perform = Op(STMT_PERFORM_PROC);
  // The null second slot makes the range a single procedure, with no THRU end.
  perform->SetArg(PRFP_PROC_NAME, Op(EX_PROC_RANGE, ShortestNameExpr(def), new QmkNullExpr));
  return perform;
}

namespace {
// Common frame of the inline PERFORM forms. The repeater is set unconditionally, whereas the
// statements may be absent.
QmkExpr* PerformBlock(QmkExpr* repeater, QmkExpr* stmts) {
  QmkExpr* perform = Op(STMT_PERFORM_BLOCK);
  perform->SetArg(PRFB_REPEATERS, repeater);
  Set(perform, PRFB_STATEMENTS, stmts);
  perform->SetArg(PRFB_END_PERFORM, Op(EX_END_PERFORM));
  return perform;
}
}  // namespace

QmkExpr* CreatePerformTimes(QmkExpr* count, QmkExpr* stmts) { return PerformBlock(Op(EX_PERF_TIMES, count), stmts); }

QmkExpr* CreatePerformUntil(QmkExpr* condition, QmkExpr* stmts) {
  QmkExpr* until = Op(EX_PERF_UNTIL);
  Set(until, PERF_UNTIL_COND, condition);
  return PerformBlock(until, stmts);
}

// Counts def from 1 until it exceeds last: with last = 3 the statements run for 1, 2 and 3, and
// with last = 0 they do not run, as the condition is tested first.
QmkExpr* CreatePerformVarying(QmkExpr* def, QmkExpr* last, QmkExpr* stmts) {
  QmkExpr* variation = Op(EX_PERF_VARIATION);
  variation->SetArg(PERF_VARN_VAR, ShortestNameExpr(def));
  variation->SetArg(PERF_VARN_FROM, Int(1));
  variation->SetArg(PERF_VARN_TO, Int(1));
  // The name is requested again because the variable slot already holds the first one. The node
  // passed as last is used directly.
  variation->SetArg(PERF_VARN_COND, Op(CMP_GT, ShortestNameExpr(def), last));
  QmkExpr* varying = Op(EX_PERF_VARYING);
  varying->SetArg(PERF_VARNG_VARS, Op(EX_PERF_VARN_LIST, variation));
  return PerformBlock(varying, stmts);
}

QmkExpr* CreateEvaluateStmt(QmkExpr* subject, QmkExpr* w1, QmkExpr* w2, QmkExpr* w3, QmkExpr* w4, QmkExpr* w5) {
  QmkExpr* evaluate = Op(STMT_EVALUATE);
  evaluate->SetArg(EVAL_SUBJECTS, Op(EX_EVAL_SUBJ_LIST, subject));
  // The order of the arguments matters, since EVALUATE runs the first WHEN that matches.
  evaluate->SetArg(EVAL_WHEN_BLOCKS, ListOf(EX_EVAL_WHEN_BLOCK_LIST, {w1, w2, w3, w4, w5}));
  // With no WHEN OTHER, a subject that matches no block runs nothing.
  evaluate->SetArg(EVAL_WHEN_OTHER, new QmkNullExpr);
  evaluate->SetArg(EVAL_END_EVAL, Op(EX_END_EVALUATE));
  return evaluate;
}

QmkExpr* CreateEvaluateWhenInt(int n, QmkExpr* stmts) {
  QmkExpr* range = Op(EX_EXPR_RANGE);
  // Only the start of the range is filled, so the phrase tests for n alone rather than n THRU
  // another value.
  range->SetArg(EXPR_RANGE_FROM, Int(n));
  QmkExpr* block = Op(EX_EVAL_WHEN_BLOCK);
  block->SetArg(EVAL_WB_WPS, Op(EX_EVAL_WHEN_PHRASE, Op(EX_EVAL_OBJ_LIST, range)));
  // Without statements the slot stays unfilled; in COBOL such a WHEN shares the statements of the
  // next one.
  return Set(block, EVAL_WB_STMTS, stmts);
}

// ---------------------------------------------------------------------------
// ACCEPT, WRITE, CLOSE, STOP, SET ADDRESS

QmkExpr* CreateAcceptStmt(QmkExpr* item, QmkExpr* source) {
  QmkExpr* accept = Op(ACCEPT_FUNC_ITEM);
  Set(accept, IX_ACCP_FUNC_DATA_NAME, item);
  // The FROM phrase is made unconditionally, unlike the item, which may be left out.
  accept->SetArg(IX_ACCP_FUNC_FROM, Op(ACCP_FROM, source));
  QmkExpr* stmt = Op(STMT_ACCEPT);
  stmt->SetArg(STMT_ACCEPT__ITEMS, Op(ACCEPT_ITEM_LIST, accept));
  stmt->SetArg(STMT_ACCEPT__END, Op(EX_END_ACCEPT));
  return stmt;
}

QmkExpr* CreateWriteStmt(QmkExpr* recordDef) {
  QmkExpr* write = Op(STMT_WRITE);
  // WRITE names the record, so this takes a record definition, whereas CreateCloseStmt takes that
  // of the file.
  write->SetArg(WRITE_RECORD_NAME, ShortestNameExpr(recordDef));
  return write;
}

QmkExpr* CreateCloseStmt(QmkExpr* fileDef) {
  QmkExpr* item = Op(EX_CLOSE_ITEM);
  item->SetArg(CLOSE_ITEM_FILE, ShortestNameExpr(fileDef));
  item->SetArg(CLOSE_ITEM_DEVICE, new QmkNullExpr);
  item->SetArg(CLOSE_ITEM_DISP, new QmkNullExpr);
  return Op(STMT_CLOSE, Op(EX_LIST, item));
}

QmkExpr* CreateStopRun() {
  QmkExpr* stop = Op(STMT_STOP);
  stop->SetArg(STOP_RUN, Op(EX_RUN));
  return stop;
}

QmkExpr* CreateSetToStmt(QmkExpr* destination, QmkExpr* source) {
  // One clause with one destination, the shape that CreateMoveForSetTo accepts.
  return Op(STMT_SET_TO, Op(EX_LIST, Op(EX_SET_TO_CLAUSE, Op(IDENT_LIST, destination), source)));
}

QmkExpr* CreateSetAddress(QmkExpr* destination, QmkExpr* source) {
  QmkExpr* set = Op(STMT_SET_ADDRESS);
  Set(set, SETADDR_DEST, destination);
  return Set(set, SETADDR_SRC, source);
}

// ---------------------------------------------------------------------------
// Intrinsic functions, reference modifications

namespace {
// The name goes in as a bare character string, not a quoted literal like the program name of a
// CALL.
QmkExpr* Function(const char* name, QmkExpr* argument) {
  return Op(INTR_FUNCTION, new QmkCharString(name), Op(OP_PARENS, Op(FUNC_ARG_LIST, argument)));
}
}  // namespace

QmkExpr* CreateFunctionLength(QmkExpr* argument) { return Function("LENGTH", argument); }

QmkExpr* CreateFunctionLowerCase(QmkExpr* argument) { return Function("LOWER-CASE", argument); }

QmkExpr* CreateFunctionNumval(QmkExpr* argument) { return Function("NUMVAL", argument); }

// Positions count from 1 in COBOL: start 3 with length 2 selects characters 3 and 4. An absent
// length leaves its slot unfilled, which means up to the end of the item.
QmkExpr* CreateRefMod(QmkExpr* def, QmkExpr* start, QmkExpr* length) {
  QmkExpr* refMod = Op(REFERENCE_MOD);
  refMod->SetArg(REFMOD_WHAT, ShortestNameExpr(def));
  Set(refMod, REFMOD_FROM, start);
  return Set(refMod, REFMOD_LENGTH, length);
}

QmkExpr* CreateRefModIntLen(QmkExpr* def, QmkExpr* start, int length) { return CreateRefMod(def, start, Int(length)); }

QmkExpr* CreateRefModIntFrom(QmkExpr* def, int start, QmkExpr* length) { return CreateRefMod(def, Int(start), length); }

QmkExpr* CreateRefModInts(QmkExpr* def, int start, int length) { return CreateRefMod(def, Int(start), Int(length)); }

// ---------------------------------------------------------------------------
// Sections

QmkExpr* CreateParagraph(QmkExpr* stmts, const VString& paraName) {
  // All the statements go into a single sentence, the paragraph's only one.
  QmkExpr* sentence = Op(SENTENCE);
  Set(sentence, SENTENCE__STMTS, stmts);
  QmkExpr* para = Op(PARA_PROC);
  para->SetArg(PARA_SENTENCES, Op(SENTENCE_LIST, sentence));
  // An empty name gives an unnamed paragraph and makes no definition; the current program is
  // looked up only when there is a name.
  if (!paraName.IsEmpty())
    para->SetArg(PARA_NAME, QmkNewNamedObjDef(paraName, QMK_CAT_PARA_NAME, 1, CurrentProgram("CreateParagraph")));
  return para;
}

QmkExpr* CreateSection(QmkExpr* stmts, const VString& sectionName, const VString& paraName) {
  QmkExpr* section = Op(SECTION_PROC);
  if (!sectionName.IsEmpty())
    section->SetArg(SECTION_NAME, QmkNewNamedObjDef(sectionName, QMK_CAT_SECTION_NAME, 1,
                                                    CurrentProgram("CreateSection")));
  // The section holds exactly one paragraph, made even when paraName is empty, so the statements
  // always sit at the same depth.
  section->SetArg(SECTION_PARAS, Op(PARA_PROC_LIST, CreateParagraph(stmts, paraName)));
  return section;
}

// C code of algorithm statements: assignments, if, while, for, when, assert,
// return and break, and the statements of compiled pattern matching.
#include <algorithm>
#include <optional>

#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Codegen {

using namespace DAE;
using namespace Algorithm;

namespace detail {

namespace {

// Declared ahead because the functions call each other in a circle: stmtCases needs genElse, which
// needs genStmts, which leads back to stmtCases.
long genElse(const Else& e, long t, const Context& context, Code& code);

// Emits the store into the help variable but only returns the text of the edge test. The caller
// must place that test after the store: index 3 stores localData->helpVars[3] and returns
// edge(localData->helpVars[3]).
long genWhenCondition(long index, const DAE::Exp& condition, long t, const Context& context, Code& code,
                      std::string& edge) {
  const std::string x = genExpText(condition, t, context, code);
  const std::string i = intString(index);
  code.stmts.push_back("localData->helpVars[" + i + "] = " + x + ";");
  edge = "edge(localData->helpVars[" + i + "])";
  return t;
}

// The condition code of every branch of the chain goes to cond, the if chain
// to body.
long genWhen(const Statement& stmt, long t, const Context& context, Code& cond, Code& body) {
  const STMT_WHEN& w = stmt.as<STMT_WHEN>();
  std::string head;
  // The code is gathered in local pieces and appended at the very end, so a failure anywhere in
  // the chain leaves cond and body as they were.
  Code c, b;
  long t2 = t;
  bool done = false;
  if (const auto* arr = w.condition.is<ARRAY>()) {
    std::string dummy;
    done = attempt(c, dummy, t2, [&] {
      // Each element of the array needs a help variable of its own: {c1, c2} with indices 4 and 5
      // becomes one if that joins edge(localData->helpVars[4]) and edge(localData->helpVars[5])
      // with ||. If the counts differ, the attempt fails and the array is handled as a single
      // condition.
      if (arr->elements.size() != w.helpVarIndices.size()) fail();
      std::vector<std::string> edges;
      for (size_t k = 0; k < arr->elements.size(); ++k) {
        std::string edge;
        t2 = genWhenCondition(w.helpVarIndices[k], arr->elements[k], t2, context, c, edge);
        edges.push_back(edge);
      }
      head = "if (" + join(edges, " || ") + ") {";
    });
  }
  if (!done) {
    if (w.helpVarIndices.empty()) fail();
    std::string edge;
    // Starts again from t, not t2, so the temporaries numbered during a failed attempt are not
    // counted.
    t2 = genWhenCondition(w.helpVarIndices.front(), w.condition, t, context, c, edge);
    head = "if (" + edge + ") {";
  }
  b.stmts.push_back(head);
  t2 = genStmts(w.statements, t2, context, b);
  // The open "} else" is completed by the "if (...) {" that the recursive call pushes first into
  // the same body. Nothing may be pushed between the two.
  b.stmts.push_back(w.elseWhen ? "} else" : "}");
  // The conditions of later branches go to c, ahead of the whole if chain. Every help variable is
  // thus updated on each evaluation, even when an earlier branch is the one that runs.
  if (w.elseWhen) t2 = genWhen(*w.elseWhen, t2, context, c, b);
  append(cond, c);
  append(body, b);
  return t2;
}

// The variable an assignment target names, without subscripts; none when a
// qualifier is subscripted (an element of an array of records).
std::optional<ComponentRef> assignedVariable(const DAE::Exp& target) {
  // For x[i] the result is x and for r.v[3] it is r.v, but rs[2].a gives none because its
  // qualifier is subscripted. The wildcard target names no variable either.
  const DAE::Exp* e = &target;
  while (const auto* a = e->is<ASUB>()) e = &a->array;
  const auto* c = e->is<CREF>();
  if (!c || c->componentRef.is<WILD>()) return std::nullopt;
  const ComponentRef* r = &c->componentRef;
  while (const auto* q = r->is<CREF_QUAL>()) {
    if (!q->subscripts.empty()) return std::nullopt;
    r = &q->rest;
  }
  return ::Exp::crefStripLastSubs(c->componentRef);
}

// Declared ahead for the overload on Else, since the two call each other for nested branches.
void assignedVariables(const std::vector<Statement>& stmts, std::vector<ComponentRef>& out);

void assignedVariables(const Else& e, std::vector<ComponentRef>& out) {
  if (const auto* ei = e.is<ELSEIF>()) {
    assignedVariables(ei->statements, out);
    assignedVariables(ei->elseBranch, out);
  } else if (const auto* el = e.is<ELSE>()) {
    assignedVariables(el->statements, out);
  }
}

// The variables that the statements assign, also inside nested statements.
void assignedVariables(const std::vector<Statement>& stmts, std::vector<ComponentRef>& out) {
  // A target without a nameable variable is dropped. A variable assigned twice is entered twice;
  // loopKeepLines removes the repeated lines.
  auto add = [&](const DAE::Exp& target) {
    if (auto v = assignedVariable(target)) out.push_back(std::move(*v));
  };
  for (const Statement& s : stmts) {
    if (const auto* a = s.is<STMT_ASSIGN>()) {
      add(a->lhs);
    } else if (const auto* ta = s.is<STMT_TUPLE_ASSIGN>()) {
      for (const DAE::Exp& e : ta->lhsExps) add(e);
    } else if (const auto* aa = s.is<STMT_ASSIGN_ARR>()) {
      add(CREF{aa->componentRef, aa->type});
    } else if (const auto* i = s.is<STMT_IF>()) {
      assignedVariables(i->statements, out);
      assignedVariables(i->elseBranch, out);
    } else if (const auto* f = s.is<STMT_FOR>()) {
      assignedVariables(f->statements, out);
    } else if (const auto* wl = s.is<STMT_WHILE>()) {
      assignedVariables(wl->statements, out);
    } else if (s.is<STMT_WHEN>()) {
      // Follows the chain of elsewhen branches in a loop, since each branch hangs on the one
      // before it as a statement of its own.
      for (const Statement* x = &s; x;) {
        const STMT_WHEN& w = x->as<STMT_WHEN>();
        assignedVariables(w.statements, out);
        x = w.elseWhen ? &*w.elseWhen : nullptr;
      }
    } else if (const auto* tr = s.is<STMT_TRY>()) {
      assignedVariables(tr->statements, out);
    } else if (const auto* ca = s.is<STMT_CATCH>()) {
      assignedVariables(ca->statements, out);
    }
  }
}

// The lines that keep, across the restore at the end of a pass of a loop of
// a function, the texts of the Strings that the loop stores in the
// function's variables. A loop with such lines saves the memory state once,
// before its first pass: every pass then gives back all but the texts that
// the variables still refer to, so a String built up pass by pass takes the
// room of its last value, not of all of them.
std::vector<std::string> loopKeepLines(const std::vector<Statement>& body, const Context& context) {
  std::vector<std::string> lines;
  // An empty list also tells genFor where to save the memory state: without keep lines it does so
  // at the start of each pass.
  if (isSimulationContext(context)) return lines;
  std::vector<ComponentRef> vars;
  assignedVariables(body, vars);
  for (const ComponentRef& v : vars) {
    // The type of the last part of the reference decides which Strings there are to keep; for r.s
    // that is the type of s.
    const ComponentRef* last = &v;
    while (const auto* q = last->is<CREF_QUAL>()) last = &q->rest;
    const auto* id = last->is<CREF_IDENT>();
    if (!id) continue;
    std::vector<std::string> mine;
    try {
      keepStrings(id->type, compRefCstr(v).first, mine);
    } catch (const Failure&) {
      // A variable for which no keep lines can be made is left out, and the loop is still
      // generated.
      continue;
    }
    // A variable assigned several times in the body yields equal lines, and one copy of each is
    // enough.
    for (std::string& l : mine)
      if (std::find(lines.begin(), lines.end(), l) == lines.end()) lines.push_back(std::move(l));
  }
  return lines;
}

// Writes one of two loops: a counting loop for a range, or an index loop over the elements of any
// other array. The optional tail adds code after the body but inside the pass, before the memory
// state is restored.
long genFor(const STMT_FOR& f, long t, const Context& context, Code& code, const LoopTail* tail = nullptr) {
  const Context body = withLoop(context, false);
  // Worked out before either form is chosen, because both use it to decide where the memory state
  // is saved and what runs before the restore.
  const std::vector<std::string> keeps = loopKeepLines(f.statements, context);
  // A loop over a range.
  if (::Exp::isRange(f.range)) {
    // The range loop is built apart and reaches the caller's code only on success. If it fails,
    // the array form below starts from a clean state and from the old t.
    Code c;
    std::string dummy;
    long t2 = t;
    const bool ok = attempt(c, dummy, t2, [&] {
      const RANGE& r = f.range.as<RANGE>();
      const std::string state = tempName(t2++);
      const std::string iterType = expTypeStr(f.type, f.isArray);
      const std::string shortType = expShortTypeStr(f.type);
      const std::string startVar = tempName(t2++);
      const std::string stepVar = tempName(t2++);
      const std::string stopVar = tempName(t2++);
      std::string startText, stepText, stopText;
      try {
        startText = genExpText(r.start, t2, context, c);
        // A range without a step counts up by 1.
        stepText = r.step ? genExpText(*r.step, t2, context, c) : "(1)";
        stopText = genExpText(r.stop, t2, context, c);
      } catch (const Failure&) {
        Debug::fprint("failtrace", "# Codegen.generateRangeExpressions failed\n");
        throw;
      }
      const std::string& i = f.iterator;
      c.decls.push_back(std::string(kMemoryStateType) + " " + state + ";");
      c.decls.push_back(iterType + " " + startVar + ";");
      c.decls.push_back(iterType + " " + stepVar + ";");
      c.decls.push_back(iterType + " " + stopVar + ";");
      // The bounds are stored before the loop starts, so a body that changes a variable used in
      // them does not change the number of passes.
      c.stmts.push_back(startVar + " = " + startText + "; " + stepVar + " = " + stepText + "; " + stopVar + " = " +
                        stopText + ";");
      // The iterator gets a block of its own, opened after the bounds are stored. A bound that
      // names an outer variable spelled like the iterator therefore still reads the outer one.
      c.stmts.push_back("{\n  " + iterType + " " + i + ";\n");
      if (!keeps.empty()) c.stmts.push_back(state + " = get_memory_state();");
      c.stmts.push_back("for (" + i + " = " + startVar + "; in_range_" + shortType + "(" + i + ", " + startVar +
                        ", " + stepVar + ", " + stopVar + "); " + i + " += " + stepVar + ") {");
      if (keeps.empty()) c.stmts.push_back(state + " = get_memory_state();");
      {
        // The object lives just as long as the generation of the body; the braces end it before
        // the tail and the closing lines are written.
        const LoopCrossings crossings(f.iterator, f.type, f.range, !f.isArray);
        t2 = genStmts(f.statements, t2, body, c);
      }
      if (tail) t2 = (*tail)(t2, body, c);
      // The keep lines have to stand between the body and the restore, since the restore gives
      // back the memory that the texts were built in.
      c.stmts.insert(c.stmts.end(), keeps.begin(), keeps.end());
      c.stmts.push_back("restore_memory_state(" + state + ");");
      // The last pass of a range that ends at the end of the 32-bit range:
      // the increment must not overflow.
      if (shortType == "integer" && !f.isArray)
        c.stmts.push_back("if (" + stepVar + " > 0 ? " + i + " > 2147483647 - " + stepVar + " : " + i +
                          " < (-2147483647 - 1) - " + stepVar + ") break;");
      c.stmts.push_back("}");
      // Closes the block that holds the iterator; the brace before it closed the loop itself.
      c.stmts.push_back("} /* end for*/\n");
    });
    if (ok) {
      append(code, c);
      return t2;
    }
  }
  // A loop over the elements of an array.
  const std::string state = tempName(t++);
  const std::string index = tempName(t++);
  const std::string iterType = expTypeStr(f.type, f.isArray);
  const std::string elem = tempName(t++);
  // The element type's array form names the runtime functions, while iterType is what the iterator
  // is declared as. The two coincide when each element is itself an array.
  const std::string arrayType = expTypeStr(f.type, true);
  const std::string& i = f.iterator;
  // The statements that the array expression needs are emitted here, ahead of the loop, and only
  // the resulting text is used in the header and the body.
  const std::string a = genExpText(f.range, t, context, code);
  code.decls.push_back(std::string(kMemoryStateType) + " " + state + ";");
  code.decls.push_back("int " + index + ";");
  code.decls.push_back(iterType + " " + elem + ";");
  code.stmts.push_back("{\n  " + iterType + " " + i + ";\n");
  if (!keeps.empty()) code.stmts.push_back(state + " = get_memory_state();");
  // Positions count from 1. An array of three elements gives the passes 1, 2 and 3, and an empty
  // one gives none because 1 <= 0 is false at once.
  code.stmts.push_back("for (" + index + " = 1; " + index + " <= size_of_dimension_" + arrayType + "(" + a + ", 1); " +
                       "++" + index + ") {");
  if (keeps.empty()) code.stmts.push_back(state + " = get_memory_state();");
  // A scalar element is copied out of the array at the start of the pass, so assigning to the
  // iterator would not alter the array.
  if (!f.isArray)
    code.stmts.push_back(i + " = *(" + arrayType + "_element_addr1(&" + a + ", 1, " + index + "));");
  else
    // The slice goes to the iterator, the name the body refers to.
    code.stmts.push_back("simple_index_alloc_" + iterType + "1(&" + a + ", " + index + ", &" + i + ");");
  {
    const LoopCrossings crossings(f.iterator, f.type, f.range, !f.isArray);
    t = genStmts(f.statements, t, body, code);
  }
  if (tail) t = (*tail)(t, body, code);
  code.stmts.insert(code.stmts.end(), keeps.begin(), keeps.end());
  code.stmts.push_back("restore_memory_state(" + state + ");");
  code.stmts.push_back("}");
  code.stmts.push_back("} /* end for*/\n");
  return t;
}

// Tries the cases in order until one runs to its end. If case 0 throws, the catch swallows it and
// the index moves to 1; if case 1 completes, done becomes 1 and case 2 is not tried.
long genMatchCases(const STMT_MATCHCASES& m, long t, const Context& context, Code& code) {
  const std::string index = tempName(t++);
  const std::string done = tempName(t++);
  const Context inner = withLoop(context, false);
  std::vector<Code> cases;
  // All cases are generated before any line of the loop is written, because their number is needed
  // in the loop header. The text of each expression is dropped and its statements are what make up
  // the case.
  for (const DAE::Exp& e : m.caseExps) {
    Code c;
    std::string ignored;
    t = genExp(e, t, inner, c, ignored);
    cases.push_back(std::move(c));
  }
  // Zero cases pair the single number 0 with no case: no match.
  if (cases.empty()) fail();
  const std::string n = intString(static_cast<long>(cases.size()));
  code.stmts.push_back("for (" + index + "=0; 0==" + done + " && " + index + "<" + n + ";" + index + "++) {");
  code.stmts.push_back("try {");
  code.stmts.push_back("switch (" + index + ") {");
  for (size_t k = 0; k < cases.size(); ++k) {
    code.stmts.push_back("case " + intString(static_cast<long>(k)) + ": {");
    append(code, cases[k]);
    // Set after the statements of the case, so a case that throws on the way leaves it at 0.
    code.stmts.push_back(done + " = 1;");
    // Leaves just the switch. The loop around it ends through its own test of the done variable.
    code.stmts.push_back("break;");
    code.stmts.push_back("};");
  }
  code.stmts.push_back("} /* end matchcontinue switch */");
  // Catches int, the type that STMT_THROW and a failed match throw. Exceptions of other types pass
  // through.
  code.stmts.push_back("} catch (int i) {");
  code.stmts.push_back("}");
  code.stmts.push_back("} /* end matchcontinue for */");
  // When no case has succeeded the failure is thrown on as an int, so an enclosing match can go on
  // to its next case.
  code.stmts.push_back("if (0 == " + done + ") throw 1; /* Didn't end in a valid state */");
  code.inits.push_back(done + " = 0;");
  code.decls.push_back("modelica_integer " + index + "; /* loop index */");
  code.decls.push_back("modelica_integer " + done + "; /* switch done? */");
  return t;
}

// Emits the code of one statement and returns the next free temporary number. It may leave partial
// code behind when it fails; genStmt, its caller for whole statements, rolls that back.
long stmtCases(const Statement& s, long t, const Context& context, Code& code) {
  std::string dummy;
  switch (s.ctor()) {
    case ctorIndex<Statement, STMT_ASSIGN>(): {
      const STMT_ASSIGN& a = s.as<STMT_ASSIGN>();
      const auto* c = a.lhs.is<CREF>();
      // Assigning to the wildcard keeps the statements that evaluate the right side and drops the
      // value.
      if (c && c->componentRef.is<WILD>()) {
        long t2 = t;
        if (attempt(code, dummy, t2, [&] { genExpText(a.rhs, t2, context, code); })) return t2;
      }
      // A record of the model given one of two records (r2 := if b then r1
      // else p): the choice is an if-statement, each branch assigning its
      // record, so that neither is built as a structure.
      if (const auto* i = a.rhs.is<IFEXP>(); c && i && isSimulationContext(context) && modelRecordChoice(a.type, a.rhs))
        return stmtCases(STMT_IF{i->condition, {STMT_ASSIGN{a.type, a.lhs, i->thenBranch}},
                                 ELSE{{STMT_ASSIGN{a.type, a.lhs, i->elseBranch}}}},
                         t, context, code);
      // The usual route for a variable on the left. If anything in it fails, the general form
      // further down is tried from the original t.
      if (c) {
        long t2 = t;
        if (attempt(code, dummy, t2, [&] {
              Debug::fprintln("cgas", "generate_algorithm_statement");
              // The assignment's own type wins if it is a record; otherwise the type of the right
              // side decides.
              const ExpType rt = a.type.is<ET_COMPLEX>() ? a.type : ::Exp::typeof(a.rhs);
              if (isSimulationContext(context) && rt.is<ET_COMPLEX>()) {
                // A record of the model copied from another (r2 := r1, r :=
                // p): field variable from field variable.
                const std::vector<std::string> copies = modelRecordCopyAssignments(c->componentRef, a.rhs, rt);
                // An empty list means that the right side is not a plain copy of a model record,
                // and the value is then built as a structure.
                if (!copies.empty()) {
                  code.stmts.insert(code.stmts.end(), copies.begin(), copies.end());
                  return;
                }
              }
              const std::string v = genExpText(a.rhs, t2, context, code);
              if (isSimulationContext(context) && rt.is<ET_COMPLEX>()) {
                // A record of the model: the value is taken whole before its
                // fields are written (r := R(time, r.a) reads the old r.a).
                const std::string whole = declareTemp(code, expTypeStr(rt, false), t2++);
                const std::vector<std::string> fields = modelRecordFieldAssignments(c->componentRef, rt, whole);
                // With no fields to assign one by one, the value goes on to the ordinary
                // assignment and the temporary stays unused.
                if (!fields.empty()) {
                  code.stmts.push_back(whole + " = " + v + ";");
                  code.stmts.insert(code.stmts.end(), fields.begin(), fields.end());
                  return;
                }
              }
              std::string x;
              // The target is generated after the value, so statements needed for its subscripts
              // follow those of the right side.
              t2 = genScalarLhsCref(a.type, c->componentRef, t2, context, code, x);
              // In a function a plain structure copy would make the array fields of the target
              // share the value's storage, so such records take the longer route.
              if (!isSimulationContext(context) && copiesRecordArrays(rt, c->componentRef)) {
                t2 = genRecordAssignment(x, v, rt, t2, code);
                return;
              }
              code.stmts.push_back(isSimulationContext(context) ? simulationAssignment(x, v, a.type)
                                                                : x + " = " + v + ";");
            }))
          return t2;
      }
      Debug::fprintln("cgas", "generate_algorithm_statement");
      // The marker for a written target is confined to the lambda and is gone before the right
      // side, which is only read, is generated.
      const std::string x = [&] {
        const TargetWritten written(a.lhs.is<CREF>() || a.lhs.is<ASUB>());
        return genExpText(a.lhs, t, context, code);
      }();
      const std::string v = genExpText(a.rhs, t, context, code);
      // An element of a String array of the model at a run-time position
      // keeps its own copy of the text, as a String variable does.
      if (isSimulationContext(context) && ::Exp::arrayEltType(::Exp::typeof(a.lhs)).is<ET_STRING>()) {
        code.stmts.push_back("set_string_variable((char**)&" + x + ", " + v + ");");
        return t;
      }
      code.stmts.push_back(x + " = " + v + ";");
      return t;
    }
    case ctorIndex<Statement, STMT_TUPLE_ASSIGN>(): {
      const STMT_TUPLE_ASSIGN& a = s.as<STMT_TUPLE_ASSIGN>();
      // From a constant tuple (the folded value of a call): one assignment
      // per target, in order.
      if (const auto* values = a.rhs.is<TUPLE>()) {
        // Fewer targets than values is allowed: with two targets and three values the third value
        // is ignored. More targets than values fails before anything is emitted.
        if (a.lhsExps.size() > values->elements.size()) fail();
        for (size_t k = 0; k < a.lhsExps.size(); ++k) {
          const DAE::Exp& target = a.lhsExps[k];
          t = stmtCases(STMT_ASSIGN{::Exp::typeof(target), target, values->elements[k]}, t, context, code);
        }
        return t;
      }
      // Apart from a literal tuple, only a call can supply several values. Its result is generated
      // once, and all targets are then set from that one text.
      if (!a.rhs.is<CALL>()) fail();
      const std::string r = genExpText(a.rhs, t, context, code);
      return genTupleLhsAssignment(a.lhsExps, r, 1, t, context, code);
    }
    case ctorIndex<Statement, STMT_ASSIGN_ARR>(): {
      const STMT_ASSIGN_ARR& a = s.as<STMT_ASSIGN_ARR>();
      // The pair holds the C name of the variable and the subscripts left to apply. Whether
      // subscripts remain decides between copying the whole array and assigning a part.
      const auto named = compRefCstr(a.componentRef);
      const auto& x = named.first;
      const auto& subs = named.second;
      const std::string at = expTypeStr(a.type, true);
      if (subs.empty() && isSimulationContext(context)) {
        // The values go to the variable's elements in model data, which
        // holds Integers as Reals.
        const std::string target = modelVariableCName(a.componentRef);
        std::string v = genExpText(a.rhs, t, context, code);
        // A cast is returned for element types that model data stores as Reals. The value is then
        // converted into a temporary real_array first, because a direct copy would write the wrong
        // representation.
        if (const std::optional<std::string> cast = castToModelData(::Exp::arrayEltType(a.type))) {
          const std::string r = declareTemp(code, "real_array", t++);
          code.stmts.push_back(*cast + "(&" + v + ", &" + r + ");");
          v = r;
          code.stmts.push_back("copy_real_array_data_mem(&" + v + ", &" + target + ");");
          return t;
        }
        // Each String variable keeps its own copy of its text.
        if (::Exp::arrayEltType(a.type).is<DAE::ET_STRING>()) {
          code.stmts.push_back("set_string_array_variables(&" + v + ", &" + target + ");");
          return t;
        }
        code.stmts.push_back("copy_" + at + "_data_mem(&" + v + ", &" + target + ");");
        return t;
      }
      // In a function the variable already has storage, so the elements are copied into it and the
      // array itself is not replaced.
      if (subs.empty()) {
        const std::string v = genExpText(a.rhs, t, context, code);
        code.stmts.push_back("copy_" + at + "_data(&" + v + ", &" + x + ");");
        return t;
      }
      if (isSimulationContext(context)) {
        // A part of a model variable: its elements are variables of their
        // own in model data, each set from its element of the value.
        long t2 = t;
        if (attempt(code, dummy, t2, [&] {
              // Only these four element types can be set one by one here. Any other type fails the
              // attempt and moves on to the boxed form.
              const ExpType element = ::Exp::arrayEltType(::Exp::crefLastType(a.componentRef));
              if (!element.is<ET_REAL>() && !element.is<ET_INT>() && !element.is<ET_BOOL>() &&
                  !element.is<ET_STRING>())
                fail();
              const std::vector<ComponentRef> named = namedModelElements(a.componentRef);
              const std::string v = genExpText(a.rhs, t2, context, code);
              // The elements of the value are read by flat position from 0, in step with the list
              // of named elements: for Integers the first is set from integer_get(&v, 0), the
              // second from integer_get(&v, 1).
              const std::string get = expShortTypeStr(element) + "_get(&" + v + ", ";
              for (size_t k = 0; k < named.size(); ++k) {
                std::string x;
                t2 = genScalarLhsCref(element, named[k], t2, context, code, x);
                code.stmts.push_back(simulationAssignment(x, get + intString(static_cast<long>(k)) + ")", element));
              }
            }))
          return t2;
        // Positions known only at run time (m[i, :] in a for loop): the
        // values go through a Real box of the whole variable, whose elements
        // lie in model data one after the other.
        t2 = t;
        if (attempt(code, dummy, t2, [&] {
              const auto* id = a.componentRef.is<CREF_IDENT>();
              const auto* whole = id ? id->type.is<ET_ARRAY>() : nullptr;
              // The boxed form needs a plain variable with one subscript per dimension. Each
              // dimension must also have a known size, since the sizes are written into the
              // generated call.
              if (!whole || whole->dimensions.size() != subs.size()) fail();
              const ExpType element = whole->elementType;
              if (!element.is<ET_REAL>() && !realBoxedElement(element)) fail();
              std::vector<std::string> sizes;
              for (const auto& d : whole->dimensions) {
                if (!d) fail();
                sizes.push_back(intString(*d));
              }
              std::string v = genExpText(a.rhs, t2, context, code);
              if (const std::optional<std::string> cast = castToModelData(element)) {
                const std::string r = declareTemp(code, "real_array", t2++);
                code.stmts.push_back(*cast + "(&" + v + ", &" + r + ");");
                v = r;
              }
              const std::string box = declareTemp(code, "real_array", t2++);
              // The box is laid over the variable's place in model data and is not a copy, so the
              // indexed assignment below writes straight into the model.
              code.stmts.push_back("real_array_create(&" + box + ", &" + modelVariableCName(a.componentRef) + ", " +
                                   intString(static_cast<long>(sizes.size())) + ", " + join(sizes, ", ") + ");");
              std::string spec;
              t2 = genIndexSpec(subs, t2, context, code, spec);
              code.stmts.push_back("indexed_assign_real_array(&" + v + ", &" + box + ", &" + spec + ");");
            }))
          return t2;
      }
      // Reached in functions, and in simulation code when neither attempt above succeeded.
      const std::string v = genExpText(a.rhs, t, context, code);
      // A record's array field selected whole (r.i.v[{1, 2}]) is copied in whole.
      if (a.componentRef.is<CREF_QUAL>() && selectsWhole(a.componentRef)) {
        code.stmts.push_back("copy_" + at + "_data(&" + v + ", &" + x + ");");
        return t;
      }
      std::string spec;
      t = genIndexSpec(subs, t, context, code, spec);
      code.stmts.push_back("indexed_assign_" + at + "(&" + v + ", &" + x + ", &" + spec + ");");
      return t;
    }
    case ctorIndex<Statement, STMT_IF>(): {
      const STMT_IF& i = s.as<STMT_IF>();
      // Any statements that the condition needs are placed ahead of the if.
      const std::string c = genExpText(i.condition, t, context, code);
      code.stmts.push_back("if (" + c + ") {");
      t = genStmts(i.statements, t, context, code);
      code.stmts.push_back("}");
      // The else must follow the closing brace directly. genElse therefore pushes "else {" before
      // it generates anything else, and no line may be added in between.
      return genElse(i.elseBranch, t, context, code);
    }
    case ctorIndex<Statement, STMT_FOR>(): return genFor(s.as<STMT_FOR>(), t, context, code);
    case ctorIndex<Statement, STMT_WHILE>(): {
      const STMT_WHILE& w = s.as<STMT_WHILE>();
      // The condition may need statements of its own, which have to run again before every pass.
      // They are put inside an endless loop, followed by a test that leaves it.
      code.stmts.push_back("while (1) {");
      const std::string c = genExpText(w.condition, t, context, code);
      code.stmts.push_back("if (!" + c + ") break;");
      t = genStmts(w.statements, t, withLoop(context, true), code);
      code.stmts.push_back("}");
      return t;
    }
    case ctorIndex<Statement, STMT_WHEN>(): {
      const auto* sim = context.codeKind.is<SIM_CODE>();
      // A when statement has meaning only in simulation code. There it also depends on whenCode:
      // if that is off, the statement yields nothing and t is unchanged.
      if (!sim) fail();
      if (!sim->whenCode) return t;
      Code cond, body;
      t = genWhen(s, t, context, cond, body);
      // All help variables must be set before the if chain tests their edges.
      append(code, cond);
      append(code, body);
      return t;
    }
    case ctorIndex<Statement, STMT_ASSERT>(): {
      const STMT_ASSERT& a = s.as<STMT_ASSERT>();
      const Context ext = withMode(context, ExpMode::MODE_EXTERNAL);
      // The message is built only where the condition fails (it may divide
      // by a value that is 0 while the condition holds).
      const std::string c = genExpText(a.condition, t, ext, code);
      code.stmts.push_back("if (!(" + c + ")) {");
      const std::string m = genExpText(a.message, t, ext, code);
      code.stmts.push_back("modelica_assert_failed(" + m + ");");
      code.stmts.push_back("}");
      return t;
    }
    case ctorIndex<Statement, STMT_NORETCALL>(): {
      // Just the statements that the expression adds are kept; the text of its value is not used.
      genExpText(s.as<STMT_NORETCALL>().callExp, t, context, code);
      return t;
    }
    // A jump, not a C return, so that the code behind the label still runs. The function being
    // generated has to contain the label _return.
    case ctorIndex<Statement, STMT_RETURN>(): code.stmts.push_back("goto _return;"); return t;
    case ctorIndex<Statement, STMT_BREAK>():
      // The message reports the misplaced break, but the C statement is generated all the same and
      // no failure is raised.
      if (context.loopState.is<OUTSIDE_LOOP>()) Error::addMessage(Error::BREAK_OUT_OF_LOOP, {});
      code.stmts.push_back("break;");
      return t;
    // The try block and its handler are separate statements. C++ accepts no line between them, so
    // a STMT_CATCH has to come directly after its STMT_TRY in the list.
    case ctorIndex<Statement, STMT_TRY>():
      code.stmts.push_back("try {");
      t = genStmts(s.as<STMT_TRY>().statements, t, context, code);
      code.stmts.push_back("}");
      return t;
    case ctorIndex<Statement, STMT_CATCH>():
      code.stmts.push_back("catch(int i) {");
      t = genStmts(s.as<STMT_CATCH>().statements, t, context, code);
      code.stmts.push_back("}");
      return t;
    case ctorIndex<Statement, STMT_THROW>(): code.stmts.push_back("throw 1;"); return t;
    case ctorIndex<Statement, STMT_GOTO>(): code.stmts.push_back("goto " + s.as<STMT_GOTO>().labelName + ";"); return t;
    case ctorIndex<Statement, STMT_LABEL>(): code.stmts.push_back(s.as<STMT_LABEL>().labelName + ":"); return t;
    case ctorIndex<Statement, STMT_MATCHCASES>(): return genMatchCases(s.as<STMT_MATCHCASES>(), t, context, code);
    // An unknown kind of statement fails, and genStmt turns that into a rollback and a trace
    // message.
    default: fail();
  }
}

long genElse(const Else& e, long t, const Context& context, Code& code) {
  if (e.is<NOELSE>()) return t;
  std::string dummy;
  const Mark mm = mark(code, dummy);
  try {
    if (const auto* el = e.is<ELSE>()) {
      code.stmts.push_back("else {");
      t = genStmts(el->statements, t, context, code);
      code.stmts.push_back("}");
      return t;
    }
    const ELSEIF& ei = e.as<ELSEIF>();
    // An elseif becomes an if nested in an else block, because its condition may need statements
    // that cannot stand between "else" and "if". For if a, elseif b, else the result is: else {
    // statements of b; if (b) { } else { } }.
    code.stmts.push_back("else {");
    const std::string c = genExpText(ei.condition, t, context, code);
    code.stmts.push_back("if (" + c + ") {");
    t = genStmts(ei.statements, t, context, code);
    code.stmts.push_back("}");
    t = genElse(ei.elseBranch, t, context, code);
    // Closes the outer else block, after the recursion has written the rest of the chain inside
    // it.
    code.stmts.push_back("}");
    return t;
  } catch (const Failure&) {
    // Partial lines are removed before the failure is raised again, so the caller does not see an
    // else block left open.
    rollback(code, dummy, mm);
  }
  Debug::fprint("failtrace", "-Codegen.generateElse failed\n");
  fail();
}

}  // namespace

// A record value into a record variable that holds its array fields in
// storage of its own: the structure is copied whole, then each array field
// gets its own storage back with the value's elements copied into it.
long genRecordAssignment(const std::string& x, const std::string& v, const ExpType& type, long t, Code& code) {
  const std::vector<RecordArrayField> fields = recordArrayFields(type);
  std::vector<std::pair<std::string, std::string>> kept;
  for (const RecordArrayField& f : fields) {
    std::string place = x;
    for (const std::string& n : f.names) place += "." + cIdent(n);
    const std::string own = declareTemp(code, f.arrayType, t++);
    // Saves the target's own array before the structure copy overwrites it. For a field v of r:
    // tmp1 = r.v; r = value; the elements of r.v, now the value's, are copied into tmp1; r.v =
    // tmp1.
    code.stmts.push_back(own + " = " + place + ";");
    kept.emplace_back(place, own);
  }
  code.stmts.push_back(x + " = " + v + ";");
  for (size_t k = 0; k < kept.size(); ++k) {
    // Relies on fields and kept having the same order and length. The copy must come before the
    // line that puts the own storage back, since until then the place still refers to the value's
    // elements.
    code.stmts.push_back("copy_" + fields[k].arrayType + "_data(&" + kept[k].first + ", &" + kept[k].second + ");");
    code.stmts.push_back(kept[k].first + " = " + kept[k].second + ";");
  }
  return t;
}

// Lets other generators add their own code to each pass; genArrayReduction passes a loop with no
// statements and does all its work in the tail. Keep lines are made from the loop's statements
// alone, so a String stored by the tail would not survive the restore.
long genLoop(const STMT_FOR& loop, long t, const Context& context, Code& code, const LoopTail& tail) {
  return genFor(loop, t, context, code, &tail);
}

// Either the whole statement is added to the code or nothing is. On a failure the code returns to
// its state at the mark, and the failure is raised again after the trace message.
long genStmt(const Statement& stmt, long t, const Context& context, Code& code) {
  RuntimeOptions::enter("Codegen.generateAlgorithmStatement");
  std::string dummy;
  const Mark m = mark(code, dummy);
  try {
    return stmtCases(stmt, t, context, code);
  } catch (const Failure&) {
    rollback(code, dummy, m);
  }
  Debug::fprint("failtrace", "# Codegen.generateAlgorithmStatement failed\n");
  fail();
}

// Each statement starts from the number that the one before it returned, which keeps the names of
// temporaries distinct. If a later statement fails, the earlier ones stay in the code until a
// caller rolls back or discards it.
long genStmts(const std::vector<Statement>& stmts, long t, const Context& context, Code& code) {
  for (const Statement& s : stmts) t = genStmt(s, t, context, code);
  return t;
}

}  // namespace detail

// Works on a fresh Code and returns the next free number. The caller has to carry that number on
// if the result is to share a C function with other generated code.
StmtResult generateAlgorithmStatement(const Statement& stmt, long counter, const Context& context) {
  detail::Code code;
  counter = detail::genStmt(stmt, counter, context, code);
  return {detail::definitionOf(code), counter};
}

StmtResult generateAlgorithmStatements(const std::vector<Statement>& stmts, long counter, const Context& context) {
  detail::Code code;
  counter = detail::genStmts(stmts, counter, context, code);
  return {detail::definitionOf(code), counter};
}

// Generates the statements of an algorithm section. A failure in any of them is reported in the
// trace and raised again, so no partial section is returned.
StmtResult generateAlgorithm(const Element& element, long counter, const Context& context) {
  try {
    const auto& a = element.as<DAE::ALGORITHM>();
    StmtResult r = generateAlgorithmStatements(a.algorithm.statementLst, counter, context);
    // The evaluations of the crossings at their statements count from here.
    if (const std::optional<std::string> begin = statementCrossingsBegin(a.algorithm.statementLst))
      r.first = cPrependStatements(r.first, {*begin});
    return r;
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "# Codegen.generateAlgorithm failed\n");
  fail();
}

// Gives the conditions and the if chain as two functions so that the caller can place them apart.
// The first must run before the second, which tests the help variables that the first sets.
std::tuple<CFunction, CFunction, long> generateAlgorithmWhenStatement(const Statement& stmt, long counter,
                                                                      const Context& context) {
  detail::Code cond, body;
  counter = detail::genWhen(stmt, counter, context, cond, body);
  return {detail::definitionOf(cond), detail::definitionOf(body), counter};
}

// Handles a single condition: the code stores it in the help variable of the given index, and the
// text returned beside it is the edge test to use after that code.
ExpResult generateWhenConditionExpression(long index, const DAE::Exp& condition, long counter, const Context& context) {
  detail::Code code;
  std::string edge;
  counter = detail::genWhenCondition(index, condition, counter, context, code, edge);
  return {detail::definitionOf(code), edge, counter};
}

}  // namespace Codegen

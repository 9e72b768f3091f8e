// The equation functions of the model file: functionODE, initial_function,
// initial_residual, bound_parameters, the two output functions, the two
// update functions, the residual functions of the nonlinear systems,
// functionDAE_res, checkForDiscreteVarChanges and the conditions of the
// clauses (sim_clause_condition).
#include "codegen/SimCodeC/files_internal.hpp"
#include "codegen/SimCodegen.hpp"
#include "model/Exp.hpp"
#include "util/Util.hpp"

namespace SimCodeC {

using namespace files;
using SimCode::SimEqSystem;
using Eqs = std::vector<SimEqSystem>;

namespace {

// The line break is part of the token, so callers pass s without one.
Text ln(const Text& txt, const std::string& s) { return Tpl::writeTok(txt, Tpl::ST_LINE{s + "\n"}); }
// Bodies are built at column zero and get their two spaces here, so the code that writes a part
// needs to know nothing of the frame around it.
Text indented(const Text& txt, const Text& part) {
  return Tpl::popBlock(soft(Tpl::writeText(Tpl::pushBlock(txt, Tpl::BT_INDENT{2}), part)));
}

// Chooses which kinds of equation equationBody writes; an equation of another kind is passed over
// and leaves nothing in the body.
enum class Keep { all, assigns, residuals };

bool kept(const SimEqSystem& eq, Keep keep) {
  switch (keep) {
    case Keep::assigns: return eq.is<SimCode::SIMEQ_ASSIGN>() != nullptr;
    case Keep::residuals: return eq.is<SimCode::SIMEQ_RESIDUAL>() != nullptr;
    default: return true;
  }
}

// A body text of equation elements: (body, varDecls).
Text2 equationBody(const Eqs& eqs, const Context& context, const Text& varDecls, Keep keep = Keep::all) {
  // The text starts empty but the declarations go on from varDecls, so that several bodies of one
  // C function can be built in turn, each handed the declarations of the one before.
  Text t = Tpl::pushIter(empty(), newLineSep());
  Text d = varDecls;
  for (const SimEqSystem& eq : eqs) {
    if (!kept(eq, keep)) continue;
    try {
      // The results reach t and d only after equation_ has returned: an equation that throws
      // Failure is left out, and the next one goes on from the text and declarations before it.
      auto [t2, d2] = equation_(t, eq, context, d);
      t = Tpl::nextIter(t2);
      d = d2;
    } catch (const Failure&) {
    }
  }
  return {Tpl::popIter(t), d};
}

// One element per item: the writer gives (text, varDecls) or fails.
template <class Items, class Step>
Text2 bodyOf(const Items& items, const Text& varDecls, const Tpl::IterOptions& options, Step&& step) {
  // The same loop as in equationBody, with the writer passed in. A step gets the text so far and
  // must return it extended, or unchanged where an item writes nothing; a text begun afresh would
  // lose the lines before it.
  Text t = Tpl::pushIter(empty(), options);
  Text d = varDecls;
  for (const auto& x : items) {
    try {
      auto [t2, d2] = step(t, x, d);
      t = Tpl::nextIter(t2);
      d = d2;
    } catch (const Failure&) {
    }
  }
  return {Tpl::popIter(t), d};
}

Text2 helpVarLines(const std::vector<SimCode::HelpVarInfo>& infos, const Text& varDecls) {
  return bodyOf(infos, varDecls, newLineSep(), [](const Text& t, const SimCode::HelpVarInfo& h, const Text& d) {
    // The statements a condition needs first (pre) go ahead of the line that stores it. The slot
    // written is h.index, not the place in the list.
    auto [e, pre, d2] = daeExp(empty(), h.condition, SimCode::contextSimulationDescrete, empty(), d);
    Text r = Tpl::writeText(t, pre);
    r = lit(num(lit(r, "localData->helpVars["), h.index), "] = ");
    return Text2{lit(Tpl::writeText(r, e), ";"), d2};
  });
}

// The frame of functionODE, bound_parameters and initial_residual.
Text odeFrame(const Text& txt, const char* head, bool counter, const Text& decls, const Text& body) {
  Text t = ln(ln(txt, head), "{");
  // Only initial_residual asks for the counter: each of its lines stores through
  // initialResiduals[i++].
  if (counter) t = ln(t, "  int i = 0;");
  t = ln(t, "  state mem_state;");
  t = indented(t, decls);
  t = nl(t);
  // The memory state is taken after the declarations and before the body, and put back after it,
  // so that what the body's temporaries took from the runtime's memory is released on return.
  t = ln(t, "  mem_state = get_memory_state();");
  t = nl(t);
  t = indented(t, body);
  t = nl(t);
  t = ln(t, "  restore_memory_state(mem_state);");
  t = nl(t);
  t = ln(t, "  return 0;");
  return lit(t, "}");
}

// The two update functions differ in their head only. The help variables are stored after all the
// equations, so their conditions read the values this update has just computed.
Text updateFrame(const Text& txt, const char* head, const Eqs& allEquations,
                 const std::vector<SimCode::HelpVarInfo>& helpVarInfo) {
  auto [a, d1] = equationBody(allEquations, SimCode::contextSimulationDescrete, empty());
  // d1 goes in and d2 comes out holding the declarations of both parts, which is why d2 alone is
  // written into the frame.
  auto [b, d2] = helpVarLines(helpVarInfo, d1);
  Text t = ln(ln(txt, head), "{");
  t = ln(t, "  state mem_state;");
  t = indented(t, d2);
  t = nl(t);
  // The generated flag stays 0 while initial() holds and is 1 in any other update. It is set
  // before the body and cleared after it, so it has its value for the whole of the equations and
  // help variables.
  t = ln(t, "  inUpdate=initial()?0:1;");
  t = nl(t);
  t = ln(t, "  mem_state = get_memory_state();");
  t = nl(t);
  t = indented(t, a);
  t = indented(t, b);
  t = nl(t);
  t = ln(t, "  restore_memory_state(mem_state);");
  t = nl(t);
  t = ln(t, "  inUpdate=0;");
  t = nl(t);
  t = ln(t, "  return 0;");
  return lit(t, "}");
}

// The bodies are written in the order given, inside one memory state. decls must hold the
// declarations of all of them, since they share one C scope.
Text outputFrame(const Text& txt, const char* comment, const char* head, const Text& decls,
                 const std::vector<Text>& bodies) {
  Text t = ln(ln(ln(txt, comment), head), "{");
  t = ln(t, "  state mem_state;");
  t = indented(t, decls);
  t = nl(t);
  t = ln(t, "  mem_state = get_memory_state();");
  for (const Text& b : bodies) t = indented(t, b);
  t = ln(t, "  restore_memory_state(mem_state);");
  t = nl(t);
  t = ln(t, "  return 0;");
  return lit(t, "}");
}

}  // namespace

// The generated name and its empty parameter list are relied on elsewhere: functionDAE_res and
// function_zeroCrossing both call functionODE().
Text functionOde(const Text& txt, const Eqs& stateEquations) {
  auto [body, decls] = equationBody(stateEquations, SimCode::contextOther, empty());
  return odeFrame(txt, "int functionODE()", false, decls, body);
}

Text functionBoundParameters(const Text& txt, const Eqs& parameterEquations) {
  auto [body, decls] = equationBody(parameterEquations, SimCode::contextOther, empty(), Keep::assigns);
  return odeFrame(txt, "int bound_parameters()", false, decls, body);
}

// All assignments come first and the save lines after them, in the same order. For p = 2 and q = p
// + 1 the body is the two assignments, then save(p); and save(q);, so each save sees a value
// already set.
Text functionBoundToInitialParameters(const Text& txt, const Eqs& equations) {
  auto [body, decls] = equationBody(equations, SimCode::contextOther, empty(), Keep::assigns);
  // A discrete variable's start is its pre value in the initialisation (a
  // parameter's pre value is the parameter).
  Text saves = Tpl::pushIter(empty(), newLineSep());
  for (const SimEqSystem& eq : equations)
    if (const auto* a = eq.is<SimCode::SIMEQ_ASSIGN>())
      saves = Tpl::nextIter(str(saves, "save(" + render(cref(empty(), a->cref)) + ");"));
  body = nl(body);
  body = Tpl::writeText(body, Tpl::popIter(saves));
  return odeFrame(txt, "int initial_bound_parameters()", false, decls, body);
}

Text functionInitialResidual(const Text& txt, const Eqs& residualEquations) {
  auto [body, decls] =
      bodyOf(residualEquations, empty(), newLineSep(), [](const Text& t, const SimEqSystem& eq, const Text& d) {
        // An equation that is not a residual takes no slot: no line is written, so i does not
        // move.
        const auto* r = eq.is<SimCode::SIMEQ_RESIDUAL>();
        if (!r) return Text2{t, d};
        // A string literal has no number to store, but its slot is still written and i moves on,
        // so the residuals after it keep their places.
        if (r->exp.is<DAE::SCONST>()) return Text2{lit(t, "localData->initialResiduals[i++] = 0;"), d};
        // An equation between two Strings holds where their texts agree: its
        // residual is 0 then and 1 where they differ.
        // (The operator of an element of a function's String array output,
        // s[2] = f(n)[2], may carry the whole array's type.)
        if (const auto* b = r->exp.is<DAE::BINARY>();
            b && b->op.is<DAE::SUB>() &&
            (::Exp::typeof(r->exp).is<DAE::ET_STRING>() || Codegen::valueType(b->left).is<DAE::ET_STRING>() ||
             Codegen::valueType(b->right).is<DAE::ET_STRING>())) {
          auto [x, p1, d1] = daeExp(empty(), b->left, SimCode::contextOther, empty(), d);
          // The statements of the left operand (p1) are handed on, so p2 holds those of both sides
          // and is the only one to write ahead of the comparison.
          auto [y, p2, d2] = daeExp(empty(), b->right, SimCode::contextOther, p1, d1);
          Text out = lit(Tpl::writeText(t, p2), "localData->initialResiduals[i++] = (strcmp(");
          out = lit(Tpl::writeText(lit(Tpl::writeText(out, x), ", "), y), ") != 0);");
          return Text2{out, d2};
        }
        auto [e, pre, d2] = daeExp(empty(), r->exp, SimCode::contextOther, empty(), d);
        Text out = lit(Tpl::writeText(t, pre), "localData->initialResiduals[i++] = ");
        return Text2{lit(Tpl::writeText(out, e), ";"), d2};
      });
  return odeFrame(txt, "int initial_residual()", true, decls, body);
}

Text functionInitialResidualName(const Text& txt, const std::vector<std::string>& residualNames) {
  std::string code = SimCodegen::initialResidualNameFunction(residualNames);
  while (!code.empty() && code.back() == '\n') code.pop_back();
  Text t = txt;
  // Cuts the code at its line breaks, one token for each line. "a\nb\n" is first trimmed to
  // "a\nb"; the loop then writes "a" and sets at to 2, and the last piece, "b", is left for the
  // line after the loop.
  size_t at = 0;
  for (size_t end = code.find('\n'); end != std::string::npos; at = end + 1, end = code.find('\n', at))
    t = ln(t, code.substr(at, end - at));
  t = ln(t, code.substr(at));
  // The runtime runs the when-clauses that fired through function_when:
  // the sorted equations of this file leave them to it.
  t = nl(t);
  return lit(t, "int sim_clauses_in_function_when() { return 1; }");
}

// Unlike the frames above, this function takes no memory state. The trace lines follow all the
// assignments, so they print the start values as they stand at the end.
Text functionInitial(const Text& txt, const Eqs& initialEquations) {
  auto [body, decls] = equationBody(initialEquations, SimCode::contextOther, empty(), Keep::assigns);
  Text t = ln(ln(txt, "int initial_function()"), "{");
  t = indented(t, decls);
  t = nl(t);
  t = indented(t, body);
  t = nl(t);
  Text traces = Tpl::pushIter(empty(), newLineSep());
  for (const SimEqSystem& eq : initialEquations) {
    const auto* a = eq.is<SimCode::SIMEQ_ASSIGN>();
    if (!a) continue;
    // The rendered reference serves twice in the trace: in quotes as the name for %s, and bare as
    // the value for %f. For x the arguments are "x", x.
    const std::string n = render(cref(empty(), a->cref));
    traces = Tpl::nextIter(str(traces, "if (sim_verbose) { printf(\"Setting variable start value: %s(start=%f)\\n\", \"" +
                                           n + "\", " + n + "); }"));
  }
  t = indented(t, Tpl::popIter(traces));
  t = nl(t);
  t = ln(t, "  return 0;");
  return lit(t, "}");
}

Text functionDaeOutput(const Text& txt, const Eqs& outputContEquations, const Eqs& removedEquations) {
  // Both parts are written in the non-discrete context, and the second goes on from the
  // declarations of the first.
  auto [a, d1] = equationBody(outputContEquations, SimCode::contextSimulationNonDescrete, empty());
  auto [b, d2] = equationBody(removedEquations, SimCode::contextSimulationNonDescrete, d1);
  return outputFrame(txt, "/* for continuous time variables */", "int functionDAE_output()", d2, {a, b});
}

Text functionDaeOutput2(const Text& txt, const Eqs& outputDiscEquations, const Eqs& removedEquations,
                        const std::vector<Algorithm::Statement>& asserts) {
  // The output functions run at every output point and root search: a when
  // statement written here would fire outside the event iteration (the
  // update functions run the when statements).
  auto [a, d1] = equationBody(outputDiscEquations, SimCode::contextSimulationNonDescrete, empty());
  auto [b, d2] = equationBody(removedEquations, SimCode::contextSimulationDescrete, d1);
  // The asserts come after every block of the instant, continuous (in
  // functionDAE_output, which runs first), discrete and removed. They are
  // the statements of sections that only check: a when statement among
  // them assigns nothing, so it is written here, where its check runs at
  // the first point its condition holds, as the default road does.
  auto [c, d3] =
      bodyOf(asserts, d2, newLineSep(), [](const Text& t, const Algorithm::Statement& s, const Text& d) {
        // An assert whose statement fails to be written is skipped by bodyOf, and those after it
        // are still written.
        return algStatement(t, s, SimCode::contextSimulationDescrete, d);
      });
  return outputFrame(txt, "/* for discrete time variables */", "int functionDAE_output2()", d3, {a, b, c});
}

Text functionUpdateDependents(const Text& txt, const Eqs& allEquations,
                              const std::vector<SimCode::HelpVarInfo>& helpVarInfo) {
  return updateFrame(txt, "int function_updateDependents()", allEquations, helpVarInfo);
}

Text functionUpdateDepend(const Text& txt, const Eqs& allEquations,
                          const std::vector<SimCode::HelpVarInfo>& helpVarInfo) {
  return updateFrame(txt, "int function_updateDepend()", allEquations, helpVarInfo);
}

Text functionExtraResudials(const Text& txt, const Eqs& allEquations) {
  // Two line breaks between the elements leave one blank line between the generated functions.
  Text t = Tpl::pushIter(txt, sepOptions(Tpl::ST_STRING_LIST{{"\n", "\n"}, true}));
  for (const SimEqSystem& eq : allEquations) {
    const auto* nls = eq.is<SimCode::SIMEQ_NONLINEAR>();
    if (!nls) continue;
    try {
      // Each system becomes a C function of its own, so its declarations start from empty and are
      // not carried to the next system.
      auto [body, decls] = bodyOf(nls->equations, empty(), newLineSep(),
                                  [](const Text& b, const SimEqSystem& r, const Text& d) {
                                    const auto* res = r.is<SimCode::SIMEQ_RESIDUAL>();
                                    if (!res) return Text2{b, d};
                                    auto [e, pre, d2] =
                                        daeExp(empty(), res->exp, SimCode::contextSimulationDescrete, empty(), d);
                                    // The place in res is the iteration's own counter, read from b
                                    // before this element is finished: the first residual goes to
                                    // res[0], the second to res[1].
                                    Text out = lit(num(lit(Tpl::writeText(b, pre), "res["), Tpl::getIteri_i0(b)), "] = ");
                                    return Text2{lit(Tpl::writeText(out, e), ";"), d2};
                                  });
      // The system's index names the function, for example residualFunc3 for index 3, so two
      // systems of one model must not share an index.
      Text f = ln(t, "void residualFunc" + intString(nls->index) + "(int *n, double* xloc, double* res, int* iflag)");
      f = ln(f, "{");
      f = ln(f, "  state mem_state;");
      f = indented(f, decls);
      f = ln(f, "  mem_state = get_memory_state();");
      f = indented(f, body);
      f = ln(f, "  restore_memory_state(mem_state);");
      // t takes the function only when it is complete; a failure before this leaves no
      // half-written function behind.
      t = Tpl::nextIter(lit(f, "}"));
    } catch (const Failure&) {
    }
  }
  return Tpl::popIter(t);
}

Text functionDaeRes(const Text& txt) {
  // The generated function points localData at the solver's x and at a scratch array, sets the
  // time, and runs functionODE. The scratch array keeps functionODE from overwriting the
  // derivatives held at entry, which are needed for the difference: 3.0 computed against 2.5 held
  // gives a delta of 0.5. The pointers and the time are put back before modelErrorCode is looked
  // at, so they are restored on an error too; the error is passed on as *ires = -1 and then
  // cleared.
  static const char* const lines[] = {
      "int functionDAE_res(double *t, double *x, double *xd, double *delta,",
      "                    long int *ires, double *rpar, long int* ipar)",
      "{",
      "  int i;",
      "  double temp_xd[NX];",
      "  double* statesBackup;",
      "  double* statesDerivativesBackup;",
      "  double timeBackup;",
      "",
      "  statesBackup = localData->states;",
      "  statesDerivativesBackup = localData->statesDerivatives;",
      "  timeBackup = localData->timeValue;",
      "  localData->states = x;",
      "",
      "  for (i=0; i<localData->nStates; i++) {",
      "    temp_xd[i] = localData->statesDerivatives[i];",
      "  }",
      "",
      "  localData->statesDerivatives = temp_xd;",
      "  localData->timeValue = *t;",
      "",
      "  functionODE();",
      "",
      "  /* get the difference between the temp_xd(=localData->statesDerivatives)",
      "     and xd(=statesDerivativesBackup) */",
      "  for (i=0; i < localData->nStates; i++) {",
      "    delta[i] = localData->statesDerivatives[i] - statesDerivativesBackup[i];",
      "  }",
      "",
      "  localData->states = statesBackup;",
      "  localData->statesDerivatives = statesDerivativesBackup;",
      "  localData->timeValue = timeBackup;",
      "",
      "  if (modelErrorCode) {",
      "    if (ires) {",
      "      *ires = -1;",
      "    }",
      "    modelErrorCode =0;",
      "  }",
      "",
      "  return 0;"};
  Text t = txt;
  for (const char* l : lines) t = *l ? ln(t, l) : nl(t);
  // The brace is kept out of the table because ln would put a line break after it.
  return lit(t, "}");
}

Text functionCheckForDiscreteVarChanges(const Text& txt, const std::vector<SimCode::HelpVarInfo>& helpVarInfo,
                                        const std::vector<DAE::ComponentRef>& discreteModelVars) {
  Text t = ln(ln(txt, "int checkForDiscreteVarChanges()"), "{");
  t = ln(t, "  int needToIterate = 0;");
  t = nl(t);
  // The block is opened by hand, since the iterations below write straight into t; it has to be
  // popped before the closing brace.
  t = Tpl::pushBlock(t, Tpl::BT_INDENT{2});
  Text edges = Tpl::pushIter(t, newLineSep());
  for (const SimCode::HelpVarInfo& h : helpVarInfo) {
    // A help variable with no clause raises no event, but the loop over localData->helpVars below
    // still checks it for a change.
    if (h.whenClause == -1) continue;
    // Events of clauses are numbered after the zero crossings. The sum is left to the generated C:
    // clause 2 gives AddEvent(2 + localData->nZeroCrossing), which is event 7 in a model with 5
    // crossings.
    edges = Tpl::nextIter(str(edges, "if (edge(localData->helpVars[" + intString(h.index) + "])) AddEvent(" +
                                         intString(h.whenClause) + " + localData->nZeroCrossing);"));
  }
  t = nl(soft(Tpl::popIter(edges)));
  Text changes = Tpl::pushIter(t, newLineSep());
  // A changed discrete variable adds no event here; it only asks for another round of the event
  // iteration.
  for (const DAE::ComponentRef& v : discreteModelVars) {
    changes = Tpl::nextIter(lit(cref(lit(changes, "if (change("), v), ")) { needToIterate = 1; }"));
  }
  t = soft(Tpl::popIter(changes));
  t = nl(t);
  t = ln(t, "for (long i = 0; i < localData->nHelpVars; i++) {");
  t = ln(t, "  if (change(localData->helpVars[i])) {");
  t = ln(t, "    needToIterate=1;");
  t = ln(t, "  }");
  t = ln(t, "}");
  t = nl(t);
  t = ln(t, "return needToIterate;");
  t = Tpl::popBlock(t);
  return lit(t, "}");
}

Text functionClauseConditions(const Text& txt, const std::vector<SimCode::HelpVarInfo>& helpVarInfo) {
  // The condition of each clause (its first helper variable's).
  std::vector<const DAE::Exp*> conditions;
  for (const SimCode::HelpVarInfo& h : helpVarInfo) {
    if (h.whenClause < 0) continue;
    const size_t c = static_cast<size_t>(h.whenClause);
    // The table grows to the highest clause seen. If the first help variable belongs to clause 3,
    // it gets 4 entries, and 0 to 2 stay null until a help variable of theirs turns up.
    if (c >= conditions.size()) conditions.resize(c + 1, nullptr);
    if (!conditions[c]) conditions[c] = &h.condition;
  }
  std::vector<std::string> first;
  for (size_t c = 0; c < conditions.size(); ++c) {
    // Each clause is mapped to the lowest clause with an equal condition, compared as expressions
    // and not as pointers: conditions A, B, A give first[] = {0, 1, 0}. A clause with no condition
    // maps to itself.
    size_t f = c;
    for (size_t e = 0; e < c && conditions[c]; ++e)
      if (conditions[e] && *conditions[e] == *conditions[c]) {
        f = e;
        break;
      }
    first.push_back(intString(static_cast<long>(f)));
  }
  Text t = ln(ln(txt, "int sim_clause_condition(int i)"), "{");
  // With no clauses the table would have no elements, which standard C does not allow, so the
  // function just returns its argument.
  if (first.empty()) {
    t = ln(t, "  return i;");
  } else {
    t = ln(t, "  static const int first[] = {" + Util::stringDelimitList(first, ", ") + "};");
    // The range check lets any other number through unchanged, so the table is never read outside
    // its bounds.
    t = ln(t, "  return i >= 0 && i < " + intString(static_cast<long>(first.size())) + " ? first[i] : i;");
  }
  return lit(t, "}");
}

}  // namespace SimCodeC

// The simulation methods of the C# model class and their list helpers:
// outputs, inputs, zero crossings and their handling, when clauses, updates,
// the ODE, initial values and residuals, bound parameters and the test for
// changed discrete variables.
#include "codegen/SimCodeCSharp/internal.hpp"
#include "platform/System.hpp"

namespace SimCodeCSharp {

using namespace detail;

namespace {

// Writes the equations in list order through equation_. The context is passed on unchanged, and it
// is the one thing in which the callers below differ.
Text equations(const Text& txt, const std::vector<SimEqSystem>& eqs, const Context& context) {
  return eachElement(txt, eqs, [&](const Text& t, const SimEqSystem& eq) { return equation_(t, eq, context); });
}

// Only the simple assignments, each by equation_.
Text assignments(const Text& txt, const std::vector<SimEqSystem>& eqs) {
  return eachElement(txt, eqs, [](const Text& t, const SimEqSystem& eq) {
    // An equation of another kind ends in fail() before anything is written for it, so equation_
    // is reached with assignments alone.
    if (!eq.is<SimCode::SIMEQ_ASSIGN>()) fail();
    return equation_(t, eq, SimCode::contextOther);
  });
}

// Writes helpVars[i] = condition; for each entry. The slot is the entry's own index, not its place
// in the list, so the order of the list does not decide where a value goes.
Text helpVarAssignments(const Text& txt, const std::vector<SimCode::HelpVarInfo>& hvs) {
  return eachElement(txt, hvs, [](const Text& t, const SimCode::HelpVarInfo& hv) {
    // expTexts gives the expression and the statements it depends on. Those statements (p) have to
    // be written before the line that uses e; the other writers in this file follow the same
    // order.
    auto [e, p] = expTexts(hv.condition, SimCode::contextSimulationDescrete);
    Text out = str(num(str(soft(Tpl::writeText(t, p)), "helpVars["), hv.index), "] = ");
    // helpVars is a double array in the generated class, so the condition is written as a double
    // rather than as it stands.
    return str(writeAsDouble(out, hv.condition, e), ";");
  });
}

Text zeroCrossings(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zcs) {
  return eachElement(txt, zcs, [](const Text& t, const DAELow::ZeroCrossing& z) {
    // The number of a crossing is its position in the list. FunZeroCrossing and
    // FunOnlyZeroCrossings are both written from the same list, so a given crossing has the same
    // gout slot in both.
    return zeroCrossing(t, z.relation, Tpl::getIteri_i0(t));
  });
}

// An iteration with a new line between the elements.
template <class F>
Text eachLine(const Text& txt, F&& body) {
  return iterate(txt, newLineIter(), body);
}

// Shared body of FunUpdateDependents and FunUpdateDepend. The head opens the method and sets
// isInUpdate; the end sets it back to false, so the flag covers exactly the equations and
// conditions in between. The parameter named second picks between helpers that do the same work,
// so the two methods differ only in their heads.
Text update(const Text& txt, const std::vector<std::string>& head, const std::vector<SimEqSystem>& allEquations,
            const std::vector<SimCode::HelpVarInfo>& helpVarInfo, bool second) {
  // Reset once for the whole method, before the first equation; the help variables that follow
  // carry on from there and do not restart the count.
  System::tmpTickReset(1);
  Text t = indent(lines(txt, head, true), 2);
  // The equations come before the help variables, because the conditions are to be computed from
  // the values these equations have just set.
  t = soft(eachLine(t, [&](const Text& in) { return second ? lm_44(in, allEquations) : lm_41(in, allEquations); }));
  t = soft(eachLine(t, [&](const Text& in) { return second ? lm_45(in, helpVarInfo) : lm_42(in, helpVarInfo); }));
  t = Tpl::popBlock(lines(t, {"\n", "isInUpdate = false;\n"}, true));
  return str(t, "}");
}

}  // namespace

// The wrappers from here on fix the context of each list: non-discrete for FunDAEOutput, discrete
// for FunDAEOutput2 and the two update methods, and the general one for FunODE, the initial values
// and the bound parameters.
Text lm_26(const Text& txt, const std::vector<SimEqSystem>& e) { return equations(txt, e, SimCode::contextSimulationNonDescrete); }
Text lm_27(const Text& txt, const std::vector<SimEqSystem>& e) { return equations(txt, e, SimCode::contextSimulationNonDescrete); }
Text lm_29(const Text& txt, const std::vector<SimEqSystem>& e) { return equations(txt, e, SimCode::contextSimulationDescrete); }
Text lm_30(const Text& txt, const std::vector<SimEqSystem>& e) { return equations(txt, e, SimCode::contextSimulationDescrete); }
Text lm_41(const Text& txt, const std::vector<SimEqSystem>& e) { return equations(txt, e, SimCode::contextSimulationDescrete); }
Text lm_44(const Text& txt, const std::vector<SimEqSystem>& e) { return equations(txt, e, SimCode::contextSimulationDescrete); }
Text lm_56(const Text& txt, const std::vector<SimEqSystem>& e) { return equations(txt, e, SimCode::contextOther); }
Text lm_58(const Text& txt, const std::vector<SimEqSystem>& e) { return assignments(txt, e); }
Text lm_67(const Text& txt, const std::vector<SimEqSystem>& e) { return assignments(txt, e); }
Text lm_42(const Text& txt, const std::vector<SimCode::HelpVarInfo>& h) { return helpVarAssignments(txt, h); }
Text lm_45(const Text& txt, const std::vector<SimCode::HelpVarInfo>& h) { return helpVarAssignments(txt, h); }
Text lm_36(const Text& txt, const std::vector<DAELow::ZeroCrossing>& z) { return zeroCrossings(txt, z); }
Text lm_47(const Text& txt, const std::vector<DAELow::ZeroCrossing>& z) { return zeroCrossings(txt, z); }

// The inputs and outputs by the names of the members the class declares (a
// block's output one level down, r.y, is the member rPy).
Text lm_32(const Text& txt, const std::vector<SimVar>& vars) {
  return eachElement(txt, vars, [](const Text& t, const SimVar& v) {
    // Position of the variable in the list, which is its slot in inputVars. Reordering the inputs
    // of the model therefore changes which slot feeds which variable; lm_34 does the same for
    // outputVars.
    const long i0 = Tpl::getIteri_i0(t);
    return str(num(str(varRef(t, v.name), " = inputVars["), i0), "];");
  });
}

Text lm_34(const Text& txt, const std::vector<SimVar>& vars) {
  return eachElement(txt, vars, [](const Text& t, const SimVar& v) {
    const long i0 = Tpl::getIteri_i0(t);
    return str(varRef(str(num(str(t, "outputVars["), i0), "] = "), v.name), ";");
  });
}

// Saves current values: for x it writes Pre_x = x;, which through the Pre_ property stores into
// the saved array. It needs variables that have a Pre_ member, meaning states or algebraic
// variables.
Text lm_38(const Text& txt, const std::vector<SimVar>& vars) {
  return eachElement(txt, vars, [](const Text& t, const SimVar& v) {
    return str(varRef(str(cref(str(t, "Pre_"), v.name), " = "), v.name), "; //save()");
  });
}

// One switch case per crossing, holding the saves of that crossing's variables. A crossing with
// nothing to save still gets its case, with just the break.
Text lm_39(const Text& txt, const std::vector<std::vector<SimVar>>& saves) {
  return eachElement(txt, saves, [](const Text& t, const std::vector<SimVar>& vars) {
    // Read before the inner eachLine starts an iteration of its own, since the case label needs
    // the position in the outer list.
    const long i0 = Tpl::getIteri_i0(t);
    Text out = indent(line(num(str(t, "case "), i0), ":\n"), 2);
    out = soft(eachLine(out, [&](const Text& in) { return lm_38(in, vars); }));
    // C# does not let a case with statements run on into the next one, so the break closes each
    // case.
    return Tpl::popBlock(str(out, "break;"));
  });
}

Text lm_52(const Text& txt, const std::vector<DAELow::ReinitStatement>& reinits) {
  // A single reinit cannot disturb another one, so it is assigned directly after the statements
  // its value needs. From two on, the values go through temporaries.
  if (reinits.size() < 2)
    return eachElement(txt, reinits, [](const Text& t, const DAELow::ReinitStatement& r) {
      auto [e, p] = expTexts(r.value, SimCode::contextSimulationDescrete);
      return str(Tpl::writeText(str(varRef(soft(Tpl::writeText(t, p)), r.stateVar), " = "), e), ";");
    });
  // The reinits read the values before the event: every value is computed
  // (in a block of its own) before any state is set.
  Text t = line(txt, "{\n");
  // First pass, values only. For reinit(x, y) and reinit(y, x) the text is: double _reinit0 = y;
  // double _reinit1 = x; x = _reinit0; y = _reinit1;. The values are swapped, whereas direct
  // assignment would give both variables the old y. The braces around it matter too: the cases of
  // a C# switch share one scope, and two clauses may each declare _reinit0.
  for (size_t j = 0; j < reinits.size(); ++j) {
    auto [e, p] = expTexts(reinits[j].value, SimCode::contextSimulationDescrete);
    t = line(Tpl::writeText(str(soft(Tpl::writeText(t, p)), "double _reinit" + std::to_string(j) + " = "), e), ";\n");
  }
  for (size_t j = 0; j < reinits.size(); ++j)
    t = line(str(varRef(t, reinits[j].stateVar), " = _reinit" + std::to_string(j)), ";\n");
  // This branch does not go through eachElement, so it marks the end of its one item itself; the
  // caller's eachLine then sees the whole block as a single element.
  return Tpl::nextIter(str(t, "}"));
}

// One case of FunWhen per clause: first the clause's equation, then its reinits, then the break.
// The label is the clause's position in the list, the same number that fun_69 adds to NG when it
// raises the event.
Text lm_53(const Text& txt, const std::vector<SimCode::SimWhenClause>& clauses) {
  return eachElement(txt, clauses, [](const Text& t, const SimCode::SimWhenClause& w) {
    const long i0 = Tpl::getIteri_i0(t);
    Text out = indent(line(num(str(t, "case "), i0), ":\n"), 2);
    out = soft(functionWhen_caseEquation(out, w.whenEq));
    out = soft(eachLine(out, [&](const Text& in) { return lm_52(in, w.reinits); }));
    return Tpl::popBlock(str(out, "break;"));
  });
}

// Writes debug lines that are themselves commented out in the C# file. For x the line is:
// //Debug.WriteLine("Setting variable start value: {0}(start={1})", "x", x);. The name appears
// twice, once within the string quotes and once as the value.
Text lm_59(const Text& txt, const std::vector<SimEqSystem>& eqs) {
  return eachElement(txt, eqs, [](const Text& t, const SimEqSystem& eq) {
    const auto* a = eq.is<SimCode::SIMEQ_ASSIGN>();
    if (!a) fail();
    Text out = str(t, "//Debug.WriteLine(\"Setting variable start value: {0}(start={1})\", \"");
    return str(cref(str(cref(out, a->cref), "\", "), a->cref), ");");
  });
}

Text fun_61(const Text& txt, const DAE::Exp& r) {
  // A string constant has no numeric residual, so 0 is written. The slot is still used up by _i++,
  // which keeps the residuals after it at their places.
  if (r.is<DAE::SCONST>()) return str(txt, "initialResiduals[_i++] = 0;");
  auto [e, p] = expTexts(r, SimCode::contextSimulationNonDescrete);
  // The statements the expression needs come first. The index is advanced at run time by _i++, so
  // every residual takes the next slot of initialResiduals, and the array (size NR) must be as
  // long as the list.
  return str(Tpl::writeText(str(soft(Tpl::writeText(txt, p)), "initialResiduals[_i++] = "), e), ";");
}

Text lm_62(const Text& txt, const std::vector<SimEqSystem>& eqs) {
  return eachElement(txt, eqs, [](const Text& t, const SimEqSystem& eq) {
    const auto* r = eq.is<SimCode::SIMEQ_RESIDUAL>();
    if (!r) fail();
    return fun_61(t, r->exp);
  });
}

// Body lines of one ResidualFun. Unlike the initial residuals, the slot is written as a fixed
// number, the equation's position within its nonlinear system: res[i] = expression;.
Text lm_64(const Text& txt, const std::vector<SimEqSystem>& eqs) {
  return eachElement(txt, eqs, [](const Text& t, const SimEqSystem& eq) {
    const auto* r = eq.is<SimCode::SIMEQ_RESIDUAL>();
    if (!r) fail();
    const long i0 = Tpl::getIteri_i0(t);
    auto [e, p] = expTexts(r->exp, SimCode::contextSimulationDescrete);
    return str(Tpl::writeText(str(num(str(soft(Tpl::writeText(t, p)), "res["), i0), "] = "), e), ";");
  });
}

Text lm_65(const Text& txt, const std::vector<SimEqSystem>& eqs) {
  return eachElement(txt, eqs, [](const Text& t, const SimEqSystem& eq) {
    // The list holds all equations of the model, while a residual function is written for the
    // nonlinear systems alone; the other kinds end in fail() before any text is written for them.
    const auto* n = eq.is<SimCode::SIMEQ_NONLINEAR>();
    if (!n) fail();
    // The same four names as the parameters of the method written on the next line; the two lists
    // have to be changed together. The object lives until the lambda ends, so it covers the
    // writing of the body.
    const MethodNames names{"n", "xloc", "res", "iflag"};
    // The index of the system is part of the method's name, which gives each nonlinear system a
    // function of its own; two systems with one index would declare the same method twice.
    Text out = lines(num(str(t, "void ResidualFun"), n->index), {"(int n, double[] xloc, double[] res, int iflag)\n", "{\n"}, true);
    out = soft(eachLine(indent(out, 3), [&](const Text& in) { return lm_64(in, n->equations); }));
    return str(Tpl::popBlock(out), "}");
  });
}

Text fun_69(const Text& txt, const SimCode::HelpVarInfo& hv) {
  // The value -1 means that no when clause hangs on this help variable, so there is no event to
  // raise.
  if (hv.whenClause == -1) return txt;
  // The test is a rising edge: the help variable is nonzero now and was zero when saved. For index
  // 2 and clause 1 the text is: if (helpVars[2]!=0.0 && savedHelpVars[2]==0.0) AddEvent(1 + NG);.
  // The number is shifted by NG, the count of zero crossings, while the cases of FunWhen are
  // labelled without the shift.
  Text t = num(str(num(str(txt, "if (helpVars["), hv.index), "]!=0.0 && savedHelpVars["), hv.index);
  return str(num(str(t, "]==0.0) AddEvent("), hv.whenClause), " + NG);");
}

Text lm_70(const Text& txt, const std::vector<SimCode::HelpVarInfo>& hvs) {
  return eachElement(txt, hvs, [](const Text& t, const SimCode::HelpVarInfo& hv) { return fun_69(t, hv); });
}

// Writes a comparison of each discrete variable with its saved value; the first difference makes
// the generated method return true, and the tests behind it are not run.
Text lm_71(const Text& txt, const std::vector<DAE::ComponentRef>& crefs) {
  return eachElement(txt, crefs, [](const Text& t, const DAE::ComponentRef& r) {
    Text out = varRef(str(cref(str(t, "if (Pre_"), r), " != "), r);
    return str(str(out, ")"), " return true; /*needToIterate = true; */");
  });
}

// --- the methods ---------------------------------------------------------------------

Text functionDaeOutput(const Text& txt, const std::vector<SimEqSystem>& cont, const std::vector<SimEqSystem>& removed) {
  System::tmpTickReset(1);
  Text t = lines(txt, {"/* for continuous time variables */\n", "public override void FunDAEOutput()\n", "{\n"}, true);
  t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_26(in, cont); }));
  // The removed equations follow the continuous ones, in the same context and under the same
  // numbering, as there is no reset in between.
  t = soft(eachLine(t, [&](const Text& in) { return lm_27(in, removed); }));
  return str(Tpl::popBlock(t), "}");
}

Text functionDaeOutput2(const Text& txt, const std::vector<SimEqSystem>& disc, const std::vector<SimEqSystem>& removed) {
  System::tmpTickReset(1);
  Text t = lines(txt, {"/* for discrete time variables */\n", " public override void FunDAEOutput2()\n", "{\n"}, true);
  // Same layout as FunDAEOutput, but both lists are written in the discrete context.
  t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_29(in, disc); }));
  t = soft(eachLine(t, [&](const Text& in) { return lm_30(in, removed); }));
  return str(Tpl::popBlock(t), "}");
}

Text functionInput(const Text& txt, const SimCode::ModelInfo& modelInfo) {
  try {
    Text t = lines(txt, {"public override void InputFun()\n", "{\n"}, true);
    t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_32(in, modelInfo.vars.inputs); }));
    return str(Tpl::popBlock(t), "}");
  } catch (const Failure&) {
    // On a failure the caller's text is returned without the half-written method, so no opening
    // brace is left without its partner. functionOutput does the same.
    return txt;
  }
}

Text functionOutput(const Text& txt, const SimCode::ModelInfo& modelInfo) {
  try {
    Text t = lines(txt, {"public override void OutputFun()\n", "{\n"}, true);
    t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_34(in, modelInfo.vars.outputs); }));
    return str(Tpl::popBlock(t), "}");
  } catch (const Failure&) {
    return txt;
  }
}

Text functionZeroCrossing(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zcs) {
  System::tmpTickReset(1);
  // Names the parameters and the one local of the method written below. It stays alive until the
  // function returns, and so while the crossings are being written.
  const MethodNames names{"t", "x", "xd", "gout", "timeBackup"};
  // The generated method sets the model's time to t and runs FunODE and FunDAEOutput before any
  // crossing, so that the crossings are computed from derivatives and algebraic variables that
  // belong to that time. The old time is kept in timeBackup.
  Text t = lines(txt,
                 {"public override void FunZeroCrossing(double t, double[] x, double[] xd, double[] gout)\n", "{\n",
                  "  var timeBackup = time;\n", "  time = t;\n", "\n", "  FunODE();\n", "  FunDAEOutput();\n", "\n"},
                 true);
  t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_36(in, zcs); }));
  // Put back after the last crossing, since the crossings may read time; without this line the
  // evaluation at t would leave the model's clock moved.
  t = lines(t, {"\n", "time = timeBackup;\n"}, true);
  return str(Tpl::popBlock(t), "}");
}

Text functionHandleZeroCrossing(const Text& txt, const std::vector<std::vector<SimVar>>& saves) {
  const MethodNames names{"index"};
  Text t = lines(txt, {"public override void FunHandleZeroCrossing(int index)\n", "{\n", "  switch(index) {\n"}, true);
  t = soft(eachLine(indent(t, 4), [&](const Text& in) { return lm_39(in, saves); }));
  // The default branch makes an index without a case of its own do nothing. popBlock then leaves
  // the indent of the cases, so that the switch's brace lines up with its head.
  t = Tpl::popBlock(lines(t, {"default:\n", "   break;\n"}, true));
  return lines(t, {"  }\n", "}"}, false);
}

Text functionUpdateDependents(const Text& txt, const std::vector<SimEqSystem>& allEquations,
                              const std::vector<SimCode::HelpVarInfo>& helpVarInfo) {
  return update(txt,
                {"public override void FunUpdateDependents()\n", "{\n", "  //inUpdate=initial()?0:1;\n",
                 "  isInUpdate = ! isInit;\n", "\n"},
                allEquations, helpVarInfo, false);
}

Text functionUpdateDepend(const Text& txt, const std::vector<SimEqSystem>& allEquations,
                          const std::vector<SimCode::HelpVarInfo>& helpVarInfo) {
  return update(txt, {"public override void FunUpdateDepend()\n", "{\n", "  isInUpdate = ! isInit;\n", "\n"},
                allEquations, helpVarInfo, true);
}

// Writes the same blocks as FunZeroCrossing but without setting time or running FunODE and
// FunDAEOutput, so the result rests on the values the model holds at the moment of the call.
Text functionOnlyZeroCrossing(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zcs) {
  System::tmpTickReset(1);
  Text t = lines(txt, {"public override void FunOnlyZeroCrossings(double t, double[] gout)\n", "{\n"}, true);
  t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_47(in, zcs); }));
  return str(Tpl::popBlock(t), "}");
}

Text functionWhen(const Text& txt, const std::vector<SimCode::SimWhenClause>& whenClauses) {
  System::tmpTickReset(1);
  // The method's parameter i is listed here because the equations and reinits of every clause are
  // written inside its scope.
  const MethodNames names{"i"};
  Text t = lines(txt, {"public override void FunWhen(int i)\n", "{\n", "  switch(i) {\n"}, true);
  t = soft(eachLine(indent(t, 4), [&](const Text& in) { return lm_53(in, whenClauses); }));
  t = Tpl::popBlock(lines(t, {"default:\n", "  break;\n"}, true));
  return lines(t, {"  }\n", "}"}, false);
}

// Writes the assignment of a when clause, or nothing if the clause has no equation, in which case
// it consists of reinits at most.
Text functionWhen_caseEquation(const Text& txt, const std::optional<DAELow::WhenEquation>& whenEquation) {
  if (!whenEquation) return txt;
  try {
    const DAELow::WHEN_EQ& w = whenEquation->as<DAELow::WHEN_EQ>();
    auto [e, p] = expTexts(w.right, SimCode::contextSimulationDescrete);
    // The left side is rendered once and used twice, as the source of the save and as the target
    // of the assignment, so both name the same member.
    const Text r = varRef(Tpl::emptyTxt(), w.left);
    // The save stands ahead of the assignment on purpose: Pre_x = x; then x = value;. The other
    // way round, Pre_x would take the new value and the later comparison of x with Pre_x would
    // find no change.
    Text t = line(Tpl::writeText(str(cref(str(txt, "Pre_"), w.left), " = "), r), "; //save()\n");
    t = soft(Tpl::writeText(t, p));
    return str(writeAsDouble(str(Tpl::writeText(t, r), " = "), w.right, e), ";");
  } catch (const Failure&) {
    return txt;
  }
}

Text functionOde(const Text& txt, const std::vector<SimEqSystem>& odeEquations) {
  System::tmpTickReset(1);
  Text t = lines(txt, {"public override void FunODE()\n", "{\n"}, true);
  // The equations are written in the order given. That order is the order of evaluation in C#, so
  // a value must be set by an earlier equation than the ones that read it.
  t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_56(in, odeEquations); }));
  return str(Tpl::popBlock(t), "}");
}

Text functionInitial(const Text& txt, const std::vector<SimEqSystem>& initialEquations) {
  System::tmpTickReset(1);
  Text t = lines(txt, {"public override void InitialFun()\n", "{\n"}, true);
  // The start values are assigned first; the commented-out debug lines for the same equations
  // follow, so that they would show the values after assignment if switched on.
  t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_58(in, initialEquations); }));
  t = lines(t, {"\n", "//if (sim_verbose) {\n"}, true);
  // A second indent inside the first one, for the lines between the commented-out braces. Each of
  // the two popBlock calls below closes one of them.
  t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_59(in, initialEquations); }));
  t = line(Tpl::popBlock(t), "//}\n");
  return str(Tpl::popBlock(t), "}");
}

Text functionInitialResidual(const Text& txt, const std::vector<SimEqSystem>& residualEquations) {
  System::tmpTickReset(1);
  // The running index is a local of the generated method, and fun_61 writes uses of it by this
  // very name, so the two must be kept the same.
  const MethodNames names{"_i"};
  Text t = lines(txt, {"public override void InitialResidual()\n", "{\n", "  int _i = 0;\n", "\n"}, true);
  t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_62(in, residualEquations); }));
  return str(Tpl::popBlock(t), "}");
}

// Writes whole methods, not a method body, which is why there is no head or closing brace here.
// The reset is done once for all of them, so the numbering runs on from one residual function to
// the next.
Text functionExtraResudials(const Text& txt, const std::vector<SimEqSystem>& allEquations) {
  System::tmpTickReset(1);
  return eachLine(txt, [&](const Text& in) { return lm_65(in, allEquations); });
}

// Parameters whose values come from equations are set here in list order, so a parameter must come
// after those it is computed from.
Text functionBoundParameters(const Text& txt, const std::vector<SimEqSystem>& parameterEquations) {
  System::tmpTickReset(1);
  Text t = lines(txt, {"public override void BoundParameters()\n", "{\n"}, true);
  t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_67(in, parameterEquations); }));
  return str(Tpl::popBlock(t), "}");
}

Text functionCheckForDiscreteVarChanges(const Text& txt, const std::vector<SimCode::HelpVarInfo>& helpVarInfo,
                                        const std::vector<DAE::ComponentRef>& discreteModelVars) {
  const MethodNames names{"needToIterate", "_hvs", "_shvs", "i"};
  Text t = lines(txt,
                 {"public override bool CheckForDiscreteVarChanges()\n", "{\n", "  var needToIterate = false;\n", "\n",
                  "  //edge(helpVars[i])\n"},
                 true);
  // The edge tests are written first because they raise events through AddEvent. The tests after
  // them leave the method at the first change found, and an edge test placed behind them could be
  // skipped.
  t = soft(eachLine(indent(t, 2), [&](const Text& in) { return lm_70(in, helpVarInfo); }));
  t = lines(t, {"\n", "//TODO: changeDiscreteVar(i) and to get the i from ComponentRef\n", "//if change()\n"}, true);
  t = soft(eachLine(t, [&](const Text& in) { return lm_71(in, discreteModelVars); }));
  // The last test compares every help variable with its saved value and returns true for a change
  // in either direction, falling edges included, where no event is raised. Since each change
  // returns on the spot, the closing return is reached only if nothing has changed.
  t = lines(t,
            {"\n", "var _hvs = helpVars;\n", "var _shvs = savedHelpVars;\n", "for (int i = 0; i < _hvs.Length; i++) {\n",
             "  //change(helpVars[i]) ?? TODO: not sure if it can be only 1.0 or 0.0\n", "  if (_hvs[i] != _shvs[i])\n",
             "    return true; //needToIterate=true;\n", "}\n", "\n", "return needToIterate;\n"},
            true);
  return str(Tpl::popBlock(t), "}");
}

// --- zero crossings ----------------------------------------------------------------

Text zeroCrossingOpFunc(const Text& txt, const DAE::Operator& op) {
  if (op.is<DAE::LESS>()) return str(txt, "Less");
  if (op.is<DAE::LESSEQ>()) return str(txt, "LessEq");
  if (op.is<DAE::GREATER>()) return str(txt, "Greater");
  if (op.is<DAE::GREATEREQ>()) return str(txt, "GreaterEq");
  return txt;
}

// Writes one block that sets gout[index], enclosed in braces so that each crossing can declare its
// own _zen and crossing. In the relation and step-function blocks, the value is multiplied by
// zeroCrossingEnabled[index], and an entry of 0 there gives the constant 1.0, which never changes
// sign.
Text zeroCrossing(const Text& txt, const DAE::Exp& exp, long index) {
  using Tpl::writeText;
  // The block's own local, and the parameters of both methods it stands in.
  const MethodNames names{"_zen", "crossing", "t", "gout"};
  try {
    // A relation at its statement in an algorithm section is computed
    // there, as it is: its crossing never changes sign.
    if (DAELow::statementCrossingOperand(exp))
    {
      // This case is tested ahead of the general relation below, which would otherwise take it and
      // write a real crossing for it.
      Text t = line(str(num(str(txt, "{//ZEROCROSSING("), index), ", at its statement)"), "\n");
      return str(line(str(num(str(t, "gout["), index), "] = 1.0;"), "\n"), "}");
    }
    if (const auto* r = exp.is<DAE::RELATION>()) {
      auto [t1, p1] = daeExp(Tpl::emptyTxt(), r->left, SimCode::contextOther, Tpl::emptyTxt());
      // The statements of the left operand (p1) are handed on, so p holds those of both operands
      // in order and is written once, before the first line that uses t1 or t2.
      auto [t2, p] = daeExp(Tpl::emptyTxt(), r->right, SimCode::contextOther, p1);
      // The head line is a C# comment up to its line break, apart from the opening brace, so the
      // operand texts in it are there for the reader alone.
      Text t = zeroCrossingOpFunc(str(num(str(txt, "{//ZEROCROSSING("), index), ", "), r->op);
      t = line(writeText(str(writeText(str(t, "("), t1), ", "), t2), "));\n");
      t = soft(writeText(indent(t, 1), p));
      // A subtrahend written with a leading minus (a negative literal) is
      // parenthesised: "a--0.25" would not compile.
      auto minus = [](Text t, const Text& a, const Text& b) {
        t = str(writeText(t, a), "-");
        // Looks at the rendered text rather than at the expression. With a = x and b = -0.25 it
        // gives x-(-0.25); with b = 3 it gives x-3.
        if (Tpl::textString(b).rfind('-', 0) == 0) return str(writeText(str(t, "("), b), ")");
        return writeText(t, b);
      };
      const bool below = r->op.is<DAE::LESS>() || r->op.is<DAE::LESSEQ>();
      const bool above = r->op.is<DAE::GREATER>() || r->op.is<DAE::GREATEREQ>();
      if (below || above) {
        // Positive where the relation does not hold. Where it is exactly 0
        // it takes the side of the relation's value there (a strict
        // relation is false), so that it changes sign as soon as it leaves
        // 0 the other way, from the start and after every event.
        const bool strict = r->op.is<DAE::LESS>() || r->op.is<DAE::GREATER>();
        t = lines(num(str(t, "var _zen = zeroCrossingEnabled["), index), {"];\n", "var crossing = "}, false);
        // The operands are swapped for the greater relations, so that a positive value means "does
        // not hold" in both directions. For x < 3 and x = 5 the crossing is 5-3 = 2; for x > 3 and
        // x = 5 it is 3-5 = -2, as the relation holds.
        t = line(below ? minus(t, t1, t2) : minus(t, t2, t1), ";\n");
        t = str(num(str(t, "gout["), index), "] = (_zen != 0) ? _zen * (crossing != 0 ? crossing : ");
        // At x = 3 the difference is 0: x < 3 is false there and gets the tiny positive value,
        // while x <= 3 is true and gets the negative one.
        t = Tpl::popBlock(line(str(t, strict ? "1e-150" : "-1e-150"), ") : 1.0;\n"));
        return str(t, "}");
      }
      t = lines(num(str(t, "var _zen = zeroCrossingEnabled["), index), {"];\n", "gout["}, false);
      t = str(num(t, index), "] = (_zen != 0) ? _zen * (");
      t = Tpl::popBlock(line(t, ") : 1.0;\n"));
      return str(t, "}");
    }
    if (const auto* c = exp.is<DAE::CALL>()) {
      const auto* id = c->path.is<Absyn::IDENT>();
      // Taken just for a call by the plain name sample with exactly two arguments; other calls go
      // on to the test for step functions below.
      if (id && id->name == "sample" && c->arguments.size() == 2) {
        auto [ts, ps] = daeExp(Tpl::emptyTxt(), c->arguments[0], SimCode::contextOther, Tpl::emptyTxt());
        auto [ti, p] = daeExp(Tpl::emptyTxt(), c->arguments[1], SimCode::contextOther, ps);
        Text t = str(num(str(txt, "{//ZEROCROSSING("), index), ", Sample(*t, ");
        t = line(writeText(str(writeText(t, ts), ", "), ti), "));\n");
        t = soft(writeText(indent(t, 1), p));
        t = lines(num(str(t, "var _zen = zeroCrossingEnabled["), index), {"];\n", "gout["}, false);
        t = line(num(t, index), "] = (_zen != 0) ? _zen * Sample(t, e1, e2) : 1.0;\n");
        return str(Tpl::popBlock(t), "}");
      }
      if (const char* f = DAELow::stepCrossingFunction(exp)) {
        // The crossing's own number: the class keeps the value of each such
        // call at the last event.
        auto [ta, pa] = daeExp(Tpl::emptyTxt(), c->arguments[0], SimCode::contextOther, Tpl::emptyTxt());
        // The call always gets three arguments: the crossing's number, the first argument and a
        // second one that is 1.0 unless the model gives it. For crossing 2 with a single argument
        // a, the text is f(2, a, 1.0), with f standing for the name found above.
        Text tb = str(Tpl::emptyTxt(), "1.0"), p = pa;
        // With two arguments both texts are replaced together. pa goes in as the statements so
        // far, so p still begins with what the first argument needs.
        if (c->arguments.size() == 2)
          std::tie(tb, p) = daeExp(Tpl::emptyTxt(), c->arguments[1], SimCode::contextOther, pa);
        Text call = str(writeText(str(writeText(str(num(str(str(Tpl::emptyTxt(), f), "("), index), ", "), ta), ", "), tb), ")");
        Text t = str(writeText(str(num(str(txt, "{//ZEROCROSSING("), index), ", "), call), ");\n");
        t = soft(writeText(indent(t, 1), p));
        t = lines(num(str(t, "var _zen = zeroCrossingEnabled["), index), {"];\n", "gout["}, false);
        // The text of the call is the same as in the head comment, and the number inside it is the
        // index of the gout slot it fills.
        t = line(writeText(str(num(t, index), "] = (_zen != 0) ? _zen * "), call), " : 1.0;\n");
        return str(Tpl::popBlock(t), "}");
      }
    }
  } catch (const Failure&) {
  }
  // Reached for an expression that matches none of the forms above, and after a failure in one of
  // them. It starts again from txt, so nothing of a block already begun is left in front of the
  // marker.
  return str(txt, "ZERO_CROSSING_ERROR");
}

}  // namespace SimCodeCSharp

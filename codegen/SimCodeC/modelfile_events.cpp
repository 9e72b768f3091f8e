// The event functions of the model file: function_zeroCrossing,
// function_onlyZeroCrossings, handleZeroCrossing and function_when, and the
// zero-crossing lines they hold.
#include "codegen/SimCodeC/files_internal.hpp"
#include "codegen/Codegen.hpp"
#include "model/Exp.hpp"

namespace SimCodeC {

using namespace files;

namespace {

Text ln(const Text& txt, const std::string& s) { return Tpl::writeTok(txt, Tpl::ST_LINE{s + "\n"}); }
// n is 4 for the cases of function_when, which stand inside its switch.
Text indented(const Text& txt, const Text& part, long n = 2) {
  return Tpl::popBlock(soft(Tpl::writeText(Tpl::pushBlock(txt, Tpl::BT_INDENT{n}), part)));
}

}  // namespace

// Gives the name of the comparison used inside ZEROCROSSING. Any other operator adds nothing;
// zeroCrossingTpl deals with equalities before it gets here.
Text zeroCrossingOpFunc(const Text& txt, const DAE::Operator& op) {
  if (op.is<DAE::LESS>()) return lit(txt, "Less");
  if (op.is<DAE::LESSEQ>()) return lit(txt, "LessEq");
  if (op.is<DAE::GREATER>()) return lit(txt, "Greater");
  if (op.is<DAE::GREATEREQ>()) return lit(txt, "GreaterEq");
  return txt;
}

// The tests run from the special to the general and the first that matches returns, so their order
// matters. Each branch writes the statements its values need and then one ZEROCROSSING line. A
// Failure, or a relation that no branch takes, ends in the error text at the bottom with the
// declarations as they came in.
Text2 zeroCrossingTpl(const Text& txt, long index, const DAE::Exp& relation, const Text& varDecls) {
  try {
    // A crossing at its statement: what the section's code left for it.
    if (const std::optional<std::string> f = Codegen::statementCrossingFunction(relation, intString(index)))
      return {str(num(lit(txt, "ZEROCROSSING("), index), ", " + *f + ");"), varDecls};
    // Equalities are split off ahead of the other relations, because zeroCrossingOpFunc has no
    // name for them.
    if (const auto* r = relation.is<DAE::RELATION>(); r && (r->op.is<DAE::EQUAL>() || r->op.is<DAE::NEQUAL>())) {
      // An equality of Reals is refused, as on the default road (it is
      // allowed in functions only): a crossing of it would never fire.
      if (::Exp::typeof(r->left).is<DAE::ET_REAL>() || ::Exp::typeof(r->right).is<DAE::ET_REAL>()) fail();
      // Texts a function computes from varying values change between
      // events: an equality of Strings has the sign of its value, so that
      // the event comes where the comparison changes.
      if (Codegen::textRelationCrossing(relation)) {
        // plain is not read again: it counts through its lifetime, which has to span the daeExp
        // call below. Its argument is the relation wrapped in a noEvent call.
        const Codegen::NoCrossingsInside plain(DAE::CALL{Absyn::IDENT{"noEvent"}, {relation}, false, true,
                                                         DAE::ET_BOOL{}, DAE::InlineType::NO_INLINE});
        auto [value, pre1, d1] = daeExp(empty(), relation, SimCode::contextOther, empty(), varDecls);
        Text t = soft(Tpl::writeText(txt, pre1));
        t = lit(num(lit(t, "ZEROCROSSING("), index), ", ((");
        // The truth value becomes a sign: while the relation holds the crossing is 1.0, and when
        // it stops holding it is -1.0, so each change of the comparison is a change of sign.
        t = lit(Tpl::writeText(t, value), ") ? 1.0 : -1.0));");
        return {t, d1};
      }
      // An equality of discrete values has no crossing function: its value
      // changes at events only, where the conditions are evaluated again. The
      // crossing stays (the numbering of the others depends on it) and never
      // changes sign.
      return {lit(num(lit(txt, "ZEROCROSSING("), index), ", 1.0 /* an equality changes at events only */);"),
              varDecls};
    }
    if (const auto* r = relation.is<DAE::RELATION>()) {
      auto [left, pre1, d1] = daeExp(empty(), r->left, SimCode::contextOther, empty(), varDecls);
      const Text op = zeroCrossingOpFunc(empty(), r->op);
      // pre1 is passed on, so pre2 holds the statements of both operands, left before right. For x
      // < y in place 0 the line becomes ZEROCROSSING(0, Less(x, y)); with the operands as daeExp
      // writes them.
      auto [right, pre2, d2] = daeExp(empty(), r->right, SimCode::contextOther, pre1, d1);
      Text t = soft(Tpl::writeText(txt, pre2));
      t = lit(num(lit(t, "ZEROCROSSING("), index), ", ");
      t = lit(Tpl::writeText(t, op), "(");
      t = lit(Tpl::writeText(lit(Tpl::writeText(t, left), ", "), right), "));");
      return {t, d2};
    }
    if (const auto* c = relation.is<DAE::CALL>()) {
      const auto* name = c->path.is<Absyn::IDENT>();
      if (name && name->name == "sample" && c->arguments.size() == 2) {
        auto [start, pre1, d1] = daeExp(empty(), c->arguments[0], SimCode::contextOther, empty(), varDecls);
        auto [interval, pre2, d2] = daeExp(empty(), c->arguments[1], SimCode::contextOther, pre1, d1);
        Text t = soft(Tpl::writeText(txt, pre2));
        // *t is the parameter of the generated function around this line. Both functions that hold
        // these lines must therefore name their time pointer t.
        t = lit(num(lit(t, "ZEROCROSSING("), index), ", Sample(*t, ");
        t = lit(Tpl::writeText(lit(Tpl::writeText(t, start), ", "), interval), "));");
        return {t, d2};
      }
      if (const char* f = DAELow::stepCrossingFunction(relation)) {
        auto [num1, pre1, d1] = daeExp(empty(), c->arguments[0], SimCode::contextOther, empty(), varDecls);
        // A call with one argument gets the divisor 1.0, so the crossing function is always
        // written with two arguments: f(a, 1.0) or f(a, b).
        Text den = lit(empty(), "1.0"), pre2 = pre1, d2 = d1;
        if (c->arguments.size() == 2) std::tie(den, pre2, d2) = daeExp(empty(), c->arguments[1], SimCode::contextOther, pre1, d1);
        Text t = soft(Tpl::writeText(txt, pre2));
        t = lit(lit(num(lit(t, "ZEROCROSSING("), index), ", "), f);
        t = lit(Tpl::writeText(lit(Tpl::writeText(lit(t, "("), num1), ", "), den), "));");
        return {t, d2};
      }
      if (DAELow::booleanCallCrossing(relation)) {
        // A Boolean function's value: its crossing jumps where the value does.
        auto [value, pre1, d1] = daeExp(empty(), relation, SimCode::contextOther, empty(), varDecls);
        Text t = soft(Tpl::writeText(txt, pre1));
        t = lit(num(lit(t, "ZEROCROSSING("), index), ", (");
        t = lit(Tpl::writeText(t, value), ") ? 1.0 : -1.0);");
        return {t, d1};
      }
      if (DAELow::discreteCallCrossing(relation)) {
        // An Integer or enumeration function's value: its crossing jumps
        // where the value leaves the one of the last event.
        auto [value, pre1, d1] = daeExp(empty(), relation, SimCode::contextOther, empty(), varDecls);
        Text t = soft(Tpl::writeText(txt, pre1));
        // sim_discrete_results is given a braced list in each of its uses, so a single value is
        // written as a list of one, converted to double.
        t = lit(num(lit(t, "ZEROCROSSING("), index), ", (sim_discrete_results({(double)(");
        t = lit(Tpl::writeText(t, value), ")})));");
        return {t, d1};
      }
      // The elements of an array result, by their type.
      auto elements = [](Text t, bool boolean, const Text& array, const std::string& field) {
        // The address is taken of the array together with its field. An empty field means that the
        // call's result is the array itself.
        t = lit(t, boolean ? "sim_boolean_elements(&" : "sim_integer_elements(&");
        return lit(str(Tpl::writeText(t, array), field), ")");
      };
      if (DAELow::discreteArrayCallCrossing(relation)) {
        // An array of them: its elements, all of them.
        auto [value, pre1, d1] = daeExp(empty(), relation, SimCode::contextOther, empty(), varDecls);
        // If the type is not an array, a is null and the integer form is chosen.
        const auto* a = ::Exp::typeof(relation).is<DAE::ET_ARRAY>();
        Text t = soft(Tpl::writeText(txt, pre1));
        t = lit(num(lit(t, "ZEROCROSSING("), index), ", (sim_discrete_results({");
        t = lit(elements(t, a && a->elementType.is<DAE::ET_BOOL>(), value, ""), "})));");
        return {t, d1};
      }
      std::vector<long> positions;
      std::vector<bool> booleans;
      // The sign of a position tells its kind: above zero it is a single value, otherwise the
      // field -position is an array. Positions {1, -3} with booleans[1] true give (double)v.targ1,
      // sim_boolean_elements(&v.targ3), where v is the call's value. booleans is read at the same
      // k as positions, so the two must run in step.
      if (DAELow::discreteResultsCall(relation, positions, &booleans)) {
        // The discrete results of a call of several: the same for all of them.
        auto [value, pre1, d1] =
            daeExp(empty(), c->arguments.front(), SimCode::contextOther, empty(), varDecls);
        // The call's own statements are written once, and every element of the list reads from
        // that one result.
        Text t = soft(Tpl::writeText(txt, pre1));
        t = lit(num(lit(t, "ZEROCROSSING("), index), ", (sim_discrete_results({");
        for (size_t k = 0; k < positions.size(); ++k) {
          if (k > 0) t = lit(t, ", ");
          if (positions[k] > 0)
            t = str(Tpl::writeText(lit(t, "(double)"), value), ".targ" + intString(positions[k]));
          else
            t = elements(t, booleans[k], value, ".targ" + intString(-positions[k]));
        }
        t = lit(t, "})));");
        return {t, d1};
      }
    }
  } catch (const Failure&) {
  }
  // This is not valid C, so a crossing that could not be written stops the compilation of the
  // model instead of being lost.
  return {lit(txt, "ZERO CROSSING ERROR"), varDecls};
}

Text2 lm_101(const Text& txt, const std::vector<DAELow::ZeroCrossing>& items, const Text& varDecls) {
  Text t = txt, d = varDecls;
  for (const DAELow::ZeroCrossing& z : items) {
    try {
      // The crossing's number is the position in the iteration, so txt must come with an iteration
      // already pushed, as zeroCrossingsTpl does. A relation that fails still returns its error
      // text, which keeps its place in the numbering.
      auto [t2, d2] = zeroCrossingTpl(t, Tpl::getIteri_i0(t), z.relation, d);
      t = Tpl::nextIter(t2);
      d = d2;
    } catch (const Failure&) {
    }
  }
  return {t, d};
}

Text2 zeroCrossingsTpl(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zeroCrossings,
                       const Text& varDecls) {
  auto [t, d] = lm_101(Tpl::pushIter(txt, newLineSep()), zeroCrossings, varDecls);
  return {Tpl::popIter(t), d};
}

Text functionZeroCrossing(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zeroCrossings) {
  // The lines and their declarations are built first, because the declarations are written ahead
  // of the lines in the frame.
  auto [zc, decls] = zeroCrossingsTpl(empty(), zeroCrossings, empty());
  Text t = ln(txt, "int function_zeroCrossing(long *neqm, double *t, double *x, long *ng,");
  t = ln(t, "                          double *gout, double *rpar, long* ipar)");
  t = ln(t, "{");
  t = ln(t, "  double timeBackup;");
  t = ln(t, "  state mem_state;");
  t = nl(t);
  t = ln(t, "  mem_state = get_memory_state();");
  t = nl(t);
  t = ln(t, "  timeBackup = localData->timeValue;");
  // functionODE and functionDAE_output read the time from localData, so it is set before they are
  // called. It is put back only after the crossings, which are evaluated at *t as well.
  t = ln(t, "  localData->timeValue = *t;");
  t = indented(t, decls);
  t = nl(t);
  // The derivatives and continuous outputs are brought up to date before the crossings are
  // evaluated, so that these do not compare values of an earlier point.
  t = ln(t, "  functionODE();");
  t = ln(t, "  functionDAE_output();");
  t = nl(t);
  t = indented(t, zc);
  t = nl(t);
  t = ln(t, "  restore_memory_state(mem_state);");
  t = ln(t, "  localData->timeValue = timeBackup;");
  t = nl(t);
  t = ln(t, "  return 0;");
  return lit(t, "}");
}

Text functionOnlyZeroCrossing(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zeroCrossings) {
  // The same crossing lines as in function_zeroCrossing, but nothing is recomputed before them:
  // they read the variables and the time as localData holds them at the call.
  auto [zc, decls] = zeroCrossingsTpl(empty(), zeroCrossings, empty());
  Text t = ln(txt, "int function_onlyZeroCrossings(double *gout,double *t)");
  t = ln(t, "{");
  t = ln(t, "  state mem_state;");
  t = indented(t, decls);
  t = nl(t);
  t = ln(t, "  mem_state = get_memory_state();");
  t = nl(t);
  t = indented(t, zc);
  t = nl(t);
  t = ln(t, "  restore_memory_state(mem_state);");
  t = nl(t);
  t = ln(t, "  return 0;");
  return lit(t, "}");
}

Text functionHandleZeroCrossing(const Text& txt, const std::vector<std::vector<SimCode::SimVar>>& needSave) {
  Text t = ln(txt, "int handleZeroCrossing(long index)");
  t = ln(t, "{");
  t = ln(t, "  state mem_state;");
  t = nl(t);
  t = ln(t, "  mem_state = get_memory_state();");
  t = nl(t);
  t = ln(t, "  switch(index) {");
  t = Tpl::pushBlock(t, Tpl::BT_INDENT{4});
  t = Tpl::pushIter(t, newLineSep());
  for (const std::vector<SimCode::SimVar>& vars : needSave) {
    try {
      // The list at place i becomes case i, so needSave must be in the order of the crossing
      // indexes. The number is read before the inner iteration over the variables is pushed, which
      // has a counter of its own.
      Text c = nl(lit(num(lit(t, "case "), Tpl::getIteri_i0(t)), ":"));
      c = Tpl::pushBlock(c, Tpl::BT_INDENT{2});
      Text saves = Tpl::pushIter(c, newLineSep());
      saves = eachElement(saves, vars, [](const Text& s, const SimCode::SimVar& v) {
        return lit(cref(lit(s, "save("), v.name), ");");
      });
      // The break is written outside the inner iteration, so a crossing with nothing to save still
      // gets a case that ends properly.
      c = lit(soft(Tpl::popIter(saves)), "break;");
      t = Tpl::nextIter(Tpl::popBlock(c));
    } catch (const Failure&) {
    }
  }
  t = soft(Tpl::popIter(t));
  // An index without a case does nothing, and with an empty needSave this is the whole switch.
  t = ln(t, "default:");
  t = ln(t, "  break;");
  t = Tpl::popBlock(t);
  t = ln(t, "  }");
  t = nl(t);
  t = ln(t, "  restore_memory_state(mem_state);");
  t = nl(t);
  t = ln(t, "  return 0;");
  return lit(t, "}");
}

Text2 functionWhenCaseEquation(const Text& txt, const std::optional<DAELow::WhenEquation>& whenEq,
                               const Text& varDecls) {
  if (!whenEq) return {txt, varDecls};
  try {
    const DAELow::WHEN_EQ& w = whenEq->as<DAELow::WHEN_EQ>();
    auto [e, pre, d] = daeExp(empty(), w.right, SimCode::contextSimulationDescrete, empty(), varDecls);
    const std::string x = render(cref(empty(), w.left));
    // save comes before the assignment: it has to see the value from before the event, which the
    // assignment overwrites.
    Text t = nl(nl(str(txt, "save(" + x + ");")));
    t = soft(Tpl::writeText(t, pre));
    // A String variable keeps its own copy of the text: the one built here
    // is freed with the function's memory state.
    if (Codegen::valueType(w.right).is<DAE::ET_STRING>())
      t = lit(Tpl::writeText(str(t, "set_string_variable(&" + x + ", "), e), ");");
    else
      t = lit(Tpl::writeText(str(t, x + " = "), e), ";");
    return {t, d};
  } catch (const Failure&) {
    // Returns what came in, so the case goes on without the equation and without declarations for
    // it.
    return {txt, varDecls};
  }
}

Text3 functionWhenReinitStatement(const Text& txt, const DAELow::ReinitStatement& reinit, const Text& preExp,
                                  const Text& varDecls) {
  try {
    auto [e, pre, d] = daeExp(empty(), reinit.value, SimCode::contextSimulationDescrete, preExp, varDecls);
    // The statement and the statements it needs first are returned apart, since the caller has to
    // write pre ahead of the statement.
    Text t = lit(cref(txt, reinit.stateVar), " = ");
    return {lit(Tpl::writeText(t, e), ";"), pre, d};
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

Text functionWhen(const Text& txt, const std::vector<SimCode::SimWhenClause>& whenClauses) {
  // No separator is needed between the cases: each ends with the line break after its break;.
  Text cases = Tpl::pushIter(empty(), sepOptions(Tpl::ST_STRING{""}));
  Text decls = empty();
  for (const SimCode::SimWhenClause& w : whenClauses) {
    try {
      Text c = nl(lit(num(lit(cases, "case "), Tpl::getIteri_i0(cases)), ":"));
      c = Tpl::pushBlock(c, Tpl::BT_INDENT{2});
      // The clause works on d and on a text built from cases. Both go back to decls and cases at
      // the end of the try only, so a clause that fails leaves neither text nor declarations.
      auto [c2, d] = functionWhenCaseEquation(c, w.whenEq, decls);
      c = soft(c2);
      Text reinits = Tpl::pushIter(c, newLineSep());
      // A single reinit can set its state at once, as no other reinit of the clause is left to
      // read the old value.
      if (w.reinits.size() < 2) {
        for (const DAELow::ReinitStatement& r : w.reinits) {
          try {
            auto [stmt, pre, d2] = functionWhenReinitStatement(empty(), r, empty(), d);
            reinits = Tpl::nextIter(Tpl::writeText(nl(Tpl::writeText(reinits, pre)), stmt));
            d = d2;
          } catch (const Failure&) {
          }
        }
      } else {
        // The reinits read the values before the event: every value is
        // computed before any state is set.
        const std::string clause = std::to_string(Tpl::getIteri_i0(cases));
        // The assignments to the states are held back here until the values are all computed. With
        // x = 1 and y = 2, reinits that swap them must give x = 2 and y = 1; setting x straight
        // away would leave both at 2.
        std::vector<std::string> sets;
        for (size_t j = 0; j < w.reinits.size(); ++j) {
          const DAELow::ReinitStatement& r = w.reinits[j];
          const std::string name = "reinit" + clause + "_" + std::to_string(j);
          auto [e, pre, d2] = daeExp(empty(), r.value, SimCode::contextSimulationDescrete, empty(), d);
          // The temporaries are declared at the head of function_when, in one scope for all
          // clauses, so the name carries both numbers: the second reinit of clause 2 is reinit2_1.
          d = ln(d2, "modelica_real " + name + ";");
          reinits = Tpl::nextIter(lit(Tpl::writeText(str(nl(Tpl::writeText(reinits, pre)), name + " = "), e), ";"));
          sets.push_back(render(cref(empty(), r.stateVar)) + " = " + name + ";");
        }
        // These lines follow the last computed value in the same iteration, in the order of the
        // reinits, so two reinits of one state leave the later value.
        for (const std::string& set : sets) reinits = Tpl::nextIter(str(reinits, set));
      }
      c = soft(Tpl::popIter(reinits));
      c = ln(c, "break;");
      cases = Tpl::nextIter(Tpl::popBlock(c));
      decls = d;
    } catch (const Failure&) {
    }
  }
  cases = Tpl::popIter(cases);
  Text t = ln(txt, "int function_when(int i)");
  t = ln(t, "{");
  t = ln(t, "  state mem_state;");
  t = indented(t, decls);
  t = nl(t);
  t = ln(t, "  mem_state = get_memory_state();");
  t = nl(t);
  t = ln(t, "  switch(i) {");
  // The cases are indented by 4 to stand in line with the default written below them, which
  // catches an i that has no case.
  t = indented(t, cases, 4);
  t = ln(t, "    default:");
  t = ln(t, "      break;");
  t = ln(t, "  }");
  t = nl(t);
  t = ln(t, "  restore_memory_state(mem_state);");
  t = nl(t);
  t = ln(t, "  return 0;");
  return lit(t, "}");
}

}  // namespace SimCodeC

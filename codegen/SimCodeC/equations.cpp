// Equation code: assignments, array assignments, algorithm sections and the
// linear, nonlinear and mixed systems, with the map helpers of their lists.
#include "codegen/SimCodeC/internal.hpp"
#include "codegen/Codegen.hpp"
#include "model/Exp.hpp"
#include "platform/System.hpp"

namespace SimCodeC {

using namespace detail;
using namespace SimCode;

namespace {
using T1 = std::tuple<Text>;

// For lists whose steps carry only the text from item to item: the text is wrapped in a
// one-element tuple, the state mapEach works on, and unwrapped at the end. Steps that may also
// declare temporaries call mapEach directly with a wider tuple.
template <class Items, class Step>
Text each(const Text& txt, const Items& items, Step&& step) {
  return std::get<0>(mapEach(T1{txt}, items, std::forward<Step>(step)));
}

// An iteration of its own on the text: open, the helper, close.
template <class F>
Text iterate(const Text& txt, const Tpl::IterOptions& options, F&& helper) {
  // The helpers read the current item's index from the text, so they must run between the push and
  // the pop. This form suits helpers that return a single text; those that also return
  // declarations push and pop by hand.
  return Tpl::popIter(helper(Tpl::pushIter(txt, options)));
}
}  // namespace

// Has the signature that body expects of its list helper: equation_ passes it for algorithm
// sections. The declarations grow from statement to statement.
Text2 lm_106(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context) {
  return mapEach(Text2{txt, varDecls}, items, [&context](const Text2& s, const Algorithm::Statement& x) {
    return algStatement(std::get<0>(s), x, context, std::get<1>(s));
  });
}

// Writes one matrix store for each Jacobian entry, which holds two indices and a residual
// equation. With size 2 and matrix A7, the entry (0, 1, e) gives "set_matrix_elt(A7, 0, 1, 2,
// e);".
Text2 lm_108(const Text& txt, const std::vector<SimJacobianEntry>& items, const Text& size, const Text& matrix,
             const Text& varDecls, const Context& context) {
  return mapEach(Text2{txt, varDecls}, items,
                 [&size, &matrix, &context](const Text2& s, const SimJacobianEntry& x) {
                   const SIMEQ_RESIDUAL& r = std::get<2>(x).as<SIMEQ_RESIDUAL>();
                   // Each entry starts with an empty pre-expression text, and what comes back is
                   // written just before the store that uses it.
                   auto [e, p, d] = expr(r.exp, context, empty(), std::get<1>(s));
                   Text o = text(lit(text(std::get<0>(s), p), "set_matrix_elt("), matrix);
                   o = num(lit(num(lit(o, ", "), std::get<0>(x)), ", "), std::get<1>(x));
                   o = lit(text(lit(text(lit(o, ", "), size), ", "), e), ");");
                   return Text2{o, d};
                 });
}

// The position in the vector is the item's index in the iteration, so the order of the list
// decides which row each right-hand side belongs to.
Text2 lm_109(const Text& txt, const Exps& items, const Text& vector, const Text& varDecls, const Context& context) {
  return mapEach(Text2{txt, varDecls}, items, [&vector, &context](const Text2& s, const DAE::Exp& x) {
    const long i = Tpl::getIteri_i0(std::get<0>(s));
    auto [e, p, d] = expr(x, context, empty(), std::get<1>(s));
    Text o = text(lit(text(std::get<0>(s), p), "set_vector_elt("), vector);
    o = lit(text(lit(num(lit(o, ", "), i), ", "), e), ");");
    return Text2{o, d};
  });
}

// Reads the solution back from the vector that held the right-hand sides. Element i goes to the
// i-th variable, so the variables must stand in the order of the matrix columns.
Text lm_110(const Text& txt, const std::vector<SimVar>& items, const Text& vector) {
  return each(txt, items, [&vector](const T1& s, const SimVar& x) {
    const long i = Tpl::getIteri_i0(std::get<0>(s));
    Text o = text(lit(cref(std::get<0>(s), x.name), " = get_vector_elt("), vector);
    return T1{lit(num(lit(o, ", "), i), ");")};
  });
}

// Two statements for each unknown: its start value for the solver in nls_x and its old value in
// nls_xold, both at the unknown's index.
Text lm_116(const Text& txt, const std::vector<DAE::ComponentRef>& items) {
  return each(txt, items, [](const T1& s, const DAE::ComponentRef& x) {
    const long i = Tpl::getIteri_i0(std::get<0>(s));
    Text o = lit(cref(lit(num(lit(std::get<0>(s), "nls_x["), i), "] = extraPolate("), x), ");");
    o = lit(cref(lit(num(lit(nl(o), "nls_xold["), i), "] = old(&"), x), ");");
    return T1{o};
  });
}

// Must run over the same list as lm_116, since only the index ties an element of nls_x to its
// unknown.
Text lm_117(const Text& txt, const std::vector<DAE::ComponentRef>& items) {
  return each(txt, items, [](const T1& s, const DAE::ComponentRef& x) {
    const long i = Tpl::getIteri_i0(std::get<0>(s));
    return T1{lit(num(lit(cref(std::get<0>(s), x), " = nls_x["), i), "];")};
  });
}

// Unlike lm_108 and lm_109, this gathers the pre-expression text of the whole list and returns it
// apart, so the caller can place it before the first assignment. The result is ordered text,
// declarations, pre-expressions, while expr returns value, pre-expressions, declarations; as they
// share one type, a swap would still compile.
Text3 lm_111(const Text& txt, const std::vector<SimEqSystem>& items, const Text& varDecls, const Text& preExp,
             const Context& context) {
  using S = std::tuple<Text, Text, Text>;  // txt, varDecls, preExp
  return mapEach(S{txt, varDecls, preExp}, items, [&context](const S& s, const SimEqSystem& x) {
    const SIMEQ_ASSIGN& a = x.as<SIMEQ_ASSIGN>();
    const long i = Tpl::getIteri_i0(std::get<0>(s));
    auto [e, p, d] = expr(a.exp, context, std::get<2>(s), std::get<1>(s));
    Text o = text(lit(cref(std::get<0>(s), a.cref), " = "), e);
    // The first piece ends the assignment, the second opens the line that records the new value:
    // "v = e;" and then "discrete_loc2[i] = v;".
    o = Tpl::writeTok(o, Tpl::ST_STRING_LIST{{";\n", "discrete_loc2["}, false});
    o = lit(cref(lit(num(o, i), "] = "), a.cref), ";");
    return S{o, d, p};
  });
}

Text lm_112(const Text& txt, const std::vector<std::string>& items) {
  return each(txt, items, [](const T1& s, const std::string& x) { return T1{str(std::get<0>(s), x)}; });
}
Text lm_113(const Text& txt, const std::vector<long>& items) {
  return each(txt, items, [](const T1& s, long x) { return T1{num(std::get<0>(s), x)}; });
}
// Records the values of the discrete variables in discrete_loc; equation_ writes these lines ahead
// of the equations that may change them.
Text lm_114(const Text& txt, const std::vector<SimVar>& items) {
  return each(txt, items, [](const T1& s, const SimVar& x) {
    const long i = Tpl::getIteri_i0(std::get<0>(s));
    return T1{lit(cref(lit(num(lit(std::get<0>(s), "discrete_loc["), i), "] = "), x.name), ";")};
  });
}
Text lm_115(const Text& txt, const std::vector<SimVar>& items) {
  return each(txt, items, [](const T1& s, const SimVar& x) { return T1{cref(lit(std::get<0>(s), "&"), x.name)}; });
}

namespace {

// Declares the matrix and vector, fills them, solves, then copies the solution out, in that order.
// With tick 7 and two unknowns the frame is "declare_matrix(A7, 2, 2);", "declare_vector(b7, 2);"
// and "solve_linear_equation_system(A7, b7, 2, 7);". Only the entries listed in the Jacobian are
// stored here.
Text2 linearSystem(const Text& txt, const SIMEQ_LINEAR& l, const Context& context, const Text& varDecls) {
  // The tick keeps the names of this system's matrix and vector apart from those of other systems,
  // and is also the last argument of the solve call.
  const long u = System::tmpTick();
  const long n = static_cast<long>(l.vars.size());
  const Text A = num(lit(empty(), "A"), u);
  const Text B = num(lit(empty(), "b"), u);
  const Text size = num(empty(), n);
  Text o = nl(lit(num(lit(num(lit(text(lit(txt, "declare_matrix("), A), ", "), n), ", "), n), ");"));
  o = nl(lit(num(lit(text(lit(o, "declare_vector("), B), ", "), n), ");"));
  auto [m, d1] = lm_108(Tpl::pushIter(o, newLineSep()), l.jacobian, size, A, varDecls, context);
  o = soft(Tpl::popIter(m));
  // Continues from the declarations the matrix entries returned; starting again from varDecls
  // would lose their temporaries.
  auto [r, d2] = lm_109(Tpl::pushIter(o, newLineSep()), l.rhs, B, d1, context);
  o = soft(Tpl::popIter(r));
  o = lit(o, "solve_linear_equation_system");
  if (l.inMixedSystem) o = lit(o, "_mixed");
  o = nl(lit(num(lit(num(lit(text(lit(text(lit(o, "("), A), ", "), B), ", "), n), ", "), u), ");"));
  const Text B2 = B;
  o = iterate(o, newLineSep(), [&l, &B2](const Text& t) { return lm_110(t, l.vars, B2); });
  return {o, d2};
}

// Start values are stored before the solve call and read back after it, all between the start and
// end calls. No expression is generated here, so the declarations come back unchanged. The
// residual function is named by the system's index: 12 gives
// "solve_nonlinear_system(residualFunc12, 12);".
Text2 nonlinearSystem(const Text& txt, const SIMEQ_NONLINEAR& s, const Text& varDecls) {
  const long n = static_cast<long>(s.unknowns.size());
  Text o = nl(lit(num(lit(txt, "start_nonlinear_system("), n), ");"));
  o = soft(iterate(o, newLineSep(), [&s](const Text& t) { return lm_116(t, s.unknowns); }));
  o = nl(lit(num(lit(num(lit(o, "solve_nonlinear_system(residualFunc"), s.index), ", "), s.index), ");"));
  o = soft(iterate(o, newLineSep(), [&s](const Text& t) { return lm_117(t, s.unknowns); }));
  return {lit(o, "end_nonlinear_system();"), varDecls};
}

}  // namespace

// Appends the C code of one equation to the text and returns it with the extended declarations,
// which the caller has to write ahead of this code. Failures are caught here, so a caller gets a
// placeholder statement instead of an exception.
Text2 equation_(const Text& txt, const SimEqSystem& eq, const Context& context, const Text& varDecls) {
  RuntimeOptions::enter("SimCodeC.equation_");
  try {
    switch (eq.ctor()) {
      case ctorIndex<SimEqSystem, SIMEQ_ASSIGN>(): {
        const SIMEQ_ASSIGN& a = eq.as<SIMEQ_ASSIGN>();
        auto [v, p, d] = expr(a.exp, context, empty(), varDecls);
        // A String variable keeps its own copy of the text: the one built
        // here is freed with the function's memory state.
        if (Codegen::valueType(a.exp).is<DAE::ET_STRING>())
          return {lit(text(lit(cref(lit(soft(text(txt, p)), "set_string_variable(&"), a.cref), ", "), v), ");"), d};
        // The pre-expression statements compute temporaries that the value names, so they go
        // before the assignment.
        return {lit(text(lit(cref(soft(text(txt, p)), a.cref), " = "), v), ";"), d};
      }
      case ctorIndex<SimEqSystem, SIMEQ_ARRAY_ASSIGN>(): {
        const SIMEQ_ARRAY_ASSIGN& a = eq.as<SIMEQ_ARRAY_ASSIGN>();
        auto [v, p, d] = expr(a.exp, context, empty(), varDecls);
        // Model data holds Integers and Booleans as Reals.
        if (const std::optional<std::string> cast =
                Codegen::castToModelData(::Exp::arrayEltType(::Exp::typeof(a.exp)))) {
          // The conversion needs a Real array of its own as its target; the copy into model data
          // then reads from that temporary.
          auto [r, d2] = tempDecl(empty(), "real_array", d);
          Text o = lit(text(lit(text(str(soft(text(txt, p)), *cast + "(&"), v), ", &"), r), ");");
          o = lit(text(lit(nl(o), "copy_real_array_data_mem(&"), r), ", &");
          return {lit(cref(o, a.cref), ");"), d2};
        }
        // Each String variable keeps its own copy of its text.
        if (::Exp::arrayEltType(::Exp::typeof(a.exp)).is<DAE::ET_STRING>()) {
          Text o = lit(text(lit(soft(text(txt, p)), "set_string_array_variables(&"), v), ", &");
          return {lit(cref(o, a.cref), ");"), d};
        }
        // Reached by element types that need neither a conversion nor copies of texts; the value
        // is copied as a Real array without a temporary.
        Text o = lit(text(lit(soft(text(txt, p)), "copy_real_array_data_mem(&"), v), ", &");
        return {lit(cref(o, a.cref), ");"), d};
      }
      case ctorIndex<SimEqSystem, SIMEQ_ALGORITHM>(): {
        const std::vector<Algorithm::Statement>& statements = eq.as<SIMEQ_ALGORITHM>().statements;
        // The section is built in a text of its own, so that the line for the crossings can still
        // be put in front of it.
        auto [b, d] = body(empty(), statements, varDecls, context, lm_106);
        // The evaluations of the crossings at their statements count from
        // the section's start.
        if (const std::optional<std::string> begin = Codegen::statementCrossingsBegin(statements))
          return {text(nl(str(txt, *begin)), b), d};
        return {text(txt, b), d};
      }
      case ctorIndex<SimEqSystem, SIMEQ_LINEAR>(): return linearSystem(txt, eq.as<SIMEQ_LINEAR>(), context, varDecls);
      case ctorIndex<SimEqSystem, SIMEQ_NONLINEAR>(): return nonlinearSystem(txt, eq.as<SIMEQ_NONLINEAR>(), varDecls);
      case ctorIndex<SimEqSystem, SIMEQ_MIXED>(): {
        const SIMEQ_MIXED& mx = eq.as<SIMEQ_MIXED>();
        // The continuous part is any equation kind, generated by recursion. If it fails, the inner
        // call returns its placeholder and the rest of the mixed system is still written.
        auto [c, d1] = equation_(empty(), mx.continuousSystem, context, varDecls);
        const long n = static_cast<long>(mx.discreteVars.size());
        const long m = static_cast<long>(mx.values.size());
        // Built before the surrounding text but inserted after the continuous block. It starts
        // from d1, so the declarations of both parts end up in d2.
        auto [dd, d2, p] = lm_111(Tpl::pushIter(empty(), newLineSep()), mx.discreteEqs, d1, empty(), context);
        Text o = nl(lit(num(lit(txt, "mixed_equation_system("), n), ");"));
        o = lit(num(lit(o, "double values["), m), "] = {");
        o = nl(lit(iterate(o, commaSep(), [&mx](const Text& t) { return lm_112(t, mx.values); }), "};"));
        // The array is sized by the discrete variables but filled from valueDims, which therefore
        // must not hold more entries than there are variables.
        o = lit(num(lit(o, "int value_dims["), n), "] = {");
        o = nl(lit(iterate(o, commaSep(), [&mx](const Text& t) { return lm_113(t, mx.valueDims); }), "};"));
        // The index in discrete_loc follows discreteVars, the one in discrete_loc2 follows
        // discreteEqs; equal indices mean the same variable only if both lists have the same
        // order.
        o = soft(iterate(o, newLineSep(), [&mx](const Text& t) { return lm_114(t, mx.discreteVars); }));
        o = indent2(nl(lit(o, "{")));
        o = nl(lit(Tpl::popBlock(soft(text(o, c))), "}"));
        // Pre-expressions first, then the assignments that use their temporaries.
        o = soft(text(o, p));
        o = soft(text(o, Tpl::popIter(dd)));
        // The block keeps loc_ptrs local. The check comes after the discrete assignments, when
        // discrete_loc2 is filled; two variables and four values give "check_discrete_values(2,
        // 4);".
        o = indent2(nl(lit(o, "{")));
        o = lit(num(lit(o, "double *loc_ptrs["), n), "] = {");
        o = nl(lit(iterate(o, commaSep(), [&mx](const Text& t) { return lm_115(t, mx.discreteVars); }), "};"));
        o = nl(lit(num(lit(num(lit(o, "check_discrete_values("), n), ", "), m), ");"));
        o = nl(lit(Tpl::popBlock(o), "}"));
        return {lit(num(lit(o, "mixed_equation_system_end("), n), ");"), d2};
      }
      default: break;
    }
  } catch (const Failure&) {
  }
  // Both an equation kind without a case and a Failure end here. The cases build new texts and
  // leave the arguments alone, so a half-written equation and its temporaries are dropped.
  return {lit(txt, "notimplemented = notimplemented;"), varDecls};
}

}  // namespace SimCodeC

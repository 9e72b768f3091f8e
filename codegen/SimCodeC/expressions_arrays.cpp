// Expressions: calls, subscripts, arrays, matrices, value blocks and string
// constants, with the map helpers of their lists.
#include <algorithm>
#include <utility>

#include "backend/DAELow.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCodeC/internal.hpp"
#include "model/Exp.hpp"
#include "util/Util.hpp"

namespace SimCodeC {

using namespace detail;
using DAE::ExpType;
using DAE::Subscript;

namespace {

using T3 = std::tuple<Text, Text, Text>;  // txt, varDecls, preExp

// A plain list of expressions: each by daeExp.
T3 expList(const Text& txt, const Exps& items, const Text& varDecls, const Text& preExp, const Context& context) {
  return mapEach(T3{txt, varDecls, preExp}, items, [&context](const T3& s, const DAE::Exp& x) {
    auto [t, p, d] = daeExp(std::get<0>(s), x, context, std::get<2>(s), std::get<1>(s));
    return T3{t, d, p};
  });
}

// The argument list of a call in a fresh text.
T3 argList(const Exps& args, const Text& varDecls, const Text& preExp, const Context& context) {
  auto [t, d, p] = expList(Tpl::pushIter(empty(), commaSep()), args, varDecls, preExp, context);
  return {Tpl::popIter(t), d, p};
}

bool isIdent(const DAE::CALL& c, const char* name, size_t n) {
  const auto* id = c.path.is<Absyn::IDENT>();
  return id && id->name == name && !c.tuple && c.builtin && c.arguments.size() == n;
}

// A built-in of that name with at least n arguments.
bool isBuiltinCall(const DAE::CALL& c, const char* name, size_t n) {
  const auto* id = c.path.is<Absyn::IDENT>();
  return id && id->name == name && !c.tuple && c.builtin && c.arguments.size() >= n;
}

// The type word of an expression by its type, as the default road takes it
// (a size or other call of no type word of its own included).
std::string typeWord(const DAE::Exp& e, long flag) { return render(expTypeFlag(empty(), ::Exp::typeof(e), flag)); }

// The call's arguments each into a text of its own, in order: their
// statements and declarations stay in argument order.
struct Written {
  std::vector<std::string> x;
  Text pre, decls;
};
Written writeEach(const Exps& args, const Context& context, const Text& preExp, const Text& varDecls) {
  Written w{{}, preExp, varDecls};
  for (const DAE::Exp& a : args) {
    auto [t, p, d] = expr(a, context, w.pre, w.decls);
    w.x.push_back(render(t));
    w.pre = p;
    w.decls = d;
  }
  return w;
}

// The array built-ins the default road computes, with its runtime routines:
// arrays handed by address, the result a new array of the call's type (or
// the element type of the argument for sum and product). Fails for any other
// call.
Text3 arrayBuiltin(const Text& txt, const DAE::CALL& c, const Context& context, const Text& preExp,
                   const Text& varDecls) {
  const Exps& a = c.arguments;
  const bool arrayResult = c.type.is<DAE::ET_ARRAY>() != nullptr;
  std::vector<std::string> stmts;
  Written w;
  std::string r;
  // The temporary after the arguments' own, as the default road numbers them.
  auto declare = [&](const std::string& type) {
    auto [t, d] = tempDecl(empty(), type, w.decls);
    w.decls = d;
    r = render(t);
  };
  auto join = [](const std::vector<std::string>& x, size_t from, const std::string& before,
                 const std::string& after) {
    std::string s;
    for (size_t k = from; k < x.size(); ++k) s += ", " + before + x[k] + after;
    return s;
  };
  if (isIdent(c, "sum", 1) || isIdent(c, "product", 1)) {
    // The front end keeps the call for an array argument only; an operator
    // whose result is an array (a matrix product) is typed by its elements.
    const DAE::ExpType elem = ::Exp::arrayEltType(::Exp::typeof(a[0]));
    if (!elem.is<DAE::ET_REAL>() && !elem.is<DAE::ET_INT>()) fail();
    w = writeEach(a, context, preExp, varDecls);
    declare(typeWord(a[0], 2));
    const std::string& n = c.path.as<Absyn::IDENT>().name;
    stmts.push_back(r + " = " + n + "_" + typeWord(a[0], 3) + "(&" + w.x[0] + ");");
  } else if (isBuiltinCall(c, "cat", 2) && arrayResult) {
    // cat(k, A1, ..., An): the arrays one after the other along dimension k.
    const std::string A = typeArrayStr(c.type);
    w = writeEach(a, context, preExp, varDecls);
    declare(A);
    stmts.push_back("cat_alloc_" + A + "((int)(" + w.x[0] + "), &" + r + ", " + intString(long(a.size()) - 1) +
                    join(w.x, 1, "&", "") + ");");
  } else if ((isBuiltinCall(c, "fill", 2) || isBuiltinCall(c, "zeros", 1) || isBuiltinCall(c, "ones", 1)) &&
             arrayResult) {
    // fill(s, n1, ..., nk), zeros(n1, ..., nk), ones(n1, ..., nk).
    const std::string& n = c.path.as<Absyn::IDENT>().name;
    const std::string A = typeArrayStr(c.type);
    const size_t first = n == "fill" ? 1 : 0;
    w = writeEach(a, context, preExp, varDecls);
    declare(A);
    stmts.push_back("alloc_" + A + "(&" + r + ", " + intString(long(a.size() - first)) +
                    join(w.x, first, "(int)(", ")") + ");");
    stmts.push_back("fill_" + A + "(&" + r + ", " + (n == "fill" ? w.x[0] : n == "zeros" ? "0" : "1") + ");");
  } else if (isIdent(c, "linspace", 3) && arrayResult) {
    const std::string A = typeArrayStr(c.type);
    w = writeEach(a, context, preExp, varDecls);
    declare(A);
    stmts.push_back("alloc_" + A + "(&" + r + ", 1, (int)(" + w.x[2] + "));");
    stmts.push_back("linspace_" + A + "(" + w.x[0] + ", " + w.x[1] + ", (int)(" + w.x[2] + "), &" + r + ");");
  } else if (isIdent(c, "matrix", 1) && arrayResult) {
    // The first two dimensions of A; a vector is one column.
    const auto* at = ::Exp::typeof(a[0]).is<DAE::ET_ARRAY>();
    if (!at) fail();
    const std::string A = typeArrayStr(c.type);
    w = writeEach(a, context, preExp, varDecls);
    declare(A);
    const std::string cols = at->dimensions.size() >= 2 ? "size_of_dimension_" + A + "(" + w.x[0] + ", 2)" : "1";
    stmts.push_back("alloc_" + A + "(&" + r + ", 2, size_of_dimension_" + A + "(" + w.x[0] + ", 1), " + cols + ");");
    stmts.push_back("matrix_" + A + "(&" + w.x[0] + ", &" + r + ");");
  } else if (isIdent(c, "cross", 2) && arrayResult) {
    const std::string A = typeArrayStr(c.type);
    w = writeEach(a, context, preExp, varDecls);
    declare(A);
    stmts.push_back("cross_alloc_" + A + "(&" + w.x[0] + ", &" + w.x[1] + ", &" + r + ");");
  } else {
    fail();
  }
  Text p = w.pre;
  for (const std::string& s : stmts) p = nl(str(p, s));
  return {str(txt, r), p, w.decls};
}

// A step function of a zero crossing in the model's code (integer(),
// floor(), ceil(), div(), mod(), rem() of a value that varies): the call,
// then the value it keeps between events, the one of the last event.
std::optional<Text3> heldStepCall(const Text& txt, const DAE::Exp& exp, const Exps& args, const Context& context,
                                  const Text& preExp, const Text& varDecls) {
  const auto* c = exp.is<DAE::CALL>();
  const auto* id = c ? c->path.is<Absyn::IDENT>() : nullptr;
  if (!id || !c->builtin || c->tuple || !DAELow::stepCrossingFunction(exp)) return std::nullopt;
  // A crossing at its statement has the number of its mark.
  std::string atStatement;
  if (Codegen::atStatementOperand(exp, atStatement) ? atStatement.empty() : !Codegen::zeroCrossingText(exp))
    return std::nullopt;
  Written w = writeEach(args, context, preExp, varDecls);
  const std::string routine = Codegen::builtinCallName(id->name, c->type);
  const std::string type = c->type.is<DAE::ET_INT>() ? "modelica_integer" : "modelica_real";
  auto [t, d] = tempDecl(empty(), type, w.decls);
  const std::string r = render(t);
  Text p = nl(str(w.pre, r + " = " + routine + "(" + Util::stringDelimitList(w.x, ", ") + ");"));
  p = nl(str(p, *Codegen::heldStepStatement(exp, r, w.x)));
  return Text3{text(txt, t), p, d};
}

}  // namespace

Text3 lm_259(const Text& txt, const Exps& items, const Text& varDecls, const Text& preExp, const Context& context) {
  return expList(txt, items, varDecls, preExp, context);
}
Text3 lm_260(const Text& txt, const Exps& items, const Text& varDecls, const Text& preExp, const Context& context) {
  return expList(txt, items, varDecls, preExp, context);
}
Text3 lm_262(const Text& txt, const Exps& items, const Text& varDecls, const Text& preExp, const Context& context) {
  return expList(txt, items, varDecls, preExp, context);
}
Text3 lm_267(const Text& txt, const Exps& items, const Text& varDecls, const Text& preExp, const Context& context) {
  return expList(txt, items, varDecls, preExp, context);
}
Text3 lm_284(const Text& txt, const Exps& items, const Text& varDecls, const Text& preExp, const Context& context) {
  return expList(txt, items, varDecls, preExp, context);
}

Text3 lm_227(const Text& txt, const std::vector<Subscript>& items, const Text& varDecls, const Text& preExp,
             const Context& context) {
  return mapEach(T3{txt, varDecls, preExp}, items, [&context](const T3& s, const Subscript& x) {
    const DAE::INDEX& ix = x.as<DAE::INDEX>();
    auto [t, p, d] = daeExp(std::get<0>(s), ix.exp, context, std::get<2>(s), std::get<1>(s));
    return T3{t, d, p};
  });
}

Text3 lm_234(const Text& txt, const std::vector<Subscript>& items, const Text& varDecls, const Text& preExp,
             const Context& context) {
  return mapEach(T3{txt, varDecls, preExp}, items, [&context](const T3& s, const Subscript& x) {
    const Text& t = std::get<0>(s);
    if (x.is<DAE::WHOLEDIM>()) return T3{lit(t, "(1), (0), 'W'"), std::get<1>(s), std::get<2>(s)};
    if (const auto* ix = x.is<DAE::INDEX>()) {
      auto [e, p, d] = expr(ix->exp, context, std::get<2>(s), std::get<1>(s));
      return T3{lit(text(lit(t, "(1), make_index_array(1, "), e), "), 'S'"), d, p};
    }
    const DAE::SLICE& sl = x.as<DAE::SLICE>();
    auto [e, p, d] = expr(sl.exp, context, std::get<2>(s), std::get<1>(s));
    auto [k, d2] = tempDecl(empty(), "modelica_integer", d);
    Text p2 = nl(lit(text(lit(text(p, k), " = size_of_dimension_integer_array("), e), ", 1);"));
    Text o = lit(text(lit(text(t, k), ", integer_array_make_index_array(&"), e), "), 'A'");
    return T3{o, d2, p2};
  });
}

Text lm_236(const Text& txt, const std::vector<std::optional<long>>& items) {
  return std::get<0>(mapEach(std::tuple<Text>{txt}, items, [](const std::tuple<Text>& s, const std::optional<long>& x) {
    if (!x) fail();
    return std::tuple<Text>{num(std::get<0>(s), *x)};
  }));
}

// --- calls -------------------------------------------------------------------------------

Text3 daeExpCall(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                 const Text& varDecls) {
  const DAE::CALL* c = exp.is<DAE::CALL>();
  if (!c) return {txt, preExp, varDecls};
  // A crossing at its statement is the code of its relation or step
  // function.
  if (const DAE::Exp* x = DAELow::statementCrossingOperand(exp)) {
    // A Boolean function keeps its value at the statement between events;
    // its crossing is the sign of the value it would have now.
    if (DAELow::booleanCallCrossing(*x) && isSimulation(context)) {
      if (const std::optional<std::string> k = Codegen::statementCrossingText(exp)) {
        auto [now, p, d] = daeExp(empty(), *x, context, preExp, varDecls);
        auto [v, d2] = tempDecl(empty(), "modelica_boolean", d);
        Text p2 = lit(text(p, v), " = sim_statement_relation(");
        p2 = lit(text(lit(text(str(p2, *k + ", "), now), ", ("), now), ") ? 1.0 : -1.0);");
        return {text(txt, v), nl(p2), d2};
      }
    }
    // So does an Integer or enumeration function; its crossing turns
    // negative where the value it would have now differs.
    if (DAELow::discreteCallCrossing(*x) && isSimulation(context)) {
      if (const std::optional<std::string> k = Codegen::statementCrossingText(exp)) {
        auto [now, p, d] = daeExp(empty(), *x, context, preExp, varDecls);
        auto [v, d2] = tempDecl(empty(), "modelica_integer", d);
        Text p2 = lit(text(p, v), " = (modelica_integer)sim_statement_value(");
        p2 = lit(text(str(p2, *k + ", (double)("), now), "));");
        return {text(txt, v), nl(p2), d2};
      }
    }
    const Codegen::StatementCrossing atStatement(exp);
    return daeExp(txt, *x, context, preExp, varDecls);
  }
  const Codegen::NoCrossingsInside noEventArguments(exp);
  const Exps& args = c->arguments;
  // The built-in operators with statements of their own.
  try {
    // pre and edge of an expression: the expression of the variables' pre
    // values (the runtime has a pre value only for a variable's slot).
    if ((isIdent(*c, "pre", 1) || isIdent(*c, "edge", 1)) && !args[0].is<DAE::CREF>()) {
      const DAE::Exp before = Exp::leftLimit(args[0]);
      if (isIdent(*c, "pre", 1)) return daeExp(txt, before, context, preExp, varDecls);
      return daeExp(txt, DAE::LBINARY{args[0], DAE::AND{}, DAE::LUNARY{DAE::NOT{}, before}}, context, preExp,
                    varDecls);
    }
    // pre of a reference, and change and edge of one without subscripts,
    // read the variable's own slot, whose pre value the runtime finds by its
    // address: a cast or a temporary has none.
    const bool pre = isIdent(*c, "pre", 1);
    if (pre || ((isIdent(*c, "change", 1) || isIdent(*c, "edge", 1)) && args[0].is<DAE::CREF>() &&
                 SimCode::crefNoSub(args[0].as<DAE::CREF>().componentRef))) {
      const DAE::CREF& r = args[0].as<DAE::CREF>();
      auto [t, d] = tempDecl(empty(), pre ? render(expTypeArrayIf(empty(), r.type)) : "modelica_boolean", varDecls);
      Text p = lit(text(preExp, t), " = ");
      if (pre && r.type.is<DAE::ET_INT>()) p = lit(p, "(modelica_integer)");
      p = nl(lit(cref(lit(lit(p, c->path.as<Absyn::IDENT>().name.c_str()), "("), r.componentRef), ");"));
      return {text(txt, t), p, d};
    }
    // cat(k, A1, ..., An): the arrays one after the other along dimension
    // k, as on the default road.
    if (const auto* id = c->path.is<Absyn::IDENT>();
        id && id->name == "cat" && args.size() >= 2 && c->type.is<DAE::ET_ARRAY>()) {
      const std::string at = typeArrayStr(c->type.as<DAE::ET_ARRAY>().elementType);
      auto [k, p, d] = expr(args[0], context, preExp, varDecls);
      std::vector<Text> parts;
      for (size_t i = 1; i < args.size(); ++i) {
        auto [a, p2, d2] = expr(args[i], context, p, d);
        parts.push_back(a);
        p = p2;
        d = d2;
      }
      auto [t, d3] = tempDecl(empty(), at, d);
      Text o = lit(text(lit(str(lit(p, "cat_alloc_"), at), "((int)("), k), "), &");
      o = num(lit(text(o, t), ", "), static_cast<long>(parts.size()));
      for (const Text& a : parts) o = text(lit(o, ", &"), a);
      return {text(txt, t), nl(lit(o, ");")), d3};
    }
    if (isIdent(*c, "promote", 2)) {
      auto [a, p1, d1] = expr(args[0], context, preExp, varDecls);
      auto [n, p2, d2] = expr(args[1], context, p1, d1);
      const Text at = str(empty(), typeWord(args[0], 3));
      auto [t, d] = tempDecl(empty(), render(at), d2);
      Text p = lit(text(lit(p2, "promote_alloc_"), at), "(&");
      p = nl(lit(text(lit(text(lit(text(p, a), ", "), n), ", &"), t), ");"));
      return {text(txt, t), p, d};
    }
    if (isIdent(*c, "identity", 1)) {
      // The identity matrix of the call's own type (its argument is a
      // scalar size).
      auto [n, p1, d1] = expr(args[0], context, preExp, varDecls);
      const Text at = expTypeArray(empty(), c->type);
      auto [t, d] = tempDecl(empty(), render(at), d1);
      Text p = lit(text(lit(p1, "identity_alloc_"), at), "(");
      p = nl(lit(text(lit(text(p, n), ", &"), t), ");"));
      return {text(txt, t), p, d};
    }
    if (isIdent(*c, "String", 4)) {
      auto [t, d0] = tempDecl(empty(), "modelica_string", varDecls);
      auto [x, p1, d1] = expr(args[0], context, preExp, d0);
      auto [a2, p2, d2] = expr(args[1], context, p1, d1);
      auto [a3, p3, d3] = expr(args[2], context, p2, d2);
      auto [a4, p4, d4] = expr(args[3], context, p3, d3);
      const DAE::ExpType ty = Codegen::stringOperandType(args[0]);
      Text p = lit(text(lit(str(p4, render(expTypeFlag(empty(), ty, 2))), "_to_modelica_string(&"), t), ", ");
      p = text(p, x);
      Text d = d4;
      // An enumeration value is written by the names of its literals.
      if (auto [names, isEnum] = ::Exp::printEnumLiteralArray(ty); isEnum) {
        const std::string n = "tmp" + intString(System::tmpTick());
        d = nl(str(d, "modelica_string " + n + "[] = " + names + ";"));
        p = str(p, ", " + n);
      }
      p = lit(text(lit(text(lit(text(lit(p, ", "), a2), ", "), a3), ", "), a4), ");");
      return {text(txt, t), nl(p), d};
    }
    if (isIdent(*c, "abs", 1)) {
      auto [t, d0] = tempDecl(empty(), render(expTypeFromExpModelica(empty(), args[0])), varDecls);
      auto [x, p1, d1] = expr(args[0], context, preExp, d0);
      return {text(txt, t), nl(lit(text(lit(text(p1, t), " = fabs("), x), ");")), d1};
    }
    if (isIdent(*c, "transpose", 1)) {
      auto [a, p1, d1] = expr(args[0], context, preExp, varDecls);
      const Text at = str(empty(), typeWord(args[0], 3));
      auto [t, d] = tempDecl(empty(), render(at), d1);
      Text p = lit(text(lit(p1, "transpose_alloc_"), at), "(&");
      return {text(txt, t), nl(lit(text(lit(text(p, a), ", &"), t), ");")), d};
    }
    // diagonal(v) and symmetric(m): the runtime's routine of the element type fills a new array.
    for (const char* fn : {"diagonal", "symmetric"}) {
      if (!isIdent(*c, fn, 1)) continue;
      auto [a, p1, d1] = expr(args[0], context, preExp, varDecls);
      const Text at = expTypeFromExpArray(empty(), args[0]);
      auto [t, d] = tempDecl(empty(), render(at), d1);
      Text p = lit(text(lit(p1, (std::string(fn) + "_alloc_").c_str()), at), "(&");
      return {text(txt, t), nl(lit(text(lit(text(p, a), ", &"), t), ");")), d};
    }
    if (isIdent(*c, "Integer", 1)) {
      // The ordinal of an enumeration value, which the code holds as its
      // ordinal already.
      auto [x, p1, d1] = expr(args[0], context, preExp, varDecls);
      return {lit(text(lit(txt, "((modelica_integer)("), x), "))"), p1, d1};
    }
    // The greatest or least element of an array.
    for (const char* extremum : {"max", "min"})
      if (isIdent(*c, extremum, 1)) {
        auto [a, p1, d1] = expr(args[0], context, preExp, varDecls);
        const Text at = expTypeFromExpArray(empty(), args[0]);
        auto [t, d] = tempDecl(empty(), render(expTypeFromExpModelica(empty(), args[0])), d1);
        Text p = lit(text(lit(str(lit(text(p1, t), " = "), extremum), "_"), at), "(&");
        return {text(txt, t), nl(lit(text(p, a), ");")), d};
      }
    // delay(k, x, d, dmax) as the backend numbers it: the value of x at
    // time - d from the run's store of delayed values (filled by
    // function_storeDelayed), as on the default road.
    if (isIdent(*c, "delay", 4) && args[0].is<DAE::ICONST>()) {
      auto [x, p1, d1] = expr(args[1], context, preExp, varDecls);
      auto [dt, p2, d2] = expr(args[2], context, p1, d1);
      auto [t, d] = tempDecl(empty(), "modelica_real", d2);
      Text p = lit(text(p2, t), " = delayImpl(");
      p = lit(text(lit(text(lit(str(p, intString(args[0].as<DAE::ICONST>().value)), ", "), x), ", time, "), dt), ");");
      return {text(txt, t), nl(p), d};
    }
    return arrayBuiltin(txt, *c, context, preExp, varDecls);
  } catch (const Failure&) {
  }
  const Text name = underscorePath(empty(), c->path);
  // An empty array literal has no element type of its own: it is an empty
  // array of the input's element type, in every context.
  std::optional<Exps> retyped;
  if (!c->builtin)
    if (const auto inputs = Codegen::functionInputTypes(c->path))
      for (size_t k = 0; k < c->arguments.size() && k < inputs->size(); ++k) {
        const auto* a = c->arguments[k].is<DAE::ARRAY>();
        const auto* target = (*inputs)[k].is<DAE::ET_ARRAY>();
        if (!a || !a->elements.empty() || !target) continue;
        if (!retyped) retyped = c->arguments;
        (*retyped)[k] = DAE::ARRAY{DAE::ET_ARRAY{target->elementType, {0L}}, a->scalar, {}};
      }
  // In model code a record argument is assembled from its fields'
  // variables: as the callee's input structure, so that a model instance
  // (medium) given for a record input (its state) passes the input's fields.
  if (isSimulation(context) || writingModelFile())
    if (const auto inputs = Codegen::functionInputTypes(c->path))
      for (size_t k = 0; k < c->arguments.size() && k < inputs->size(); ++k) {
        const auto* cr = c->arguments[k].is<DAE::CREF>();
        const auto* target = (*inputs)[k].is<DAE::ET_COMPLEX>();
        if (!cr || !target || !target->state.is<ClassInf::RECORD>() || !cr->type.is<DAE::ET_COMPLEX>()) continue;
        if (cr->type == (*inputs)[k]) continue;
        if (!retyped) retyped = c->arguments;
        (*retyped)[k] = DAE::CREF{cr->componentRef, (*inputs)[k]};
      }
  const Exps& callArgs = retyped ? *retyped : c->arguments;
  if (!c->tuple && c->type.is<DAE::ET_NORETCALL>()) {
    try {
      auto [a, d, p] = argList(callArgs, varDecls, preExp, context);
      Text p2 = daeExpCallBuiltinPrefix(p, c->builtin);
      p2 = nl(lit(text(lit(text(p2, name), "("), a), ");"));
      return {lit(txt, "/* NORETCALL */"), p2, d};
    } catch (const Failure&) {
    }
  }
  if (auto held = heldStepCall(txt, exp, callArgs, context, preExp, varDecls)) return *held;
  // A built-in whose C routine has another name (mod, div, rem, integer,
  // the second names arctan, ln, arcsin, arccos): the runtime's routine,
  // with its checks (an Integer division by zero stops the run), into a
  // temporary of the call's own type, as on the default road.
  if (const auto* id = c->path.is<Absyn::IDENT>(); id && c->builtin && !c->tuple)
    if (const std::string routine = Codegen::builtinCallName(id->name, c->type);
        routine != id->name && routine.front() != '(') {
      try {
        auto [a, d, p] = argList(callArgs, varDecls, preExp, context);
        auto [t, d2] = tempDecl(empty(), render(expTypeModelica(empty(), c->type)), d);
        Text p2 = nl(lit(text(lit(str(lit(text(p, t), " = "), routine), "("), a), ");"));
        return {text(txt, t), p2, d2};
      } catch (const Failure&) {
      }
    }
  try {
    auto [a, d, p] = argList(callArgs, varDecls, preExp, context);
    const Text retType = lit(text(empty(), name), "_rettype");
    // A built-in of an Integer result (min and max of Integers among them,
    // which the runtime computes on Reals) is an Integer: its value serves as
    // an index or an Integer argument.
    const bool integerBuiltin = c->builtin && !c->tuple && c->type.is<DAE::ET_INT>();
    auto [t, d2] = tempDecl(empty(), integerBuiltin ? "modelica_integer" : render(retType), d);
    Text p2 = daeExpCallBuiltinPrefix(lit(text(p, t), " = "), c->builtin);
    p2 = nl(lit(text(lit(text(p2, name), "("), a), ");"));
    Text o = text(txt, t);
    if (!c->tuple && !c->builtin) o = lit(text(lit(o, "."), retType), "_1");
    return {o, p2, d2};
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

// The store of the delayed expressions, called by the runtime after every
// step: each delay call's value now, its maximum delay and its delay, under the call's
// number, which delayImpl reads back at the delayed time. Without delay calls the function does
// nothing.
Text functionStoreDelayed(const Text& txt, const Exps& delayedExps) {
  Text body = Tpl::pushIter(empty(), newLineSep());
  Text decls = empty();
  for (const DAE::Exp& e : delayedExps) {
    const auto* c = e.is<DAE::CALL>();
    const auto* id = c ? c->path.is<Absyn::IDENT>() : nullptr;
    if (!id || id->name != "delay" || c->arguments.size() != 4 || !c->arguments[0].is<DAE::ICONST>()) fail();
    auto [x, p1, d1] = expr(c->arguments[1], SimCode::contextSimulationNonDescrete, empty(), decls);
    auto [dmax, p2, d2] = expr(c->arguments[3], SimCode::contextSimulationNonDescrete, p1, d1);
    auto [dt, pre, d] = expr(c->arguments[2], SimCode::contextSimulationNonDescrete, p2, d2);
    Text line = lit(str(lit(soft(text(body, pre)), "storeDelayedExpression("),
                        intString(c->arguments[0].as<DAE::ICONST>().value)),
                    ", ");
    body = Tpl::nextIter(lit(text(lit(text(lit(text(line, x), ", "), dmax), ", "), dt), ");"));
    decls = d;
  }
  body = Tpl::popIter(body);
  if (delayedExps.empty())
    return Tpl::writeTok(txt, Tpl::ST_STRING_LIST{{"\n", "// New runtime function. What should it do?\n",
                                                   "int function_storeDelayed()\n", "{\n", "  return 0;\n", "}\n",
                                                   "\n"},
                                                  true});
  Text t = lit(nl(txt), "int function_storeDelayed()");
  t = lit(nl(t), "{");
  t = lit(nl(t), "  state mem_state;");
  t = nl(t);
  t = Tpl::popBlock(soft(text(indent2(t), decls)));
  t = lit(t, "  mem_state = get_memory_state();");
  t = nl(t);
  t = Tpl::popBlock(soft(text(indent2(t), body)));
  t = lit(t, "  restore_memory_state(mem_state);");
  t = lit(nl(t), "  return 0;");
  t = lit(nl(t), "}");
  return nl(nl(t));
}

// --- subscripts and arrays -------------------------------------------------------------------

Text3 arrayScalarRhs(const Text& txt, const ExpType& type, const Exps& subs, const std::string& arrayName,
                     const Context& context, const Text& preExp, const Text& varDecls) {
  const Text at = expTypeArray(empty(), type);
  auto [ix, d, p] = lm_284(Tpl::pushIter(empty(), commaSep()), subs, varDecls, preExp, context);
  Text o = lit(text(lit(txt, "(*"), at), "_element_addr(&");
  o = num(lit(str(o, arrayName), ", "), static_cast<long>(subs.size()));
  return {lit(text(lit(o, ", "), Tpl::popIter(ix)), "))"), p, d};
}

namespace {
// One constant subscript: the subscripted expression, or none.
const DAE::Exp* constSub(const DAE::Exp& e) {
  const auto* a = e.is<DAE::ASUB>();
  if (a && a->subscripts.size() == 1 && a->subscripts[0].is<DAE::ICONST>()) return &a->array;
  return nullptr;
}
// The number of nested levels with one constant subscript each, up to four.
int constDepth(const DAE::Exp& e) {
  int n = 0;
  for (const DAE::Exp* x = &e; n < 4; ++n) {
    x = constSub(*x);
    if (!x) break;
  }
  return n;
}
// The array type of the value an expression yields. The operator of an
// array operation holds its element type only (or the type of one operand):
// the type of its array operand stands for the value.
DAE::ExpType valueArrayType(const DAE::Exp& e) {
  if (const auto* b = e.is<DAE::BINARY>()) {
    switch (b->op.ctor()) {
      case ctorIndex<DAE::Operator, DAE::MUL_SCALAR_ARRAY>():
      case ctorIndex<DAE::Operator, DAE::ADD_SCALAR_ARRAY>():
      case ctorIndex<DAE::Operator, DAE::SUB_SCALAR_ARRAY>():
      case ctorIndex<DAE::Operator, DAE::DIV_SCALAR_ARRAY>():
      case ctorIndex<DAE::Operator, DAE::POW_SCALAR_ARRAY>(): return valueArrayType(b->right);
      case ctorIndex<DAE::Operator, DAE::POW_ARR>():
      case ctorIndex<DAE::Operator, DAE::ADD_ARR>():
      case ctorIndex<DAE::Operator, DAE::SUB_ARR>():
      case ctorIndex<DAE::Operator, DAE::MUL_ARR>():
      case ctorIndex<DAE::Operator, DAE::DIV_ARR>():
      case ctorIndex<DAE::Operator, DAE::POW_ARR2>():
      case ctorIndex<DAE::Operator, DAE::MUL_ARRAY_SCALAR>():
      case ctorIndex<DAE::Operator, DAE::ADD_ARRAY_SCALAR>():
      case ctorIndex<DAE::Operator, DAE::SUB_ARRAY_SCALAR>():
      case ctorIndex<DAE::Operator, DAE::DIV_ARRAY_SCALAR>():
      case ctorIndex<DAE::Operator, DAE::POW_ARRAY_SCALAR>(): return valueArrayType(b->left);
      case ctorIndex<DAE::Operator, DAE::MUL_MATRIX_PRODUCT>(): {
        // The rows of the left operand and the columns of the right one: a
        // matrix times a matrix is a matrix, with a vector on either side a
        // vector.
        const DAE::ExpType lt = valueArrayType(b->left);
        const DAE::ExpType rt = valueArrayType(b->right);
        const auto* l = lt.is<DAE::ET_ARRAY>();
        const auto* r = rt.is<DAE::ET_ARRAY>();
        if (!l || !r || l->dimensions.empty() || l->dimensions.size() > 2 || r->dimensions.empty() ||
            r->dimensions.size() > 2 || (l->dimensions.size() == 1 && r->dimensions.size() == 1))
          break;
        std::vector<std::optional<long>> dims;
        if (l->dimensions.size() == 2) dims.push_back(l->dimensions[0]);
        if (r->dimensions.size() == 2) dims.push_back(r->dimensions[1]);
        return DAE::ET_ARRAY{l->elementType, std::move(dims)};
      }
      default: break;
    }
  }
  if (const auto* u = e.is<DAE::UNARY>(); u && (u->op.is<DAE::UMINUS_ARR>() || u->op.is<DAE::UPLUS_ARR>()))
    return valueArrayType(u->operand);
  return ::Exp::typeof(e);
}
}  // namespace

namespace {
// The element types whose arrays an expression yields as values that the
// element functions read (an enumeration array is an Integer array).
bool valueElement(const DAE::ExpType& t) {
  return t.is<DAE::ET_REAL>() || t.is<DAE::ET_INT>() || t.is<DAE::ET_BOOL>() || t.is<DAE::ET_ENUM>() ||
         t.is<DAE::ET_STRING>();
}
}  // namespace

Text3 daeExpAsub(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                 const Text& varDecls) {
  const bool written = std::exchange(nextCrefWritten(), false);
  const auto* a = exp.is<DAE::ASUB>();
  if (!a) return {lit(txt, "OTHER_ASUB"), preExp, varDecls};
  if (a->array.is<DAE::RANGE>() && a->subscripts.size() == 1) return {lit(txt, "ASUB_EASY_CASE"), preExp, varDecls};
  // Nested constant subscripts that name one element of an array an
  // expression yields ((A ^ 2)[1][2]): the element of the value, as on the
  // default road.
  {
    std::vector<long> indices;
    const DAE::Exp* base = &exp;
    while (const auto* s = base->is<DAE::ASUB>()) {
      if (s->subscripts.size() != 1 || !s->subscripts[0].is<DAE::ICONST>()) break;
      indices.insert(indices.begin(), s->subscripts[0].as<DAE::ICONST>().value);
      base = &s->array;
    }
    if (indices.size() >= 2 && !base->is<DAE::ASUB>() && !base->is<DAE::CREF>()) {
      try {
        const DAE::ExpType bt = valueArrayType(*base);
        const auto* arr = bt.is<DAE::ET_ARRAY>();
        if (arr && arr->dimensions.size() == indices.size() && valueElement(arr->elementType)) {
          auto [v, p, d] = expr(*base, context, preExp, varDecls);
          Text o = lit(text(lit(txt, "(*"), expTypeArray(empty(), arr->elementType)), "_element_addr(&");
          o = num(lit(text(o, v), ", "), static_cast<long>(indices.size()));
          for (long i : indices) o = num(lit(o, ", "), i);
          return {lit(o, "))"), p, d};
        }
      } catch (const Failure&) {
      }
    }
  }
  // One element of an array that an expression yields (f(x)[2], what an
  // equation of an array output becomes element by element, or the array of
  // the components a[1].x ... a[n].x that a[k].x[j] chooses among): the
  // element of the value, as on the default road.
  if (!a->array.is<DAE::CREF>() && !a->subscripts.empty()) {
    try {
      const DAE::ExpType at = valueArrayType(a->array);
      const auto* arr = at.is<DAE::ET_ARRAY>();
      if (arr && arr->dimensions.size() == a->subscripts.size() && valueElement(arr->elementType)) {
        auto [v, p, d] = expr(a->array, context, preExp, varDecls);
        Text o = lit(text(lit(txt, "(*"), expTypeArray(empty(), arr->elementType)), "_element_addr(&");
        o = num(lit(text(o, v), ", "), static_cast<long>(a->subscripts.size()));
        for (const DAE::Exp& s : a->subscripts) {
          auto [i, p2, d2] = expr(s, context, p, d);
          o = text(lit(o, ", "), i);
          p = p2;
          d = d2;
        }
        return {lit(o, "))"), p, d};
      }
    } catch (const Failure&) {
    }
  }
  // An element of a variable of the model at a constant position (what the
  // relations of a loop's body become once per value of its iterators): the
  // element's own variable, whose name is the array's with the position
  // spelled out as the names of the model are ("$lB" 1 "$c" 2 "$rB").
  if (const auto* c = a->array.is<DAE::CREF>(); c && (isSimulation(context) || writingModelFile())) {
    const auto* id = c->componentRef.is<DAE::CREF_IDENT>();
    const auto* arr = c->type.is<DAE::ET_ARRAY>();
    if (id && id->subscripts.empty() && id->ident.starts_with("$") && arr &&
        arr->dimensions.size() == a->subscripts.size() &&
        std::all_of(a->subscripts.begin(), a->subscripts.end(), [](const DAE::Exp& s) { return s.is<DAE::ICONST>(); })) {
      std::vector<std::string> position;
      for (const DAE::Exp& s : a->subscripts) position.push_back(intString(s.as<DAE::ICONST>().value));
      const DAE::ExpType element = arr->elementType;
      const std::string name = id->ident + "$lB" + Util::stringDelimitList(position, "$c") + "$rB";
      return daeExpCrefRhs(txt, DAE::CREF{DAE::CREF_IDENT{name, element, {}}, element}, context, preExp, varDecls);
    }
  }
  // Nested subscripts of a function's reference, x[i][j] (the element calls
  // of a call vectorised over a matrix of sizes known only when the code
  // runs): the reference at all the subscripts, as on the default road.
  const auto* inner = a->array.is<DAE::ASUB>();
  if (inner && !isSimulation(context) && !writingModelFile()) {
    std::vector<DAE::Exp> subs(a->subscripts);
    const DAE::Exp* base = &a->array;
    for (const auto* s = inner; s; s = base->is<DAE::ASUB>()) {
      subs.insert(subs.begin(), s->subscripts.begin(), s->subscripts.end());
      base = &s->array;
    }
    const bool scalars = std::all_of(subs.begin(), subs.end(), [](const DAE::Exp& i) {
      try {
        return !::Exp::typeof(i).is<DAE::ET_ARRAY>();
      } catch (const Failure&) {
        return false;
      }
    });
    if (base->is<DAE::CREF>() && scalars) {
      if (written) nextCrefWritten() = true;
      return daeExpAsub(txt, DAE::ASUB{*base, subs}, context, preExp, varDecls);
    }
  }
  // An element of a function's own array at constant positions (idx[1] of
  // an Integer vector idx standing as a subscript): the element's reference,
  // read below as any subscripted reference of a function is.
  const auto* whole = a->array.is<DAE::CREF>();
  const auto* wholeType = whole ? whole->type.is<DAE::ET_ARRAY>() : nullptr;
  const bool functionElement = wholeType && !isSimulation(context) &&
                               wholeType->dimensions.size() == a->subscripts.size() &&
                               std::all_of(a->subscripts.begin(), a->subscripts.end(),
                                           [](const DAE::Exp& s) { return s.is<DAE::ICONST>(); });
  switch (functionElement ? 0 : constDepth(exp)) {
    case 4: return {lit(txt, "ASUB_4D"), preExp, varDecls};
    case 3: return {lit(txt, "ASUB_3D"), preExp, varDecls};
    case 2: return {lit(txt, "ASUB_2D"), preExp, varDecls};
    case 1: return {lit(txt, "ASUB_ARRAY"), preExp, varDecls};
    default: break;
  }
  if (const auto* c = a->array.is<DAE::CREF>()) {
    // A package constant is an array of its own: the reference at the
    // subscripts reads its element. (The type of a constant of an array of
    // components holds the components' dimensions too.)
    if (Codegen::packageConstantName(c->componentRef)) {
      try {
        const DAE::ExpType element = ::Exp::arrayEltType(c->type);
        const DAE::Exp folded = SimCode::buildCrefExpFromAsub(DAE::CREF{c->componentRef, element}, a->subscripts);
        return daeExpCrefRhs(txt, folded, context, preExp, varDecls);
      } catch (const Failure&) {
      }
    }
    // Model data holds Integers and Booleans as Reals: in model code the
    // element is read (or written) in a Real box.
    DAE::ExpType boxType = c->type;
    const char* realBox = nullptr;
    if (const auto* ca = c->type.is<DAE::ET_ARRAY>(); ca && Codegen::realBoxedElement(ca->elementType) && isSimulation(context)) {
      boxType = DAE::ET_ARRAY{DAE::ET_REAL{}, ca->dimensions};
      realBox = ca->elementType.is<DAE::ET_BOOL>() ? "((modelica_boolean)" : "((modelica_integer)";
    }
    std::optional<Text3> ref;
    try {
      const DAE::Exp folded = SimCode::buildCrefExpFromAsub(DAE::CREF{c->componentRef, boxType}, a->subscripts);
      ref = daeExpCrefRhs(empty(), folded, context, preExp, varDecls);
    } catch (const Failure&) {
    }
    if (ref) {
      const auto& [r, p, d] = *ref;
      if (isSimulation(context)) {
        try {
          // The Integer read from its Real box is an Integer again: it may
          // stand as a subscript, which the element functions take as one;
          // a Boolean is a Boolean again.
          if (!realBox || written) return arrayScalarRhs(txt, boxType, a->subscripts, render(r), context, p, d);
          auto [e, p2, d2] = arrayScalarRhs(empty(), boxType, a->subscripts, render(r), context, p, d);
          return {lit(text(lit(txt, realBox), e), ")"), p2, d2};
        } catch (const Failure&) {
        }
      }
      return {text(txt, r), p, d};
    }
  }
  return {lit(txt, "OTHER_ASUB"), preExp, varDecls};
}

Text3 daeExpArray(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                  const Text& varDecls) {
  try {
    DAE::ARRAY a = exp.as<DAE::ARRAY>();
    // An array typed by its element type (the positions of a slice the
    // lookup writes for a whole dimension, {1, 2}) holds scalars.
    if (!a.type.is<DAE::ET_ARRAY>()) a.scalar = true;
    const Text at = expTypeArray(empty(), a.type);
    auto [t, d0] = tempDecl(empty(), render(at), varDecls);
    auto [el, d, p] = a.scalar || a.elements.empty()
                          ? lm_267(Tpl::pushIter(empty(), commaSep()), a.elements, d0, preExp, context)
                          : T3{empty(), d0, preExp};
    // Booleans pass through the variable arguments as the element type: a
    // model's variable is a Real slot (an Integer's reference is cast
    // already).
    const DAE::ExpType* elementType = a.type.is<DAE::ET_ARRAY>() ? &a.type.as<DAE::ET_ARRAY>().elementType : nullptr;
    const char* cast = a.scalar && elementType && elementType->is<DAE::ET_BOOL>() ? "(modelica_boolean)(" : nullptr;
    if (cast && !a.elements.empty()) {
      el = Tpl::pushIter(empty(), commaSep());
      p = preExp;
      d = d0;
      for (const DAE::Exp& x : a.elements) {
        auto [v, p1, d1] = expr(x, context, p, d);
        el = Tpl::nextIter(lit(text(lit(el, cast), v), ")"));
        p = p1;
        d = d1;
      }
    }
    if (!a.scalar && !a.elements.empty()) {
      // The elements are arrays, handed over by address.
      el = Tpl::pushIter(empty(), commaSep());
      for (const DAE::Exp& x : a.elements) {
        auto [v, p1, d1] = expr(x, context, p, d);
        el = Tpl::nextIter(text(lit(el, "&"), v));
        p = p1;
        d = d1;
      }
    }
    Text p2 = lit(p, "array_alloc_");
    if (a.scalar) p2 = lit(p2, "scalar_");
    p2 = num(lit(text(lit(text(p2, at), "(&"), t), ", "), static_cast<long>(a.elements.size()));
    // An empty array has no element list (nor its separator).
    if (!a.elements.empty()) p2 = text(lit(p2, ", "), Tpl::popIter(el));
    p2 = nl(lit(p2, ");"));
    return {text(txt, t), p2, d};
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

// --- matrices -----------------------------------------------------------------------------------

Text4 lm_273(const Text& txt, const std::vector<DAE::MatrixEntry>& items, const Text& elemVars,
             const std::string& arrayType, const Text& varDecls, const Text& preExp, const Context& context) {
  using S = std::tuple<Text, Text, Text, Text>;  // txt, elemVars, varDecls, preExp
  return mapEach(S{txt, elemVars, varDecls, preExp}, items,
                 [&arrayType, &context](const S& s, const DAE::MatrixEntry& x) {
                   const bool scalar = x.second;
                   auto [e, p, d] = expr(x.first, context, std::get<3>(s), std::get<2>(s));
                   auto [t, d2] = tempDecl(empty(), arrayType, d);
                   Text vars = text(lit(std::get<1>(s), ", &"), t);
                   Text o = lit(std::get<0>(s), "promote_");
                   if (scalar) o = lit(o, "scalar_");
                   o = lit(str(o, arrayType), "(");
                   if (!scalar) o = lit(o, "&");
                   o = lit(text(lit(text(o, e), ", 2, &"), t), ");");
                   return S{o, vars, d2, p};
                 });
}

Text3 daeExpMatrixRow(const Text& txt, const std::vector<DAE::MatrixEntry>& row, const std::string& arrayType,
                      const Context& context, const Text& preExp, const Text& varDecls) {
  auto [it, vars, d, p] = lm_273(Tpl::pushIter(empty(), newLineSep()), row, empty(), arrayType, varDecls, preExp,
                                 context);
  return {text(txt, vars), nl(text(p, Tpl::popIter(it))), d};
}

Text4 lm_269(const Text& txt, const std::vector<std::vector<DAE::MatrixEntry>>& items, const Text& rowVars,
             const Text& rowPreExp, const Context& context, const Text& varDecls, const Text& arrayType) {
  using S = std::tuple<Text, Text, Text, Text>;  // txt, rowVars, rowPreExp, varDecls
  const std::string at = render(arrayType);
  return mapEach(S{txt, rowVars, rowPreExp, varDecls}, items,
                 [&at, &context](const S& s, const std::vector<DAE::MatrixEntry>& r) {
                   auto [t, d] = tempDecl(empty(), at, std::get<3>(s));
                   auto [ra, p, d2] = daeExpMatrixRow(empty(), r, at, context, std::get<2>(s), d);
                   Text vars = text(lit(std::get<1>(s), ", &"), t);
                   Text o = lit(text(lit(str(lit(std::get<0>(s), "cat_alloc_"), at), "(2, &"), t), ", ");
                   o = lit(text(num(o, static_cast<long>(r.size())), ra), ");");
                   return S{o, vars, p, d2};
                 });
}

Text3 daeExpMatrix(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                   const Text& varDecls) {
  const auto* m = exp.is<DAE::MATRIX>();
  if (!m) return {txt, preExp, varDecls};
  const Text at = expTypeArray(empty(), m->type);
  if (m->rows.empty() || (m->rows.size() == 1 && m->rows[0].empty())) {
    try {
      auto [t, d] = tempDecl(empty(), render(at), varDecls);
      return {text(txt, t), nl(lit(text(lit(text(lit(preExp, "alloc_"), at), "(&"), t), ", 2, 0, 1);")), d};
    } catch (const Failure&) {
    }
  }
  try {
    auto [it, vars, pm, d] = lm_269(Tpl::pushIter(empty(), newLineSep()), m->rows, empty(), empty(), context,
                                    varDecls, at);
    Text p = nl(text(text(preExp, pm), Tpl::popIter(it)));
    auto [t, d2] = tempDecl(empty(), render(at), d);
    p = num(lit(text(lit(text(lit(p, "cat_alloc_"), at), "(1, &"), t), ", "), static_cast<long>(m->rows.size()));
    p = nl(lit(text(p, vars), ");"));
    return {text(txt, t), p, d2};
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

// --- value blocks ------------------------------------------------------------------------------

Text3 lm_280(const Text& txt, const std::vector<SimCode::Variable>& items, const Text& varInits,
             const Text& varDecls) {
  return mapEach(T3{txt, varInits, varDecls}, items, [](const T3& s, const SimCode::Variable& x) {
    auto [t, d, i] = varInit(std::get<0>(s), x, "", 0, std::get<2>(s), std::get<1>(s));
    return T3{t, i, d};
  });
}

Text2 lm_281(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context) {
  return mapEach(Text2{txt, varDecls}, items, [&context](const Text2& s, const Algorithm::Statement& x) {
    return algStatement(std::get<0>(s), x, context, std::get<1>(s));
  });
}

Text3 daeExpValueblock(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                       const Text& varDecls) {
  try {
    const DAE::VALUEBLOCK& v = exp.as<DAE::VALUEBLOCK>();
    const std::vector<SimCode::Variable> vars = SimCode::valueblockVars(exp);
    auto [it, inits, decls] = lm_280(Tpl::pushIter(empty(), newLineSep()), vars, empty(), empty());
    (void)Tpl::popIter(it);
    auto [t, p] = tempDecl(empty(), render(expTypeModelica(empty(), v.type)), preExp);
    auto [st, decls2] = body(empty(), v.statements, decls, context, lm_281);
    auto [e, pe, decls3] = expr(v.result, context, empty(), decls2);
    Text o = nl(lit(p, "{"));
    o = indent2(o);
    o = soft(text(o, decls3));
    o = soft(text(o, inits));
    o = soft(text(o, st));
    o = soft(text(o, pe));
    o = nl(lit(text(lit(text(o, t), " = "), e), ";"));
    o = lit(Tpl::popBlock(o), "}");
    return {text(txt, t), o, varDecls};
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

// --- strings ---------------------------------------------------------------------------------------

Text3 daeExpSconst(const Text& txt, const std::string& s, const Text& preExp, const Text& varDecls) {
  auto [t, d] = tempDecl(empty(), "modelica_string", varDecls);
  // The literal escapes every quote, backslash and control byte of the value.
  Text p = lit(text(lit(preExp, "init_modelica_string(&"), t), ",\"");
  p = nl(lit(str(p, cStringLiteral(s)), "\");"));
  return {text(txt, t), p, d};
}

Text daeExpToString(const Text& txt, const DAE::Exp& exp) {
  return std::get<0>(daeExp(txt, exp, SimCode::contextOther, empty(), empty()));
}

}  // namespace SimCodeC

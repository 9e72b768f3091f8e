// The component references an expression mentions; call-argument helpers.
#include <algorithm>

#include "model/Absyn.hpp"

namespace Absyn {

namespace {
// Takes more by value so that its elements can be moved out without touching anything the caller
// still uses.
void appendTo(std::vector<ComponentRef>& out, std::vector<ComponentRef> more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}
}  // namespace

// Gathers references from left to right and keeps repeats, so a + a gives a twice. With subscripts
// set, each reference is followed by those found inside its subscripts; otherwise it stands alone.
std::vector<ComponentRef> getCrefFromExp(const Exp& exp, bool subscripts) {
  std::vector<ComponentRef> out;
  switch (exp.ctor()) {
    case ctorIndex<Exp, INTEGER>():
    case ctorIndex<Exp, REAL>():
    case ctorIndex<Exp, STRING>():
    case ctorIndex<Exp, BOOL>():
    case ctorIndex<Exp, END>():
      return out;
    case ctorIndex<Exp, CREF>(): {
      const ComponentRef& r = exp.as<CREF>().componentRef;
      // This comes before the WILD test, so a wildcard is returned like any other reference when
      // subscripts are not asked for.
      if (!subscripts) return {r};
      // A WILD has neither CREF_IDENT nor CREF_QUAL form, which getSubsFromCref needs.
      if (r.is<WILD>()) return out;
      out.push_back(r);
      // The order and the dropping of repeats come from getSubsFromCref: a[i].b[j] gives
      // a[i].b[j], then j, then i, and a[i].b[i] gives i once.
      appendTo(out, getCrefsFromSubs(getSubsFromCref(r)));
      return out;
    }
    case ctorIndex<Exp, BINARY>(): {
      const BINARY& b = exp.as<BINARY>();
      out = getCrefFromExp(b.exp1, subscripts);
      appendTo(out, getCrefFromExp(b.exp2, subscripts));
      return out;
    }
    case ctorIndex<Exp, LBINARY>(): {
      const LBINARY& b = exp.as<LBINARY>();
      out = getCrefFromExp(b.exp1, subscripts);
      appendTo(out, getCrefFromExp(b.exp2, subscripts));
      return out;
    }
    case ctorIndex<Exp, RELATION>(): {
      const RELATION& b = exp.as<RELATION>();
      out = getCrefFromExp(b.exp1, subscripts);
      appendTo(out, getCrefFromExp(b.exp2, subscripts));
      return out;
    }
    case ctorIndex<Exp, UNARY>():
      return getCrefFromExp(exp.as<UNARY>().exp, subscripts);
    case ctorIndex<Exp, LUNARY>():
      return getCrefFromExp(exp.as<LUNARY>().exp, subscripts);
    case ctorIndex<Exp, IFEXP>(): {
      // The elseif branches are not searched.
      const IFEXP& i = exp.as<IFEXP>();
      out = getCrefFromExp(i.ifExp, subscripts);
      appendTo(out, getCrefFromExp(i.trueBranch, subscripts));
      appendTo(out, getCrefFromExp(i.elseBranch, subscripts));
      return out;
    }
    case ctorIndex<Exp, CALL>():
      // Just the arguments are searched; the function called is not reported as a reference.
      return getCrefFromFarg(exp.as<CALL>().functionArgs, subscripts);
    case ctorIndex<Exp, PARTEVALFUNCTION>():
      return getCrefFromFarg(exp.as<PARTEVALFUNCTION>().functionArgs, subscripts);
    case ctorIndex<Exp, ARRAY>():
      for (const Exp& e : exp.as<ARRAY>().arrayExp) appendTo(out, getCrefFromExp(e, subscripts));
      return out;
    case ctorIndex<Exp, TUPLE>():
      for (const Exp& e : exp.as<TUPLE>().expressions) appendTo(out, getCrefFromExp(e, subscripts));
      return out;
    case ctorIndex<Exp, MATRIX>():
      for (const auto& row : exp.as<MATRIX>().matrix)
        for (const Exp& e : row) appendTo(out, getCrefFromExp(e, subscripts));
      return out;
    case ctorIndex<Exp, RANGE>(): {
      const RANGE& r = exp.as<RANGE>();
      out = getCrefFromExp(r.start, subscripts);
      // The step is optional and must be tested before it is dereferenced; in 1:n there is none.
      if (r.step) appendTo(out, getCrefFromExp(*r.step, subscripts));
      appendTo(out, getCrefFromExp(r.stop, subscripts));
      return out;
    }
    default:
      // CODE, AS, CONS, MATCHEXP, LIST and VALUEBLOCK have no references to
      // collect here.
      fail();
  }
}

// Positional arguments come before named ones in the result. The arguments must have the
// FUNCTIONARGS form, so a call with FOR_ITER_FARG arguments does not get past the first line.
std::vector<ComponentRef> getCrefFromFarg(const FunctionArgs& args, bool subscripts) {
  const FUNCTIONARGS& f = args.as<FUNCTIONARGS>();
  std::vector<ComponentRef> out;
  for (const Exp& e : f.args) appendTo(out, getCrefFromExp(e, subscripts));
  for (const NamedArg& n : f.argNames) appendTo(out, getCrefFromNarg(n, subscripts));
  return out;
}

// The argument's name is not a reference of the caller, so x = y contributes y alone.
std::vector<ComponentRef> getCrefFromNarg(const NamedArg& arg, bool subscripts) {
  return getCrefFromExp(arg.argValue, subscripts);
}

// Passes true on, so nested subscripts are followed to any depth: collecting from a[b[i]] gives
// a[b[i]], b[i] and i. A NOSUB holds no expression and adds nothing.
std::vector<ComponentRef> getCrefsFromSubs(const std::vector<Subscript>& subs) {
  std::vector<ComponentRef> out;
  for (const Subscript& s : subs)
    if (auto e = s.is<SUBSCRIPT>()) appendTo(out, getCrefFromExp(e->subScript, true));
  return out;
}

// Joins the two kinds separately to keep positional arguments ahead of named ones: (1, x=2) with
// (3, y=4) gives (1, 3, x=2, y=4). Names present in both are kept twice.
FunctionArgs appendFunctionArgs(const FunctionArgs& first, const FunctionArgs& second) {
  const FUNCTIONARGS& a = first.as<FUNCTIONARGS>();
  const FUNCTIONARGS& b = second.as<FUNCTIONARGS>();
  FUNCTIONARGS out = a;
  out.args.insert(out.args.end(), b.args.begin(), b.args.end());
  out.argNames.insert(out.argNames.end(), b.argNames.begin(), b.argNames.end());
  return out;
}

std::pair<std::vector<Exp>, std::vector<NamedArg>> extractArgs(const FunctionArgs& args) {
  const FUNCTIONARGS& f = args.as<FUNCTIONARGS>();
  return {f.args, f.argNames};
}

std::vector<NamedArg> buildNamedArgList(const std::vector<Ident>& names, const std::vector<Exp>& values) {
  std::vector<NamedArg> out;
  // Pairs by index up to the shorter list; with three names and two values the third name is
  // dropped without a failure.
  size_t n = std::min(names.size(), values.size());
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(NAMEDARG{names[i], values[i]});
  return out;
}

// Keeps the order of the arguments, so the value at index i belongs to the argument at index i.
std::vector<Exp> getExpListFromNamedArgList(const std::vector<NamedArg>& args) {
  std::vector<Exp> out;
  out.reserve(args.size());
  for (const NamedArg& a : args) out.push_back(a.argValue);
  return out;
}

// Splits what buildNamedArgList joins. Both lists grow together and have equal length, so an index
// picks a name and its own value.
std::pair<std::vector<Ident>, std::vector<Exp>> getNamedFuncArgNamesAndValues(
    const std::vector<NamedArg>& args) {
  std::pair<std::vector<Ident>, std::vector<Exp>> out;
  for (const NamedArg& a : args) {
    out.first.push_back(a.argName);
    out.second.push_back(a.argValue);
  }
  return out;
}

}  // namespace Absyn

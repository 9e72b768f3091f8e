// The built-ins of Tarsk code: qvx_get_field, the record test of a
// uniontype value, the functional if_exp and clock.
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "util/Debug.hpp"

namespace Static {

using callsDetail::builtinCall;
using callsDetail::elabArg;

namespace {

// A boxed type stays; any other type is boxed.
Types::Type box(const Types::Type& t) {
  // Keeps boxing from nesting: a T_BOXED comes back as it is, while an integer type becomes
  // T_BOXED of integer.
  if (Types::isBoxedType(t)) return t;
  return Types::Type{Types::T_BOXED{t}, std::nullopt};
}

// Shared end of the lookups below. The index goes into the call unchanged, so the caller must
// already have checked it and counted it in the right base. The call expression carries the
// field's own type, while the properties carry the boxed one; the constness is that of the value
// accessed.
BuiltinResult fieldCall(callsDetail::TypedArg e, long index, const Types::Type& ft) {
  return {std::move(e.cache), builtinCall("qvx_get_field", {e.exp, DAE::ICONST{index}},
                                          Types::elabType(ft)),
          Types::PROP{box(ft), e.constness}, std::move(e.dae)};
}

}  // namespace

BuiltinResult elabBuiltinQVXGetField(const Env::Cache& cache, const Env::Env& env,
                                     const std::vector<Absyn::Exp>& args,
                                     const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  // Two forms are accepted: a value with a literal index, for tuples and options, and a value with
  // a record name and a literal field name, for uniontypes. Whatever fits neither falls through to
  // the trace and failure at the end.
  if (nargs.empty() && args.size() == 2) {
    if (const auto* n = args[1].is<Absyn::INTEGER>()) {
      try {
        callsDetail::TypedArg e = elabArg(cache, env, args[0], impl);
        if (const auto* t = e.type.kind.is<Types::T_METATUPLE>()) {
          // The written index counts from 1 and the vector from 0: for a tuple of three, index 3
          // reads elementTypes[2], while 0 and 4 are refused. The check comes before the cast to
          // size_t, so a negative index never reaches it.
          if (n->value >= 1 && n->value <= static_cast<long>(t->elementTypes.size()))
            return fieldCall(e, n->value, t->elementTypes[static_cast<size_t>(n->value - 1)]);
        } else if (const auto* o = e.type.kind.is<Types::T_METAOPTION>(); o && n->value == 1) {
          // An option holds a single element, so 1 is the only index it takes.
          return fieldCall(e, 1, o->elementType);
        }
      } catch (const Failure&) {
      }
    }
  } else if (nargs.empty() && args.size() == 3) {
    const auto* r = args[1].is<Absyn::CREF>();
    const auto* f = args[2].is<Absyn::STRING>();
    if (r && f) {
      try {
        callsDetail::TypedArg e = elabArg(cache, env, args[0], impl);
        if (!e.type.kind.is<Types::T_UNIONTYPE>() || !e.type.path) fail();
        // The record is looked up with the cache that typing the value left, and its field list
        // supplies both position and type.
        const Lookup::TypeResult tr =
            Lookup::lookupType(e.cache, env, Absyn::crefToPath(r->componentRef), true);
        const auto& rec = tr.type.kind.as<Types::T_METARECORD>();
        // Field numbers start at 2 here, not at 1 as for tuples: with fields a and b, "b" is found
        // at p = 1 and becomes index 3. A name that is not in the record ends the loop without a
        // return and so reaches the failure below.
        for (size_t p = 0; p < rec.fields.size(); ++p)
          if (rec.fields[p].name == f->value)
            return fieldCall(e, static_cast<long>(p) + 2, rec.fields[p].type);
      } catch (const Failure&) {
      }
    }
  }
  // Failures inside the two forms are caught above, so a refused call leaves this one trace before
  // it fails.
  Debug::fprintln("failtrace", "- elabBuiltinQVXGetField failed");
  fail();
}

BuiltinResult elabBuiltinQVX_Uniontype_MetaRecord_Typedefs_Equal(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& args,
    const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  if (nargs.empty() && args.size() == 4) {
    const auto* i = args[1].is<Absyn::INTEGER>();
    const auto* j = args[2].is<Absyn::INTEGER>();
    const auto* s = args[3].is<Absyn::STRING>();
    // All three must be literals, because their values are copied into the call as constants. That
    // is also why the result's constness depends on the first argument alone.
    if (i && j && s) {
      try {
        callsDetail::TypedArg e = elabArg(cache, env, args[0], impl);
        if (!e.type.kind.is<Types::T_UNIONTYPE>()) fail();
        return {std::move(e.cache),
                builtinCall("qvx_uniontype_metarecord_typedef_equal",
                            {e.exp, DAE::ICONST{i->value}, DAE::ICONST{j->value},
                             DAE::SCONST{s->value}},
                            DAE::ET_BOOL{}),
                Types::PROP{callsDetail::boolType(), e.constness}, std::move(e.dae)};
      } catch (const Failure&) {
      }
    }
  }
  Debug::fprintln("failtrace", "- elabBuiltinQVX_Uniontype_MetaRecord_Typedefs_Equal failed");
  fail();
}

BuiltinResult elabBuiltinIfExp(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<Absyn::Exp>& args,
                               const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  if (nargs.empty() && args.size() == 3) {
    try {
      callsDetail::TypedArg c = elabArg(cache, env, args[0], impl);
      if (!c.type.kind.is<Types::T_BOOL>()) fail();
      // The cache is threaded from the condition through the first branch to the second, so the
      // three must be typed in this order.
      auto [c1, a, pa, st1, da] = elabExp(c.cache, env, args[1], impl, callsDetail::argumentSymbolTable(), true);
      auto [c2, b, pb, st2, db] = elabExp(c1, env, args[2], impl, callsDetail::argumentSymbolTable(), true);
      const Types::Type anyBoxed{Types::T_BOXED{callsDetail::noType()}, std::nullopt};
      // Both branches are matched against a box with no particular content type, which lets them
      // differ in type at this point; the types that come back are compared below.
      auto [a2, ta] = Types::matchType(a, Types::getPropType(pa), anyBoxed, true);
      auto [b2, tb] = Types::matchType(b, Types::getPropType(pb), anyBoxed, true);
      // The boxes are taken off first so that the common type is found between the contents. If
      // there is none and superType fails, the whole call fails through the catch.
      const Types::Type st = Types::superType(Types::unboxedType(ta), Types::unboxedType(tb));
      // The condition counts as well as both branches, since it decides which value is the result.
      const Types::Const k = Types::constAnd(
          c.constness, Types::constAnd(Types::propAllConst(pa), Types::propAllConst(pb)));
      return {std::move(c2), builtinCall("if_exp", {c.exp, a2, b2}, Types::elabType(st)),
              Types::PROP{box(st), k}, DAEUtil::joinDaeLst({c.dae, da, db})};
    } catch (const Failure&) {
    }
  }
  Debug::fprintln("failtrace", "- elabBuiltinIfExp failed");
  fail();
}

BuiltinResult elabBuiltinClock(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<Absyn::Exp>& args,
                               const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  if (args.empty() && nargs.empty()) {
    try {
      // The call is rewritten as a source-level call of qvx_clock without arguments and typed like
      // any other expression, so its type and constness come from that typing and are not set
      // here.
      const Absyn::Exp call = Absyn::CALL{Absyn::CREF_IDENT{"qvx_clock", {}},
                                          Absyn::FUNCTIONARGS{{}, {}}};
      auto [c, e, p, st, dae] = elabExp(cache, env, call, impl, callsDetail::argumentSymbolTable(), true);
      return {std::move(c), std::move(e), std::move(p), DAEUtil::emptyDae};
    } catch (const Failure&) {
    }
  }
  Debug::fprintln("failtrace", "- elabBuiltinClock failed");
  fail();
}

}  // namespace Static

// The dimensions a user-defined type adds to a component (type Vec =
// Real[3]) and the class finally instantiated for it; the array types and
// reference types of array components.
#include "frontend/Inst.hpp"

#include "model/DAEUtil.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

// The classes whose dimensions are being collected on the current path, so a
// type defined through itself (type T = T[2]) ends instead of recursing
// without end.
struct TypeChain {
  // Both pointers refer to objects held by callers still on the stack. A link is valid only while
  // the call that built it runs, so it must not be stored in a result.
  const SCode::Class* cls;
  const TypeChain* outer;
  // Walks from the innermost class outwards. Identity is tried first because it is cheap;
  // comparison by value also catches a definition that a lookup returned as a separate object.
  bool contains(const SCode::Class& c) const {
    for (const TypeChain* t = this; t; t = t->outer)
      if (t->cls->operator->() == c.operator->() || *t->cls == c) return true;
    return false;
  }
};

// A modifier for one element, applied to each element of an array.
Types::Mod eachElement(const Types::Mod& mod) {
  // A modifier that is not a MOD has no binding or parts to mark and passes through unchanged.
  const auto* m = mod.is<Types::MOD>();
  if (!m) return mod;
  Types::MOD out = *m;
  // The outer modifier gets the each prefix only when it has a binding. The named parts below get
  // it either way, but only at this one level: parts nested deeper keep their prefix.
  if (out.eqModOption) out.eachPrefix = Absyn::Each::EACH;
  for (Types::SubMod& sub : out.subModLst)
    if (const auto* named = sub.is<Types::NAMEMOD>())
      if (const auto* inner = named->modification.is<Types::MOD>()) {
        Types::MOD each = *inner;
        each.eachPrefix = Absyn::Each::EACH;
        sub = Types::NAMEMOD{named->ident, each};
      }
  return out;
}

bool emptySections(const SCode::PARTS& p) {
  return p.equations.empty() && p.initialEquations.empty() && p.algorithms.empty() &&
         p.initialAlgorithms.empty();
}

// Whether a short class definition, or one of the short definitions it
// names in turn (model M7 = M; model M = B[2]), has dimensions.
bool shortArrayChain(const Env::Cache& cache, const Env::Env& env, const SCode::Class& cl, int depth) {
  const auto* derived = cl->classDef.is<SCode::DERIVED>();
  const auto* tp = derived ? derived->typeSpec.is<Absyn::TPATH>() : nullptr;
  if (!tp) return false;
  // For M7 = M with M = B[2], the first call finds no dimension on M7, looks up M and answers true
  // here in the second call.
  if (tp->arrayDim && !tp->arrayDim->empty()) return true;
  // Bounds the walk, since short definitions that name each other would otherwise never end. A
  // chain still without dimensions at depth 17 counts as having none.
  if (depth > 16) return false;
  std::optional<Lookup::ClassResult> base;
  ErrorQueue::setCheckpoint();
  try {
    base = Lookup::lookupClass(cache, env, tp->path, false);
  } catch (const Failure&) {
  }
  // Rolled back whether the lookup succeeded or failed: this is only a probe, and its messages
  // must not reach the user.
  ErrorQueue::rollBack();
  // The walk stops at a base that is a type, so dimensions found only there do not make the class
  // an array here.
  return base && base->cls->classDef.is<SCode::DERIVED>() && !base->cls->restriction.is<SCode::TYPE>() &&
         shortArrayChain(base->cache, base->env, base->cls, depth + 1);
}

// Works by recursion down the chain of definitions: each call finds the base class, collects the
// base's dimensions first and then joins its own to them. The chain argument carries the classes
// already entered, and the cache is threaded from step to step.
UsertypeDimensionsResult usertypeDimensions(const Env::Cache& cache, const Env::Env& env,
                                            const Types::Mod& mods, const Prefix::Prefix& pre,
                                            const SCode::Class& cl, const InstDims& dims,
                                            bool impl, const TypeChain* chain) {
  // The answer for a class that adds no dimensions: the class itself, with an empty dimension list
  // and no equations.
  const UsertypeDimensionsResult nothing{cache, {}, cl, DAEUtil::emptyDae};
  const std::string& name = cl->name;
  if (name == "Integer" || name == "Boolean" || name == "String" || name == "Real") return nothing;
  const SCode::Restriction& r = cl->restriction;
  const auto* parts = cl->classDef.is<SCode::PARTS>();
  const auto* derived = cl->classDef.is<SCode::DERIVED>();
  if (r.is<SCode::RECORD>() && parts) return nothing;
  if (derived && ZubOptions::acceptTarskGrammar()) {
    if (auto ta = derived->typeSpec.is<Absyn::TPATH_ARGS>(); ta && ta->path.is<Absyn::IDENT>()) {
      // A failure here is swallowed, and the class goes on to the tests below.
      try {
        Absyn::ArrayDim ad = getOptionArraydim(ta->arrayDim);
        ElabArraydimResult d = elabArraydim(cache, env, Absyn::CREF_IDENT{name, {}},
                                            Absyn::IDENT{"Integer"}, ad, std::nullopt, impl,
                                            std::nullopt, true);
        return {d.cache, d.dims, cl, d.dae};
      } catch (const Failure&) {
      }
    }
  }
  if (r.is<SCode::FUNCTION>()) {
    if (cl->partialPrefix) return nothing;
    Error::addMessage(Error::META_FUNCTION_TYPE_NO_PARTIAL_PREFIX, {name});
  }
  if (r.is<SCode::UNIONTYPE>()) return nothing;
  TypeChain here{&cl, chain};
  // A short definition of another kind of class with dimensions (model M =
  // B[2]) adds them as a type does; its elements are instances of the named
  // class in the scope where that class was found.
  const bool arrayOfClass = !r.is<SCode::TYPE>() && !r.is<SCode::FUNCTION>() && shortArrayChain(cache, env, cl, 0);
  if ((r.is<SCode::TYPE>() || arrayOfClass) && derived) {
    if (auto tp = derived->typeSpec.is<Absyn::TPATH>()) {
      try {
        Lookup::ClassResult base = Lookup::lookupClass(cache, env, tp->path, true);
        // The class itself is already in the chain, so type T = T[2] stops at its first step. The
        // failure is caught below and T is returned without dimensions.
        if (here.contains(base.cls)) fail();
        Absyn::ComponentRef own = Absyn::CREF_IDENT{name, {}};
        Absyn::ArrayDim ad = getOptionArraydim(tp->arrayDim);
        // The modifiers and dimensions written on the definition are elaborated in the scope
        // passed in, while the recursion into the base uses the scope where the base was found.
        auto [c1, m1, f1] = Mod::elabMod(base.cache, env, pre, derived->modifications, impl);
        Types::Mod mods2 = Mod::merge(mods, m1, env, pre);
        std::optional<Types::EqMod> eq = Mod::modEquation(mods2);
        Types::Mod mods3 = Mod::lookupCompModification(mods2, name);
        UsertypeDimensionsResult inner =
            usertypeDimensions(c1, base.env, mods3, pre, base.cls, dims, impl, &here);
        ElabArraydimResult own2 =
            elabArraydim(inner.cache, env, own, tp->path, ad, eq, impl, std::nullopt, true);
        // The type's own dimensions are outermost, the base type's after them.
        std::vector<DimExp> all = own2.dims;
        // With type Vec = Real[3] and type Mat = Vec[2], the call for Mat has own dimension 2 and
        // inner dimension 3, giving [2, 3].
        all.insert(all.end(), inner.dims.begin(), inner.dims.end());
        // The base's modifiers describe one element. Once this definition adds dimensions they
        // have to apply to every element, hence the each prefix.
        const Types::Mod baseMod = own2.dims.empty() ? inner.mod : eachElement(inner.mod);
        // The returned modifier is built only from those written on the definitions. The caller's
        // own modifier guides the elaboration but is not part of it.
        UsertypeDimensionsResult out{own2.cache, std::move(all), inner.cls,
                                     DAEUtil::joinDaeLst({f1, inner.dae, own2.dae}),
                                     Mod::merge(m1, baseMod, env, pre)};
        // The scope set deepest in the chain wins, because the class finally instantiated was
        // found there. A chain of types alone leaves it unset.
        if (inner.env) out.env = inner.env;
        else if (arrayOfClass) out.env = base.env;
        out.attributes = Absyn::mergeElementAttributes(derived->attributes, inner.attributes);
        out.connector = inner.connector;
        // Replaces what the base delivered, so the outermost connector in the chain gives the
        // name.
        if (r.is<SCode::CONNECTOR>()) out.connector = makeFullyQualified(out.cache, env, Absyn::IDENT{name}).second;
        return out;
      } catch (const Failure&) {
        // Dimensions already collected from the base are dropped too, and messages reported on the
        // way stay, as no checkpoint was set.
        return nothing;
      }
    }
  }
  if (parts && emptySections(*parts)) {
    // A class that only extends another has the base's dimensions; when
    // they cannot be had this way its messages go, since the class is then
    // taken as it is and instantiated, which reports what is wrong.
    ErrorQueue::setCheckpoint();
    try {
      SplitElements split = splitElts(parts->elements);
      // Exactly one extends clause and no components are required. Anything else leaves through
      // the handler below, and the class is taken as it is.
      if (split.extendsClauses.size() != 1 || !split.components.empty()) fail();
      const auto& ext = split.extendsClauses.front().as<SCode::EXTENDS>();
      auto [c1, m1, f1] = Mod::elabMod(cache, env, pre, ext.modifications, impl);
      Types::Mod mods2 = Mod::merge(mods, m1, env, pre);
      Lookup::ClassResult base = Lookup::lookupClass(c1, env, ext.path, true);
      if (here.contains(base.cls)) fail();
      UsertypeDimensionsResult inner =
          usertypeDimensions(base.cache, env, mods2, pre, base.cls, {}, impl, &here);
      // On success the messages gathered since the checkpoint are kept.
      ErrorQueue::deleteCheckpoint();
      return {inner.cache, inner.dims, inner.cls, DAEUtil::joinDaes(f1, inner.dae),
              Mod::merge(m1, inner.mod, env, pre)};
    } catch (const Failure&) {
      ErrorQueue::rollBack();
    }
  }
  return nothing;
}

}  // namespace

UsertypeDimensionsResult getUsertypeDimensions(const Env::Cache& cache, const Env::Env& env,
                                               const Types::Mod& mod, const Prefix::Prefix& pre,
                                               const SCode::Class& cls, const InstDims& dims,
                                               bool impl) {
  // Every outside call starts with an empty chain.
  return usertypeDimensions(cache, env, mod, pre, cls, dims, impl, nullptr);
}

Types::Type makeArrayType(const std::vector<DimExp>& dims, const Types::Type& type) {
  // The first dimension is outermost; every level keeps the class path.
  Types::Type t = type;
  // Wraps from the last dimension to the first: [2, 3] on Real first makes an array of 3 Real,
  // then an array of 2 of those. An empty list skips the loop and returns the type itself.
  for (size_t k = dims.size(); k-- > 0;) {
    // Stays without a value when the dimension is not a DIMSIZE.
    Types::ArrayDim size;
    if (auto s = dims[k].is<DIMSIZE>()) size = s->size;
    t = Types::Type{Types::T_ARRAY{size, t}, type.path};
  }
  return t;
}

Types::Type withBasicClassPath(const Types::Type& type, const Absyn::Path& path) {
  if (const auto* a = type.kind.is<Types::T_ARRAY>()) {
    Types::Type element = withBasicClassPath(a->elementType, path);
    // An unchanged element means the leaf was not one of the four basic types or already had this
    // path, so the original is returned. Otherwise every array level around it gets the new path
    // as well.
    if (element == a->elementType) return type;
    return Types::Type{Types::T_ARRAY{a->dimension, std::move(element)}, path};
  }
  const Types::TType& k = type.kind;
  if (!k.is<Types::T_INTEGER>() && !k.is<Types::T_REAL>() && !k.is<Types::T_STRING>() && !k.is<Types::T_BOOL>())
    return type;
  return Types::Type{k, path};
}

Types::Type liftNonBasicTypes(const Types::Type& type, const Types::ArrayDim& dim) {
  // A complex type with a base type comes back without the dimension; every other type is lifted.
  if (auto c = type.kind.is<Types::T_COMPLEX>(); c && c->baseType) return type;
  return Types::liftArray(type, dim);
}

Types::Type liftNonBasicTypesNDimensions(const Types::Type& type,
                                         const std::vector<Types::ArrayDim>& dims) {
  Types::Type t = type;
  // Each dimension is applied to the result of the one before, in list order.
  for (const auto& d : dims) t = liftNonBasicTypes(t, d);
  return t;
}

// Unlike liftNonBasicTypesNDimensions, this lifts whatever the type is, including a complex type
// with a base type.
Types::Type arrayBasictypeBaseclass2(const std::vector<std::optional<long>>& sizes,
                                     const Types::Type& type) {
  Types::Type t = type;
  for (const auto& s : sizes) t = Types::liftArray(t, s);
  return t;
}

std::optional<Types::Type> arrayBasictypeBaseclass(const InstDims& dims, const Types::Type& type) {
  if (dims.empty()) return std::nullopt;
  // Only the last entry of the instance dimensions is used. If that entry is empty, the type comes
  // back unlifted rather than as no value.
  return arrayBasictypeBaseclass2(instdimsIntOptList(dims.back()), type);
}

// Tries the dimensions on the type unconditionally, then again sparing complex types with a base
// type. The bare type is elaborated only when there are no dimensions or their sizes cannot be
// had; if the sizes are known and both attempts fail, the whole call fails.
DAE::ExpType makeCrefBaseType(const Types::Type& type, const InstDims& dims) {
  std::optional<std::vector<std::optional<long>>> sizes;
  if (!dims.empty()) sizes = tryCall([&] { return instdimsIntOptList(dims.back()); });
  if (sizes) {
    if (auto t = tryCall([&] { return Types::elabType(arrayBasictypeBaseclass2(*sizes, type)); }))
      return *t;
    if (auto t = tryCall([&] { return Types::elabType(liftNonBasicTypesNDimensions(type, *sizes)); }))
      return *t;
  } else if (auto t = tryCall([&] { return Types::elabType(type); })) {
    return *t;
  }
  Debug::fprint("failtrace", "- make_makeCrefBaseType failed\n");
  fail();
}

ClassInf::State arrayTTypeToClassInfState(const Types::TType& kind) {
  // Steps through the array levels to the element kind, so an array of arrays of Real gives
  // TYPE_REAL. The pointer looks into the argument and copies nothing.
  const Types::TType* k = &kind;
  while (auto arr = k->is<Types::T_ARRAY>()) k = &arr->elementType.kind;
  const Absyn::Path empty = Absyn::IDENT{""};
  if (k->is<Types::T_INTEGER>()) return ClassInf::TYPE_INTEGER{empty};
  if (k->is<Types::T_REAL>()) return ClassInf::TYPE_REAL{empty};
  if (k->is<Types::T_STRING>()) return ClassInf::TYPE_STRING{empty};
  if (k->is<Types::T_BOOL>()) return ClassInf::TYPE_BOOL{empty};
  // An element kind other than these four has no state here, so the caller must be ready for a
  // failure.
  fail();
}

std::optional<Absyn::Path> getOptPath(const Absyn::Path& path) {
  // Only a simple identifier with an empty name counts as no path; a path of another form is
  // returned as it is.
  if (auto id = path.is<Absyn::IDENT>(); id && id->name.empty()) return std::nullopt;
  return path;
}

}  // namespace Inst

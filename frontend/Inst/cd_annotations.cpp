// Function annotations (derivatives, inlining) and the equalityConstraint
// function of overconstrained types and connectors.
#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"

namespace Inst {

// Picks out the annotations and elements of the two class forms that carry them and hands both on
// to getDeriveAnnotation2. Any other form gives an empty list, and so does a Failure on the way,
// so a caller cannot tell a function without derivatives from one whose annotation could not be
// read.
std::vector<DAE::FunctionDefinition> getDeriveAnnotation(const SCode::ClassDef& classDef,
                                                         const Absyn::Path& path,
                                                         const Env::Cache& cache,
                                                         const Env::Env& env,
                                                         const Prefix::Prefix& pre) {
  try {
    if (auto p = classDef.is<SCode::PARTS>())
      return getDeriveAnnotation2(p->annotations, p->elements, path, cache, env, pre);
    if (auto ce = classDef.is<SCode::CLASS_EXTENDS>())
      return getDeriveAnnotation2(ce->annotations, ce->elements, path, cache, env, pre);
  } catch (const Failure&) {
  }
  return {};
}

std::vector<DAE::FunctionDefinition> getDeriveAnnotation2(
    const std::vector<SCode::Annotation>& annotations, const std::vector<SCode::Element>& elements,
    const Absyn::Path& path, const Env::Cache& cache, const Env::Env& env,
    const Prefix::Prefix& pre) {
  for (const SCode::Annotation& a : annotations) {
    const SCode::MOD* m = a.modification.is<SCode::MOD>();
    if (m == nullptr) continue;
    try {
      // The first annotation that getDeriveAnnotation3 accepts ends the search, even when its list
      // is empty. A Failure only moves on to the next annotation.
      return getDeriveAnnotation3(m->subModLst, elements, path, cache, env, pre);
    } catch (const Failure&) {
    }
  }
  return {};
}

// The first sub-modifier that names a known annotation and is bound to a literal true decides.
// Inline = false is passed over rather than taken as a refusal, so (Inline = false,
// __Dymola_InlineAfterIndexReduction = true) still gives AFTER_INDEX_INLINE.
DAE::InlineType isInlineFunc4(const std::vector<SCode::SubMod>& subMods) {
  for (const SCode::SubMod& s : subMods) {
    const SCode::NAMEMOD* nm = s.is<SCode::NAMEMOD>();
    if (nm == nullptr) continue;
    const SCode::MOD* m = nm->modification.is<SCode::MOD>();
    if (m == nullptr || !m->binding) continue;
    const Absyn::BOOL* b = m->binding->first.is<Absyn::BOOL>();
    if (b == nullptr || !b->value) continue;
    if (nm->ident == "Inline") return DAE::InlineType::NORMAL_INLINE;
    if (nm->ident == "__Dymola_InlineAfterIndexReduction" ||
        nm->ident == "__Pellmar_InlineAfterIndexReduction")
      return DAE::InlineType::AFTER_INDEX_INLINE;
  }
  return DAE::InlineType::NO_INLINE;
}

std::optional<std::pair<Absyn::Path, long>> equalityConstraint(
    const Env::Cache&, const Env::Env& env, const std::vector<SCode::Element>& elements) {
  for (const SCode::Element& e : elements) {
    const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
    if (cd == nullptr) continue;
    const SCode::Class& cls = cd->class_;
    // Both the name and the plain function restriction must match, so a nested model or package of
    // that name is skipped.
    if (cls->name != "equalityConstraint" || !cls->restriction.is<SCode::FUNCTION>()) continue;
    const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>();
    if (parts == nullptr) continue;
    // The path is built from the enclosing scope: in scope A.B the function is
    // A.B.equalityConstraint. Without a scope path there is no result.
    std::optional<Absyn::Path> scope = Env::getEnvPath(env);
    if (!scope) continue;
    return std::make_pair(Absyn::joinPaths(*scope, Absyn::IDENT{"equalityConstraint"}),
                          equalityConstraintOutputDimension(parts->elements));
  }
  return std::nullopt;
}

// The size comes from the first output with exactly one dimension written as an integer literal:
// output Real r[3] gives 3, while r[n] and r[2,3] are passed over. With no such output the result
// is 0.
long equalityConstraintOutputDimension(const std::vector<SCode::Element>& elements) {
  for (const SCode::Element& e : elements) {
    const SCode::COMPONENT* c = e.is<SCode::COMPONENT>();
    if (c == nullptr || c->attributes.direction != Absyn::Direction::OUTPUT ||
        c->attributes.arrayDims.size() != 1)
      continue;
    const Absyn::SUBSCRIPT* s = c->attributes.arrayDims[0].is<Absyn::SUBSCRIPT>();
    if (s == nullptr) continue;
    if (auto n = s->subScript.is<Absyn::INTEGER>()) return n->value;
  }
  return 0;
}

DAE::DAElist addNameToDerivativeMapping(const DAE::DAElist& dae, const Absyn::Path& path) {
  // Only the elements are rewritten; the function table goes through as it is.
  return DAE::DAElist{addNameToDerivativeMappingElts(dae.elements, path), dae.functions};
}

}  // namespace Inst

namespace Inst {

std::pair<Env::Cache, DAE::DAElist> instantiateDerivativeFuncs2(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const std::vector<Absyn::Path>& paths, const Absyn::Path& path) {
  Env::Cache cache1 = cache;
  InstanceHierarchy::InstanceHierarchy ih1 = ih;
  std::vector<DAE::DAElist> daes;
  for (const Absyn::Path& p : paths) {
    Lookup::ClassResult found = Lookup::lookupClass(cache1, env, p, true);
    auto [cache2, q] = makeFullyQualified(found.cache, found.env, p);
    bool done = true;
    try {
      // Called only for its Failure, which means that q has not been instantiated yet.
      Env::getCachedInstFunc(cache2, q);
    } catch (const Failure&) {
      done = false;
    }
    cache1 = std::move(cache2);
    // A derivative function is instantiated once.
    if (done) continue;
    // Both names are entered before the instantiation, so a nested call of this function that
    // reaches either of them finds it cached and does not start it again.
    cache1 = Env::addCachedInstFunc(Env::addCachedInstFunc(cache1, path), q);
    EnvDaeResult r = implicitFunctionInstantiation(cache1, found.env, ih1, Types::NOMOD{},
                                                   Prefix::NOPRE{}, Connect::emptySet, found.cls,
                                                   {});
    cache1 = std::move(r.cache);
    ih1 = std::move(r.ih);
    // The mapping to path is added before the result is wrapped as a function, and only for
    // functions instantiated here.
    daes.push_back(DAEUtil::addDaeFunction(addNameToDerivativeMapping(r.dae, path)));
  }
  return {std::move(cache1), daes.empty() ? DAEUtil::emptyDae : DAEUtil::joinDaeLst(daes)};
}

}  // namespace Inst

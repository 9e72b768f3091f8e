// Syntax built for the instantiation: the loop variables, iterator
// declarations and loops that fill an array from an iterator form, the type
// names of builtin types, and the types of a meta-language type's arguments.
#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"

namespace Inst {

namespace {

// A generated declaration of one variable of the named type.
Absyn::ElementItem declaration(const std::string& name, const Absyn::Path& typeName,
                               std::vector<Absyn::Subscript> dims = {}) {
  // Both callers in this file leave dims out, so the variables they declare are scalars.
  Absyn::ElementSpec spec = Absyn::COMPONENTS{
      Absyn::ATTR{false, false, Absyn::Variability::VAR, Absyn::Direction::BIDIR, {}},
      Absyn::TPATH{typeName, std::nullopt},
      {Absyn::COMPONENTITEM{Absyn::COMPONENT{name, std::move(dims), std::nullopt}, std::nullopt,
                            std::nullopt}}};
  return Absyn::ELEMENTITEM{Absyn::ELEMENT{
      false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED, "component", std::move(spec),
      Absyn::INFO{"f", false, 0, 0, 0, 0, Absyn::TIMESTAMP{0.0, 0.0}}, std::nullopt}};
}

Absyn::Exp ident(const std::string& name) { return Absyn::CREF{Absyn::CREF_IDENT{name, {}}}; }

Absyn::AlgorithmItem item(Absyn::Algorithm a) { return Absyn::ALGORITHMITEM{std::move(a), std::nullopt}; }

}  // namespace

// The new entries are appended to copies of the three lists, which grow in step. With counter 5
// and two iterators the names are LOOPVAR__5 and LOOPVAR__6. The advanced counter is not returned,
// so a caller that needs further distinct names must add the number of iterators itself.
TempLoopVars createTempLoopVars(const std::vector<Absyn::ForIterator>& iterators,
                                const std::vector<std::string>& names,
                                const std::vector<Absyn::ElementItem>& declarations,
                                const std::vector<Absyn::AlgorithmItem>& initialisations,
                                long counter) {
  TempLoopVars out{names, declarations, initialisations};
  for (size_t i = 0; i < iterators.size(); ++i) {
    const std::string name = "LOOPVAR__" + std::to_string(counter + static_cast<long>(i));
    out.names.push_back(name);
    out.declarations.push_back(declaration(name, Absyn::IDENT{"Integer"}));
    // Zero is the right start because createForIteratorAlgorithm adds 1 at the top of each pass,
    // which makes the first index 1.
    out.initialisations.push_back(item(Absyn::ALG_ASSIGN{ident(name), Absyn::INTEGER{0}}));
  }
  return out;
}

// The size and element type of each iterator's range give one dimension and one variable named
// after the iterator. A range typed as an Integer array of dimension 3 adds the subscript 3 and an
// Integer variable. Failures are not caught here and pass to the caller.
ArrayDimTempVars deriveArrayDimAndTempVars(const Env::Cache& cache, const Env::Env& env,
                                           const std::vector<Absyn::ForIterator>& iterators,
                                           bool implicit,
                                           const std::vector<Absyn::Subscript>& dimensions,
                                           const std::vector<Absyn::ElementItem>& declarations) {
  ArrayDimTempVars out{cache, dimensions, declarations, DAEUtil::emptyDae};
  std::vector<DAE::DAElist> daes;
  for (const auto& [name, range] : iterators) {
    if (!range) fail();
    // Each range is elaborated in the same env, which is not extended with the iterators before
    // it. Only the cache carries over.
    auto [cache1, e, prop, st, dae] =
        Static::elabExp(out.cache, env, *range, implicit, std::nullopt, false);
    const Types::PROP* p = prop.is<Types::PROP>();
    const Types::T_ARRAY* a = p != nullptr ? p->type.kind.is<Types::T_ARRAY>() : nullptr;
    // The null test comes first: a is null whenever p is, so p is read only when it is set. A
    // range of unknown size is refused, as is one whose type carries a path.
    if (a == nullptr || !a->dimension || p->type.path) fail();
    out.dimensions.push_back(Absyn::SUBSCRIPT{Absyn::INTEGER{*a->dimension}});
    // convertType knows only scalar types, so a range whose elements are themselves arrays fails
    // here.
    out.declarations.push_back(declaration(name, convertType(a->elementType)));
    out.cache = std::move(cache1);
    daes.push_back(std::move(dae));
  }
  if (!daes.empty()) out.dae = DAEUtil::joinDaeLst(daes);
  return out;
}

Absyn::Path convertType(const Types::Type& type) {
  const Types::TType& k = type.kind;
  if (k.is<Types::T_INTEGER>()) return Absyn::IDENT{"Integer"};
  if (k.is<Types::T_REAL>()) return Absyn::IDENT{"Real"};
  if (k.is<Types::T_STRING>()) return Absyn::IDENT{"String"};
  if (k.is<Types::T_BOOL>()) return Absyn::IDENT{"Boolean"};
  // Every enumeration that has an index gets the same name, so which enumeration it was is lost.
  // One without an index falls through to the failure below, like any other type.
  if (auto e = k.is<Types::T_ENUM>(); e != nullptr && e->index) return Absyn::IDENT{"Enum"};
  fail();
}

// For iterators i and j with counters a and b, the result is a loop over i holding a := a + 1, a
// loop over j and b := 0, followed by a := 0. The loop over j holds b := b + 1 and the assignment
// to the target element. The counters must be 0 on entry.
std::pair<std::vector<Absyn::AlgorithmItem>, DAE::DAElist> createForIteratorAlgorithm(
    const Absyn::Exp& exp, const std::vector<Absyn::ForIterator>& iterators,
    const std::vector<std::string>& indexNames, const std::vector<std::string>& loopVarNames,
    const Absyn::ComponentRef& target) {
  // Counters pair with iterators by position, and surplus names are ignored.
  if (iterators.empty() || loopVarNames.size() < iterators.size()) fail();
  for (const auto& it : iterators)
    if (!it.second) fail();
  // Built from the innermost loop out.
  std::vector<Absyn::AlgorithmItem> inner{item(Absyn::ALG_ASSIGN{
      createArrayReference(target, createArrayIndexing(indexNames, {})), exp})};
  // The decrement inside the test lets the unsigned i run from the last iterator down to 0 without
  // wrapping.
  for (size_t i = iterators.size(); i-- > 0;) {
    const std::string& l = loopVarNames[i];
    std::vector<Absyn::AlgorithmItem> body{item(Absyn::ALG_ASSIGN{
        ident(l), Absyn::BINARY{ident(l), Absyn::Operator::ADD, Absyn::INTEGER{1}}})};
    body.insert(body.end(), inner.begin(), inner.end());
    // The reset stands after the loop, inside the next outer one, so that each outer pass counts
    // from 1 again. Without it the second pass would go on from the last index.
    inner = {item(Absyn::ALG_FOR{{iterators[i]}, std::move(body)}),
             item(Absyn::ALG_ASSIGN{ident(l), Absyn::INTEGER{0}})};
  }
  return {std::move(inner), DAEUtil::emptyDae};
}

// The types are appended in the order of typeSpecs after those passed in. With no specs, the
// inputs come back unchanged and the attributes stay unset.
ClassDefHelperResult instClassDefHelper(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const std::vector<Absyn::TypeSpec>& typeSpecs,
                                        const Prefix::Prefix& pre, const InstDims& instDims,
                                        bool implicit, const std::vector<Types::Type>& types,
                                        const Connect::Sets& csets) {
  ClassDefHelperResult out{cache, env, ih, types, csets, std::nullopt};
  for (const Absyn::TypeSpec& spec : typeSpecs) {
    Env::Cache cache1 = out.cache;
    SCode::Class c;
    // Each spec starts again from env. The environment found by a lookup serves that spec alone.
    Env::Env clsEnv = env;
    if (auto tp = spec.is<Absyn::TPATH>()) {
      Lookup::ClassResult found = Lookup::lookupClass(out.cache, env, tp->path, true);
      cache1 = std::move(found.cache);
      c = std::move(found.cls);
      clsEnv = std::move(found.env);
    } else {
      const Absyn::TPATH_ARGS& ta = spec.as<Absyn::TPATH_ARGS>();
      // A type with arguments is not looked up. It is wrapped in a made-up class derived from the
      // spec, so that instClass below handles both kinds alike.
      c = SCode::CLASS{Absyn::pathString(ta.path), false, false, SCode::TYPE{},
                       SCode::DERIVED{spec, SCode::NOMOD{},
                                      Absyn::ATTR{false, false, Absyn::Variability::VAR,
                                                  Absyn::Direction::BIDIR, {}},
                                      std::nullopt}};
    }
    ClassInstanceResult r = instClass(cache1, clsEnv, out.ih, UnitAbsyn::noStore, Types::NOMOD{},
                                      pre, out.sets, c, instDims, implicit,
                                      CallingScope::NESTED_CALL, ConnectionGraph::EMPTY);
    out.cache = std::move(r.cache);
    out.ih = std::move(r.ih);
    out.sets = std::move(r.sets);
    out.types.push_back(std::move(r.type));
    // Unlike the types, the attributes are overwritten on each round, so the caller sees those of
    // the last spec.
    out.attributes = std::move(r.derivedAttr);
  }
  return out;
}

}  // namespace Inst

// Record constructors: the function class a record class implies (output
// "result", then one input per component, inherited ones first), its
// function type, and the records of the uniontypes a set of records refers to.
#include <deque>
#include <string>
#include <unordered_set>

#include "model/ClassInf.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup/internal.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Prefix.hpp"
#include "model/Types.hpp"
#include "util/Debug.hpp"
#include "base/ErrorQueue.hpp"

namespace Lookup {

namespace {

// The constructor's output: the record itself, named "result".
SCode::Element resultComponent(const Ident& recordName) {
  return SCode::COMPONENT{"result",
                          Absyn::InnerOuter::UNSPECIFIED,
                          false,
                          false,
                          false,
                          SCode::ATTR{{}, false, false, SCode::Accessibility::READ_WRITE,
                                      SCode::Variability::VAR, Absyn::Direction::OUTPUT},
                          Absyn::TPATH{Absyn::IDENT{recordName}, std::nullopt},
                          SCode::NOMOD{},
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt};
}

// Whether a modifier's bindings, at any depth, read one of the named
// components: a field of it only (i.b, with i a component of the record),
// or with wholly also the component itself or an element of it (v, v[1]).
bool readsOf(const SCode::Mod& mod, const std::unordered_set<std::string>& components, bool wholly) {
  const SCode::MOD* m = mod.is<SCode::MOD>();
  if (m == nullptr || components.empty()) return false;
  bool reads = false;
  if (m->binding) {
    auto find = [&](const std::pair<Absyn::Exp, int>& p) {
      if (const Absyn::CREF* c = p.first.is<Absyn::CREF>()) {
        const Absyn::ComponentRef& r = c->componentRef;
        if (const Absyn::CREF_QUAL* q = r.is<Absyn::CREF_QUAL>(); q && components.count(q->name) > 0)
          reads = true;
        if (const Absyn::CREF_IDENT* i = r.is<Absyn::CREF_IDENT>(); wholly && i && components.count(i->name) > 0)
          reads = true;
      }
      return p;
    };
    Absyn::traverseExp(m->binding->first, find, 0);
  }
  for (const SCode::SubMod& sub : m->subModLst) {
    if (reads) break;
    if (const SCode::NAMEMOD* n = sub.is<SCode::NAMEMOD>()) reads = readsOf(n->modification, components, wholly);
    else if (const SCode::IDXMOD* i = sub.is<SCode::IDXMOD>()) reads = readsOf(i->modification, components, wholly);
  }
  return reads;
}

// Whether a component is declared with array dimensions (Real v[3], or a
// type written with them).
bool declaredArray(const SCode::COMPONENT& c) {
  if (!c.attributes.arrayDims.empty()) return true;
  if (const Absyn::TPATH* t = c.typeSpec.is<Absyn::TPATH>()) return t->arrayDim && !t->arrayDim->empty();
  return false;
}

// A component's own modifier, elaborated in the record's scope. A default
// that reads a field of another component (Real c = i.b + 1, i a record)
// finds nothing there, where the components are not instantiated: when its
// elaboration fails it is kept as written, for the constructor function to
// elaborate where its inputs are, and for a call to fill in from its
// arguments. One that reads an array component (Real w = sum(v), or
// v[1] + v[3]) would be typed there with the component taken for a scalar,
// and so is kept as written at once.
Types::Mod declaredModifier(const SCode::COMPONENT& c, const Env::Env& env,
                            const std::unordered_set<std::string>& components,
                            const std::unordered_set<std::string>& arrays) {
  auto typed = [&] {
    return std::get<1>(Mod::elabMod(Env::emptyCache(), env, Prefix::NOPRE{}, c.modifications, false));
  };
  if (readsOf(c.modifications, arrays, true)) return Mod::elabUntypedMod(c.modifications, env, Prefix::NOPRE{});
  if (!readsOf(c.modifications, components, false)) return typed();
  ErrorQueue::setCheckpoint();
  try {
    Types::Mod m = typed();
    ErrorQueue::deleteCheckpoint();
    return m;
  } catch (const Failure&) {
    ErrorQueue::rollBack();
  }
  return Mod::elabUntypedMod(c.modifications, env, Prefix::NOPRE{});
}

}  // namespace

std::pair<Env::Env, SCode::Class> buildRecordConstructorClass(const Env::Env& env,
                                                              const SCode::Class& record) {
  try {
    return buildRecordConstructorClass2(env, record);
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "buildRecordConstructorClass failed");
  fail();
}

std::pair<Env::Env, SCode::Class> buildRecordConstructorClass2(const Env::Env& env,
                                                               const SCode::Class& record) {
  try {
    const SCode::PARTS& parts = record->classDef.as<SCode::PARTS>();
    const Ident& name = record->name;
    Env::Env env1 = Env::openScope(env, false, name);
    const ClassInf::State state = ClassInf::RECORD{Env::getEnvName(env1)};
    Inst::SplitElements split = Inst::splitElts(parts.elements);
    Inst::ExtendsResult ext = Inst::instExtendsAndClassExtendsList(
        Env::emptyCache(), env1, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{},
        split.extendsClauses, split.classExtends, state, name, true);
    std::vector<std::pair<SCode::Element, Types::Mod>> all = ext.inherited;
    std::vector<std::pair<SCode::Element, Types::Mod>> own = Inst::addNomod(split.components);
    all.insert(all.end(), own.begin(), own.end());
    Env::Env env3 = Inst::addClassdefsToEnv(ext.env, InstanceHierarchy::emptyInstHierarchy,
                                            split.classDefs, false, std::nullopt)
                        .first;
    Env::Env env4 = Inst::addComponentsToEnv(Env::emptyCache(), env3,
                                             InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{},
                                             Prefix::NOPRE{}, Connect::emptySet, state, all, all,
                                             {}, {}, true)
                        .env;
    std::vector<SCode::Element> elements{resultComponent(name)};
    std::vector<SCode::Element> inputs = buildRecordConstructorElts(all, Types::NOMOD{}, env4);
    elements.insert(elements.end(), inputs.begin(), inputs.end());
    SCode::Class constructor = SCode::CLASS{
        name, false, false, SCode::FUNCTION{},
        SCode::PARTS{std::move(elements), {}, {}, {}, {}, std::nullopt, {}, std::nullopt}};
    return {std::move(env4), std::move(constructor)};
  } catch (const Failure&) {
  }
  Debug::traceln("buildRecordConstructorClass2 failed, cl:" + SCode::printClassStr(record) + "\n");
  fail();
}

std::vector<SCode::Element> buildRecordConstructorElts(
    const std::vector<std::pair<SCode::Element, Types::Mod>>& pairs, const Types::Mod& outerMod,
    const Env::Env& env) {
  std::vector<SCode::Element> inputs;
  inputs.reserve(pairs.size());
  std::unordered_set<std::string> components;
  std::unordered_set<std::string> arrays;
  for (const auto& p : pairs)
    if (const SCode::COMPONENT* c = p.first.is<SCode::COMPONENT>()) {
      components.insert(c->name);
      if (declaredArray(*c)) arrays.insert(c->name);
    }
  for (size_t k = 0; k < pairs.size(); ++k) {
    try {
      const SCode::COMPONENT& c = pairs[k].first.as<SCode::COMPONENT>();
      const Types::Mod m1 = declaredModifier(c, env, components, arrays);
      const Types::Mod m2 = Mod::merge(outerMod, m1, env, Prefix::NOPRE{});
      const Types::Mod part = Mod::lookupModificationP(m2, Absyn::IDENT{c.name});
      const Types::Mod& selected = part.is<Types::NOMOD>() ? m2 : part;
      // The modifier that came with the component (from an extends clause)
      // takes precedence over the declaration.
      const Types::Mod componentMod = std::get<1>(
          Mod::updateMod(Env::emptyCache(), env, Prefix::NOPRE{}, pairs[k].second, true));
      const Types::Mod merged = Mod::merge(componentMod, selected, env, Prefix::NOPRE{});
      SCode::COMPONENT input = c;
      input.attributes.variability = SCode::Variability::VAR;
      input.modifications = Mod::unelabMod(merged);
      // A final field bound in its class cannot be given another value: it
      // is no input but a protected variable of the constructor, computed
      // from its binding.
      const auto* bound = input.modifications.is<SCode::MOD>();
      if (c.finalPrefix && bound != nullptr && bound->binding) {
        input.protectedPrefix = true;
        input.attributes.direction = Absyn::Direction::BIDIR;
      } else {
        input.attributes.direction = Absyn::Direction::INPUT;
      }
      inputs.push_back(std::move(input));
    } catch (const Failure&) {
      // Each level of the element list that the failure passes reports it.
      for (size_t level = 0; level <= k; ++level)
        Debug::fprintln("failtrace", "- Lookup.buildRecordConstructorElts failed");
      throw;
    }
  }
  return inputs;
}

std::pair<Env::Env, Types::Type> buildRecordType(const Env::Env& env, const SCode::Class& record) {
  SCode::Class constructor = buildRecordConstructorClass(env, record).second;
  // Instantiated as a function where the record is defined, which records its
  // type there.
  Env::Env env1 = Inst::implicitFunctionInstantiation(
                     Env::emptyCache(), env, InstanceHierarchy::emptyInstHierarchy,
                     Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, constructor, {})
                     .env;
  TypeResult t = lookupTypeInEnv(Env::emptyCache(), env1, Absyn::IDENT{SCode::className(constructor)});
  return {std::move(env1), std::move(t.type)};
}

std::pair<SCode::Class, Env::Env> lookupRecordConstructorClass(const Env::Env& env,
                                                               const Absyn::Path& path) {
  ClassResult c = lookupClass2(Env::emptyCache(), env, path, false);
  require(c.cls->restriction.is<SCode::RECORD>());
  return {buildRecordConstructorClass(c.env, c.cls).second, c.env};
}

std::pair<Env::Cache, std::vector<Types::Type>> lookupMetarecordsRecursive(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Path>& paths,
    const std::vector<Absyn::Path>& visited) {
  // Breadth first over a work list: the given paths, then the records of the
  // uniontypes their fields use, each record once.
  std::deque<Absyn::Path> work(paths.begin(), paths.end());
  std::vector<Absyn::Path> seen = visited;
  Env::Cache c = cache;
  std::vector<Types::Type> types;
  size_t levels = 0;
  try {
    while (!work.empty()) {
      Absyn::Path first = std::move(work.front());
      work.pop_front();
      ++levels;
      bool known = false;
      for (const Absyn::Path& v : seen)
        if (v == first) {
          known = true;
          break;
        }
      if (known) continue;
      seen.push_back(first);
      TypeResult t = lookupType(c, env, first, true);
      c = t.cache;
      for (const Types::Type& inner : Types::getAllInnerTypes(t.type)) {
        try {
          Types::uniontypeFilter(inner);
        } catch (const Failure&) {
          continue;
        }
        for (const Absyn::Path& p : Types::getUniontypePaths(inner)) work.push_back(p);
      }
      types.push_back(std::move(t.type));
    }
  } catch (const Failure&) {
    for (size_t level = 0; level < levels; ++level)
      Debug::fprintln("failtrace", "- Lookup.lookupMetarecordsRecursive failed");
    throw;
  }
  return {std::move(c), std::move(types)};
}

}  // namespace Lookup

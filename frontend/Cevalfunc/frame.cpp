// The call frame of an interpreted function: one scope named after the
// function, the variables declared in it, the body run, the outputs read
// back. Messages queued during the call are removed again, and the
// environment cache is off while the call runs.
#include <algorithm>

#include "frontend/Cevalfunc.hpp"
#include "frontend/Cevalfunc/internal.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"
#include "base/OptionsMap.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Cevalfunc {

using Values::Value;

Value convertOutputVarValues(const std::vector<Value>& values) {
  if (values.size() == 1) return values.front();
  return Values::TUPLE{values};
}

std::vector<Value> getOutputVarValues(const std::vector<SCode::Element>& elements, const Env::Env& env) {
  std::vector<Value> values;
  // An output is declared in the call's scope: its lookup instantiates
  // nothing, so one fresh cache serves them all.
  std::optional<detail::StepCache> cache;
  for (const SCode::Element& el : elements) {
    const auto* comp = el.is<SCode::COMPONENT>();
    if (!comp || comp->attributes.direction != Absyn::Direction::OUTPUT) continue;
    if (const Types::Var* v = interpreterVariable(env, comp->name)) {
      if (const auto* b = v->binding.is<Types::VALBOUND>()) values.push_back(b->value);
      continue;
    }
    if (!cache) cache.emplace();
    try {
      const Lookup::VarResult found =
          Lookup::lookupVar(*cache, env, DAE::CREF_IDENT{comp->name, DAE::ET_OTHER{}, {}});
      if (const auto* v = found.binding.is<Types::VALBOUND>()) values.push_back(v->value);
    } catch (const Failure&) {
    }
  }
  return values;
}

namespace {

// The variables and algorithm sections of a function with those of the
// functions it extends in place of its extends clauses, as the instantiated
// function has them: the base's declarations stand where the clause stands,
// its algorithm sections come after the function's own, and a declaration of
// the function replaces an inherited one of the same name. A base is looked
// up from the scope the function is declared in. A modified extends clause,
// a base that is not a function with a body, and a chain that does not end
// are not interpreted.
struct Body {
  std::vector<SCode::Element> elements;
  std::vector<SCode::Algorithm> algorithms;
  // The names that a modifier of an extends clause binds (extends f(b = 5)):
  // such a binding is a default of an input, which the call must give.
  std::vector<std::string> modified;
};

// The names a modifier binds, when it binds names only (f(a = 3, b = 0));
// any other modifier fails.
std::vector<std::string> boundNames(const SCode::Mod& mod) {
  if (mod.is<SCode::NOMOD>()) return {};
  const auto* m = mod.is<SCode::MOD>();
  if (!m || m->binding) fail();
  std::vector<std::string> names;
  for (const SCode::SubMod& sub : m->subModLst) {
    const auto* named = sub.is<SCode::NAMEMOD>();
    const auto* given = named ? named->modification.is<SCode::MOD>() : nullptr;
    if (!given || !given->binding || !given->subModLst.empty()) fail();
    names.push_back(named->ident);
  }
  return names;
}

// Whether each of the names is an input that takes one of the n argument
// values of the call.
void requireGivenInputs(const std::vector<std::string>& names, const std::vector<SCode::Element>& elements,
                        size_t n) {
  for (const std::string& name : names) {
    size_t position = 0;
    bool given = false;
    for (const SCode::Element& el : elements) {
      const auto* comp = el.is<SCode::COMPONENT>();
      if (!comp || comp->attributes.direction != Absyn::Direction::INPUT) continue;
      if (comp->name == name) {
        given = position < n;
        break;
      }
      ++position;
    }
    if (!given) fail();
  }
}

Body functionBody(const Env::Env& env, const SCode::PARTS& parts, int depth) {
  if (depth > 64) fail();
  Body body;
  std::vector<SCode::Algorithm> inherited;
  // The declaration of the element's name among the body's, or the end.
  auto declared = [&](const SCode::Element& el) {
    const auto* comp = el.is<SCode::COMPONENT>();
    if (!comp) return body.elements.end();
    return std::find_if(body.elements.begin(), body.elements.end(), [&](const SCode::Element& e) {
      const auto* c = e.is<SCode::COMPONENT>();
      return c && c->name == comp->name;
    });
  };
  for (const SCode::Element& el : parts.elements) {
    const auto* ext = el.is<SCode::EXTENDS>();
    if (!ext) {
      auto same = declared(el);
      if (same != body.elements.end())
        *same = el;
      else
        body.elements.push_back(el);
      continue;
    }
    const std::vector<std::string> names = boundNames(ext->modifications);
    body.modified.insert(body.modified.end(), names.begin(), names.end());
    const Lookup::ClassResult base = Lookup::lookupClass(detail::freshCache(), env, ext->path, false);
    const auto* baseParts = base.cls->classDef.is<SCode::PARTS>();
    if (!base.cls->restriction.is<SCode::FUNCTION>() || !baseParts) fail();
    Body b = functionBody(base.env, *baseParts, depth + 1);
    for (SCode::Element& e : b.elements)
      if (declared(e) == body.elements.end()) body.elements.push_back(std::move(e));
    inherited.insert(inherited.end(), b.algorithms.begin(), b.algorithms.end());
    body.modified.insert(body.modified.end(), b.modified.begin(), b.modified.end());
  }
  body.algorithms = parts.algorithms;
  body.algorithms.insert(body.algorithms.end(), inherited.begin(), inherited.end());
  return body;
}

// Whether the function's own declarations and sections are its body as
// they are: no extends clause, and no two declarations of one name.
bool ownBody(const SCode::PARTS& parts) {
  for (size_t k = 0; k < parts.elements.size(); ++k) {
    const SCode::Element& el = parts.elements[k];
    if (el.is<SCode::EXTENDS>()) return false;
    const auto* comp = el.is<SCode::COMPONENT>();
    if (!comp) continue;
    for (size_t j = 0; j < k; ++j)
      if (const auto* c = parts.elements[j].is<SCode::COMPONENT>(); c && c->name == comp->name) return false;
  }
  return true;
}

}  // namespace

Value cevalUserFunc(const Env::Env& env, const DAE::Exp& callExp, const std::vector<Value>& argValues,
                    const SCode::Class& cls, const std::vector<DAE::Element>& daeElements,
                    const Env::Cache* callerCache) {
  const auto* call = callExp.is<DAE::CALL>();
  if (!call || cls->partialPrefix || !cls->restriction.is<SCode::FUNCTION>()) fail();
  // A short definition (function f2 = f(a = 3)) runs the body of the
  // function it names, in that function's scope, where the modifiers of the
  // definitions on the way bind only inputs the call gives values for.
  if (cls->classDef.is<SCode::DERIVED>()) {
    Lookup::ClassResult named{detail::freshCache(), cls, env};
    std::vector<std::string> names;
    for (int depth = 0; const auto* derived = named.cls->classDef.is<SCode::DERIVED>(); ++depth) {
      const auto* path = derived->typeSpec.is<Absyn::TPATH>();
      if (depth > 64 || !path || path->arrayDim) fail();
      const std::vector<std::string> bound = boundNames(derived->modifications);
      names.insert(names.end(), bound.begin(), bound.end());
      named = Lookup::lookupClass(detail::freshCache(), named.env, path->path, false);
    }
    const auto* parts = named.cls->classDef.is<SCode::PARTS>();
    if (!parts || !named.cls->restriction.is<SCode::FUNCTION>()) fail();
    if (!names.empty()) requireGivenInputs(names, functionBody(named.env, *parts, 0).elements, argValues.size());
    return cevalUserFunc(named.env, callExp, argValues, named.cls, daeElements, callerCache);
  }
  const auto* parts = cls->classDef.is<SCode::PARTS>();
  if (!parts) fail();
  // A path of one identifier (f, or .f) prints as the identifier.
  const Absyn::Path* plain = &call->path;
  if (const auto* fq = plain->is<Absyn::FULLYQUALIFIED>()) plain = &fq->path;
  const auto* id = plain->is<Absyn::IDENT>();
  const std::string name = id ? id->name : Absyn::pathString(call->path);

  ErrorQueue::setCheckpoint();
  // The cache is off while the call runs and back to what it was after it,
  // so a nested call does not switch it on for the rest of the outer one.
  // Inside another call it is off already, and setting it again changes
  // nothing.
  static const auto* option = new std::string("envCache");
  const bool envCache = OptionsMap::getOption(*option);
  try {
    const detail::CallCount count(name);
    // The functions that the call's lookups and elaborations instantiate are
    // kept for reuse while calls are interpreted.
    const Inst::FunctionReuseSpan reuse;
    const detail::CallerFunctions callerFunctions(callerCache);
    if (envCache && !OptionsMap::setOption(*option, false)) fail();
    // Most functions are their own body: it is read in place, not copied.
    std::optional<Body> built;
    if (!ownBody(*parts)) built = functionBody(env, *parts, 0);
    const std::vector<SCode::Element>& elements = built ? built->elements : parts->elements;
    const std::vector<SCode::Algorithm>& algorithms = built ? built->algorithms : parts->algorithms;
    if (built) requireGivenInputs(built->modified, elements, argValues.size());
    const std::vector<Rule> rules = createReplacementRules(argValues, elements);
    // Without rules the table stays empty and is only read: one shared
    // empty table serves every such call.
    static const auto* noRules = new Table(HashTable2::Ops::emptyHashTableSized(1));
    const Table table =
        rules.empty() ? *noRules : generateHashMap(rules, HashTable2::Ops::emptyHashTableSized(detail::smallTableBuckets));
    const Env::Env scope = Env::openScope(env, false, "cevalfunc_" + name);
    const Env::Env declared = extendEnvWithInputArgs(scope, elements, argValues, call->arguments, table);
    const Env::Env final = evaluateAlgorithmsList(declared, algorithms, table);
    const Value result = convertOutputVarValues(getOutputVarValues(elements, final));
    ErrorQueue::rollBack();
    if (envCache) OptionsMap::setOption(*option, envCache);
    return result;
  } catch (const Failure&) {
  }
  // A division by zero, an index out of range, an Integer power with no
  // Integer value or an array assigned to a variable of other sizes in the
  // body is a fault of the call, as in its compiled code.
  Error::rollBackKeepingFaults({Error::DIVISION_BY_ZERO, Error::ARRAY_INDEX_OUT_OF_BOUNDS,
                                Error::INTEGER_NEGATIVE_POWER, Error::INTEGER_ZERO_NEGATIVE_POWER,
                                Error::ARRAY_DIMENSION_MISMATCH});
  if (envCache) OptionsMap::setOption(*option, envCache);

  if (!ZubOptions::debugFlag("failtrace")) fail();
  try {
    extendEnvWithInputArgs(env, functionBody(env, *parts, 0).elements, argValues, call->arguments, HashTable2::emptyHashTable());
  } catch (const Failure&) {
    Debug::fprint("failtrace", "- Cevalfunc.extendEnvWithInputArgs failed for function /* " + name + " */");
    fail();
  }
  Debug::fprint("failtrace", "- Cevalfunc.evaluateStatements failed for function /* " + name + " */\n");
  fail();
}

}  // namespace Cevalfunc

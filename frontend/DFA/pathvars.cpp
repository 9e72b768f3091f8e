// The path variables of one row: their declarations, the tests of the
// matched values and the assignments of their parts, outer pattern before
// inner, left to right.
#include <string>
#include <utility>
#include <vector>

#include "frontend/DFA.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/MetaUtil.hpp"
#include "frontend/Patternm/trace.hpp"
#include "model/Dump.hpp"
#include "base/Builtin.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace DFA {

using namespace Patternm;

namespace {

using Patternm::detail::matchcase;

Absyn::AlgorithmItem item(Absyn::Algorithm a) { return Absyn::ALGORITHMITEM{std::move(a), std::nullopt}; }

Absyn::Exp call(const std::string& name, std::vector<Absyn::Exp> args) {
  return Absyn::CALL{Absyn::CREF_IDENT{name, {}}, Absyn::FUNCTIONARGS{std::move(args), {}}};
}

Absyn::AlgorithmItem assign(const std::string& pathVar, Absyn::Exp value) {
  return item(Absyn::ALG_ASSIGN{identToCrefExp(pathVar), std::move(value)});
}

// if condition then break; end if;
Absyn::AlgorithmItem leaveIf(Absyn::Exp condition) {
  return item(Absyn::ALG_IF{std::move(condition), {item(Absyn::ALG_BREAK{})}, {}, {}});
}

Absyn::Exp negated(Absyn::Exp e, bool negate) {
  if (!negate) return e;
  return Absyn::LUNARY{Absyn::Operator::NOT, std::move(e)};
}

// The one type argument of list<t>, tuple<...> or Option<t> written as the
// match compiler writes them: no array dimensions.
const std::vector<Absyn::TypeSpec>* typeArgs(const Absyn::TypeSpec& t, const char* name) {
  // The result points into t and is valid only as long as t is. Null means that t is not written
  // in this form, for example because it has array dimensions or another name. The number of
  // arguments is left for the caller to check.
  const auto* a = t.is<Absyn::TPATH_ARGS>();
  if (a == nullptr || a->arrayDim) return nullptr;
  const auto* id = a->path.is<Absyn::IDENT>();
  if (id == nullptr || id->name != name) return nullptr;
  return &a->typeSpecs;
}

Absyn::TypeSpec listOf(const Absyn::TypeSpec& t) {
  return Absyn::TPATH_ARGS{Absyn::IDENT{"list"}, {t}, std::nullopt};
}

void addTypes(DfaEnv& env, const std::vector<std::string>& vars, const std::vector<Absyn::TypeSpec>& types) {
  // mergeLists cuts to the shorter list without failing, so a difference in length is not noticed
  // here; createPathVarDeclarations is the step that fails on it.
  for (auto& [name, type] : mergeLists(vars, types)) env.append(name, type);
}

std::vector<Absyn::Exp> crefsOf(const std::vector<std::string>& vars) {
  std::vector<Absyn::Exp> out;
  out.reserve(vars.size());
  for (const std::string& v : vars) out.push_back(identToCrefExp(v));
  return out;
}

std::vector<std::string> pathVarsOf(const std::vector<PathPattern>& patterns) {
  std::vector<std::string> out;
  out.reserve(patterns.size());
  for (const PathPattern& p : patterns) out.push_back(extractPathVar(p));
  return out;
}

void append(PathVarCode& to, PathVarCode&& from) {
  // The cache is replaced, not merged: from must have been generated starting from to's cache, or
  // what to had gathered is lost. Statements go at the end, so the order of the append calls is
  // the order in which tests and reads run.
  to.cache = std::move(from.cache);
  to.declarations.insert(to.declarations.end(), std::make_move_iterator(from.declarations.begin()),
                         std::make_move_iterator(from.declarations.end()));
  to.statements.insert(to.statements.end(), std::make_move_iterator(from.statements.begin()),
                       std::make_move_iterator(from.statements.end()));
}

// The pattern cannot be tested on the value at its path variable: it does
// not fit the variable's type (given), or its constructor gives no test.
[[noreturn]] void untestable(const PathPattern& p, const Absyn::TypeSpec* type) {
  // Both texts are made here, so the fault holds no pointer to the pattern or to the type in
  // DfaEnv once the stack unwinds.
  PatternFault f;
  f.pathVar = extractPathVar(p);
  f.pattern = patternText(p);
  if (type != nullptr) f.type = Dump::unparseTypeSpec(*type);
  throw f;
}

// The type of a pattern's path variable; a pattern whose variable has none
// cannot be tested.
template <class Form>
const Absyn::TypeSpec& typeOfPathVar(const Form& p, const DfaEnv& dfaEnv) {
  // The reference points into the list inside dfaEnv, and appending to that list may move its
  // entries. A caller must copy what it needs before it adds path variables.
  const Absyn::TypeSpec* t = dfaEnv.find(p.pathVar);
  if (t == nullptr) untestable(PathPattern(p), nullptr);
  return *t;
}

// A type that is plainly no uniontype or record: a built-in scalar, a list,
// a tuple or an option.
bool plainlyNoRecord(const Absyn::TypeSpec& t) {
  // False does not mean that t is a record, only that its spelling does not rule it out:
  // Integer[3] and a qualified path also give false.
  if (typeArgs(t, "list") || typeArgs(t, "tuple") || typeArgs(t, "Option")) return true;
  const auto* p = t.is<Absyn::TPATH>();
  if (p == nullptr || p->arrayDim) return false;
  const auto* id = p->path.is<Absyn::IDENT>();
  return id != nullptr &&
         (id->name == "Integer" || id->name == "Real" || id->name == "String" || id->name == "Boolean");
}

// A constant pattern fits a value of its own built-in type; an Integer also
// fits a Real. False only where the value's type is plainly another one, or
// names a uniontype or a record.
bool constantFits(const PathPattern& p, const Absyn::TypeSpec& t, const Env::Cache& cache, const Env::Env& env) {
  const char* own = p.is<PP_INTEGER>()  ? "Integer"
                    : p.is<PP_REAL>()   ? "Real"
                    : p.is<PP_STRING>() ? "String"
                    : p.is<PP_BOOL>()   ? "Boolean"
                                        : nullptr;
  // Wildcards, constructors, {} and NONE have no built-in type of their own and pass;
  // generatePathVarDeclarationsList checks {} and NONE separately.
  if (own == nullptr) return true;
  if (!plainlyNoRecord(t)) {
    const auto* named = t.is<Absyn::TPATH>();
    if (named == nullptr || named->arrayDim) return true;
    // The bare name does not tell what it stands for, so the class is looked up. If that fails,
    // the pattern counts as fitting and its comparison is still written.
    try {
      const SCode::Restriction& r = Lookup::lookupClass(cache, env, named->path, false).cls->restriction;
      return !r.is<SCode::UNIONTYPE>() && !r.is<SCode::METARECORD>() && !r.is<SCode::RECORD>();
    } catch (const Failure&) {
      return true;
    }
  }
  const auto* path = t.is<Absyn::TPATH>();
  const auto* id = path ? path->path.is<Absyn::IDENT>() : nullptr;
  if (id == nullptr) return false;  // a list, a tuple or an option
  // Pattern 1 on a Real gives true by the second half; pattern 1.0 on an Integer gives false,
  // since the exception goes one way only.
  return id->name == own || (p.is<PP_INTEGER>() && id->name == "Real");
}

bool isConstructor(const PathPattern& p) {
  // These must be the forms that generatePathVarDeclarationsNew handles. A constructor missing
  // here would go on to getPatternComp, which returns no test for it, and the case would match
  // whatever the value is.
  return p.is<PP_CONS>() || p.is<PP_TUPLE>() || p.is<PP_SOME>() || p.is<PP_CALL>();
}

// For 1 :: {} on x of type list<Integer>, with path variables h and t, the statements are: leave
// if listEmpty(x); h := listGet(x, 1); leave if h <> 1; t := listRest(x); leave if not
// listEmpty(t). The head is tested in full before the tail is read, so a wrong head ends the case
// early.
PathVarCode consCode(const PP_CONS& p, const Env::Cache& cache, const Env::Env& env, DfaEnv& dfaEnv) {
  const Absyn::TypeSpec& type = typeOfPathVar(p, dfaEnv);
  const auto* args = typeArgs(type, "list");
  if (args == nullptr || args->size() != 1) untestable(PathPattern(p), &type);
  // A copy, because args points into dfaEnv and the two appends below may move its entries.
  const Absyn::TypeSpec t = args->front();
  const std::string& hv = extractPathVar(p.head);
  const std::string& tv = extractPathVar(p.tail);
  PathVarCode out{cache, createPathVarDeclarations({hv, tv}, {t, listOf(t)}, {}), {}};
  // The variables need their types in dfaEnv before the nested patterns are generated, since
  // typeOfPathVar looks them up there.
  dfaEnv.append(hv, t);
  dfaEnv.append(tv, listOf(t));
  // The head and tail of an empty list do not exist: a cons pattern does not
  // match it, and the case is left before they are read.
  out.statements.push_back(leaveIf(call("listEmpty", {identToCrefExp(p.pathVar)})));
  out.statements.push_back(assign(hv, call("listGet", {identToCrefExp(p.pathVar), Absyn::INTEGER{1}})));
  append(out, generatePathVarDeclarationsList({p.head}, {identToCrefExp(hv)}, out.cache, env, dfaEnv));
  out.statements.push_back(assign(tv, call("listRest", {identToCrefExp(p.pathVar)})));
  append(out, generatePathVarDeclarationsList({p.tail}, {identToCrefExp(tv)}, out.cache, env, dfaEnv));
  return out;
}

PathVarCode tupleCode(const PP_TUPLE& p, const Env::Cache& cache, const Env::Env& env, DfaEnv& dfaEnv) {
  const Absyn::TypeSpec& type = typeOfPathVar(p, dfaEnv);
  const auto* types = typeArgs(type, "tuple");
  // A tuple pattern of another number of elements than the type fits no
  // value of it.
  if (types == nullptr || types->size() != p.elements.size()) untestable(PathPattern(p), &type);
  const std::vector<std::string> pvs = pathVarsOf(p.elements);
  const std::vector<Absyn::TypeSpec> ts = *types;
  addTypes(dfaEnv, pvs, ts);
  // Elements (a, b) of x are read as qvx_get_field(x, 1) and qvx_get_field(x, 2). The tuple itself
  // gets no test, as its size was compared with the type above; only the element patterns can
  // leave the case, and they run after all parts are read.
  std::vector<Absyn::AlgorithmItem> assigns = createPathVarAssignments(p.pathVar, pvs, {}, 1);
  PathVarCode out{cache, createPathVarDeclarations(pvs, ts, {}), std::move(assigns)};
  append(out, generatePathVarDeclarationsList(p.elements, crefsOf(pvs), out.cache, env, dfaEnv));
  return out;
}

PathVarCode someCode(const PP_SOME& p, const Env::Cache& cache, const Env::Env& env, DfaEnv& dfaEnv) {
  const Absyn::TypeSpec& type = typeOfPathVar(p, dfaEnv);
  const auto* types = typeArgs(type, "Option");
  if (types == nullptr || types->size() != 1) untestable(PathPattern(p), &type);
  const std::string& iv = extractPathVar(p.pattern);
  const std::vector<Absyn::TypeSpec> ts = *types;
  addTypes(dfaEnv, {iv}, ts);
  std::vector<Absyn::AlgorithmItem> assigns = createPathVarAssignments(p.pathVar, {iv}, {}, 1);
  PathVarCode out{cache, createPathVarDeclarations({iv}, ts, {}), {}};
  PathVarCode inner = generatePathVarDeclarationsList({p.pattern}, {identToCrefExp(iv)}, out.cache, env, dfaEnv);
  // getPatternComp does not read the pattern's path variable, so the name given here has no
  // effect. With negate false the case is left when the option is NONE. This must come before the
  // assignment, which reads the value inside the option.
  out.statements = getPatternComp(PP_NONE{"dummy"}, identToCrefExp(p.pathVar), false);
  out.statements.insert(out.statements.end(), assigns.begin(), assigns.end());
  append(out, std::move(inner));
  return out;
}

PathVarCode callCode(const PP_CALL& p, const Env::Cache& cache, const Env::Env& env, DfaEnv& dfaEnv) {
  const Absyn::Path path = Absyn::crefToPath(p.constructor);
  const std::vector<std::string> avs = pathVarsOf(p.arguments);
  const Absyn::TypeSpec& matched = typeOfPathVar(p, dfaEnv);
  // Checked before the lookup so that the fault can name the type; the faults below carry none.
  if (plainlyNoRecord(matched)) untestable(PathPattern(p), &matched);
  std::optional<Lookup::ClassResult> cls;
  std::optional<Lookup::TypeResult> type;
  std::pair<std::vector<std::string>, std::vector<Types::Type>> fields;
  try {
    cls = Lookup::lookupClass(cache, env, path, true);
    // The record's type in the scope where its class was found, by the
    // class's own name (the pattern may name it through an import).
    type = Lookup::lookupType(cls->cache, cls->env, Absyn::IDENT{cls->cls->name}, true);
    fields = MetaUtil::constructorCallTypeToNamesAndTypes(type->type);
  } catch (const Failure&) {
    untestable(PathPattern(p), nullptr);
  }
  const SCode::Restriction restriction = cls->cls->restriction;
  if (!restriction.is<SCode::METARECORD>() && !restriction.is<SCode::RECORD>()) untestable(PathPattern(p), nullptr);
  // Built from the environment that the lookup returned and the class's own name, so it does not
  // depend on how the pattern spells the constructor.
  const std::string fullName = Absyn::pathString(Env::joinEnvPath(type->env, Absyn::IDENT{cls->cls->name}));
  auto& [fieldNames, fieldTypes] = fields;
  std::vector<Absyn::TypeSpec> fieldSpecs;
  fieldSpecs.reserve(fieldTypes.size());
  for (const Types::Type& t : fieldTypes) fieldSpecs.push_back(MetaUtil::typeConvert(t));
  addTypes(dfaEnv, avs, fieldSpecs);
  // Built here but placed after the test below, since a value that is another record may not have
  // these fields. The call also fails when the numbers of arguments and fields differ, which
  // generatePathVarDeclarationsList turns into a PatternFault.
  std::vector<Absyn::AlgorithmItem> fieldAssigns =
      createPathVarAssignmentsCall(p.pathVar, avs, fieldNames, {}, restriction, p.constructor);
  PathVarCode out{type->cache, createPathVarDeclarations(avs, fieldSpecs, {}), {}};
  // The argument patterns name their constructors as the function body
  // names them (the naming of the patterns found them there too), not from
  // the scope of the record's type, where the function's imports do not
  // reach.
  PathVarCode inner = generatePathVarDeclarationsList(p.arguments, crefsOf(avs), out.cache, env, dfaEnv);
  // Only a METARECORD is tested, because a uniontype value may be another of its records. For C(1,
  // _) on x, where C has index 3, the call gets x, 3, 2 and the full name of C, and the case is
  // left when it gives false. For a RECORD the statements start with the field reads.
  if (const auto* m = restriction.is<SCode::METARECORD>()) {
    const long n = static_cast<long>(p.arguments.size());
    out.statements.push_back(leaveIf(negated(
        call("qvx_uniontype_metarecord_typedef_equal",
             {identToCrefExp(p.pathVar), Absyn::INTEGER{m->index}, Absyn::INTEGER{n}, Absyn::STRING{fullName}}),
        true)));
  }
  out.statements.insert(out.statements.end(), fieldAssigns.begin(), fieldAssigns.end());
  append(out, std::move(inner));
  return out;
}

}  // namespace

PathVarCode generatePathVarDeclarationsNew(const PathPattern& pattern, const Env::Cache& cache, const Env::Env& env,
                                           DfaEnv& dfaEnv) {
  if (const auto* c = pattern.is<PP_CONS>()) return consCode(*c, cache, env, dfaEnv);
  if (const auto* t = pattern.is<PP_TUPLE>()) return tupleCode(*t, cache, env, dfaEnv);
  if (const auto* s = pattern.is<PP_SOME>()) return someCode(*s, cache, env, dfaEnv);
  if (const auto* r = pattern.is<PP_CALL>()) return callCode(*r, cache, env, dfaEnv);
  fail();
}

// Walks patterns and values in step. A constructor pattern adds its path variables to dfaEnv and
// comes back here for its parts; the other forms add at most one test. On a failure the entries
// added so far stay in dfaEnv, and DfaEnv::truncate can drop them.
PathVarCode generatePathVarDeclarationsList(const std::vector<PathPattern>& patterns,
                                            const std::vector<Absyn::Exp>& exps, const Env::Cache& cache,
                                            const Env::Env& env, DfaEnv& dfaEnv) {
  PathVarCode out{cache, {}, {}};
  for (size_t k = 0; k < patterns.size(); ++k) {
    const PathPattern& p = patterns[k];
    if (k >= exps.size()) {
      if (matchcase())
        Debug::fprintln("matchcase", "- generatePathVarDeclarationsList failed: " + printPatternStr(p));
      fail();
    }
    if (isConstructor(p)) {
      // A constructor pattern that gives no code would let the case match
      // any value: it is a fault of the match, never a pattern without test.
      try {
        append(out, generatePathVarDeclarationsNew(p, out.cache, env, dfaEnv));
        continue;
      } catch (const PatternFault&) {
        // PatternFault is itself a Failure, so it must be caught first. Passing it on keeps the
        // innermost pattern: for SOME(1 :: _) on an Option<Integer> the fault names 1 :: _ and the
        // type Integer, not the whole pattern.
        throw;
      } catch (const Failure&) {
        untestable(p, nullptr);
      }
    }
    // A path variable without a type in dfaEnv skips this check and still gets its comparison;
    // only constructor patterns need the type to write their code.
    if (const Absyn::TypeSpec* t = dfaEnv.find(extractPathVar(p)); t != nullptr && !constantFits(p, *t, out.cache, env))
      untestable(p, t);
    if (p.is<PP_EMPTY_LIST>() || p.is<PP_NONE>()) {
      const Absyn::TypeSpec* t = dfaEnv.find(extractPathVar(p));
      // {} on an Integer or an Option<t> is a fault, {} on a list<t> is not. A type known only by
      // another name is let through, and the test is written for it.
      if (t != nullptr && plainlyNoRecord(*t) && !typeArgs(*t, p.is<PP_NONE>() ? "Option" : "list"))
        untestable(p, t);
    }
    std::vector<Absyn::AlgorithmItem> tests = getPatternComp(p, exps[k], true);
    out.statements.insert(out.statements.end(), tests.begin(), tests.end());
  }
  // Patterns beyond the values are met inside the loop, values beyond the patterns here; either
  // way the lengths must agree.
  if (exps.size() > patterns.size()) fail();
  return out;
}

// The statement leaves the case, so with negate its condition is the opposite of a match: constant
// 5 on x gives a break if x <> 5, and without negate a break if x == 5. An empty result stands for
// a wildcard but also for a constructor pattern, so a caller must sort out constructors first.
std::vector<Absyn::AlgorithmItem> getPatternComp(const PathPattern& pattern, const Absyn::Exp& exp, bool negate) {
  if (pattern.is<PP_EMPTY_LIST>()) return {leaveIf(negated(call("listEmpty", {exp}), negate))};
  if (pattern.is<PP_NONE>()) return {leaveIf(negated(call("optionNone", {exp}), negate))};
  std::optional<Absyn::Exp> constant;
  if (const auto* i = pattern.is<PP_INTEGER>()) constant = Absyn::INTEGER{i->value};
  else if (const auto* r = pattern.is<PP_REAL>()) constant = Absyn::REAL{r->value};
  else if (const auto* s = pattern.is<PP_STRING>()) constant = Absyn::STRING{s->value};
  else if (const auto* b = pattern.is<PP_BOOL>()) constant = Absyn::BOOL{b->value};
  if (!constant) return {};
  const Absyn::Operator op = negate ? Absyn::Operator::NEQUAL : Absyn::Operator::EQUAL;
  return {leaveIf(Absyn::RELATION{exp, op, std::move(*constant)})};
}

std::vector<Absyn::ElementItem> createPathVarDeclarations(const std::vector<std::string>& pathVars,
                                                          const std::vector<Absyn::TypeSpec>& types,
                                                          std::vector<Absyn::ElementItem> acc) {
  if (pathVars.size() != types.size()) fail();
  acc.reserve(acc.size() + pathVars.size());
  for (size_t i = 0; i < pathVars.size(); ++i) {
    // Each variable gets a declaration of its own, because the type stands in the COMPONENTS node
    // and the variables of one row can differ in type. The values come from the assignments, which
    // must run before a variable is read.
    Absyn::ElementSpec spec = Absyn::COMPONENTS{
        Absyn::ATTR{false, false, Absyn::Variability::VAR, Absyn::Direction::BIDIR, {}}, types[i],
        {Absyn::COMPONENTITEM{Absyn::COMPONENT{pathVars[i], {}, std::nullopt}, std::nullopt, std::nullopt}}};
    acc.push_back(Absyn::ELEMENTITEM{Absyn::ELEMENT{false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED, "component",
                                                    std::move(spec),
                                                    Absyn::INFO{"f", false, 0, 0, 0, 0, Absyn::TIMESTAMP{0.0, 0.0}},
                                                    std::nullopt}});
  }
  return acc;
}

std::vector<Absyn::AlgorithmItem> createPathVarAssignments(const std::string& var,
                                                           const std::vector<std::string>& pathVars,
                                                           std::vector<Absyn::AlgorithmItem> acc, long index) {
  // index is the position of the first variable: with index 1, the variables a, b and c read
  // fields 1, 2 and 3 of var.
  for (size_t k = 0; k < pathVars.size(); ++k)
    acc.push_back(assign(pathVars[k],
                         call("qvx_get_field", {identToCrefExp(var), Absyn::INTEGER{index + static_cast<long>(k)}})));
  return acc;
}

std::vector<Absyn::AlgorithmItem> createPathVarAssignmentsCall(const std::string& var,
                                                               const std::vector<std::string>& pathVars,
                                                               const std::vector<std::string>& fieldNames,
                                                               std::vector<Absyn::AlgorithmItem> acc,
                                                               const SCode::Restriction& restriction,
                                                               const Absyn::ComponentRef& constructor) {
  const bool record = restriction.is<SCode::RECORD>() != nullptr;
  const bool metarecord = restriction.is<SCode::METARECORD>() != nullptr;
  if (pathVars.size() != fieldNames.size() || (!record && !metarecord)) {
    if (matchcase())
      for (size_t k = 0; k <= std::min(pathVars.size(), fieldNames.size()); ++k)
        Debug::fprintln("matchcase", "- createPathVarAssignmentsCall failed");
    fail();
  }
  // Argument k reads field k. For field f of x, a RECORD gives the reference x.f, while a
  // METARECORD gives qvx_get_field(x, C, "f") with the constructor C as the pattern spells it.
  for (size_t k = 0; k < pathVars.size(); ++k) {
    if (record)
      acc.push_back(assign(pathVars[k], Absyn::CREF{Absyn::CREF_QUAL{var, {}, Absyn::CREF_IDENT{fieldNames[k], {}}}}));
    else
      acc.push_back(assign(pathVars[k], call("qvx_get_field", {identToCrefExp(var), Absyn::CREF{constructor},
                                                               Absyn::STRING{fieldNames[k]}})));
  }
  return acc;
}

// For callers that cannot go on without a type: a missing name fails here, where DfaEnv::find
// gives null. The reference is good only until dfaEnv is next changed.
const Absyn::TypeSpec& lookupTypeOfVar(const DfaEnv& dfaEnv, const std::string& name) {
  const Absyn::TypeSpec* t = dfaEnv.find(name);
  if (t == nullptr) fail();
  return *t;
}

const std::string& extractPathVar(const PathPattern& pattern) {
  // The visit compiles only if each form of PathPattern has a pathVar, so a new form must have one
  // too. The reference points into pattern and must not outlive it.
  return pattern.visit([](const auto& r) -> const std::string& { return r.pathVar; });
}

Absyn::Exp identToCrefExp(const std::string& name) { return Absyn::CREF{Absyn::CREF_IDENT{name, {}}}; }

std::vector<std::pair<std::string, Absyn::TypeSpec>> mergeLists(const std::vector<std::string>& l1,
                                                                const std::vector<Absyn::TypeSpec>& l2) {
  std::vector<std::pair<std::string, Absyn::TypeSpec>> out;
  // Three names with two types give two pairs; the third name is dropped without a failure.
  const size_t n = std::min(l1.size(), l2.size());
  out.reserve(n);
  for (size_t k = 0; k < n; ++k) out.emplace_back(l1[k], l2[k]);
  return out;
}

std::string patternText(const PathPattern& pattern) {
  auto list = [](const std::vector<PathPattern>& ps) {
    std::string out;
    for (size_t i = 0; i < ps.size(); ++i) out += (i ? ", " : "") + patternText(ps[i]);
    return out;
  };
  if (const auto* i = pattern.is<PP_INTEGER>()) return intString(i->value);
  if (const auto* r = pattern.is<PP_REAL>()) return realString(r->value);
  if (const auto* s = pattern.is<PP_STRING>()) return "\"" + s->value + "\"";
  if (const auto* b = pattern.is<PP_BOOL>()) return b->value ? "true" : "false";
  if (const auto* c = pattern.is<PP_CALL>())
    return Dump::printComponentRefStr(c->constructor) + "(" + list(c->arguments) + ")";
  if (const auto* t = pattern.is<PP_TUPLE>()) return "(" + list(t->elements) + ")";
  if (const auto* c = pattern.is<PP_CONS>()) return patternText(c->head) + " :: " + patternText(c->tail);
  if (pattern.is<PP_EMPTY_LIST>()) return "{}";
  if (pattern.is<PP_NONE>()) return "NONE()";
  if (const auto* s = pattern.is<PP_SOME>()) return "SOME(" + patternText(s->pattern) + ")";
  // Wildcards end here. A new form without a line above would also print as _, and a fault would
  // then not show what it is.
  return "_";
}

std::string printPatternStr(const PathPattern& pattern) {
  if (const auto* i = pattern.is<PP_INTEGER>()) return "Pathvar:" + i->pathVar + " :" + intString(i->value) + "\n";
  if (const auto* s = pattern.is<PP_STRING>()) return "Pathvar:" + s->pathVar + ":" + s->value + "\n";
  if (const auto* b = pattern.is<PP_BOOL>()) return "Pathvar:" + b->pathVar + " BOOL\n";
  if (const auto* c = pattern.is<PP_CONS>())
    return "Pathvar:" + c->pathVar + " CONS: " + printPatternStr(c->head) + "," + printPatternStr(c->tail) + "\n";
  if (const auto* w = pattern.is<PP_WILDCARD>()) return "Pathvar:" + w->pathVar + " WILDCARD\n";
  if (const auto* e = pattern.is<PP_EMPTY_LIST>()) return "Pathvar:" + e->pathVar + " EMPTY LIST\n";
  // Reals, tuples, calls, SOME and NONE come out as this sentence, so a cons pattern that holds
  // one shows it in the middle of its trace text.
  return "Printing of pattern not implemented";
}

std::pair<std::vector<std::string>, std::vector<Absyn::TypeSpec>> extractFieldNamesAndTypes(const SCode::Class& cls) {
  const std::vector<SCode::Element>* elements = nullptr;
  if (const auto* p = cls->classDef.is<SCode::PARTS>()) elements = &p->elements;
  else if (const auto* e = cls->classDef.is<SCode::CLASS_EXTENDS>()) elements = &e->elements;
  else fail();
  std::pair<std::vector<std::string>, std::vector<Absyn::TypeSpec>> out;
  out.first.reserve(elements->size());
  out.second.reserve(elements->size());
  for (const SCode::Element& e : *elements) {
    // Name and type are added in the same pass, so index k means the same field in both lists. An
    // element that is no component fails the whole call, and what was gathered is dropped.
    out.first.push_back(extractFieldName(e));
    out.second.push_back(extractFieldType(e));
  }
  return out;
}

const std::string& extractFieldName(const SCode::Element& element) { return element.as<SCode::COMPONENT>().name; }

const Absyn::TypeSpec& extractFieldType(const SCode::Element& element) {
  return element.as<SCode::COMPONENT>().typeSpec;
}

}  // namespace DFA

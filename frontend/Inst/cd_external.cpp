// External function clauses (name, language, arguments, result) and the
// tests on external-object classes.
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

// An explicit name in the external clause wins; without one, the external function takes the name
// passed in as functionName.
std::string instExtGetFname(const Absyn::ExternalDecl& decl, const std::string& functionName) {
  return decl.funcName ? *decl.funcName : functionName;
}

// An omitted language means "C"; a given string is returned unchanged, with no check that it names
// a supported language.
std::string instExtGetLang(const Absyn::ExternalDecl& decl) {
  return decl.lang ? *decl.lang : std::string("C");
}

std::optional<Absyn::Annotation> instExtGetAnnotation(const Absyn::ExternalDecl& decl) {
  return decl.annotation_;
}

// Answers by control flow: it returns normally when the clause names a function and fails when it
// does not, so callers must be ready to handle the failure.
void isExtExplicitCall(const Absyn::ExternalDecl& decl) {
  if (!decl.funcName) fail();
}

// Works in two passes: elabExpListExt elaborates the written arguments, then instExtGetFargs2
// turns each expression and its properties into an external argument. A failure in either pass
// leaves one trace line and fails the whole call, so no partial list is returned. The symbol table
// from the first pass is dropped.
std::pair<Env::Cache, std::vector<DAE::ExtArg>> instExtGetFargs(const Env::Cache& cache,
                                                               const Env::Env& env,
                                                               const Absyn::ExternalDecl& decl,
                                                               bool implicit) {
  try {
    auto [cache1, exps, props, st] = elabExpListExt(cache, env, decl.args, implicit, std::nullopt);
    return instExtGetFargs2(cache1, env, exps, props);
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Inst.instExtGetFargs failed");
  fail();
}

// Elaborates left to right, handing the cache and symbol table from one argument to the next. The
// two result vectors are filled together, so index i in both belongs to exps[i], which
// instExtGetFargs2 relies on. One failing argument aborts the list; an empty list returns the
// inputs unchanged.
std::tuple<Env::Cache, std::vector<DAE::Exp>, std::vector<Types::Properties>,
           std::optional<Session::Symboltable>>
elabExpListExt(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& exps,
               bool implicit, const std::optional<Session::Symboltable>& st) {
  Env::Cache cache1 = cache;
  std::optional<Session::Symboltable> st1 = st;
  std::vector<DAE::Exp> outExps;
  std::vector<Types::Properties> outProps;
  outExps.reserve(exps.size());
  outProps.reserve(exps.size());
  for (const Absyn::Exp& e : exps) {
    auto [cache2, e1, p1, st2] = elabExpExt(cache1, env, e, implicit, st1);
    cache1 = std::move(cache2);
    st1 = std::move(st2);
    outExps.push_back(std::move(e1));
    outProps.push_back(std::move(p1));
  }
  return {std::move(cache1), std::move(outExps), std::move(outProps), std::move(st1)};
}

std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Session::Symboltable>>
elabExpExt(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool implicit,
           const std::optional<Session::Symboltable>& st) {
  // size(a, k) stays a size expression, to become a size argument.
  if (auto call = exp.is<Absyn::CALL>()) {
    const Absyn::CREF_IDENT* fn = call->function_.is<Absyn::CREF_IDENT>();
    const Absyn::FUNCTIONARGS* fa = call->functionArgs.is<Absyn::FUNCTIONARGS>();
    // Only the plain form with two positional arguments matches. size(a) or a call with named
    // arguments goes to the ordinary elaboration below.
    if (fn != nullptr && fn->name == "size" && fa != nullptr && fa->args.size() == 2 &&
        fa->argNames.empty()) {
      try {
        // The dimension is elaborated before the array, and its cache feeds the second call. Both
        // get an empty symbol table, and the caller's st is returned untouched.
        auto [cache1, dim, dimProp, st1, dae1] =
            Static::elabExp(cache, env, fa->args[1], implicit, std::nullopt, false);
        // Leaves the special case when the dimension's properties are not a plain PROP.
        if (!dimProp.is<Types::PROP>()) fail();
        auto [cache2, arr, arrProp, st2, dae2] =
            Static::elabExp(cache1, env, fa->args[0], implicit, std::nullopt, false);
        // The result is typed as a scalar Integer with variability C_VAR, even if both arguments
        // are constant.
        return {std::move(cache2), DAE::SIZE{std::move(arr), std::move(dim)},
                Types::PROP{Types::Type{Types::T_INTEGER{{}}, std::nullopt}, Types::Const::C_VAR},
                st};
      } catch (const Failure&) {
      }
    }
  }
  try {
    auto [cache1, e1, p1, st1, dae1] = Static::elabExp(cache, env, exp, implicit, st, false);
    return {std::move(cache1), std::move(e1), std::move(p1), std::move(st1)};
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "-Inst.elabExpExt failed");
  fail();
}

// Converts expressions to external arguments pairwise with their properties. Fewer properties than
// expressions is a failure; surplus properties are ignored.
std::pair<Env::Cache, std::vector<DAE::ExtArg>> instExtGetFargs2(
    const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Exp>& exps,
    const std::vector<Types::Properties>& props) {
  if (exps.empty()) return {cache, {}};
  if (props.size() < exps.size()) fail();
  // The last argument first, so its messages come before those of earlier
  // ones; the results keep the argument order.
  Env::Cache cache1 = cache;
  std::vector<DAE::ExtArg> out(exps.size());
  // The test compares before decrementing, so the unsigned index never wraps inside the body: with
  // three arguments it visits 2, 1, 0. Writing to out[i] instead of appending is what keeps the
  // argument order.
  for (size_t i = exps.size(); i-- > 0;) {
    auto [cache2, arg] = instExtGetFargsSingle(cache1, env, exps[i], props[i]);
    cache1 = std::move(cache2);
    out[i] = std::move(arg);
  }
  return {std::move(cache1), std::move(out)};
}

// Picks the argument kind from the expression's shape: a local variable reference gives EXTARG,
// size of a local variable gives EXTARGSIZE, and the rest give EXTARGEXP with the type from the
// properties. Properties other than PROP fail.
std::pair<Env::Cache, DAE::ExtArg> instExtGetFargsSingle(const Env::Cache& cache,
                                                        const Env::Env& env, const DAE::Exp& exp,
                                                        const Types::Properties& prop) {
  if (const Types::PROP* p = prop.is<Types::PROP>()) {
    if (auto c = exp.is<DAE::CREF>()) {
      try {
        Lookup::LocalVarResult v = Lookup::lookupVarLocal(cache, env, c->componentRef);
        return {std::move(v.cache), DAE::EXTARG{c->componentRef, v.attributes, v.type}};
      } catch (const Failure&) {
      }
      // The failed lookup is reported, yet the function does not stop: the reference falls through
      // to the EXTARGEXP return below.
      Error::addMessage(Error::LOOKUP_VARIABLE_ERROR,
                        {Exp::printComponentRefStr(c->componentRef), Env::printEnvPathStr(env)});
    } else if (auto s = exp.is<DAE::SIZE>()) {
      const DAE::CREF* c = s->array.is<DAE::CREF>();
      // The array must be a bare reference and the dimension present. Otherwise, or when the
      // lookup fails, the size is passed as an ordinary expression, without an error message from
      // here.
      if (c != nullptr && s->dimension) {
        try {
          Lookup::LocalVarResult v = Lookup::lookupVarLocal(cache, env, c->componentRef);
          return {std::move(v.cache),
                  DAE::EXTARGSIZE{c->componentRef, v.attributes, v.type, *s->dimension}};
        } catch (const Failure&) {
        }
      }
    }
    return {cache, DAE::EXTARGEXP{exp, p->type}};
  }
  Debug::fprintln("failtrace",
                  "#-- Inst.instExtGetFargsSingle failed for expression: " + Exp::printExpStr(exp));
  fail();
}

// A clause without an output gives NOEXTARG, not a failure. With one, the reference is elaborated
// and classified by the same instExtGetFargsSingle as the arguments.
std::pair<Env::Cache, DAE::ExtArg> instExtGetRettype(const Env::Cache& cache, const Env::Env& env,
                                                    const Absyn::ExternalDecl& decl,
                                                    bool implicit) {
  if (!decl.output_) return {cache, DAE::NOEXTARG{}};
  try {
    auto [cache1, exp, prop, acc, dae] = Static::elabCref(cache, env, *decl.output_, implicit, true);
    return instExtGetFargsSingle(cache1, env, exp, prop);
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Inst.instExtRettype failed");
  fail();
}

// Returns normally only for a component whose direction is INPUT; other kinds of element fail too.
void isInputVar(const SCode::Element& element) {
  const SCode::COMPONENT* c = element.is<SCode::COMPONENT>();
  if (c == nullptr || c->attributes.direction != Absyn::Direction::INPUT) fail();
}

void isOutputVar(const SCode::Element& element) {
  const SCode::COMPONENT* c = element.is<SCode::COMPONENT>();
  if (c == nullptr || c->attributes.direction != Absyn::Direction::OUTPUT) fail();
}

void isInoutVar(const SCode::Element& element) {
  const SCode::COMPONENT* c = element.is<SCode::COMPONENT>();
  if (c == nullptr || c->attributes.direction == Absyn::Direction::BIDIR) fail();
}

// Builds the argument expressions for one component: its reference, then one size call per array
// dimension. For a component x with two dimensions the result is x, size(x, 1), size(x, 2); a
// scalar gives just x. Elements that are not components fail.
std::vector<Absyn::Exp> instExtMakeCrefs(const SCode::Element& element) {
  const SCode::COMPONENT* c = element.is<SCode::COMPONENT>();
  if (c == nullptr) fail();
  std::vector<Absyn::Exp> out{Absyn::CREF{Absyn::CREF_IDENT{c->name, {}}}};
  std::vector<Absyn::Exp> sizes = instExtMakeCrefs2(c->name, c->attributes.arrayDims, 1);
  out.insert(out.end(), sizes.begin(), sizes.end());
  return out;
}

// Only the number of dims matters; the subscripts themselves are not read. Numbering starts at
// firstDim, so two dims with firstDim 1 give 1 and 2. The calls have the two-positional-argument
// form that elabExpExt recognises.
std::vector<Absyn::Exp> instExtMakeCrefs2(const std::string& name,
                                          const std::vector<Absyn::Subscript>& dims,
                                          long firstDim) {
  std::vector<Absyn::Exp> out;
  out.reserve(dims.size());
  for (size_t i = 0; i < dims.size(); ++i)
    out.push_back(Absyn::CALL{
        Absyn::CREF_IDENT{"size", {}},
        Absyn::FUNCTIONARGS{{Absyn::CREF{Absyn::CREF_IDENT{name, {}}},
                             Absyn::INTEGER{firstDim + static_cast<long>(i)}},
                            {}}});
  return out;
}

namespace {

// Looks only at class definitions directly in the list, not at inherited ones. The first match
// wins, and null means none was found.
const SCode::Class* localClassNamed(const std::vector<SCode::Element>& elements,
                                    const std::string& name) {
  for (const SCode::Element& e : elements)
    if (auto cd = e.is<SCode::CLASSDEF>(); cd != nullptr && cd->class_->name == name)
      return &cd->class_;
  return nullptr;
}

}  // namespace

bool hasExternalObjectConstructor(const std::vector<SCode::Element>& elements) {
  return localClassNamed(elements, "constructor") != nullptr;
}

bool hasExternalObjectDestructor(const std::vector<SCode::Element>& elements) {
  return localClassNamed(elements, "destructor") != nullptr;
}

// Matches only the simple, unqualified name; an extends clause whose path is not a plain IDENT is
// passed over.
bool hasExtendsOfExternalObject(const std::vector<SCode::Element>& elements) {
  for (const SCode::Element& e : elements)
    if (auto ext = e.is<SCode::EXTENDS>())
      if (auto id = ext->path.is<Absyn::IDENT>(); id != nullptr && id->name == "ExternalObject")
        return true;
  return false;
}

// Fails when there is no such class, so call hasExternalObjectConstructor first where absence is
// acceptable. The class is returned as a copy.
SCode::Class getExternalObjectConstructor(const std::vector<SCode::Element>& elements) {
  const SCode::Class* c = localClassNamed(elements, "constructor");
  if (c == nullptr) fail();
  return *c;
}

SCode::Class getExternalObjectDestructor(const std::vector<SCode::Element>& elements) {
  const SCode::Class* c = localClassNamed(elements, "destructor");
  if (c == nullptr) fail();
  return *c;
}

}  // namespace Inst

// Calls of functions, record constructors and functions reached through a
// component: the candidates are looked up and tried, the arguments matched,
// the defaults filled, the call vectorised and the called function
// instantiated; when nothing fits the reason is reported.
#include <optional>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "frontend/Env.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "model/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/SCodeUtil/skipped.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ErrorRetry.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Static {

Absyn::Path deoverloadFuncname(const Absyn::Path& fn, const Types::Type& type) {
  if (type.kind.is<Types::T_FUNCTION>() && type.path) return *type.path;
  return fn;
}

namespace {

bool isConnectionsIsRoot(const Absyn::Path& p) {
  const auto* q = p.is<Absyn::QUALIFIED>();
  if (!q || q->name != "Connections") return false;
  const auto* id = q->path.is<Absyn::IDENT>();
  return id && id->name == "isRoot";
}

}  // namespace

std::pair<Env::Cache, bool> isBuiltinFunc(const Env::Cache& cache, const Absyn::Path& fn) {
  if (const auto* id = fn.is<Absyn::IDENT>()) {
    try {
      elabBuiltinHandler(id->name);
      return {cache, true};
    } catch (const Failure&) {
    }
  }
  if (isConnectionsIsRoot(fn)) return {cache, true};
  try {
    auto [c, inBuiltin] = Lookup::isInBuiltinEnv(cache, fn);
    if (inBuiltin) {
      checkSemiSupportedFunctions(fn);
      return {std::move(c), true};
    }
  } catch (const Failure&) {
  }
  return {cache, false};
}

void checkSemiSupportedFunctions(const Absyn::Path& fn) {
  const auto* id = fn.is<Absyn::IDENT>();
  if (!id) return;
  for (const char* name : {"arccos", "ln", "arctan", "arcsin"}) {
    if (id->name == name) {
      Error::addMessage(Error::SEMI_SUPPORTED_FUNCTION, {id->name});
      return;
    }
  }
}

std::pair<Env::Cache, Types::Const> determineConstSpecialFunc(const Env::Cache& cache,
                                                              const Env::Env& env,
                                                              Types::Const constness,
                                                              const Absyn::Path& fn) {
  try {
    if (isExternalObjectFunction(cache, env, fn).second) return {cache, Types::Const::C_VAR};
  } catch (const Failure&) {
  }
  return {cache, constness};
}

std::pair<Env::Cache, std::vector<DAE::Exp>> addDefaultArgs(const Env::Cache& cache,
                                                            const Env::Env& env,
                                                            const std::vector<DAE::Exp>& args,
                                                            const Absyn::Path& fn,
                                                            const std::vector<Slot>& slots,
                                                            bool impl, std::vector<Slot>* filledOut) {
  // Without the class the arguments stand as given; a default that cannot
  // be filled in front of a given argument fails the call, and so does an
  // input the call leaves out that has no default: the function does not
  // fit the call.
  std::optional<Lookup::ClassResult> r;
  try {
    r = Lookup::lookupClass(cache, env, fn, false);
  } catch (const Failure&) {
    // A function without a class (a built-in one) has no defaults: every
    // input must be given, or the values would stand in the wrong places.
    for (const Slot& s : slots)
      if (!s.value) fail();
    if (filledOut) *filledOut = slots;
    return {cache, args};
  }
  auto [c, filled] = fillDefaultSlots(r->cache, slots, r->cls, r->env, impl, false, true);
  if (inputWithoutDefault(c, filled, r->cls, r->env)) fail();
  // A record's constructor has no body that could work out a default the
  // call leaves out: every field needs its value here.
  if (r->cls->restriction.is<SCode::RECORD>())
    for (const Slot& s : filled)
      if (!s.value) fail();
  if (filledOut) *filledOut = filled;
  return {std::move(c), expListFromSlots(filled)};
}

Types::Const calculateConstantness(const std::vector<Types::Const>& consts) {
  Types::Const c = Types::Const::C_CONST;
  for (Types::Const k : consts) c = Types::constAnd(c, k);
  return c;
}

std::vector<Absyn::NamedArg> transformModificationsToNamedArguments(const SCode::Class& cls,
                                                                    const std::string& component) {
  try {
    const auto& d = cls->classDef.as<SCode::DERIVED>();
    Debug::fprintln("static", "Found modifications: " + SCode::printModStr(d.modifications));
    std::vector<Absyn::NamedArg> nargs =
        SCodeUtil::translateSCodeModToNArgs(component, d.modifications);
    if (ZubOptions::debugFlag("static")) {
      std::string text;
      for (size_t i = 0; i < nargs.size(); ++i) {
        if (i) text += ", ";
        text += Dump::printNamedArgStr(nargs[i]);
      }
      Debug::fprintln("static", "Translated mods to named arguments: " + text);
    }
    return nargs;
  } catch (const Failure&) {
    return {};
  }
}

std::pair<Env::Cache, Env::Env> addComponentFunctionsToCurrentEnvironment(
    const Env::Cache& cache, const Env::Env& env, const SCode::Class& cls,
    const Env::Env& classEnv, const std::string& component) {
  const SCode::CLASS& c = *cls.operator->();
  try {
    const auto& d = c.classDef.as<SCode::DERIVED>();
    const auto& tp = d.typeSpec.as<Absyn::TPATH>();
    // The derived function under the component-qualified name, its base
    // named the same way and its modifier dropped (it travels as named
    // arguments), and a copy of the base under the qualified name.
    const SCode::Class derived = SCode::CLASS{
        component + "." + c.name, c.partialPrefix, c.encapsulatedPrefix, c.restriction,
        SCode::DERIVED{Absyn::TPATH{Absyn::IDENT{component + "." + Absyn::pathString(tp.path)},
                                    tp.arrayDim},
                       SCode::NOMOD{}, d.attributes, d.comment}};
    const Env::Env env1 = Env::extendFrameC(env, derived);
    const Lookup::ClassResult base = Lookup::lookupClass(cache, classEnv, tp.path, true);
    const SCode::CLASS& b = *base.cls.operator->();
    const Env::Env env2 = Env::extendFrameC(
        env1, SCode::CLASS{component + "." + b.name, b.partialPrefix, b.encapsulatedPrefix,
                           b.restriction, b.classDef});
    return {cache, env2};
  } catch (const Failure&) {
    return {cache, Env::extendFrameC(env, SCode::CLASS{component + "." + c.name, c.partialPrefix,
                                                       c.encapsulatedPrefix, c.restriction,
                                                       c.classDef})};
  }
}

namespace {

// A record constructor of the graphical-annotation program: typed without
// type checks and without instantiating anything.
BuiltinResult elabGraphicsRecordCall(const Env::Cache& cache, const Env::Env& env,
                                     const Absyn::Path& fn, const std::vector<Absyn::Exp>& args,
                                     const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  const Lookup::ClassResult pkg =
      Lookup::lookupClass(cache, env, Absyn::IDENT{"GraphicalAnnotationsProgram____"}, false);
  if (!pkg.cls->restriction.is<SCode::PACKAGE>()) fail();
  const Lookup::ClassResult rec = Lookup::lookupClass(pkg.cache, env, fn, false);
  if (!rec.cls->restriction.is<SCode::RECORD>()) fail();
  auto [ctor, ctorEnv] = Lookup::lookupRecordConstructorClass(rec.env, fn);
  std::vector<std::string> names = SCode::getClassComponents(ctor).second;
  if (names.empty()) fail();
  std::vector<Types::FuncArg> params;
  for (size_t i = 1; i < names.size(); ++i) params.push_back(createDummyFarg(names[i]));
  InputArgsResult in =
      elabInputArgs(rec.cache, env, args, nargs, makeEmptySlots(params), false, impl, {});
  auto [c, slots] = fillDefaultSlots(in.cache, in.slots, ctor, ctorEnv, impl);
  const DAE::ExpType et =
      complexTypeFromSlots(slots, ClassInf::UNKNOWN{Absyn::IDENT{"?"}});
  DAE::Exp call = DAE::CALL{fn, expListFromSlots(slots), false, false, et,
                            DAE::InlineType::NO_INLINE};
  return {std::move(c), std::move(call), Types::PROP{callsDetail::noType(), Types::Const::C_CONST},
          DAEUtil::emptyDae};
}

// c.f: the function f of the class of the component c of the innermost
// frame, the modifier of a short definition of f passed as named arguments.
BuiltinResult elabComponentFunctionCall(const Env::Cache& cache, const Env::Env& env,
                                        const Absyn::Path& fn,
                                        const std::vector<Absyn::Exp>& args,
                                        const std::vector<Absyn::NamedArg>& nargs, bool impl,
                                        const std::optional<Session::Symboltable>& st) {
  const auto& q = fn.as<Absyn::QUALIFIED>();
  const std::string& c = q.name;
  const std::string f = q.path.as<Absyn::IDENT>().name;
  const Lookup::IdentResult id = Lookup::lookupIdent(cache, env, c);
  if (!id.declaration) fail();
  const auto& comp = id.declaration->first.as<SCode::COMPONENT>();
  const auto& tp = comp.typeSpec.as<Absyn::TPATH>();
  const Absyn::Path fullName = Absyn::joinPaths(tp.path, Absyn::IDENT{f});
  Debug::fprintln("static", "Looking for function: " + Absyn::pathString(fn));
  Debug::fprintln("static", "Looking up class: " + Absyn::pathString(fullName));
  const Lookup::ClassResult fc = Lookup::lookupClass(cache, env, fullName, true);
  std::vector<Absyn::NamedArg> allNargs = nargs;
  for (Absyn::NamedArg& a : transformModificationsToNamedArguments(fc.cls, c))
    allNargs.push_back(std::move(a));
  auto [c2, env2] = addComponentFunctionsToCurrentEnvironment(fc.cache, env, fc.cls, fc.env, c);
  return elabCallArgs(c2, env2, Absyn::IDENT{c + "." + f}, args, allNargs, impl, st);
}

BuiltinResult elabRecordConstructorCall(const Env::Cache& cache, const Env::Env& env,
                                        const Absyn::Path& fn,
                                        const std::vector<Absyn::Exp>& args,
                                        const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  const Lookup::TypeResult tr = Lookup::lookupType(cache, env, fn, true);
  const auto& f = tr.type.kind.as<Types::T_FUNCTION>();
  if (f.inlineType != DAE::InlineType::NO_INLINE) fail();
  const auto& rt = f.resultType.kind.as<Types::T_COMPLEX>();
  rt.state.as<ClassInf::RECORD>();
  const Lookup::ClassResult rec = Lookup::lookupClass2(tr.cache, env, fn, false);
  if (!rec.cls->restriction.is<SCode::RECORD>()) fail();
  const Absyn::Path p = Env::joinEnvPath(rec.env, Absyn::IDENT{Absyn::pathLastIdent(fn)});
  InputArgsResult in =
      elabInputArgs(rec.cache, env, args, nargs, makeEmptySlots(f.arguments), true, impl, {});
  const std::vector<Types::ArrayDim> dims = slotsVectorizable(in.slots);
  const Types::Const k = calculateConstantness(in.consts);
  const Types::Properties props = getProperties(f.resultType, elabConsts(f.resultType, k));
  auto [ctorEnv, ctor] = Lookup::buildRecordConstructorClass(rec.env, rec.cls);
  auto [c, slots] = fillDefaultSlots(in.cache, in.slots, ctor, ctorEnv, impl, true);
  const DAE::ExpType et = complexTypeFromSlots(slots, rt.state);
  auto [e, props2] = vectorizeCall(
      DAE::CALL{p, expListFromSlots(slots), false, false, et, DAE::InlineType::NO_INLINE},
      f.resultType, dims, slots, props);
  // A record inside a modified instance (package W = P(k = 1)) keeps P's
  // path, and so does its one flat constructor: that is built in P's own
  // scope, whichever instance reaches it first. The call above has every
  // slot filled in its own scope.
  Env::Cache ctorCache = c;
  Env::Env ctorScope = rec.env;
  SCode::Class ctorCls = rec.cls;
  if (Env::inModifiedInstance(rec.env)) {
    try {
      Lookup::ClassResult own = Lookup::lookupClass(c, Env::Env{Env::topFrame(env)}, p, false);
      if (!Env::inModifiedInstance(own.env) && own.cls->restriction.is<SCode::RECORD>()) {
        ctorCache = std::move(own.cache);
        ctorScope = std::move(own.env);
        ctorCls = std::move(own.cls);
      }
    } catch (const Failure&) {
    }
  }
  auto [c2, fdae] = instantiateDaeFunction(ctorCache, ctorScope, p, false, ctorCls);
  return {std::move(c2), std::move(e), std::move(props2), DAEUtil::joinDaes(fdae, in.dae)};
}

BuiltinResult elabMetarecordCall(const Env::Cache& cache, const Env::Env& env,
                                 const Absyn::Path& fn, const std::vector<Absyn::Exp>& args,
                                 const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  if (!ZubOptions::acceptTarskGrammar()) fail();
  const Lookup::TypeResult tr = Lookup::lookupType(cache, env, fn, false);
  const auto& mr = tr.type.kind.as<Types::T_METARECORD>();
  const Lookup::ClassResult cls = Lookup::lookupClass2(tr.cache, env, fn, false);
  std::vector<Types::FuncArg> params;
  std::vector<std::string> names;
  for (const Types::Var& v : mr.fields) {
    params.emplace_back(Types::getVarName(v), Types::getVarType(v));
    names.push_back(Types::getVarName(v));
  }
  InputArgsResult in =
      elabInputArgs(cls.cache, env, args, nargs, makeEmptySlots(params), true, impl, {});
  if (in.consts.empty()) fail();
  const Types::Const k = calculateConstantness(in.consts);
  const Types::Properties props = getProperties(tr.type, elabConsts(tr.type, k));
  auto [c, slots] = fillDefaultSlots(in.cache, in.slots, cls.cls, cls.env, impl);
  auto [c2, full] = Inst::makeFullyQualified(c, env, fn);
  return {std::move(c2),
          DAE::METARECORDCALL{full, expListFromSlots(slots), std::move(names), mr.index}, props,
          DAEUtil::emptyDae};
}

// The function types a call of fn may take. A function the instance of env
// received by a redeclaration (f, where it got redeclare function f = f1)
// is called as the function received: the local class's own path names the
// declared one, which the instances of the class that received none, or
// another one, call.
std::pair<Env::Cache, std::vector<Types::Type>> functionCandidates(const Env::Cache& cache, const Env::Env& env,
                                                                   const Absyn::Path& fn) {
  auto [c1, received] = Mod::receivedClassPath(cache, env, fn);
  if (const Absyn::FULLYQUALIFIED* fq = received ? received->is<Absyn::FULLYQUALIFIED>() : nullptr) {
    try {
      auto found = Lookup::lookupFunctionsInEnv(c1, Env::Env{Env::topFrame(env)}, fq->path);
      if (!found.second.empty()) return found;
    } catch (const Failure&) {
    }
  }
  return Lookup::lookupFunctionsInEnv(c1, env, fn);
}

BuiltinResult elabFunctionCall(const Env::Cache& cache, const Env::Env& env,
                               const Absyn::Path& fn, const std::vector<Absyn::Exp>& args,
                               const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  auto [c0, candidates] = functionCandidates(cache, env, fn);
  if (candidates.empty()) fail();
  ElabTypesResult r = elabTypes(c0, env, args, nargs, candidates, true, impl);
  const Absyn::Path p = deoverloadFuncname(fn, r.functionType);
  const bool tuple = r.resultType.kind.is<Types::T_TUPLE>();
  auto [c1, builtin] = isBuiltinFunc(r.cache, p);
  auto [c2, k] = determineConstSpecialFunc(c1, env, calculateConstantness(r.consts), p);
  const Types::Properties props = getProperties(r.resultType, elabConsts(r.resultType, k));
  const DAE::ExpType et = Types::elabType(r.resultType);
  std::vector<Slot> filled;
  auto [c3, callArgs] = addDefaultArgs(c2, env, r.args, p, r.slots, impl, &filled);
  const DAE::InlineType inl = r.functionType.kind.as<Types::T_FUNCTION>().inlineType;
  // Vectorised over the filled slots: a default that reads a vectorised
  // argument is vectorised with it.
  auto [e, props2] =
      vectorizeCall(DAE::CALL{p, std::move(callArgs), tuple, builtin, et, inl}, r.resultType,
                    r.vectorDims, filled, props);
  auto [c4, fdae] = instantiateDaeFunction(c3, env, p, builtin, std::nullopt);
  return {std::move(c4), std::move(e), std::move(props2), DAEUtil::joinDaes(fdae, r.dae)};
}

// Whether every argument of a call types on its own; what typing them says
// is dropped. An argument that does not has given its own messages, and the
// call's failure is not the function's.
bool argumentsElaborate(const Env::Cache& cache, const Env::Env& env,
                        const std::vector<Absyn::Exp>& args,
                        const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  std::vector<Absyn::Exp> all = args;
  for (const Absyn::NamedArg& a : nargs) all.push_back(a.argValue);
  ErrorQueue::setCheckpoint();
  bool ok = true;
  for (const Absyn::Exp& e : all) {
    try {
      callsDetail::typeCallArgument(cache, env, e, impl, std::nullopt);
    } catch (const Failure&) {
      ok = false;
      break;
    }
  }
  ErrorQueue::rollBack();
  return ok;
}

// The class that a call names, looked up without messages (not under the
// meta-language grammar, where neither reason below is given).
std::optional<Lookup::ClassResult> calledClass(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& fn) {
  std::optional<Lookup::ClassResult> found;
  if (ZubOptions::acceptTarskGrammar()) return found;
  ErrorQueue::setCheckpoint();
  try {
    found = Lookup::lookupClass(cache, env, fn, false);
  } catch (const Failure&) {
  }
  ErrorQueue::rollBack();
  return found;
}

// Why the class that a call names cannot be called, when it is a partial
// function (a function a package leaves to be redeclared, with or without an
// algorithm of its own): none for anything else.
std::optional<std::string> partialFunctionNamed(const std::optional<Lookup::ClassResult>& found,
                                                const Absyn::Path& fn) {
  if (ZubOptions::acceptTarskGrammar()) return std::nullopt;
  if (!found || !found->cls->partialPrefix || !SCode::isFunctionOrExtFunction(found->cls->restriction))
    return std::nullopt;
  std::string declared = "partial function";
  bool body = false;
  if (const auto* ext = found->cls->classDef.is<SCode::CLASS_EXTENDS>()) {
    declared += " extends " + ext->baseClassName;
    body = !ext->algorithms.empty();
  } else if (const auto* parts = found->cls->classDef.is<SCode::PARTS>()) {
    body = !parts->algorithms.empty();
  }
  return "Function " + Absyn::pathString(fn) + " is partial (declared " + declared +
         (body ? ", with an algorithm" : "") + ") and cannot be called";
}

// Whether the class that a call names is a record given by a short
// definition (record R5 = R(a = 5)): no constructor is built for it.
bool shortRecordNamed(const std::optional<Lookup::ClassResult>& found) {
  return found && found->cls->restriction.is<SCode::RECORD>() && found->cls->classDef.is<SCode::DERIVED>();
}

// The record that a chain of short definitions only renames (record S = R;
// with neither modifier nor sizes, as a package redeclares its state record
// to be another package's): S's constructor is R's, called by R's full path.
// None when a definition on the way changes the record.
std::optional<Absyn::Path> renamedRecord(const Lookup::ClassResult& found) {
  constexpr int maxRenamings = 16;
  Lookup::ClassResult at = found;
  ErrorQueue::setCheckpoint();
  std::optional<Absyn::Path> out;
  try {
    for (int i = 0; i < maxRenamings; ++i) {
      const SCode::DERIVED* d = at.cls->classDef.is<SCode::DERIVED>();
      if (d == nullptr) {
        if (at.cls->restriction.is<SCode::RECORD>() && at.cls->classDef.is<SCode::PARTS>())
          out = Absyn::FULLYQUALIFIED{Env::joinEnvPath(at.env, Absyn::IDENT{at.cls->name})};
        break;
      }
      const Absyn::TPATH* tp = d->typeSpec.is<Absyn::TPATH>();
      const SCode::MOD* m = d->modifications.is<SCode::MOD>();
      const bool unmodified =
          d->modifications.is<SCode::NOMOD>() || (m != nullptr && m->subModLst.empty() && !m->binding);
      if (tp == nullptr || tp->arrayDim || !unmodified || !d->attributes.arrayDim.empty()) break;
      at = Lookup::lookupClass(at.cache, at.env, tp->path, false);
    }
  } catch (const Failure&) {
    out.reset();
  }
  ErrorQueue::rollBack();
  return out;
}

}  // namespace

BuiltinResult elabCallArgs(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& fn,
                           const std::vector<Absyn::Exp>& args,
                           const std::vector<Absyn::NamedArg>& nargs, bool impl,
                           const std::optional<Session::Symboltable>& symbolTable) {
  callsDetail::CallArguments typedArgs(env, impl, args, nargs);
  const ErrorQueue::QueueMark start = ErrorQueue::queueEnd();
  try {
    return elabGraphicsRecordCall(cache, env, fn, args, nargs, impl);
  } catch (const Failure&) {
  }
  if (const auto* q = fn.is<Absyn::QUALIFIED>(); q && q->path.is<Absyn::IDENT>()) {
    try {
      return elabComponentFunctionCall(cache, env, fn, args, nargs, impl, symbolTable);
    } catch (const Failure&) {
    }
  }
  // What the record constructor attempt said stands only when no later
  // case takes the call: a function is no record type to look for.
  ErrorQueue::setCheckpoint();
  try {
    BuiltinResult r = ErrorQueue::firstCaseTaking(
        [&] { return elabRecordConstructorCall(cache, env, fn, args, nargs, impl); },
        [&] { return elabMetarecordCall(cache, env, fn, args, nargs, impl); },
        [&] { return elabFunctionCall(cache, env, fn, args, nargs, impl); });
    ErrorQueue::deleteCheckpoint();
    return r;
  } catch (const Failure&) {
  }
  const std::optional<Lookup::ClassResult> called = calledClass(cache, env, fn);
  // A short record definition that changes its record has no constructor:
  // that is all there is to say.
  if (shortRecordNamed(called)) {
    ErrorQueue::rollBack();
    if (std::optional<Absyn::Path> base = renamedRecord(*called))
      return elabCallArgs(cache, env, *base, args, nargs, impl, symbolTable);
    Error::addMessage(Error::SHORT_RECORD_NO_CONSTRUCTOR, {Absyn::pathString(fn)});
    fail();
  }
  // A partial function has no body to call: that is all there is to say.
  if (std::optional<std::string> why = partialFunctionNamed(called, fn)) {
    ErrorQueue::rollBack();
    Error::addMessage(Error::GENERIC_TRANSLATION_ERROR, {*why});
    fail();
  }
  // A function read through a class not loaded whole may be text that was
  // skipped: that class's refusal is all there is to say.
  if (!called && SCodeUtil::anyNotLoadedWhole()) {
    const std::vector<ErrorQueue::ErrorMessage> said = ErrorQueue::takeSinceCheckpoint();
    if (refusedThroughNotWhole(cache, env, fn)) fail();
    ErrorQueue::putBack(said);
  } else {
    ErrorQueue::deleteCheckpoint();
  }
  // Nothing fits: why, by the number of candidates, or the unknown name.
  typedArgs.reportingOnly();
  const std::string name = Absyn::pathString(fn);
  try {
    auto [c, candidates] = Lookup::lookupFunctionsInEnv(cache, env, fn);
    if (candidates.empty()) {
      Error::addMessage(Error::NO_MATCHING_FUNCTION_FOUND_NO_CANDIDATE, {name});
    } else if (candidates.size() == 1) {
      // With the actual call type when the arguments fit the slots at all;
      // too many arguments or a name that no input has still name the
      // candidate, as for several candidates.
      std::optional<ElabTypesResult> r;
      try {
        r = elabTypes(c, env, args, nargs, candidates, false, impl);
      } catch (const Failure&) {
      }
      if (r)
        Error::addMessage(Error::NO_MATCHING_FUNCTION_FOUND,
                          {name + "(" + Exp::printExpListStr(r->args) + ") of type " +
                               Types::unparseType(r->functionType),
                           Types::unparseType(candidates.front())});
      else if (argumentsElaborate(c, env, args, nargs, impl))
        Error::addMessage(Error::NO_MATCHING_FUNCTION_FOUND,
                          {name, Types::unparseType(candidates.front())});
    } else {
      std::string text;
      for (size_t i = 0; i < candidates.size(); ++i) {
        if (i) text += "\n -";
        text += Types::unparseType(candidates[i]);
      }
      Error::addMessage(Error::NO_MATCHING_FUNCTION_FOUND, {name, text});
    }
  } catch (const Failure&) {
  }
  try {
    // An enumeration type is no function: E(2) converts nothing.
    if (Lookup::lookupType(cache, env, fn, false).type.kind.is<Types::T_ENUM>())
      Error::addMessage(Error::NO_MATCHING_FUNCTION_FOUND_NO_CANDIDATE, {name});
  } catch (const Failure&) {
    // Not when the cause a scope on the way could not be built for (a
    // package constant of no size) was given: the function is not missing.
    if (!ErrorQueue::queuedSince(start, Error::SIZE_FROM_CALL_ARGUMENTS))
      Error::addMessage(Error::LOOKUP_ERROR, {name, Env::printEnvPathStr(env)});
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprintln("failtrace", "- Static.elabCallArgs failed on: " + name +
                                     " in env: " + Env::printEnvPathStr(env));
  fail();
}

}  // namespace Static

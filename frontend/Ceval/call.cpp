// Calls of functions whose argument values are known. The ways are tried in
// order: a known external mathematical function computed directly, the
// interpreted body of a user function, a record constructor, and last the
// compiled function. Each attempt starts from the caller's cache and symbol
// table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "frontend/Cevalfunc.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"
#include "frontend/Lookup.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/CallStart.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "model/ModUtil.hpp"

namespace Ceval {

using Values::Value;

namespace {

constexpr std::array<std::string_view, 13> knownExternalNames{
    "asin", "atan2", "cosh", "log", "sin", "tan", "tanh", "sinh", "log10", "exp", "cos", "atan",
    "acos"};

// The results of interpreted calls of functions named by a path from the
// top-level scope, by the printed path, with their argument values. Such a
// path means the same function wherever the call is evaluated, and a
// function's result depends on its arguments alone, so a call made again
// (a package constant bound to a call, evaluated each time its package is
// instantiated) gives the kept result. The results belong to one top-level
// scope: when it changes (another program), they are forgotten. Inside a
// modified instance (package W = P(k = 1)) the path of P's function names
// a body that sees W's values, so no result is kept or taken there.
// A call made inside a modified instance that its path names
// (Inst::modifiedInstanceKey) is kept under that instance and the scope
// in it: every scope of the instance, whichever frames it was built in,
// holds the same classes and values. Its result is kept only when the
// call queued and read no message, met no binding under way, and is taken
// only where none of the bindings it asked about is under way.
struct KeptInstanceCall {
  std::vector<Value> args;
  Value result;
  BindingReads bindings;
};

// What a call's roads read beyond its arguments and the definitions: the
// switches that turn the interpreter and the compiled road off, and what
// building compiled code reads of the settings and of the process's
// environment. A call that failed may succeed once any of them changes.
struct RoadSettings {
  bool noEvalFunc = false;
  bool noGen = false;
  std::optional<std::string> installation;
  std::string compileCommand;
  std::string tempDirectory;
  std::optional<std::string> searchPath;
  std::optional<std::string> userCFlags;
  bool operator==(const RoadSettings&) const = default;
};

RoadSettings roadSettings() {
  return RoadSettings{ZubOptions::debugFlag("noevalfunc"),
                      ZubOptions::debugFlag("nogen"),
                      unlessFailing([] { return Settings::getInstallationDirectoryPath(); }),
                      Settings::getCompileCommand(),
                      Settings::getTempDirectoryPath(),
                      unlessFailing([] { return System::readEnv("PATH"); }),
                      unlessFailing([] { return System::readEnv("MODELICAUSERCFLAGS"); })};
}

// A call that failed on every road (its body could not be interpreted, no
// record is built by it, and its compiled code could not be built or run),
// kept under the key of its results: the same call fails again at once. A
// model evaluates a package constant bound to such a call each time the
// package is instantiated, and every failure ran the body and the build
// again. Kept only when the call queued, read and recorded no message,
// met no binding under way, left the recursion guards as it found them,
// raised no run-time error, gave up no evaluation at its limits, read no
// text the print buffer held before it, and wrote nothing but clears of and
// appends to the print buffer (the build's own code, repeated). Taken with
// the same arguments, recursion guards and road settings, where none of the
// bindings it asked about is under way; a repeat clears and appends to the
// print buffer as the call did and sets the current component it left
// (what an update inside it set, whatever the one before). The current
// component only goes with the messages queued, and a kept call queued
// none.
struct KeptFailure {
  std::vector<Value> args;
  std::uint64_t guards;
  std::optional<ErrorQueue::CurrentComponent> componentAfter;
  RoadSettings settings;
  BindingReads bindings;
  bool cleared;
  std::string printed;
};

constexpr size_t maxFailuresPerKey = 8;

struct KeptCalls {
  std::optional<Env::Frame> top;
  std::unordered_map<std::string, std::vector<std::pair<std::vector<Value>, Value>>> results;
  std::unordered_map<std::string, std::vector<KeptInstanceCall>> inInstances;
  std::unordered_map<std::string, std::vector<KeptFailure>> failures;
};

KeptCalls& keptCalls() {
  static KeptCalls k;
  return k;
}

struct KeptCallKey {
  std::string text;
  bool inInstance = false;
};

std::optional<KeptCallKey> keptCallKey(const Env::Env& env, const Absyn::Path& path) {
  // A plain name is no path from the top-level scope: that is told first.
  const Absyn::Path* p = &path;
  if (const auto* fq = p->is<Absyn::FULLYQUALIFIED>()) p = &fq->path;
  const auto* qual = p->is<Absyn::QUALIFIED>();
  if (qual == nullptr) return std::nullopt;
  if (env.empty() || ZubOptions::debugFlag("failtrace")) return std::nullopt;
  std::optional<std::string> instance;
  if (Env::inModifiedInstance(env)) {
    // Under the instantiation trace nothing of an instance is shared.
    if (ZubOptions::debugFlag("insttr")) return std::nullopt;
    instance = Inst::modifiedInstanceKey(env);
    if (!instance) return std::nullopt;
  }
  if (!detail::namedFromTop(env, qual->name)) return std::nullopt;
  KeptCalls& k = keptCalls();
  if (!k.top || !k.top->sameNode(env.back())) {
    k.results.clear();
    k.inInstances.clear();
    k.failures.clear();
    k.top = env.back();
  }
  if (!instance) return KeptCallKey{Absyn::pathString(*p)};
  return KeptCallKey{*instance + "\n" + Absyn::pathString(*p), true};
}

// Reads the bindings asked about and the messages while a call in a
// modified instance runs.
class InstanceCallReading {
 public:
  InstanceCallReading() {
    ErrorQueue::beginReads();
    beginBindingReads();
  }
  ~InstanceCallReading() {
    if (ended_) return;
    endBindingReads();
    ErrorQueue::discardReads();
  }
  InstanceCallReading(const InstanceCallReading&) = delete;
  InstanceCallReading& operator=(const InstanceCallReading&) = delete;
  // The bindings asked about, when the call may be kept.
  std::optional<BindingReads> end() {
    ended_ = true;
    BindingReads bindings = endBindingReads();
    const ErrorQueue::QueueReads reads = ErrorQueue::endReads();
    if (bindings.metUnderway || reads.spoiled || !reads.queued.empty() || !reads.newest.empty() ||
        !reads.added.empty())
      return std::nullopt;
    return bindings;
  }

 private:
  bool ended_ = false;
};

// The function classes that calls name from the scopes of an interpreted
// call, with the function scopes their instantiation gave, by the printed
// path, the size of the scopes, the first frame around the call's own
// scopes and the guards held. A call met again in alike scopes (the same
// outer frames, the call's own scopes alike but for the values of their
// variables) names the same function, and its lookup and instantiation
// give the same: a kept one is taken when they queued, read and wrote
// nothing, ran no interpreted call and left the caller's cache as it was.
// Kept while an interpreted call runs; forgotten when the outermost ends.
struct Callee {
  SCode::Class cls;
  Env::Env fenv;
};

struct CalleeKey {
  std::string path;
  size_t size;
  const void* outer;
  std::uint64_t guards;
  bool operator==(const CalleeKey&) const = default;
};

struct CalleeKeyHash {
  size_t operator()(const CalleeKey& k) const {
    return (std::hash<std::string>{}(k.path) * 31 + std::hash<const void*>{}(k.outer)) * 31 + k.size +
           k.guards * 0x9e3779b97f4a7c15ULL;
  }
};

struct KeptCallee {
  Env::Env env;  // the scopes of the call, which stay alive with it
  Callee callee;
};

struct Callees {
  long depth = 0;
  size_t count = 0;
  std::unordered_map<CalleeKey, std::vector<KeptCallee>, CalleeKeyHash> kept;
};

Callees& callees() {
  static Callees c;
  return c;
}

constexpr size_t maxKeptCallees = 20000;
constexpr size_t maxCalleeShapes = 8;

std::optional<CalleeKey> calleeKey(const Env::Env& env, const Absyn::Path& path) {
  if (callees().depth == 0 || ZubOptions::debugFlag("failtrace")) return std::nullopt;
  const size_t own = Cevalfunc::interpreterScopes(env);
  if (own == 0 || Absyn::pathLastIdent(path) == "constructor") return std::nullopt;
  const std::string* id = detail::singleIdent(path);
  return CalleeKey{id ? *id : Absyn::pathString(path), env.size(), own < env.size() ? env[own].identity() : nullptr,
                   Effects::guardsHeld()};
}

std::optional<Callee> keptCallee(const CalleeKey& key, const Env::Env& env) {
  Callees& c = callees();
  auto it = c.kept.find(key);
  if (it == c.kept.end()) return std::nullopt;
  for (const KeptCallee& k : it->second)
    if (Cevalfunc::alikeScopes(k.env, env)) return k.callee;
  return std::nullopt;
}

// Watches the lookups and the instantiation of a call's function for the
// effects that keep it from being kept.
class CalleeWatch {
 public:
  explicit CalleeWatch(std::optional<CalleeKey> key)
      : key_(std::move(key)), writes_(Effects::writes()), passes_(Cevalfunc::evaluationPasses()) {
    if (key_) ErrorQueue::beginReads();
  }
  ~CalleeWatch() {
    if (key_) ErrorQueue::discardReads();
  }
  CalleeWatch(const CalleeWatch&) = delete;
  CalleeWatch& operator=(const CalleeWatch&) = delete;
  // The lookups and the instantiation are done: the callee is kept if they
  // had no effect.
  void done(const Env::Env& env, bool sameCache, const Callee& callee) {
    if (!key_) return;
    const ErrorQueue::QueueReads reads = ErrorQueue::endReads();
    std::optional<CalleeKey> key = std::move(key_);
    key_.reset();
    if (!sameCache || Effects::writes() != writes_ || Cevalfunc::evaluationPasses() != passes_ || reads.spoiled ||
        !reads.queued.empty() ||
        !reads.newest.empty() || !reads.added.empty())
      return;
    Callees& c = callees();
    if (c.count >= maxKeptCallees) {
      c.kept.clear();
      c.count = 0;
    }
    std::vector<KeptCallee>& alike = c.kept[*key];
    if (alike.size() >= maxCalleeShapes) {
      c.count -= alike.size();
      alike.clear();
    }
    alike.push_back(KeptCallee{env, callee});
    ++c.count;
  }

 private:
  std::optional<CalleeKey> key_;
  long writes_;
  long passes_;
};

// Counts the interpreted calls running; the kept callees are forgotten when
// the outermost ends.
class CalleeSpan {
 public:
  CalleeSpan() { ++callees().depth; }
  ~CalleeSpan() {
    Callees& c = callees();
    if (--c.depth == 0) {
      c.kept.clear();
      c.count = 0;
    }
  }
  CalleeSpan(const CalleeSpan&) = delete;
  CalleeSpan& operator=(const CalleeSpan&) = delete;
};

// The run-time errors of interpreted calls so far.
long callErrors = 0;

// The interpreted body of a user function: the function found and
// instantiated, or the kept one.
Result interpretCall(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& callExp,
                     const Absyn::Path& path, const std::vector<Value>& argValues,
                     const SymbolTable& st, const std::optional<Callee>& kept, CalleeWatch* watch) {
  if (ZubOptions::debugFlag("noevalfunc")) fail();
  const std::optional<KeptCallKey> key = keptCallKey(env, path);
  if (key && !key->inInstance) {
    if (auto it = keptCalls().results.find(key->text); it != keptCalls().results.end())
      for (const auto& [args, result] : it->second)
        if (args == argValues) return {cache, result, st};
  }
  if (key && key->inInstance) {
    if (auto it = keptCalls().inInstances.find(key->text); it != keptCalls().inInstances.end())
      for (const KeptInstanceCall& kept : it->second)
        if (kept.args == argValues && bindingReadsHold(kept.bindings)) {
          replayBindingReads(kept.bindings);
          return {cache, kept.result, st};
        }
  }
  std::optional<InstanceCallReading> reading;
  if (key && key->inInstance) reading.emplace();
  // A result is kept only when the lookup, the instantiation and the call
  // wrote nothing: a kept result writes nothing either.
  const long writes = Effects::writes();
  // The constructor of an external object is not interpreted (no kept
  // callee is named so).
  if (!kept && Absyn::pathLastIdent(path) == "constructor") {
    bool constructor = false;
    try {
      cevalIsExternalObjectConstructor(cache, path, env);
      constructor = true;
    } catch (const Failure&) {
    }
    if (constructor) fail();
  }
  std::optional<Callee> callee = kept;
  std::optional<Env::Cache> resultCache;
  if (callee) {
    resultCache = cache;
  } else {
    const Lookup::ClassResult found = Lookup::lookupClass(cache, env, path, true);
    const SCode::Class& cls = found.cls;
    if (cls->partialPrefix || !cls->restriction.is<SCode::FUNCTION>()) fail();
    const Env::Env fenv =
        Inst::implicitFunctionInstantiation(found.cache, found.env,
                                            InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{},
                                            Prefix::NOPRE{}, Connect::emptySet, cls, {})
            .env;
    callee = Callee{cls, fenv};
    resultCache = found.cache;
    if (watch) watch->done(env, found.cache.sameNode(cache), *callee);
  }
  const detail::ConstantValueSpan constants;
  const CalleeSpan span;
  // The steps of the body start from the functions the caller's cache
  // records as instantiated, inside a modified instance too: the records
  // are the caller's own, which its elaboration reads as well.
  const Env::Cache* callerCache = &*resultCache;
  Value v = Cevalfunc::cevalUserFunc(callee->fenv, callExp, argValues, callee->cls, {}, callerCache);
  if (key && !key->inInstance && Effects::writes() == writes)
    keptCalls().results[key->text].emplace_back(argValues, v);
  if (reading) {
    std::optional<BindingReads> bindings = reading->end();
    if (bindings && Effects::writes() == writes)
      keptCalls().inInstances[key->text].push_back(KeptInstanceCall{argValues, v, std::move(*bindings)});
  }
  return {*resultCache, v, st};
}

// The record built by the constructor of the call's record type.
Result recordConstructor(const Env::Cache& cache, const DAE::CALL& call,
                         const std::vector<Value>& argValues, const SymbolTable& st) {
  const auto& t = call.type.as<DAE::ET_COMPLEX>();
  const auto* record = t.state.is<ClassInf::RECORD>();
  if (!record || !ModUtil::pathEqual(record->path, call.path)) fail();
  std::vector<std::string> names;
  names.reserve(t.variables.size());
  for (const DAE::ExpVar& v : t.variables) names.push_back(v.name);
  return {cache, Values::RECORD{call.path, argValues, std::move(names), -1}, st};
}

// The value of a known external function of the class (an external
// function named as its external declaration) on the arguments.
Value knownExternal(const SCode::Class& cls, const std::vector<Value>& argValues) {
  if (!cls->restriction.is<SCode::EXTFUNCTION>()) fail();
  const auto& parts = cls->classDef.as<SCode::PARTS>();
  if (!parts.externalDecl) fail();
  const std::optional<std::string>& externalName = parts.externalDecl->funcName;
  isKnownExternalFunc(cls->name, externalName);
  return cevalKnownExternalFuncs2(cls->name, externalName, argValues);
}

}  // namespace

bool detail::insideInterpretedCall() { return callees().depth > 0; }

namespace {
bool scriptStatement = false;
}  // namespace

bool detail::reportsIndexErrors() { return insideInterpretedCall() || scriptStatement; }

ScriptStatementEvaluation::ScriptStatementEvaluation(bool on) : saved_(scriptStatement) { scriptStatement = on; }
ScriptStatementEvaluation::~ScriptStatementEvaluation() { scriptStatement = saved_; }

void detail::interpretedCallError(Error::ErrorID id, const std::vector<std::string>& tokens) {
  Error::addMessage(id, tokens);
  ++callErrors;
  fail();
}

namespace {

// Watches a call for what keeps its failure from being kept (see
// KeptFailure).
class FailureWatch {
 public:
  FailureWatch()
      : callErrors_(callErrors),
        givenUp_(Cevalfunc::evaluationsGivenUp()),
        settings_(roadSettings()) {
    Effects::beginPrintWatch();
    ErrorQueue::beginReads();
    Inst::beginElementReads();
    beginBindingReads();
  }
  ~FailureWatch() {
    if (ended_) return;
    endBindingReads();
    Inst::discardElementReads();
    ErrorQueue::discardReads();
    Effects::endPrintWatch();
  }
  FailureWatch(const FailureWatch&) = delete;
  FailureWatch& operator=(const FailureWatch&) = delete;
  // The failure to keep, when it may be kept.
  std::optional<KeptFailure> failed(const std::vector<Value>& args) {
    ended_ = true;
    BindingReads bindings = endBindingReads();
    const Inst::ElementReads elements = Inst::endElementReads();
    const ErrorQueue::QueueReads reads = ErrorQueue::endReads();
    const bool readBefore = Effects::endPrintWatch();
    const long clears = start_.clearsSince();
    if (readBefore || bindings.metUnderway || !start_.wroteOnlyPrints() || callErrors != callErrors_ || Cevalfunc::evaluationsGivenUp() != givenUp_ || reads.spoiled ||
        !reads.queued.empty() || !reads.newest.empty() || !reads.added.empty() || elements.spoiled ||
        !elements.seen.empty() || !elements.touched.empty() || !(roadSettings() == settings_))
      return std::nullopt;
    std::string printed = start_.printedSince(clears > 0);
    ErrorQueue::CurrentComponent after = ErrorQueue::currentComponent();
    std::optional<ErrorQueue::CurrentComponent> changed;
    if (!(after == start_.component)) changed = std::move(after);
    return KeptFailure{args,     start_.guards, std::move(changed), settings_, std::move(bindings), clears > 0, std::move(printed)};
  }
  void succeeded() {
    ended_ = true;
    endBindingReads();
    Inst::discardElementReads();
    ErrorQueue::discardReads();
    Effects::endPrintWatch();
  }

 private:
  CallStart start_;
  long callErrors_;
  long givenUp_;
  RoadSettings settings_;
  bool ended_ = false;
};

// Repeats a kept failure of the call when one stands for it: true when the
// call is to fail at once.
bool repeatsFailure(const std::string& key, const std::vector<Value>& args) {
  KeptCalls& k = keptCalls();
  auto it = k.failures.find(key);
  if (it == k.failures.end()) return false;
  const std::uint64_t guards = Effects::guardsHeld();
  std::optional<RoadSettings> settings;
  for (const KeptFailure& f : it->second) {
    if (f.guards != guards || !(f.args == args)) continue;
    if (!settings) settings = roadSettings();
    if (!(f.settings == *settings) || !bindingReadsHold(f.bindings)) continue;
    replayBindingReads(f.bindings);
    if (f.cleared) {
      // Clearing an empty buffer changes nothing, and writes nothing there.
      Effects::QuietPrintReads quiet;
      if (PrintBuffer::length() > 0) PrintBuffer::clear();
    }
    if (!f.printed.empty()) PrintBuffer::append(f.printed);
    if (f.componentAfter) ErrorQueue::restoreCurrentComponent(*f.componentAfter);
    return true;
  }
  return false;
}

Result callFunction(const Env::Cache& cache, const Env::Env& env, const DAE::CALL& call, const DAE::Exp& callExp,
                    const std::vector<Value>& argValues, const SymbolTable& st);

}  // namespace

Result cevalCallFunction(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& callExp,
                         const std::vector<Value>& argValues, bool, const SymbolTable& st) {
  const auto* call = callExp.is<DAE::CALL>();
  if (!call) fail();
  // A session's call may find compiled code the session holds or builds:
  // its failures are not kept.
  const std::optional<KeptCallKey> key = st ? std::nullopt : keptCallKey(env, call->path);
  if (!key) return callFunction(cache, env, *call, callExp, argValues, st);
  if (repeatsFailure(key->text, argValues)) fail();
  FailureWatch watch;
  try {
    Result r = callFunction(cache, env, *call, callExp, argValues, st);
    watch.succeeded();
    return r;
  } catch (const Failure&) {
    if (std::optional<KeptFailure> failure = watch.failed(argValues)) {
      std::vector<KeptFailure>& kept = keptCalls().failures[key->text];
      if (kept.size() >= maxFailuresPerKey) kept.erase(kept.begin());
      kept.push_back(std::move(*failure));
    }
    throw;
  }
}

namespace {

// The roads of a call in order: the interpreted body (or a known external
// function), a record constructor, the compiled function.
Result callFunction(const Env::Cache& cache, const Env::Env& env, const DAE::CALL& callRef, const DAE::Exp& callExp,
                    const std::vector<Value>& argValues, const SymbolTable& st) {
  const DAE::CALL* call = &callRef;
  const std::optional<CalleeKey> key = calleeKey(env, call->path);
  if (std::optional<Callee> kept = key ? keptCallee(*key, env) : std::nullopt) {
    // A kept callee is a function with a body: no known external one.
    const long errors = callErrors, givenUp = Cevalfunc::evaluationsGivenUp();
    try {
      return interpretCall(cache, env, callExp, call->path, argValues, st, kept, nullptr);
    } catch (const Failure&) {
      if (callErrors != errors || Cevalfunc::evaluationsGivenUp() != givenUp) throw;
    }
  } else {
    CalleeWatch watch(key);
    // A known external function is computed directly; the class is looked
    // up once for the test, and only an external function goes on.
    std::optional<Lookup::ClassResult> found;
    try {
      found = Lookup::lookupClass(cache, env, call->path, false);
    } catch (const Failure&) {
    }
    if (found && found->cls->restriction.is<SCode::EXTFUNCTION>()) {
      try {
        return {found->cache, knownExternal(found->cls, argValues), st};
      } catch (const Failure&) {
      }
    }
    const long errors = callErrors, givenUp = Cevalfunc::evaluationsGivenUp();
    try {
      return interpretCall(cache, env, callExp, call->path, argValues, st, std::nullopt, &watch);
    } catch (const Failure&) {
      // The body ran into a run-time error, or the evaluation was given up
      // at its limits: the compiled road would meet the same.
      if (callErrors != errors || Cevalfunc::evaluationsGivenUp() != givenUp) throw;
    }
  }
  try {
    return recordConstructor(cache, *call, argValues, st);
  } catch (const Failure&) {
  }
  return cevalCompiledFunction(cache, env, call->path, argValues, st);
}

}  // namespace

CacheValue cevalKnownExternalFuncs(const Env::Cache& cache, const Env::Env& env,
                                   const Absyn::Path& path, const std::vector<Value>& argValues) {
  const Lookup::ClassResult found = Lookup::lookupClass(cache, env, path, false);
  return {found.cache, knownExternal(found.cls, argValues)};
}

void isKnownExternalFunc(const std::string& name, const std::optional<std::string>& externalName) {
  if (!externalName || *externalName != name) fail();
  for (std::string_view known : knownExternalNames)
    if (known == name) return;
  fail();
}

Value cevalKnownExternalFuncs2(const std::string& name, const std::optional<std::string>& externalName,
                               const std::vector<Value>& argValues) {
  if (!externalName || *externalName != name) fail();
  auto real = [&](size_t k) { return argValues[k].as<Values::REAL>().real; };
  if (name == "atan2") {
    if (argValues.size() != 2) fail();
    return Values::REAL{System::atan2(real(0), real(1))};
  }
  if (argValues.size() != 1) fail();
  const double x = real(0);
  if (name == "asin") return Values::REAL{System::asin(x)};
  if (name == "cosh") return Values::REAL{System::cosh(x)};
  if (name == "log") return Values::REAL{System::log(x)};
  if (name == "sin") return Values::REAL{realSin(x)};
  if (name == "tan") return Values::REAL{realDiv(realSin(x), realCos(x))};
  if (name == "tanh") return Values::REAL{System::tanh(x)};
  if (name == "sinh") return Values::REAL{System::sinh(x)};
  if (name == "log10") return Values::REAL{System::log10(x)};
  if (name == "exp") return Values::REAL{realExp(x)};
  if (name == "cos") return Values::REAL{realCos(x)};
  if (name == "atan") return Values::REAL{System::atan(x)};
  if (name == "acos") return Values::REAL{System::acos(x)};
  fail();
}

void cevalIsExternalObjectConstructor(const Env::Cache& cache, const Absyn::Path& path,
                                      const Env::Env& env) {
  if (Absyn::pathLastIdent(path) != "constructor") fail();
  const Absyn::Path objectPath = Absyn::stripLast(path);
  const Lookup::TypeResult found = Lookup::lookupType(cache, env, objectPath, true);
  Types::externalObjectConstructorType(found.type);
}

}  // namespace Ceval

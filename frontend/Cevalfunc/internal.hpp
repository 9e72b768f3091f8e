// Helpers shared by the files of the function interpreter.
#pragma once

#include <functional>
#include <string>

#include "frontend/Cevalfunc.hpp"
#include "model/Error.hpp"

namespace Cevalfunc::detail {

// The attributes of every variable the interpreter declares: not flow, not
// stream, variability VAR, direction BIDIR, inner/outer UNSPECIFIED.
const Types::Attributes& functionVarAttributes();
// env with VAR(name, the attributes above, type, binding) entered in its
// innermost frame, typed, with the variable environment given.
Env::Env declare(const Env::Env& env, const std::string& name, const Types::Type& type,
                 const Types::Binding& binding, const Env::Env& varEnv);
// The reference of one identifier without subscripts, for lookups by name.
DAE::ComponentRef identCref(const std::string& name);
// The buckets of the short-lived tables of one statement or call, which
// hold a few keys: making and freeing the usual thousand buckets for every
// statement would cost more than their use. The bucket count changes no
// result.
inline constexpr long smallTableBuckets = 64;
// The functions one step of the interpreter instantiates are a few at most:
// the fresh cache of a step takes one bucket.
inline constexpr long stepCacheBuckets = 1;
// An empty environment cache for one step of the interpreter (the cache is
// off while a call runs), with a small table of instantiated functions.
Env::Cache freshCache();
// The empty cache of one step for as long as the step runs: a cache that
// is still empty when the step ends, its tables as they were made, serves a
// later step, which sees it as a fresh one (making and freeing a fresh cache
// for each step costs more than a short step). A step that instantiates a
// function changes the tables, and its cache is dropped. Inside a call
// whose caller's cache records functions as instantiated (see
// CallerFunctions), a step's cache starts from those records instead.
class StepCache {
 public:
  StepCache();
  ~StepCache();
  StepCache(const StepCache&) = delete;
  StepCache& operator=(const StepCache&) = delete;
  operator const Env::Cache&() const { return cache_; }

 private:
  Env::Cache cache_;
};
// Drops the caches kept for later steps (when the outermost call ends).
void forgetSpareCaches();
// The functions that the cache of a call's caller records as instantiated,
// for the steps of that call while it runs (the innermost call's, for a
// nested one). A step elaborates its expressions for their types and
// values alone and drops the flat model they give: a function the caller
// has instantiated (a package's functions calling one another, each called
// by a constant's binding) is not instantiated again, with its callees, for
// every step that calls it. Without a caller's cache, or with one that
// records nothing, the steps start from empty caches.
class CallerFunctions {
 public:
  explicit CallerFunctions(const Env::Cache* caller);
  ~CallerFunctions();
  CallerFunctions(const CallerFunctions&) = delete;
  CallerFunctions& operator=(const CallerFunctions&) = delete;

 private:
  const HashTable5::HashTable* previous_;
};

}  // namespace Cevalfunc::detail

namespace Cevalfunc::detail {

// The for statement: a range counted directly, or the elements of an array.
Env::Env evaluateFor(const Env::Env& env, const Absyn::ALG_FOR& statement, const Table& table);

}  // namespace Cevalfunc::detail

namespace Cevalfunc::detail {

// Counts one interpreted call of the function for as long as it runs; fails
// with the warning of the limit exceeded.
class CallCount {
 public:
  explicit CallCount(const std::string& function);
  ~CallCount();
  CallCount(const CallCount&) = delete;
  CallCount& operator=(const CallCount&) = delete;

 private:
  const std::string* outer_;
};

// Counts one pass of a loop of the function running; fails with the warning
// when the evaluation has run too long.
void countLoopPass();

// Stops the call with the message of a run-time error that compiled code
// meets as well: the call counts as given up, and is not tried again as
// compiled code.
[[noreturn]] void stopWithError(Error::ErrorID id, const std::vector<std::string>& tokens);

}  // namespace Cevalfunc::detail

namespace Cevalfunc::detail {

// The calls and loop passes the evaluation under way has run so far.
long passesSoFar();

// An expression of a body as elaboration made it.
struct Elaboration {
  DAE::Exp typed = DAE::ICONST{0};
  Types::Properties props = Types::PROP{{Types::T_NOTYPE{}, std::nullopt}, Types::Const::C_VAR};
};
// The elaboration of exp in env, as elaborate gives it: the one kept from an
// earlier elaboration of the same expression in alike scopes, or elaborate's
// result, kept when it had no effect beyond its result.
Elaboration keptElaboration(const Env::Env& env, const Absyn::Exp& exp, bool doVect,
                            const std::function<Elaboration()>& elaborate);
// Forgets the kept elaborations (when the outermost call ends).
void forgetElaborations();

}  // namespace Cevalfunc::detail

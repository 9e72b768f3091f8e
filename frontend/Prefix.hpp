// Instance prefixes: the path of component names, with array indices, from
// the top of the model down to the component being instantiated. Every name
// instantiation writes into the flat model carries one, so c inside a.b[2]
// becomes a.b[2].c; expressions, declarations and statements are prefixed
// on their way into the flat model.
//
// Prefixes are values; every operation builds new ones.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "model/SCode.hpp"
#include "base/Union.hpp"

namespace Prefix {

struct NOPRE;
struct PREFIX;
struct PRE;
struct NOCOMPPRE;

struct ComponentPrefix : Union<PRE, NOCOMPPRE> {
  using Union::Union;
};

struct Prefix : Union<NOPRE, PREFIX> {
  using Union::Union;
};

// The empty prefix, at the top of the model.
struct NOPRE {
  bool operator==(const NOPRE&) const = default;
};
// The components, innermost first, and the class prefix the caller of
// prefixAdd supplied (carried, never read here).
struct PREFIX {
  ComponentPrefix compPre;
  SCode::Variability classPrefix;
  bool operator==(const PREFIX&) const = default;
};
// One component: its name, its array indices (first dimension first; empty
// for a scalar) and the enclosing components.
struct PRE {
  std::string name;
  std::vector<long> indices;
  ComponentPrefix next;
  bool operator==(const PRE&) const = default;
};
struct NOCOMPPRE {
  bool operator==(const NOCOMPPRE&) const = default;
};

static_assert(ctorIndex<Prefix, PREFIX>() == 1);
static_assert(ctorIndex<ComponentPrefix, NOCOMPPRE>() == 1);

// Runs once, then initialises the modules Prefix uses.
void initModule();

// ---------------------------------------------------------------------------
// Prefixes, names and paths. The parts of a reference built from a prefix
// all carry the complex type of the empty path in the state UNKNOWN.

Prefix prefixAdd(const std::string& name, const std::vector<long>& indices, const Prefix& prefix,
                 SCode::Variability classPrefix);
// The prefix's components in front of the reference; NOPRE leaves it as is.
DAE::ComponentRef prefixCref(const Prefix& prefix, const DAE::ComponentRef& cref);
std::vector<DAE::ComponentRef> prefixCrefList(const Prefix& prefix,
                                              const std::vector<DAE::ComponentRef>& crefs);
// Fails for NOPRE and for a prefix without components.
DAE::ComponentRef prefixToCref(const Prefix& prefix);
// None for NOPRE; fails for a prefix without components.
std::optional<DAE::ComponentRef> prefixToCrefOpt(const Prefix& prefix);
DAE::ComponentRef prefixToCref2(const Prefix& prefix, const std::optional<DAE::ComponentRef>& acc);
std::optional<DAE::ComponentRef> prefixToCrefOpt2(const Prefix& prefix,
                                                  const std::optional<DAE::ComponentRef>& acc);
// The component names (indices dropped) in front of the path, outermost
// first; fails for a prefix without components.
Absyn::Path prefixPath(const Absyn::Path& path, const Prefix& prefix);
// Only the innermost component; fails for NOPRE and a prefix without
// components.
Prefix prefixFirst(const Prefix& prefix);
// Only the outermost component; the same failures.
Prefix prefixLast(const Prefix& prefix);
// Without the outermost component (a one-component prefix gives a PREFIX
// without components, not NOPRE).
Prefix prefixStripLast(const Prefix& prefix);
ComponentPrefix compPreStripLast(const ComponentPrefix& compPre);
// The component names as a path, innermost first; the same failures.
Absyn::Path prefixToPath(const Prefix& prefix);
// "<NOPRE>", or the names outermost first joined by "." with "[]" after a
// component with indices (the values are not printed); fails for a prefix
// without components.
std::string printPrefixStr(const Prefix& prefix);
void printPrefix(const Prefix& prefix);

// ---------------------------------------------------------------------------
// Prefixing typed expressions, the declarations and statements of value
// blocks, and else parts. A component reference is prefixed when it names a
// variable of the innermost scope (through the scopes of for-loops); a loop
// iterator found in a for-loop scope, and the iterator of a reduction or of a
// value block's for statement inside its body, stay as they are. The cache
// is threaded; a failure writes under "failtrace" one line per enclosing
// expression.

std::pair<Env::Cache, DAE::Exp> prefixExp(const Env::Cache& cache, const Env::Env& env,
                                          const DAE::Exp& exp, const Prefix& prefix);
std::pair<Env::Cache, std::vector<DAE::Exp>> prefixExpList(const Env::Cache& cache,
                                                           const Env::Env& env,
                                                           const std::vector<DAE::Exp>& exps,
                                                           const Prefix& prefix);
// The accumulated list followed by the prefixed declarations; an element
// other than a variable or an equation prints "Prefix.prefixDecls failed\n"
// on standard output and fails.
std::pair<Env::Cache, std::vector<DAE::Element>> prefixDecls(
    const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Element>& decls,
    const std::vector<DAE::Element>& acc, const Prefix& prefix);
// The accumulated list followed by the prefixed statements; when,
// terminate, reinit, no-return calls and the later statement kinds fail.
std::pair<Env::Cache, std::vector<Algorithm::Statement>> prefixStatements(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Algorithm::Statement>& stmts,
    const std::vector<Algorithm::Statement>& acc, const Prefix& prefix);
std::pair<Env::Cache, Algorithm::Else> prefixElse(const Env::Cache& cache, const Env::Env& env,
                                                  const Algorithm::Else& elseBranch,
                                                  const Prefix& prefix);

}  // namespace Prefix

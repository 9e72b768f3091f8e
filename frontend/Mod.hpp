// Modifiers: the elaborated modifications (Types::Mod) that instantiation
// carries down the instance tree. Elaboration from simplified modifiers
// (typed or untyped), late typing of untyped bindings, the way back to
// simplified modifiers, renaming, the debug and source-like texts, lookup by
// component, class path and array index, merging of outer into inner
// modifiers, and the equality and subset tests.
//
// Modifiers are values: every operation builds new ones. Fixed failure texts
// go where each operation says (standard output, the print buffer), debug
// traces under "failtrace" and "updmod" to the error buffer, messages 61,
// 103, 121 and 508 to the error queue.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "frontend/Prefix.hpp"
#include "model/SCode.hpp"

namespace Mod {

// Runs once, then initialises the modules Mod uses.
void initModule();

using SubMods = std::vector<Types::SubMod>;
using Redeclarations = std::vector<std::pair<SCode::Element, Types::Mod>>;

// ---------------------------------------------------------------------------
// Elaboration. Bindings are typed in the environment where the modification
// was written, evaluated when constant or parameter, and prefixed; the flat
// model elements the typing produced are joined in order.

std::tuple<Env::Cache, Types::Mod, DAE::DAElist> elabMod(const Env::Cache& cache,
                                                         const Env::Env& env,
                                                         const Prefix::Prefix& pre,
                                                         const SCode::Mod& mod, bool impl);
// Front to back, assembled back to front with insertSubmods.
std::tuple<Env::Cache, SubMods, DAE::DAElist> elabSubmods(const Env::Cache& cache,
                                                          const Env::Env& env,
                                                          const Prefix::Prefix& pre,
                                                          const std::vector<SCode::SubMod>& subs,
                                                          bool impl);
// No cache comes back: the caller keeps its own.
std::pair<Redeclarations, DAE::DAElist> elabModRedeclareElements(
    const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre, bool finalPrefix,
    const std::vector<SCode::Element>& elements, bool impl);
// The class a name in env stands for when the instance of env received it by
// a redeclaration (M, where the instance got redeclare package M = P1) and
// the name's qualified path would name the class as declared instead: the
// fully qualified path of the class received, found by following short
// definitions that name another class unmodified. Empty when the qualified
// path names the class found.
std::pair<Env::Cache, std::optional<Absyn::Path>> receivedClassPath(const Env::Cache& cache,
                                                                    const Env::Env& env,
                                                                    const Absyn::Path& path);
// The type specifier's path fully qualified; a class the instance received
// is named by the class received (receivedClassPath).
std::pair<Env::Cache, Absyn::TypeSpec> elabModQualifyTypespec(const Env::Cache& cache,
                                                              const Env::Env& env,
                                                              const Absyn::TypeSpec& typeSpec);
// No value for a variable binding or when evaluation fails.
std::pair<Env::Cache, std::optional<Values::Value>> elabModValue(const Env::Cache& cache,
                                                                 const Env::Env& env,
                                                                 const DAE::Exp& exp,
                                                                 const Types::Properties& props);
// Some faults of a model are reported where they are found, and the
// instantiation goes on: parameters or constants bound to each other, a
// constant without a value read as a name. A model whose instantiation ends
// with such a report still queued (not taken back with a trial) fails. The
// reports (their full texts) are forgotten when an instantiation starts.
void noteFailingReport(const std::string& fullMessage);
void forgetFailingReports();
bool failingReportQueued();
// While one lives, the element name of the class whose scope env is, entered
// typed and unbound, is being bound to binding, a modifier written in that
// class (extends Base(k = 2*k)) rather than the element's own declaration:
// parameters bound to each other are then told through that binding.
class BindingWrittenHere {
 public:
  BindingWrittenHere(const Env::Env& env, const std::string& name, const Absyn::Exp& binding);
  ~BindingWrittenHere();
  BindingWrittenHere(const BindingWrittenHere&) = delete;
  BindingWrittenHere& operator=(const BindingWrittenHere&) = delete;
};

// While one lives, the parameters and constants of the class whose scope
// env is that its element list binds by a modifier of an extends clause
// (extends Base(a = b, b = a)) are told through those bindings while they
// are not typed yet: one brought up to date before its turn may close a
// cycle through another that still waits for its own.
class ElementListBindings {
 public:
  ElementListBindings(const Env::Env& env, const std::vector<std::pair<std::string, Absyn::Exp>>& bindings);
  ~ElementListBindings();
  ElementListBindings(const ElementListBindings&) = delete;
  ElementListBindings& operator=(const ElementListBindings&) = delete;

 private:
  size_t count_;
};
// While one lives, elements of the element list of env's class are brought
// up to date as dependencies of an earlier one, ahead of their own turn: a
// cycle that their bindings close is reported at that turn, in its order,
// not here.
class AheadOfTurn {
 public:
  explicit AheadOfTurn(const Env::Env& env);
  ~AheadOfTurn();
  AheadOfTurn(const AheadOfTurn&) = delete;
  AheadOfTurn& operator=(const AheadOfTurn&) = delete;
};

// Bindings stay untyped; index submodifiers get the index -1.
Types::Mod elabUntypedMod(const SCode::Mod& mod, const Env::Env& env, const Prefix::Prefix& pre);
SubMods elabUntypedSubmods(const std::vector<SCode::SubMod>& subs, const Env::Env& env,
                           const Prefix::Prefix& pre);

// ---------------------------------------------------------------------------
// Update, unelaboration and renaming.

// Types every untyped binding, at any depth; typed ones stay as they are.
std::tuple<Env::Cache, Types::Mod, DAE::DAElist> updateMod(const Env::Cache& cache,
                                                           const Env::Env& env,
                                                           const Prefix::Prefix& pre,
                                                           const Types::Mod& mod, bool impl);
std::tuple<Env::Cache, SubMods, DAE::DAElist> updateSubmods(const Env::Cache& cache,
                                                            const Env::Env& env,
                                                            const Prefix::Prefix& pre,
                                                            const SubMods& subs, bool impl);
SCode::Mod unelabMod(const Types::Mod& mod);
std::vector<SCode::SubMod> unelabSubmods(const SubMods& subs);
std::vector<Absyn::Subscript> unelabSubscript(const std::vector<long>& indices);
// Only the top-level named submodifiers are renamed.
Types::Mod renameTopLevelNamedSubMod(const Types::Mod& mod, const std::string& oldName,
                                     const std::string& newName);
Types::SubMod renameNamedSubMod(const Types::SubMod& sub, const std::string& oldName,
                                const std::string& newName);

// ---------------------------------------------------------------------------
// Printing.

// The debug text: " final", the submodifiers in braces, the binding with its
// typing state, properties and value; "()" for NOMOD.
std::string printModStr(const Types::Mod& mod);
void printMod(const Types::Mod& mod);
std::vector<std::string> printSubs1Str(const SubMods& subs);
// "," and each index after the first.
std::string printSubscripts2Str(const std::vector<long>& indices);
// The short source-like text (depth 0 from outside, 1 for nested calls).
std::string prettyPrintMod(const Types::Mod& mod, long depth);

// ---------------------------------------------------------------------------
// Lookup.

// The part of the modifier for the component (NOMOD when none); a
// submodifier and a record binding's field both naming it queue message 103
// and fail.
Types::Mod lookupCompModification(const Types::Mod& mod, const std::string& name);
Types::Mod lookupCompModification12(const Types::Mod& mod, const std::string& name);
Types::Mod lookupModificationP(const Types::Mod& mod, const Absyn::Path& path);
// The component named `name` that a redeclaration modifier puts in the
// declaration's place (the last one of that name); nullptr for any other
// modifier.
const SCode::COMPONENT* redeclaredComponent(const Types::Mod& mod, const std::string& name);
// The modifier of element idx (from 1) of an array component.
Types::Mod lookupIdxModification(const Types::Mod& mod, long idx);
// The binding of the element the indices select; no binding for an empty
// array value; a binding without array dimension left queues warning 121.
std::optional<Types::EqMod> indexEqmod(const std::optional<Types::EqMod>& binding,
                                       const std::vector<long>& indices);
std::optional<Types::EqMod> modEquation(const Types::Mod& mod);

// ---------------------------------------------------------------------------
// Merging: the outer modifier wins; a final inner one may only be met by an
// outer one that does not override it (else message 508).

Types::Mod merge(const Types::Mod& outer, const Types::Mod& inner, const Env::Env& env,
                 const Prefix::Prefix& pre);
// False for a final modifier or the redeclaration of one final component.
bool merge2(const Types::Mod& mod);
Types::Mod doMerge(const Types::Mod& outer, const Types::Mod& inner, const Env::Env& env,
                   const Prefix::Prefix& pre);
// The outer submodifiers in order, each merged with its namesake, then the
// inner ones no outer one named.
SubMods mergeSubs(const SubMods& outer, const SubMods& inner, const Env::Env& env,
                  const Prefix::Prefix& pre);
std::pair<Types::SubMod, SubMods> mergeSubs2_2(const Types::SubMod& sub, const SubMods& list,
                                               const Env::Env& env, const Prefix::Prefix& pre);
bool verifySubMerge(const Types::SubMod& a, const Types::SubMod& b);
// Each new submodifier is compared with the first existing one only. No new
// submodifiers leave the existing list as it is.
SubMods insertSubmods(const SubMods& newSubs, const SubMods& existing, const Env::Env& env,
                      const Prefix::Prefix& pre);
SubMods insertSubmod(const Types::SubMod& sub, const SubMods& existing, const Env::Env& env,
                     const Prefix::Prefix& pre);
SubMods makeIdxmods(const std::vector<DAE::Subscript>& subscripts, const Types::Mod& mod);
SubMods expandSlice(const std::vector<DAE::Exp>& elements,
                    const std::vector<DAE::Subscript>& remaining, long position,
                    const Types::Mod& mod);
SubMods prefixIdxmods(const SubMods& subs, long index);

// ---------------------------------------------------------------------------
// Equality and subset tests; both fail for modifiers of different kinds.

bool modEqual(const Types::Mod& a, const Types::Mod& b);
bool subModsEqual(const SubMods& a, const SubMods& b);
bool modSubsetOrEqualOrNonOverlap(const Types::Mod& outer, const Types::Mod& inner);
bool eqModEqual(const std::optional<Types::EqMod>& a, const std::optional<Types::EqMod>& b);
bool eqModSubsetOrEqual(const std::optional<Types::EqMod>& a,
                        const std::optional<Types::EqMod>& b);

}  // namespace Mod

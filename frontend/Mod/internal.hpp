// Helpers shared by the source files of module Mod (not part of its
// interface).
#pragma once

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Mod.hpp"

namespace Mod::internal {

// An untyped indexed modifier whose subscripts are not all integer literals
// has the index -1. Its subscripts are kept as written, until they are
// evaluated where the modifier is typed, as the untyped array binding of a
// first submodifier of this name, which no Modelica name can be.
inline const std::string writtenSubscripts = "$subscripts";
// The modifier with the subscripts kept in front; the modifier as it is
// when a subscript is not an expression or the modifier is a redeclaration.
Types::Mod keepSubscripts(const std::vector<Absyn::Subscript>& subscripts, const Types::Mod& mod);
// The subscripts kept in a modifier; none when it keeps none.
std::optional<std::vector<Absyn::Subscript>> keptSubscripts(const Types::Mod& mod);
// The modifier without its kept subscripts.
Types::Mod withoutKeptSubscripts(const Types::Mod& mod);

// Two modifiers merged while one of them holds an untyped binding and the
// other submodifiers: whether the binding is a whole record, whose fields
// the submodifiers of the outer one decide (or which drops the field
// modifiers of the inner one), is known only once it is typed. The merged
// modifier is the usual one, with the two it came from kept after its
// submodifiers in a last entry of this name, which no Modelica name can be;
// typing the modifier merges them again. Every other reader sees the usual
// modifier (without the entry when it looks at all its submodifiers).
inline const std::string mergedSides = "$sides";
// The outer and the inner modifier kept in a merged modifier; none when it
// keeps none.
std::optional<std::pair<Types::Mod, Types::Mod>> keptSides(const Types::Mod& mod);
// The modifier without the two it keeps (itself when it keeps none).
Types::Mod withoutKeptSides(const Types::Mod& mod);
// The submodifiers without the entry that keeps two merged modifiers.
SubMods withoutKeptSides(const SubMods& subs);

// Whether a binding is typed with the value of a plain record.
bool bindsRecordValue(const std::optional<Types::EqMod>& binding);
// Where a binding typed in env (before prefixing) was written, kept for a
// parameter or constant binding without a value only, and for one that
// reads such an element of env's frame before it is typed (it is typed as a
// variable then).
Types::BindingOrigin bindingOrigin(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                                   const Types::Properties& props, const std::optional<Values::Value>& value);

// The name whose submodifiers are being elaborated or updated, for the
// messages about its indexed entries (set while they are; none outside).
class ModifiedName {
 public:
  explicit ModifiedName(const std::string& name) : saved_(current_) { current_ = &name; }
  ~ModifiedName() { current_ = saved_; }
  ModifiedName(const ModifiedName&) = delete;
  ModifiedName& operator=(const ModifiedName&) = delete;
  static const std::string* current() { return current_; }

 private:
  static inline thread_local const std::string* current_ = nullptr;
  const std::string* saved_;
};

// Reports that the subscripts of an indexed entry (with the modification
// text modText) are not parameter expressions.
void reportSubscriptNotParameter(const std::vector<Absyn::Subscript>& subscripts, const std::string& modText);

// Where a component (named name) takes its modifier for the last time, in
// env, the scope of the class it belongs to: an indexed entry of mod whose
// subscripts are still not evaluated came from an extends clause of that
// class, and its subscripts name something unknown there, a variable or a
// parameter with no value. Elaborating and evaluating them again there
// reports which, and fails. Entries whose subscripts evaluate are left as
// they are.
void checkUnevaluatedSubscripts(const Env::Cache& cache, const Env::Env& env, const std::string& name,
                                const Types::Mod& mod, bool impl);

// insertSubmods on a list kept in reverse (its first entry at the back), so
// that building a list from its end is linear.
void insertSubmodsReversed(const SubMods& newSubs, SubMods& reversed, const Env::Env& env,
                           const Prefix::Prefix& pre);

// The flat-model elements of a followed by those of b. Joining with the
// empty flat model gives the other one as it is.
inline DAE::DAElist joinDaes(const DAE::DAElist& a, const DAE::DAElist& b) {
  if (b == DAEUtil::emptyDae) return a;
  if (a == DAEUtil::emptyDae) return b;
  return DAEUtil::joinDaes(a, b);
}

// The element an index takes out of an array binding: ASUB(e, {ICONST(i)})
// simplified.
inline DAE::Exp simplify(const DAE::Exp& e) { return Exp::simplify1(e); }

// Forgets the kept untyped elaborations of long modifiers.
void forgetUntypedModifiers();

}  // namespace Mod::internal

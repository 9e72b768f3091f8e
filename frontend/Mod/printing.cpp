// The debug text and the short source-like text of elaborated modifiers.
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Mod/internal.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"

namespace Mod {

namespace {

std::string join(const std::vector<std::string>& texts, const std::string& delimiter) {
  std::string s;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) s += delimiter;
    s += texts[i];
  }
  return s;
}

// An absent binding prints as nothing, so a modifier without one shows just its submodifiers. A
// typed binding shows its expression and properties, followed by ", E_VALUE: " and the value when
// it has one; an untyped binding still holds syntax and so goes through Dump instead of Exp.
std::string printEqmodStr(const std::optional<Types::EqMod>& binding) {
  if (!binding) return "";
  try {
    if (auto t = binding->is<Types::TYPED>()) {
      std::string s = " = (typed)" + Exp::printExpStr(t->exp);
      if (!t->value) return s + Types::printPropStr(t->properties);
      return s + " " + Types::printPropStr(t->properties) + ", E_VALUE: " +
             ValuesUtil::valString(*t->value);
    }
    return " =(untyped) " + Dump::printExpStr(binding->as<Types::UNTYPED>().exp);
  } catch (const Failure&) {
    // The same failure is thrown on, so printModStr, which calls this inside its own try, prints
    // its line after this one.
    print(" ---printEqmodStr FAILED--- ");
    throw;
  }
}

// The first index is printed apart because printSubscripts2Str puts a comma before each index it
// gets: {2, 3} gives "[2", then ",3", then "]".
std::string printSubscriptsStr(const std::vector<long>& indices) {
  // This test must come first, since begin() + 1 and front() need at least one index.
  if (indices.empty()) return "[]";
  std::vector<long> rest(indices.begin() + 1, indices.end());
  return "[" + std::to_string(indices.front()) + printSubscripts2Str(rest) + "]";
}

// Calls printModStr for the nested modifier, which comes back here through printSubs1Str, so the
// text follows the nesting to its full depth.
std::string printSubStr(const Types::SubMod& sub) {
  if (auto n = sub.is<Types::NAMEMOD>()) return n->ident + printModStr(n->modification);
  const auto& i = sub.as<Types::IDXMOD>();
  // Subscripts kept as written until the modifier is typed show as written.
  if (auto written = internal::keptSubscripts(i.modification))
    return Dump::printSubscriptsStr(*written) + printModStr(internal::withoutKeptSubscripts(i.modification));
  return printSubscriptsStr(i.indices) + printModStr(i.modification);
}

// Shows the first entry and ignores the others. A submodifier x bound to 3 gives "(x = 3), class
// or component x".
std::string prettyPrintSubs(const SubMods& subs) {
  if (subs.empty()) return "";
  const Types::SubMod& first = subs.front();
  if (auto i = first.is<Types::IDXMOD>()) {
    if (auto written = internal::keptSubscripts(i->modification))
      return Dump::printSubscriptsStr(*written) + " = " +
             prettyPrintMod(internal::withoutKeptSubscripts(i->modification), 1);
    std::vector<std::string> texts;
    for (long x : i->indices) texts.push_back(std::to_string(x));
    return "[" + join(texts, ",") + "]" + " = " + prettyPrintMod(i->modification, 1);
  }
  const auto& n = first.as<Types::NAMEMOD>();
  // Tested before the general case, where prettyPrintMod would give "redeclare..." as if it were
  // the bound value.
  if (n.modification.is<Types::REDECL>())
    return " redeclare(" + n.ident + "), class or component " + n.ident;
  std::string t = prettyPrintMod(n.modification, 1);
  return "(" + n.ident + (t.empty() ? "" : " = " + t) + "), class or component " + n.ident;
}

}  // namespace

std::string printModStr(const Types::Mod& mod) {
  RuntimeOptions::enter("Mod.printModStr");
  if (mod.is<Types::NOMOD>()) return "()";
  try {
    if (auto r = mod.is<Types::REDECL>()) {
      std::vector<std::string> texts;
      for (const auto& [element, _] : r->elements) texts.push_back(SCode::printElementStr(element));
      return "(redeclare(" + std::string(r->finalPrefix ? " final" : "") + join(texts, ", ") + "))";
    }
    const auto& m = mod.as<Types::MOD>();
    std::string s = m.finalPrefix ? " final" : "";
    // The braces depend on what is left after this call, so a modifier left with no entries prints
    // none.
    const SubMods subs = internal::withoutKeptSides(m.subModLst);
    if (!subs.empty()) s += " {" + join(printSubs1Str(subs), ",") + "} ";
    return s + printEqmodStr(m.eqModOption);
  } catch (const Failure&) {
    print(" failure in printModStr \n");
    throw;
  }
}

void printMod(const Types::Mod& mod) { PrintBuffer::append(printModStr(mod)); }

std::vector<std::string> printSubs1Str(const SubMods& subs) {
  std::vector<std::string> texts;
  texts.reserve(subs.size());
  for (const auto& s : subs) texts.push_back(printSubStr(s));
  return texts;
}

std::string printSubscripts2Str(const std::vector<long>& indices) {
  std::string s;
  for (long i : indices) s += "," + std::to_string(i);
  return s;
}

// A binding is shown at whatever depth and hides the submodifiers. Without one, depth 0 shows the
// first submodifier through prettyPrintSubs, which asks again with depth 1, where the empty text
// ends the descent.
std::string prettyPrintMod(const Types::Mod& mod, long depth) {
  if (mod.is<Types::NOMOD>()) return "";
  if (mod.is<Types::REDECL>()) return "redeclare...";
  try {
    const auto& m = mod.as<Types::MOD>();
    if (m.eqModOption) return Types::unparseEqMod(*m.eqModOption);
    if (depth == 0) return prettyPrintSubs(internal::withoutKeptSides(m.subModLst));
    if (depth == 1) return "";
    // Reached for a depth other than 0 or 1 when there is no binding; the handler below prints its
    // line and passes the failure on.
    fail();
  } catch (const Failure&) {
    print(" failed prettyPrintMod\n");
    throw;
  }
}

}  // namespace Mod

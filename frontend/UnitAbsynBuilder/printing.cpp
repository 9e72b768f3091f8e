// Texts of unit terms (the inconsistency message names its term by them)
// and dumps of stores for debugging.
#include "model/Exp.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/Builtin.hpp"

namespace UnitAbsynBuilder {

// The generic lambda needs an origExp in every kind of term; a new kind without one does not
// compile.
std::string printTermStr(const UnitAbsyn::UnitTerm& term) {
  return term.visit([](const auto& r) { return Exp::printExpStr(r.origExp); });
}

// Terms that print as a and b give "{a,b}", and an empty list gives "{}".
std::string printTermsStr(const std::vector<UnitAbsyn::UnitTerm>& terms) {
  std::string out = "{";
  for (size_t i = 0; i < terms.size(); ++i) {
    if (i > 0) out += ",";
    out += printTermStr(terms[i]);
  }
  return out + "}";
}

void printTerms(const std::vector<UnitAbsyn::UnitTerm>& terms) { print(printTermsStr(terms)); }

// With name p and indx 3, the exponent 2/1 prints as "p^2[indx=3]" and 1/2 as "p^(1/2)[indx=3]".
std::string printTypeParameterStr(const std::pair<MMath::Rational, UnitAbsyn::TypeParameter>& p) {
  const MMath::Rational& e = p.first;
  const std::string indx = intString(p.second.indx);
  if (e.denominator == 1)
    return p.second.name + "^" + intString(e.numerator) + "[indx=" + indx + "]";
  // The pair 0/0 is no number, so the name is printed without an exponent.
  if (e.numerator == 0 && e.denominator == 0) return p.second.name + "[indx =" + indx + "]";
  return p.second.name + "^(" + intString(e.numerator) + "/" + intString(e.denominator) + ")" +
         "[indx=" + indx + "]";
}

// Shows the first two exponents and passes over the rest: {1/1, -2/1, 3/1} gives
// "m^(1/1)s^(-2/1)".
std::string printBaseUnitsStr(const std::vector<MMath::Rational>& units) {
  if (units.empty()) return "";
  // A single exponent gives this text as the result, not a Failure, so a dump carries on.
  if (units.size() == 1) return "printBaseUnitsStr failed len:" + intString(1) + "\n";
  return "m^(" + intString(units[0].numerator) + "/" + intString(units[0].denominator) + ")" +
         "s^(" + intString(units[1].numerator) + "/" + intString(units[1].denominator) + ")";
}

namespace {

// Type parameters, where there are any, come before the base units; the text from unit2str follows
// in brackets.
void printUnit(const UnitAbsyn::Unit& unit) {
  const UnitAbsyn::SPECIFIED* s = unit.is<UnitAbsyn::SPECIFIED>();
  if (!s) {
    print("Unspecified");
    return;
  }
  if (s->specified.typeParameters.empty()) {
    try {
      print(printBaseUnitsStr(s->specified.units));
      print(" [");
      print(unit2str(unit));
      print("]");
      return;
    } catch (const Failure&) {
    }
  }
  std::string params;
  for (size_t i = 0; i < s->specified.typeParameters.size(); ++i) {
    if (i > 0) params += ",";
    params += printTypeParameterStr(s->specified.typeParameters[i]);
  }
  print(params);
  print(printBaseUnitsStr(s->specified.units));
  print(" [");
  print(unit2str(unit));
  print("]");
}

}  // namespace

// Stops at the first empty slot. That covers the whole store because add fills the slots from the
// front without gaps.
void printStore(const UnitAbsyn::Store& store) {
  const auto& slots = store.storeVector.vec();
  for (size_t i = 0; i < slots.size() && slots[i]; ++i) {
    // The vector counts from 0 and locations from 1; the printed number is the one that find
    // takes.
    print(intString(static_cast<long>(i) + 1));
    print("->");
    printUnit(*slots[i]);
    print("\n");
  }
}

// Prints nothing for a noStore, which has neither units nor table.
void printInstStore(const UnitAbsyn::InstStore& store) {
  const UnitAbsyn::INSTSTORE* s = store.is<UnitAbsyn::INSTSTORE>();
  if (!s) return;
  print("instStore, s:");
  printStore(s->store);
  print("\nht:");
  HashTable::dumpHashTable(s->ht);
}

}  // namespace UnitAbsynBuilder

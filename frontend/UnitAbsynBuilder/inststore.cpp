// The instantiation store: one location per Real variable, holding the unit
// of its unit attribute, and the variable's reference mapped to it.
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/OptionsMap.hpp"
#include "platform/UnitParserInterface.hpp"

namespace UnitAbsynBuilder {

using UnitAbsyn::InstStore;
using UnitAbsyn::INSTSTORE;

namespace {

bool unitChecking() { return OptionsMap::getOption("unitChecking"); }

InstStore addVariable(const INSTSTORE& s, const UnitAbsyn::Unit& unit, const DAE::ComponentRef& cref) {
  auto [store, loc] = add(unit, s.store);
  // A store made while the option was off has a table without buckets.
  HashTable::HashTable ht = HashTable::add(
      {cref, loc}, s.ht.bucketCount > 0 ? s.ht : HashTable::emptyHashTable());
  return INSTSTORE{std::move(store), std::move(ht), s.result};
}

}  // namespace

void initModule() { UnitParserInterface::initModule(); }

InstStore emptyInstStore() {
  // The table of variable locations is read only by unit checking; without
  // it the store becomes noStore at its first variable.
  HashTable::HashTable ht =
      unitChecking() ? HashTable::emptyHashTable() : HashTable::nullHashTable();
  return INSTSTORE{emptyStore(), std::move(ht), std::nullopt};
}

InstStore instAddStore(const InstStore& instStore, const Types::Type& tp,
                       const DAE::ComponentRef& cref) {
  if (!unitChecking()) return UnitAbsyn::noStore;
  const INSTSTORE* s = instStore.is<INSTSTORE>();
  // A class extending a predefined type is a variable of its base type.
  const Types::Type* type = &tp;
  while (const Types::T_COMPLEX* c = type->kind.is<Types::T_COMPLEX>()) {
    if (!c->baseType) return instStore;
    type = &*c->baseType;
  }
  const Types::T_REAL* real = type->kind.is<Types::T_REAL>();
  if (!real || !s) return instStore;
  // The first unit attribute bound to a text that parses; an empty text is
  // unspecified, a text that does not parse is passed over.
  for (const Types::Var& attr : real->attributes) {
    if (attr.name != "unit") continue;
    const Types::EQBOUND* bound = attr.binding.is<Types::EQBOUND>();
    const DAE::SCONST* text = bound ? bound->exp.is<DAE::SCONST>() : nullptr;
    if (!text) continue;
    try {
      UnitAbsyn::Unit unit = str2unit(text->value, std::nullopt);
      if (text->value.empty()) unit = UnitAbsyn::UNSPECIFIED{};
      return addVariable(*s, unit, cref);
    } catch (const Failure&) {
    }
  }
  return addVariable(*s, UnitAbsyn::UNSPECIFIED{}, cref);
}

UnitAbsyn::Store instGetStore(const InstStore& store) {
  if (const INSTSTORE* s = store.is<INSTSTORE>()) return s->store;
  return emptyStore();
}

InstStore updateInstStore(const InstStore& instStore, const UnitAbsyn::Store& store) {
  if (const INSTSTORE* s = instStore.is<INSTSTORE>()) return INSTSTORE{store, s->ht, s->result};
  return UnitAbsyn::noStore;
}

UnitAbsyn::Unit unitMultiply(const UnitAbsyn::Unit& u1, const UnitAbsyn::Unit& u2) {
  const UnitAbsyn::SPECIFIED& a = u1.as<UnitAbsyn::SPECIFIED>();
  const UnitAbsyn::SPECIFIED& b = u2.as<UnitAbsyn::SPECIFIED>();
  require(a.specified.units.size() == b.specified.units.size());
  UnitAbsyn::SPECUNIT out;
  out.typeParameters = a.specified.typeParameters;
  out.typeParameters.insert(out.typeParameters.end(), b.specified.typeParameters.begin(),
                            b.specified.typeParameters.end());
  for (size_t i = 0; i < a.specified.units.size(); ++i)
    out.units.push_back(MMath::addRational(a.specified.units[i], b.specified.units[i]));
  return UnitAbsyn::SPECIFIED{std::move(out)};
}

}  // namespace UnitAbsynBuilder

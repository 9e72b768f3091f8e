// Accessors, functional updates, element searches and predicates.
#include "model/SCode.hpp"

namespace SCode {

namespace {

// The element list of a PARTS or CLASS_EXTENDS body; nullptr for the others.
const std::vector<Element>* bodyElements(const Class& cls) {
  if (auto p = cls->classDef.is<PARTS>()) return &p->elements;
  if (auto ce = cls->classDef.is<CLASS_EXTENDS>()) return &ce->elements;
  return nullptr;
}

}  // namespace

Ident className(const Class& cls) { return cls->name; }

// The record is copied, changed and wrapped in a new Class on return, so `cls` keeps its old value
// and a caller has to use the result.
Class classSetPartial(const Class& cls, bool partialPrefix) {
  CLASS c = cls.as<CLASS>();
  c.partialPrefix = partialPrefix;
  return c;
}

Class setClassRestriction(const Restriction& restriction, const Class& cls) {
  CLASS c = cls.as<CLASS>();
  c.restriction = restriction;
  return c;
}

Variability attrVariability(const Attributes& attributes) { return attributes.variability; }

Ident elementName(const Element& element) {
  // Only these two kinds give a name. DEFINEUNIT has a `name` field as well, but it takes the last
  // return together with extends clauses and imports.
  if (auto cd = element.is<CLASSDEF>()) return cd->name;
  if (auto c = element.is<COMPONENT>()) return c->name;
  return "";
}

BaseClassPath elementBaseClassPath(const Element& element) {
  if (auto cd = element.is<CLASSDEF>()) return cd->baseClassPath;
  if (auto c = element.is<COMPONENT>()) return c->baseClassPath;
  // An absent result therefore has two readings: the class or component carries no inherited-from
  // record, or the element is of a kind that has no such field.
  return std::nullopt;
}

Mod stripSubmod(const Mod& mod) {
  auto m = mod.is<MOD>();
  if (!m) return mod;
  // The prefixes and the binding survive, so `(a = 1) = 2` becomes `= 2`. Without a binding the
  // result is an empty MOD, which is still a different value from NOMOD.
  return MOD{m->finalPrefix, m->eachPrefix, {}, m->binding};
}

std::vector<Ident> componentNames(const Class& cls) {
  const std::vector<Element>* elements = bodyElements(cls);
  // A body without element list counts as having no components here, whereas getClassComponents
  // fails for the same class.
  if (!elements) return {};
  return componentNamesFromElts(*elements);
}

std::vector<Ident> componentNamesFromElts(const std::vector<Element>& elements) {
  std::vector<Ident> names;
  for (const Element& e : elements)
    if (auto c = e.is<COMPONENT>()) names.push_back(c->name);
  return names;
}

long countParts(const Class& cls) {
  const std::vector<Element>* elements = bodyElements(cls);
  // Counts elements of every kind: two components and one import give 3, while componentNames
  // returns two names for that class.
  return elements ? static_cast<long>(elements->size()) : 0;
}

std::pair<std::vector<Element>, std::vector<Ident>> getClassComponents(const Class& cls) {
  const std::vector<Element>* elements = bodyElements(cls);
  // Only a missing list fails. A PARTS body whose list is empty goes on and yields two empty
  // vectors.
  if (!elements) fail();
  return filterComponents(*elements);
}

std::pair<std::vector<Element>, std::vector<Ident>> filterComponents(
    const std::vector<Element>& elements) {
  std::pair<std::vector<Element>, std::vector<Ident>> result;
  for (const Element& e : elements) {
    if (auto c = e.is<COMPONENT>()) {
      // Both vectors grow together, so `second[i]` is the name of `first[i]`. Elements import, x,
      // local class, y give the components x and y and the names "x" and "y".
      result.first.push_back(e);
      result.second.push_back(c->name);
    }
  }
  return result;
}

Element getElementNamed(const Ident& name, const Class& cls) {
  const std::vector<Element>* elements = bodyElements(cls);
  if (!elements) fail();
  return getElementNamedFromElts(name, *elements);
}

std::optional<Element> findElementNamedFromElts(const Ident& name,
                                                const std::vector<Element>& elements) {
  // Classes and components share one name space here: whichever stands first in the list wins,
  // whatever its kind.
  for (const Element& e : elements) {
    if (auto cd = e.is<CLASSDEF>(); cd && cd->name == name) return e;
    if (auto c = e.is<COMPONENT>(); c && c->name == name) return e;
  }
  return std::nullopt;
}

Element getElementNamedFromElts(const Ident& name, const std::vector<Element>& elements) {
  std::optional<Element> found = findElementNamedFromElts(name, elements);
  if (!found) fail();
  return *found;
}

bool isFunction(const Class& cls) { return isFunctionOrExtFunction(cls->restriction); }

std::optional<std::vector<Ident>> enumerationLiterals(const Class& cls) {
  if (cls->restriction.is<TYPE>()) {
    // As written, the class has restriction TYPE, which other short type definitions have too, so
    // the body decides. For `enumeration(:)` the result is present but empty; test for nullopt,
    // not for emptiness.
    const auto* e = cls->classDef.is<ENUMERATION>();
    if (e == nullptr) return std::nullopt;
    std::vector<Ident> names;
    names.reserve(e->enumLiterals.size());
    for (const Enum& literal : e->enumLiterals) names.push_back(literal.literal);
    return names;
  }
  if (!cls->restriction.is<ENUMERATION_>()) return std::nullopt;
  const auto* p = cls->classDef.is<PARTS>();
  if (p == nullptr || !p->equations.empty() || !p->initialEquations.empty() || !p->algorithms.empty() ||
      !p->initialAlgorithms.empty())
    return std::nullopt;
  // Checked before the names are collected, because componentNamesFromElts skips other elements
  // silently and would return a partial list of literals.
  for (const Element& e : p->elements)
    if (!e.is<COMPONENT>()) return std::nullopt;
  return componentNamesFromElts(p->elements);
}

bool isFunctionOrExtFunction(const Restriction& restriction) {
  return restriction.is<FUNCTION>() || restriction.is<EXTFUNCTION>();
}

bool isElementExtends(const Element& element) { return element.is<EXTENDS>() != nullptr; }

bool isNotElementClassExtends(const Element& element) {
  auto cd = element.is<CLASSDEF>();
  // False only for a local class whose body is CLASS_EXTENDS; components, imports and ordinary
  // local classes all give true.
  return !(cd && cd->class_->classDef.is<CLASS_EXTENDS>());
}

bool isParameterOrConst(Variability variability) {
  return variability == Variability::PARAM || variability == Variability::CONST;
}

bool isConstant(Variability variability) { return variability == Variability::CONST; }

}  // namespace SCode

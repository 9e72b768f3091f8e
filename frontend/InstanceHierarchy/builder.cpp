// The instance tree: one instance per class, nested class, extends clause and
// component, each named by its full dotted name, with the connect equations
// of each class prefixed by the class's path; and the search of the tree.
#include <string>
#include <utility>
#include <vector>

#include "frontend/InstanceHierarchy.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace InstanceHierarchy {

namespace {

bool instanceFlag() { return ZubOptions::debugFlag("instance"); }

INSTANCE_ELEMENT elementOf(const SCode::Element& el) { return INSTANCE_ELEMENT{el, std::nullopt, std::nullopt}; }

// The name of the instance of an extends clause of base: scope.$extends$.base.
Absyn::ComponentRef extendsName(const Scope& scope, const Absyn::Path& base) {
  return Absyn::pathToCref(Absyn::joinPaths(makePath(scope, "$extends$"), base));
}

Instance leafInstance(const Absyn::ComponentRef& name, const SCode::Element& el) {
  return createInstance(name, elementOf(el), {}, emptyConnects, std::nullopt, std::nullopt);
}

// The instance of one element; fails for an element that cannot be handled.
Instance instanceOfElement(const Scope& scope, const SCode::Element& el) {
  if (const auto* e = el.is<SCode::EXTENDS>()) return leafInstance(extendsName(scope, e->path), el);
  if (const auto* c = el.is<SCode::CLASSDEF>())
    return createInstanceFromClass(Absyn::pathToCref(makePath(scope, c->class_->name)), elementOf(el));
  if (const auto* c = el.is<SCode::COMPONENT>()) {
    if (!c->typeSpec.is<Absyn::TPATH>()) fail();
    return leafInstance(Absyn::pathToCref(makePath(scope, c->name)), el);
  }
  // Imports and unit definitions go the class way, whose first step fails.
  return createInstanceFromClass(Absyn::pathToCref(makePath(scope, SCode::elementName(el))), elementOf(el));
}

}  // namespace

Absyn::Path makePath(const Scope& scope, const std::string& name) {
  if (!scope) return Absyn::IDENT{name};
  return Absyn::joinPaths(*scope, Absyn::IDENT{name});
}

Instance createInstance(const Absyn::ComponentRef& name, const INSTANCE_ELEMENT& element,
                        const Instances& children, const CONNECTS& connects,
                        const std::optional<long>& spare1, const std::optional<long>& spare2) {
  return INSTANCE{name, element, children, connects, spare1, spare2};
}

SCode::ClassDef getClassDefinition(const INSTANCE_ELEMENT& element) {
  if (const auto* c = element.element.is<SCode::CLASSDEF>()) return c->class_->classDef;
  Debug::fprintln("instance", "InstanceHierarchy.getClassDefinition failed");
  fail();
}

Instances createInstanceHierarchyFromProgram(const Instances& hierarchy, const Scope& scope,
                                             const std::vector<SCode::Class>& classes) {
  Instances front;  // the new instances in class order
  for (size_t i = 0; i < classes.size(); ++i) {
    const SCode::Class& c = classes[i];
    try {
      const Absyn::Path path = makePath(scope, c->name);
      const SCode::Element dummy = SCode::CLASSDEF{"dummy", false, false, c, std::nullopt, std::nullopt};
      front.push_back(createInstanceFromClass(Absyn::pathToCref(path), elementOf(dummy)));
    } catch (const Failure&) {
      // Each class's handling encloses that of the classes after it: the
      // failing class reports first, then every class before it.
      if (instanceFlag())
        for (size_t j = i + 1; j-- > 0;)
          if (auto text = tryCall([&] { return SCode::printClassStr(classes[j]); }))
            Debug::fprintln("instance", "InstanceHierarchy.createInstanceFromProgram failed on class:" + *text);
      fail();
    }
  }
  Instances out(front.rbegin(), front.rend());
  out.insert(out.end(), hierarchy.begin(), hierarchy.end());
  return out;
}

Instance createInstanceFromClass(const Absyn::ComponentRef& name, const INSTANCE_ELEMENT& element) {
  const Absyn::Path path = Absyn::crefToPath(name);
  const SCode::ClassDef classDef = getClassDefinition(element);
  if (instanceFlag()) Debug::fprintln("instance", "IH: Creating instance: " + Absyn::pathString(path));
  auto [children, connects] = createInstanceHierarchyFromClassDef(path, classDef);
  return createInstance(name, element, children, connects, std::nullopt, std::nullopt);
}

std::pair<Instances, CONNECTS> createInstanceHierarchyFromClassDef(const Scope& scope,
                                                                   const SCode::ClassDef& classDef) {
  try {
    if (const auto* p = classDef.is<SCode::PARTS>()) {
      Instances children = createInstanceHierarchyFromElements(scope, p->elements);
      return {std::move(children), addConnects(scope, p->equations, emptyConnects)};
    }
    if (const auto* p = classDef.is<SCode::CLASS_EXTENDS>()) {
      Instances children = createInstanceHierarchyFromElements(scope, p->elements);
      return {std::move(children), addConnects(scope, p->equations, emptyConnects)};
    }
    if (const auto* d = classDef.is<SCode::DERIVED>()) {
      if (const auto* t = d->typeSpec.is<Absyn::TPATH>()) {
        const SCode::Element ext = SCode::EXTENDS{t->path, SCode::Mod(SCode::NOMOD{}), std::nullopt};
        return {Instances{leafInstance(extendsName(scope, t->path), ext)}, emptyConnects};
      }
    }
  } catch (const Failure&) {
  }
  // Any other form, and a class one of whose elements cannot be handled.
  return {Instances{}, emptyConnects};
}

Instances createInstanceHierarchyFromElements(const Scope& scope, const std::vector<SCode::Element>& elements) {
  Instances out;
  out.reserve(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    try {
      out.push_back(instanceOfElement(scope, elements[i]));
    } catch (const Failure&) {
      // An element without a text (a unit definition) fails its own line.
      if (instanceFlag())
        for (size_t j = i + 1; j-- > 0;)
          if (auto text = tryCall([&] { return SCode::unparseElementStr(elements[j]); }))
            Debug::fprintln("instance", "InstanceHierarchy.createInstanceHierarchyFromElements failed on element: " + *text);
      fail();
    }
  }
  return out;
}

CONNECTS addConnects(const Scope& scope, const std::vector<SCode::Equation>& equations, const CONNECTS& connects) {
  // Connect equations go in front, the bodies of for-equations of connects
  // at the end: [connect 1, for of 2 and 3, connect 4] gives [4, 1, 2, 3].
  std::vector<SCode::EEquation> front, back;
  for (const SCode::Equation& item : equations) {
    const SCode::EEquation& eq = item.eEquation;
    try {
      if (eq.is<SCode::EQ_CONNECT>()) {
        front.push_back(addScopeToConnects(scope, eq));
      } else if (const auto* f = eq.is<SCode::EQ_FOR>()) {
        std::vector<SCode::EEquation> body;
        for (const SCode::EEquation& e : filterConnects(f->equations)) body.push_back(addScopeToConnects(scope, e));
        back.insert(back.end(), body.begin(), body.end());
      }
    } catch (const Failure&) {
    }
  }
  CONNECTS out{std::vector<SCode::EEquation>(front.rbegin(), front.rend()), connects.references};
  out.equations.insert(out.equations.end(), connects.equations.begin(), connects.equations.end());
  out.equations.insert(out.equations.end(), back.begin(), back.end());
  return out;
}

SCode::EEquation addScopeToConnects(const Scope& scope, const SCode::EEquation& equation) {
  if (!scope) return equation;
  const auto& c = equation.as<SCode::EQ_CONNECT>();
  const Absyn::ComponentRef prefix = Absyn::pathToCref(*scope);
  return SCode::EQ_CONNECT{Absyn::joinCrefs(prefix, c.crefLeft), Absyn::joinCrefs(prefix, c.crefRight), c.comment};
}

std::vector<SCode::EEquation> filterConnects(const std::vector<SCode::EEquation>& equations) {
  for (const SCode::EEquation& e : equations)
    if (!e.is<SCode::EQ_CONNECT>()) fail();
  return equations;
}

std::optional<Instance> lookupInstance(const Instances& hierarchy, const Absyn::ComponentRef& name) {
  // Pre-order with an explicit stack of the lists still to walk.
  std::vector<std::pair<const Instances*, size_t>> stack{{&hierarchy, 0}};
  while (!stack.empty()) {
    auto& [list, pos] = stack.back();
    if (pos >= list->size()) {
      stack.pop_back();
      continue;
    }
    const Instance& inst = (*list)[pos++];
    if (Absyn::crefEqual(name, inst->name)) return inst;
    if (!inst->children.empty()) stack.push_back({&inst->children, 0});
  }
  return std::nullopt;
}

}  // namespace InstanceHierarchy

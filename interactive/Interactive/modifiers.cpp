// Modifier and binding queries: the binding of a component, the
// modification of the n-th component, the names a modification sets and the
// text of one modifier, all unparsed from the stored tree.
#include "model/Dump.hpp"
#include "frontend/Inst/instantiation.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/query.hpp"
#include "interactive/Interactive/variables.hpp"
#include "base/Union.hpp"
#include "model/ModUtil.hpp"

namespace Interactive {

namespace {

// The one component item of that (single) name among the class's leading
// public and protected sections; none or several fail.
Absyn::ComponentItem componentItemNamed(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& compRef,
                                        const Absyn::Program& program) {
  // A class that cannot be found fails here, before the component name is looked at; the callers
  // turn that failure into their reply text.
  const Absyn::Class cls = getPathedClassInProgram(Absyn::crefToPath(classRef), program);
  const Absyn::Path name = Absyn::crefToPath(compRef);
  const auto* id = name.is<Absyn::IDENT>();
  // Only a plain name is accepted: a qualified reference such as a.b fails even if the class has a
  // component a.
  if (!id) fail();
  std::optional<Absyn::ComponentItem> found;
  for (const Absyn::Element& e : getComponentsInClass(cls))
    for (const Absyn::ComponentItem& ci : getComponentitemsInElement(e)) {
      if (!componentitemNamed(ci, id->name)) continue;
      // The search goes on after a match so that a duplicate name is noticed and fails, instead of
      // the first one being answered silently.
      if (found) fail();
      found = ci;
    }
  if (!found) fail();
  return *found;
}

std::string modificationText(const Absyn::Modification& m) {
  // The printer takes expressions, and a modification is not one by itself, so it is wrapped in a
  // code expression first.
  return Dump::printExpStr(Absyn::CODE{Absyn::C_MODIFICATION{m}});
}

std::string delimited(const std::vector<std::string>& names, const std::string& delimiter) {
  std::string out;
  // The delimiter goes before each name but the first, so an empty list gives "" and the names a
  // and b with ", " give "a, b".
  for (size_t i = 0; i < names.size(); ++i) out += (i ? delimiter : "") + names[i];
  return out;
}

// The arguments of the one extends clause of the class whose base class,
// made fully qualified in the class's environment, is the given path; none
// or several fail.
std::vector<Absyn::ElementArg> extendsArguments(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& baseRef,
                                                const Absyn::Program& program) {
  const Absyn::Path classPath = Absyn::crefToPath(classRef);
  const Absyn::Class cls = getPathedClassInProgram(classPath, program);
  const Absyn::Path base = Absyn::crefToPath(baseRef);
  const Env::Env env = getClassEnv(program, classPath);
  // Optional, because a matching clause without modifiers (an empty list, answered as "{}") must
  // stay distinct from no matching clause, which fails.
  std::optional<std::vector<Absyn::ElementArg>> found;
  for (const Absyn::EXTENDS& e : getExtendsElementspecInClass(cls)) {
    // The clause's path may be written relative to the class, so it is resolved before comparing.
    // The given base path is compared as it stands and must already be fully qualified. A path
    // that fails to resolve fails the whole search, even if another clause would match.
    const Absyn::Path qualified = Inst::makeFullyQualified(Env::emptyCache(), env, e.path).second;
    if (!ModUtil::pathEqual(base, qualified)) continue;
    if (found) fail();
    found = e.elementArg;
  }
  if (!found) fail();
  return *found;
}

}  // namespace

std::string getExtendsModifierNames(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& baseRef,
                                    const Absyn::Program& program) {
  try {
    return "{" + delimited(getModificationNames(extendsArguments(classRef, baseRef, program)), ", ") + "}";
  } catch (const Failure&) {
    return "Error";
  }
}

std::string getExtendsModifierValue(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& baseRef,
                                    const Absyn::ComponentRef& modRef, const Absyn::Program& program) {
  try {
    return Dump::unparseModificationStr(getModificationValue(extendsArguments(classRef, baseRef, program), modRef));
  } catch (const Failure&) {
    return "Error";
  }
}

std::string getComponentBinding(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& compRef,
                                const Absyn::Program& program) {
  try {
    const Absyn::ComponentItem item = componentItemNamed(classRef, compRef, program);
    // The inner handler keeps two cases apart: a component whose binding cannot be had answers "",
    // while a missing or ambiguous component reaches the outer handler and answers "Error".
    try {
      return Dump::printExpStr(getVariableBindingInComponentitem(item));
    } catch (const Failure&) {
      return "";
    }
  } catch (const Failure&) {
    return "Error";
  }
}

std::string getComponentitemsModification(const std::vector<Absyn::ComponentItem>& items) {
  if (items.empty()) fail();
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    const Absyn::ComponentItem& ci = items[i];
    const bool last = i + 1 == items.size();
    // Two items without modification or comment give "Code(),Code()". A comment matters only on
    // the last item: there, without a modification, it fails the call and the text gathered for
    // the earlier items is lost.
    if (ci.component.modification) {
      out += modificationText(*ci.component.modification);
    } else if (!last || !ci.comment) {
      out += "Code()";
    } else {
      fail();  // a last item with a comment and no modification
    }
    if (!last) out += ",";
  }
  return out;
}

std::string getComponentModification(const Absyn::Element& element) {
  const auto* el = element.is<Absyn::ELEMENT>();
  // An element with a constraining clause is treated like one that declares no components and
  // gives "".
  const auto* comps = el && !el->constrainClass ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
  if (!comps) return "";
  try {
    return getComponentitemsModification(comps->components);
  } catch (const Failure&) {
    return "";
  }
}

std::string getNthComponentModification(const Absyn::ComponentRef& classRef, const Absyn::Program& program, long n) {
  try {
    const Absyn::Class cls = getPathedClassInProgram(Absyn::crefToPath(classRef), program);
    // An element without modification text still answers "{}"; only a class or position that
    // cannot be found gives "Error".
    return "{" + getComponentModification(getNthComponentInClass(cls, n)) + "}";
  } catch (const Failure&) {
    return "Error";
  }
}

// Flattens nested modifiers into dotted names by recursion. For x(start = 1, fixed = true) = 2 the
// result is x, x.start, x.fixed; without the "= 2", x itself is left out. Arguments that are not
// modifications, such as redeclarations, are skipped.
std::vector<std::string> getModificationNames(const std::vector<Absyn::ElementArg>& args) {
  std::vector<std::string> out;
  for (const Absyn::ElementArg& arg : args) {
    const auto* m = arg.is<Absyn::MODIFICATION>();
    if (!m) continue;
    if (!m->modification) {
      // An entry with no modification at all is listed only under a simple name; a qualified one
      // is dropped.
      if (const auto* id = m->componentRef.is<Absyn::CREF_IDENT>()) out.push_back(id->name);
      continue;
    }
    const std::string c = Dump::printComponentRefStr(m->componentRef);
    const Absyn::Modification& mod = *m->modification;
    // With nothing nested the name is listed whether or not a value is given, since no longer name
    // would stand for it.
    if (mod.elementArgLst.empty()) {
      out.push_back(c);
      continue;
    }
    if (mod.expOption) out.push_back(c);
    for (const std::string& n : getModificationNames(mod.elementArgLst)) out.push_back(c + "." + n);
  }
  return out;
}

std::string getComponentModifierNames(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& compRef,
                                      const Absyn::Program& program) {
  try {
    const Absyn::ComponentItem item = componentItemNamed(classRef, compRef, program);
    // No modification answers "{}", the same as a missing component, whereas the extends query
    // answers "Error" for a missing clause.
    if (!item.component.modification) fail();
    // Only the arguments in parentheses are listed: a component declared as x(start = 1) = 2 gives
    // "{start}", without its own binding.
    return "{" + delimited(getModificationNames(item.component.modification->elementArgLst), ", ") + "}";
  } catch (const Failure&) {
    return "{}";
  }
}

std::string getComponentModifierValue(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& compRef,
                                      const Absyn::ComponentRef& modRef, const Absyn::Program& program) {
  try {
    const Absyn::ComponentItem item = componentItemNamed(classRef, compRef, program);
    // Here a component without modification answers "Error", not an empty text, because there is
    // no list to look the modifier up in.
    if (!item.component.modification) fail();
    return Dump::unparseModificationStr(getModificationValue(item.component.modification->elementArgLst, modRef));
  } catch (const Failure&) {
    return "Error";
  }
}

}  // namespace Interactive

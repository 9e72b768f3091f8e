// Class name listings: the top-level classes and packages of the stored
// program, the public local classes of a class, and the recursive listing of
// a package tree.
#include <optional>

#include "interactive/Interactive.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace {

std::string braced(const std::vector<std::string>& names) {
  std::string out = "{";
  for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + names[i];
  return out + "}";
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + names[i];
  return out;
}

// The public local class entries of the items, class-extends entries under
// their base class name; with packagesOnly only the packages, by their own
// name.
void collectNames(const std::vector<Absyn::ElementItem>& items, bool packagesOnly, std::vector<std::string>& out) {
  for (const Absyn::ElementItem& item : items) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    if (!el || el->constrainClass) continue;
    const auto* cd = el->specification.is<Absyn::CLASSDEF>();
    if (!cd) continue;
    const Absyn::Class& c = cd->class_;
    if (packagesOnly) {
      if (c->restriction.is<Absyn::R_PACKAGE>()) out.push_back(c->name);
    } else if (const auto* ce = c->body.is<Absyn::CLASS_EXTENDS>()) {
      out.push_back(ce->baseClassName);
    } else {
      out.push_back(c->name);
    }
  }
}

std::vector<std::string> namesInParts(const std::vector<Absyn::ClassPart>& parts, bool packagesOnly) {
  std::vector<std::string> out;
  for (const Absyn::ClassPart& part : parts)
    if (const auto* pub = part.is<Absyn::PUBLIC>()) collectNames(pub->contents, packagesOnly, out);
  return out;
}

// The names of a class body: those of its parts, none for a short class
// definition of a plain type path; fails for any other body.
std::vector<std::string> namesInClass(const Absyn::Class& cls, bool packagesOnly) {
  if (const auto* p = cls->body.is<Absyn::PARTS>()) return namesInParts(p->classParts, packagesOnly);
  if (const auto* p = cls->body.is<Absyn::CLASS_EXTENDS>()) return namesInParts(p->parts, packagesOnly);
  if (const auto* d = cls->body.is<Absyn::DERIVED>(); d && d->typeSpec.is<Absyn::TPATH>()) return {};
  fail();
}

}  // namespace

std::vector<std::string> getTopClassnamesInProgram(const Absyn::Program& program) {
  std::vector<std::string> out;
  for (const Absyn::Class& c : program->classes) out.push_back(c->name);
  return out;
}

std::string getTopClassnames(const Absyn::Program& program) { return braced(getTopClassnamesInProgram(program)); }

std::vector<std::string> getTopPackagesInProgram(const Absyn::Program& program) {
  std::vector<std::string> out;
  for (const Absyn::Class& c : program->classes)
    if (c->restriction.is<Absyn::R_PACKAGE>()) out.push_back(c->name);
  return out;
}

std::string getTopPackages(const Absyn::Program& program) { return braced(getTopPackagesInProgram(program)); }

std::string getQualified(const std::string& name, const Absyn::Within& within) {
  if (const auto* w = within.is<Absyn::WITHIN>()) return Absyn::pathString(w->path) + "." + name;
  return name;
}

std::vector<std::string> getTopQualifiedClassnamesInProgram(const Absyn::Program& program) {
  std::vector<std::string> out;
  for (const Absyn::Class& c : program->classes) out.push_back(getQualified(c->name, program->within_));
  return out;
}

std::string getTopQualifiedClassnames(const Absyn::Program& program) {
  return braced(getTopQualifiedClassnamesInProgram(program));
}

std::vector<std::string> getClassnamesInElts(const std::vector<Absyn::ElementItem>& items) {
  std::vector<std::string> out;
  collectNames(items, false, out);
  return out;
}

std::vector<std::string> getClassnamesInParts(const std::vector<Absyn::ClassPart>& parts) {
  return namesInParts(parts, false);
}

std::string getClassnamesInClass(const Absyn::Class& cls) { return joined(namesInClass(cls, false)); }

std::string getClassnamesInPath(const Absyn::Path& path, const Absyn::Program& program) {
  try {
    return "{" + getClassnamesInClass(getPathedClassInProgram(path, program)) + "}";
  } catch (const Failure&) {
    return "Error";
  }
}

std::vector<std::string> getPackagesInElts(const std::vector<Absyn::ElementItem>& items) {
  std::vector<std::string> out;
  collectNames(items, true, out);
  return out;
}

std::vector<std::string> getPackagesInParts(const std::vector<Absyn::ClassPart>& parts) {
  return namesInParts(parts, true);
}

std::string getPackagesInClass(const Absyn::Class& cls) { return joined(namesInClass(cls, true)); }

std::string getPackagesInPath(const Absyn::Path& path, const Absyn::Program& program) {
  try {
    return "{" + getPackagesInClass(getPathedClassInProgram(path, program)) + "}";
  } catch (const Failure&) {
    return "Error";
  }
}

std::string getClassNamesRecursive(const Absyn::Path& path, const Absyn::Program& program,
                                   const std::string& indent) {
  // Depth first with an explicit stack, so that deep package trees need no
  // deep native stack; the text is the same as the recursive listing's. Each
  // entry holds its class: a local class is found among its parent's classes
  // (by name, in one table per parent), as the lookup of its whole path from
  // the top of the program would find it.
  struct Entry {
    Absyn::Path path;
    std::string indent;
    std::optional<Absyn::Class> cls;  // none for the root
  };
  std::string out;
  std::vector<Entry> stack;
  stack.push_back({path, indent, std::nullopt});
  while (!stack.empty()) {
    Entry e = std::move(stack.back());
    stack.pop_back();
    out += e.indent + "  " + Absyn::pathString(e.path) + "\n";
    std::vector<std::string> names;
    Absyn::Class c;
    try {
      c = e.cls ? *e.cls : getPathedClassInProgram(e.path, program);
      // Enumerations, overloads and derivatives list no names here.
      if (!c->body.is<Absyn::ENUMERATION>() && !c->body.is<Absyn::OVERLOAD>() && !c->body.is<Absyn::PDER>())
        names = namesInClass(c, false);
    } catch (const Failure&) {
      out += "PROBLEM GETTING CLASS NAMES: " + Error::printMessagesStr();
      continue;
    }
    if (names.empty()) continue;
    const LocalClasses local(c);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      Entry child{Absyn::joinPaths(e.path, Absyn::IDENT{*it}), e.indent + "  ", std::nullopt};
      // Every listed name is a local class of c; a lookup from the top
      // stands in should it not be.
      if (const Absyn::Class* found = local.find(*it)) child.cls = *found;
      stack.push_back(std::move(child));
    }
  }
  return out;
}

}  // namespace Interactive

// Checking a class and every class declared in it: the classes collected
// depth first (each before its own public local classes), then checked one
// after the other with a progress line on standard output for each. Each
// class is carried with its path from the collection, so neither step looks
// a class up again: both are linear in the number of classes.
#include <vector>

#include "model/Dump.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"

namespace CevalScript::detail {

namespace {

struct Found {
  Absyn::Path path;
  Absyn::Class cls;
};

// The public local classes of the sections, in order of declaration;
// class definitions with a constraining clause are not classes of the tree.
void localClasses(const std::vector<Absyn::ClassPart>& parts, std::vector<const Absyn::Class*>& out) {
  for (const Absyn::ClassPart& part : parts) {
    const auto* pub = part.is<Absyn::PUBLIC>();
    if (!pub) continue;
    for (const Absyn::ElementItem& item : pub->contents) {
      const auto* ei = item.is<Absyn::ELEMENTITEM>();
      const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
      if (!el || el->constrainClass) continue;
      if (const auto* cd = el->specification.is<Absyn::CLASSDEF>()) out.push_back(&cd->class_);
    }
  }
}

// The local classes of a class body; fails for a short class definition
// with type arguments, whose tree cannot be read.
std::vector<const Absyn::Class*> localClassesOf(const Absyn::Class& cls) {
  std::vector<const Absyn::Class*> out;
  if (const auto* p = cls->body.is<Absyn::PARTS>()) {
    localClasses(p->classParts, out);
  } else if (const auto* e = cls->body.is<Absyn::CLASS_EXTENDS>()) {
    localClasses(e->parts, out);
  } else if (const auto* d = cls->body.is<Absyn::DERIVED>()) {
    if (!d->typeSpec.is<Absyn::TPATH>()) fail();
  }
  return out;
}

void problem(const Absyn::Path& path) {
  print(Absyn::pathString(path) + "->" + "PROBLEM GETTING CLASS PATHS: " + ErrorQueue::printMessagesStr() + "\n");
}

// The class and, after it, the tree of each of its local classes. A class
// whose local classes cannot be read adds nothing, after a problem line.
void collect(const Absyn::Path& path, const Absyn::Class& cls, std::vector<Found>& out) {
  std::vector<const Absyn::Class*> locals;
  try {
    locals = localClassesOf(cls);
  } catch (const Failure&) {
    problem(path);
    return;
  }
  out.push_back({path, cls});
  for (const Absyn::Class* local : locals) {
    // A class-extends entry is known by the class it extends.
    const auto* ce = (*local)->body.is<Absyn::CLASS_EXTENDS>();
    collect(joinPaths(ce ? ce->baseClassName : (*local)->name, path), *local, out);
  }
}

std::vector<Found> allClassesRecursive(const Absyn::Path& path, const Absyn::Program& program) {
  std::vector<Found> out;
  std::optional<Absyn::Class> cls;
  try {
    cls = Interactive::getPathedClassInProgram(path, program);
  } catch (const Failure&) {
    problem(path);
    return out;
  }
  collect(path, *cls, out);
  return out;
}

// Partial classes, packages and types are not checked.
bool checked(const Absyn::Class& cls) {
  return !cls->partialPrefix && !cls->restriction.is<Absyn::R_PACKAGE>() && !cls->restriction.is<Absyn::R_TYPE>();
}

void checkAll(const Command& c, const std::vector<Found>& classes) {
  Env::Cache cache = c.cache;
  for (const Found& f : classes) {
    const std::string heading = Dump::unparseClassAttributesStr(f.cls) + " " + Absyn::pathString(f.path) + "... ";
    if (!checked(f.cls)) {
      print("Skipping: " + heading + "\n");
      continue;
    }
    print("Checking: " + heading);
    const double t1 = clock_();
    const Command one{cache, c.env, c.args, c.st, c.mode};
    std::optional<Answer> checkedAnswer;
    try {
      checkedAnswer = checkModel(one, f.path);
    } catch (const Failure&) {
    }
    const double t2 = clock_();
    const auto* reply = checkedAnswer ? std::get<1>(*checkedAnswer).is<Values::STRING>() : nullptr;
    if (!reply) {
      // No text to report: the line of a skipped class follows.
      print("Skipping: " + heading + "\n");
      continue;
    }
    const Env::Cache cache1 = std::get<0>(*checkedAnswer);
    print(realString(t2 - t1) + " seconds -> " + failOrSuccess(reply->string) + "\n\t");
    print(System::stringReplace(reply->string, "\n", "\n\t"));
    print("\n");
    cache = cache1;
  }
}

}  // namespace

Answer checkAllModelsRecursive(const Command& c, const Absyn::Path& path) {
  try {
    checkAll(c, allClassesRecursive(path, c.st.program));
    return c.answer(Values::STRING{"done"});
  } catch (const Failure&) {
  }
  return c.answer(Values::STRING{"Error checking: " + Absyn::pathString(path)});
}

}  // namespace CevalScript::detail

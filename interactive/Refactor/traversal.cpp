// The walk over a class and everything declared in it: each annotation goes
// to the converter for where it stands (class level, equation, component);
// everything else is copied.
#include <optional>

#include "interactive/Interactive/variables.hpp"
#include "interactive/Refactor/internal.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"

namespace Refactor {

using namespace detail;

namespace {

// One conversion: the program, translated and declared once for all the
// classes whose environments the conversion asks for.
class Conversion {
 public:
  // Only a reference is kept, so the program must outlive the conversion.
  explicit Conversion(const Absyn::Program& program) : program_(program) {}
  const Absyn::Program& program() const { return program_; }
  // The program environment is built on the first request and reused for every later class. If
  // building it fails, the class gets an empty environment and the next request tries again. A
  // failure of the lookup of the class itself is passed on to the caller.
  Env::Env classEnv(const Absyn::Path& path) {
    if (!programEnv_) {
      try {
        programEnv_ = Interactive::makeProgramEnv(program_);
      } catch (const Failure&) {
        return {};
      }
    }
    return Interactive::getClassEnvIn(*programEnv_, path);
  }

 private:
  const Absyn::Program& program_;
  std::optional<Interactive::ProgramEnv> programEnv_;
};

// The state of the walk for one class. path and env must describe the same class, because
// component types are resolved against both.
struct Walk {
  Conversion& conv;
  Absyn::Path path;  // the full path of the class being walked
  Env::Env env;      // its environment

  Absyn::Class convertClass(const Absyn::Class& cls);

  Args classAnn(const Args& args) const { return transformClassAnnList(args, {"Class"}, {}, conv.program()); }

  Absyn::Annotation classAnn(const Absyn::Annotation& a) const { return {classAnn(a.elementArgs)}; }

  // Sections are rebuilt one by one in their order; a short class definition has only the
  // annotation of its comment converted. Any other kind of definition is returned unchanged.
  Absyn::ClassDef classDef(const Absyn::ClassDef& def) {
    if (const auto* parts = def.is<Absyn::PARTS>()) {
      Absyn::PARTS out = *parts;
      for (Absyn::ClassPart& part : out.classParts) part = classPart(part);
      return out;
    }
    if (const auto* d = def.is<Absyn::DERIVED>()) {
      if (d->comment && d->comment->annotation_) {
        Absyn::DERIVED out = *d;
        out.comment->annotation_ = classAnn(*d->comment->annotation_);
        return out;
      }
    }
    return def;
  }

  // A section holding an element the walk cannot rebuild (a unit definition,
  // a text) is kept as a whole.
  Absyn::ClassPart classPart(const Absyn::ClassPart& part) {
    // The item functions build new lists, so a failure halfway leaves the original section intact
    // to be returned. Kinds of section not listed here also reach that return.
    try {
      if (const auto* p = part.is<Absyn::PUBLIC>()) return Absyn::PUBLIC{elementItems(p->contents)};
      if (const auto* p = part.is<Absyn::PROTECTED>()) return Absyn::PROTECTED{elementItems(p->contents)};
      if (const auto* p = part.is<Absyn::EQUATIONS>()) return Absyn::EQUATIONS{equationItems(p->contents)};
      if (const auto* p = part.is<Absyn::INITIALEQUATIONS>())
        return Absyn::INITIALEQUATIONS{equationItems(p->contents)};
      if (const auto* p = part.is<Absyn::ALGORITHMS>()) return Absyn::ALGORITHMS{algorithmItems(p->contents)};
      if (const auto* p = part.is<Absyn::INITIALALGORITHMS>())
        return Absyn::INITIALALGORITHMS{algorithmItems(p->contents)};
    } catch (const Failure&) {
    }
    return part;
  }

  // Annotation items go to the class converter; elements have their specification rebuilt. An item
  // that is not an ELEMENT makes the function fail, and classPart then keeps the whole section.
  std::vector<Absyn::ElementItem> elementItems(const std::vector<Absyn::ElementItem>& items) {
    std::vector<Absyn::ElementItem> out;
    out.reserve(items.size());
    for (const Absyn::ElementItem& item : items) {
      if (const auto* a = item.is<Absyn::ANNOTATIONITEM>()) {
        out.push_back(Absyn::ANNOTATIONITEM{classAnn(a->annotation_)});
        continue;
      }
      const auto* e = item.as<Absyn::ELEMENTITEM>().element.is<Absyn::ELEMENT>();
      if (!e) fail();
      Absyn::ELEMENT el = *e;
      // A constraining class carries a specification of its own, which is converted in the same
      // way as the element's.
      if (el.constrainClass) el.constrainClass->elementSpec = elementSpec(el.constrainClass->elementSpec);
      el.specification = elementSpec(el.specification);
      out.push_back(Absyn::ELEMENTITEM{el});
    }
    return out;
  }

  Absyn::ElementSpec elementSpec(const Absyn::ElementSpec& spec) {
    if (const auto* cd = spec.is<Absyn::CLASSDEF>()) {
      try {
        // The nested class gets a copy of the walk because convertNested changes path and env.
        // With a shared walk, the second of two classes B and C declared in A would be given the
        // path A.B.C instead of A.C.
        Walk inner{conv, path, env};
        return Absyn::CLASSDEF{cd->replaceable_, inner.convertNested(cd->class_)};
      } catch (const Failure&) {
        // A nested class that cannot be converted is kept as it was, and the rest of the section
        // is still converted.
        return spec;
      }
    }
    if (const auto* comps = spec.is<Absyn::COMPONENTS>()) {
      const auto* tp = comps->typeSpec.is<Absyn::TPATH>();
      // The component converter needs a plain type path to find the component's class, so
      // components with another form of type are left alone.
      if (!tp) return spec;
      Absyn::COMPONENTS out = *comps;
      // One declaration can name several components; each has its own annotation but all share the
      // type path.
      for (Absyn::ComponentItem& item : out.components) item = componentItem(item, tp->path);
      return out;
    }
    return spec;
  }

  Absyn::ComponentItem componentItem(const Absyn::ComponentItem& item, const Absyn::Path& typePath) {
    if (!item.comment || !item.comment->annotation_) return item;
    Absyn::ComponentItem out = item;
    // The path and environment are those of the declaring class, since the type name is looked up
    // from there.
    out.comment->annotation_->elementArgs = transformComponentAnnList(
        item.comment->annotation_->elementArgs, {"Component"}, {}, path, typePath, conv.program(), env);
    return out;
  }

  // An annotation standing among the equations belongs to the class, while one in an equation's
  // comment goes to the connect converter, whatever the kind of equation. Equations nested inside
  // another equation are not visited.
  std::vector<Absyn::EquationItem> equationItems(const std::vector<Absyn::EquationItem>& items) {
    std::vector<Absyn::EquationItem> out;
    out.reserve(items.size());
    for (const Absyn::EquationItem& item : items) {
      if (const auto* a = item.is<Absyn::EQUATIONITEMANN>()) {
        out.push_back(Absyn::EQUATIONITEMANN{classAnn(a->annotation_)});
        continue;
      }
      const auto& eq = item.as<Absyn::EQUATIONITEM>();
      if (!eq.comment || !eq.comment->annotation_) {
        out.push_back(item);
        continue;
      }
      Absyn::EQUATIONITEM e = eq;
      e.comment->annotation_->elementArgs =
          transformConnectAnnList(eq.comment->annotation_->elementArgs, {"Connect"}, {}, conv.program());
      out.push_back(e);
    }
    return out;
  }

  // Only annotations standing among the statements are converted; a statement is copied together
  // with its own comment.
  std::vector<Absyn::AlgorithmItem> algorithmItems(const std::vector<Absyn::AlgorithmItem>& items) {
    std::vector<Absyn::AlgorithmItem> out;
    out.reserve(items.size());
    for (const Absyn::AlgorithmItem& item : items) {
      if (const auto* a = item.is<Absyn::ALGORITHMITEMANN>()) out.push_back(Absyn::ALGORITHMITEMANN{classAnn(a->annotation_)});
      else out.push_back(item);
    }
    return out;
  }

  // A class declared in the class being walked, converted with its own full
  // path and environment.
  Absyn::Class convertNested(const Absyn::Class& cls) {
    // The path has to be extended first, because convertClass fetches the environment for whatever
    // path is set.
    path = Absyn::joinPaths(path, Absyn::IDENT{cls->name});
    return convertClass(cls);
  }
};

// The environment is set before the body is walked, since the components in the body are resolved
// in it. Everything but the body is copied from cls.
Absyn::Class Walk::convertClass(const Absyn::Class& cls) {
  env = conv.classEnv(path);
  Absyn::CLASS out = cls.as<Absyn::CLASS>();
  out.body = classDef(cls->body);
  return out;
}

}  // namespace

// Converts one class and returns the new one; program serves for lookups and is not changed. A
// failure that reaches this level undoes the queued messages and noted warnings and is passed on.
Absyn::Class refactorGraphAnnInClass(const Absyn::Class& cls, const Absyn::Program& program,
                                     const Absyn::Path& enclosingPath) {
  // The environments are made for lookups only: what they queue is not
  // this conversion's to report.
  ErrorQueue::setCheckpoint();
  // The notes are kept in a static list, so leftovers of an earlier conversion must be cleared
  // first.
  forgetNotedWarnings();
  try {
    Conversion conv(program);
    // An empty identifier stands for the top level. Class M then has the path M, while with the
    // enclosing path A.B it has A.B.M.
    const auto* top = enclosingPath.is<Absyn::IDENT>();
    const Absyn::Path full = top && top->name.empty() ? Absyn::Path(Absyn::IDENT{cls->name})
                                                      : Absyn::joinPaths(enclosingPath, Absyn::IDENT{cls->name});
    Walk walk{conv, full, {}};
    Absyn::Class out = walk.convertClass(cls);
    // The roll back must come before the noted warnings are queued, or it would discard them too.
    ErrorQueue::rollBack();
    queueNotedWarnings();
    return out;
  } catch (const Failure&) {
    ErrorQueue::rollBack();
    forgetNotedWarnings();
    throw;
  }
}

Absyn::Class refactorGraphicalAnnotation(const Absyn::Program& program, const Absyn::Class& cls) {
  return refactorGraphAnnInClass(cls, program, Absyn::IDENT{""});
}

// For A.B.C the enclosing path is A.B. A single identifier has no part to strip, so the empty
// identifier is passed for the top level.
Absyn::Class refactorClassAt(const Absyn::Program& program, const Absyn::Path& path) {
  const Absyn::Class cls = Interactive::getPathedClassInProgram(path, program);
  const Absyn::Path enclosing = path.is<Absyn::IDENT>() ? Absyn::Path(Absyn::IDENT{""}) : Absyn::stripLast(path);
  return refactorGraphAnnInClass(cls, program, enclosing);
}

}  // namespace Refactor

// The total program of a model: the model and the classes it needs. Under
// the debug flag usedep the classes reached from the model are found by the
// class dependency collection; otherwise, and whenever that analysis fails,
// it is the whole program.
#include <memory>
#include <unordered_map>

#include "frontend/Ceval/compiled.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/instantiation.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/Interactive/dependencies.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace {

std::optional<Absyn::Path> getClassScope(const Absyn::Path& path) {
  if (const auto* fq = path.is<Absyn::FULLYQUALIFIED>()) return getClassScope(fq->path);
  if (path.is<Absyn::IDENT>()) return std::nullopt;
  return Absyn::stripLast(path);
}

Absyn::Path extendScope(const std::optional<Absyn::Path>& scope, const std::string& name) {
  if (!scope) return Absyn::IDENT{name};
  return Absyn::joinPaths(*scope, Absyn::IDENT{name});
}

// The classes of the program by path, found as getPathedClassInProgram
// finds them, each class's local classes indexed by name on its first
// lookup: the analysis looks up every class it reaches, and a scan of a
// package's list for each of them made the whole quadratic in its size.
class ClassIndex {
 public:
  explicit ClassIndex(const Absyn::Program& program) : program_(program) {}

  // The class at the path, or null where getPathedClassInProgram fails.
  const Absyn::Class* find(const Absyn::Path& path) {
    const Absyn::Path* p = &path;
    while (const auto* fq = p->is<Absyn::FULLYQUALIFIED>()) p = &fq->path;
    const auto* q = p->is<Absyn::QUALIFIED>();
    if (!top_) top_ = build(program_->classes);
    const Absyn::Class* c = top_->find(q ? q->name : p->as<Absyn::IDENT>().name);
    while (c && q) {
      p = &q->path;
      q = p->is<Absyn::QUALIFIED>();
      // A fully qualified part below the top names nothing.
      if (!q && !p->is<Absyn::IDENT>()) return nullptr;
      c = local(*c).find(q ? q->name : p->as<Absyn::IDENT>().name);
    }
    return c;
  }

 private:
  // A list's classes by name in the lookup's order: a class-extends entry
  // answers its base class name at once, as any other class its own name,
  // the first in walk order winning; a class-extends entry answers its own
  // name only where nothing answers at once, the last such one winning.
  struct Names {
    std::unordered_map<std::string, const Absyn::Class*> first, fallback;
    void offer(const Absyn::Class& c) {
      if (const auto* ce = c->body.is<Absyn::CLASS_EXTENDS>()) {
        first.emplace(ce->baseClassName, &c);
        fallback[c->name] = &c;
      } else {
        first.emplace(c->name, &c);
      }
    }
    const Absyn::Class* find(const std::string& name) const {
      if (auto it = first.find(name); it != first.end()) return it->second;
      if (auto it = fallback.find(name); it != fallback.end()) return it->second;
      return nullptr;
    }
  };

  static std::unique_ptr<Names> build(const std::vector<Absyn::Class>& classes) {
    auto names = std::make_unique<Names>();
    for (const Absyn::Class& c : classes) names->offer(c);
    return names;
  }

  // The local classes of a class: its sections from the last to the first,
  // items in order, class definitions without a constraining clause. A body
  // without sections has none.
  const Names& local(const Absyn::Class& cls) {
    auto [it, added] = locals_.try_emplace(&cls);
    if (!added) return *it->second;
    it->second = std::make_unique<Names>();
    const std::vector<Absyn::ClassPart>* parts = nullptr;
    if (const auto* b = cls->body.is<Absyn::PARTS>()) parts = &b->classParts;
    if (const auto* b = cls->body.is<Absyn::CLASS_EXTENDS>()) parts = &b->parts;
    if (!parts) return *it->second;
    for (auto part = parts->rbegin(); part != parts->rend(); ++part) {
      const std::vector<Absyn::ElementItem>* items = nullptr;
      if (const auto* pub = part->is<Absyn::PUBLIC>()) items = &pub->contents;
      if (const auto* pro = part->is<Absyn::PROTECTED>()) items = &pro->contents;
      if (!items) continue;
      for (const Absyn::ElementItem& item : *items) {
        const auto* ei = item.is<Absyn::ELEMENTITEM>();
        const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
        if (!el || el->constrainClass) continue;
        if (const auto* cd = el->specification.is<Absyn::CLASSDEF>()) it->second->offer(cd->class_);
      }
    }
    return *it->second;
  }

  const Absyn::Program& program_;
  std::unique_ptr<Names> top_;
  std::unordered_map<const Absyn::Class*, std::unique_ptr<Names>> locals_;
};

struct Analysis {
  const Absyn::Program& program;
  Env::Env env;
  AbsynDep::Depends table = AbsynDep::emptyDepends();
  ClassIndex classes{program};

  // The class's own uses, under its present path; its environment is the
  // enclosing package's for a short definition, its own for any other class.
  bool collectClass(const Absyn::Class& cls, const std::optional<Absyn::Path>& scope) {
    const Absyn::Path classPath = extendScope(scope, cls->name);
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt == 0 && !cls->body.is<Absyn::DERIVED>()) continue;
      try {
        const AbsynDep::Depends marked = AbsynDep::addEmptyDependency(table, classPath);
        const Env::Env classEnv = attempt == 0 ? getClassEnvNoElaborationScope(program, scope, env)
                                               : getClassEnvNoElaborationScope(program, classPath, env);
        table = buildClassDependsInClassDef(cls->body, classPath, Absyn::IDENT{cls->name}, marked, program, classEnv);
        return true;
      } catch (const Failure&) {
      }
    }
    return false;
  }

  // Every path to analyse, on a stack of its own: a long chain of uses does
  // not deepen the call stack. Each entry is analysed as the recursive
  // definition would, in the same order.
  void analyse(const Absyn::Path& start) {
    std::vector<std::pair<Absyn::Path, bool>> work{{start, false}};  // (path, own collection done)
    while (!work.empty()) {
      auto [path0, done] = work.back();
      work.pop_back();
      Absyn::Path path = path0;
      if (const auto* fq = path.is<Absyn::FULLYQUALIFIED>()) {
        if (done) continue;  // the continuation fails for a fully qualified path
        path = fq->path;
      }
      if (!done) {
        if (AbsynDep::avlTreeFind(table.uses, path)) continue;
        bool collected = false;
        if (const Absyn::Class* cls = classes.find(path)) collected = collectClass(*cls, getClassScope(path));
        // A package constant: a component of the class named by the rest
        // (looked up in the stored program only where that class exists).
        if (!collected && path.is<Absyn::QUALIFIED>()) {
          try {
            if (classes.find(Absyn::stripLast(path))) {
              const Absyn::ElementSpec element = getPathedComponentElementInProgram(path, program);
              const Absyn::Path own = extendScope(getClassScope(path), Absyn::pathLastIdent(path));
              table = buildClassDependsInEltSpec(false, element, own, path, table, program, env);
              collected = true;
            }
          } catch (const Failure&) {
          }
        }
        if (!collected) continue;
      }
      // The continuation: the classes the path uses, latest recorded first,
      // then for a qualified path its enclosing package.
      if (path.is<Absyn::QUALIFIED>()) work.push_back({Absyn::stripLast(path), false});
      if (auto uses = AbsynDep::avlTreeFind(table.uses, path))
        for (auto it = uses->rbegin(); it != uses->rend(); ++it) work.push_back({*it, false});
    }
  }
};

Absyn::Class createTopLevelTotalClass(const Absyn::Path& path) {
  std::string name = Absyn::pathString(path);
  for (char& c : name)
    if (c == '.') c = '_';
  const Absyn::ElementItem ext = Absyn::ELEMENTITEM{Absyn::ELEMENT{
      false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED, "", Absyn::EXTENDS{path, {}, std::nullopt}, Absyn::dummyInfo,
      std::nullopt}};
  return Absyn::CLASS{name, false, false, false, Absyn::R_MODEL{}, Absyn::PARTS{{Absyn::PUBLIC{{ext}}}, std::nullopt},
                      Absyn::dummyInfo};
}

Absyn::Program getTotalModelOnTop(const Absyn::Program& program, const Absyn::Path& path) {
  const auto& p = program.as<Absyn::PROGRAM>();
  if (path.is<Absyn::FULLYQUALIFIED>()) fail();
  if (path.is<Absyn::IDENT>()) return Absyn::PROGRAM{{getPathedClassInProgram(path, program)}, Absyn::TOP{}, p.globalBuildTimes};
  return Absyn::PROGRAM{{createTopLevelTotalClass(path)}, Absyn::TOP{}, p.globalBuildTimes};
}

Absyn::Program getTotalProgram2(const Absyn::Path& path, const Absyn::Program& program) {
  const SCode::Program scode = SCodeUtil::translateAbsyn2SCode(program);
  const Env::Env env = Inst::makeEnvFromProgram(Env::emptyCache(), scode, Absyn::IDENT{""}).second;
  Analysis a{program, env};
  a.analyse(path);
  AbsynDep::AvlTree used = AbsynDep::getUsesTransitive(a.table, path);
  used = AbsynDep::avlTreeAdd(used, path, {});
  const Absyn::Program extracted = extractProgram(program, used);
  const Absyn::Program top = getTotalModelOnTop(program, path);
  return updateProgram(extracted, top);
}

}  // namespace

Absyn::Program getTotalProgram(const Absyn::Path& path, const Absyn::Program& program) {
  if (ZubOptions::debugFlag("usedep")) {
    try {
      return getTotalProgram2(path, program);
    } catch (const Failure&) {
    }
  }
  return program;
}

Absyn::Program getTotalProgramLastClass(const Absyn::Program& program) {
  const auto& classes = program.as<Absyn::PROGRAM>().classes;
  require(!classes.empty());
  return getTotalProgram(Absyn::IDENT{classes.back()->name}, program);
}

}  // namespace Interactive

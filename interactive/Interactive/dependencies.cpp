// The class dependency collection: the walk over one class body (or one
// package constant) that records, for the class, every class, function and
// constant its names reach, each name made fully qualified in the class's
// environment.
#include <optional>
#include <string>
#include <unordered_set>

#include "frontend/Inst/instantiation.hpp"
#include "interactive/Interactive/dependencies.hpp"
#include "interactive/Interactive/edit.hpp"
#include "base/Builtin.hpp"
#include "model/Error.hpp"

namespace Interactive {

// Starts from an empty cache and keeps the path alone from the returned pair, so nothing the
// lookup caches is carried to the next call.
Absyn::Path absynMakeFullyQualified(const Absyn::Path& path, const Env::Env& env) {
  return Inst::makeFullyQualified(Env::emptyCache(), env, path).second;
}

namespace {

using Absyn::Path;

// The state of one walk. Methods add to table as they go and signal trouble with Failure; the
// nearest absorbed call, or a handler with its own copy of the table, decides how much is undone.
// Uses are entered under classPath, and env is the scope in which names are qualified.
struct Collect {
  // May be absent. Then p() and record fail, while visit returns early, so expressions add
  // nothing.
  std::optional<Path> classPath;
  // Used as the key for the equalityConstraint entry alone; the other entries go under classPath.
  Path className;
  AbsynDep::Depends table;
  // Held by reference, so the program must outlive the Collect.
  const Absyn::Program& program;
  Env::Env env;
  // Component names of the class body, which visit leaves out of the table. Filled by
  // localsOfParts alone, so a walk that starts at eltSpec has none, and loop iterators are not
  // entered.
  std::unordered_set<std::string> locals;

  // Also called for its failure alone, ahead of a lookup that would be pointless without a class
  // path.
  const Path& p() const {
    if (!classPath) fail();
    return *classPath;
  }
  void record(const Path& q) { table = AbsynDep::addDependency(table, p(), q); }
  Path qualify(const Path& x) const { return absynMakeFullyQualified(x, env); }

  // Runs one unit of the walk; when it fails, the unit contributes nothing.
  template <class F>
  void absorbed(F&& f) {
    // The copy is taken first because f may have recorded several uses before it fails; putting it
    // back removes those and keeps what earlier units recorded. A failure absorbed at an inner
    // level does not reach the outer one.
    const AbsynDep::Depends before = table;
    try {
      f();
    } catch (const Failure&) {
      table = before;
    }
  }

  // --- local variable structure ---------------------------------------------
  void localsOfParts(const std::vector<Absyn::ClassPart>& parts) {
    // Later sections first, as the definition builds the structure.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
      const std::vector<Absyn::ElementItem>* items = nullptr;
      if (const auto* pub = it->is<Absyn::PUBLIC>()) items = &pub->contents;
      if (const auto* pro = it->is<Absyn::PROTECTED>()) items = &pro->contents;
      if (!items) continue;
      // Names are gathered per section and reach locals only when the whole section has passed, so
      // a section that stops halfway enters none of those already seen.
      std::unordered_set<std::string> names;
      bool ok = true;
      // A section holding a unit definition as its k-th item reports it k
      // times, once per level the failure passes, and enters no name.
      for (std::size_t k = 0; k < items->size() && ok; ++k) {
        const auto* ei = (*items)[k].is<Absyn::ELEMENTITEM>();
        if (!ei || ei->element.is<Absyn::TEXT>()) continue;
        const auto* el = ei->element.is<Absyn::ELEMENT>();
        if (!el) {
          // With the unit definition as the third item k is 2, and the message is printed three
          // times.
          for (std::size_t i = 0; i <= k; ++i) print("createLocalVariableStruct2 failed\n");
          ok = false;
          break;
        }
        if (const auto* comps = el->specification.is<Absyn::COMPONENTS>())
          for (const Absyn::ComponentItem& ci : comps->components) names.insert(ci.component.name);
      }
      if (ok) locals.insert(names.begin(), names.end());
    }
  }

  // --- rule 1: class bodies ---------------------------------------------------
  void classDef(const Absyn::ClassDef& def) {
    // The names of the whole body are collected before any section is walked, so a reference to a
    // component declared further down is already known as local.
    if (const auto* parts = def.is<Absyn::PARTS>()) {
      localsOfParts(parts->classParts);
      classParts(parts->classParts);
    } else if (const auto* ce = def.is<Absyn::CLASS_EXTENDS>()) {
      localsOfParts(ce->parts);
      classParts(ce->parts);
    } else if (const auto* d = def.is<Absyn::DERIVED>()) {
      // A short class definition uses the class it is defined by and whatever its array dimensions
      // mention. No local names are collected, as there are no sections.
      typeSpec(d->typeSpec);
      arrayDim(d->attributes.arrayDim);
    } else if (def.is<Absyn::ENUMERATION>()) {
    } else {
      // Other kinds of body fail as a whole, and the failure goes on to the caller of classDef.
      fail();
    }
  }

  void classParts(const std::vector<Absyn::ClassPart>& parts) {
    for (const Absyn::ClassPart& part : parts) {
      if (const auto* pub = part.is<Absyn::PUBLIC>()) elements(pub->contents);
      else if (const auto* pro = part.is<Absyn::PROTECTED>()) elements(pro->contents);
      else if (const auto* e = part.is<Absyn::EQUATIONS>()) equations(e->contents, 0);
      else if (const auto* e = part.is<Absyn::INITIALEQUATIONS>()) equations(e->contents, 0);
      else if (const auto* a = part.is<Absyn::ALGORITHMS>()) algorithms(a->contents);
      else if (const auto* a = part.is<Absyn::INITIALALGORITHMS>()) algorithms(a->contents);
    }
  }

  void elements(const std::vector<Absyn::ElementItem>& items) {
    for (const Absyn::ElementItem& item : items) {
      const auto* ei = item.is<Absyn::ELEMENTITEM>();
      const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
      if (!el) continue;
      // The unit is a single element, so one declaration that cannot be resolved leaves its
      // neighbours' uses in the table. With descend false a local class is not entered.
      absorbed([&] { eltSpec(false, el->specification); });
    }
  }

  // --- rule 5: element specifications -------------------------------------------
  void eltSpec(bool descend, const Absyn::ElementSpec& spec) {
    if (const auto* cd = spec.is<Absyn::CLASSDEF>()) {
      // descend is true for redeclarations inside modifiers, where the class stands for a use by
      // the enclosing class. Only a short definition is accepted there.
      if (descend) {
        if (!cd->class_->body.is<Absyn::DERIVED>()) fail();
        // The inner walk keeps classPath, so its uses count for the enclosing class, but it has
        // its own environment and no locals. It works on a copy of the table, copied back after
        // success; a failure leaves this table as it was.
        Collect inner{classPath, Absyn::IDENT{cd->class_->name}, table, program,
                      getClassEnvNoElaborationScope(program, classPath, env), {}};
        inner.classDef(cd->class_->body);
        table = inner.table;
        return;
      }
      // The one local class that is noted here: an entry leads from className to its
      // equalityConstraint. The body is not walked, and a failure to add the entry is absorbed.
      if (cd->class_->name == "equalityConstraint") {
        absorbed([&] {
          table = AbsynDep::addDependency(table, className,
                                          Absyn::joinPaths(className, Absyn::IDENT{"equalityConstraint"}));
        });
      }
      return;
    }
    if (const auto* imp = spec.is<Absyn::IMPORT>()) {
      const Absyn::Import& i = imp->import_;
      Path path = Absyn::IDENT{""};
      if (const auto* n = i.is<Absyn::NAMED_IMPORT>()) path = n->path;
      if (const auto* q = i.is<Absyn::QUAL_IMPORT>()) path = q->path;
      if (const auto* u = i.is<Absyn::UNQUAL_IMPORT>()) path = u->path;
      p();
      record(absynCheckFullyQualified(path, env));
      return;
    }
    if (const auto* c = spec.is<Absyn::COMPONENTS>()) {
      // The type comes first and its failure leaves the method, so a declaration whose type is not
      // a plain path records nothing, neither its dimensions nor its modifiers.
      typeSpec(c->typeSpec);
      arrayDim(c->attributes.arrayDim);
      componentItems(c->components);
      return;
    }
    if (const auto* ex = spec.is<Absyn::EXTENDS>()) {
      const auto* id = ex->path.is<Absyn::IDENT>();
      // An external object class depends on its own constructor and destructor, so those two are
      // recorded in place of the base class. If that fails, the table is put back and the clause
      // is treated below like any other base class.
      if (id && id->name == "ExternalObject") {
        const AbsynDep::Depends before = table;
        try {
          record(Absyn::joinPaths(p(), Absyn::IDENT{"constructor"}));
          record(Absyn::joinPaths(p(), Absyn::IDENT{"destructor"}));
          elementArgs(ex->elementArg);
          return;
        } catch (const Failure&) {
          table = before;
        }
      }
      p();
      record(qualify(ex->path));
      elementArgs(ex->elementArg);
    }
  }

  void elementArgs(const std::vector<Absyn::ElementArg>& args) {
    for (const Absyn::ElementArg& a : args) {
      absorbed([&] {
        if (const auto* m = a.is<Absyn::MODIFICATION>()) {
          if (m->modification) modification(*m->modification);
        } else {
          // A redeclared short class is entered this way, so in a modifier such as redeclare model
          // M = N the use of N is recorded.
          eltSpec(true, a.as<Absyn::REDECLARATION>().elementSpec);
        }
      });
    }
  }

  void modification(const Absyn::Modification& m) {
    elementArgs(m.elementArgLst);
    if (m.expOption) exp(*m.expOption);
  }

  void componentItems(const std::vector<Absyn::ComponentItem>& items) {
    for (const Absyn::ComponentItem& ci : items) {
      // Differs from absorbed in that a failing item also ends the loop: uses from the items
      // before it stay, and the items after it are not visited.
      const AbsynDep::Depends before = table;
      try {
        if (ci.component.modification) modification(*ci.component.modification);
        if (ci.condition) exp(*ci.condition);
        arrayDim(ci.component.arrayDim);
      } catch (const Failure&) {
        table = before;
        return;
      }
    }
  }

  // Dimensions are walked before the type itself is recorded. The type name is not compared with
  // locals, since those are component names.
  void typeSpec(const Absyn::TypeSpec& ts) {
    const auto* tp = ts.is<Absyn::TPATH>();
    if (!tp) fail();
    p();
    if (tp->arrayDim) arrayDim(*tp->arrayDim);
    record(qualify(tp->path));
  }

  void arrayDim(const Absyn::ArrayDim& dims) {
    // A subscript without an expression, such as a colon, names nothing and is passed over.
    for (const Absyn::Subscript& s : dims)
      if (const auto* sub = s.is<Absyn::SUBSCRIPT>()) exp(sub->subScript);
  }

  // --- rules 13-14: equations ----------------------------------------------------
  // An if-equation walks the equations after it in its list before its own
  // condition, and the list's walk ends with it.
  void equations(const std::vector<Absyn::EquationItem>& items, std::size_t from) {
    for (std::size_t i = from; i < items.size(); ++i) {
      const auto* ei = items[i].is<Absyn::EQUATIONITEM>();
      if (!ei) continue;
      if (const auto* e = ei->equation_.is<Absyn::EQ_IF>()) {
        const AbsynDep::Depends before = table;
        try {
          elseIfEquations(e->elseIfBranches);
          equations(e->equationTrueItems, 0);
          equations(e->equationElseItems, 0);
          // In the list a, if, b the walk does a, then the branches of the if, then b through this
          // call with i + 1 = 2, and the condition last.
          equations(items, i + 1);
          exp(e->ifExp);
        } catch (const Failure&) {
          // Putting the table back also removes what the equations after the if had recorded, so
          // they are walked once more here.
          table = before;
          equations(items, i + 1);
        }
        // The rest of the list has been walked by the recursive call; going on would walk it a
        // second time.
        return;
      }
      absorbed([&] { equation(ei->equation_); });
    }
  }

  // Takes the equations of a branch before its condition, the reverse of algBranches. Serves
  // elsewhen branches as well.
  void elseIfEquations(const std::vector<std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>>>& branches) {
    for (const auto& [c, items] : branches) {
      equations(items, 0);
      exp(c);
    }
  }

  void equation(const Absyn::Equation& eq) {
    if (const auto* e = eq.is<Absyn::EQ_EQUALS>()) {
      exp(e->leftSide);
      exp(e->rightSide);
    } else if (const auto* e = eq.is<Absyn::EQ_FOR>()) {
      // A loop with several iterators contributes nothing, neither ranges nor body; the same holds
      // for loops in algorithms.
      if (e->iterators.size() != 1) return;
      if (e->iterators.front().second) exp(*e->iterators.front().second);
      equations(e->forEquations, 0);
    } else if (const auto* e = eq.is<Absyn::EQ_WHEN_E>()) {
      exp(e->whenExp);
      equations(e->whenEquations, 0);
      elseIfEquations(e->elseWhenEquations);
    } else if (const auto* e = eq.is<Absyn::EQ_NORETCALL>()) {
      const auto* fa = e->functionArgs.is<Absyn::FUNCTIONARGS>();
      // Returning instead of failing skips a call whose arguments are a reduction rather than an
      // argument list. Otherwise the arguments are walked first and the function is recorded last.
      if (!fa || !classPath) return;
      for (const Absyn::Exp& a : fa->args) exp(a);
      for (const Absyn::NamedArg& n : fa->argNames) exp(n.argValue);
      record(qualify(Absyn::crefToPath(e->functionName)));
    }
  }

  // --- rule 15: statements --------------------------------------------------------
  void algorithms(const std::vector<Absyn::AlgorithmItem>& items) {
    for (const Absyn::AlgorithmItem& item : items)
      if (const auto* ai = item.is<Absyn::ALGORITHMITEM>()) absorbed([&] { algorithm(ai->algorithm_); });
  }

  void algBranches(const std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>>& branches) {
    for (const auto& [c, items] : branches) {
      exp(c);
      algorithms(items);
    }
  }

  void algorithm(const Absyn::Algorithm& alg) {
    if (const auto* a = alg.is<Absyn::ALG_ASSIGN>()) {
      // The value side alone is walked; the assigned reference is not recorded as a use.
      exp(a->value);
    } else if (const auto* a = alg.is<Absyn::ALG_IF>()) {
      exp(a->ifExp);
      algorithms(a->trueBranch);
      algorithms(a->elseBranch);
      algBranches(a->elseIfAlgorithmBranch);
    } else if (const auto* a = alg.is<Absyn::ALG_FOR>()) {
      if (a->iterators.size() != 1) return;
      if (a->iterators.front().second) exp(*a->iterators.front().second);
      algorithms(a->forBody);
    } else if (const auto* a = alg.is<Absyn::ALG_WHILE>()) {
      exp(a->boolExpr);
      algorithms(a->whileBody);
    } else if (const auto* a = alg.is<Absyn::ALG_WHEN_A>()) {
      exp(a->boolExpr);
      algorithms(a->whenBody);
      algBranches(a->elseWhenAlgorithmBranch);
    } else if (const auto* a = alg.is<Absyn::ALG_NORETCALL>()) {
      // The call statement is wrapped as a call expression, so the function and its arguments are
      // recorded by the same traversal as calls inside expressions.
      exp(Absyn::CALL{a->functionCall, a->functionArgs});
    }
  }

  // --- rule 16: expressions, post-order ---------------------------------------------
  void visit(const Absyn::Exp& e) {
    if (!classPath) return;
    if (const auto* c = e.is<Absyn::CREF>()) {
      const std::string text = Absyn::printComponentRefStr(c->componentRef);
      const Path path = Absyn::crefToPath(Absyn::crefStripLastSubs(c->componentRef));
      // The comparison uses the printed reference, so x is dropped when the class declares x,
      // while x.y prints differently and goes on to be qualified.
      if (locals.count(text)) return;
      const Path q = qualify(path);
      // A name that the lookup leaves as written was not found, as with a loop iterator that names
      // nothing in env, and is not recorded. Called functions below are recorded without this
      // test.
      if (q.is<Absyn::FULLYQUALIFIED>()) record(q);
    } else if (const auto* c = e.is<Absyn::CALL>()) {
      record(qualify(Absyn::crefToPath(c->function_)));
    }
  }

  void exp(const Absyn::Exp& e) {
    auto visitor = [this](const std::pair<Absyn::Exp, int>& v) -> std::pair<Absyn::Exp, int> {
      // Absorbing at each node means an unresolvable name costs its own entry and the rest of the
      // expression is still recorded. The visitor hands its argument back unchanged; the traversal
      // is run for the table, and the integer is a dummy.
      absorbed([&] { visit(v.first); });
      return v;
    };
    Absyn::traverseExp(e, visitor, 0);
  }
};

}  // namespace

AbsynDep::Depends buildClassDependsInClassDef(const Absyn::ClassDef& def, const std::optional<Absyn::Path>& classPath,
                                              const Absyn::Path& className, const AbsynDep::Depends& table,
                                              const Absyn::Program& program, const Env::Env& env) {
  // The walk works on a copy of the table, so the caller's table is untouched and the additions
  // come back in the result. A failure of the body as a whole is not caught here.
  Collect c{classPath, className, table, program, env, {}};
  c.classDef(def);
  return c.table;
}

AbsynDep::Depends buildClassDependsInEltSpec(bool descend, const Absyn::ElementSpec& spec,
                                             const std::optional<Absyn::Path>& classPath, const Absyn::Path& className,
                                             const AbsynDep::Depends& table, const Absyn::Program& program,
                                             const Env::Env& env) {
  // The locals stay empty on this route, so a reference to a sibling constant is qualified and
  // recorded instead of being dropped as local.
  Collect c{classPath, className, table, program, env, {}};
  c.eltSpec(descend, spec);
  return c.table;
}

}  // namespace Interactive

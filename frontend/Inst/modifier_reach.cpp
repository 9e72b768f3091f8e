// Which short class definitions of a component's class the component's
// modifier can change. A modifier that only gives values to elements of the
// class (m(x = 3)) changes a definition such as package Medium = Gas(w =
// {0, c}) only when a name it sets is read by the definition's modifier,
// directly or through the declarations of the elements those names reach
// (parameter Real c = x). Every other form of modifier, and every name whose
// declaration is not at hand here, counts as reaching.
#include <set>

#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"

namespace Inst {

namespace {

using Names = std::set<std::string>;

// The names an expression reads (the first identifier of each reference and
// of each called function), added to names; false for a form not looked
// into. The names bound by an iterator are kept too: a name too many only
// makes the answer more cautious.
bool expNames(const Absyn::Exp& exp, Names& names);

bool subscriptNames(const std::vector<Absyn::Subscript>& subs, Names& names) {
  for (const Absyn::Subscript& s : subs)
    if (const Absyn::SUBSCRIPT* x = s.is<Absyn::SUBSCRIPT>(); x && !expNames(x->subScript, names))
      return false;
  return true;
}

bool crefNames(const Absyn::ComponentRef& cref, Names& names, bool first) {
  if (cref.is<Absyn::WILD>()) return true;
  if (const Absyn::CREF_IDENT* i = cref.is<Absyn::CREF_IDENT>()) {
    if (first) names.insert(i->name);
    return subscriptNames(i->subscripts, names);
  }
  const Absyn::CREF_QUAL& q = cref.as<Absyn::CREF_QUAL>();
  if (first) names.insert(q.name);
  return subscriptNames(q.subScripts, names) && crefNames(q.componentRef, names, false);
}

bool expListNames(const std::vector<Absyn::Exp>& exps, Names& names) {
  for (const Absyn::Exp& e : exps)
    if (!expNames(e, names)) return false;
  return true;
}

bool argNames(const Absyn::FunctionArgs& args, Names& names) {
  if (const Absyn::FUNCTIONARGS* f = args.is<Absyn::FUNCTIONARGS>()) {
    if (!expListNames(f->args, names)) return false;
    for (const Absyn::NamedArg& a : f->argNames)
      if (!expNames(a.argValue, names)) return false;
    return true;
  }
  const Absyn::FOR_ITER_FARG& r = args.as<Absyn::FOR_ITER_FARG>();
  for (const Absyn::ForIterator& it : r.iterators)
    if (it.second && !expNames(*it.second, names)) return false;
  return expNames(r.exp, names);
}

template <class Bin>
bool binaryNames(const Bin& b, Names& names) {
  return expNames(b.exp1, names) && expNames(b.exp2, names);
}

bool expNames(const Absyn::Exp& exp, Names& names) {
  if (exp.is<Absyn::INTEGER>() || exp.is<Absyn::REAL>() || exp.is<Absyn::STRING>() ||
      exp.is<Absyn::BOOL>() || exp.is<Absyn::END>())
    return true;
  if (const Absyn::CREF* c = exp.is<Absyn::CREF>()) return crefNames(c->componentRef, names, true);
  if (const Absyn::BINARY* b = exp.is<Absyn::BINARY>()) return binaryNames(*b, names);
  if (const Absyn::LBINARY* b = exp.is<Absyn::LBINARY>()) return binaryNames(*b, names);
  if (const Absyn::RELATION* b = exp.is<Absyn::RELATION>()) return binaryNames(*b, names);
  if (const Absyn::UNARY* u = exp.is<Absyn::UNARY>()) return expNames(u->exp, names);
  if (const Absyn::LUNARY* u = exp.is<Absyn::LUNARY>()) return expNames(u->exp, names);
  if (const Absyn::IFEXP* i = exp.is<Absyn::IFEXP>()) {
    if (!expNames(i->ifExp, names) || !expNames(i->trueBranch, names) ||
        !expNames(i->elseBranch, names))
      return false;
    for (const auto& [cond, value] : i->elseIfBranch)
      if (!expNames(cond, names) || !expNames(value, names)) return false;
    return true;
  }
  if (const Absyn::CALL* c = exp.is<Absyn::CALL>())
    return crefNames(c->function_, names, true) && argNames(c->functionArgs, names);
  if (const Absyn::ARRAY* a = exp.is<Absyn::ARRAY>()) return expListNames(a->arrayExp, names);
  if (const Absyn::MATRIX* m = exp.is<Absyn::MATRIX>()) {
    for (const std::vector<Absyn::Exp>& row : m->matrix)
      if (!expListNames(row, names)) return false;
    return true;
  }
  if (const Absyn::RANGE* r = exp.is<Absyn::RANGE>())
    return expNames(r->start, names) && (!r->step || expNames(*r->step, names)) &&
           expNames(r->stop, names);
  if (const Absyn::TUPLE* t = exp.is<Absyn::TUPLE>()) return expListNames(t->expressions, names);
  return false;
}

// The names a type name reads; false for a type with type arguments.
bool typeSpecNames(const Absyn::TypeSpec& ts, Names& names) {
  const Absyn::TPATH* t = ts.is<Absyn::TPATH>();
  if (t == nullptr) return false;
  // A path from the top-level scope names nothing of the class.
  if (!t->path.is<Absyn::FULLYQUALIFIED>()) names.insert(Absyn::pathFirstIdent(t->path));
  return !t->arrayDim || subscriptNames(*t->arrayDim, names);
}

// The names a modifier of a declaration reads; false for a redeclaration.
bool modNames(const SCode::Mod& mod, Names& names) {
  if (mod.is<SCode::NOMOD>()) return true;
  const SCode::MOD* m = mod.is<SCode::MOD>();
  if (m == nullptr) return false;
  if (m->binding && !expNames(m->binding->first, names)) return false;
  for (const SCode::SubMod& s : m->subModLst) {
    if (const SCode::NAMEMOD* n = s.is<SCode::NAMEMOD>()) {
      if (!modNames(n->modification, names)) return false;
    } else {
      const SCode::IDXMOD& x = s.as<SCode::IDXMOD>();
      if (!subscriptNames(x.subscripts, names) || !modNames(x.modification, names)) return false;
    }
  }
  return true;
}

// The names the component's modifier gives values to, when it does nothing
// else: each part names an element and gives it a value, with no modifier
// of its own, no redeclaration and no element index. No modifier sets
// nothing.
std::optional<Names> valuesSet(const Types::Mod& mod) {
  if (mod.is<Types::NOMOD>()) return Names{};
  const Types::MOD* m = mod.is<Types::MOD>();
  if (m == nullptr || m->eqModOption) return std::nullopt;
  Names set;
  for (const Types::SubMod& s : m->subModLst) {
    const Types::NAMEMOD* n = s.is<Types::NAMEMOD>();
    if (n == nullptr) return std::nullopt;
    if (const Types::MOD* sub = n->modification.is<Types::MOD>()) {
      if (!sub->subModLst.empty()) return std::nullopt;
    } else if (!n->modification.is<Types::NOMOD>()) {
      return std::nullopt;
    }
    set.insert(n->ident);
  }
  return set;
}

// The elements of a class or of one of its bases, with the names that the
// modifiers of the extends clauses leading to that base read: an element
// of the base may take its value from them (extends Base(c = x)).
struct Layer {
  const SCode::PARTS* parts;
  Names modReads;
};

struct ClassElements {
  std::vector<Layer> layers;
  // A base that could not be looked into: a name declared nowhere at hand
  // may be one of its elements.
  bool unknownBases = false;
  struct Found {
    const SCode::Element* element;
    const Names* modReads;
  };
  std::optional<Found> find(const std::string& name) const {
    for (const Layer& l : layers)
      for (const SCode::Element& e : l.parts->elements) {
        if (const SCode::COMPONENT* c = e.is<SCode::COMPONENT>(); c && c->name == name)
          return Found{&e, &l.modReads};
        if (const SCode::CLASSDEF* c = e.is<SCode::CLASSDEF>(); c && c->name == name)
          return Found{&e, &l.modReads};
      }
    return std::nullopt;
  }
};

bool declaresName(const SCode::PARTS& parts, const std::string& name) {
  for (const SCode::Element& e : parts.elements) {
    if (const SCode::COMPONENT* c = e.is<SCode::COMPONENT>(); c && c->name == name) return true;
    if (const SCode::CLASSDEF* c = e.is<SCode::CLASSDEF>(); c && c->name == name) return true;
  }
  return false;
}

// Adds the class with elements parts, whose scope is env, and its bases,
// each looked up in the scope of the class that extends it.
void addLayers(const Env::Cache& cache, const Env::Env& env, const SCode::PARTS& parts,
               const Names& reads, ClassElements& out, int depth) {
  out.layers.push_back(Layer{&parts, reads});
  for (const SCode::Element& e : parts.elements) {
    const SCode::EXTENDS* x = e.is<SCode::EXTENDS>();
    if (x == nullptr) continue;
    Names more = reads;
    // A base declared in the class itself, or one extended under a
    // redeclaration, is not looked into.
    if (depth > 32 || !modNames(x->modifications, more) || x->path.is<Absyn::FULLYQUALIFIED>() ||
        declaresName(parts, Absyn::pathFirstIdent(x->path))) {
      out.unknownBases = true;
      continue;
    }
    try {
      Lookup::ClassResult r = Lookup::lookupClass(cache, env, x->path, false);
      const SCode::PARTS* base = r.cls->classDef.is<SCode::PARTS>();
      if (base == nullptr) {
        out.unknownBases = true;
        continue;
      }
      addLayers(cache, Env::openScope(r.env, r.cls->encapsulatedPrefix, r.cls->name), *base, more,
                out, depth + 1);
    } catch (const Failure&) {
      out.unknownBases = true;
    }
  }
}

enum class Reach { NONE, THROUGH_OUTER, REACHED };

// Whether a modifier that sets the names in set may change the short
// definition def of the class with elements cls: a name def reads is set,
// or leads to a class of cls (whose bodies may read anything of it), or may
// be inherited from a base not looked into, or is not looked into. A
// definition the modifier cannot change that reads an outer element takes
// values from the inner one outside. A definition declared in a base reads
// what the extends modifiers leading to the base read, as well.
Reach reaches(const ClassElements& cls, const SCode::DERIVED& def, const Names& set,
              const Names& inheritedReads) {
  // An inherited definition may also be changed by the extends modifiers.
  Names pending = inheritedReads;
  if (!typeSpecNames(def.typeSpec, pending) || !modNames(def.modifications, pending) ||
      !subscriptNames(def.attributes.arrayDim, pending))
    return Reach::REACHED;
  Names seen;
  bool outer = false;
  while (!pending.empty()) {
    std::string name = *pending.begin();
    pending.erase(pending.begin());
    if (!seen.insert(name).second) continue;
    if (set.count(name) != 0) return Reach::REACHED;
    std::optional<ClassElements::Found> found = cls.find(name);
    if (!found) {
      // Declared outside the class, where no modifier of the component
      // reaches, unless a base not looked into declares it.
      if (cls.unknownBases) return Reach::REACHED;
      continue;
    }
    const SCode::COMPONENT* c = found->element->is<SCode::COMPONENT>();
    if (c == nullptr) return Reach::REACHED;
    // An outer element takes its value from an inner one outside, which
    // no modifier of the component sets.
    if (Absyn::isOuter(c->innerOuter)) {
      outer = true;
      continue;
    }
    Names more = *found->modReads;
    if (!typeSpecNames(c->typeSpec, more) || !modNames(c->modifications, more) ||
        !subscriptNames(c->attributes.arrayDims, more) ||
        (c->condition && !expNames(*c->condition, more)))
      return Reach::REACHED;
    for (const std::string& n : more)
      if (seen.count(n) == 0) pending.insert(n);
  }
  return outer ? Reach::THROUGH_OUTER : Reach::NONE;
}

// The names the statements read; false for a form not looked into.
bool statementsNames(const std::vector<Absyn::AlgorithmItem>& items, Names& names);

bool branchesNames(const std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>>& branches,
                   Names& names) {
  for (const auto& [cond, body] : branches)
    if (!expNames(cond, names) || !statementsNames(body, names)) return false;
  return true;
}

bool statementNames(const Absyn::Algorithm& alg, Names& names) {
  if (const Absyn::ALG_ASSIGN* a = alg.is<Absyn::ALG_ASSIGN>())
    return expNames(a->assignComponent, names) && expNames(a->value, names);
  if (const Absyn::ALG_IF* i = alg.is<Absyn::ALG_IF>())
    return expNames(i->ifExp, names) && statementsNames(i->trueBranch, names) &&
           branchesNames(i->elseIfAlgorithmBranch, names) && statementsNames(i->elseBranch, names);
  if (const Absyn::ALG_FOR* f = alg.is<Absyn::ALG_FOR>()) {
    for (const Absyn::ForIterator& it : f->iterators)
      if (it.second && !expNames(*it.second, names)) return false;
    return statementsNames(f->forBody, names);
  }
  if (const Absyn::ALG_WHILE* w = alg.is<Absyn::ALG_WHILE>())
    return expNames(w->boolExpr, names) && statementsNames(w->whileBody, names);
  if (const Absyn::ALG_WHEN_A* w = alg.is<Absyn::ALG_WHEN_A>())
    return expNames(w->boolExpr, names) && statementsNames(w->whenBody, names) &&
           branchesNames(w->elseWhenAlgorithmBranch, names);
  if (const Absyn::ALG_NORETCALL* c = alg.is<Absyn::ALG_NORETCALL>())
    return crefNames(c->functionCall, names, true) && argNames(c->functionArgs, names);
  return alg.is<Absyn::ALG_RETURN>() || alg.is<Absyn::ALG_BREAK>();
}

bool statementsNames(const std::vector<Absyn::AlgorithmItem>& items, Names& names) {
  for (const Absyn::AlgorithmItem& item : items)
    if (const Absyn::ALGORITHMITEM* a = item.is<Absyn::ALGORITHMITEM>(); a && !statementNames(a->algorithm_, names))
      return false;
  return true;
}

// The names a long class definition reads from the scope around it: those
// its declarations, bases, statements and external call read, less the
// names it declares itself. False for a form not looked into (equations, a
// class extending an inherited one, a nested class that is not a list of
// elements or a short definition).
bool classBodyNames(const SCode::Class& cls, Names& names, int depth) {
  const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>();
  if (parts == nullptr || depth > 32 || !parts->equations.empty() || !parts->initialEquations.empty())
    return false;
  Names read, own;
  for (const SCode::Element& e : parts->elements) {
    if (const SCode::COMPONENT* c = e.is<SCode::COMPONENT>()) {
      own.insert(c->name);
      if (!typeSpecNames(c->typeSpec, read) || !modNames(c->modifications, read) ||
          !subscriptNames(c->attributes.arrayDims, read) || (c->condition && !expNames(*c->condition, read)))
        return false;
    } else if (const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>()) {
      own.insert(cd->name);
      if (const SCode::DERIVED* d = cd->class_->classDef.is<SCode::DERIVED>()) {
        if (!typeSpecNames(d->typeSpec, read) || !modNames(d->modifications, read) ||
            !subscriptNames(d->attributes.arrayDim, read))
          return false;
      } else if (!classBodyNames(cd->class_, read, depth + 1)) {
        return false;
      }
    } else if (const SCode::EXTENDS* x = e.is<SCode::EXTENDS>()) {
      if (!x->path.is<Absyn::FULLYQUALIFIED>()) read.insert(Absyn::pathFirstIdent(x->path));
      if (!modNames(x->modifications, read)) return false;
    } else if (e.is<SCode::IMPORT>()) {
      return false;
    }
  }
  for (const std::vector<SCode::Algorithm>* section : {&parts->algorithms, &parts->initialAlgorithms})
    for (const SCode::Algorithm& a : *section)
      for (const Absyn::Algorithm& statement : a.statements)
        if (!statementNames(statement, read)) return false;
  if (parts->externalDecl)
    if (!expListNames(parts->externalDecl->args, read)) return false;
  for (const std::string& n : read)
    if (own.count(n) == 0) names.insert(n);
  return true;
}

// The names of the elements a modifier changes, whatever it does to them
// (a value, a modifier of their own, a redeclaration). Empty for a modifier
// that also binds the component itself or addresses array elements.
std::optional<Names> namesTouched(const Types::Mod& mod) {
  if (mod.is<Types::NOMOD>()) return Names{};
  Names touched;
  if (const Types::REDECL* r = mod.is<Types::REDECL>()) {
    for (const auto& [element, elementMod] : r->elements) touched.insert(SCode::elementName(element));
    return touched;
  }
  const Types::MOD& m = mod.as<Types::MOD>();
  if (m.eqModOption) return std::nullopt;
  for (const Types::SubMod& s : m.subModLst) {
    const Types::NAMEMOD* n = s.is<Types::NAMEMOD>();
    if (n == nullptr) return std::nullopt;
    touched.insert(n->ident);
  }
  return touched;
}

// Whether a modifier that changes the names in set may change what the
// function def of the class with elements cls computes: a name it reads,
// directly or through the declarations and classes of cls it leads to, is
// set, or may be inherited from a base not looked into.
bool functionReached(const ClassElements& cls, const SCode::Class& def, const Names& set,
                     const Names& inheritedReads) {
  Names pending = inheritedReads;
  if (!classBodyNames(def, pending, 0)) return true;
  Names seen;
  while (!pending.empty()) {
    std::string name = *pending.begin();
    pending.erase(pending.begin());
    if (!seen.insert(name).second) continue;
    if (set.count(name) != 0) return true;
    std::optional<ClassElements::Found> found = cls.find(name);
    if (!found) {
      if (cls.unknownBases) return true;
      continue;
    }
    Names more = *found->modReads;
    if (const SCode::COMPONENT* c = found->element->is<SCode::COMPONENT>()) {
      if (Absyn::isOuter(c->innerOuter)) continue;
      if (!typeSpecNames(c->typeSpec, more) || !modNames(c->modifications, more) ||
          !subscriptNames(c->attributes.arrayDims, more) || (c->condition && !expNames(*c->condition, more)))
        return true;
    } else {
      const SCode::CLASSDEF& cd = found->element->as<SCode::CLASSDEF>();
      if (const SCode::DERIVED* d = cd.class_->classDef.is<SCode::DERIVED>()) {
        if (!typeSpecNames(d->typeSpec, more) || !modNames(d->modifications, more) ||
            !subscriptNames(d->attributes.arrayDim, more))
          return true;
      } else if (!classBodyNames(cd.class_, more, 0)) {
        return true;
      }
    }
    for (const std::string& n : more)
      if (seen.count(n) == 0) pending.insert(n);
  }
  return false;
}

ClassElements classElements(const Env::Cache& cache, const Env::Env& env, const SCode::PARTS& parts) {
  ClassElements elements;
  addLayers(cache, env, parts, Names{}, elements, 0);
  return elements;
}

}  // namespace

std::vector<const SCode::PARTS*> classAndBases(const Env::Cache& cache, const Env::Env& env,
                                               const SCode::Class& cls) {
  const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>();
  if (parts == nullptr) return {};
  std::vector<const SCode::PARTS*> out;
  for (const Layer& l : classElements(cache, env, *parts).layers) out.push_back(l.parts);
  return out;
}

OutOfReach classesOutOfReach(const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod,
                             const SCode::Class& cls) {
  std::optional<Names> set = valuesSet(mod);
  const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>();
  if (!set || parts == nullptr) return {};
  const ClassElements elements = classElements(cache, env, *parts);
  OutOfReach out;
  Names done;
  for (const Layer& l : elements.layers)
    for (const SCode::Element& e : l.parts->elements) {
      const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
      if (cd == nullptr || set->count(cd->name) != 0 || !done.insert(cd->name).second) continue;
      const SCode::DERIVED* d = cd->class_->classDef.is<SCode::DERIVED>();
      if (d == nullptr) continue;
      switch (reaches(elements, *d, *set, l.modReads)) {
        case Reach::NONE: out.plain.push_back(cd->name); break;
        case Reach::THROUGH_OUTER: out.throughOuter.push_back(cd->name); break;
        case Reach::REACHED: break;
      }
    }
  return out;
}

std::vector<std::string> functionsInReach(const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod,
                                          const SCode::Class& cls) {
  const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>();
  if (parts == nullptr || mod.is<Types::NOMOD>()) return {};
  const ClassElements elements = classElements(cache, env, *parts);
  std::optional<Names> set = namesTouched(mod);
  std::vector<std::string> out;
  Names done;
  for (const Layer& l : elements.layers)
    for (const SCode::Element& e : l.parts->elements) {
      const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
      if (cd == nullptr || !done.insert(cd->name).second) continue;
      const SCode::Restriction& r = cd->class_->restriction;
      if (!(SCode::isFunctionOrExtFunction(r) || r.is<SCode::RECORD>()) || !cd->class_->classDef.is<SCode::PARTS>())
        continue;
      if (!set || set->count(cd->name) != 0 || functionReached(elements, cd->class_, *set, l.modReads))
        out.push_back(cd->name);
    }
  return out;
}

}  // namespace Inst

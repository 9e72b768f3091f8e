// Which short class definitions of a component's class the component's
// modifier can change. A modifier that only gives values to elements of the
// class (m(x = 3)) changes a definition such as package Medium = Gas(w =
// {0, c}) only when a name it sets is read by the definition's modifier,
// directly or through the declarations of the elements those names reach
// (parameter Real c = x). Every other form of modifier, and every name whose
// declaration is not at hand here, counts as reaching.
#include <set>

#include "frontend/Inst.hpp"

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
// of its own, no redeclaration and no element index.
std::optional<Names> valuesSet(const Types::Mod& mod) {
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

struct ClassElements {
  const SCode::PARTS* parts = nullptr;
  bool hasBases = false;
  const SCode::Element* find(const std::string& name) const {
    for (const SCode::Element& e : parts->elements) {
      if (const SCode::COMPONENT* c = e.is<SCode::COMPONENT>(); c && c->name == name) return &e;
      if (const SCode::CLASSDEF* c = e.is<SCode::CLASSDEF>(); c && c->name == name) return &e;
    }
    return nullptr;
  }
};

// Whether a modifier that sets the names in set may change the short
// definition def of the class with elements cls: a name def reads is set,
// or leads to a class of cls (whose bodies may read anything of it), or may
// be inherited from a base, or is not looked into.
bool reaches(const ClassElements& cls, const SCode::DERIVED& def, const Names& set) {
  Names pending;
  if (!typeSpecNames(def.typeSpec, pending) || !modNames(def.modifications, pending) ||
      !subscriptNames(def.attributes.arrayDim, pending))
    return true;
  Names seen;
  while (!pending.empty()) {
    std::string name = *pending.begin();
    pending.erase(pending.begin());
    if (!seen.insert(name).second) continue;
    if (set.count(name) != 0) return true;
    const SCode::Element* e = cls.find(name);
    if (e == nullptr) {
      // Declared outside the class, where no modifier of the component
      // reaches, unless a base declares it.
      if (cls.hasBases) return true;
      continue;
    }
    // An outer element takes its value from an inner one outside.
    const SCode::COMPONENT* c = e->is<SCode::COMPONENT>();
    if (c == nullptr || Absyn::isOuter(c->innerOuter)) return true;
    Names more;
    if (!typeSpecNames(c->typeSpec, more) || !modNames(c->modifications, more) ||
        !subscriptNames(c->attributes.arrayDims, more) ||
        (c->condition && !expNames(*c->condition, more)))
      return true;
    for (const std::string& n : more)
      if (seen.count(n) == 0) pending.insert(n);
  }
  return false;
}

}  // namespace

std::vector<std::string> classesOutOfReach(const Types::Mod& mod, const SCode::Class& cls) {
  std::optional<Names> set = valuesSet(mod);
  const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>();
  if (!set || parts == nullptr) return {};
  ClassElements elements{parts, false};
  for (const SCode::Element& e : parts->elements)
    if (e.is<SCode::EXTENDS>()) elements.hasBases = true;
  std::vector<std::string> out;
  for (const SCode::Element& e : parts->elements) {
    const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
    if (cd == nullptr || set->count(cd->name) != 0) continue;
    const SCode::DERIVED* d = cd->class_->classDef.is<SCode::DERIVED>();
    if (d != nullptr && !reaches(elements, *d, *set)) out.push_back(cd->name);
  }
  return out;
}

}  // namespace Inst

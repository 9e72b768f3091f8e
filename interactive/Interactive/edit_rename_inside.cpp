// Renaming a component inside one class: declarations of the old name get the
// new one, and every reference that starts with the old reference starts with
// the new one instead: in equations, algorithms, expressions of every kind
// (call arguments, subscripts), bindings, modifiers of declarations, extends
// clauses and short class definitions (a modifier's target is read from the
// component or base class it modifies) and external declarations. A
// construct that cannot be rewritten refuses the rename of the class.
#include <algorithm>
#include <unordered_set>
#include <utility>

#include "interactive/Interactive.hpp"
#include "interactive/Interactive/edit.hpp"
#include "base/Builtin.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace {

// Rewrites the leading identifiers of `ref` and keeps the rest. Identifiers are matched by name
// alone: subscripts come from `ref`, and those written in `oldRef` or `newRef` are ignored. With
// old `a.b` and new `a.c`, `a[1].b.x` becomes `a[1].c.x`: the first step matches `a`, and the
// recursion then sees `b.x` with old `b` and new `c`.
Absyn::ComponentRef replaceStart2(const Absyn::ComponentRef& ref, const Absyn::ComponentRef& oldRef,
                                  const Absyn::ComponentRef& newRef) {
  const auto* oi = oldRef.is<Absyn::CREF_IDENT>();
  const auto* ni = newRef.is<Absyn::CREF_IDENT>();
  // Both are down to one identifier, so this step decides the last name to replace. Old `x`, new
  // `z`: `x[2]` becomes `z[2]`, and `x[2].y` becomes `z[2].y` with its tail untouched.
  if (oi && ni) {
    if (const auto* ri = ref.is<Absyn::CREF_IDENT>())
      return ri->name == oi->name ? Absyn::ComponentRef(Absyn::CREF_IDENT{ni->name, ri->subscripts}) : ref;
    if (const auto* rq = ref.is<Absyn::CREF_QUAL>())
      return rq->name == oi->name ? Absyn::ComponentRef(Absyn::CREF_QUAL{ni->name, rq->subScripts, rq->componentRef})
                                  : ref;
    // Reference forms other than a plain or qualified identifier have no leading name to compare
    // and stay as they are.
    return ref;
  }
  const auto* oq = oldRef.is<Absyn::CREF_QUAL>();
  const auto* nq = newRef.is<Absyn::CREF_QUAL>();
  const auto* rq = ref.is<Absyn::CREF_QUAL>();
  // Both rule references must still have a further identifier here, and so must `ref`: with old
  // `a.b`, a bare `a` is left alone because it does not reach the renamed component.
  if (oq && nq && rq && rq->name == oq->name)
    return Absyn::CREF_QUAL{nq->name, rq->subScripts, replaceStart2(rq->componentRef, oq->componentRef, nq->componentRef)};
  // Also reached when the old and new references differ in length, such as old `a` and new `b.c`.
  // The shape of a reference is not changed, which is what lets dropFirst count identifiers.
  return ref;
}

// The reference with `prefix` in front (none: the reference itself).
Absyn::ComponentRef prefixed(const std::optional<Absyn::ComponentRef>& prefix, const Absyn::ComponentRef& ref) {
  return prefix ? Absyn::joinCrefs(*prefix, ref) : ref;
}

// The reference without its first n identifiers (the replacement keeps the
// number of identifiers, so a prefix put in front is taken off again).
Absyn::ComponentRef dropFirst(const Absyn::ComponentRef& ref, size_t n) {
  // Walks by pointer and copies only the remainder: dropping 1 from `a.b.c` gives `b.c`. `n` must
  // be smaller than the number of identifiers, since each step demands a qualified reference.
  const Absyn::ComponentRef* r = &ref;
  for (; n > 0; --n) r = &r->as<Absyn::CREF_QUAL>().componentRef;
  return *r;
}

// Counts the identifiers along the qualified chain: `a` gives 1 and `a.b.c` gives 3. relativeCref
// uses it to know how much of a prefix to take off again.
size_t identCount(const Absyn::ComponentRef& ref) {
  size_t n = 1;
  for (const Absyn::ComponentRef* r = &ref; const auto* q = r->is<Absyn::CREF_QUAL>(); r = &q->componentRef) ++n;
  return n;
}

// A construct the rename cannot rewrite: the rename of the class is refused.
struct Refused {};

// One rule applied inside a class.
struct Renamer {
  // Held by reference, so both arguments of the constructor must outlive the Renamer.
  const Absyn::ComponentRef& oldRef;
  const Absyn::ComponentRef& newRef;
  // Set together or both empty; spec tests only `oldName` before it reads `newName`.
  std::optional<std::string> oldName, newName;  // the names a declaration matches and gets
  std::string first;                            // the first identifier of the old reference
  // Set: the references written by class path are rewritten instead, from
  // the class `usingPath` names.
  const ClassPathReferences* paths = nullptr;
  // Outermost name first. It and `usingClasses` must be set whenever `paths` is, because inside
  // and names dereference them without a check.
  const std::vector<std::string>* usingPath = nullptr;
  const std::vector<const Absyn::Class*>* usingClasses = nullptr;  // the classes of usingPath
  // Set by pathCref and callArgs when they change something, which tells renameClassPathReferences
  // whether the class has to be replaced. It is mutable because the whole traversal is const.
  mutable bool touched = false;
  // Set: the first identifier of every name the class reads (references,
  // called functions, types, base classes, iterators) is gathered here.
  std::unordered_set<std::string>* reads = nullptr;

  // The names come from converting the references to paths. A qualified old reference such as
  // `a.b` yields a dotted name, which equals no single declared name, so then only references and
  // modifier targets change and no declaration of this class does.
  Renamer(const Absyn::ComponentRef& o, const Absyn::ComponentRef& n) : oldRef(o), newRef(n) {
    try {
      oldName = Absyn::pathString(Absyn::crefToPath(o));
      newName = Absyn::pathString(Absyn::crefToPath(n));
    } catch (const Failure&) {
      // The first conversion may have succeeded before the second failed, so both are cleared.
      // Without names, references are still rewritten but declarations keep theirs.
      oldName.reset();
      newName.reset();
    }
    if (const auto* q = o.is<Absyn::CREF_QUAL>()) first = q->name;
    if (const auto* i = o.is<Absyn::CREF_IDENT>()) first = i->name;
  }

  // Being noreturn, it can stand as the last statement of exp, equation and algorithm in place of
  // a returned value.
  [[noreturn]] static void refuse() { throw Refused{}; }

  // Records only the first identifier, as that is the one looked up from the class; the later ones
  // are looked up inside what it names. `a.b.c` records `a`. Does nothing unless `reads` is set.
  void read(const Absyn::ComponentRef& r) const {
    if (!reads) return;
    if (const auto* q = r.is<Absyn::CREF_QUAL>()) reads->insert(q->name);
    if (const auto* i = r.is<Absyn::CREF_IDENT>()) reads->insert(i->name);
  }
  // Leading fully qualified markers are stripped first, so `.A.B` and `A.B` both record `A`.
  void read(const Absyn::Path& p) const {
    if (!reads) return;
    const Absyn::Path* q = &p;
    while (const auto* fq = q->is<Absyn::FULLYQUALIFIED>()) q = &fq->path;
    if (const auto* qq = q->is<Absyn::QUALIFIED>()) reads->insert(qq->name);
    if (const auto* i = q->is<Absyn::IDENT>()) reads->insert(i->name);
  }
  void read(const std::vector<Absyn::ForIterator>& its) const {
    if (reads)
      for (const Absyn::ForIterator& it : its) reads->insert(it.first);
  }

  // Whether a name declared by an iterator hides the references of the rule.
  bool hides(const std::vector<Absyn::ForIterator>& iterators) const {
    // Compares with the first identifier only: with old `i.x`, a loop over `i` hides the rule,
    // because inside it `i` is the iterator and not the component.
    for (const Absyn::ForIterator& it : iterators)
      if (it.first == first) return true;
    return false;
  }

  // Only subscripts that carry an expression are rewritten; a whole-dimension subscript passes
  // through.
  std::vector<Absyn::Subscript> subscripts(const std::vector<Absyn::Subscript>& subs) const {
    std::vector<Absyn::Subscript> out = subs;
    for (Absyn::Subscript& s : out)
      if (const auto* e = s.is<Absyn::SUBSCRIPT>()) s = Absyn::SUBSCRIPT{exp(e->subScript)};
    return out;
  }

  // The subscripts at every identifier rewritten.
  Absyn::ComponentRef crefSubscripts(const Absyn::ComponentRef& r) const {
    if (const auto* i = r.is<Absyn::CREF_IDENT>()) return Absyn::CREF_IDENT{i->name, subscripts(i->subscripts)};
    if (const auto* q = r.is<Absyn::CREF_QUAL>())
      return Absyn::CREF_QUAL{q->name, subscripts(q->subScripts), crefSubscripts(q->componentRef)};
    return r;
  }

  // The head is replaced first and the subscripts after it. The replacement carries over the
  // reference's own subscripts, so each is then rewritten once: with old `x` and new `y`, `x[x]`
  // becomes `y[x]` and then `y[y]`. In path mode the head goes through pathCref and `oldRef` is
  // not consulted.
  Absyn::ComponentRef cref(const Absyn::ComponentRef& r) const {
    read(r);
    if (paths) return crefSubscripts(pathCref(r));
    return crefSubscripts(replaceStart2(r, oldRef, newRef));
  }

  // Whether the class the reference is read in lies inside `enclosing`, so
  // that a path written without those identifiers may name the class.
  bool inside(const std::vector<std::string>& enclosing) const {
    // True when `enclosing` is a leading part of `usingPath`: `{A, B}` holds for a class `A.B.C`,
    // while `{A, B, C}` does not hold for `A.B`. The length test also keeps the index below within
    // `usingPath`.
    if (enclosing.size() > usingPath->size()) return false;
    for (size_t i = 0; i < enclosing.size(); ++i)
      if (enclosing[i] != (*usingPath)[i]) return false;
    return true;
  }

  // What a path written as `spelled` names from the class read in, inside
  // `enclosing`: the class inside `enclosing` where the classes in between
  // declare nothing of its first name and inherit and import nothing, surely
  // not that class where the innermost of them to declare the name neither
  // inherits nor imports, and otherwise unknown.
  enum class Names { surely, not_, unknown };
  // Follows the lookup of the first name outwards from the innermost class. For `enclosing` `{P}`
  // and a class `P.A.B`, it examines `B` and then `A`, and stops before `P`, which is where the
  // renamed class is expected. The first class that declares the name or may bring it in from
  // elsewhere settles the answer.
  Names names(const std::vector<std::string>& enclosing, const std::string& spelled) const {
    const std::string name = spelled.substr(0, spelled.find('.'));
    // The decrement sits in the condition, so `d` is a valid index in the body and the unsigned
    // counter does not wrap when `enclosing` is empty.
    for (size_t d = usingClasses->size(); d-- > enclosing.size();) {
      const auto* body = (*(*usingClasses)[d])->body.is<Absyn::PARTS>();
      // Without a plain list of sections, such as in a short class definition, the declared names
      // cannot be listed here, so nothing can be ruled out.
      if (!body) return Names::unknown;
      bool declares = false, opens = false;
      for (const Absyn::ELEMENT* el : Session::sectionElements(body->classParts)) {
        const Absyn::ElementSpec& sp = el->specification;
        // An extends or import clause may supply the name without it appearing in this class.
        if (sp.is<Absyn::EXTENDS>() || sp.is<Absyn::IMPORT>()) opens = true;
        if (const auto* cd = sp.is<Absyn::CLASSDEF>(); cd && cd->class_->name == name) declares = true;
        if (const auto* cs = sp.is<Absyn::COMPONENTS>())
          for (const Absyn::ComponentItem& ci : cs->components)
            if (ci.component.name == name) declares = true;
      }
      // A local declaration shadows the class further out, so the spelling means something else.
      // If the class also inherits or imports, the answer stays open and the caller refuses rather
      // than guesses.
      if (declares) return opens ? Names::unknown : Names::not_;
      if (opens) return Names::unknown;
    }
    return Names::surely;
  }

  // A reference whose leading identifiers spell the class of a rule.
  Absyn::ComponentRef pathCref(const Absyn::ComponentRef& r) const {
    // Grows the spelling one identifier at a time and looks each one up: `A.B.x` tries `A` and
    // then `A.B`. The last identifier is not tried, because a component must follow the class
    // path. Subscripts are left out of the spelling.
    std::string spelled;
    for (const Absyn::ComponentRef* p = &r; const auto* q = p->is<Absyn::CREF_QUAL>(); p = &q->componentRef) {
      spelled += spelled.empty() ? q->name : "." + q->name;
      const auto found = paths->bySpelling.find(spelled);
      if (found == paths->bySpelling.end()) continue;
      for (const ClassPathReferences::Entry& e : found->second) {
        Absyn::ComponentRef out = replaceStart2(r, e.spelledOld, e.spelledNew);
        // The class matches but the component after it is not the renamed one. Testing this before
        // the scope checks keeps an unclear spelling from refusing the rename when nothing would
        // change anyway.
        if (out == r) continue;
        // An empty `enclosing` means the path was spelled out in full, which needs no scope check.
        // A shortened spelling counts only within the classes it leaves out.
        if (!e.enclosing.empty() && !inside(e.enclosing)) continue;
        if (!e.enclosing.empty()) {
          const Names n = names(e.enclosing, spelled);
          if (n == Names::not_) continue;
          // This type is not caught inside the traversal, so it leaves through
          // renameClassPathReferences with the text of the reference in question.
          if (n == Names::unknown) throw ClassPathRefused{Absyn::printComponentRefStr(r)};
        }
        // The first rule that applies ends the search, so a reference is rewritten by one rule at
        // most.
        touched = true;
        return out;
      }
    }
    return r;
  }

  // The named arguments of a call of a class whose input is renamed.
  Absyn::FunctionArgs callArgs(const Absyn::ComponentRef& function, Absyn::FunctionArgs args) const {
    // Expects arguments whose values functionArgs has already rewritten; only the argument names
    // are changed here. With a rule for input `u` to `v` of class `A.f`, the call `A.f(u = 1)`
    // becomes `A.f(v = 1)`.
    read(function);
    auto* f = args.is<Absyn::FUNCTIONARGS>();
    if (!paths || !f || f->argNames.empty()) return args;
    std::string spelled;
    // Unlike in pathCref, the last identifier belongs to the spelling, since the whole function
    // name is the class path.
    for (const Absyn::ComponentRef* p = &function;;) {
      if (const auto* q = p->is<Absyn::CREF_QUAL>()) {
        spelled += spelled.empty() ? q->name : "." + q->name;
        p = &q->componentRef;
      } else if (const auto* i = p->is<Absyn::CREF_IDENT>()) {
        spelled += spelled.empty() ? i->name : "." + i->name;
        break;
      } else {
        return args;
      }
    }
    const auto found = paths->bySpelling.find(spelled);
    if (found == paths->bySpelling.end()) return args;
    Absyn::FUNCTIONARGS out = *f;
    for (const ClassPathReferences::Entry& e : found->second) {
      // Such a rule has an old or new reference of more than one identifier, which cannot be the
      // name of an argument.
      if (!e.argOld) continue;
      for (Absyn::NamedArg& n : out.argNames) {
        if (n.argName != *e.argOld) continue;
        // The same scope checks as in pathCref, made only once an argument name matches, so that
        // calls without the renamed input cannot cause a refusal.
        if (!e.enclosing.empty() && !inside(e.enclosing)) continue;
        if (!e.enclosing.empty()) {
          const Names named = names(e.enclosing, spelled);
          if (named == Names::not_) continue;
          if (named == Names::unknown) throw ClassPathRefused{spelled + "(" + n.argName + ")"};
        }
        n.argName = *e.argNew;
        touched = true;
      }
    }
    return out;
  }

  // A reference read from the component or class `prefix` names.
  Absyn::ComponentRef relativeCref(const std::optional<Absyn::ComponentRef>& prefix, const Absyn::ComponentRef& r) const {
    // A modifier target names an element of what is being modified and is not written through a
    // class path, so in path mode only its subscripts can change.
    if (paths) return crefSubscripts(r);
    if (!prefix) return cref(r);
    // The target is completed with its prefix, rewritten and cut back. With old `a.b` and new
    // `a.c`, the declaration `T a(b = 1)` gives prefix `a` and target `b`: `a.b` becomes `a.c`,
    // and dropping one identifier leaves `c`. With old `a` and new `z`, `a.b` becomes `z.b` and
    // the target is still `b`.
    const Absyn::ComponentRef full = replaceStart2(prefixed(prefix, r), oldRef, newRef);
    return crefSubscripts(dropFirst(full, identCount(*prefix)));
  }

  template <class T, class F>
  std::vector<T> list(const std::vector<T>& items, F&& one) const {
    std::vector<T> out;
    out.reserve(items.size());
    for (const T& item : items) out.push_back(one(item));
    return out;
  }

  std::vector<Absyn::Exp> expList(const std::vector<Absyn::Exp>& l) const {
    return list(l, [&](const Absyn::Exp& e) { return exp(e); });
  }

  // The ranges are rewritten even where an iterator hides the rule; the iterator names are
  // declarations of their own and stay.
  std::vector<Absyn::ForIterator> iterators(const std::vector<Absyn::ForIterator>& its) const {
    read(its);
    std::vector<Absyn::ForIterator> out = its;
    for (Absyn::ForIterator& it : out)
      if (it.second) it.second = exp(*it.second);
    return out;
  }

  Absyn::FunctionArgs functionArgs(const Absyn::FunctionArgs& args) const {
    if (const auto* f = args.is<Absyn::FUNCTIONARGS>()) {
      std::vector<Absyn::NamedArg> named = f->argNames;
      // Argument names belong to the called function and are left alone here; callArgs deals with
      // them.
      for (Absyn::NamedArg& n : named) n.argValue = exp(n.argValue);
      return Absyn::FUNCTIONARGS{expList(f->args), std::move(named)};
    }
    const auto& r = args.as<Absyn::FOR_ITER_FARG>();
    // The iterators' names hide what the rule renames inside the reduction.
    return Absyn::FOR_ITER_FARG{hides(r.iterators) ? r.exp : exp(r.exp), iterators(r.iterators)};
  }

  Absyn::Exp exp(const Absyn::Exp& e) const {
    using namespace Absyn;
    if (e.is<INTEGER>() || e.is<REAL>() || e.is<STRING>() || e.is<BOOL>() || e.is<END>()) return e;
    if (const auto* r = e.is<CREF>()) return CREF{cref(r->componentRef)};
    if (const auto* r = e.is<BINARY>()) {
      Exp a = exp(r->exp1);
      return BINARY{a, r->op, exp(r->exp2)};
    }
    if (const auto* r = e.is<LBINARY>()) {
      Exp a = exp(r->exp1);
      return LBINARY{a, r->op, exp(r->exp2)};
    }
    if (const auto* r = e.is<RELATION>()) {
      Exp a = exp(r->exp1);
      return RELATION{a, r->op, exp(r->exp2)};
    }
    if (const auto* r = e.is<UNARY>()) return UNARY{r->op, exp(r->exp)};
    if (const auto* r = e.is<LUNARY>()) return LUNARY{r->op, exp(r->exp)};
    if (const auto* r = e.is<IFEXP>()) {
      Exp c = exp(r->ifExp);
      Exp t = exp(r->trueBranch);
      Exp f = exp(r->elseBranch);
      auto branches = list(r->elseIfBranch, [&](const std::pair<Exp, Exp>& b) {
        Exp bc = exp(b.first);
        return std::pair<Exp, Exp>{bc, exp(b.second)};
      });
      return IFEXP{c, t, f, branches};
    }
    // The function's name is a class path, not a component.
    if (const auto* r = e.is<CALL>()) return CALL{r->function_, callArgs(r->function_, functionArgs(r->functionArgs))};
    if (const auto* r = e.is<PARTEVALFUNCTION>())
      return PARTEVALFUNCTION{r->function_, callArgs(r->function_, functionArgs(r->functionArgs))};
    if (const auto* r = e.is<ARRAY>()) return ARRAY{expList(r->arrayExp)};
    if (const auto* r = e.is<TUPLE>()) return TUPLE{expList(r->expressions)};
    if (const auto* r = e.is<MATRIX>())
      return MATRIX{list(r->matrix, [&](const std::vector<Exp>& row) { return expList(row); })};
    if (const auto* r = e.is<RANGE>()) {
      Exp start = exp(r->start);
      std::optional<Exp> step;
      if (r->step) step = exp(*r->step);
      return RANGE{start, step, exp(r->stop)};
    }
    if (const auto* r = e.is<CODE>()) return CODE{code(r->code)};
    if (const auto* r = e.is<CONS>()) {
      Exp h = exp(r->head);
      return CONS{h, exp(r->rest)};
    }
    if (const auto* r = e.is<LIST>()) return LIST{expList(r->exps)};
    refuse();  // as, match and value-block expressions declare names of their own
  }

  Absyn::Code code(const Absyn::Code& c) const {
    using namespace Absyn;
    if (c.is<C_TYPENAME>()) return c;
    // A quoted variable name counts as a reference and follows the rename like one in an
    // expression.
    if (const auto* r = c.is<C_VARIABLENAME>()) return C_VARIABLENAME{cref(r->componentRef)};
    if (const auto* r = c.is<C_EQUATIONSECTION>()) return C_EQUATIONSECTION{r->boolean, equations(r->equationItemLst)};
    if (const auto* r = c.is<C_ALGORITHMSECTION>())
      return C_ALGORITHMSECTION{r->boolean, algorithms(r->algorithmItemLst)};
    if (const auto* r = c.is<C_ELEMENT>()) {
      ELEMENT el = r->element.as<ELEMENT>();
      el.specification = spec(el.specification);
      return C_ELEMENT{el};
    }
    if (const auto* r = c.is<C_EXPRESSION>()) return C_EXPRESSION{exp(r->exp)};
    return C_MODIFICATION{modification(c.as<C_MODIFICATION>().modification, std::nullopt)};
  }

  // A modification of what `prefix` names: its targets are read from there,
  // its values where the declaration stands.
  Absyn::Modification modification(const Absyn::Modification& m, const std::optional<Absyn::ComponentRef>& prefix) const {
    // The bound value is rewritten without the prefix. With old `b` and new `c`, `T a(b = b)`
    // becomes `T a(b = c)`: the value is the component of this class, while the target is read as
    // `a.b` and does not start with `b`.
    std::optional<Absyn::Exp> binding;
    if (m.expOption) binding = exp(*m.expOption);
    return Absyn::CLASSMOD{elementArgs(m.elementArgLst, prefix), binding};
  }

  std::vector<Absyn::ElementArg> elementArgs(const std::vector<Absyn::ElementArg>& args,
                                             const std::optional<Absyn::ComponentRef>& prefix) const {
    return list(args, [&](const Absyn::ElementArg& a) { return elementArg(a, prefix); });
  }

  Absyn::ElementArg elementArg(const Absyn::ElementArg& a, const std::optional<Absyn::ComponentRef>& prefix) const {
    if (const auto* m = a.is<Absyn::MODIFICATION>()) {
      Absyn::MODIFICATION r = *m;
      r.componentRef = relativeCref(prefix, m->componentRef);
      // The prefix grows by the target as it was written, because `oldRef` is matched against old
      // names. In `a(b(c = 1))` the innermost target is read as `a.b.c`.
      if (m->modification) r.modification = modification(*m->modification, prefixed(prefix, m->componentRef));
      return r;
    }
    Absyn::REDECLARATION r = a.as<Absyn::REDECLARATION>();
    r.elementSpec = redeclared(r.elementSpec, prefix);
    // The constraining clause can carry a declaration as well and is read from the same prefix.
    if (r.constrainClass) r.constrainClass->elementSpec = redeclared(r.constrainClass->elementSpec, prefix);
    return r;
  }

  // A declaration redeclared by a modifier of what `prefix` names.
  Absyn::ElementSpec redeclared(const Absyn::ElementSpec& s, const std::optional<Absyn::ComponentRef>& prefix) const {
    const auto* comps = s.is<Absyn::COMPONENTS>();
    // Redeclared classes and other kinds of element come back unchanged.
    if (!comps) return s;
    Absyn::COMPONENTS c = *comps;
    c.attributes.arrayDim = subscripts(c.attributes.arrayDim);
    c.typeSpec = typeSpec(c.typeSpec);
    for (Absyn::ComponentItem& item : c.components) {
      // The name is kept aside before anything changes, as both the item's modifiers and its own
      // renaming are matched under the old name.
      const Absyn::ComponentRef own = Absyn::CREF_IDENT{item.component.name, {}};
      item = componentItem(item, prefixed(prefix, own));
      const Absyn::ComponentRef renamed = relativeCref(prefix, own);
      // A single identifier is certain here: the replacement keeps the number of identifiers and
      // the prefix is taken off again.
      item.component.name = renamed.as<Absyn::CREF_IDENT>().name;
    }
    return c;
  }

  Absyn::TypeSpec typeSpec(const Absyn::TypeSpec& t) const {
    // The type's path is recorded as a name the class reads but not rewritten; only its dimensions
    // can hold references.
    if (const auto* p = t.is<Absyn::TPATH>()) read(p->path);
    if (const auto* p = t.is<Absyn::TPATH>(); p && p->arrayDim)
      return Absyn::TPATH{p->path, subscripts(*p->arrayDim)};
    return t;
  }

  // A declared item's dimensions, modification and condition; `self` is the
  // reference its modification's targets are read from.
  Absyn::ComponentItem componentItem(const Absyn::ComponentItem& item, const Absyn::ComponentRef& self) const {
    // The name is left to the caller, which must change it only after this call, because `self`
    // has to match the old reference.
    Absyn::ComponentItem out = item;
    out.component.arrayDim = subscripts(item.component.arrayDim);
    if (item.component.modification) out.component.modification = modification(*item.component.modification, self);
    if (item.condition) out.condition = exp(*item.condition);
    return out;
  }

  Absyn::ElementSpec spec(const Absyn::ElementSpec& s) const {
    if (const auto* e = s.is<Absyn::EXTENDS>()) {
      read(e->path);
      Absyn::EXTENDS r = *e;
      // Without a prefix the targets are matched as names of this class, which inherits them: with
      // old `x` and new `y`, `extends B(x = 1)` becomes `extends B(y = 1)`.
      r.elementArg = elementArgs(e->elementArg, std::nullopt);
      return r;
    }
    const auto* comps = s.is<Absyn::COMPONENTS>();
    // Imports and nested class definitions are returned as they are, so the traversal does not
    // enter the classes declared inside this one.
    if (!comps) return s;
    Absyn::COMPONENTS c = *comps;
    c.attributes.arrayDim = subscripts(c.attributes.arrayDim);
    c.typeSpec = typeSpec(c.typeSpec);
    for (auto it = c.components.rbegin(); it != c.components.rend(); ++it) {
      *it = componentItem(*it, Absyn::CREF_IDENT{it->component.name, {}});
      // Done after componentItem has used the old name as `self`. With old `a` and new `b`, `T a(c
      // = a0), d` becomes `T b(c = a0), d`: names are compared whole, so `a0` does not match.
      if (oldName && it->component.name == *oldName) it->component.name = *newName;
    }
    return c;
  }

  std::vector<Absyn::ElementItem> elements(const std::vector<Absyn::ElementItem>& items) const {
    std::vector<Absyn::ElementItem> out = items;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      const auto* ei = it->is<Absyn::ELEMENTITEM>();
      const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
      // Items that are not proper elements hold nothing to rewrite and keep their place in the
      // list.
      if (!el) continue;
      Absyn::ELEMENT ne = *el;
      ne.specification = spec(el->specification);
      *it = Absyn::ELEMENTITEM{ne};
    }
    return out;
  }

  std::vector<Absyn::EquationItem> equations(const std::vector<Absyn::EquationItem>& items) const {
    std::vector<Absyn::EquationItem> out = items;
    for (auto it = out.rbegin(); it != out.rend(); ++it)
      if (const auto* ei = it->is<Absyn::EQUATIONITEM>()) *it = Absyn::EQUATIONITEM{equation(ei->equation_), ei->comment};
    return out;
  }

  using Branches = std::vector<std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>>>;
  Branches branches(const Branches& bs) const {
    return list(bs, [&](const std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>>& b) {
      Absyn::Exp c = exp(b.first);
      return std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>>{c, equations(b.second)};
    });
  }

  Absyn::Equation equation(const Absyn::Equation& eq) const {
    using namespace Absyn;
    if (const auto* r = eq.is<EQ_IF>()) {
      Exp c = exp(r->ifExp);
      auto t = equations(r->equationTrueItems);
      auto b = branches(r->elseIfBranches);
      return EQ_IF{c, t, b, equations(r->equationElseItems)};
    }
    if (const auto* r = eq.is<EQ_EQUALS>()) {
      Exp a = exp(r->leftSide);
      return EQ_EQUALS{a, exp(r->rightSide)};
    }
    // Both connectors are plain references, so they go through cref directly rather than through
    // exp.
    if (const auto* r = eq.is<EQ_CONNECT>()) return EQ_CONNECT{cref(r->connector1), cref(r->connector2)};
    if (const auto* r = eq.is<EQ_FOR>()) {
      auto its = iterators(r->iterators);
      // When an iterator takes the rule's first name the body is kept whole, while the ranges
      // rewritten above still change: with old `n` and new `m`, `for n in 1:n loop` becomes `for n
      // in 1:m loop` over the same equations.
      return EQ_FOR{its, hides(r->iterators) ? r->forEquations : equations(r->forEquations)};
    }
    if (const auto* r = eq.is<EQ_WHEN_E>()) {
      Exp c = exp(r->whenExp);
      auto w = equations(r->whenEquations);
      return EQ_WHEN_E{c, w, branches(r->elseWhenEquations)};
    }
    if (const auto* r = eq.is<EQ_NORETCALL>())
      return EQ_NORETCALL{r->functionName, callArgs(r->functionName, functionArgs(r->functionArgs))};
    refuse();  // EQ_FAILURE
  }

  std::vector<Absyn::AlgorithmItem> algorithms(const std::vector<Absyn::AlgorithmItem>& items) const {
    std::vector<Absyn::AlgorithmItem> out = items;
    for (Absyn::AlgorithmItem& item : out)
      if (const auto* ai = item.is<Absyn::ALGORITHMITEM>())
        item = Absyn::ALGORITHMITEM{algorithm(ai->algorithm_), ai->comment};
    return out;
  }

  using AlgBranches = std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>>;
  AlgBranches algBranches(const AlgBranches& bs) const {
    return list(bs, [&](const std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>& b) {
      Absyn::Exp c = exp(b.first);
      return std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>{c, algorithms(b.second)};
    });
  }

  Absyn::Algorithm algorithm(const Absyn::Algorithm& a) const {
    using namespace Absyn;
    // The assigned side is an expression, so a tuple of targets is rewritten element by element
    // like any other.
    if (const auto* r = a.is<ALG_ASSIGN>()) {
      Exp target = exp(r->assignComponent);
      return ALG_ASSIGN{target, exp(r->value)};
    }
    if (const auto* r = a.is<ALG_IF>()) {
      Exp c = exp(r->ifExp);
      auto t = algorithms(r->trueBranch);
      auto b = algBranches(r->elseIfAlgorithmBranch);
      return ALG_IF{c, t, b, algorithms(r->elseBranch)};
    }
    if (const auto* r = a.is<ALG_FOR>()) {
      auto its = iterators(r->iterators);
      return ALG_FOR{its, hides(r->iterators) ? r->forBody : algorithms(r->forBody)};
    }
    if (const auto* r = a.is<ALG_WHILE>()) {
      Exp c = exp(r->boolExpr);
      return ALG_WHILE{c, algorithms(r->whileBody)};
    }
    if (const auto* r = a.is<ALG_WHEN_A>()) {
      Exp c = exp(r->boolExpr);
      auto w = algorithms(r->whenBody);
      return ALG_WHEN_A{c, w, algBranches(r->elseWhenAlgorithmBranch)};
    }
    if (const auto* r = a.is<ALG_NORETCALL>())
      return ALG_NORETCALL{r->functionCall, callArgs(r->functionCall, functionArgs(r->functionArgs))};
    if (const auto* r = a.is<ALG_TRY>()) return ALG_TRY{algorithms(r->tryBody)};
    if (const auto* r = a.is<ALG_CATCH>()) return ALG_CATCH{algorithms(r->catchBody)};
    // These statements are returned as they are and must be listed, since anything not handled
    // here refuses the rename of the whole class.
    if (a.is<ALG_RETURN>() || a.is<ALG_BREAK>() || a.is<ALG_THROW>() || a.is<ALG_GOTO>() || a.is<ALG_LABEL>())
      return a;
    refuse();  // match cases and failure statements
  }

  // The result variable and the arguments are references of this class; the other fields,
  // including the external function's name, are copied unchanged.
  Absyn::ExternalDecl externalDecl(const Absyn::ExternalDecl& d) const {
    Absyn::EXTERNALDECL r = d;
    if (r.output_) r.output_ = cref(*r.output_);
    r.args = expList(r.args);
    return r;
  }

  std::vector<Absyn::ClassPart> parts(const std::vector<Absyn::ClassPart>& ps) const {
    std::vector<Absyn::ClassPart> out = ps;
    // Each section is rebuilt as the same kind, so order and visibility survive. A kind not listed
    // below is left as it is, and so is the annotation of an external section.
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      if (const auto* p = it->is<Absyn::PUBLIC>())
        *it = Absyn::PUBLIC{elements(p->contents)};
      else if (const auto* p2 = it->is<Absyn::PROTECTED>())
        *it = Absyn::PROTECTED{elements(p2->contents)};
      else if (const auto* e = it->is<Absyn::EQUATIONS>())
        *it = Absyn::EQUATIONS{equations(e->contents)};
      else if (const auto* ie = it->is<Absyn::INITIALEQUATIONS>())
        *it = Absyn::INITIALEQUATIONS{equations(ie->contents)};
      else if (const auto* al = it->is<Absyn::ALGORITHMS>())
        *it = Absyn::ALGORITHMS{algorithms(al->contents)};
      else if (const auto* ia = it->is<Absyn::INITIALALGORITHMS>())
        *it = Absyn::INITIALALGORITHMS{algorithms(ia->contents)};
      else if (const auto* ex = it->is<Absyn::EXTERNAL>())
        *it = Absyn::EXTERNAL{externalDecl(ex->externalDecl), ex->annotation_};
    }
    return out;
  }

  // Works on a copy, so the given class is untouched even when a refusal interrupts the traversal.
  Absyn::Class cls(const Absyn::Class& c0) const {
    Absyn::CLASS c = c0.as<Absyn::CLASS>();
    if (const auto* p = c0->body.is<Absyn::PARTS>()) {
      c.body = Absyn::PARTS{parts(p->classParts), p->comment};
    } else if (const auto* e = c0->body.is<Absyn::CLASS_EXTENDS>()) {
      Absyn::CLASS_EXTENDS ce = *e;
      // As with an extends clause, the targets are names of the class itself, so there is no
      // prefix.
      ce.modifications = elementArgs(e->modifications, std::nullopt);
      ce.parts = parts(e->parts);
      c.body = ce;
    } else if (const auto* d = c0->body.is<Absyn::DERIVED>()) {
      // A short class definition's modifier is read from its base class.
      Absyn::DERIVED r = *d;
      r.typeSpec = typeSpec(d->typeSpec);
      r.attributes.arrayDim = subscripts(d->attributes.arrayDim);
      r.arguments = elementArgs(d->arguments, std::nullopt);
      c.body = r;
    } else {
      // Other kinds of body are not traversed and count as unchanged, not as refused.
      return c0;
    }
    return c;
  }
};

}  // namespace

// Replaces only the head of one reference. References inside its subscripts stay, unlike in a
// rename of a whole class.
Absyn::ComponentRef replaceStartInComponentRef(const Absyn::ComponentRef& ref, const Absyn::ComponentRef& oldRef,
                                               const Absyn::ComponentRef& newRef) {
  return replaceStart2(ref, oldRef, newRef);
}

// An empty result means the rename was refused. A class in which nothing matched is still
// returned, so a result does not prove that anything changed.
std::optional<Absyn::Class> renameComponentInClassOrRefuse(const Absyn::Class& cls, const Absyn::ComponentRef& oldRef,
                                                           const Absyn::ComponentRef& newRef) {
  try {
    return Renamer(oldRef, newRef).cls(cls);
  } catch (const Refused&) {
    return std::nullopt;
  }
}

namespace {

// Puts the identifiers from index `from` on in front of `tail`, building from the innermost
// outwards: `{A, B, C}` from 1 with tail `x` gives `B.C.x`.
Absyn::ComponentRef crefOf(const std::vector<std::string>& idents, size_t from, const Absyn::ComponentRef& tail) {
  Absyn::ComponentRef out = tail;
  for (size_t i = idents.size(); i-- > from;) out = Absyn::CREF_QUAL{idents[i], {}, out};
  return out;
}

}  // namespace

ClassPathReferences::ClassPathReferences(const std::vector<ComponentReplacement>& rules) {
  for (const ComponentReplacement& rule : rules) {
    // pathToStringList gives the innermost name first.
    std::vector<std::string> idents = Absyn::pathToStringList(rule.classPath);
    std::reverse(idents.begin(), idents.end());
    // Only a single-identifier component can also be a named argument, so other rules leave these
    // empty and callArgs skips them.
    std::optional<std::string> argOld, argNew;
    if (const auto* o = rule.oldRef.is<Absyn::CREF_IDENT>(); o && rule.newRef.is<Absyn::CREF_IDENT>()) {
      argOld = o->name;
      argNew = rule.newRef.as<Absyn::CREF_IDENT>().name;
    }
    // Every spelling from the whole path to the class's own name.
    for (size_t from = 0; from < idents.size(); ++from) {
      std::string spelled;
      for (size_t i = from; i < idents.size(); ++i) spelled += (i == from ? "" : ".") + idents[i];
      // For class `A.B` with `x` renamed to `y`, this stores `A.B` with nothing enclosing, and `B`
      // with `{A}` enclosing, the latter rewriting `B.x` to `B.y`. Rules can share a spelling,
      // such as two renames in one class, so entries are appended and not overwritten.
      bySpelling[spelled].push_back(Entry{{idents.begin(), idents.begin() + static_cast<long>(from)},
                                          crefOf(idents, from, rule.oldRef), crefOf(idents, from, rule.newRef),
                                          argOld, argNew});
    }
  }
}

// An empty result means that nothing in the class changed, not that it was refused; a refusal is
// thrown as ClassPathRefused. `path` and `classes` must describe the same nesting, outermost
// first, as names uses the length of one against the index of the other.
std::optional<Absyn::Class> renameClassPathReferences(const Absyn::Class& cls, const std::vector<std::string>& path,
                                                      const std::vector<const Absyn::Class*>& classes,
                                                      const ClassPathReferences& refs) {
  // The Renamer needs some rule to refer to, but in path mode cref and relativeCref do not use it.
  static const Absyn::ComponentRef none = Absyn::CREF_IDENT{"", {}};
  Renamer r(none, none);
  r.paths = &refs;
  r.usingPath = &path;
  r.usingClasses = &classes;
  try {
    Absyn::Class out = r.cls(cls);
    // `touched` is known only after the whole class has been walked, so the rebuilt copy is
    // discarded here if it was not needed.
    if (!r.touched) return std::nullopt;
    return out;
  } catch (const Refused&) {
    // A construct that cannot be walked might hold a reference to the renamed component, so it
    // refuses even if nothing was touched so far. The internal type is turned into the one callers
    // can catch.
    throw ClassPathRefused{""};
  }
}

std::unordered_set<std::string> namesReadInClass(const Absyn::Class& cls) {
  static const Absyn::ComponentRef none = Absyn::CREF_IDENT{"", {}};
  std::unordered_set<std::string> names;
  Renamer r(none, none);
  r.reads = &names;
  try {
    // Run only for its side effect of filling `names`; the rebuilt class is discarded.
    r.cls(cls);
  } catch (const Refused&) {
  }
  names.erase("");
  return names;
}

// Gives back the class unchanged when the rename is refused. A caller that has to tell a refusal
// from a rename without matches needs renameComponentInClassOrRefuse.
Absyn::Class renameComponentInClass(const Absyn::Class& cls, const Absyn::ComponentRef& oldRef,
                                    const Absyn::ComponentRef& newRef) {
  std::optional<Absyn::Class> renamed = renameComponentInClassOrRefuse(cls, oldRef, newRef);
  return renamed ? *renamed : cls;
}

}  // namespace Interactive

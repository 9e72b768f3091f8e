// Equality of simplified declarations: the fields that make up a declaration
// are compared, comments, annotations, positions, conditions, constraining
// clauses, the inherited-from record and a component's type are not.
//
// Lists compared pairwise are equal only when they have the same length;
// where a length difference makes a comparison fail in the definition, the
// enclosing test answers false, so the internal comparisons below answer
// false directly. Only algorithmEqual and equationEqual22 fail.
#include "model/Absyn.hpp"
#include "model/SCode.hpp"

namespace SCode {

namespace {

template <class T, class F>
bool pairwise(const std::vector<T>& a, const std::vector<T>& b, F&& equal) {
  // The length test comes first because the loop indexes `b` by the size of `a`. Elements are
  // matched by position, so the lists x, y and y, x are unequal, and two empty lists are equal.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!equal(a[i], b[i])) return false;
  return true;
}

bool statementsEqual(const Algorithm& a, const Algorithm& b) {
  // Sections of different length give false through pairwise, where algorithmEqual would fail.
  // Class comparison goes through this function, so it can compare such sections without failing.
  return pairwise(a.statements, b.statements, algorithmEqual2);
}

bool equationListsEqual(const std::vector<Equation>& a, const std::vector<Equation>& b) {
  return pairwise(a, b, equationEqual);
}

bool algorithmListsEqual(const std::vector<Algorithm>& a, const std::vector<Algorithm>& b) {
  return pairwise(a, b, statementsEqual);
}

bool eequationListsEqual(const std::vector<EEquation>& a, const std::vector<EEquation>& b) {
  return pairwise(a, b, equationEqual2);
}

bool expListsEqual(const std::vector<Absyn::Exp>& a, const std::vector<Absyn::Exp>& b) {
  return pairwise(a, b, Absyn::expEqual);
}

template <class Body>
bool sectionsEqual(const Body& a, const Body& b) {
  // Works for PARTS and CLASS_EXTENDS alike because both name these five lists the same. This
  // closes the recursion from elementEqual through classEqual and classDefEqual back to
  // elementEqual. Since elementEqual rejects extends clauses, imports and unit definitions, a body
  // that holds one is unequal even to its own copy.
  return pairwise(a.elements, b.elements, elementEqual) &&
         equationListsEqual(a.equations, b.equations) &&
         equationListsEqual(a.initialEquations, b.initialEquations) &&
         algorithmListsEqual(a.algorithms, b.algorithms) &&
         algorithmListsEqual(a.initialAlgorithms, b.initialAlgorithms);
}

}  // namespace

bool elementEqual(const Element& a, const Element& b) {
  if (auto ca = a.is<CLASSDEF>()) {
    auto cb = b.is<CLASSDEF>();
    // `cb` is null when `b` is another kind of element; testing it first gives false before
    // anything is dereferenced. The same pattern serves components below.
    return cb && ca->name == cb->name && ca->finalPrefix == cb->finalPrefix &&
           ca->replaceablePrefix == cb->replaceablePrefix && classEqual(ca->class_, cb->class_);
  }
  if (auto ca = a.is<COMPONENT>()) {
    auto cb = b.is<COMPONENT>();
    return cb && ca->name == cb->name && ca->innerOuter == cb->innerOuter &&
           ca->finalPrefix == cb->finalPrefix && ca->replaceablePrefix == cb->replaceablePrefix &&
           ca->protectedPrefix == cb->protectedPrefix &&
           attributesEqual(ca->attributes, cb->attributes) &&
           modEqual(ca->modifications, cb->modifications);
  }
  // Extends clauses, imports and unit definitions never compare equal.
  return false;
}

bool classEqual(const Class& a, const Class& b) {
  // The cheap fields are tested before the recursive body. A class whose restriction is METARECORD
  // or UNIONTYPE fails at restrictionEqual, so it is unequal even to itself.
  return a->name == b->name && a->partialPrefix == b->partialPrefix &&
         a->encapsulatedPrefix == b->encapsulatedPrefix &&
         restrictionEqual(a->restriction, b->restriction) &&
         classDefEqual(a->classDef, b->classDef);
}

bool restrictionEqual(const Restriction& a, const Restriction& b) {
  // METARECORD and UNIONTYPE are unequal to everything, themselves included.
  constexpr size_t firstUnequal = ctorIndex<Restriction, METARECORD>();
  // Relies on METARECORD (16) and UNIONTYPE (17) being the last two constructors: a restriction
  // added after them would also never compare equal. Testing the index of `a` alone is enough,
  // since both indices are the same by then.
  if (a.ctor() != b.ctor() || a.ctor() >= firstUnequal) return false;
  return a == b;  // compares the flags of CONNECTOR and OPERATOR
}

bool classDefEqual(const ClassDef& a, const ClassDef& b) {
  // When `b` has another form, this block does not return; control runs on through the remaining
  // tests to the comparison of whole values at the end. The blocks below work the same way.
  if (auto pa = a.is<PARTS>()) {
    if (auto pb = b.is<PARTS>()) return sectionsEqual(*pa, *pb);
  }
  if (auto ca = a.is<CLASS_EXTENDS>()) {
    if (auto cb = b.is<CLASS_EXTENDS>())
      return ca->baseClassName == cb->baseClassName &&
             modEqual(ca->modifications, cb->modifications) && sectionsEqual(*ca, *cb);
  }
  if (auto da = a.is<DERIVED>()) {
    // The type specification and the attributes are compared as whole values, the modifications by
    // the looser rules of modEqual.
    if (auto db = b.is<DERIVED>())
      return da->typeSpec == db->typeSpec && modEqual(da->modifications, db->modifications) &&
             da->attributes == db->attributes;
  }
  if (auto ea = a.is<ENUMERATION>()) {
    // Literals are matched by position and by name only, so the same names in another order make a
    // different enumeration.
    if (auto eb = b.is<ENUMERATION>()) return pairwise(ea->enumLiterals, eb->enumLiterals, enumEqual);
  }
  if (auto pa = a.is<PDER>()) {
    if (auto pb = b.is<PDER>()) return pa->vars == pb->vars;
  }
  // Overloads, and bodies of different forms: the whole values, comments and all.
  return a == b;
}

bool attributesEqual(const Attributes& a, const Attributes& b) {
  // Dimensions are compared in order, so `x[2, 3]` and `x[3, 2]` have unequal attributes.
  return arrayDimEqual(a.arrayDims, b.arrayDims) && a.flowPrefix == b.flowPrefix &&
         a.streamPrefix == b.streamPrefix &&
         accessibilityEqual(a.accessibility, b.accessibility) &&
         variabilityEqual(a.variability, b.variability) && directionEqual(a.direction, b.direction);
}

bool accessibilityEqual(Accessibility a, Accessibility b) { return a == b; }
bool variabilityEqual(Variability a, Variability b) { return a == b; }
bool directionEqual(Absyn::Direction a, Absyn::Direction b) { return a == b; }

bool modEqual(const Mod& a, const Mod& b) {
  if (auto ma = a.is<MOD>()) {
    auto mb = b.is<MOD>();
    // An empty MOD and NOMOD are unequal, although neither changes anything.
    if (!mb) return false;
    bool rest = ma->finalPrefix == mb->finalPrefix &&
                Absyn::eachEqual(ma->eachPrefix, mb->eachPrefix) &&
                subModsEqual(ma->subModLst, mb->subModLst);
    // The bindings count only when both have one; the flag never does.
    if (ma->binding && mb->binding)
      return rest && Absyn::expEqual(ma->binding->first, mb->binding->first);
    // Reached when at least one side has no binding. With equal prefixes and sub-modifiers, `= 3`
    // equals a modifier without binding, while `= 3` and `= 4` are told apart by the return above.
    return rest;
  }
  if (auto ra = a.is<REDECL>()) {
    auto rb = b.is<REDECL>();
    return rb && ra->finalPrefix == rb->finalPrefix &&
           pairwise(ra->elements, rb->elements, elementEqual);
  }
  // `a` can only be NOMOD here, as both other constructors have returned.
  return a.is<NOMOD>() && b.is<NOMOD>();
}

bool annotationEqual(const Annotation& a, const Annotation& b) {
  return modEqual(a.modification, b.modification);
}

bool subModsEqual(const std::vector<SubMod>& a, const std::vector<SubMod>& b) {
  // Sub-modifiers are matched by position, not looked up by name: `(a = 1, b = 2)` and `(b = 2, a
  // = 1)` are unequal.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (auto na = a[i].is<NAMEMOD>()) {
      auto nb = b[i].is<NAMEMOD>();
      if (!nb || na->ident != nb->ident || !modEqual(na->modification, nb->modification))
        return false;
      continue;
    }
    // The unchecked access holds because SubMod has just two constructors and the NAMEMOD case has
    // already continued. A third constructor would need its own branch before this line.
    const auto& ia = a[i].as<IDXMOD>();
    auto ib = b[i].is<IDXMOD>();
    // The arguments involve Absyn types, so an unqualified call would also look for candidates in
    // namespace Absyn; the qualifier ties it to the function of this module.
    if (!ib || !SCode::subscriptsEqual(ia.subscripts, ib->subscripts) ||
        !modEqual(ia.modification, ib->modification))
      return false;
  }
  return true;
}

bool subscriptsEqual(const std::vector<Absyn::Subscript>& a,
                     const std::vector<Absyn::Subscript>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Two NOSUB entries match with no expression to compare. If only one side is NOSUB, its
    // SUBSCRIPT pointer below is null and the lists are unequal, as with `[:]` and `[3]`.
    if (a[i].is<Absyn::NOSUB>() && b[i].is<Absyn::NOSUB>()) continue;
    auto sa = a[i].is<Absyn::SUBSCRIPT>();
    auto sb = b[i].is<Absyn::SUBSCRIPT>();
    if (!sa || !sb || !Absyn::expEqual(sa->subScript, sb->subScript)) return false;
  }
  return true;
}

bool arrayDimEqual(const std::vector<Absyn::Subscript>& a, const std::vector<Absyn::Subscript>& b) {
  return SCode::subscriptsEqual(a, b);
}

bool enumEqual(const Enum& a, const Enum& b) { return a.literal == b.literal; }

bool equationEqual(const Equation& a, const Equation& b) {
  return equationEqual2(a.eEquation, b.eEquation);
}

bool equationEqual2(const EEquation& a, const EEquation& b) {
  // With equal constructors established here, each branch below may read `b` with `as` after
  // testing only `a`.
  if (a.ctor() != b.ctor()) return false;
  if (auto ia = a.is<EQ_IF>()) {
    const auto& ib = b.as<EQ_IF>();
    if (!expListsEqual(ia->conditions, ib.conditions)) return false;
    // equationEqual22 fails when corresponding branches differ in length. tryCall turns that
    // failure into an absent result, which counts as unequal here instead of escaping to the
    // caller.
    std::optional<std::vector<bool>> branches =
        tryCall([&] { return equationEqual22(ia->thenBranches, ib.thenBranches); });
    if (!branches) return false;
    // The results of all branches lie in one flat list and every one has to be true. Branches
    // without equations add no entry and so count as equal.
    for (bool eq : *branches)
      if (!eq) return false;
    return eequationListsEqual(ia->elseBranch, ib.elseBranch);
  }
  if (auto ea = a.is<EQ_EQUALS>()) {
    const auto& eb = b.as<EQ_EQUALS>();
    return Absyn::expEqual(ea->expLeft, eb.expLeft) && Absyn::expEqual(ea->expRight, eb.expRight);
  }
  if (auto ca = a.is<EQ_CONNECT>()) {
    const auto& cb = b.as<EQ_CONNECT>();
    return Absyn::crefEqual(ca->crefLeft, cb.crefLeft) &&
           Absyn::crefEqual(ca->crefRight, cb.crefRight);
  }
  if (auto fa = a.is<EQ_FOR>()) {
    const auto& fb = b.as<EQ_FOR>();
    // The iterator is compared by name, so two loops that differ only in what they call it are
    // unequal.
    return fa->index == fb.index && Absyn::expEqual(fa->range, fb.range) &&
           eequationListsEqual(fa->equations, fb.equations);
  }
  if (auto wa = a.is<EQ_WHEN>()) {
    // The elsewhen branches are not compared.
    const auto& wb = b.as<EQ_WHEN>();
    return Absyn::expEqual(wa->condition, wb.condition) &&
           eequationListsEqual(wa->equations, wb.equations);
  }
  if (auto aa = a.is<EQ_ASSERT>()) {
    const auto& ab = b.as<EQ_ASSERT>();
    return Absyn::expEqual(aa->condition, ab.condition) && Absyn::expEqual(aa->message, ab.message);
  }
  if (auto ra = a.is<EQ_REINIT>()) {
    const auto& rb = b.as<EQ_REINIT>();
    return Absyn::crefEqual(ra->cref, rb.cref) && Absyn::expEqual(ra->expReinit, rb.expReinit);
  }
  // Terminate and call equations never compare equal.
  return false;
}

std::vector<bool> equationEqual22(const std::vector<std::vector<EEquation>>& a,
                                  const std::vector<std::vector<EEquation>>& b) {
  std::vector<bool> result;
  size_t i = 0;
  for (; i < a.size() && i < b.size(); ++i) {
    // Corresponding branches of different length fail the whole call, and results gathered so far
    // are lost. This happens even if the number of branches differs too.
    if (a[i].size() != b[i].size()) fail();
    for (size_t j = 0; j < a[i].size(); ++j) result.push_back(equationEqual2(a[i][j], b[i][j]));
  }
  // Surplus branches on either side add a single false, however many there are. Branches of 2 and
  // 1 equations against one branch of 2 give three entries: two comparisons and this false.
  if (a.size() != b.size()) result.push_back(false);
  return result;
}

bool algorithmEqual(const Algorithm& a, const Algorithm& b) {
  // Tested before the comparison because statementsEqual would answer false for a length
  // difference, and this function has to fail instead.
  if (a.statements.size() != b.statements.size()) fail();
  return statementsEqual(a, b);
}

bool algorithmEqual2(const Absyn::Algorithm& a, const Absyn::Algorithm& b) {
  auto sa = a.is<Absyn::ALG_ASSIGN>();
  auto sb = b.is<Absyn::ALG_ASSIGN>();
  if (sa && sb) {
    auto ca = sa->assignComponent.is<Absyn::CREF>();
    auto cb = sb->assignComponent.is<Absyn::CREF>();
    // Only assignments with the same kind of target on both sides, reference or tuple, are
    // compared part by part with the Absyn functions. A reference against a tuple falls through to
    // the last line.
    if (ca && cb)
      return Absyn::crefEqual(ca->componentRef, cb->componentRef) &&
             Absyn::expEqual(sa->value, sb->value);
    if (sa->assignComponent.is<Absyn::TUPLE>() && sb->assignComponent.is<Absyn::TUPLE>())
      return Absyn::expEqual(sa->assignComponent, sb->assignComponent) &&
             Absyn::expEqual(sa->value, sb->value);
  }
  // Everything else, such as loops and conditionals, is compared as a whole value; statements
  // nested inside do not come back through this function.
  return a == b;
}

}  // namespace SCode

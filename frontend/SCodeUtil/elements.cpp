// Translation of elements, modifiers, annotations and comments, and of a
// record modifier back into named call arguments.
#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "model/Dump.hpp"
#include "model/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/SCodeUtil/internal.hpp"
#include "platform/System.hpp"
#include "model/Error.hpp"

namespace SCodeUtil {

using detail::debugLine;
using detail::tracing;

// One item can give several elements, since a component clause gives one per declared name, so
// each result is appended and source order is kept. No failure is caught here: one element that
// cannot be translated costs the caller the whole list.
std::vector<SCode::Element> translateEitemlist(const std::vector<Absyn::ElementItem>& items,
                                               bool protectedPrefix) {
  std::vector<SCode::Element> result;
  for (const Absyn::ElementItem& item : items) {
    auto ei = item.is<Absyn::ELEMENTITEM>();
    if (!ei) continue;  // annotations are gathered by the class level
    std::vector<SCode::Element> elements = translateElement(ei->element, protectedPrefix);
    result.insert(result.end(), elements.begin(), elements.end());
  }
  return result;
}

std::vector<SCode::Element> translateElement(const Absyn::Element& element, bool protectedPrefix) {
  if (auto du = element.is<Absyn::DEFINEUNIT>()) {
    // Both unit arguments are optional and looked up by name; one that is absent stays empty in
    // the record.
    return {SCode::DEFINEUNIT{du->name, translateDefineunitParam(du->args, "exp"),
                              translateDefineunitParam2(du->args, "weight")}};
  }
  if (auto e = element.is<Absyn::ELEMENT>()) {
    return translateElementspec(e->constrainClass, e->finalPrefix, e->innerOuter,
                                e->redeclareKeywords, protectedPrefix, e->specification, e->info);
  }
  fail();  // a verbatim text element
}

// A match needs both the name and a string literal. An argument with the right name but another
// kind of value does not end the search, so for (exp = 1, exp = "m") the result is "m".
std::optional<std::string> translateDefineunitParam(const std::vector<Absyn::NamedArg>& args,
                                                    const std::string& name) {
  for (const Absyn::NamedArg& arg : args) {
    if (arg.argName != name) continue;
    if (auto s = arg.argValue.is<Absyn::STRING>()) return s->value;
  }
  return std::nullopt;
}

std::optional<double> translateDefineunitParam2(const std::vector<Absyn::NamedArg>& args,
                                                const std::string& name) {
  for (const Absyn::NamedArg& arg : args) {
    if (arg.argName != name) continue;
    // Only a REAL literal counts; an argument of this name holding another kind of expression is
    // passed over, which can leave the result empty.
    if (auto r = arg.argValue.is<Absyn::REAL>()) return r->value;
  }
  return std::nullopt;
}

namespace {

// Turns one component clause into one COMPONENT per declared name. Prefixes, type, attributes,
// constraining class and info are shared by them all, while modifier, own dimensions, comment and
// condition come from the single item.
std::vector<SCode::Element> translateComponents(
    const std::optional<Absyn::ConstrainClass>& cc, bool finalPrefix, Absyn::InnerOuter io,
    const std::optional<Absyn::RedeclareKeywords>& redecl, bool protectedPrefix,
    const Absyn::COMPONENTS& comps, const std::optional<Absyn::Info>& info) {
  const std::vector<Absyn::ComponentItem>& items = comps.components;
  // Every component's debug line and flag come first; then the components
  // are translated from the last to the first, as each one's rest is
  // translated before its own modifier.
  for (const Absyn::ComponentItem& item : items) {
    if (tracing()) debugLine("translating component: " + item.component.name);
    if (io != Absyn::InnerOuter::UNSPECIFIED) detail::noteInnerOuter();
  }
  const Absyn::ElementAttributes& attr = comps.attributes;
  // The cast carries over the bare number, so both Variability enumerations must list their values
  // in the same order. A value inserted in only one of them would still compile and change the
  // meaning of those after it.
  SCode::Variability variability = static_cast<SCode::Variability>(attr.variability);
  bool replaceable = translateRedeclarekeywords(redecl);
  // Sized up front so that the backward loop can write each component to its source position.
  std::vector<SCode::Element> result(items.size());
  // The test reads i before it is decremented: with three items the body sees 2, 1 and 0, and with
  // none it is not entered.
  for (size_t i = items.size(); i-- > 0;) {
    const Absyn::ComponentItem& item = items[i];
    const Absyn::Component& comp = item.component;
    SCode::Mod mod = translateMod(comp.modification, false, Absyn::Each::NON_EACH);
    // The component's own dimensions come before those written on the type: Real[3] x[2] gives {2,
    // 3}. Swapping the two would transpose the array.
    std::vector<Absyn::Subscript> dims = comp.arrayDim;
    dims.insert(dims.end(), attr.arrayDim.begin(), attr.arrayDim.end());
    std::optional<SCode::Comment> comment = translateComment(item.comment);
    // The last field marks a redeclaration and is independent of the replaceable flag:
    // REDECLARE_REPLACEABLE sets both, while REDECLARE sets only this one.
    result[i] = SCode::COMPONENT{
        comp.name,
        io,
        finalPrefix,
        replaceable,
        protectedPrefix,
        SCode::ATTR{std::move(dims), attr.flowPrefix, attr.streamPrefix,
                    SCode::Accessibility::READ_WRITE, variability, attr.direction},
        comps.typeSpec,
        std::move(mod),
        std::nullopt,
        std::move(comment),
        item.condition,
        info,
        cc,
        redecl == Absyn::RedeclareKeywords::REDECLARE ||
            redecl == Absyn::RedeclareKeywords::REDECLARE_REPLACEABLE};
  }
  return result;
}

}  // namespace

// A class, extends or import gives exactly one element, a component clause one per name.
// innerOuter, protectedPrefix and info are used only for components; the other three records are
// built without them.
std::vector<SCode::Element> translateElementspec(
    const std::optional<Absyn::ConstrainClass>& constrainClass, bool finalPrefix,
    Absyn::InnerOuter innerOuter, const std::optional<Absyn::RedeclareKeywords>& redeclareKeywords,
    bool protectedPrefix, const Absyn::ElementSpec& spec, const std::optional<Absyn::Info>& info) {
  if (auto cd = spec.is<Absyn::CLASSDEF>()) {
    const Absyn::Class& cls = cd->class_;
    if (tracing()) debugLine("translating local class: " + cls->name);
    // The lambda may not run: on the compiler thread a result translated ahead can serve instead.
    // Work that must happen at each translation of the class therefore belongs outside it, as the
    // debug line above does.
    SCode::Class scls = detail::simplifiedClass(cls, [&]() -> SCode::Class {
      SCode::Restriction restriction = translateRestriction(cls, cls->restriction);
      SCode::ClassDef body = translateClassdef(cls->body);
      return SCode::CLASS{cls->name, cls->partialPrefix, cls->encapsulatedPrefix,
                          std::move(restriction), std::move(body)};
    });
    // An empty optional compares unequal to any keyword, so a definition without keywords gives
    // false with no separate test.
    const bool redeclared = redeclareKeywords == Absyn::RedeclareKeywords::REDECLARE ||
                            redeclareKeywords == Absyn::RedeclareKeywords::REDECLARE_REPLACEABLE;
    // Here the replaceable flag comes from the class definition itself, not from the redeclare
    // keywords as it does for components.
    return {SCode::CLASSDEF{cls->name, finalPrefix, cd->replaceable_, std::move(scls),
                            std::nullopt, constrainClass, redeclared}};
  }
  if (auto ext = spec.is<Absyn::EXTENDS>()) {
    if (tracing()) debugLine("translating extends: " + Absyn::pathString(ext->path));
    // The arguments are wrapped as a modification without a binding to share the ordinary modifier
    // path. An extends without arguments thus gets a MOD with an empty list, not NOMOD.
    SCode::Mod mod =
        translateMod(Absyn::CLASSMOD{ext->elementArg, std::nullopt}, false, Absyn::Each::NON_EACH);
    std::optional<SCode::Annotation> annotation;
    if (ext->annotationOpt) annotation = translateAnnotation(*ext->annotationOpt);
    return {SCode::EXTENDS{ext->path, std::move(mod), std::move(annotation)}};
  }
  if (auto imp = spec.is<Absyn::IMPORT>()) {
    if (tracing()) debugLine("translating import: " + Dump::unparseImportStr(imp->import_));
    return {SCode::IMPORT{imp->import_}};
  }
  return translateComponents(constrainClass, finalPrefix, innerOuter, redeclareKeywords,
                             protectedPrefix, spec.as<Absyn::COMPONENTS>(), info);
}

bool translateRedeclarekeywords(const std::optional<Absyn::RedeclareKeywords>& redeclareKeywords) {
  return redeclareKeywords == Absyn::RedeclareKeywords::REPLACEABLE ||
         redeclareKeywords == Absyn::RedeclareKeywords::REDECLARE_REPLACEABLE;
}

// NOMOD stands for no modification at all and carries neither the final nor the each prefix. A
// modification that is present but empty still gives a MOD. For x = 5 the sub-modifiers are empty
// and the binding is (5, false).
SCode::Mod translateMod(const std::optional<Absyn::Modification>& modification, bool finalPrefix,
                        Absyn::Each eachPrefix) {
  if (!modification) return SCode::NOMOD{};
  std::vector<SCode::SubMod> subs = translateArgs(modification->elementArgLst);
  std::optional<std::pair<Absyn::Exp, bool>> binding;
  if (modification->expOption) binding = std::make_pair(*modification->expOption, false);
  return SCode::MOD{finalPrefix, eachPrefix, std::move(subs), std::move(binding)};
}

namespace {

SCode::SubMod translateArg(const Absyn::ElementArg& arg) {
  if (auto m = arg.is<Absyn::MODIFICATION>()) {
    // The modifier is complete before the target path is wrapped around it, so final and each stay
    // on the innermost level: in final a.b = 3 the MOD under b is final and the one under a is
    // not.
    SCode::Mod mod = translateMod(m->modification, m->finalItem, m->each_);
    return translateSub(m->componentRef, mod);
  }
  const auto& r = arg.as<Absyn::REDECLARATION>();
  std::string name = Absyn::elementSpecName(r.elementSpec);
  // No redeclare keywords are passed on, so components come back neither replaceable nor marked as
  // redeclared; the loop below restores the first, and the REDECL around the elements expresses
  // the second.
  std::vector<SCode::Element> elements =
      translateElementspec(r.constrainClass, r.finalItem, Absyn::InnerOuter::UNSPECIFIED,
                           std::nullopt, false, r.elementSpec, std::nullopt);
  // A component redeclared replaceable (redeclare replaceable Sub4 m) stays
  // replaceable, for a redeclaration further out; one redeclared without
  // the keyword is left not replaceable.
  if (translateRedeclarekeywords(r.redeclareKeywords))
    for (SCode::Element& e : elements)
      if (auto* c = e.is<SCode::COMPONENT>()) {
        SCode::COMPONENT comp = *c;
        comp.replaceablePrefix = true;
        e = std::move(comp);
      }
  // In an array's modifier, a redeclared component's modifier is split over
  // the elements unless the redeclaration is marked each; the mark is kept
  // on the component's own modifier, which is what the split reads.
  if (r.each_ == Absyn::Each::EACH)
    for (SCode::Element& e : elements) {
      const auto* c = e.is<SCode::COMPONENT>();
      const auto* m = c ? c->modifications.is<SCode::MOD>() : nullptr;
      // The mark lives in a MOD, so elements that are not components, and components with NOMOD,
      // are left as they are.
      if (!m) continue;
      SCode::MOD marked = *m;
      marked.eachPrefix = Absyn::Each::EACH;
      // c and m point into e, so the copies must be complete before e is assigned; neither pointer
      // may be used after that.
      SCode::COMPONENT comp = *c;
      comp.modifications = std::move(marked);
      e = std::move(comp);
    }
  return SCode::NAMEMOD{name, SCode::REDECL{r.finalItem, std::move(elements)}};
}

// Error 62 when a subscripted level of the target is given sub-modifiers.
void checkModification(const Absyn::ComponentRef& cref, const std::vector<Absyn::Subscript>& subs,
                       const SCode::Mod& mod) {
  // A plain binding on a subscripted target is accepted: a[1] = 2 has no sub-modifiers and reports
  // nothing, while a[1](b = 2) is reported.
  if (subs.empty()) return;
  auto m = mod.is<SCode::MOD>();
  if (!m || m->subModLst.empty()) return;
  // withheld() also counts, on either thread, so it is asked only once a message is due. Calling
  // it before the tests above would count messages that do not exist and keep classes from being
  // reused.
  if (detail::withheld()) return;
  // A modifier without text reports nothing; the translation goes on.
  auto modText = tryCall([&] { return SCode::printModStr(mod); });
  if (!modText) return;
  std::string crefText = Dump::printComponentRefStr(cref);
  Error::addMessage(Error::ILLEGAL_MODIFICATION, {*modText, crefText});
}

}  // namespace

std::vector<SCode::SubMod> translateArgs(const std::vector<Absyn::ElementArg>& args) {
  // The rest of the list is translated before its first argument.
  std::vector<SCode::SubMod> result(args.size());
  // For (a, b) the messages of b come before those of a, yet the result is still {a, b}.
  for (size_t i = args.size(); i-- > 0;) result[i] = translateArg(args[i]);
  return result;
}

// Turns a dotted target into nested modifiers, built from the inside out: a.b = 3 becomes a
// NAMEMOD for a, whose MOD holds a NAMEMOD for b with the binding 3. Each level is checked before
// the recursion, so an outer level reports first.
SCode::SubMod translateSub(const Absyn::ComponentRef& cref, const SCode::Mod& mod) {
  if (auto id = cref.is<Absyn::CREF_IDENT>()) {
    checkModification(cref, id->subscripts, mod);
    return SCode::NAMEMOD{id->name, translateSubSub(id->subscripts, mod)};
  }
  if (auto q = cref.is<Absyn::CREF_QUAL>()) {
    checkModification(cref, q->subScripts, mod);
    SCode::SubMod inner = translateSub(q->componentRef, mod);
    SCode::Mod wrapped = SCode::MOD{false, Absyn::Each::NON_EACH, {std::move(inner)}, std::nullopt};
    return SCode::NAMEMOD{q->name, translateSubSub(q->subScripts, wrapped)};
  }
  fail();  // the wildcard is no modification target
}

// Puts all subscripts of one level into a single IDXMOD: for a[2] = 5 the result is a MOD holding
// IDXMOD {2} around the original modifier. Without subscripts the modifier passes through
// unchanged.
SCode::Mod translateSubSub(const std::vector<Absyn::Subscript>& subscripts, const SCode::Mod& mod) {
  if (subscripts.empty()) return mod;
  return SCode::MOD{false, Absyn::Each::NON_EACH, {SCode::IDXMOD{subscripts, mod}}, std::nullopt};
}

// Annotation arguments take the same path as modifiers, so they can raise the same messages.
SCode::Annotation translateAnnotation(const Absyn::Annotation& annotation) {
  return SCode::ANNOTATION{
      translateMod(Absyn::CLASSMOD{annotation.elementArgs, std::nullopt}, false,
                   Absyn::Each::NON_EACH)};
}

std::optional<SCode::Comment> translateComment(const std::optional<Absyn::Comment>& comment) {
  if (!comment) return std::nullopt;
  std::optional<SCode::Annotation> annotation;
  if (comment->annotation_) annotation = translateAnnotation(*comment->annotation_);
  return SCode::COMMENT{std::move(annotation), comment->comment};
}

// Precondition: mod is a MOD. Only its sub-modifiers become arguments; its own binding and
// prefixes are not looked at.
std::vector<Absyn::NamedArg> translateSCodeModToNArgs(const SCode::Ident& prefix,
                                                      const SCode::Mod& mod) {
  return translateSubModToNArgs(prefix, mod.as<SCode::MOD>().subModLst);
}

// Gives one argument per sub-modifier, in the same order. Each must be a NAMEMOD around a MOD, and
// only its binding is used; modifiers nested deeper are not carried over.
std::vector<Absyn::NamedArg> translateSubModToNArgs(const SCode::Ident& prefix,
                                                    const std::vector<SCode::SubMod>& subMods) {
  std::vector<Absyn::NamedArg> result;
  result.reserve(subMods.size());
  for (const SCode::SubMod& sub : subMods) {
    const auto& named = sub.as<SCode::NAMEMOD>();
    const auto& mod = named.modification.as<SCode::MOD>();
    // The binding is dereferenced just below, so its presence must be established first.
    require(mod.binding.has_value());
    result.push_back(
        Absyn::NAMEDARG{named.ident, prefixUnqualifiedCrefsFromExp(mod.binding->first, prefix)});
  }
  return result;
}

}  // namespace SCodeUtil

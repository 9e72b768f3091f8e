// Translation of programs and classes: restrictions, the six forms of class
// body, the gathering of elements and annotations out of the sections, the
// external declaration and enumeration literals.
#include <optional>
#include <string>
#include <vector>

#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"

#include "model/Absyn.hpp"
#include "model/Dump.hpp"
#include "frontend/ExpandableConnectors.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"
#include "frontend/MetaUtil.hpp"
#include "model/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/SCodeUtil/internal.hpp"
#include "platform/System.hpp"

namespace SCodeUtil {

using detail::debugLine;
using detail::tracing;

namespace {

// The last program translated whole and its simplified program, with the
// process-wide flags the translation left. The program is held, so that no
// other program can take its address; a change made to it in place forgets
// the entry (forgetTranslation).
struct LastTranslation {
  Absyn::Program program;
  // The grammar setting in force when the entry was made. It is part of the key: the same program
  // node under the other setting is translated again.
  bool tarsk = false;
  SCode::Program result;
  // Both flags are stored as they stood after the whole translation, so that a reused result
  // leaves the process in the same state as a fresh one.
  bool innerOuter = false;
  bool expandable = false;
};

// The optional is allocated on first use and never freed, so no destructor of the held trees runs
// at process exit. Resetting it still releases its contents.
std::optional<LastTranslation>& lastTranslation() {
  static auto* last = new std::optional<LastTranslation>();
  return *last;
}

// A translation that tests flags as it goes is made anew, so that it tests
// and prints what it always does.
bool reusable() {
  // Used for two decisions: whether the stored result may be given again and whether a new one may
  // be stored. One flag set is enough to rule out both.
  return !ZubOptions::debugFlagReport() && !ZubOptions::debugFlag("translate") &&
         !ZubOptions::debugFlag("failtrace") && !ZubOptions::debugFlag("matchcase");
}

}  // namespace

// Gives the stored result when the same node comes again under the same grammar; otherwise runs
// the metaclass step, translate2 and the connector elaboration in that order, then decides whether
// the outcome may be stored. The instantiation cache is emptied on both paths, as it happens
// before the lookup.
SCode::Program translateAbsyn2SCode(const Absyn::Program& program) {
  // A fresh cache discards every class instantiated for an earlier program.
  Inst::forgetInstantiations();
  const bool tarsk = ZubOptions::acceptTarskGrammar();
  std::optional<LastTranslation>& last = lastTranslation();
  const bool reuse = reusable();
  // The comparison is by node, not by content: an equal program parsed a second time is another
  // node and is translated anew.
  if (reuse && last && last->program.sameNode(program) && last->tarsk == tarsk) {
    // Another translation may have changed the process-wide flags since the entry was made, so
    // they are set back from the entry before its result is returned.
    System::setHasInnerOuterDefinitions(last->innerOuter);
    System::setHasExpandableConnectors(last->expandable);
    return last->result;
  }
  // These two marks are taken before the first step that may print or queue something; the quiet
  // test below compares against them.
  const long effectsBefore = detail::shownEffects;
  const ErrorQueue::QueueMark queueBefore = ErrorQueue::queueEnd();
  // The translation works on the extended program, while the entry further down keeps the caller's
  // own node, since later lookups come with that one.
  Absyn::Program withMetaClasses = MetaUtil::createMetaClassesInProgram(program);
  // While translating, the flags are only ever raised, by noteInnerOuter, noteExpandableConnector
  // or a class taken from the ahead table. Without this reset, a value left by an earlier program
  // would survive; after translate2 it would wipe out what was just found.
  System::setHasInnerOuterDefinitions(false);
  System::setHasExpandableConnectors(false);
  SCode::Program classes = translate2(withMetaClasses);
  // Read only now, because translate2 is what raises the flag; the elaboration needs the value for
  // this program.
  bool hasExpandable = System::getHasExpandableConnectors();
  SCode::Program result = ExpandableConnectors::elaborateExpandableConnectors(classes, hasExpandable);
  const ErrorQueue::QueueMark queueAfter = ErrorQueue::queueEnd();
  // A stored result would not repeat messages or printed text, so a translation that gave some
  // must not be stored. For example, with 3 messages before and 4 after, quiet is false and the
  // next call translates again and reports again.
  const bool quiet = detail::shownEffects == effectsBefore && queueAfter.messages == queueBefore.messages &&
                     queueAfter.dropped == queueBefore.dropped;
  // There is one entry at most. A noisy, traced or empty program also drops the entry of the
  // program before it. A Failure thrown by an earlier step skips this part and leaves the old
  // entry as it was.
  if (reuse && quiet && !program.empty())
    last = LastTranslation{program, tarsk, result, System::getHasInnerOuterDefinitions(),
                           System::getHasExpandableConnectors()};
  else
    last.reset();
  return result;
}

// Counts the entry's own handle on the program, so that a caller working out who else holds the
// node can allow for it. The answer is 0 for any other node and for an empty entry.
uint32_t translationHolds(const Absyn::Program& program) {
  const std::optional<LastTranslation>& last = lastTranslation();
  return last && last->program.sameNode(program) ? 1 : 0;
}

// Drops the program handle and the simplified program together. It has to follow every in-place
// change, since the node stays the same and the lookup could not notice the difference.
void forgetTranslation() { lastTranslation().reset(); }

// Keeps the order of the classes and is all or nothing: one class that fails makes the whole call
// fail, and no partial list is returned.
SCode::Program translate2(const Absyn::Program& program) {
  const std::vector<Absyn::Class>& classes = program->classes;
  SCode::Program result;
  result.reserve(classes.size());
  // The loop counts by index because the failure branch needs the position: a failure at i = 2
  // writes three trace lines.
  for (size_t i = 0; i < classes.size(); ++i) {
    try {
      result.push_back(translateClass(classes[i]));
    } catch (const Failure&) {
      // One line for the failing class and one for every class before it.
      for (size_t level = 0; level <= i; ++level)
        detail::failtrace("-SCodeUtil.translateAbsyn2SCode2 failed\n");
      throw;
    }
  }
  return result;
}

SCode::Class translateClass(const Absyn::Class& cls) {
  try {
    // Handing over a callable leaves it to simplifiedClass whether and when the class is
    // translated. The callable refers to cls by reference and must not outlive this call.
    return detail::simplifiedClass(cls, [&]() -> SCode::Class {
      // The restriction comes first, so an R_UNKNOWN class fails before its body is looked at.
      SCode::Restriction restriction = translateRestriction(cls, cls->restriction);
      SCode::ClassDef body = translateClassdef(cls->body);
      return SCode::CLASS{cls->name, cls->partialPrefix, cls->encapsulatedPrefix,
                          std::move(restriction), std::move(body)};
    });
  } catch (const Failure&) {
    // The failure is only reported here, then passed on unchanged: translate2 gives up the whole
    // program for it, while translateAhead goes on with the next class.
    if (tracing())
      debugLine("SCodeUtil.translateAbsyn2SCodeClass: Translating class failed:" + cls->name + "\n");
    throw;
  }
}

SCode::Restriction translateRestriction(const Absyn::Class& cls,
                                        const Absyn::Restriction& restriction) {
  switch (restriction.ctor()) {
    case ctorIndex<Absyn::Restriction, Absyn::R_CLASS>(): return SCode::CLASS_{};
    case ctorIndex<Absyn::Restriction, Absyn::R_MODEL>(): return SCode::MODEL{};
    case ctorIndex<Absyn::Restriction, Absyn::R_RECORD>(): return SCode::RECORD{};
    case ctorIndex<Absyn::Restriction, Absyn::R_BLOCK>(): return SCode::BLOCK{};
    case ctorIndex<Absyn::Restriction, Absyn::R_CONNECTOR>(): return SCode::CONNECTOR{false};
    case ctorIndex<Absyn::Restriction, Absyn::R_EXP_CONNECTOR>():
      // Goes through the helper instead of setting the flag directly: on a worker thread
      // translating ahead, the helper only counts the event, and the process-wide flag is raised
      // when the result is taken.
      detail::noteExpandableConnector();
      return SCode::CONNECTOR{true};
    case ctorIndex<Absyn::Restriction, Absyn::R_TYPE>(): return SCode::TYPE{};
    case ctorIndex<Absyn::Restriction, Absyn::R_PACKAGE>(): return SCode::PACKAGE{};
    case ctorIndex<Absyn::Restriction, Absyn::R_FUNCTION>():
      // Both kinds arrive as R_FUNCTION; an external section in the body is the only thing that
      // tells them apart.
      if (containsExternalFuncDecl(cls)) return SCode::EXTFUNCTION{};
      return SCode::FUNCTION{};
    case ctorIndex<Absyn::Restriction, Absyn::R_OPERATOR>(): return SCode::OPERATOR{false};
    case ctorIndex<Absyn::Restriction, Absyn::R_OPERATOR_FUNCTION>(): return SCode::OPERATOR{true};
    case ctorIndex<Absyn::Restriction, Absyn::R_ENUMERATION>(): return SCode::ENUMERATION_{};
    case ctorIndex<Absyn::Restriction, Absyn::R_PREDEFINED_INT>(): return SCode::PREDEFINED_INT{};
    case ctorIndex<Absyn::Restriction, Absyn::R_PREDEFINED_REAL>(): return SCode::PREDEFINED_REAL{};
    case ctorIndex<Absyn::Restriction, Absyn::R_PREDEFINED_STRING>():
      return SCode::PREDEFINED_STRING{};
    case ctorIndex<Absyn::Restriction, Absyn::R_PREDEFINED_BOOL>(): return SCode::PREDEFINED_BOOL{};
    case ctorIndex<Absyn::Restriction, Absyn::R_PREDEFINED_ENUM>(): return SCode::PREDEFINED_ENUM{};
    case ctorIndex<Absyn::Restriction, Absyn::R_UNIONTYPE>(): return SCode::UNIONTYPE{};
    case ctorIndex<Absyn::Restriction, Absyn::R_METARECORD>(): {
      const auto& r = restriction.as<Absyn::R_METARECORD>();
      return SCode::METARECORD{r.name, r.index};
    }
    // A restriction constructor without a case above ends here too and throws Failure.
    default: fail();  // R_UNKNOWN
  }
}

namespace {

bool hasExternalPart(const std::vector<Absyn::ClassPart>& parts) {
  for (const Absyn::ClassPart& part : parts)
    if (part.is<Absyn::EXTERNAL>()) return true;
  return false;
}

// Steps 1 to 3 of a PARTS body, shared with the class-extends body.
struct Sections {
  std::vector<SCode::Element> elements;
  std::vector<SCode::Annotation> annotations;
  std::vector<SCode::Equation> equations;
  std::vector<SCode::Equation> initialEquations;
  std::vector<SCode::Algorithm> algorithms;
  std::vector<SCode::Algorithm> initialAlgorithms;
};

// Each call walks the full list of parts and picks out its own kinds, so sections of different
// kinds may be mixed freely. External sections are not collected here; the PARTS branch of
// translateClassdef fetches them itself.
Sections translateSections(const std::vector<Absyn::ClassPart>& parts) {
  Sections s;
  s.elements = translateClassdefElements(parts);
  s.annotations = translateClassdefAnnotations(parts);
  s.equations = translateClassdefEquations(parts);
  s.initialEquations = translateClassdefInitialequations(parts);
  s.algorithms = translateClassdefAlgorithms(parts);
  s.initialAlgorithms = translateClassdefInitialalgorithms(parts);
  return s;
}

// The class's own comment: always present, holding the description string
// (if any) and no annotation.
std::optional<SCode::Comment> classComment(const std::optional<std::string>& description) {
  // The annotation slot stays empty because the class's annotations are gathered from its sections
  // into a list of their own.
  return translateComment(Absyn::COMMENT{std::nullopt, description});
}

// The arguments are wrapped as a modification without a binding, neither final nor each, so that
// class-level modifiers take the same route through translateMod as others.
SCode::Mod classModifier(const std::vector<Absyn::ElementArg>& args) {
  return translateMod(Absyn::CLASSMOD{args, std::nullopt}, false, Absyn::Each::NON_EACH);
}

}  // namespace

// Only these two body forms have sections. A function written as a derived class therefore gives
// false here and becomes a plain FUNCTION.
bool containsExternalFuncDecl(const Absyn::Class& cls) {
  if (auto p = cls->body.is<Absyn::PARTS>()) return hasExternalPart(p->classParts);
  if (auto ce = cls->body.is<Absyn::CLASS_EXTENDS>()) return hasExternalPart(ce->parts);
  return false;
}

// Each body has exactly one form, so the order of the tests does not change the result. Failures
// inside single sections may be absorbed by the helpers; one thrown by a modifier or comment
// translation leaves this method.
SCode::ClassDef translateClassdef(const Absyn::ClassDef& classDef) {
  if (auto p = classDef.is<Absyn::PARTS>()) {
    if (tracing()) debugLine("translating class parts");
    Sections s = translateSections(p->classParts);
    std::optional<Absyn::ExternalDecl> decl = translateClassdefExternaldecls(p->classParts);
    // Must follow the search for the declaration, as it only fills in a missing annotation. For a
    // body without an external section, the empty value passes through unchanged.
    decl = translateAlternativeExternalAnnotation(decl, p->classParts);
    std::optional<SCode::Comment> comment = classComment(p->comment);
    return SCode::PARTS{std::move(s.elements),         std::move(s.equations),
                        std::move(s.initialEquations), std::move(s.algorithms),
                        std::move(s.initialAlgorithms), std::move(decl),
                        std::move(s.annotations),       std::move(comment)};
  }
  if (auto d = classDef.is<Absyn::DERIVED>()) {
    if (tracing()) debugLine("translating derived class: " + Dump::unparseTypeSpec(d->typeSpec));
    SCode::Mod mod = classModifier(d->arguments);
    std::optional<SCode::Comment> comment = translateComment(d->comment);
    return SCode::DERIVED{d->typeSpec, std::move(mod), d->attributes, std::move(comment)};
  }
  if (auto e = classDef.is<Absyn::ENUMERATION>()) {
    // An enumeration has either a literal list or the ':' form; the latter is given an empty list
    // of literals below.
    if (auto lits = e->enumLiterals.is<Absyn::ENUMLITERALS>()) {
      if (tracing()) debugLine("translating enumerations");
      std::vector<SCode::Enum> literals = translateEnumlist(lits->enumLiterals);
      return SCode::ENUMERATION{std::move(literals), translateComment(e->comment)};
    }
    if (tracing()) debugLine("translating enumeration of ':'");
    return SCode::ENUMERATION{{}, translateComment(e->comment)};
  }
  if (auto o = classDef.is<Absyn::OVERLOAD>()) {
    if (tracing()) debugLine("translating overloaded");
    return SCode::OVERLOAD{o->functionNames, translateComment(o->comment)};
  }
  if (auto ce = classDef.is<Absyn::CLASS_EXTENDS>()) {
    if (tracing())
      debugLine("translating model extends " + ce->baseClassName + " ... end " + ce->baseClassName +
                ";");
    Sections s = translateSections(ce->parts);
    SCode::Mod mod = classModifier(ce->modifications);
    std::optional<SCode::Comment> comment = classComment(ce->comment);
    return SCode::CLASS_EXTENDS{ce->baseClassName,         std::move(mod),
                                std::move(s.elements),     std::move(s.equations),
                                std::move(s.initialEquations), std::move(s.algorithms),
                                std::move(s.initialAlgorithms), std::move(s.annotations),
                                std::move(comment)};
  }
  // Every other form has returned by now, so the body is taken as PDER without a test. A new body
  // form needs its own branch above this line.
  const auto& pd = classDef.as<Absyn::PDER>();
  if (tracing()) debugLine("translating pder( " + Absyn::pathString(pd.functionName) + ", vars)");
  return SCode::PDER{pd.functionName, pd.vars, translateComment(pd.comment)};
}

// Elements keep their source order across sections, and protection follows the section: public a,
// protected b, public c gives a, b, c with only b translated as protected.
std::vector<SCode::Element> translateClassdefElements(const std::vector<Absyn::ClassPart>& parts) {
  std::vector<SCode::Element> result;
  for (const Absyn::ClassPart& part : parts) {
    const std::vector<Absyn::ElementItem>* contents = nullptr;
    bool isProtected = false;
    if (auto pub = part.is<Absyn::PUBLIC>()) {
      contents = &pub->contents;
    } else if (auto prot = part.is<Absyn::PROTECTED>()) {
      contents = &prot->contents;
      isProtected = true;
    } else {
      continue;
    }
    // A section whose items cannot be translated is left out.
    if (auto elements = tryCall([&] { return translateEitemlist(*contents, isProtected); }))
      result.insert(result.end(), elements->begin(), elements->end());
  }
  return result;
}

// Collects from the six section kinds in source order. The trailing annotation of an external
// section is not among them; translateAlternativeExternalAnnotation looks at that one.
std::vector<SCode::Annotation> translateClassdefAnnotations(
    const std::vector<Absyn::ClassPart>& parts) {
  std::vector<SCode::Annotation> result;
  for (const Absyn::ClassPart& part : parts) {
    std::optional<std::vector<SCode::Annotation>> found;
    if (auto pub = part.is<Absyn::PUBLIC>())
      found = tryCall([&] { return translateAnnotations(pub->contents); });
    else if (auto prot = part.is<Absyn::PROTECTED>())
      found = tryCall([&] { return translateAnnotations(prot->contents); });
    else if (auto eqs = part.is<Absyn::EQUATIONS>())
      found = tryCall([&] { return translateAnnotationsEq(eqs->contents); });
    else if (auto ieqs = part.is<Absyn::INITIALEQUATIONS>())
      found = tryCall([&] { return translateAnnotationsEq(ieqs->contents); });
    else if (auto algs = part.is<Absyn::ALGORITHMS>())
      found = tryCall([&] { return translateAnnotationsAlg(algs->contents); });
    else if (auto ialgs = part.is<Absyn::INITIALALGORITHMS>())
      found = tryCall([&] { return translateAnnotationsAlg(ialgs->contents); });
    // Still empty for a part of another kind and for a section whose gathering failed; both add
    // nothing.
    if (found) result.insert(result.end(), found->begin(), found->end());
  }
  return result;
}

// An annotation that fails to translate is passed over.
std::vector<SCode::Annotation> translateAnnotations(const std::vector<Absyn::ElementItem>& items) {
  std::vector<SCode::Annotation> result;
  for (const Absyn::ElementItem& item : items) {
    auto ann = item.is<Absyn::ANNOTATIONITEM>();
    if (!ann) continue;
    if (auto a = tryCall([&] { return translateAnnotation(ann->annotation_); }))
      result.push_back(std::move(*a));
  }
  return result;
}

// Looks only at the items of the section itself; annotations inside nested equations are not
// searched for. As with elements, each item is tried separately, so a failing one costs only
// itself.
std::vector<SCode::Annotation> translateAnnotationsEq(
    const std::vector<Absyn::EquationItem>& items) {
  std::vector<SCode::Annotation> result;
  for (const Absyn::EquationItem& item : items) {
    auto ann = item.is<Absyn::EQUATIONITEMANN>();
    if (!ann) continue;
    if (auto a = tryCall([&] { return translateAnnotation(ann->annotation_); }))
      result.push_back(std::move(*a));
  }
  return result;
}

// The annotations written among the statements of an algorithm section
// (a function's annotation usually stands after its algorithm).
std::vector<SCode::Annotation> translateAnnotationsAlg(
    const std::vector<Absyn::AlgorithmItem>& items) {
  std::vector<SCode::Annotation> result;
  for (const Absyn::AlgorithmItem& item : items) {
    auto ann = item.is<Absyn::ALGORITHMITEMANN>();
    if (!ann) continue;
    if (auto a = tryCall([&] { return translateAnnotation(ann->annotation_); }))
      result.push_back(std::move(*a));
  }
  return result;
}

// The first external section wins and later ones are ignored. An annotation stored on the section
// beside the declaration is not merged here.
std::optional<Absyn::ExternalDecl> translateClassdefExternaldecls(
    const std::vector<Absyn::ClassPart>& parts) {
  for (const Absyn::ClassPart& part : parts)
    if (auto ext = part.is<Absyn::EXTERNAL>()) return ext->externalDecl;
  return std::nullopt;
}

std::optional<Absyn::ExternalDecl> translateAlternativeExternalAnnotation(
    const std::optional<Absyn::ExternalDecl>& decl, const std::vector<Absyn::ClassPart>& parts) {
  // An annotation of the declaration's own takes precedence, so the sections are searched only
  // when it has none.
  if (!decl || decl->annotation_) return decl;
  auto withAnnotation = [&](const Absyn::Annotation& a) {
    // The caller's declaration is const, so the annotation is put into a copy.
    Absyn::ExternalDecl d = *decl;
    d.annotation_ = a;
    return std::optional<Absyn::ExternalDecl>(std::move(d));
  };
  // The first annotation item of the first section that has one, or the
  // trailing annotation of an external section, whichever comes first.
  for (const Absyn::ClassPart& part : parts) {
    const std::vector<Absyn::ElementItem>* contents = nullptr;
    if (auto pub = part.is<Absyn::PUBLIC>()) contents = &pub->contents;
    if (auto prot = part.is<Absyn::PROTECTED>()) contents = &prot->contents;
    if (contents) {
      for (const Absyn::ElementItem& item : *contents) {
        if (auto ann = item.is<Absyn::ANNOTATIONITEM>()) return withAnnotation(ann->annotation_);
      }
      // A public or protected section without an annotation item does not end the search. With a
      // plain public section, then an external one with a trailing annotation, then a public one
      // with an annotation item, the external section's annotation is taken.
      continue;
    }
    if (auto ext = part.is<Absyn::EXTERNAL>())
      if (ext->annotation_) return withAnnotation(*ext->annotation_);
  }
  // No annotation was found anywhere, so the declaration goes back as it came.
  return decl;
}

// Literals keep their written order. No failure is caught here: a comment that cannot be
// translated makes the whole enumeration fail instead of dropping one literal.
std::vector<SCode::Enum> translateEnumlist(const std::vector<Absyn::EnumLiteral>& literals) {
  std::vector<SCode::Enum> result;
  result.reserve(literals.size());
  for (const Absyn::EnumLiteral& lit : literals)
    result.push_back(SCode::ENUM{lit.literal, translateComment(lit.comment)});
  return result;
}

}  // namespace SCodeUtil

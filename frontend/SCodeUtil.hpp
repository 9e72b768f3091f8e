// Translation of the syntax tree into simplified classes, and the turning of a
// record modifier back into named call arguments.
//
// `translateAbsyn2SCode` is the one door for a whole program: it also empties
// the instantiation cache and resets the process-wide inner/outer and
// expandable-connector flags, which the translation sets again when it meets
// such declarations. `translateClass` translates one class without those
// program-level steps.
//
// Cases are tried in order; a function fails (throws Failure) when no case
// applies. Debug lines go to the error buffer under the debug flag
// "translate"; an illegal modification (a subscripted target with
// sub-modifiers) is reported as error 62 and translated anyway.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "model/SCode.hpp"

namespace SCodeUtil {

// Runs the initialisers of the modules the translation uses (run once).
void initModule();

// ---- programs and classes -------------------------------------------------

// The simplified program of the program translated last is given again
// while that very program node is asked for (and it gave no message or
// text, and no debug flag that traces the translation is set): the program
// store calls forgetTranslation when it changes a program in place, and
// counts translationHolds among the program's holders.
SCode::Program translateAbsyn2SCode(const Absyn::Program& program);
uint32_t translationHolds(const Absyn::Program& program);
void forgetTranslation();
SCode::Program translate2(const Absyn::Program& program);
SCode::Class translateClass(const Absyn::Class& cls);
// Fails for R_UNKNOWN. Sets the expandable-connector flag for an expandable
// connector; the class is looked at only to tell an external function.
SCode::Restriction translateRestriction(const Absyn::Class& cls,
                                        const Absyn::Restriction& restriction);
bool containsExternalFuncDecl(const Absyn::Class& cls);
SCode::ClassDef translateClassdef(const Absyn::ClassDef& classDef);
std::vector<SCode::Element> translateClassdefElements(const std::vector<Absyn::ClassPart>& parts);
std::vector<SCode::Annotation> translateClassdefAnnotations(
    const std::vector<Absyn::ClassPart>& parts);
std::vector<SCode::Annotation> translateAnnotations(const std::vector<Absyn::ElementItem>& items);
std::vector<SCode::Annotation> translateAnnotationsEq(
    const std::vector<Absyn::EquationItem>& items);
std::vector<SCode::Annotation> translateAnnotationsAlg(
    const std::vector<Absyn::AlgorithmItem>& items);
std::optional<Absyn::ExternalDecl> translateClassdefExternaldecls(
    const std::vector<Absyn::ClassPart>& parts);
std::optional<Absyn::ExternalDecl> translateAlternativeExternalAnnotation(
    const std::optional<Absyn::ExternalDecl>& decl, const std::vector<Absyn::ClassPart>& parts);
std::vector<SCode::Enum> translateEnumlist(const std::vector<Absyn::EnumLiteral>& literals);

// ---- classes loaded with text skipped --------------------------------------

// Where a syntax error's recovery skipped part of a class's text: the file
// and the line of the error.
struct SkippedText {
  std::string file;
  long line = 0;
  // The file did not parse at all: the class stands for the file's text,
  // which no class of the program holds.
  bool wholeFile = false;
};
// Notes, for the program parsed from `file`, the innermost class around each
// error position (line, column), for the load under way to note by its node
// (settleSkippedText in frontend/SCodeUtil/skipped.hpp): a class parsed again
// is another node, and the notes of classes nothing holds any longer are
// forgotten. The simplified classes translated from the noted classes carry
// the note.
void noteSkippedText(const Absyn::Program& program, const std::string& file,
                     const std::vector<std::pair<long, long>>& positions);
std::optional<SkippedText> skippedText(const SCode::Class& cls);
// Notes the class that stands for a library file that did not parse at all
// (an empty class named after the file, placed at the error) for the load
// under way, as noteSkippedText notes a class around an error.
void noteUnparsedFile(const Absyn::Class& standIn, const SkippedText& where);

// ---- elements, modifiers, annotations, comments --------------------------

std::vector<SCode::Element> translateEitemlist(const std::vector<Absyn::ElementItem>& items,
                                               bool protectedPrefix);
// Fails for a verbatim text element.
std::vector<SCode::Element> translateElement(const Absyn::Element& element, bool protectedPrefix);
std::vector<SCode::Element> translateElementspec(
    const std::optional<Absyn::ConstrainClass>& constrainClass, bool finalPrefix,
    Absyn::InnerOuter innerOuter, const std::optional<Absyn::RedeclareKeywords>& redeclareKeywords,
    bool protectedPrefix, const Absyn::ElementSpec& spec, const std::optional<Absyn::Info>& info);
// The replaceable flag of the keywords.
bool translateRedeclarekeywords(const std::optional<Absyn::RedeclareKeywords>& redeclareKeywords);
SCode::Mod translateMod(const std::optional<Absyn::Modification>& modification, bool finalPrefix,
                        Absyn::Each eachPrefix);
std::vector<SCode::SubMod> translateArgs(const std::vector<Absyn::ElementArg>& args);
// Fails for the wildcard reference.
SCode::SubMod translateSub(const Absyn::ComponentRef& cref, const SCode::Mod& mod);
SCode::Mod translateSubSub(const std::vector<Absyn::Subscript>& subscripts, const SCode::Mod& mod);
SCode::Annotation translateAnnotation(const Absyn::Annotation& annotation);
std::optional<SCode::Comment> translateComment(const std::optional<Absyn::Comment>& comment);
// The string literal of the first named argument of that name.
std::optional<std::string> translateDefineunitParam(const std::vector<Absyn::NamedArg>& args,
                                                    const std::string& name);
// The real literal of the first named argument of that name.
std::optional<double> translateDefineunitParam2(const std::vector<Absyn::NamedArg>& args,
                                                const std::string& name);
// A record modifier as named arguments, the bindings prefixed; fails unless
// every sub-modifier is a named one with a binding.
std::vector<Absyn::NamedArg> translateSCodeModToNArgs(const SCode::Ident& prefix,
                                                      const SCode::Mod& mod);
std::vector<Absyn::NamedArg> translateSubModToNArgs(const SCode::Ident& prefix,
                                                    const std::vector<SCode::SubMod>& subMods);

// ---- equations and algorithm sections --------------------------------------

// The equations of all equation sections, a later section's before an
// earlier one's; a section that fails to translate is left out.
std::vector<SCode::Equation> translateClassdefEquations(const std::vector<Absyn::ClassPart>& parts);
std::vector<SCode::Equation> translateClassdefInitialequations(
    const std::vector<Absyn::ClassPart>& parts);
// One section per algorithm section, in source order.
std::vector<SCode::Algorithm> translateClassdefAlgorithms(
    const std::vector<Absyn::ClassPart>& parts);
std::vector<SCode::Algorithm> translateClassdefInitialalgorithms(
    const std::vector<Absyn::ClassPart>& parts);
std::vector<Absyn::Algorithm> translateClassdefAlgorithmitems(
    const std::vector<Absyn::AlgorithmItem>& items);
std::vector<SCode::Equation> translateEquations(const std::vector<Absyn::EquationItem>& items);
std::vector<SCode::EEquation> translateEEquations(const std::vector<Absyn::EquationItem>& items);
SCode::EEquation translateEquation(const Absyn::Equation& equation,
                                   const std::optional<SCode::Comment>& comment);

// ---- prefixing of unqualified component references -------------------------

// Every unqualified reference x becomes prefix.x; never fails.
Absyn::Exp prefixUnqualifiedCrefsFromExp(const Absyn::Exp& exp, const SCode::Ident& prefix);
std::vector<Absyn::Exp> prefixUnqualifiedCrefsFromExpLst(const std::vector<Absyn::Exp>& exps,
                                                         const SCode::Ident& prefix);
std::optional<Absyn::Exp> prefixUnqualifiedCrefsFromExpOpt(const std::optional<Absyn::Exp>& exp,
                                                           const SCode::Ident& prefix);
std::pair<Absyn::Exp, Absyn::Exp> prefixTuple(const std::pair<Absyn::Exp, Absyn::Exp>& pair,
                                               const SCode::Ident& prefix);
// Fails for the iterator form.
Absyn::FunctionArgs prefixFunctionArgs(const Absyn::FunctionArgs& args, const SCode::Ident& prefix);

// ---- classes translated ahead ------------------------------------------------
// A library load can translate the classes of each file on the worker thread
// that parsed it. That translation touches no process-wide state: it keeps,
// for every class (nested ones too) whose translation succeeded without a
// message or a printed text, the class and its simplified class. Registered
// on the compiler thread, such a result is what the translation gives from
// then on for the very same class (the same node), setting the flags its
// translation sets, while none of the translation's debug flags ("translate",
// "failtrace", "+dd") is set; clearTranslatedAhead drops them all.
struct TranslatedAhead;
std::shared_ptr<TranslatedAhead> translateAhead(const std::vector<Absyn::Class>& classes);
void useTranslatedAhead(const std::shared_ptr<TranslatedAhead>& ahead);
void clearTranslatedAhead();
// The number of classes registered (tests).
size_t translatedAheadCount();

}  // namespace SCodeUtil

// The Tarsk emitter: the output tree of a translated template package
// written as Tarsk source into a template text, and the printer of a parsed
// template package in template-like syntax.
//
// Every function has the shape of a template: it takes a Tpl::Text first
// and returns it extended, laying out lines only through blocks and
// iterations with separators. None of them fails on a well-formed tree;
// within a list an element whose text fails is left out.
#pragma once

#include <string>
#include <vector>

#include "template/Tpl.hpp"
#include "template/TplAbsyn.hpp"

namespace TplCodegen {

using Tpl::Text;

// Runs once; initialises the modules the emitter uses.
void initModule();

// --- package and declarations ------------------------------------------------------------
Text kxPackage(const Text& txt, const TplAbsyn::KXPackage& pkg);
Text kxDeclaration(const Text& txt, const TplAbsyn::KXDeclaration& decl);
Text kxPublic(const Text& txt, bool isPublic);
Text kxStringTokenConstant(const Text& txt, const Tpl::StringToken& tok);
// The string's characters with escapes and without quotes; a new line is
// written as backslash n when escapeNewLine is set, else as a line break.
Text kxEscapeStringConst(const Text& txt, const std::string& str, bool escapeNewLine);
Text pathIdent(const Text& txt, const TplAbsyn::PathIdent& path);
Text typedIdents(const Text& txt, const TplAbsyn::TypedIdents& idents);
Text typedIdentsEx(const Text& txt, const TplAbsyn::TypedIdents& idents, const std::string& typePrefix,
                   const std::string& namePrefix);
Text typeSig(const Text& txt, const TplAbsyn::TypeSignature& type);

// --- function bodies ---------------------------------------------------------------------
Text kxMatchFunBody(const Text& txt, const TplAbsyn::TypedIdents& inArgs, const TplAbsyn::TypedIdents& outArgs,
                    const TplAbsyn::TypedIdents& locals, const std::vector<TplAbsyn::KXMatchCase>& cases);
Text kxStatements(const Text& txt, const std::vector<TplAbsyn::KXExp>& statements);
Text kxExp(const Text& txt, const TplAbsyn::KXExp& exp, const std::string& assignOper);
Text kxMatchingExp(const Text& txt, const TplAbsyn::MatchingExp& mexp);

// --- the template package printer --------------------------------------------------------
Text sTemplPackage(const Text& txt, const TplAbsyn::TemplatePackage& pkg);
Text sTemplateDef(const Text& txt, const TplAbsyn::TemplateDefinition& def, const std::string& defName);
Text sConstStringToken(const Text& txt, const Tpl::StringToken& tok);
Text sASTDefType(const Text& txt, const std::string& typeName, const TplAbsyn::TypeDefinition& typeInfo);
Text sRecordTypeDef(const Text& txt, const std::string& recName, const TplAbsyn::TypedIdents& fields);

}  // namespace TplCodegen

// The C target of the template road, first half: the C text of statements,
// expressions and equations of the simulation-code data model, written on
// the template runtime (Tpl).
//
// Conventions: every template takes the output text first, then its data,
// then the texts it reads and extends (for expressions: the context, the
// pre-expression text, the declaration text), and returns the output text
// followed by those texts in the same order. Texts are values: a case that
// fails leaves nothing behind and the next case starts from the texts the
// template was given. Temporaries are "tmp" and the value of System.tmpTick.
//
// The map helpers (lm_NN) write one list inside an iteration their parent
// opened: each element's text and then Tpl.nextIter; an element whose text
// fails (or that does not match the helper's pattern) is left out with all
// it added to the in/out texts, and takes no position.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "codegen/SimCode.hpp"
#include "model/Absyn.hpp"
#include "model/Algorithm.hpp"
#include "model/DAE.hpp"
#include "template/Tpl.hpp"

namespace SimCodeC {

using Tpl::Text;
using Context = SimCode::Context;
using Text2 = std::tuple<Text, Text>;
using Text3 = std::tuple<Text, Text, Text>;
using Text4 = std::tuple<Text, Text, Text, Text>;

// Marks the module initialised and initialises the modules it uses.
void initModule();

// --- names, references and temporaries --------------------------------------------
Text2 tempDecl(const Text& txt, const std::string& type, const Text& varDecls);
Text underscorePath(const Text& txt, const Absyn::Path& path);
Text dotPath(const Text& txt, const Absyn::Path& path);
Text3 scalarLhsCref(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                    const Text& varDecls);
Text subscriptTpl(const Text& txt, const DAE::Subscript& sub);
Text subscriptsTpl(const Text& txt, const std::vector<DAE::Subscript>& subs);
Text cref(const Text& txt, const DAE::ComponentRef& cr);
Text crefSubscript(const Text& txt, const DAE::ComponentRef& cr);
Text daeExpCallBuiltinPrefix(const Text& txt, bool builtin);
// The C literal text of a string value (without the quotes): every byte
// that C cannot hold as it is between double quotes is escaped.
std::string cStringLiteral(const std::string& value);

// --- type names --------------------------------------------------------------------
Text expTypeShort(const Text& txt, const DAE::ExpType& type);
Text expTypeFlag(const Text& txt, const DAE::ExpType& type, long flag);
Text expTypeModelica(const Text& txt, const DAE::ExpType& type);
Text expTypeArray(const Text& txt, const DAE::ExpType& type);
Text expTypeArrayIf(const Text& txt, const DAE::ExpType& type);
Text expType(const Text& txt, const DAE::ExpType& type, bool isArray);
Text expTypeFromExpFlag(const Text& txt, const DAE::Exp& exp, long flag);
Text expTypeFromExpShort(const Text& txt, const DAE::Exp& exp);
Text expTypeFromExpModelica(const Text& txt, const DAE::Exp& exp);
Text expTypeFromExpArray(const Text& txt, const DAE::Exp& exp);
Text expTypeFromExpArrayIf(const Text& txt, const DAE::Exp& exp);
Text expTypeFromOpFlag(const Text& txt, const DAE::Operator& op, long flag);

// --- expressions (text, preExp, varDecls) -----------------------------------------------
Text3 daeExp(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp, const Text& varDecls);
Text3 daeExpCrefRhs(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                    const Text& varDecls);
Text3 daeExpCrefRhsArrayBox(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                            const Text& varDecls);
Text3 daeExpCrefRhsIndexSpec(const Text& txt, const std::vector<DAE::Subscript>& subs, const Context& context,
                             const Text& preExp, const Text& varDecls);
Text3 daeExpSize(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                 const Text& varDecls);
Text3 daeExpIf(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp, const Text& varDecls);
Text3 daeExpBinary(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                   const Text& varDecls);
Text3 daeExpUnary(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                  const Text& varDecls);
Text3 daeExpLbinary(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                    const Text& varDecls);
Text3 daeExpLunary(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                   const Text& varDecls);
Text3 daeExpRelation(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                     const Text& varDecls);
Text3 daeExpRelationSim(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                        const Text& varDecls);
Text3 daeExpCall(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                 const Text& varDecls);
Text3 daeExpCast(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                 const Text& varDecls);
Text3 daeExpMatrix(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                   const Text& varDecls);
Text3 daeExpMatrixRow(const Text& txt, const std::vector<DAE::MatrixEntry>& row, const std::string& arrayType,
                      const Context& context, const Text& preExp, const Text& varDecls);
Text3 daeExpValueblock(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                       const Text& varDecls);
Text3 daeExpSconst(const Text& txt, const std::string& str, const Text& preExp, const Text& varDecls);
Text daeExpToString(const Text& txt, const DAE::Exp& exp);
Text3 daeExpAsub(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                 const Text& varDecls);
Text3 daeExpArray(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                  const Text& varDecls);
// Fails when a step fails.
Text3 arrayScalarRhs(const Text& txt, const DAE::ExpType& type, const std::vector<DAE::Exp>& subs,
                     const std::string& arrayName, const Context& context, const Text& preExp, const Text& varDecls);
// The text, declaration and initialisation texts of a function variable.
Text varType(const Text& txt, const SimCode::Variable& var);
Text3 varInit(const Text& txt, const SimCode::Variable& var, const std::string& structName, long index,
              const Text& varDecls, const Text& varInits);

// --- statements (text, varDecls) -----------------------------------------------------------
Text2 algStatement(const Text& txt, const Algorithm::Statement& stmt, const Context& context, const Text& varDecls);
Text2 elseExpr(const Text& txt, const Algorithm::Else& elseBranch, const Context& context, const Text& varDecls);
Text2 algStatementWhen(const Text& txt, const Algorithm::Statement& stmt, const Context& context,
                       const Text& varDecls);
Text2 algStatementWhenPre(const Text& txt, const Algorithm::Statement& stmt, const Text& varDecls);
Text2 algStatementWhenElse(const Text& txt, const std::optional<Algorithm::Statement>& elseWhen,
                           const Text& varDecls);
Text3 algStatementWhenPreAssigns(const Text& txt, const std::vector<DAE::Exp>& conditions,
                                 const std::vector<long>& indices, const Text& preExp, const Text& varDecls);

// --- equations (text, varDecls) --------------------------------------------------------------
Text2 equation_(const Text& txt, const SimCode::SimEqSystem& eq, const Context& context, const Text& varDecls);

// --- map helpers -------------------------------------------------------------------------------
using Stmts = std::vector<Algorithm::Statement>;
using Exps = std::vector<DAE::Exp>;
Text lm_125(const Text& txt, const std::vector<DAE::Subscript>& items);
Text3 lm_196(const Text& txt, const Exps& items, const Text& retVar, const Text& varDecls, const Text& preExp,
             const Context& context);
Text2 lm_197(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context);
Text2 lm_199(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context);
Text2 lm_200(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context);
Text2 lm_202(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context);
Text2 lm_205(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context);
Text lm_206(const Text& txt, const std::vector<long>& items);
Text2 lm_212(const Text& txt, const Stmts& items, const Text& varDecls);
Text lm_213(const Text& txt, const std::vector<long>& items);
Text2 lm_217(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context);
Text2 lm_218(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context);
// Expressions: (txt, varDecls, preExp).
Text3 lm_227(const Text& txt, const std::vector<DAE::Subscript>& items, const Text& varDecls, const Text& preExp,
             const Context& context);
Text3 lm_234(const Text& txt, const std::vector<DAE::Subscript>& items, const Text& varDecls, const Text& preExp,
             const Context& context);
Text lm_236(const Text& txt, const std::vector<std::optional<long>>& items);
Text3 lm_259(const Text& txt, const Exps& items, const Text& varDecls, const Text& preExp, const Context& context);
Text3 lm_260(const Text& txt, const Exps& items, const Text& varDecls, const Text& preExp, const Context& context);
Text3 lm_262(const Text& txt, const Exps& items, const Text& varDecls, const Text& preExp, const Context& context);
Text3 lm_267(const Text& txt, const Exps& items, const Text& varDecls, const Text& preExp, const Context& context);
Text3 lm_284(const Text& txt, const Exps& items, const Text& varDecls, const Text& preExp, const Context& context);
// (txt, rowVars, rowPreExp, varDecls).
Text4 lm_269(const Text& txt, const std::vector<std::vector<DAE::MatrixEntry>>& items, const Text& rowVars,
             const Text& rowPreExp, const Context& context, const Text& varDecls, const Text& arrayType);
// (txt, elemVars, varDecls, preExp).
Text4 lm_273(const Text& txt, const std::vector<DAE::MatrixEntry>& items, const Text& elemVars,
             const std::string& arrayType, const Text& varDecls, const Text& preExp, const Context& context);
// (txt, varInits, varDecls).
Text3 lm_280(const Text& txt, const std::vector<SimCode::Variable>& items, const Text& varInits, const Text& varDecls);
Text2 lm_281(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context);
// Equations and systems.
Text2 lm_106(const Text& txt, const Stmts& items, const Text& varDecls, const Context& context);
Text2 lm_108(const Text& txt, const std::vector<SimCode::SimJacobianEntry>& items, const Text& size,
             const Text& matrix, const Text& varDecls, const Context& context);
Text2 lm_109(const Text& txt, const Exps& items, const Text& vector, const Text& varDecls, const Context& context);
Text lm_110(const Text& txt, const std::vector<SimCode::SimVar>& items, const Text& vector);
Text3 lm_111(const Text& txt, const std::vector<SimCode::SimEqSystem>& items, const Text& varDecls,
             const Text& preExp, const Context& context);
Text lm_112(const Text& txt, const std::vector<std::string>& items);
Text lm_113(const Text& txt, const std::vector<long>& items);
Text lm_114(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_115(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_116(const Text& txt, const std::vector<DAE::ComponentRef>& items);
Text lm_117(const Text& txt, const std::vector<DAE::ComponentRef>& items);

}  // namespace SimCodeC

// ===========================================================================
// Second half: the files. The global data of the model file, the record
// declarations of the functions file and the makefile.
namespace SimCodeC {


// --- global data of the model file ------------------------------------------
Text globalData(const Text& txt, const SimCode::ModelInfo& modelInfo);
Text globalDataVarNamesArray(const Text& txt, const std::string& arrayName,
                             const std::vector<SimCode::SimVar>& items);
Text globalDataVarCommentsArray(const Text& txt, const std::string& arrayName,
                                const std::vector<SimCode::SimVar>& items);
Text globalDataVarDefine(const Text& txt, const SimCode::SimVar& simVar, const std::string& arrayName);
Text globalDataBoolInt(const Text& txt, bool value);
Text globalDataAttrInt(const Text& txt, const DAE::ExpType& type);
Text globalDataDiscAttrInt(const Text& txt, bool isDiscrete);
// The slot macros of one variable list bound to one storage array.
Text lm_12(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_13(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_14(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_15(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_16(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_17(const Text& txt, const std::vector<SimCode::SimVar>& items);
// The init_fixed entries of one list.
Text lm_18(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_19(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_20(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_21(const Text& txt, const std::vector<SimCode::SimVar>& items);
// The var_attr entries of one list.
Text lm_26(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_27(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_28(const Text& txt, const std::vector<SimCode::SimVar>& items);
// The entries of a names table and of a comments table.
Text lm_33(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_36(const Text& txt, const std::vector<SimCode::SimVar>& items);

// The declared name of a variable in a names table, as a C string literal's
// contents: the identifiers joined by "." with their subscripts ("s.x",
// "a[2]", "der(s.x)"), escaped. A derivative entry of an element of an array
// state reads "der(a[2])". Any other reference is "CREF_NOT_IDENT".
std::string declaredNameLiteral(const DAE::ComponentRef& cr);
// The declared name inside a "/* */" comment: identifiers joined by ".", no
// subscripts, "*/" written "* /"; any other reference is
// "CREF_NOT_IDENT_OR_QUAL".
std::string declaredNameComment(const DAE::ComponentRef& cr);

// --- data-structure, name, input and output functions ------------------------
Text functionGetName(const Text& txt, const SimCode::ModelInfo& modelInfo);
Text functionDivisionError(const Text& txt);
Text functionSetLocalData(const Text& txt);
Text functionInitializeDataStruc(const Text& txt, const SimCode::ExtObjInfo& extObjInfo);
Text functionDeInitializeDataStruc(const Text& txt, const SimCode::ExtObjInfo& extObjInfo);
Text functionInput(const Text& txt, const SimCode::ModelInfo& modelInfo);
Text functionOutput(const Text& txt, const SimCode::ModelInfo& modelInfo);
// The getName lines of the states, derivatives, algebraic variables and
// parameters.
Text lm_43(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_44(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_45(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_46(const Text& txt, const std::vector<SimCode::SimVar>& items);
// The alias assignments and the destructor calls of the external objects.
Text lm_52(const Text& txt, const std::vector<SimCode::ExtAlias>& items);
Text lm_54(const Text& txt, const std::vector<SimCode::ExtDestructor>& items);

// --- equation functions of the model file --------------------------------------
Text functionOde(const Text& txt, const std::vector<SimCode::SimEqSystem>& stateEquations);
Text functionInitial(const Text& txt, const std::vector<SimCode::SimEqSystem>& initialEquations);
Text functionInitialResidual(const Text& txt, const std::vector<SimCode::SimEqSystem>& residualEquations);
// initial_residual_name (the texts of the residuals' equations) and the
// mark that the when-clauses run through function_when.
Text functionInitialResidualName(const Text& txt, const std::vector<std::string>& residualNames);
Text functionBoundParameters(const Text& txt, const std::vector<SimCode::SimEqSystem>& parameterEquations);
// initial_bound_parameters(), written for a model with parameters that the
// initialisation solves for.
Text functionBoundToInitialParameters(const Text& txt, const std::vector<SimCode::SimEqSystem>& equations);
Text functionDaeOutput(const Text& txt, const std::vector<SimCode::SimEqSystem>& outputContEquations,
                       const std::vector<SimCode::SimEqSystem>& removedEquations);
// The discrete blocks, the removed equations and last the asserts: the
// runtime calls it after functionDAE_output, so the checks read the values
// of the instant.
Text functionDaeOutput2(const Text& txt, const std::vector<SimCode::SimEqSystem>& outputDiscEquations,
                        const std::vector<SimCode::SimEqSystem>& removedEquations,
                        const std::vector<Algorithm::Statement>& asserts);
Text functionUpdateDependents(const Text& txt, const std::vector<SimCode::SimEqSystem>& allEquations,
                              const std::vector<SimCode::HelpVarInfo>& helpVarInfo);
Text functionUpdateDepend(const Text& txt, const std::vector<SimCode::SimEqSystem>& allEquations,
                          const std::vector<SimCode::HelpVarInfo>& helpVarInfo);
// One residual function per nonlinear system, separated by an empty line.
Text functionExtraResudials(const Text& txt, const std::vector<SimCode::SimEqSystem>& allEquations);
Text functionDaeRes(const Text& txt);
Text functionCheckForDiscreteVarChanges(const Text& txt, const std::vector<SimCode::HelpVarInfo>& helpVarInfo,
                                        const std::vector<DAE::ComponentRef>& discreteModelVars);
// sim_clause_condition: for each clause of function_when, the first clause
// whose condition is the same expression (the equations and reinits of one
// when-equation are clauses of their own, each with its helper variable).
Text functionClauseConditions(const Text& txt, const std::vector<SimCode::HelpVarInfo>& helpVarInfo);

// --- event functions: zero crossings and when clauses ---------------------------
Text functionZeroCrossing(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zeroCrossings);
Text functionOnlyZeroCrossing(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zeroCrossings);
Text functionHandleZeroCrossing(const Text& txt, const std::vector<std::vector<SimCode::SimVar>>& needSave);
Text functionWhen(const Text& txt, const std::vector<SimCode::SimWhenClause>& whenClauses);
Text functionStoreDelayed(const Text& txt, const std::vector<DAE::Exp>& delayedExps);
Text2 functionWhenCaseEquation(const Text& txt, const std::optional<DAELow::WhenEquation>& whenEq,
                               const Text& varDecls);
Text3 functionWhenReinitStatement(const Text& txt, const DAELow::ReinitStatement& reinit, const Text& preExp,
                                  const Text& varDecls);
// The zero-crossing lines (text, varDecls); an unsupported relation writes
// "ZERO CROSSING ERROR".
Text2 zeroCrossingsTpl(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zeroCrossings,
                       const Text& varDecls);
Text2 lm_101(const Text& txt, const std::vector<DAELow::ZeroCrossing>& items, const Text& varDecls);
Text2 zeroCrossingTpl(const Text& txt, long index, const DAE::Exp& relation, const Text& varDecls);
Text zeroCrossingOpFunc(const Text& txt, const DAE::Operator& op);

// --- the functions file -----------------------------------------------------------
Text functionsFile(const Text& txt, const std::vector<SimCode::Function>& functions);
Text functionHeaders(const Text& txt, const std::vector<SimCode::Function>& functions);
Text functionHeader(const Text& txt, const std::string& fname, const std::vector<SimCode::Variable>& args,
                    const std::vector<SimCode::Variable>& outs);
Text functionBodies(const Text& txt, const std::vector<SimCode::Function>& functions);
// One C function definition; temporaries count from 1 in each.
Text functionBody(const Text& txt, const SimCode::Function& f);
Text2 funStatement(const Text& txt, const std::vector<Algorithm::Statement>& statements, const Text& varDecls);
// (txt, varDecls, varInits): the copy of an output into dest.targ<index>.
Text3 varOutput(const Text& txt, const SimCode::Variable& var, const std::string& dest, long index,
                const Text& varDecls, const Text& varInits);
// External functions: the include block, the prototype of the library
// function, the wrapper and its call.
Text externalFunctionIncludes(const Text& txt, const std::vector<SimCode::Function>& functions);
Text extFunDef(const Text& txt, const SimCode::Function& f);
Text externalFunctionBody(const Text& txt, const SimCode::Function& f);
Text extType(const Text& txt, const DAE::ExpType& type);
Text extReturnType(const Text& txt, const SimCode::SimExtArg& r);
Text extFunDefArg(const Text& txt, const SimCode::SimExtArg& a);
Text3 extArg(const Text& txt, const SimCode::SimExtArg& a, const Text& preExp, const Text& varDecls);
Text2 extFunCallVardecl(const Text& txt, const SimCode::SimExtArg& a, const Text& varDecls);
Text extFunCallVarcopy(const Text& txt, const SimCode::SimExtArg& a);
Text3 extFunCall(const Text& txt, const SimCode::Function& f, const Text& preExp, const Text& varDecls);

// --- the model file and the entry ----------------------------------------------------
// The model file; it includes stem_functions.cpp (an empty stem stands for
// the model's name).
Text simulationFile(const Text& txt, const SimCode::SimCode& simCode, const std::string& stem = "");
Text lm_10(const Text& txt, const std::vector<std::string>& items);
// Writes stem.cpp, stem_functions.cpp and stem.makefile; fails, after
// queueing message 63 "SimCodeC.translateModel failed", when a file text
// fails or a file cannot be written.
Text translateModel(const Text& txt, const SimCode::SimCode& simCode, const std::string& stem);

// --- record declarations of the functions file ---------------------------------
Text recordDeclaration(const Text& txt, const SimCode::RecordDeclaration& decl);
Text recordDefinition(const Text& txt, const std::string& dottedName, const std::string& encodedName,
                      const std::string& fieldNames);

// --- makefile ---------------------------------------------------------------
// Fails, after queueing message 63 "makefile: line break in the model's
// directory", for a directory that holds a line break. Its target is the
// program stem built from stem.cpp (an empty stem stands for the model's
// name).
Text makefile(const Text& txt, const SimCode::SimCode& simCode, const std::string& stem = "");
Text lm_121(const Text& txt, const std::vector<std::string>& items);

}  // namespace SimCodeC

// The C# target of the template road: one source file per model, a class
// derived from the solver library's DAESystem that holds the model's sizes,
// named accessors over the solver arrays and the simulation methods the
// solver calls. Written on the template runtime (texts are values): one
// function per template and per list or match helper, cases tried in order.
//
// Failures: the templates do not fail on any input; a part they cannot write
// becomes a marker text or is left out. Map helpers (lm_NN) write one element
// per list entry inside an iteration the caller opened; an element whose
// writing fails is dropped with what it wrote. translateModel fails (message
// 63, "SimCodeCSharp.translateModel failed") when the file's text or its
// write fails, and then writes no file.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codegen/SimCode.hpp"
#include "template/Tpl.hpp"

namespace SimCodeCSharp {

using Tpl::Text;
// (text, pre-expression text).
using TextPair = std::pair<Text, Text>;
using SimCode::Context;
using SimCode::SimEqSystem;
using SimCode::SimVar;

// Runs once; initialises the modules the template uses.
void initModule();

// --- entry and file frame ------------------------------------------------------
// Writes filePrefix + ".cs" and returns txt unchanged.
Text translateModel(const Text& txt, const SimCode::SimCode& simCode, const std::string& filePrefix);
// translateModel in the form the road calls a target: the text it returns
// (empty).
std::string translateTarget(const SimCode::SimCode& simCode, const std::string& filePrefix);
Text csFile(const Text& txt, const SimCode::SimCode& simCode);
// The C# string literal's content for a text: "\" and the double quote escaped.
std::string escapeCSharpString(const std::string& s);
// A dotted class name as one identifier ("P.M" gives "P_M").
std::string classIdentifier(const std::string& dottedName);

// --- data members ----------------------------------------------------------------
Text modelDataMembers(const Text& txt, const SimCode::ModelInfo& modelInfo);
Text initFixed(const Text& txt, const std::vector<SimVar>& varList);
Text fun_11(const Text& txt, const std::vector<SimVar>& varList);
Text fun_12(const Text& txt, const std::vector<SimVar>& varList);
Text fun_13(const Text& txt, const std::vector<SimVar>& varList);
Text fun_14(const Text& txt, const std::vector<SimVar>& varList);
Text smf_15(const Text& txt, const Text& item);
Text smf_16(const Text& txt, const Text& item);
Text smf_17(const Text& txt, const Text& item);
Text smf_18(const Text& txt, const Text& item);
Text lm_19(const Text& txt, const std::vector<SimVar>& vars);
Text lm_20(const Text& txt, const std::vector<SimVar>& vars);
Text lm_21(const Text& txt, const std::vector<SimVar>& vars);
Text lm_22(const Text& txt, const std::vector<SimVar>& vars);
Text lm_24(const Text& txt, const std::vector<SimVar>& vars);

// --- simulation functions --------------------------------------------------------
Text functionDaeOutput(const Text& txt, const std::vector<SimEqSystem>& outputContEquations,
                       const std::vector<SimEqSystem>& removedEquations);
Text functionDaeOutput2(const Text& txt, const std::vector<SimEqSystem>& outputDiscEquations,
                        const std::vector<SimEqSystem>& removedEquations);
Text functionInput(const Text& txt, const SimCode::ModelInfo& modelInfo);
Text functionOutput(const Text& txt, const SimCode::ModelInfo& modelInfo);
Text functionZeroCrossing(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zeroCrossings);
Text functionHandleZeroCrossing(const Text& txt, const std::vector<std::vector<SimVar>>& zeroCrossingsNeedSave);
Text functionUpdateDependents(const Text& txt, const std::vector<SimEqSystem>& allEquations,
                              const std::vector<SimCode::HelpVarInfo>& helpVarInfo);
Text functionUpdateDepend(const Text& txt, const std::vector<SimEqSystem>& allEquations,
                          const std::vector<SimCode::HelpVarInfo>& helpVarInfo);
Text functionOnlyZeroCrossing(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zeroCrossings);
Text functionWhen(const Text& txt, const std::vector<SimCode::SimWhenClause>& whenClauses);
Text functionWhen_caseEquation(const Text& txt, const std::optional<DAELow::WhenEquation>& whenEquation);
Text functionOde(const Text& txt, const std::vector<SimEqSystem>& odeEquations);
Text functionInitial(const Text& txt, const std::vector<SimEqSystem>& initialEquations);
Text functionInitialResidual(const Text& txt, const std::vector<SimEqSystem>& residualEquations);
Text functionExtraResudials(const Text& txt, const std::vector<SimEqSystem>& allEquations);
Text functionBoundParameters(const Text& txt, const std::vector<SimEqSystem>& parameterEquations);
Text functionCheckForDiscreteVarChanges(const Text& txt, const std::vector<SimCode::HelpVarInfo>& helpVarInfo,
                                        const std::vector<DAE::ComponentRef>& discreteModelVars);

Text lm_26(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text lm_27(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text lm_29(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text lm_30(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text lm_32(const Text& txt, const std::vector<SimVar>& vars);
Text lm_34(const Text& txt, const std::vector<SimVar>& vars);
Text lm_36(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zcs);
Text lm_38(const Text& txt, const std::vector<SimVar>& vars);
Text lm_39(const Text& txt, const std::vector<std::vector<SimVar>>& saves);
Text lm_41(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text lm_42(const Text& txt, const std::vector<SimCode::HelpVarInfo>& hvs);
Text lm_44(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text lm_45(const Text& txt, const std::vector<SimCode::HelpVarInfo>& hvs);
Text lm_47(const Text& txt, const std::vector<DAELow::ZeroCrossing>& zcs);
Text lm_52(const Text& txt, const std::vector<DAELow::ReinitStatement>& reinits);
Text lm_53(const Text& txt, const std::vector<SimCode::SimWhenClause>& clauses);
Text lm_56(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text lm_58(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text lm_59(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text fun_61(const Text& txt, const DAE::Exp& residual);
Text lm_62(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text lm_64(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text lm_65(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text lm_67(const Text& txt, const std::vector<SimEqSystem>& eqs);
Text fun_69(const Text& txt, const SimCode::HelpVarInfo& hv);
Text lm_70(const Text& txt, const std::vector<SimCode::HelpVarInfo>& hvs);
Text lm_71(const Text& txt, const std::vector<DAE::ComponentRef>& crefs);

// --- zero crossings ----------------------------------------------------------------
Text zeroCrossing(const Text& txt, const DAE::Exp& exp, long zeroCrossingIndex);
Text zeroCrossingOpFunc(const Text& txt, const DAE::Operator& relOperator);

// --- expressions ---------------------------------------------------------------------
TextPair daeExp(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp);
TextPair daeExpBinary(const Text& txt, const DAE::Operator& op, const DAE::Exp& exp1, const DAE::Exp& exp2,
                      const Context& context, const Text& preExp);
TextPair daeExpUnary(const Text& txt, const DAE::Operator& op, const DAE::Exp& exp, const Context& context,
                     const Text& preExp);
TextPair daeExpIf(const Text& txt, const DAE::Exp& condExp, const DAE::Exp& thenExp, const DAE::Exp& elseExp,
                  const Context& context, const Text& preExp);
TextPair daeExpCrefRhsArrayBox(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp);
TextPair daeExpCall(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp);
TextPair daeExpRelation(const Text& txt, const DAE::Operator& op, const DAE::Exp& exp1, const DAE::Exp& exp2,
                        const Context& context, const Text& preExp);
TextPair daeExpCrefRhs(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp);
TextPair daeExpCrefRhsIndexSpec(const Text& txt, const std::vector<DAE::Subscript>& subs, const Context& context,
                                const Text& preExp);
Text lm_104(const Text& txt, const std::vector<std::optional<long>>& dims);
TextPair lm_118(const Text& txt, const std::vector<DAE::Exp>& exps, const Text& preExp, const Context& context);
TextPair lm_119(const Text& txt, const std::vector<DAE::Exp>& exps, const Text& preExp, const Context& context);
TextPair lm_95(const Text& txt, const std::vector<DAE::Subscript>& subs, const Text& preExp, const Context& context);
TextPair fun_101(const Text& txt, const DAE::Subscript& sub, const Text& preExp, const Context& context);
TextPair lm_102(const Text& txt, const std::vector<DAE::Subscript>& subs, const Text& preExp,
                const Context& context);

// --- equations, temporaries and statements ----------------------------------------
Text equation_(const Text& txt, const SimEqSystem& eq, const Context& context);
// (txt, newVar).
TextPair tempDecl(const Text& txt, const std::string& typeStr, const Text& newVar);
Text algStatement(const Text& txt, const Algorithm::Statement& statement, const Context& context);
Text elseExpr(const Text& txt, const Algorithm::Else& elseBranch, const Context& context);
TextPair scalarLhsCref(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp);
Text foo(const Text& txt, const std::vector<DAE::Exp>& exps, const std::vector<long>& indices);
Text lm_81(const Text& txt, const std::vector<Algorithm::Statement>& stmts, const Context& context);
Text lm_83(const Text& txt, const std::vector<Algorithm::Statement>& stmts, const Context& context);
Text lm_84(const Text& txt, const std::vector<Algorithm::Statement>& stmts, const Context& context);

// --- names and types -----------------------------------------------------------------
Text cref(const Text& txt, const DAE::ComponentRef& cr);
Text replaceDollarWorkaround(const Text& txt, const std::string& str);
Text underscorePath(const Text& txt, const Absyn::Path& path);
Text underscorePrefix(const Text& txt, bool builtin);
Text crefSubscript(const Text& txt, const DAE::ComponentRef& cr);
Text rhsCref(const Text& txt, const DAE::ComponentRef& cr, const DAE::ExpType& ty);
Text rhsCrefType(const Text& txt, const DAE::ExpType& ty);
Text subscripts(const Text& txt, const std::vector<DAE::Subscript>& subs);
Text subscript(const Text& txt, const DAE::Subscript& sub);
Text lm_76(const Text& txt, const std::vector<DAE::Subscript>& subs);
Text dotPath(const Text& txt, const Absyn::Path& path);
Text expShortType(const Text& txt, const DAE::ExpType& ty);
Text expTypeArray(const Text& txt, const DAE::ExpType& ty);

}  // namespace SimCodeCSharp

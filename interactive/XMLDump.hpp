// The XML document of an equation system: the variables with their
// attributes and bindings, the equations, zero crossings, array equations,
// algorithms, external-object classes and called functions, each expression
// as infix text and, on request, as content MathML, followed on request by
// the incidence matrix and the solving information (matching and blocks).
//
// Everything is appended to the print buffer. Texts reach the writers as
// they are meant to read: the element and attribute writers escape them as
// they write (& < > in text, and also " and line breaks, tabs and carriage
// returns in attribute values), so that the document is well-formed and
// every value reads back, once parsed, as the printer's text.
#pragma once

#include <string>
#include <vector>

#include "backend/DAELow.hpp"
#include "base/SharedOptional.hpp"
#include "model/Absyn.hpp"
#include "model/DAE.hpp"
#include "model/SCode.hpp"

namespace XMLDump {

void initModule();

// The namespaces the document declares and its schema file.
inline constexpr const char* mathMLNamespace = "http://www.w3.org/1998/Math/MathML";
inline constexpr const char* xlinkNamespace = "http://www.w3.org/1999/xlink";
inline constexpr const char* schemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* schemaLocation = "dae.xsd";

// ---------------------------------------------------------------------------
// Escaping.

// & < > as entities.
std::string escapeText(const std::string& text);
// As escapeText, and also ", line feed, tab and carriage return.
std::string escapeAttribute(const std::string& text);

// ---------------------------------------------------------------------------
// Element and list writers. Every tag begins on a new line; an empty tag
// name, attribute name, attribute value or content writes nothing.

void dumpStrOpenTag(const std::string& tag);
void dumpStrCloseTag(const std::string& tag);
void dumpStrVoidTag(const std::string& tag);
void dumpStrOpenTagAttr(const std::string& tag, const std::string& name, const std::string& value);
void dumpStrTagAttrNoChild(const std::string& tag, const std::string& name, const std::string& value);
void dumpStrTagContent(const std::string& tag, const std::string& content);
void dumpStrMathMLNumber(const std::string& text);
void dumpStrMathMLNumberAttr(const std::string& text, const std::string& name, const std::string& value);
void dumpStrMathMLVariable(const std::string& text);
void dumpComment(const std::string& text);

// Appends the text as it is (markup of the writers themselves).
void appendRaw(const std::string& text);

template <class T, class F>
void dumpList(const std::vector<T>& list, F&& writer) {
  for (const T& x : list) writer(x);
}
template <class T, class F>
void dumpListSeparator(const std::vector<T>& list, F&& writer, const std::string& separator) {
  for (size_t i = 0; i < list.size(); ++i) {
    writer(list[i]);
    if (i + 1 < list.size()) appendRaw(separator);
  }
}

void dumpLstStr(const std::vector<std::string>& list);
void dumpLstInt(const std::vector<long>& list, const std::string& tag);
void dumpLstIntAttr(const std::vector<long>& list, const std::string& outerTag, const std::string& innerTag);
void dumpMatrixIntegerRow(const std::vector<long>& list);

// ---------------------------------------------------------------------------
// MathML. A flag asks for MathML exactly when it is the Boolean constant
// true.

// The whole "MathML" block when the flag is true, else nothing; never fails.
void dumpExp(const DAE::Exp& exp, const DAE::Exp& addMathMLCode);
// The block whatever the flag.
void dumpExp3(const DAE::Exp& exp);
// The content MathML of the expression, without the block.
void dumpExp2(const DAE::Exp& exp);
void dumpLstExp(const std::vector<DAE::Exp>& exps, const std::string& name, const DAE::Exp& addMathMLCode);
void dumpSubscript(const DAE::Subscript& sub);
void dumpRow(const std::vector<DAE::MatrixEntry>& row);
// The MathML operator names; each fails for an operator it has no name for.
std::string binopSymbol(const DAE::Operator& op);
std::string binopSymbol2(const DAE::Operator& op);
std::string unaryopSymbol(const DAE::Operator& op);
std::string lbinopSymbol(const DAE::Operator& op);
std::string lunaryopSymbol(const DAE::Operator& op);
std::string relopSymbol(const DAE::Operator& op);

// ---------------------------------------------------------------------------
// Infix text of expressions for attribute values: string constants without
// quotes, a unary operand bracketed only when it binds looser, a cast other
// than to Real as "CAST(", exactly one array index. Never fails: what it
// cannot print is "#UNKNOWN EXPRESSION# ----eee ".

enum class TextForm : uint8_t {
  XML,     // string constants bare
  SCRIPT,  // string constants in single quotes, the characters unchanged
};
std::string printExpStr(const DAE::Exp& exp);
std::string printExp2Str(const DAE::Exp& exp);
std::string printExpText(const DAE::Exp& exp, TextForm form);

// ---------------------------------------------------------------------------
// Equations.

void dumpResidual(const DAELow::Equation& eq, const std::string& id, const DAE::Exp& addMathMLCode);
void dumpEquation(const DAELow::Equation& eq, const std::string& id, const DAE::Exp& addMathMLCode);
void dumpEqns(const std::vector<DAELow::Equation>& eqs, const std::string& name, const DAE::Exp& addMathMLCode,
              const DAE::Exp& dumpResiduals);
void dumpEqns2(const std::vector<DAELow::Equation>& eqs, long first, const DAE::Exp& addMathMLCode,
               const DAE::Exp& dumpResiduals);
void dumpArrayEqns(const std::vector<DAELow::MultiDimEquation>& eqs, const std::string& name,
                   const DAE::Exp& addMathMLCode, const DAE::Exp& dumpResiduals);
void dumpAlgorithms(const std::vector<Algorithm::Algorithm>& algs);
void dumpZeroCrossing(const std::vector<DAELow::ZeroCrossing>& zcs, const std::string& name,
                      const DAE::Exp& addMathMLCode);
// The comment's text, "" when there is none.
std::string unparseCommentOptionNoAnnotation(const SharedOptional<SCode::Comment>& comment);

// ---------------------------------------------------------------------------
// Variables.

void dumpDAEVariableAttributes(const std::optional<DAE::VariableAttributes>& attrs, const std::string& tag,
                               const DAE::Exp& addMathMLCode);
void dumpBindValueExpression(const std::optional<DAE::Exp>& exp, const std::optional<Values::Value>& value,
                             const DAE::Exp& addMathMLCode);
void dumpOptExp(const std::optional<DAE::Exp>& exp, const std::string& tag, const DAE::Exp& addMathMLCode);
void dumpOptValue(const std::optional<Values::Value>& value, const std::string& tag, const DAE::Exp& addMathMLCode);
void dumpOptionDAEStateSelect(const std::optional<DAE::StateSelect>& ss, const std::string& tag);

std::string dumpKind(const DAELow::VarKind& kind);
std::string dumpDirectionStr(DAE::VarDirection dir);
std::string dumpTypeStr(const DAELow::Type& type);
std::string dumpFlowStr(DAE::Flow flow);
std::string dumpStreamStr(DAE::Stream stream);
// The start tag of one variable, left open.
void dumpVariable(const std::string& id, const std::string& name, const std::string& variability,
                  const std::string& direction, const std::string& type, const std::string& index,
                  const std::string& origName, const std::string& fixed, const std::string& flow,
                  const std::string& stream, const std::string& comment);
void dumpVars(const std::vector<DAELow::Var>& vars, const Array<DAELow::RefBucket>& crefBuckets,
              const Array<DAELow::NameBucket>& nameBuckets, const std::string& tag, const DAE::Exp& addMathMLCode);
// The hash buckets at the position: an empty "additionalInfo" for a
// position beyond the bucket arrays.
void dumpVarsAdditionalInfo(const Array<DAELow::RefBucket>& crefBuckets, const Array<DAELow::NameBucket>& nameBuckets,
                            long pos);
void dumpAbsynPathLst(const std::vector<Absyn::Path>& paths, const std::string& tag);
void dumpDAEInstDims(const std::vector<DAE::Subscript>& subs, const std::string& tag);

// ---------------------------------------------------------------------------
// External-object classes and functions.

void dumpExtObjCls(const std::vector<DAELow::ExternalObjectClass>& classes);
void dumpFunctions(const std::vector<Absyn::Path>& paths, const std::vector<DAE::Element>& functions);

// ---------------------------------------------------------------------------
// Solving information.

void dumpSolvingInfo(const DAE::Exp& addOriginalIncidenceMatrix, const DAE::Exp& addSolvingInfo,
                     const DAELow::DAELow& dlow);
void dumpIncidenceMatrix(const DAELow::IncidenceMatrix& m);
void dumpMatching(const std::vector<long>& ass1);
void dumpComponents(const std::vector<std::vector<long>>& blocks);

// ---------------------------------------------------------------------------
// The document.

// `analysed`, when given, is the system the solving information is computed
// on instead of dlow: the written system as it was before its translation
// for simulation code, its equations and variables at the same positions.
// The translated system names derivatives as variables of their own, which
// the structural analysis cannot tell from the states they belong to.
void dumpDAELow(const DAELow::DAELow& dlow, const std::vector<Absyn::Path>& functionPaths,
                const std::vector<DAE::Element>& functions, const DAE::Exp& addOriginalIncidenceMatrix,
                const DAE::Exp& addSolvingInfo, const DAE::Exp& addMathMLCode, const DAE::Exp& dumpResiduals,
                const DAELow::DAELow* analysed = nullptr);

}  // namespace XMLDump

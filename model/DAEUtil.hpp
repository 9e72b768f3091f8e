// Flat-model utilities: the empty flat model, joining flat models and the
// function tree, element sources, element queries and selections, variable
// attribute accessors, the rewriting of if-equations, the check of
// when-equations, the unique naming of inner/outer variables, the traversal
// of every expression of a flat model and the collection of all expressions.
//
// Everything here works on values and keeps no state. The few fixed texts
// that go to standard output or to the failtrace output are the module's own
// diagnostics, written where each operation says.
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Graphviz.hpp"
#include "model/Values.hpp"

namespace DAEUtil {

// No elements and the empty function tree (no value, height 0, no children).
// Never destroyed, like every constant of the value core.
inline const DAE::DAElist& emptyDae =
    *new DAE::DAElist{{}, DAE::AVLTREENODE{std::nullopt, 0, std::nullopt, std::nullopt}};

// ---------------------------------------------------------------------------
// Joining flat models and the function tree.

const std::vector<DAE::Element>& daeElements(const DAE::DAElist& dae);
const DAE::AvlTree& daeFunctionTree(const DAE::DAElist& dae);
// The first's elements followed by the second's; the second tree's functions
// are added to the first's (the second wins on equal paths).
DAE::DAElist joinDaes(const DAE::DAElist& first, const DAE::DAElist& second);
// joinDaes folded from the right; fails on the empty list.
DAE::DAElist joinDaeLst(const std::vector<DAE::DAElist>& daes);

using AvlEntry = std::pair<Absyn::Path, DAE::Element>;

DAE::AvlTree avlTreeNew();
// Prints "avlTreeAdd failed\n" and fails on a node with subtrees but no value.
DAE::AvlTree avlTreeAdd(const DAE::AvlTree& tree, const Absyn::Path& key, const DAE::Element& value);
DAE::AvlTree avlTreeAddLst(const std::vector<AvlEntry>& entries, const DAE::AvlTree& tree);
// The entries in pre-order (node, left, right).
std::vector<AvlEntry> avlTreeToList(const DAE::AvlTree& tree);
DAE::AvlTree joinAvlTrees(const DAE::AvlTree& first, const DAE::AvlTree& second);
// The number of entries that joins have taken one by one from the second
// tree since the start (a join into the empty tree of a tree met again
// takes none): a count of the work, which tests compare before and after.
long joinedEntries();
// Fails when the key is absent.
DAE::Element avlTreeGet(const DAE::AvlTree& tree, const Absyn::Path& key);

// Tree helpers.
long getHeight(const std::optional<DAE::AvlTree>& tree);
DAE::AvlTree computeHeight(const DAE::AvlTree& node);
long differenceInHeight(const DAE::AvlTree& node);
std::optional<DAE::AvlTree> leftNode(const DAE::AvlTree& node);
std::optional<DAE::AvlTree> rightNode(const DAE::AvlTree& node);
DAE::AvlTree setLeft(const DAE::AvlTree& node, const std::optional<DAE::AvlTree>& left);
DAE::AvlTree setRight(const DAE::AvlTree& node, const std::optional<DAE::AvlTree>& right);
DAE::AvlTree createEmptyAvlIfNone(const std::optional<DAE::AvlTree>& tree);
DAE::AvlTree rotateLeft(const DAE::AvlTree& node);
DAE::AvlTree rotateRight(const DAE::AvlTree& node);
// Prints "balance failed\n" and fails only when every case fails.
DAE::AvlTree balance(const DAE::AvlTree& node);

// Function elements move from the element list into the tree.
DAE::DAElist addDaeFunction(const DAE::DAElist& dae);
// The first FUNCTION or RECORD_CONSTRUCTOR of the path (one element), or none.
std::vector<DAE::Element> getNamedFunction(const Absyn::Path& path, const std::vector<DAE::Element>& elements);
bool elementIsFunction(const DAE::Element& element);
bool convertInlineTypeToBool(DAE::InlineType inlineType);
bool isNormalInlineFunc(const DAE::Element& element);
bool isAfterIndexInlineFunc(const DAE::Element& element);
bool isEqualInlineType(DAE::InlineType a, DAE::InlineType b);
bool derivativeOrder(const std::pair<long, DAE::DerivativeCond>& a, const std::pair<long, DAE::DerivativeCond>& b);

// ---------------------------------------------------------------------------
// Element sources (new entries go in front).

DAE::ElementSource createElementSource(const std::optional<Absyn::Path>& partOf,
                                       const std::optional<DAE::ComponentRef>& instance,
                                       const std::optional<std::pair<DAE::ComponentRef, DAE::ComponentRef>>& connect,
                                       const std::optional<Absyn::Path>& type);
DAE::ElementSource addElementSourcePartOfOpt(const DAE::ElementSource& source,
                                             const std::optional<Absyn::Path>& classPath);
DAE::ElementSource addElementSourcePartOf(const DAE::ElementSource& source, const Absyn::Within& within);
DAE::ElementSource addElementSourceInstanceOpt(const DAE::ElementSource& source,
                                               const std::optional<DAE::ComponentRef>& instance);
DAE::ElementSource addElementSourceConnectOpt(
    const DAE::ElementSource& source, const std::optional<std::pair<DAE::ComponentRef, DAE::ComponentRef>>& connect);
DAE::ElementSource addElementSourceType(const DAE::ElementSource& source, const Absyn::Path& type);
DAE::ElementSource addElementSourceTypeOpt(const DAE::ElementSource& source, const std::optional<Absyn::Path>& type);
DAE::DAElist addComponentType(const DAE::DAElist& dae, const Absyn::Path& type);
DAE::DAElist addComponentTypeOpt(const DAE::DAElist& dae, const std::optional<Absyn::Path>& type);
DAE::ElementSource mergeSources(const DAE::ElementSource& first, const DAE::ElementSource& second);
const SharedList<Absyn::Within>& getElementSourcePartOfs(const DAE::ElementSource& source);
const SharedList<std::optional<DAE::ComponentRef>>& getElementSourceInstances(const DAE::ElementSource& source);
const std::vector<std::optional<std::pair<DAE::ComponentRef, DAE::ComponentRef>>>& getElementSourceConnects(
    const DAE::ElementSource& source);
const SharedList<Absyn::Path>& getElementSourceTypes(const DAE::ElementSource& source);
std::vector<Absyn::Path> getClassList(const DAE::Element& element);
// The source of any element.
const DAE::ElementSource& getElementSource(const DAE::Element& element);

// ---------------------------------------------------------------------------
// Element queries and selections. The void predicates succeed or fail.

void isVar(const DAE::Element& element);
void isNotVar(const DAE::Element& element);
void isComp(const DAE::Element& element);
void isAlgorithm(const DAE::Element& element);
void isFunction(const DAE::Element& element);
void isInput(const DAE::Element& element);
void isInputVar(const DAE::Element& element);
void isOutputVar(const DAE::Element& element);
void isBidirVar(const DAE::Element& element);
void isPublicVar(const DAE::Element& element);
void isProtectedVar(const DAE::Element& element);
void isInnerVar(const DAE::Element& element);
void isOuterVar(const DAE::Element& element);
void isParameter(const DAE::Element& element);
bool isParameterOrConstant(const DAE::Element& element);
bool isFunctionRefVar(const DAE::Element& element);

// Fail for elements other than VAR.
DAE::ComponentRef varCref(const DAE::Element& element);
bool varHasName(const DAE::Element& element, const DAE::ComponentRef& cref);

DAE::Flow toFlow(bool isFlow, const ClassInf::State& state);
DAE::Stream toStream(bool isStream, const ClassInf::State& state);
DAE::VarProtection boolVarProtection(bool isProtected);

using ElementPredicate = std::function<void(const DAE::Element&)>;

std::vector<DAE::Element> getMatchingElements(const std::vector<DAE::Element>& elements,
                                              const ElementPredicate& predicate);
std::vector<DAE::Element> getInputVars(const std::vector<DAE::Element>& elements);
std::vector<DAE::Element> getOutputVars(const std::vector<DAE::Element>& elements);
std::vector<DAE::Element> getBidirVars(const std::vector<DAE::Element>& elements);
std::vector<DAE::Element> getProtectedVars(const std::vector<DAE::Element>& elements);
std::vector<DAE::Element> getVariableList(const std::vector<DAE::Element>& elements);
std::optional<DAE::Element> findElement(const std::vector<DAE::Element>& elements, const ElementPredicate& predicate);
std::vector<DAE::Element> getAllMatchingElements(const std::vector<DAE::Element>& elements,
                                                 const ElementPredicate& predicate);
std::pair<DAE::DAElist, DAE::DAElist> findAllMatchingElements(const DAE::DAElist& dae, const ElementPredicate& first,
                                                             const ElementPredicate& second);
// findAllMatchingElements with isInnerVar and isOuterVar, deciding each
// element without raising a failure.
std::pair<DAE::DAElist, DAE::DAElist> findInnerAndOuterVars(const DAE::DAElist& dae);
std::vector<DAE::ComponentRef> getFlowVariables(const std::vector<DAE::Element>& elements);
std::vector<DAE::ComponentRef> getStreamVariables(const std::vector<DAE::Element>& elements);
std::pair<DAE::DAElist, DAE::DAElist> splitDAEIntoVarsAndEquations(const DAE::DAElist& dae);
std::vector<Absyn::Path> getDerivativePaths(const std::vector<DAE::FunctionDefinition>& definitions);

// ---------------------------------------------------------------------------
// Variable attribute accessors.

using OptAttributes = std::optional<DAE::VariableAttributes>;

DAE::Exp getStartAttr(const OptAttributes& attributes);
DAE::Exp getStartAttrEmpty(const OptAttributes& attributes, const DAE::Exp& fallback);
DAE::Exp getStartAttrFail(const OptAttributes& attributes);
bool hasStartAttr(const OptAttributes& attributes);
std::string getStartAttrString(const OptAttributes& attributes);
bool getProtectedAttr(const OptAttributes& attributes);
std::vector<std::optional<DAE::Exp>> getMinMax(const OptAttributes& attributes);
DAE::Exp getUnitAttr(const OptAttributes& attributes);
DAE::Exp getBoundStartEquation(const DAE::VariableAttributes& attributes);

OptAttributes setFinalAttr(const OptAttributes& attributes, bool finalFlag);
OptAttributes setProtectedAttr(const OptAttributes& attributes, bool protectedFlag);
OptAttributes setStartAttr(const OptAttributes& attributes, const DAE::Exp& start);
OptAttributes setUnitAttr(const OptAttributes& attributes, const DAE::Exp& unit);
OptAttributes setFixedAttr(const OptAttributes& attributes, const std::optional<DAE::Exp>& fixed);
OptAttributes addEquationBoundString(const DAE::Exp& bound, const OptAttributes& attributes);

DAE::Element setVariableAttributes(const DAE::Element& element, const OptAttributes& attributes);
DAE::Element replaceCrefInVar(const DAE::ComponentRef& cref, const DAE::Element& element);
std::pair<std::vector<DAE::ComponentRef>, std::vector<DAE::Exp>> getBindings(
    const std::vector<DAE::Element>& elements);

// ---------------------------------------------------------------------------
// If-equations to if-expressions.

DAE::DAElist transformIfEqToExpr(const DAE::DAElist& dae, bool constantSelectionOnly);
std::vector<DAE::Element> ifEqToExpr(const DAE::Element& element, bool constantSelectionOnly);
DAE::Exp makeEquationToResidualExp(const DAE::Element& element);
DAE::Exp crefToExp(const DAE::ComponentRef& cref);

// ---------------------------------------------------------------------------
// When-equation verification: the references a when-equation's body assigns.

std::vector<DAE::ComponentRef> verifyWhenEquation(const std::vector<DAE::Element>& elements);
std::vector<DAE::ComponentRef> verifyWhenEquationStatements(const std::vector<DAE::Element>& elements);
std::pair<std::vector<DAE::ComponentRef>, bool> compareCrefList(
    const std::vector<std::vector<DAE::ComponentRef>>& lists);

// ---------------------------------------------------------------------------
// Unique names of inner/outer variables.

inline const std::string UNIQUEIO = "$unique$outer$";

DAE::ComponentRef nameInnerouterUniqueCref(const DAE::ComponentRef& cref);
DAE::ComponentRef unNameInnerouterUniqueCref(const DAE::ComponentRef& cref, const std::string& text);
DAE::DAElist nameUniqueOuterVars(const DAE::DAElist& dae);
DAE::DAElist renameUniqueOuterVars(const DAE::DAElist& dae);
DAE::DAElist removeInnerAttr(const DAE::ComponentRef& name, const DAE::DAElist& dae);
DAE::DAElist removeInnerAttrs(const DAE::DAElist& dae, const std::vector<DAE::ComponentRef>& names);
DAE::DAElist removeVariable(const DAE::ComponentRef& name, const DAE::DAElist& dae);
DAE::DAElist removeVariables(const DAE::DAElist& dae, const std::vector<DAE::ComponentRef>& names);

// ---------------------------------------------------------------------------
// Traversal of every expression of a flat model. The visitor maps an
// expression and the extra argument to a new expression and extra argument
// and may fail; the extra argument is threaded through the visits in their
// defined order.

using AnyVisitor = std::function<std::pair<DAE::Exp, std::any>(const DAE::Exp&, const std::any&)>;

std::pair<DAE::DAElist, std::any> traverseDAEAny(const DAE::DAElist& dae, const AnyVisitor& visitor,
                                                 const std::any& extra);
std::pair<std::vector<DAE::Element>, std::any> traverseDAE2Any(const std::vector<DAE::Element>& elements,
                                                               const AnyVisitor& visitor, const std::any& extra);
std::pair<std::vector<Algorithm::Statement>, std::any> traverseDAEEquationsStmtsAny(
    const std::vector<Algorithm::Statement>& statements, const AnyVisitor& visitor, const std::any& extra);

namespace detail {
template <class T, class F>
AnyVisitor eraseVisitor(F& visitor) {
  return [&visitor](const DAE::Exp& exp, const std::any& extra) -> std::pair<DAE::Exp, std::any> {
    std::pair<DAE::Exp, T> r = visitor(exp, std::any_cast<const T&>(extra));
    return {std::move(r.first), std::any(std::move(r.second))};
  };
}
}  // namespace detail

template <class T, class F>
std::pair<DAE::DAElist, T> traverseDAE(const DAE::DAElist& dae, F&& visitor, const T& extra) {
  auto r = traverseDAEAny(dae, detail::eraseVisitor<T>(visitor), std::any(extra));
  return {std::move(r.first), std::any_cast<T>(std::move(r.second))};
}
template <class T, class F>
std::pair<std::vector<DAE::Element>, T> traverseDAE2(const std::vector<DAE::Element>& elements, F&& visitor,
                                                     const T& extra) {
  auto r = traverseDAE2Any(elements, detail::eraseVisitor<T>(visitor), std::any(extra));
  return {std::move(r.first), std::any_cast<T>(std::move(r.second))};
}
template <class T, class F>
std::pair<std::vector<Algorithm::Statement>, T> traverseDAEEquationsStmts(
    const std::vector<Algorithm::Statement>& statements, F&& visitor, const T& extra) {
  auto r = traverseDAEEquationsStmtsAny(statements, detail::eraseVisitor<T>(visitor), std::any(extra));
  return {std::move(r.first), std::any_cast<T>(std::move(r.second))};
}

// The visitors of the unique naming of inner/outer variables.
std::pair<DAE::Exp, long> nameUniqueVisitor(const DAE::Exp& exp, long extra);
std::pair<DAE::Exp, long> renameUniqueVisitor(const DAE::Exp& exp, long extra);

// ---------------------------------------------------------------------------
// Every expression an element list holds, element by element.

std::vector<DAE::Exp> getAllExps(const std::vector<DAE::Element>& elements);
std::vector<DAE::Exp> getAllExpsElement(const DAE::Element& element);
std::vector<DAE::Exp> getAllExpsExtarg(const DAE::ExtArg& arg);
std::vector<DAE::Exp> getAllExpsSubscript(const DAE::Subscript& sub);

// ---------------------------------------------------------------------------
// Flat Modelica text. The string builders (ending in Str) return the text and
// leave the print buffer as they found it; the buffer writers append to the
// print buffer and stop quietly at a failure, keeping what they wrote.

std::string dumpStr(const DAE::DAElist& dae);
void dump(const DAE::DAElist& dae);
std::string dumpCompElementStr(const DAE::Element& element);
void dumpCompElement(const DAE::Element& element);
std::string dumpElementsStr(const std::vector<DAE::Element>& elements);
void dumpElements(const std::vector<DAE::Element>& elements);
std::string dumpVarsStr(const std::vector<DAE::Element>& elements);
void dumpVars(const std::vector<DAE::Element>& elements);

// One declaration line; "" for other elements and when a part cannot print.
std::string dumpVarStr(const DAE::Element& element);
std::string dumpKindStr(DAE::VarKind kind);
// The kind as an 11-character word.
void dumpKind(DAE::VarKind kind);
std::string dumpDirectionStr(DAE::VarDirection direction);
std::string dumpVarProtectionStr(DAE::VarProtection protection);
std::string unparseType(const Types::Type& type);
// "" when absent or empty, else "(" items ")"; "unknown VariableAttributes"
// when a field cannot be printed.
std::string dumpVariableAttributesStr(const OptAttributes& attributes);
void dumpVariableAttributes(const OptAttributes& attributes);
std::string dumpStateSelectStr(DAE::StateSelect stateSelect);
std::string dumpCommentOptionStr(const std::optional<SCode::Comment>& comment);
// Fail when the list holds no (non-record) variable.
std::string getVariableBindingsStr(const std::vector<DAE::Element>& elements);
std::string getBindingsStr(const std::vector<DAE::Element>& vars);

void dumpFunction(const DAE::Element& element);
std::string dumpFunctionStr(const DAE::Element& element);
std::string printRecordConstructorInputsStr(const Types::Type& type);
void dumpExtObjectClass(const DAE::Element& element);
std::string dumpExtObjClassStr(const DAE::Element& element);
std::string dumpExtDeclStr(const DAE::ExternalDecl& decl);
std::string dumpExtArgStr(const DAE::ExtArg& arg);

std::string dumpEquationsStr(const std::vector<DAE::Element>& elements);
std::string dumpInitialequationsStr(const std::vector<DAE::Element>& elements);
// Fails when the two lists differ in length.
std::string dumpIfEquationsStr(const std::vector<DAE::Exp>& conditions,
                               const std::vector<std::vector<DAE::Element>>& branches);
void dumpEquation(const DAE::Element& element);
void dumpInitialequation(const DAE::Element& element);
std::string dumpEquationStr(const DAE::Element& element);

std::string ppStatementStr(const Algorithm::Statement& statement);
std::string ppStmtStr(const Algorithm::Statement& statement, long indentation);
std::string ppStmtListStr(const std::vector<Algorithm::Statement>& statements, long indentation);
// Fails when the statement or an elsewhen of its chain is not a when.
std::string ppWhenStmtStr(const Algorithm::Statement& statement, long indentation);
std::string ppElseStr(const Algorithm::Else& elseBranch, long indentation);
std::string indentStr(long count);
void ppStatement(const Algorithm::Statement& statement);
void ppStmt(const Algorithm::Statement& statement, long indentation);
void ppStmtList(const std::vector<Algorithm::Statement>& statements, long indentation);
void ppElse(const Algorithm::Else& elseBranch, long indentation);
void indent(long count);
void dumpAlgorithm(const DAE::Element& element);
void dumpInitialalgorithm(const DAE::Element& element);
std::string dumpAlgorithmStr(const DAE::Element& element);
std::string dumpAlgorithmsStr(const std::vector<DAE::Element>& elements);
std::string dumpInitialalgorithmsStr(const std::vector<DAE::Element>& elements);

// ---------------------------------------------------------------------------
// Debug dumps in a constructor-like notation, into the print buffer. dump2
// stops at the first element kind it does not write ("dump2 failed\n");
// dumpDebug writes every element, unknown ones as "UNKNOWN ". Neither fails.

void dump2(const DAE::DAElist& dae);
// The dump2 text with what the buffer held before; the buffer is left empty.
std::string dump2str(const DAE::DAElist& dae);
// "DAE(", each element's entry and "\n", ")".
void dumpDebug(const DAE::DAElist& dae);
// The entries without "DAE(" and ")"; the buffer is cleared first and keeps
// the text.
std::string dumpDebugDAE(const DAE::DAElist& dae);
void dumpDebugElist(const std::vector<DAE::Element>& elements);
void dumpDebugElement(const DAE::Element& element);
// The operator's record name between blanks.
std::string dumpOperatorString(const DAE::Operator& op);

// ---------------------------------------------------------------------------
// The element list as a Graphviz graph on standard output; fails, printing
// nothing, on an element kind the graph does not show.

void dumpGraphviz(const DAE::DAElist& dae);
void buildGraphviz(const std::vector<DAE::Element>& elements);
// Empty for no variables, else the one box-shaped "VARS" node.
std::vector<Graphviz::Node> buildGrVars(const std::vector<DAE::Element>& vars);
std::vector<Graphviz::Node> buildGrList(const std::vector<DAE::Element>& elements);
Graphviz::Node buildGrElement(const DAE::Element& element);
// The lines of the first limit elements, then "..." when there are more.
std::vector<std::string> buildGrStrlist(const std::vector<DAE::Element>& elements,
                                        const std::function<std::string(const DAE::Element&)>& line,
                                        long limit);
// reference, and " = " binding when bound; fails for other elements.
std::string buildGrVarStr(const DAE::Element& element);
// The expression text, string constants with escaped quotes for a label.
std::string printExpStrSpecial(const DAE::Exp& exp);

// ---------------------------------------------------------------------------
// Component references as single identifiers ("." replaced by "_").

DAE::DAElist toModelicaForm(const DAE::DAElist& dae);
std::vector<DAE::Element> toModelicaFormElts(const std::vector<DAE::Element>& elements);
DAE::Exp toModelicaFormExp(const DAE::Exp& exp);
std::optional<DAE::Exp> toModelicaFormExpOpt(const std::optional<DAE::Exp>& exp);
// Fails on the wildcard reference.
DAE::ComponentRef toModelicaFormCref(const DAE::ComponentRef& cref);

}  // namespace DAEUtil

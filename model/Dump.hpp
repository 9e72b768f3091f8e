// Printers of the abstract syntax tree:
//
// - the source-text unparser (unparse*): a program, class, element, equation
//   or statement back to indented Modelica text, returned as a string;
// - the expression text printer (printExpStr and the *Str helpers): one-line
//   Modelica text of expressions, references, subscripts and call arguments,
//   with only the parentheses that reading the text back needs;
// - the constructor-form dump (dump, print*, dumpIstmt): debug text that names
//   every node ("Absyn.CLASS(" ...), appended to the print buffer;
// - the record text (*AsCorbaString): every node as "record Absyn.X field =
//   value, ... end Absyn.X;", appended to the print buffer, for editor
//   clients.
//
// Printers that append to the print buffer never clear or read it: a caller
// that wants the text clears the buffer, prints and reads it afterwards.
// A printer that meets a value it cannot print fails (Failure); the text it
// appended before stays in the buffer.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"

namespace Dump {

// Run-once initialiser of the module and of the modules it uses.
void initModule();

// A pair of texts (redeclare text, replaceable text) for the prefixes of an
// element.
using RedeclareTexts = std::pair<std::string, std::string>;

// ===========================================================================
// Generic helpers shared by all printers.

// "" for level 0, otherwise two blanks per level.
std::string indentStr(long level);
std::string selectString(bool b, const std::string& whenTrue, const std::string& whenFalse);

// The element texts of f joined by the separator ("" for an empty list);
// fails when f fails on an element.
template <class T, class F>
std::string printListStr(const std::vector<T>& list, F&& f, const std::string& separator) {
  std::string out;
  bool first = true;
  for (const T& x : list) {
    if (!first) out += separator;
    out += f(x);
    first = false;
  }
  return out;
}
template <class T, class F>
std::string getStringList(const std::vector<T>& list, F&& f, const std::string& separator) {
  return printListStr(list, f, separator);
}
// "" for NONE, else f's text of the value.
template <class T, class F>
std::string getOptionStr(const std::optional<T>& opt, F&& f) {
  return opt ? std::string(f(*opt)) : std::string();
}
template <class T, class F>
std::string getOptionStrDefault(const std::optional<T>& opt, F&& f, const std::string& dflt) {
  return opt ? std::string(f(*opt)) : dflt;
}
template <class T, class F>
std::string getOptionWithConcatStr(const std::optional<T>& opt, F&& f, const std::string& lead) {
  return opt ? lead + std::string(f(*opt)) : std::string();
}
// Returns its argument unchanged.
template <class T>
T identity(const T& x) {
  return x;
}

// ===========================================================================
// Source-text unparser: programs, classes and class parts.

// The whole program as source text; "" for a program without classes and
// "unparsing failed\n" when a class cannot be printed. Never fails.
std::string unparseStr(const Absyn::Program& program);
std::string unparseWithin(long level, const Absyn::Within& within);
std::string unparseClassList(long level, const std::vector<Absyn::Class>& classes);
std::string unparseClassStr(long level, const Absyn::Class& cls, const std::string& finalStr,
                            const RedeclareTexts& redeclareKeywords,
                            const std::string& innerOuterStr);
std::string unparseClassAttributesStr(const Absyn::Class& cls);
// Fails for restrictions without a keyword.
std::string unparseRestrictionStr(const Absyn::Restriction& restriction);
std::string unparseClassPartStrLst(long level, const std::vector<Absyn::ClassPart>& parts,
                                   bool first);
std::string unparseClassPartStr(long level, const Absyn::ClassPart& part, bool first);
std::string unparseEnumliterals(const std::vector<Absyn::EnumLiteral>& literals);
std::string unparseInfoStr(const Absyn::Info& info);
std::string unparseLocalElements(long level, const std::vector<Absyn::ElementItem>& items);

// Elements, components and imports.
std::string unparseElementitemStrLst(long level, const std::vector<Absyn::ElementItem>& items);
std::string unparseElementitemStr(long level, const Absyn::ElementItem& item);
std::string unparseElementStr(long level, const Absyn::Element& element);
// Never fails: on failure " ##ERROR## " goes to the print buffer and the
// result is "".
std::string unparseElementspecStr(long level, const Absyn::ElementSpec& spec,
                                  const std::string& finalStr,
                                  const RedeclareTexts& redeclareKeywords,
                                  const std::string& innerOuterStr);
std::string unparseElementPrefixKeywords(const RedeclareTexts& redeclareKeywords,
                                         const std::string& finalStr,
                                         const std::string& innerOuterStr,
                                         const std::string& encapsulatedStr,
                                         const std::string& partialStr);
std::string unparseElementattrStr(const Absyn::ElementAttributes& attributes);
std::string unparseArraydimInAttr(const Absyn::ElementAttributes& attributes);
std::string unparseInnerouterStr(Absyn::InnerOuter innerOuter);
std::string unparseImportStr(const Absyn::Import& import);
std::string unparseComponentitemStr(const Absyn::ComponentItem& item);
std::string unparseComponentStr(const Absyn::Component& component);
std::string unparseComponentCondition(const std::optional<Absyn::Exp>& condition);

// Equations and algorithms.
using EquationBranch = std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>>;
using AlgorithmBranch = std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>;

std::string unparseEquationitemStrLst(long level, const std::vector<Absyn::EquationItem>& items,
                                      const std::string& separator);
std::string unparseEquationitemStr(long level, const Absyn::EquationItem& item);
// Never fails: on failure " /** Failure! UNKNOWN EQUATION **/ " goes to the
// print buffer and the result is "".
std::string unparseEquationStr(long level, const Absyn::Equation& equation);
std::string unparseEqElseifStrLst(long level, const std::vector<EquationBranch>& branches,
                                  const std::string& separator);
std::string unparseEqElseifStr(long level, const EquationBranch& branch);
std::string unparseEqElsewhenStrLst(long level, const std::vector<EquationBranch>& branches);
std::string unparseEqElsewhenStr(long level, const EquationBranch& branch);
std::string unparseLocalEquations(long level, const std::vector<Absyn::EquationItem>& items);
std::string unparseAlgorithmStrLst(long level, const std::vector<Absyn::AlgorithmItem>& items,
                                   const std::string& separator);
// Never fails: on failure (and for goto and label statements)
// "#Error, unparse_algorithm_str failed\n" goes to the error buffer and the
// result is "".
std::string unparseAlgorithmStr(long level, const Absyn::AlgorithmItem& item);
std::string unparseAlgElseifStrLst(long level, const std::vector<AlgorithmBranch>& branches,
                                   const std::string& separator);
std::string unparseAlgElseifStr(long level, const AlgorithmBranch& branch);
std::string unparseAlgElsewhenStrLst(long level, const std::vector<AlgorithmBranch>& branches);
std::string unparseAlgElsewhenStr(long level, const AlgorithmBranch& branch);

// Modifications, annotations, comments and type specifiers.
std::string unparseElementArgStr(const Absyn::ElementArg& arg);
// Never fails: on failure " Failure MODIFICATION \n" goes to the print buffer
// and the result is "".
std::string unparseModificationStr(const Absyn::Modification& mod);
std::string unparseMod1Str(const std::vector<Absyn::ElementArg>& args);
std::string unparseMod2Str(const std::optional<Absyn::Exp>& binding);
std::string unparseOptModificationStr(const std::optional<Absyn::Modification>& mod);
std::string unparseClassModificationStr(const Absyn::Modification& mod);
std::string unparseAnnotationOption(long level, const std::optional<Absyn::Annotation>& ann);
std::string unparseAnnotationOptionSemi(long level, const std::optional<Absyn::Annotation>& ann);
std::string unparseCommentOption(const std::optional<Absyn::Comment>& comment);
std::string unparseStringCommentOption(const std::optional<std::string>& comment);
std::string unparseCommentOptionNoAnnotation(const std::optional<Absyn::Comment>& comment);
// Fails for a type-argument list that is empty.
std::string unparseTypeSpec(const Absyn::TypeSpec& typeSpec);
std::string unparseTypeSpecLst(const std::vector<Absyn::TypeSpec>& typeSpecs);
std::string unparseEachStr(Absyn::Each each);
RedeclareTexts unparseRedeclarekeywords(Absyn::RedeclareKeywords keywords);
std::string unparseConstrainclassOptStr(const std::optional<Absyn::ConstrainClass>& cc);
std::string unparseConstrainclassStr(const Absyn::ConstrainClass& cc);

// ===========================================================================
// Expression text.

// Never fails; a form that cannot be printed gives "#UNKNOWN EXPRESSION#".
std::string printExpStr(const Absyn::Exp& exp);
long expPriority(const Absyn::Exp& exp);
std::string parenthesize(const std::string& text, long subPriority, long enclosingPriority);
std::string opSymbol(Absyn::Operator op);
std::string printComponentRefStr(const Absyn::ComponentRef& cref);
std::string printSubscriptsStr(const std::vector<Absyn::Subscript>& subscripts);
std::string printSubscriptStr(const Absyn::Subscript& subscript);
std::string printArraydimStr(const Absyn::ArrayDim& arrayDim);
std::string printFunctionArgsStr(const Absyn::FunctionArgs& args);
std::string printNamedArgStr(const Absyn::NamedArg& arg);
std::string printIteratorsStr(const std::vector<Absyn::ForIterator>& iterators);
std::string printElseifStr(const std::vector<std::pair<Absyn::Exp, Absyn::Exp>>& branches);
std::string printCodeStr(const Absyn::Code& code);
std::string printCaseStr(const Absyn::Case& c);
std::string printMatchType(Absyn::MatchType matchType);
std::string printBoolStr(bool b);
std::string printExpLstStr(const std::vector<Absyn::Exp>& exps);
std::string printRowStr(const std::vector<Absyn::Exp>& row);
// Appends "NONE()" or "SOME(\"text\")" to the print buffer.
void printStringCommentOption(const std::optional<std::string>& comment);
// Empties the print buffer, prints the constructor form of the expression and
// returns the buffer's text.
std::string dumpExpStr(const Absyn::Exp& exp);

// ===========================================================================
// Constructor-form dump (appends to the print buffer).

// Appends the element texts with the separator between neighbours. A
// printer that fails on the last element is run once more on it (followed by
// the separator) before the list fails; a failure on an earlier element
// fails the list.
template <class T, class F>
void printList(const std::vector<T>& list, F&& f, const std::string& separator) {
  const size_t n = list.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    f(list[i]);
    PrintBuffer::append(separator);
  }
  if (n == 0) return;
  try {
    f(list[n - 1]);
    return;
  } catch (const Failure&) {
  }
  f(list[n - 1]);
  PrintBuffer::append(separator);
}

namespace detail {
bool dumpTrace();
void traceLine(const std::string& text);
}  // namespace detail

// printList with trace lines in the error buffer under the debug flag
// "dumptr"; the label names the list in them.
template <class T, class F>
void printListDebug(const std::string& label, const std::vector<T>& list, F&& f,
                    const std::string& separator) {
  if (!detail::dumpTrace()) {
    printList(list, f, separator);
    return;
  }
  std::string lbl = label;
  const size_t n = list.size();
  size_t i = 0;
  for (; i + 1 < n; ++i) {
    detail::traceLine("print_list_debug-3 from " + lbl);
    f(list[i]);
    PrintBuffer::append(separator);
    detail::traceLine("//print_list_debug-3");
    lbl = "print_list_debug-3 from " + lbl;
  }
  if (n == 0) {
    detail::traceLine("print_list_debug-1");
    return;
  }
  try {
    detail::traceLine("print_list_debug-2 from " + lbl);
    f(list[i]);
    detail::traceLine("//print_list_debug-2");
    return;
  } catch (const Failure&) {
  }
  detail::traceLine("print_list_debug-3 from " + lbl);
  f(list[i]);
  PrintBuffer::append(separator);
  detail::traceLine("//print_list_debug-3");
  detail::traceLine("print_list_debug-1");
}

// "NONE()" or "SOME(" + the value by f + ")".
template <class T, class F>
void printOption(const std::optional<T>& opt, F&& f) {
  if (!opt) {
    PrintBuffer::append("NONE()");
    return;
  }
  PrintBuffer::append("SOME(");
  f(*opt);
  PrintBuffer::append(")");
}

void printBool(bool b);
void printSelect(bool b, const std::string& whenTrue, const std::string& whenFalse);
void printArraydim(const Absyn::ArrayDim& arrayDim);
std::string directionSymbol(Absyn::Direction direction);
std::string variabilitySymbol(Absyn::Variability variability);
// Writes the print buffer to standard output and empties it.
void stdout_();
// Writes the source text of the type specifier to standard output.
void printTypeSpec(const Absyn::TypeSpec& typeSpec);

// Appends "Absyn.PROGRAM([" ... "],<within>)\n". Fails when a class or the
// within clause cannot be printed.
void dump(const Absyn::Program& program);
void dumpWithin(const Absyn::Within& within);
// Appends each statement as "IALG(" or "IEXP(" and its text; only the last
// is closed, by ")\n", the earlier ones are followed by ",".
void dumpIstmt(const Absyn::InteractiveStmts& stmts);
void printClass(const Absyn::Class& cls);
void printClassRestriction(const Absyn::Restriction& restriction);
void printClassdef(const Absyn::ClassDef& def);
void printEnumliterals(const std::vector<Absyn::EnumLiteral>& literals);
void printEnumliterals2(const std::vector<Absyn::EnumLiteral>& literals);
void printClassPart(const Absyn::ClassPart& part);
void printExternalDecl(const Absyn::ExternalDecl& decl);
void printElementitems(const std::vector<Absyn::ElementItem>& items);
void printElementitems2(const std::vector<Absyn::ElementItem>& items);
void printElement(const Absyn::Element& element);
void printElementspec(const Absyn::ElementSpec& spec);
void printImport(const Absyn::Import& import);
void printElementattr(const Absyn::ElementAttributes& attributes);
void printElementArg(const Absyn::ElementArg& arg);
void printOptModification(const std::optional<Absyn::Modification>& mod);
void printModification(const Absyn::Modification& mod);
void printMod1(const std::vector<Absyn::ElementArg>& args);
void printMod2(const std::optional<Absyn::Exp>& binding);
void printAnnotation(const Absyn::Annotation& ann);
void dumpAnnotationOption(const std::optional<Absyn::Annotation>& ann);
void dumpCommentOption(const std::optional<Absyn::Comment>& comment);
void printComponentitem(const Absyn::ComponentItem& item);
void printComponent(const Absyn::Component& component);
void printPath(const Absyn::Path& path);
// Fails for a fully qualified path.
void dumpPath(const Absyn::Path& path);
void printInfo(const Absyn::Info& info);
void printInnerouter(Absyn::InnerOuter innerOuter);

// Expressions, equations and algorithms in constructor form.
void printExp(const Absyn::Exp& exp);
void printComponentRef(const Absyn::ComponentRef& cref);
void printSubscripts(const std::vector<Absyn::Subscript>& subscripts);
void printSubscript(const Absyn::Subscript& subscript);
void printRow(const std::vector<Absyn::Exp>& row);
void printFunctionArgs(const Absyn::FunctionArgs& args);
void printNamedArg(const Absyn::NamedArg& arg);
void printIterator(const Absyn::ForIterator& iterator);
void printEquation(const Absyn::Equation& equation);
void printEquationitem(const Absyn::EquationItem& item);
void printEqElseif(const EquationBranch& branch);
void printAlgorithm(const Absyn::Algorithm& algorithm);
void printAlgorithmitem(const Absyn::AlgorithmItem& item);
void printAlgElseif(const AlgorithmBranch& branch);
void printCase(const Absyn::Case& c);
std::string dumpOpSymbol(Absyn::Operator op);
// Empties the print buffer, prints the expression, writes the text and a
// dashed line to standard output.
void dumpExp(const Absyn::Exp& exp);

// ===========================================================================
// Record text (appends to the print buffer).

// "{", the elements by f with the separator between neighbours, "}".
template <class T, class F>
void printListAsCorbaString(const std::vector<T>& list, F&& f, const std::string& separator) {
  PrintBuffer::append("{");
  printList(list, f, separator);
  PrintBuffer::append("}");
}
// "(" first "," second ")".
template <class A, class B, class FA, class FB>
void printTupleAsCorbaString(const std::pair<A, B>& pair, FA&& fa, FB&& fb) {
  PrintBuffer::append("(");
  fa(pair.first);
  PrintBuffer::append(",");
  fb(pair.second);
  PrintBuffer::append(")");
}

// The whole program as record text. Fails when a part of it has no record
// form (a value block).
void getAstAsCorbaString(const Absyn::Program& program);
void printWithinAsCorbaString(const Absyn::Within& within);
void printTimeStampAsCorbaString(const Absyn::TimeStamp& timeStamp);
void printClassAsCorbaString(const Absyn::Class& cls);
void printRestrictionAsCorbaString(const Absyn::Restriction& restriction);
void printClassDefAsCorbaString(const Absyn::ClassDef& def);
void printEnumDefAsCorbaString(const Absyn::EnumDef& def);
void printClassPartAsCorbaString(const Absyn::ClassPart& part);
void printExternalDeclAsCorbaString(const Absyn::ExternalDecl& decl);
void printPathAsCorbaString(const Absyn::Path& path);
void printInfoAsCorbaString(const Absyn::Info& info);
void printTypeSpecAsCorbaString(const Absyn::TypeSpec& typeSpec);
void printElementAttributesAsCorbaString(const Absyn::ElementAttributes& attributes);
void printElementArgAsCorbaString(const Absyn::ElementArg& arg);
void printCommentAsCorbaString(const Absyn::Comment& comment);
void printStringAsCorbaString(const std::string& s);
// "" for no language, else the language between double quotes.
std::string getExtlangStr(const std::optional<std::string>& lang);

void printElementItemAsCorbaString(const Absyn::ElementItem& item);
void printElementAsCorbaString(const Absyn::Element& element);
void printElementSpecAsCorbaString(const Absyn::ElementSpec& spec);
void printImportAsCorbaString(const Absyn::Import& import);
void printComponentItemAsCorbaString(const Absyn::ComponentItem& item);
void printComponentAsCorbaString(const Absyn::Component& component);
void printModificationAsCorbaString(const Absyn::Modification& mod);
void printAnnotationAsCorbaString(const Absyn::Annotation& ann);
void printConstrainClassAsCorbaString(const Absyn::ConstrainClass& cc);
void printComponentRefAsCorbaString(const Absyn::ComponentRef& cref);
void printSubscriptAsCorbaString(const Absyn::Subscript& subscript);
void printArrayDimAsCorbaString(const Absyn::ArrayDim& arrayDim);
void printEachAsCorbaString(Absyn::Each each);
void printRedeclareKeywordsAsCorbaString(Absyn::RedeclareKeywords keywords);
void printEnumLiteralAsCorbaString(const Absyn::EnumLiteral& literal);

void printEquationItemAsCorbaString(const Absyn::EquationItem& item);
void printEquationAsCorbaString(const Absyn::Equation& equation);
void printAlgorithmItemAsCorbaString(const Absyn::AlgorithmItem& item);
void printAlgorithmAsCorbaString(const Absyn::Algorithm& algorithm);
void printEquationBranchAsCorbaString(const EquationBranch& branch);
void printAlgorithmBranchAsCorbaString(const AlgorithmBranch& branch);
void printForIteratorAsCorbaString(const Absyn::ForIterator& iterator);
void printEquationItemListAsCorbaString(const std::vector<Absyn::EquationItem>& items);
void printAlgorithmItemListAsCorbaString(const std::vector<Absyn::AlgorithmItem>& items);

// Fails for a value block, which has no record form.
void printExpAsCorbaString(const Absyn::Exp& exp);
void printOperatorAsCorbaString(Absyn::Operator op);
void printCodeAsCorbaString(const Absyn::Code& code);
void printFunctionArgsAsCorbaString(const Absyn::FunctionArgs& args);
void printNamedArgAsCorbaString(const Absyn::NamedArg& arg);
void printCaseAsCorbaString(const Absyn::Case& c);
void printListExpAsCorbaString(const std::vector<Absyn::Exp>& exps);
void printTupleExpExpAsCorbaString(const std::pair<Absyn::Exp, Absyn::Exp>& pair);

}  // namespace Dump

// A compact constructor-style text of Absyn and Interactive values for tests:
// records as NAME(field, ...), lists as {a, b}, options as SOME(x) / NONE,
// strings in double quotes, pairs as (a, b), field-less members by name.
// With `withInfo` false every source record prints as "_", so that expected
// texts of tests need not spell positions out.
#pragma once

#include <charconv>
#include <string>

#include "model/Absyn.hpp"
#include "interactive/Interactive.hpp"

namespace absyn_text {

// Each val overload appends one value to `out`; rec writes a record's name and calls val for its
// fields, which leads back into rec for nested records. Calls resolve by static type, and since
// member bodies see the whole class, the order in which the overloads are declared does not
// matter.
class Printer {
 public:
  explicit Printer(bool withInfo) : withInfo_(withInfo) {}

  // The text grows with every call and is not cleared, so a second val on the same Printer
  // continues the first one's text.
  std::string out;

  void str(const std::string& s) {
    out += '"';
    out += s;
    out += '"';
  }
  // The argument's exact type matters here. An int fits bool, long and double equally well and is
  // ambiguous, and a string literal converts to bool before std::string, so it would print as
  // true. Fields should be bool, long, double or std::string themselves.
  void val(bool b) { out += b ? "true" : "false"; }
  void val(long v) { out += std::to_string(v); }
  void val(double d) {
    char buf[64];
    // to_chars writes the shortest digits that read back as the same double, whatever the locale,
    // and 64 characters are ample for that. A whole number gets no decimal point: 1.0 prints as 1,
    // so only the name of the enclosing record tells it from an integer.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    // to_chars adds no terminating zero, so the end of the text is taken from the pointer it
    // returns.
    out.append(buf, r.ptr);
  }
  void val(const std::string& s) { str(s); }

  template <class T>
  void val(const std::vector<T>& v) {
    // An empty list prints as {}, and the separator is written before each element but the first:
    // the longs 1, 2, 3 give {1, 2, 3}.
    out += '{';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ", ";
      val(v[i]);
    }
    out += '}';
  }
  template <class T>
  void val(const std::optional<T>& o) {
    // An absent value and an empty one stay distinct: an optional list prints as NONE when it is
    // not there and as SOME({}) when it is there without elements.
    if (!o) {
      out += "NONE";
      return;
    }
    out += "SOME(";
    val(*o);
    out += ')';
  }
  template <class A, class B>
  void val(const std::pair<A, B>& p) {
    out += '(';
    val(p.first);
    out += ", ";
    val(p.second);
    out += ')';
  }

  // A record: its name and fields.
  template <class... Fs>
  void rec(const char* name, const Fs&... fs) {
    // The name goes out directly and not through val, so it has no quotes. This is what tells a
    // record or enumeration name from a string field in the text.
    out += name;
    // A record without fields prints as its bare name, TOP and not TOP(). The test is made at
    // compile time, so nothing of the field loop is left for an empty pack.
    if constexpr (sizeof...(Fs) > 0) {
      out += '(';
      // The fold over the comma operator runs from left to right, so fields print in the order of
      // the arguments. For each one it first clears the flag or writes the separator, then calls
      // val. Both arms of the conditional are cast to void to give them one type. A name field x
      // gives IDENT("x"), with no separator before it.
      bool first = true;
      ((first ? (void)(first = false) : (void)(out += ", "), val(fs)), ...);
      out += ')';
    }
  }

  // The enumerator's value is the index into the table, so the names must stand in the order of
  // the enumeration and cover all of it. The table has 23 names, for the values 0 to 22; a new
  // operator needs its name at the matching place.
  void val(Absyn::Operator op) {
    static const char* names[] = {"ADD",    "SUB",      "MUL",     "DIV",       "POW",   "UPLUS",
                                  "UMINUS", "ADD_EW",   "SUB_EW",  "MUL_EW",    "DIV_EW", "POW_EW",
                                  "UPLUS_EW", "UMINUS_EW", "AND", "OR", "NOT",   "LESS",
                                  "LESSEQ", "GREATER",  "GREATEREQ", "EQUAL",   "NEQUAL"};
    out += names[static_cast<int>(op)];
  }
  // As with the operators, the table follows the enumeration's order. The texts are what expected
  // strings compare against, so changing one here changes every test that prints a variability.
  void val(Absyn::Variability v) {
    static const char* names[] = {"VAR", "DISCRETE", "PARAM", "CONST"};
    out += names[static_cast<int>(v)];
  }
  void val(Absyn::Direction d) {
    static const char* names[] = {"INPUT", "OUTPUT", "BIDIR"};
    out += names[static_cast<int>(d)];
  }
  void val(Absyn::InnerOuter io) {
    static const char* names[] = {"INNER", "OUTER", "INNEROUTER", "UNSPECIFIED"};
    out += names[static_cast<int>(io)];
  }
  // Two-valued enumerations need no table; a value other than EACH prints as NON_EACH.
  void val(Absyn::Each e) { out += e == Absyn::Each::EACH ? "EACH" : "NON_EACH"; }
  void val(Absyn::RedeclareKeywords k) {
    static const char* names[] = {"REDECLARE", "REPLACEABLE", "REDECLARE_REPLACEABLE"};
    out += names[static_cast<int>(k)];
  }
  void val(Absyn::MatchType m) { out += m == Absyn::MatchType::MATCH ? "MATCH" : "MATCHCONTINUE"; }

  // Single records.
  void val(const Absyn::TIMESTAMP& t) { rec("TIMESTAMP", t.lastBuildTime, t.lastEditTime); }
  void val(const Absyn::INFO& i) {
    if (!withInfo_) {
      out += '_';
      return;
    }
    rec("INFO", i.fileName, i.isReadOnly, i.lineNumberStart, i.columnNumberStart, i.lineNumberEnd,
        i.columnNumberEnd);
  }
  void val(const Absyn::ANNOTATION& a) { rec("ANNOTATION", a.elementArgs); }
  // The annotation comes before the comment's own text, so an expected string starts with the
  // annotation's slot.
  void val(const Absyn::COMMENT& c) { rec("COMMENT", c.annotation_, c.comment); }
  void val(const Absyn::CLASSMOD& m) { rec("CLASSMOD", m.elementArgLst, m.expOption); }
  void val(const Absyn::COMPONENT& c) { rec("COMPONENT", c.name, c.arrayDim, c.modification); }
  void val(const Absyn::COMPONENTITEM& c) {
    rec("COMPONENTITEM", c.component, c.condition, c.comment);
  }
  void val(const Absyn::ATTR& a) {
    rec("ATTR", a.flowPrefix, a.streamPrefix, a.variability, a.direction, a.arrayDim);
  }
  void val(const Absyn::NAMEDARG& n) { rec("NAMEDARG", n.argName, n.argValue); }
  void val(const Absyn::ENUMLITERAL& e) { rec("ENUMLITERAL", e.literal, e.comment); }
  // Its annotation is separate from the one that EXTERNAL prints after the whole declaration, so
  // the text of an external section has two annotation slots.
  void val(const Absyn::EXTERNALDECL& e) {
    rec("EXTERNALDECL", e.funcName, e.lang, e.output_, e.args, e.annotation_);
  }
  void val(const Absyn::CONSTRAINCLASS& c) { rec("CONSTRAINCLASS", c.elementSpec, c.comment); }

  // Uniontypes: every record of every handle.
  template <class U>
    requires requires { typename U::Alternatives; }
  // The constraint admits only types with a member type Alternatives, which keeps this template
  // out of the way for plain values, lists and options. A handle that holds no record prints a
  // mark instead of being visited.
  void val(const U& u) {
    if (u.empty()) {
      out += "<empty>";
      return;
    }
    // The generic lambda gets the held record with its own type, so the compiler picks the
    // matching record() overload. A new alternative therefore needs an overload below; the nested
    // handles in its fields come back here through rec and val.
    u.visit([&](const auto& r) { record(r); });
  }

  void record(const Absyn::PROGRAM& r) { rec("PROGRAM", r.classes, r.within_, r.globalBuildTimes); }
  // The position is the last field, so with positions off a class ends in ", _)".
  void record(const Absyn::CLASS& r) {
    rec("CLASS", r.name, r.partialPrefix, r.finalPrefix, r.encapsulatedPrefix, r.restriction, r.body,
        r.info);
  }
  void record(const Absyn::WITHIN& r) { rec("WITHIN", r.path); }
  void record(const Absyn::TOP&) { rec("TOP"); }
  void record(const Absyn::PARTS& r) { rec("PARTS", r.classParts, r.comment); }
  void record(const Absyn::DERIVED& r) {
    rec("DERIVED", r.typeSpec, r.attributes, r.arguments, r.comment);
  }
  void record(const Absyn::ENUMERATION& r) { rec("ENUMERATION", r.enumLiterals, r.comment); }
  void record(const Absyn::OVERLOAD& r) { rec("OVERLOAD", r.functionNames, r.comment); }
  // The comment precedes the parts here, while PARTS prints its class parts first; expected texts
  // must keep the two orders apart.
  void record(const Absyn::CLASS_EXTENDS& r) {
    rec("CLASS_EXTENDS", r.baseClassName, r.modifications, r.comment, r.parts);
  }
  void record(const Absyn::PDER& r) { rec("PDER", r.functionName, r.vars, r.comment); }
  // The restrictions print as bare names, with their parameters left unnamed because nothing is
  // read from them. R_METARECORD is the exception, with a name and an index.
  void record(const Absyn::R_CLASS&) { rec("R_CLASS"); }
  void record(const Absyn::R_MODEL&) { rec("R_MODEL"); }
  void record(const Absyn::R_RECORD&) { rec("R_RECORD"); }
  void record(const Absyn::R_BLOCK&) { rec("R_BLOCK"); }
  void record(const Absyn::R_CONNECTOR&) { rec("R_CONNECTOR"); }
  void record(const Absyn::R_EXP_CONNECTOR&) { rec("R_EXP_CONNECTOR"); }
  void record(const Absyn::R_TYPE&) { rec("R_TYPE"); }
  void record(const Absyn::R_PACKAGE&) { rec("R_PACKAGE"); }
  void record(const Absyn::R_FUNCTION&) { rec("R_FUNCTION"); }
  void record(const Absyn::R_OPERATOR&) { rec("R_OPERATOR"); }
  void record(const Absyn::R_OPERATOR_FUNCTION&) { rec("R_OPERATOR_FUNCTION"); }
  void record(const Absyn::R_ENUMERATION&) { rec("R_ENUMERATION"); }
  void record(const Absyn::R_PREDEFINED_INT&) { rec("R_PREDEFINED_INT"); }
  void record(const Absyn::R_PREDEFINED_REAL&) { rec("R_PREDEFINED_REAL"); }
  void record(const Absyn::R_PREDEFINED_STRING&) { rec("R_PREDEFINED_STRING"); }
  void record(const Absyn::R_PREDEFINED_BOOL&) { rec("R_PREDEFINED_BOOL"); }
  void record(const Absyn::R_PREDEFINED_ENUM&) { rec("R_PREDEFINED_ENUM"); }
  void record(const Absyn::R_UNIONTYPE&) { rec("R_UNIONTYPE"); }
  void record(const Absyn::R_METARECORD& r) { rec("R_METARECORD", r.name, r.index); }
  void record(const Absyn::R_UNKNOWN&) { rec("R_UNKNOWN"); }
  void record(const Absyn::PUBLIC& r) { rec("PUBLIC", r.contents); }
  void record(const Absyn::PROTECTED& r) { rec("PROTECTED", r.contents); }
  void record(const Absyn::EQUATIONS& r) { rec("EQUATIONS", r.contents); }
  void record(const Absyn::INITIALEQUATIONS& r) { rec("INITIALEQUATIONS", r.contents); }
  void record(const Absyn::ALGORITHMS& r) { rec("ALGORITHMS", r.contents); }
  void record(const Absyn::INITIALALGORITHMS& r) { rec("INITIALALGORITHMS", r.contents); }
  void record(const Absyn::EXTERNAL& r) { rec("EXTERNAL", r.externalDecl, r.annotation_); }
  void record(const Absyn::ENUMLITERALS& r) { rec("ENUMLITERALS", r.enumLiterals); }
  void record(const Absyn::ENUM_COLON&) { rec("ENUM_COLON"); }
  void record(const Absyn::ELEMENTITEM& r) { rec("ELEMENTITEM", r.element); }
  void record(const Absyn::ANNOTATIONITEM& r) { rec("ANNOTATIONITEM", r.annotation_); }
  // The position is not the last field here: the constraining class follows it, so the underscore
  // stands second from the end when positions are off.
  void record(const Absyn::ELEMENT& r) {
    rec("ELEMENT", r.finalPrefix, r.redeclareKeywords, r.innerOuter, r.name, r.specification, r.info,
        r.constrainClass);
  }
  void record(const Absyn::DEFINEUNIT& r) { rec("DEFINEUNIT", r.name, r.args); }
  void record(const Absyn::TEXT& r) { rec("TEXT", r.optName, r.string, r.info); }
  void record(const Absyn::CLASSDEF& r) { rec("CLASSDEF", r.replaceable_, r.class_); }
  void record(const Absyn::EXTENDS& r) { rec("EXTENDS", r.path, r.elementArg, r.annotationOpt); }
  void record(const Absyn::IMPORT& r) { rec("IMPORT", r.import_, r.comment); }
  void record(const Absyn::COMPONENTS& r) { rec("COMPONENTS", r.attributes, r.typeSpec, r.components); }
  void record(const Absyn::NAMED_IMPORT& r) { rec("NAMED_IMPORT", r.name, r.path); }
  void record(const Absyn::QUAL_IMPORT& r) { rec("QUAL_IMPORT", r.path); }
  void record(const Absyn::UNQUAL_IMPORT& r) { rec("UNQUAL_IMPORT", r.path); }
  void record(const Absyn::TPATH& r) { rec("TPATH", r.path, r.arrayDim); }
  void record(const Absyn::TPATH_ARGS& r) { rec("TPATH_ARGS", r.path, r.typeSpecs, r.arrayDim); }
  // The each prefix is the second field here but the third in REDECLARATION, where the redeclare
  // keywords come between it and the final flag.
  void record(const Absyn::MODIFICATION& r) {
    rec("MODIFICATION", r.finalItem, r.each_, r.componentRef, r.modification, r.comment);
  }
  void record(const Absyn::REDECLARATION& r) {
    rec("REDECLARATION", r.finalItem, r.redeclareKeywords, r.each_, r.elementSpec, r.constrainClass);
  }
  void record(const Absyn::EQUATIONITEM& r) { rec("EQUATIONITEM", r.equation_, r.comment); }
  void record(const Absyn::EQUATIONITEMANN& r) { rec("EQUATIONITEMANN", r.annotation_); }
  // The else-if branches come before the else part, as in ALG_IF; IFEXP has these two the other
  // way round.
  void record(const Absyn::EQ_IF& r) {
    rec("EQ_IF", r.ifExp, r.equationTrueItems, r.elseIfBranches, r.equationElseItems);
  }
  void record(const Absyn::EQ_EQUALS& r) { rec("EQ_EQUALS", r.leftSide, r.rightSide); }
  void record(const Absyn::EQ_CONNECT& r) { rec("EQ_CONNECT", r.connector1, r.connector2); }
  void record(const Absyn::EQ_FOR& r) { rec("EQ_FOR", r.iterators, r.forEquations); }
  void record(const Absyn::EQ_WHEN_E& r) {
    rec("EQ_WHEN_E", r.whenExp, r.whenEquations, r.elseWhenEquations);
  }
  void record(const Absyn::EQ_NORETCALL& r) { rec("EQ_NORETCALL", r.functionName, r.functionArgs); }
  void record(const Absyn::EQ_FAILURE& r) { rec("EQ_FAILURE", r.equ); }
  void record(const Absyn::ALGORITHMITEM& r) { rec("ALGORITHMITEM", r.algorithm_, r.comment); }
  void record(const Absyn::ALGORITHMITEMANN& r) { rec("ALGORITHMITEMANN", r.annotation_); }
  void record(const Absyn::ALG_ASSIGN& r) { rec("ALG_ASSIGN", r.assignComponent, r.value); }
  void record(const Absyn::ALG_IF& r) {
    rec("ALG_IF", r.ifExp, r.trueBranch, r.elseIfAlgorithmBranch, r.elseBranch);
  }
  void record(const Absyn::ALG_FOR& r) { rec("ALG_FOR", r.iterators, r.forBody); }
  void record(const Absyn::ALG_WHILE& r) { rec("ALG_WHILE", r.boolExpr, r.whileBody); }
  void record(const Absyn::ALG_WHEN_A& r) {
    rec("ALG_WHEN_A", r.boolExpr, r.whenBody, r.elseWhenAlgorithmBranch);
  }
  void record(const Absyn::ALG_NORETCALL& r) { rec("ALG_NORETCALL", r.functionCall, r.functionArgs); }
  void record(const Absyn::ALG_RETURN&) { rec("ALG_RETURN"); }
  void record(const Absyn::ALG_BREAK&) { rec("ALG_BREAK"); }
  void record(const Absyn::ALG_TRY& r) { rec("ALG_TRY", r.tryBody); }
  void record(const Absyn::ALG_CATCH& r) { rec("ALG_CATCH", r.catchBody); }
  void record(const Absyn::ALG_THROW&) { rec("ALG_THROW"); }
  void record(const Absyn::ALG_MATCHCASES& r) { rec("ALG_MATCHCASES", r.switchCases); }
  void record(const Absyn::ALG_GOTO& r) { rec("ALG_GOTO", r.label); }
  void record(const Absyn::ALG_LABEL& r) { rec("ALG_LABEL", r.label); }
  void record(const Absyn::ALG_FAILURE& r) { rec("ALG_FAILURE", r.equ); }
  void record(const Absyn::CASE& r) {
    rec("CASE", r.pattern, r.localDecls, r.equations, r.result, r.comment);
  }
  void record(const Absyn::ELSE& r) { rec("ELSE", r.localDecls, r.equations, r.result, r.comment); }
  void record(const Absyn::INTEGER& r) { rec("INTEGER", r.value); }
  void record(const Absyn::REAL& r) { rec("REAL", r.value); }
  void record(const Absyn::CREF& r) { rec("CREF", r.componentRef); }
  void record(const Absyn::STRING& r) { rec("STRING", r.value); }
  void record(const Absyn::BOOL& r) { rec("BOOL", r.value); }
  // An operator stands between its operands and, for the unary records, in front of the one
  // operand. The sum of 1 and 2 gives BINARY(INTEGER(1), ADD, INTEGER(2)). LBINARY and RELATION
  // have the same layout, so the record name alone tells the three apart.
  void record(const Absyn::BINARY& r) { rec("BINARY", r.exp1, r.op, r.exp2); }
  void record(const Absyn::UNARY& r) { rec("UNARY", r.op, r.exp); }
  void record(const Absyn::LBINARY& r) { rec("LBINARY", r.exp1, r.op, r.exp2); }
  void record(const Absyn::LUNARY& r) { rec("LUNARY", r.op, r.exp); }
  void record(const Absyn::RELATION& r) { rec("RELATION", r.exp1, r.op, r.exp2); }
  // The plain else value precedes the else-if branches here, the reverse of EQ_IF and ALG_IF, so
  // an expected text cannot be copied from one form to the other.
  void record(const Absyn::IFEXP& r) {
    rec("IFEXP", r.ifExp, r.trueBranch, r.elseBranch, r.elseIfBranch);
  }
  void record(const Absyn::CALL& r) { rec("CALL", r.function_, r.functionArgs); }
  void record(const Absyn::PARTEVALFUNCTION& r) {
    rec("PARTEVALFUNCTION", r.function_, r.functionArgs);
  }
  void record(const Absyn::ARRAY& r) { rec("ARRAY", r.arrayExp); }
  void record(const Absyn::MATRIX& r) { rec("MATRIX", r.matrix); }
  // The step stands in the middle and keeps its slot in the text, so the stop value is always the
  // third field.
  void record(const Absyn::RANGE& r) { rec("RANGE", r.start, r.step, r.stop); }
  void record(const Absyn::TUPLE& r) { rec("TUPLE", r.expressions); }
  void record(const Absyn::END&) { rec("END"); }
  void record(const Absyn::CODE& r) { rec("CODE", r.code); }
  void record(const Absyn::AS& r) { rec("AS", r.id, r.exp); }
  void record(const Absyn::CONS& r) { rec("CONS", r.head, r.rest); }
  // The local declarations, the cases and the comment are read through accessor calls, while the
  // first two fields are plain members. All five print alike, in this order.
  void record(const Absyn::MATCHEXP& r) {
    rec("MATCHEXP", r.matchTy, r.inputExp, r.localDecls(), r.cases(), r.comment());
  }
  void record(const Absyn::LIST& r) { rec("LIST", r.exps); }
  void record(const Absyn::VALUEBLOCK& r) { rec("VALUEBLOCK", r.localDecls, r.body, r.result); }
  void record(const Absyn::VALUEBLOCKALGORITHMS& r) { rec("VALUEBLOCKALGORITHMS", r.algorithms); }
  void record(const Absyn::VALUEBLOCKMATCHCASE& r) {
    rec("VALUEBLOCKMATCHCASE", r.assignments, r.equations, r.lastAssignments);
  }
  void record(const Absyn::FUNCTIONARGS& r) { rec("FUNCTIONARGS", r.args, r.argNames); }
  void record(const Absyn::FOR_ITER_FARG& r) { rec("FOR_ITER_FARG", r.exp, r.iterators); }
  void record(const Absyn::C_TYPENAME& r) { rec("C_TYPENAME", r.path); }
  void record(const Absyn::C_VARIABLENAME& r) { rec("C_VARIABLENAME", r.componentRef); }
  void record(const Absyn::C_EQUATIONSECTION& r) {
    rec("C_EQUATIONSECTION", r.boolean, r.equationItemLst);
  }
  void record(const Absyn::C_ALGORITHMSECTION& r) {
    rec("C_ALGORITHMSECTION", r.boolean, r.algorithmItemLst);
  }
  void record(const Absyn::C_ELEMENT& r) { rec("C_ELEMENT", r.element); }
  void record(const Absyn::C_EXPRESSION& r) { rec("C_EXPRESSION", r.exp); }
  void record(const Absyn::C_MODIFICATION& r) { rec("C_MODIFICATION", r.modification); }
  // A qualified reference nests to the right, its first name outermost. With empty subscript
  // lists, a.b prints as CREF_QUAL("a", {}, CREF_IDENT("b", {})).
  void record(const Absyn::CREF_QUAL& r) { rec("CREF_QUAL", r.name, r.subScripts, r.componentRef); }
  void record(const Absyn::CREF_IDENT& r) { rec("CREF_IDENT", r.name, r.subscripts); }
  void record(const Absyn::WILD&) { rec("WILD"); }
  void record(const Absyn::NOSUB&) { rec("NOSUB"); }
  void record(const Absyn::SUBSCRIPT& r) { rec("SUBSCRIPT", r.subScript); }
  // Paths nest in the same way but carry no subscripts: a.b gives QUALIFIED("a", IDENT("b")). A
  // fully qualified path wraps the whole of it in one more record.
  void record(const Absyn::QUALIFIED& r) { rec("QUALIFIED", r.name, r.path); }
  void record(const Absyn::IDENT& r) { rec("IDENT", r.name); }
  void record(const Absyn::FULLYQUALIFIED& r) { rec("FULLYQUALIFIED", r.path); }
  void record(const Interactive::IALG& r) { rec("IALG", r.algorithmItem); }
  void record(const Interactive::IEXP& r) { rec("IEXP", r.expression); }
  // This record has a val of its own, so it can be given to text() directly. The trailing flag is
  // printed as well, so two inputs that differ only in it give different texts.
  void val(const Interactive::STATEMENTS& s) { rec("STATEMENTS", s.statements, s.endsWithSemicolon); }

 private:
  // Fixed at construction and read only by the overload for INFO, so one Printer treats every
  // position in a value alike, however deeply nested.
  bool withInfo_;
};

// Each call uses a Printer of its own, so texts do not run together, and positions are hidden
// unless asked for. A list of the longs 1 and 2 gives {1, 2}. The result is a copy of the
// collected text and does not depend on the printed value afterwards.
template <class V>
std::string text(const V& v, bool withInfo = false) {
  Printer p(withInfo);
  p.val(v);
  return p.out;
}

}  // namespace absyn_text

// Operations on typed expressions: type texts, printers and dumps, type
// computation, equality and predicates, component references and
// subscripts, traversal, builders, replacement and queries, and the way back
// to source syntax. The records themselves are declared in backend/DAE.hpp.
//
// The module keeps no state but its initialisation mark. Printers never
// fail; predicates answer false instead of failing; extractors fail when the
// expression has another form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/DAE.hpp"

namespace Exp {

// Runs once, then initialises the modules Exp uses.
void initModule();

// ---------------------------------------------------------------------------
// Integer arithmetic on constants.

// The operation of safeIntOp (also the operation codes of the value
// arithmetic).
enum class IntArithOp : uint8_t { INT_MUL, INT_DIV, INT_ADD, INT_SUB, INT_POW };

// ICONST of a op b computed exactly in 64 bits. Fails when the result does not
// fit (so a fold is not made), on division by zero, on the smallest Integer
// divided by -1, and on zero raised to a negative power. A division truncates
// toward zero; a negative power gives the floor of the real power
// (2^-1 is 0, (-2)^-1 is -1, (-1)^-3 is -1).
DAE::Exp safeIntOp(long a, long b, IntArithOp op);

// ---------------------------------------------------------------------------
// Type text.

// "INT", "REAL", "/tp:REAL[2, 3]/", "DAE.ET_COMPLEX(x:REAL):record" ...; a type
// without a text gives "#Exp.typeString failed#". Never fails.
std::string typeString(const DAE::ExpType& type);
// The variables' texts joined with "," (no blank).
std::string typeVarsStr(const std::vector<DAE::ExpVar>& vars);
// name:type.
std::string typeVarString(const DAE::ExpVar& var);

// ---------------------------------------------------------------------------
// Operator symbols and priorities (larger binds tighter). Each fails for a
// record outside the records it names.

// binopSymbol2 under +t, binopSymbol1 otherwise.
std::string binopSymbol(const DAE::Operator& op);
std::string binopSymbol1(const DAE::Operator& op);
// The four scalar arithmetic operators with their type: " +<REAL> ".
std::string binopSymbol2(const DAE::Operator& op);
std::string unaryopSymbol(const DAE::Operator& op);
std::string lbinopSymbol(const DAE::Operator& op);
std::string lunaryopSymbol(const DAE::Operator& op);
std::string relopSymbol(const DAE::Operator& op);
long binopPriority(const DAE::Operator& op);
long unaryopPriority(const DAE::Operator& op);
long lbinopPriority(const DAE::Operator& op);
long lunaryopPriority(const DAE::Operator& op);
long relopPriority(const DAE::Operator& op);
// ("(", 0) when outer > own, else ("", own).
std::pair<std::string, long> printLeftparStr(long outer, long own);
// ")" when outer > own, else "".
std::string printRightparStr(long outer, long own);

// ---------------------------------------------------------------------------
// The infix printer. Never fails: a form it cannot show prints
// "#UNKNOWN EXPRESSION# ----eee ". +m and +t are read at every print.

std::string printExpStr(const DAE::Exp& exp);
std::string printExp2Str(const DAE::Exp& exp);
// Appends the text of printExpStr (for printers that build one long text).
void appendExpStr(std::string& out, const DAE::Exp& exp);
// 0 for self-delimiting forms up to 13; smaller binds tighter.
long expPriority(const DAE::Exp& exp);
// "(" text ")" when q > p, or when right and q == p.
std::string parenthesize(const std::string& text, long q, long p, bool right);

// The elements printed in order with the separator between them; fails when
// the printer fails for an element.
template <class T, class F>
std::string printListStr(const std::vector<T>& elements, F&& printer, const std::string& sep) {
  std::string out;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out += sep;
    out += printer(elements[i]);
  }
  return out;
}
// The expressions joined with ", ".
std::string printExpListStr(const std::vector<DAE::Exp>& exps);
// The expressions concatenated.
std::string printExpListStrNoSpace(const std::vector<DAE::Exp>& exps);
// The entries' expressions joined with ",".
std::string printRowStr(const std::vector<DAE::MatrixEntry>& row);
// "" for none.
std::string printOptExpStr(const std::optional<DAE::Exp>& exp);
// For ET_ENUM a C initialiser of the literal names ({"a","b"}) and true, the
// names escaped for a C string; ("", false) for any other type.
std::pair<std::string, bool> printEnumLiteralArray(const DAE::ExpType& type);
// count copies of the text; "" for a count of 0 or less.
std::string genStringNTime(const std::string& text, long count);

// ---------------------------------------------------------------------------
// Reference and subscript text. Under +m identifiers are joined by "__" and
// subscripts framed by "_L" and "_R".

// "_" for WILD; a.b[1,:].c.
std::string printComponentRefStr(const DAE::ComponentRef& cref);
void appendComponentRefStr(std::string& out, const DAE::ComponentRef& cref);
std::string printComponentRef2Str(const std::string& ident, const std::vector<DAE::Subscript>& subs);
// ":" for WHOLEDIM, else the expression's text.
std::string printSubscriptStr(const DAE::Subscript& sub);
// The identifiers joined by ".", subscripts dropped; fails on WILD.
std::string crefStr(const DAE::ComponentRef& cref);
// The identifiers joined by "_"; fails on WILD.
std::string crefModelicaStr(const DAE::ComponentRef& cref);
// Every identifier followed by " [" type "]"; ends in one line break.
std::string debugPrintComponentRefTypeStr(const DAE::ComponentRef& cref);
// The typed text of a reference, of each reference of an array, else the
// infix text.
std::string debugPrintComponentRefExp(const DAE::Exp& exp);

}  // namespace Exp

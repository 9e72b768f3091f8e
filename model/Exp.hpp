// Operations on typed expressions: type texts, printers and dumps, type
// computation, equality and predicates, component references and
// subscripts, traversal, builders, replacement and queries, and the way back
// to source syntax. The records themselves are declared in model/DAE.hpp.
//
// The module keeps no state but its initialisation mark. Printers never
// fail; predicates answer false instead of failing; extractors fail when the
// expression has another form.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Graphviz.hpp"
#include "base/PrintBuffer.hpp"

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
// toward zero; a negative power gives the Real power as an RCONST
// (2^-1 is 0.5, (-1)^-3 is -1.0).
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

// A cast to Real of an integer constant or of its negation, as the printers
// show it outside +m: the constant as a Real, the sign apart.
struct RealConstantCast {
  bool negated;
  double value;
};
// None for any other cast, and under +m.
std::optional<RealConstantCast> realConstantCast(const DAE::CAST& c);

// The values of a range of Integer constants: an array of Integer constants
// or a range with constant bounds and step (4:-1:1). None for any other
// expression, or where it holds more than `most` values.
std::optional<std::vector<long>> constantIntegerValues(const DAE::Exp& e, long most);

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

// ---------------------------------------------------------------------------
// Expression types.

// The type an expression carries; fails (with a failtrace line per level) for
// TUPLE and VALUEBLOCK.
DAE::ExpType typeof(const DAE::Exp& exp);
// ET_BOOL for AND, OR, NOT; ET_OTHER for USERDEFINED; else the type carried.
DAE::ExpType typeofOp(const DAE::Operator& op);
std::string typeOfString(const DAE::Exp& exp);
// ET_INT, ET_REAL, ET_BOOL, ET_STRING.
bool typeBuiltin(const DAE::ExpType& type);
DAE::ExpType unboxExpType(const DAE::ExpType& type);
// The element type under all array layers.
DAE::ExpType arrayEltType(const DAE::ExpType& type);
// The dimensions of an array type; {} for another type.
std::vector<std::optional<long>> arrayDimension(const DAE::ExpType& type);
// The dimensions of an array type; fails for another type.
std::vector<std::optional<long>> arrayTypeDimensions(const DAE::ExpType& type);
// True when no dimension is known to be at least 1.
bool arrayContainZeroDimension(const std::vector<std::optional<long>>& dims);
// The outermost dimension removed; other types unchanged.
DAE::ExpType unliftArray(const DAE::ExpType& type);
// unliftArray count times; fails for a negative count.
DAE::ExpType unliftArrayX(const DAE::ExpType& type, long count);
// unliftArray once per subscript.
DAE::ExpType unliftArrayTypeWithSubs(const std::vector<DAE::Subscript>& subs, const DAE::ExpType& type);
// A new outermost dimension.
DAE::ExpType liftArrayR(const DAE::ExpType& type, std::optional<long> dim);
// A new innermost dimension (nested); fails for an unknown one.
DAE::ExpType liftArrayRight(const DAE::ExpType& type, std::optional<long> dim);
// An array literal of one known dimension filled with the expression; {} gives
// the expression. Other dimension lists print a line and fail.
DAE::Exp arrayFill(const std::vector<std::optional<long>>& dims, const DAE::Exp& exp);
DAE::Exp arrayFill2(const std::vector<std::optional<long>>& dims, const DAE::Exp& exp);
// n copies; fails for n below zero.
std::vector<DAE::Exp> listCreateExp(long n, const DAE::Exp& exp);
// The number of scalar elements.
long sizeOf(const DAE::ExpType& type);
DAE::ExpType varType(const DAE::ExpVar& var);
std::string varName(const DAE::ExpVar& var);

// ---------------------------------------------------------------------------
// Equality. Partial and structural: carried types are mostly not compared,
// operators by kind only, stringified identifiers equal the references they
// print, enumeration-literal subscripts of a last part equal their index.

bool expEqual(const DAE::Exp& e1, const DAE::Exp& e2);
bool crefEqual(const DAE::ComponentRef& c1, const DAE::ComponentRef& c2);
bool crefEqualNoStringCompare(const DAE::ComponentRef& c1, const DAE::ComponentRef& c2);
// c1 when crefEqual holds; fails otherwise.
DAE::ComponentRef crefEqualReturn(const DAE::ComponentRef& c1, const DAE::ComponentRef& c2);
bool identEqual(const std::string& a, const std::string& b);
bool subscriptEqual(const std::vector<DAE::Subscript>& s1, const std::vector<DAE::Subscript>& s2);
bool operatorEqual(const DAE::Operator& o1, const DAE::Operator& o2);
bool equalTypes(const DAE::ExpType& t1, const DAE::ExpType& t2);
bool equalTypesComplexVars(const std::vector<DAE::ExpVar>& v1, const std::vector<DAE::ExpVar>& v2);
// prefix names cr or a component containing it.
bool crefPrefixOf(const DAE::ComponentRef& prefix, const DAE::ComponentRef& cr);
bool crefNotPrefixOf(const DAE::ComponentRef& prefix, const DAE::ComponentRef& cr);
// part equals cr or one of its trailing references.
bool crefContainedIn(const DAE::ComponentRef& cr, const DAE::ComponentRef& part);
// The first text sorts after the second.
bool crefSortFunc(const DAE::ComponentRef& c1, const DAE::ComponentRef& c2);
// e is 1/cr.
bool isInverseCref(const DAE::Exp& e, const DAE::ComponentRef& cr);
// A single enumeration-literal subscript of a CREF_IDENT turned into its
// index; every other reference unchanged.
DAE::ComponentRef convertEnumCref(const DAE::ComponentRef& cref);
// The literal index of the last part's ET_ENUM type; fails without one.
long getEnumIndexfromCref(const DAE::ComponentRef& cref);
// The same, or nothing when the reference is not an enumeration literal
// (E.b, a.E.b): never fails.
std::optional<long> enumLiteralIndex(const DAE::ComponentRef& cref);

// ---------------------------------------------------------------------------
// Predicates (never fail, but isExpReal) and extractors (fail on other forms).

bool isConst(const DAE::Exp& e);
bool isNotConst(const DAE::Exp& e);
bool isConstTrue(const DAE::Exp& e);
bool isConstFalse(const DAE::Exp& e);
bool isZero(const DAE::Exp& e);
bool isOne(const DAE::Exp& e);
bool isEven(const DAE::Exp& e);
bool isReal(const DAE::ExpType& t);
bool isExpReal(const DAE::Exp& e);
bool isIntegerOrReal(const DAE::ExpType& t);
bool isArrayType(const DAE::ExpType& t);
bool isArray(const DAE::Exp& e);
bool isMatrix(const DAE::Exp& e);
bool isRange(const DAE::Exp& e);
bool isUnary(const DAE::Exp& e);
bool isRelation(const DAE::Exp& e);
bool isCref(const DAE::Exp& e);
bool isExpCref(const DAE::Exp& e);
bool isExpCrefOrIfExp(const DAE::Exp& e);
bool isCrefArray(const DAE::Exp& e);
bool isRecord(const DAE::ComponentRef& cref);
bool operatorDivOrMul(const DAE::Operator& op);
bool expIsPositive(const DAE::Exp& e);
bool expIsPositiveOrZero(const DAE::Exp& e);
bool expCanBeZero(const DAE::Exp& e);
bool expIntOrder(long n, const std::vector<DAE::Exp>& l);
DAE::ComponentRef expCref(const DAE::Exp& e);
DAE::ComponentRef expCrefTuple(const DAE::MatrixEntry& entry);
// r of CREF(r) or of der(CREF(r)).
DAE::ComponentRef crOrDerCr(const DAE::Exp& e);
std::vector<DAE::ComponentRef> expCrefInclIfExpFactors(const DAE::Exp& e);
long expInt(const DAE::Exp& e);
double expReal(const DAE::Exp& e);
bool boolExp(const DAE::Exp& e);
// ET_REAL for ET_OTHER, else the type.
DAE::ExpType checkIfOther(const DAE::ExpType& t);

// ---------------------------------------------------------------------------
// Services of the simplification (the rest comes with it).

// ICONST(1), or an RCONST equal to 1.0.
bool isConstOne(const DAE::Exp& e);
// One pass of the local simplification rules, bottom-up (declared with the
// simplification below).
DAE::Exp simplify1(const DAE::Exp& e);
// The additive terms in order (the subtracted ones negated).
std::vector<DAE::Exp> terms(const DAE::Exp& e);
// The multiplicative factors in order (real divisors inverted).
std::vector<DAE::Exp> factors(const DAE::Exp& e);

// ---------------------------------------------------------------------------
// Simplification. The simplifiers never fail and give their input back when
// no rule applies; the folding and selecting helpers fail silently. No state
// is kept; +noSimplify is read at every call of simplify.

// simplify2(simplify1(e)), or simplify1(e) alone under +noSimplify.
DAE::Exp simplify(const DAE::Exp& e);
// Sums and products of numbers brought into normal form (constants folded
// and placed first, like terms and factors joined).
DAE::Exp simplify2(const DAE::Exp& e);
// simplify1, timed on the processor clock: a pass over 0.01 s prints the
// time, the expression and its result on standard output.
DAE::Exp simplify1time(const DAE::Exp& e);
// Forgets what the simplification knows of nodes across calls (expressions
// that are their own simplified form, long sums in normal form): for tests;
// the knowledge never changes a result, only its cost.
void resetSimplifyMemory();

// The results of simplify at every level of a left-deep chain, each level
// simplify(BINARY{result of the level below, op, operand}), as the front end
// elaborates ((a + b) + c) + ...: a level that adds one more term to a long
// sum in normal form, or one more distinct reference to a product of such
// references of one number type, is not built; the list grows and the tree is made when
// result() asks for it, the same tree as the levels give. So a chain of n
// operands costs about n steps and not n^2 (n^3 for the product). Any other
// level is simplified at once.
class ChainSimplifier {
 public:
  // `first`: the lowest operand (the chain's result so far).
  explicit ChainSimplifier(const DAE::Exp& first);
  ~ChainSimplifier();
  ChainSimplifier(const ChainSimplifier&) = delete;
  ChainSimplifier& operator=(const ChainSimplifier&) = delete;

  // The next level: the result becomes simplify(BINARY{result(), op, operand}).
  void add(const DAE::Operator& op, const DAE::Exp& operand);
  // The chain starts again from an expression the caller made of the result.
  void restart(const DAE::Exp& e);
  // The result of the last level.
  DAE::Exp result();

 private:
  struct State;
  State* state_;
};
// The rules of a unary operator; whole is the rebuilt expression, e its
// simplified operand.
DAE::Exp simplifyUnary(const DAE::Exp& whole, const DAE::Operator& op, const DAE::Exp& e);
// ADD, SUB, MUL, DIV, POW over two ICONST/RCONST operands; fails otherwise,
// on a division by zero and when the exact Integer result does not fit.
DAE::Exp simplifyBinaryConst(const DAE::Operator& op, const DAE::Exp& e1, const DAE::Exp& e2);
// ICONST(1) or RCONST(1.0); fails for other types.
DAE::Exp createConstOne(const DAE::ExpType& t);
// ICONST(-1), or an RCONST equal to -1.0.
bool isConstMinusOne(const DAE::Exp& e);
// A reference subscripted by index-array literals expanded into an array of
// references, one subscript after the other; fails for anything else.
DAE::Exp simplifyCref2(const DAE::Exp& e, const std::vector<DAE::Subscript>& subs);
// The rows of identity(n) from row i on; fails when i exceeds n.
std::vector<DAE::Exp> simplifyIdentity(long i, long n);
// Row r of identity(n) from column j on; fails when j exceeds n.
std::vector<DAE::Exp> simplifyIdentityMakeRow(long n, long j, long r);
// Each element of a matrix row simplified, its flag kept.
std::vector<DAE::MatrixEntry> simplifyMatrixRows(const std::vector<DAE::MatrixEntry>& row);
// The element-wise array operators; fails for every other operator.
DAE::Exp simplifyBinaryArray(const DAE::Exp& e1, const DAE::Operator& op, const DAE::Exp& e2);
// Whether simplifyBinaryArray has a rule for the operator.
bool isBinaryArrayOperator(const DAE::Operator& op);
// The i-th element (from 1) of an array expression; fails when it cannot be
// taken from the expression's structure.
DAE::Exp simplifyAsub(const DAE::Exp& e, long i);
// The operator applied between the scalar and each element of the array
// literal among the operands (the right one looked at first); fails when
// neither is a literal.
DAE::Exp simplifyVectorScalar(const DAE::Exp& x, const DAE::Operator& op, const DAE::Exp& y);
std::vector<std::vector<DAE::MatrixEntry>> simplifyVectorScalarMatrix(
    const std::vector<std::vector<DAE::MatrixEntry>>& rows, const DAE::Operator& op, const DAE::Exp& s,
    bool matrixLeft);
std::vector<DAE::MatrixEntry> simplifyVectorScalarMatrixRow(const std::vector<DAE::MatrixEntry>& row,
                                                            const DAE::Operator& op, const DAE::Exp& s,
                                                            bool matrixLeft);
// Two array literals of one non-zero length combined element by element;
// type and flag of the left one.
DAE::Exp simplifyVectorBinary(const DAE::Exp& x, const DAE::Operator& op, const DAE::Exp& y);
// ADD and SUB with one array dimension removed from their type (ADD_ARR and
// SUB_ARR where what remains is an array); fails for every other operator.
DAE::Operator removeOperatorDimension(const DAE::Operator& op);
// f applied to every element of a matrix literal, the flags kept.
std::vector<std::vector<DAE::MatrixEntry>> matrixExpMap1(
    const std::vector<std::vector<DAE::MatrixEntry>>& rows,
    const std::function<DAE::Exp(const DAE::Exp&, const DAE::ExpType&)>& f, const DAE::ExpType& extra);
std::vector<DAE::MatrixEntry> matrixExpMap1Help(
    const std::vector<DAE::MatrixEntry>& row, const std::function<DAE::Exp(const DAE::Exp&, const DAE::ExpType&)>& f,
    const DAE::ExpType& extra);
// Vector-vector, vector-matrix and matrix-vector products of literals as
// sums of products; fails for other operands.
DAE::Exp simplifyScalarProduct(const DAE::Exp& e1, const DAE::Exp& e2);
std::vector<DAE::Exp> simplifyScalarProductMatrixVector(const std::vector<std::vector<DAE::MatrixEntry>>& rows,
                                                        const std::vector<DAE::Exp>& ys);
std::vector<DAE::Exp> simplifyScalarProductVectorMatrix(const std::vector<DAE::Exp>& xs,
                                                        const std::vector<std::vector<DAE::MatrixEntry>>& rows);
// The product of two matrix literals; fails unless both are.
DAE::Exp simplifyMatrixProduct(const DAE::Exp& e1, const DAE::Exp& e2);
std::vector<std::vector<DAE::MatrixEntry>> simplifyMatrixProduct2(
    const std::vector<std::vector<DAE::MatrixEntry>>& rows1, const std::vector<std::vector<DAE::MatrixEntry>>& rows2);
std::vector<DAE::MatrixEntry> simplifyMatrixProduct3(const std::vector<DAE::MatrixEntry>& row,
                                                     const std::vector<std::vector<DAE::MatrixEntry>>& rows);
// One element of a product: row times column; fails when their lengths
// differ or they are empty.
DAE::Exp simplifyMatrixProduct4(const std::vector<DAE::MatrixEntry>& row, const std::vector<DAE::MatrixEntry>& column);

// The rules of a binary operator over its simplified operands; whole is the
// expression as the caller rebuilt it.
DAE::Exp simplifyBinary(const DAE::Exp& whole, const DAE::Operator& op, const DAE::Exp& e1,
                        const DAE::Exp& e2);
// Each factor raised to e (constant ones left out); fails when a factor's
// type cannot be computed.
std::vector<DAE::Exp> simplifyBinaryDistributePow(const std::vector<DAE::Exp>& fs, const DAE::Exp& e);
// The constant terms of a sum (factors of a product, of both sides of a
// quotient) folded into one constant placed first.
DAE::Exp simplifyBinarySortConstants(const DAE::Exp& e);
DAE::Exp simplifyBinarySortConstantsMul(const DAE::Exp& e);
// Constants folded from the right into a list of at most one; fail when a
// fold fails.
std::vector<DAE::Exp> simplifyBinaryAddConstants(const std::vector<DAE::Exp>& cs);
std::vector<DAE::Exp> simplifyBinaryMulConstants(const std::vector<DAE::Exp>& cs);
// Like terms joined into coefficient times term, like factors into powers.
DAE::Exp simplifyBinaryCoeff(const DAE::Exp& e);

// Normal forms: (expression, coefficient) pairs, coefficient times term for
// sums, base raised to the coefficient for products.
using CoeffPair = std::pair<DAE::Exp, double>;
// Like terms joined: each keeps the place of its first occurrence.
std::vector<DAE::Exp> simplifyAdd(const std::vector<DAE::Exp>& ts);
std::vector<CoeffPair> simplifyAdd2(const std::vector<DAE::Exp>& ts);
CoeffPair simplifyBinaryAddCoeff2(const DAE::Exp& e);
std::vector<CoeffPair> simplifyAddJoinTerms(const std::vector<CoeffPair>& ps);
std::vector<DAE::Exp> simplifyAddMakeMul(const std::vector<CoeffPair>& ps);
// Like factors joined into powers.
std::vector<DAE::Exp> simplifyMul(const std::vector<DAE::Exp>& fs);
std::vector<CoeffPair> simplifyMul2(const std::vector<DAE::Exp>& fs);
CoeffPair simplifyBinaryMulCoeff2(const DAE::Exp& f);
std::vector<CoeffPair> simplifyMulJoinFactors(const std::vector<CoeffPair>& ps);
std::vector<DAE::Exp> simplifyMulMakePow(const std::vector<CoeffPair>& ps);
// A hash consistent with expEqual: equal expressions hash alike.
size_t expHash(const DAE::Exp& e);
// The terms of a sum or difference that contain x (a CREF) and those that
// do not, each with the operators of e and 0.0 where a part has none; not
// simplified. Fails when x is not a CREF.
std::pair<DAE::Exp, DAE::Exp> getTermsContainingX(const DAE::Exp& e, const DAE::Exp& x);

// ---------------------------------------------------------------------------
// Builders. Sums and products nest to the right and fold neutral elements
// and zero factors as they build.

// RCONST(0.0) for {}; a leading zero is dropped at every level.
DAE::Exp makeSum(const std::vector<DAE::Exp>& terms);
// RCONST(1.0) for {}.
DAE::Exp makeProductLst(const std::vector<DAE::Exp>& factors);
DAE::Exp makeProduct(const DAE::Exp& a, const DAE::Exp& b);
DAE::Exp makeDiv(const DAE::Exp& a, const DAE::Exp& b);
// a / b without folding.
DAE::Exp makeFraction(const DAE::Exp& a, const DAE::Exp& b);
DAE::Exp makeDiff(const DAE::Exp& a, const DAE::Exp& b);
DAE::Exp negate(const DAE::Exp& e);
// BINARY(a, op(type of a), b); fail unless a has a scalar type.
DAE::Exp expAdd(const DAE::Exp& a, const DAE::Exp& b);
DAE::Exp expSub(const DAE::Exp& a, const DAE::Exp& b);
DAE::Exp expMul(const DAE::Exp& a, const DAE::Exp& b);
DAE::Exp expDiv(const DAE::Exp& a, const DAE::Exp& b);
// log(e).
DAE::Exp expLn(const DAE::Exp& e);
DAE::Exp makeRealAdd(const DAE::Exp& a, const DAE::Exp& b);
DAE::Exp abs(const DAE::Exp& e);
// ICONST(1) or RCONST(1.0); fails for other types.
DAE::Exp makeConstOne(const DAE::ExpType& t);
// ICONST(0) for ET_INT, RCONST(0.0) for every other type.
DAE::Exp makeConstZero(const DAE::ExpType& t);
DAE::Exp makeIntegerExp(long i);
DAE::Subscript makeIndexSubscript(const DAE::Exp& e);
DAE::Exp makeCrefExp(const DAE::ComponentRef& cref, const DAE::ExpType& t);
DAE::ExpVar makeVar(const std::string& name, const DAE::ExpType& t);
// CAST(t, e).
DAE::Exp addCast(const DAE::Exp& e, const DAE::ExpType& t);
// if c1 then e1 else if ... else d; fails for empty or unequal lists.
DAE::Exp makeNestedIf(const std::vector<DAE::Exp>& conds, const std::vector<DAE::Exp>& exps,
                      const DAE::Exp& dflt);
// n copies of RCONST(0.0); fails for a negative n.
std::vector<DAE::Exp> makeListOfZeros(long n);
// ARRAY(ET_REAL, false, l).
DAE::Exp makeRealArray(const std::vector<DAE::Exp>& l);
DAE::Exp makeRealArrayOfZeros(long n);
// The element at 0-based position n of an ARRAY.
DAE::Exp nthArrayExp(const DAE::Exp& e, long n);
// ET_REAL when an element is real, ET_INT when all are integers; fails for
// any other element type.
DAE::ExpType realIfRealInArray(const std::vector<DAE::Exp>& l);
// ICONST of the floor when it fits, else RCONST(r).
DAE::Exp realToIntIfPossible(double r);
// noEvent(e), a builtin call without inlining.
DAE::Exp makeNoEvent(const DAE::Exp& e);
DAE::Exp addNoEventToRelations(const DAE::Exp& e);
DAE::Exp stripNoEvent(const DAE::Exp& e);
// The value of e before the current event: each component reference it
// reads (not an enumeration literal) read through pre, a pre(x) it holds as
// it is. Generated code finds a variable's pre value by the variable's own
// slot, so pre and edge of an expression other than a reference are
// generated from this form.
DAE::Exp leftLimit(const DAE::Exp& e);

// Product normal forms (services of the simplification).
// fs, or {e} when fs is empty.
std::vector<DAE::Exp> noFactors(const std::vector<DAE::Exp>& fs, const DAE::Exp& e);
// Each factor inverted in order; fails for a non-power factor whose type is
// not ET_INT or ET_REAL.
std::vector<DAE::Exp> inverseFactors(const std::vector<DAE::Exp>& fs);

// ---------------------------------------------------------------------------
// Component references: construction, parts, stripping and setting. The
// operations that walk to the last part fail on WILD.

// The second reference after the last part of the first.
DAE::ComponentRef crefAppend(const DAE::ComponentRef& a, const DAE::ComponentRef& b);
DAE::ComponentRef joinCrefs(const DAE::ComponentRef& a, const DAE::ComponentRef& b);
// One more part (ident, type, subscripts) at the end.
DAE::ComponentRef extendCref(const DAE::ComponentRef& cref, const DAE::ExpType& type,
                             const std::string& ident, const std::vector<DAE::Subscript>& subs);
// The string put in front of the first identifier.
DAE::ComponentRef prependStringCref(const std::string& s, const DAE::ComponentRef& cref);
// The subscripts appended to the last part's.
DAE::ComponentRef subscriptCref(const DAE::ComponentRef& cref, const std::vector<DAE::Subscript>& subs);
DAE::ComponentRef addSubscriptsLast(const DAE::ComponentRef& cref, long i);
// CREF of the reference with the type of the value it denotes.
DAE::Exp crefExp(const DAE::ComponentRef& cref);
// Fails for a part with subscripts.
Absyn::Path crefToPath(const DAE::ComponentRef& cref);
// Every part ET_OTHER, no subscripts.
DAE::ComponentRef pathToCref(const Absyn::Path& path);

DAE::ComponentRef crefIdent(const DAE::ComponentRef& cref);
DAE::ComponentRef crefFirstIdent(const DAE::ComponentRef& cref);
std::string crefLastIdent(const DAE::ComponentRef& cref);
// The identifiers of the parts in order; WILD (also at the end of a qualified
// reference) adds none.
std::vector<std::string> crefIdents(const DAE::ComponentRef& cref);
std::vector<DAE::Subscript> crefLastSubs(const DAE::ComponentRef& cref);
// One level of a reference: a part's identifier, type and subscripts, as
// they stand in the reference (which must outlive them).
struct CrefLevel {
  const std::string* ident;
  const DAE::ExpType* type;
  const std::vector<DAE::Subscript>* subscripts;
};
// The levels of the reference from the first part on; WILD adds none.
std::vector<CrefLevel> crefLevels(const DAE::ComponentRef& cref);
std::vector<DAE::Subscript> crefSubs(const DAE::ComponentRef& cref);
DAE::ExpType crefLastType(const DAE::ComponentRef& cref);
DAE::ExpType getEnumTypefromCref(const DAE::ComponentRef& cref);
// The first part's type; on WILD a failtrace line, then failure.
DAE::ExpType crefType(const DAE::ComponentRef& cref);
std::pair<std::string, DAE::ExpType> crefNameType(const DAE::ComponentRef& cref);
bool crefIsIdent(const DAE::ComponentRef& cref);
bool crefHaveSubs(const DAE::ComponentRef& cref);
// The type of the first part that is neither unelaborated, nor a record, nor
// an enumeration without a literal, else the last part's.
DAE::ExpType elaborateCrefQualType(const DAE::ComponentRef& cref);

// What follows the prefix; fails when the prefix does not match or is as
// long as the reference.
DAE::ComponentRef crefStripPrefix(const DAE::ComponentRef& cref, const DAE::ComponentRef& prefix);
DAE::ComponentRef crefStripLastIdent(const DAE::ComponentRef& cref);
DAE::ComponentRef crefStripFirstIdent(const DAE::ComponentRef& cref);
DAE::ComponentRef crefStripLastSubs(const DAE::ComponentRef& cref);
DAE::ComponentRef crefStripSubs(const DAE::ComponentRef& cref);
// A stringified identifier x[1][2] loses its last subscript text (x[1]); an
// identifier without "[" and every other reference come back unchanged.
DAE::ComponentRef crefStripLastSubsStringified(const DAE::ComponentRef& cref);
DAE::ComponentRef crefSetLastType(const DAE::ComponentRef& cref, const DAE::ExpType& type);
DAE::ComponentRef crefSetLastSubs(const DAE::ComponentRef& cref, const std::vector<DAE::Subscript>& subs);

// ---------------------------------------------------------------------------
// Subscripts.

std::vector<DAE::Subscript> intSubscripts(const std::vector<long>& ints);
// Fails on a subscript that is not INDEX(ICONST).
std::vector<long> subscriptsInt(const std::vector<DAE::Subscript>& subs);
// e of INDEX(e); fails otherwise.
DAE::Exp subscriptExp(const DAE::Subscript& sub);
bool crefIsFirstArrayElt(const DAE::ComponentRef& cref);
// Known sizes as indices, unknown ones as WHOLEDIM.
std::vector<DAE::Subscript> arrayDimensionsToSubscripts(const std::vector<std::optional<long>>& dims);
// The subscript in front of the last part's subscripts of a CREF.
DAE::Exp prependSubscriptExp(const DAE::Exp& e, const DAE::Subscript& sub);
// The index i filled into the last subscript.
std::vector<DAE::Subscript> subscriptsAppend(const std::vector<DAE::Subscript>& subs, long i);
bool containWholeDim(const DAE::ComponentRef& cref);
bool containWholeDim2(const std::vector<DAE::Subscript>& subs, const DAE::ExpType& type);
bool containWholeDim3(const DAE::Exp& e, const std::vector<std::optional<long>>& dims);
// Each subscript of s1 selects only what s2's at its position selects.
bool subscriptContain(const std::vector<DAE::Subscript>& s1, const std::vector<DAE::Subscript>& s2);
bool subscriptContain2(long i, const std::vector<DAE::Exp>& elements);
// The size each subscript selects; a size that cannot be computed ends the
// list with -1.
std::vector<std::optional<long>> subscriptDimensions(const std::vector<DAE::Subscript>& subs);

// ---------------------------------------------------------------------------
// Reference stringification: a reference becomes one part whose identifier is
// its text but the last subscripts, which stay subscripts.

DAE::Exp stringifyCrefs(const DAE::Exp& e);
// Fails on WILD.
DAE::ComponentRef stringifyComponentRef(const DAE::ComponentRef& cref);
std::vector<std::vector<DAE::MatrixEntry>> stringifyCrefsMatrix(
    const std::vector<std::vector<DAE::MatrixEntry>>& rows);
std::vector<DAE::MatrixEntry> stringifyCrefsMatrix2(const std::vector<DAE::MatrixEntry>& row);

// ---------------------------------------------------------------------------
// Replacement.

// Every occurrence of source (under expEqual) replaced by target, with the
// number of places; the target is not searched. Never fails.
std::pair<DAE::Exp, long> replaceExp(const DAE::Exp& e, const DAE::Exp& source, const DAE::Exp& target);
// The pairs applied one after the other; fails for lists of unequal length.
std::pair<DAE::Exp, long> replaceExpList(const DAE::Exp& e, const std::vector<DAE::Exp>& sources,
                                         const std::vector<DAE::Exp>& targets);
std::pair<std::optional<DAE::Exp>, long> replaceExpListOpt(const std::optional<DAE::Exp>& e,
                                                           const std::vector<DAE::Exp>& sources,
                                                           const std::vector<DAE::Exp>& targets);
std::pair<std::vector<std::vector<DAE::MatrixEntry>>, long> replaceExpMatrix(
    const std::vector<std::vector<DAE::MatrixEntry>>& rows, const DAE::Exp& source, const DAE::Exp& target);
std::pair<std::vector<DAE::MatrixEntry>, long> replaceExpMatrix2(const std::vector<DAE::MatrixEntry>& row,
                                                                 const DAE::Exp& source,
                                                                 const DAE::Exp& target);
std::pair<std::vector<DAE::Subscript>, long> replaceExpSubs(const std::vector<DAE::Subscript>& subs,
                                                            const DAE::Exp& source, const DAE::Exp& target);
// The new subscripts in place of the first slice; fails without a slice.
std::vector<DAE::Subscript> replaceSliceSub(const std::vector<DAE::Subscript>& subs,
                                            const std::vector<DAE::Subscript>& newSubs);
// The new subscripts in place of the reference's slice, or appended.
DAE::ComponentRef replaceCrefSliceSub(const DAE::ComponentRef& cref, const std::vector<DAE::Subscript>& newSubs);
// Whether e mentions x (a CREF, or der of a CREF); fails for the records it
// cannot search.
bool expContains(const DAE::Exp& e, const DAE::Exp& x);

// ---------------------------------------------------------------------------
// Queries.

// The references in order, with repetitions (not inside subscripts).
std::vector<DAE::ComponentRef> getCrefFromExp(const DAE::Exp& e);
// The distinct references the traversal meets, newest first.
std::vector<DAE::ComponentRef> extractCrefsFromExp(const DAE::Exp& e);
// A call other than pre and der (or a tuple).
bool containFunctioncall(const DAE::Exp& e);
// A call with an array result (or a tuple).
bool containVectorFunctioncall(const DAE::Exp& e);
std::vector<DAE::Exp> getRelations(const DAE::Exp& e);
// Whether b contains a.
bool containsExp(const DAE::Exp& a, const DAE::Exp& b);

// ---------------------------------------------------------------------------
// Back to source syntax. Types, casts and scalar flags are dropped.

// Fails for ASUB, REDUCTION and VALUEBLOCK (with a line on standard output),
// SIZE without a dimension, the meta-language records, USERDEFINED and WILD.
Absyn::Exp unelabExp(const DAE::Exp& e);
Absyn::ComponentRef unelabCref(const DAE::ComponentRef& cref);
std::vector<Absyn::Subscript> unelabSubscripts(const std::vector<DAE::Subscript>& subs);
// The plain syntactic operator; fails for USERDEFINED.
Absyn::Operator unelabOperator(const DAE::Operator& op);
// Every part ET_OTHER; fails for WILD.
DAE::ComponentRef toExpCref(const Absyn::ComponentRef& cref);
// Integer literals and references as indices; other subscripts dropped.
std::vector<DAE::Subscript> toExpCrefSubs(const std::vector<Absyn::Subscript>& subs);

// ---------------------------------------------------------------------------
// The print-buffer printer: the infix text appended to the print buffer,
// parentheses by a priority passed down (larger binds tighter). A failed
// case keeps what it wrote before the unknown text.

void printExp(const DAE::Exp& e);
void printExp2(const DAE::Exp& e, long priority);
// Fails on WILD.
void printComponentRef(const DAE::ComponentRef& cref);
void printComponentRef2(const std::string& ident, const std::vector<DAE::Subscript>& subs);
// Appends text where this printer is writing (the print buffer, or the
// string of one of the two calls below).
void printPiece(const std::string& text);
// The same texts returned as strings; the print buffer is left untouched.
std::string printExpBufferStr(const DAE::Exp& e);
// Fails on WILD.
std::string printComponentRefBufferStr(const DAE::ComponentRef& cref);
void printSubscript(const DAE::Subscript& sub);
template <class T, class F>
void printList(const std::vector<T>& elements, F&& printer, const std::string& sep);
void printRow(const std::vector<DAE::MatrixEntry>& row);
// Writes "(" and gives 0 when outer > own; else gives own.
long printLeftpar(long outer, long own);
void printRightpar(long outer, long own);
// The known sizes concatenated.
std::string printArraySizes(const std::vector<std::optional<long>>& sizes);
// The known sizes, each followed by " ,", on standard output.
void tmpPrint(const std::vector<std::optional<long>>& sizes);

// ---------------------------------------------------------------------------
// Dumps.

// The indented tree text of the expression with its root at the level.
std::string dumpExpStr(const DAE::Exp& e, long level);
// The tree on standard output, then a ruler.
void dumpExp(const DAE::Exp& e);
void dumpExpWithTitle(const std::string& title, const DAE::Exp& e);
// The expression as a Graphviz node tree.
Graphviz::Node dumpExpGraphviz(const DAE::Exp& e);

}  // namespace Exp

#include "model/Exp/traverse.hpp"

namespace Exp {

template <class T, class F>
void printList(const std::vector<T>& elements, F&& printer, const std::string& sep) {
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) printPiece(sep);
    printer(elements[i]);
  }
}

}  // namespace Exp

namespace Exp {

// ---------------------------------------------------------------------------
// Solving lhs = rhs for x. x alone on one side (x a CREF or der(CREF), the
// side v or der(v), the other side free of it) gives the other side as it is;
// otherwise, for a CREF x, the linear solution -r/d (d the coefficient of x
// in lhs - rhs, r that residual at x = 0) or, when one side holds the single
// factor 1/x, the product of that side's other factors and the reciprocals of
// the other side's factors, passed through simplify1. Fails otherwise
// ("-Exp.solve failed" under failtrace).
DAE::Exp solve(const DAE::Exp& lhs, const DAE::Exp& rhs, const DAE::Exp& x);
// The linear and reciprocal rules of solve, unsimplified at the end; fails
// when x is not a CREF or neither applies.
DAE::Exp solve2(const DAE::Exp& lhs, const DAE::Exp& rhs, const DAE::Exp& x);

// As terms, with products and quotients of sums multiplied out.
std::vector<DAE::Exp> allTerms(const DAE::Exp& e);

}  // namespace Exp

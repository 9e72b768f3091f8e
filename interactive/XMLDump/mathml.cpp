// Content MathML of expressions: numbers and references as leaves, every
// operation an "apply" whose first child names the operator. Forms MathML
// has no element for are written as "mo" pieces with a comment; a form the
// writer does not know becomes the comment "UNKNOWN EXPRESSION".
#include "interactive/XMLDump.hpp"

#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "model/Exp.hpp"

namespace XMLDump {

using namespace DAE;

namespace {

bool isTrue(const DAE::Exp& flag) {
  const auto* b = flag.is<BCONST>();
  return b && b->value;
}

void writeArgs(const std::vector<DAE::Exp>& args) {
  dumpList(args, [](const DAE::Exp& a) { dumpExp2(a); });
}

// open apply, empty name, the arguments, close apply.
void writeApply(const std::string& name, const std::vector<DAE::Exp>& args) {
  dumpStrOpenTag("apply");
  dumpStrVoidTag(name);
  writeArgs(args);
  dumpStrCloseTag("apply");
}

// Whether a function's name can stand as an element name as it is: a letter
// or underscore, then letters, digits, underscores, dots and hyphens. A
// quoted Modelica name or a name with a leading dot cannot.
bool isXmlName(const std::string& name) {
  if (name.empty()) return false;
  // Plain ASCII ranges, independent of the locale. A byte above 127 is no letter, so a name
  // holding one is written as "ci" text and not as an element.
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  // Modelica.Math.sin passes, since dots are allowed after the first letter; a quoted name has
  // already failed on its opening quote.
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '-') return false;
  return true;
}

// A call of a function of any other name: the name is the operator element
// where it is an element name, else the operator is a "ci" of its text.
void writeGenericCall(const CALL& c) {
  const std::string name = Absyn::pathString(c.path);
  if (isXmlName(name)) {
    writeApply(name, c.arguments);
    return;
  }
  dumpStrOpenTag("apply");
  dumpStrMathMLVariable(name);
  writeArgs(c.arguments);
  dumpStrCloseTag("apply");
}

void writeMo(const std::string& text) {
  dumpStrOpenTag("mo");
  PrintBuffer::append(escapeText(text));
  dumpStrCloseTag("mo");
}

// The calls of table 3; false when the name is not one of them.
bool writeKnownCall(const CALL& c) {
  // Only an unqualified name can match. A path such as A.log goes to writeGenericCall and keeps
  // its full name.
  const auto* id = c.path.is<Absyn::IDENT>();
  if (!id) return false;
  const std::string& name = id->name;
  // Stays null for a name that needs no new spelling, such as sin, which writeGenericCall then
  // uses as it is. The logarithms shift: MathML's log without a base is base 10, so log10 becomes
  // log and Modelica's natural log becomes ln.
  const char* element = nullptr;
  if (name == "der") element = "diff";
  else if (name == "asin") element = "arcsin";
  else if (name == "log10") element = "log";
  else if (name == "log") element = "ln";
  else if (name == "atan") element = "arctan";
  else if (name == "acos") element = "arccos";
  if (element) {
    writeApply(element, c.arguments);
    return true;
  }
  if (name == "atan2") {
    dumpStrOpenTag("apply");
    writeMo("atan2");
    writeMo("(");
    writeArgs(c.arguments);
    dumpComment("atan2 is not a MathML element it could be possible to use arg in future");
    writeMo(")");
    dumpStrCloseTag("apply");
    return true;
  }
  return false;
}

void writeCast(const CAST& c) {
  if (c.type.is<ET_REAL>()) {
    // A constant is folded whatever the output option says, because it is tried first; writeCast
    // in printexp.cpp asks for the option first. The leading :: is needed since the using
    // directive also makes DAE::Exp visible as Exp.
    if (const auto k = ::Exp::realConstantCast(c)) {
      if (!k->negated) {
        dumpStrMathMLNumberAttr(realString(k->value), "type", "real");
        return;
      }
      // The sign is kept apart from the value: a negated 3 becomes minus applied to the real
      // number 3, not a number with a sign in its text.
      dumpStrOpenTag("apply");
      dumpStrVoidTag("minus");
      dumpStrMathMLNumberAttr(realString(k->value), "type", "real");
      dumpStrCloseTag("apply");
      return;
    }
    if (ZubOptions::modelicaOutput()) {
      dumpExp2(c.operand);
      return;
    }
    dumpStrOpenTag("apply");
    dumpStrVoidTag("real");
    dumpExp2(c.operand);
    dumpStrCloseTag("apply");
    return;
  }
  dumpStrOpenTag("apply");
  writeMo("(");
  dumpStrOpenTag("mo");
  PrintBuffer::append("CAST as ");
  PrintBuffer::append(escapeText(::Exp::typeString(c.type)));
  dumpStrCloseTag("mo");
  dumpExp2(c.operand);
  dumpComment("CAST operator is not supported by MathML standard.");
  writeMo(")");
  dumpStrCloseTag("apply");
}

// Shared by arithmetic, logical and relational operators and by the index selector. The symbol
// goes out as a tag, so it must be an element name. The order of a and b carries meaning for
// minus, divide and lt.
void writeBinary(const std::string& symbol, const DAE::Exp& a, const DAE::Exp& b) {
  dumpStrOpenTag("apply");
  dumpStrVoidTag(symbol);
  dumpExp2(a);
  dumpExp2(b);
  dumpStrCloseTag("apply");
}

void writeUnary(const std::string& symbol, const DAE::Exp& a) {
  dumpStrOpenTag("apply");
  dumpStrVoidTag(symbol);
  dumpExp2(a);
  dumpStrCloseTag("apply");
}

// The operator's element name by symbol, then the application written by
// write; false, writing nothing, when symbol has no name for op.
template <class Symbol, class Write>
bool writeOperator(Symbol&& symbol, const Operator& op, Write&& write) {
  // Only the lookup is guarded. A Failure raised later, while the operands are written, passes on
  // to the caller and is not turned into false, since tags are already in the buffer by then.
  const auto s = tryCall([&] { return symbol(op); });
  if (!s) return false;
  write(*s);
  return true;
}

// Writes e's own form; false when it has none (the caller writes the
// unknown comment). A symbol is looked up before anything is written.
bool writeForm(const DAE::Exp& e) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>():
      dumpStrMathMLNumberAttr(intString(e.as<ICONST>().value), "type", "integer");
      return true;
    case ctorIndex<DAE::Exp, RCONST>():
      dumpStrMathMLNumberAttr(realString(e.as<RCONST>().value), "type", "real");
      return true;
    case ctorIndex<DAE::Exp, SCONST>():
      dumpStrMathMLNumberAttr(e.as<SCONST>().value, "type", "constant");
      return true;
    case ctorIndex<DAE::Exp, BCONST>():
      dumpStrOpenTag("apply");
      dumpStrVoidTag(e.as<BCONST>().value ? "true" : "false");
      dumpStrCloseTag("apply");
      return true;
    case ctorIndex<DAE::Exp, CREF>():
      dumpStrMathMLVariable(::Exp::printComponentRefStr(e.as<CREF>().componentRef));
      return true;
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      return writeOperator(binopSymbol, b.op, [&](const std::string& s) { writeBinary(s, b.left, b.right); });
    }
    case ctorIndex<DAE::Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      return writeOperator(unaryopSymbol, u.op, [&](const std::string& s) { writeUnary(s, u.operand); });
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      return writeOperator(lbinopSymbol, b.op, [&](const std::string& s) { writeBinary(s, b.left, b.right); });
    }
    case ctorIndex<DAE::Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      return writeOperator(lunaryopSymbol, u.op, [&](const std::string& s) { writeUnary(s, u.operand); });
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& r = e.as<RELATION>();
      return writeOperator(relopSymbol, r.op, [&](const std::string& s) { writeBinary(s, r.left, r.right); });
    }
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      dumpStrOpenTag("apply");
      dumpStrOpenTag("piecewise");
      dumpStrOpenTag("piece");
      // The value comes before its condition: MathML reads the first child of a piece as the value
      // and the second as the condition, the reverse of Modelica's if.
      dumpExp2(i.thenBranch);
      dumpExp2(i.condition);
      dumpStrCloseTag("piece");
      dumpStrOpenTag("otherwise");
      dumpExp2(i.elseBranch);
      dumpStrCloseTag("otherwise");
      dumpStrCloseTag("piecewise");
      dumpStrCloseTag("apply");
      return true;
    }
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      // Known names must be tried first: writeGenericCall takes any name, so log would otherwise
      // go out unchanged and be read as the base 10 logarithm.
      if (writeKnownCall(c)) return true;
      writeGenericCall(c);
      return true;
    }
    case ctorIndex<DAE::Exp, ARRAY>():
      dumpStrOpenTag("apply");
      // A MathML vector is a column, so transpose marks the list as a row.
      dumpStrVoidTag("transpose");
      dumpStrOpenTag("apply");
      dumpStrOpenTag("vector");
      dumpList(e.as<ARRAY>().elements, [](const DAE::Exp& x) { dumpExp3(x); });
      dumpStrCloseTag("vector");
      dumpStrCloseTag("apply");
      dumpStrCloseTag("apply");
      return true;
    case ctorIndex<DAE::Exp, MATRIX>():
      dumpStrOpenTag("apply");
      dumpStrOpenTag("matrix");
      dumpStrOpenTag("matrixrow");
      // The separator closes one row and opens the next, while the tags around the call supply the
      // first opening and the last closing. Rows {1,2} and {3,4} thus give two matrixrow elements.
      // Change the separator and those tags together.
      dumpListSeparator(e.as<MATRIX>().rows, [](const std::vector<MatrixEntry>& row) { dumpRow(row); },
                        "\n</matrixrow>\n<matrixrow>");
      dumpStrCloseTag("matrixrow");
      dumpStrCloseTag("matrix");
      dumpStrCloseTag("apply");
      return true;
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      dumpStrOpenTag("apply");
      // 1:5 becomes an interval of 1 and 5. MathML's interval has no place for a step, so 1:2:9 is
      // spelled out with "mo" pieces for the braces and colons.
      if (!r.step) {
        dumpStrOpenTag("interval");
        dumpExp2(r.start);
        dumpExp2(r.stop);
        dumpStrCloseTag("interval");
      } else {
        writeMo("{");
        dumpExp2(r.start);
        writeMo(":");
        dumpExp2(*r.step);
        writeMo(":");
        dumpExp2(r.stop);
        dumpComment("Interval range specification is not supported by MathML standard");
        writeMo("}");
      }
      dumpStrCloseTag("apply");
      return true;
    }
    case ctorIndex<DAE::Exp, TUPLE>():
      dumpStrOpenTag("apply");
      dumpStrVoidTag("transpose");
      dumpStrOpenTag("apply");
      dumpStrOpenTag("vector");
      writeArgs(e.as<TUPLE>().elements);
      dumpStrCloseTag("vector");
      dumpStrCloseTag("apply");
      dumpStrCloseTag("apply");
      return true;
    case ctorIndex<DAE::Exp, CAST>(): writeCast(e.as<CAST>()); return true;
    case ctorIndex<DAE::Exp, ASUB>(): {
      const ASUB& a = e.as<ASUB>();
      // Exactly one subscript is handled. With none or several the result is false before any
      // output, so dumpExp2 writes just the unknown comment.
      if (a.subscripts.size() != 1) return false;
      writeBinary("selector", a.array, a.subscripts.front());
      return true;
    }
    case ctorIndex<DAE::Exp, END>(): PrintBuffer::append("end"); return true;
    case ctorIndex<DAE::Exp, SIZE>():
    case ctorIndex<DAE::Exp, REDUCTION>():
    case ctorIndex<DAE::Exp, LIST>():
    case ctorIndex<DAE::Exp, CONS>(): return true;
    default: return false;
  }
}

// The xmlns attribute puts math and its content in the MathML namespace; the outer MathML element
// stays outside it, as part of the document's own format.
void writeBlock(const DAE::Exp& exp) {
  dumpStrOpenTag("MathML");
  dumpStrOpenTagAttr("math", "xmlns", mathMLNamespace);
  dumpExp2(exp);
  dumpStrCloseTag("math");
  dumpStrCloseTag("MathML");
}

}  // namespace

// Operands come back here from writeForm, so an unknown form inside a larger expression costs only
// that operand and its siblings are still written. No wrapper is added: the caller must already be
// inside a math element.
void dumpExp2(const DAE::Exp& exp) {
  if (!writeForm(exp)) dumpComment("UNKNOWN EXPRESSION");
}

// Unlike dumpExp, this asks no flag and lets a Failure pass to the caller.
void dumpExp3(const DAE::Exp& exp) { writeBlock(exp); }

// A Failure stops here, so dumpLstExp can go on to its next expression.
void dumpExp(const DAE::Exp& exp, const DAE::Exp& addMathMLCode) {
  if (!isTrue(addMathMLCode)) return;
  try {
    writeBlock(exp);
  } catch (const Failure&) {
  }
}

void dumpRow(const std::vector<MatrixEntry>& row) {
  for (const MatrixEntry& entry : row) dumpExp2(entry.first);
}

// With name x and three expressions this writes an xList of dimension 3 holding three x elements,
// each with the expression's text as an attribute and, if the flag is true, its MathML inside. An
// empty list writes nothing at all.
void dumpLstExp(const std::vector<DAE::Exp>& exps, const std::string& name, const DAE::Exp& addMathMLCode) {
  if (exps.empty()) return;
  dumpStrOpenTagAttr(name + "List", "dimension", intString(static_cast<long>(exps.size())));
  for (const DAE::Exp& e : exps) {
    dumpStrOpenTagAttr(name, "string", ::Exp::printExpStr(e));
    dumpExp(e, addMathMLCode);
    dumpStrCloseTag(name);
  }
  dumpStrCloseTag(name + "List");
}

void dumpSubscript(const DAE::Subscript& sub) {
  if (sub.is<WHOLEDIM>()) {
    PrintBuffer::append(":");
    return;
  }
  if (auto s = sub.is<SLICE>()) {
    PrintBuffer::append(escapeText(::Exp::printExpStr(s->exp)));
    return;
  }
  // What remains is taken to be an INDEX; a further kind of subscript would need its own test
  // before this line.
  PrintBuffer::append(escapeText(::Exp::printExpStr(sub.as<INDEX>().exp)));
}

std::string binopSymbol(const DAE::Operator& op) { return binopSymbol2(op); }

// Scalar and array forms of an operator share one element name, so the output does not show which
// it was. An operator not listed fails, which writeOperator turns into false.
std::string binopSymbol2(const DAE::Operator& op) {
  if (op.is<ADD>() || op.is<ADD_ARR>()) return "plus";
  if (op.is<SUB>() || op.is<SUB_ARR>()) return "minus";
  if (op.is<MUL>() || op.is<MUL_SCALAR_ARRAY>() || op.is<MUL_ARRAY_SCALAR>()) return "times";
  if (op.is<DIV>() || op.is<DIV_ARRAY_SCALAR>()) return "divide";
  if (op.is<POW>()) return "power";
  if (op.is<MUL_SCALAR_PRODUCT>()) return "scalarproduct";
  if (op.is<MUL_MATRIX_PRODUCT>()) return "vectorproduct";
  fail();
}

std::string unaryopSymbol(const DAE::Operator& op) {
  if (op.is<UMINUS>() || op.is<UMINUS_ARR>()) return "minus";
  if (op.is<UPLUS>() || op.is<UPLUS_ARR>()) return "";
  fail();
}

std::string lbinopSymbol(const DAE::Operator& op) {
  if (op.is<AND>()) return "and";
  if (op.is<OR>()) return "or";
  fail();
}

std::string lunaryopSymbol(const DAE::Operator& op) {
  if (op.is<NOT>()) return "not";
  fail();
}

std::string relopSymbol(const DAE::Operator& op) {
  if (op.is<LESS>()) return "lt";
  if (op.is<LESSEQ>()) return "leq";
  if (op.is<GREATER>()) return "gt";
  if (op.is<GREATEREQ>()) return "geq";
  if (op.is<EQUAL>()) return "equivalent";
  if (op.is<NEQUAL>()) return "neq";
  fail();
}

}  // namespace XMLDump

// The expression text printer: expressions, component references,
// subscripts, call arguments, iterators, quoted code and match cases as
// compact Modelica text. The text carries only the parentheses needed to read
// it back as the same expression.

#include <charconv>
#include <cmath>
#include <string>

#include "model/Dump.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace Dump {

using namespace Absyn;

namespace {

// The elementwise operators share the level of the plain ones, so a .+ b and a + b follow the same
// grouping rules. expPriority and needsGrouping both build on these tests.
bool isAdditive(Operator op) {
  return op == Operator::ADD || op == Operator::SUB || op == Operator::ADD_EW ||
         op == Operator::SUB_EW;
}
bool isMultiplicative(Operator op) {
  return op == Operator::MUL || op == Operator::DIV || op == Operator::MUL_EW ||
         op == Operator::DIV_EW;
}
bool isPower(Operator op) { return op == Operator::POW || op == Operator::POW_EW; }
bool isSign(Operator op) {
  return op == Operator::UPLUS || op == Operator::UMINUS || op == Operator::UPLUS_EW ||
         op == Operator::UMINUS_EW;
}

// A text that starts with a sign: a signed prefix expression, a negative
// number literal, or an operator expression printed without parentheses whose
// left operand starts with one (-2 * b). Such a text may only stand at the
// start of an arithmetic expression, so it needs parentheses after a binary
// operator or a sign.
bool startsWithSign(const Exp& e) {
  const Exp* x = &e;
  // Follows the left operands down in a loop, so a long chain costs no stack. For -2 * b + c it
  // steps from the sum to the product and then to the literal -2, and answers true.
  while (true) {
    if (const UNARY* u = x->is<UNARY>()) return isSign(u->op);
    if (const INTEGER* i = x->is<INTEGER>()) return i->value < 0;
    // Looks at the printed text and not at the value, because the text is what the reader meets. A
    // negative zero is not below zero, yet it counts here if realString writes its sign.
    if (const REAL* r = x->is<REAL>()) return realString(r->value)[0] == '-';
    // The base of a power is bracketed when it starts with a sign.
    if (const BINARY* b = x->is<BINARY>(); b && !isPower(b->op) && expPriority(b->exp1) <= expPriority(*x)) {
      x = &b->exp1;
      continue;
    }
    // A left operand of higher priority number ends up here as well: it is going to be bracketed,
    // so the text starts with "(" and not with a sign.
    return false;
  }
}

// The source text of a real literal: the usual 15 significant digits, and
// 16 or 17 only where 15 would read back as another number, so that saving a
// class never changes a value.
std::string realSourceText(double v) {
  std::string s = realString(v);
  // Infinities and NaN have no digits to refine, and NaN does not even compare equal to itself, so
  // the comparison below could not accept it.
  if (!std::isfinite(v)) return s;
  // Each round first tests the current text and only then makes a longer one. For 0.1 + 0.2 the
  // 15-digit text 0.3 reads back differently, 16 digits give 0.3 again, and 17 give
  // 0.30000000000000004, which is returned in the next round.
  for (int precision = 16;; ++precision) {
    double back = 0.0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), back);
    // The second condition guarantees an end: 17 significant digits identify a double uniquely, so
    // there is nothing to gain beyond them.
    if ((ec == std::errc() && back == v) || precision > 17) return s;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    // to_chars writes no terminating zero, so the end of the text must be taken from res.ptr.
    s.assign(buf, res.ptr);
    // Keeps the literal a real number: 12345678901234568 printed with 17 digits has neither point
    // nor exponent and would read back as an integer.
    if (s.find('.') == std::string::npos && s.find('e') == std::string::npos) s += ".0";
    size_t e = s.find('e');
    if (e != std::string::npos && e + 1 < s.size()) {
      size_t digits = e + 1;
      if (s[digits] == '+' || s[digits] == '-') ++digits;
      // Drops a padding zero from an exponent of more than two digits, e-005 to e-05. An e-05 is
      // left alone because two digits is the minimum kept, and e+100 because it does not start
      // with a zero.
      if (s.size() - digits > 2 && s[digits] == '0') s.erase(digits, 1);
    }
  }
}

// The position of an operand. LEFT and RIGHT matter for operators that group from the left; ONLY
// is for places where the side makes no difference.
enum class Side { LEFT, RIGHT, ONLY };

// Whether the operand `sub` of `parent` needs parentheses beyond the
// priority rule, because without them the text would read back with another
// grouping or not parse at all.
bool needsGrouping(const Exp& sub, const Exp& parent, Side side) {
  // A smaller number binds tighter. The caller adds the plain rule, a larger number inside a
  // smaller one, so only the exceptions are decided here.
  const long ps = expPriority(sub);
  const long pp = expPriority(parent);
  if (const BINARY* b = parent.is<BINARY>()) {
    // Sums group from the left, so a - b + c needs nothing, but a - (b + c) has equal priorities
    // on the right and would change its value without parentheses. A right operand such as -2
    // gives a + (-2).
    if (isAdditive(b->op)) return side == Side::RIGHT && (ps == pp || startsWithSign(sub));
    // Division has a smaller number than multiplication, so the plain rule would leave a * (b / c)
    // open, and the text would read back as (a * b) / c. Both numbers are therefore tested by
    // value and must match expPriority.
    if (isMultiplicative(b->op))
      return side == Side::RIGHT && (ps == 2 || ps == 3 || startsWithSign(sub));
    // A power does not chain, so both operands must be of priority 0: (a ^ b) ^ c and a ^ (b ^ c)
    // keep their parentheses, and so does the base in (-2) ^ 2.
    if (isPower(b->op)) return ps >= 1 || startsWithSign(sub);
    return false;
  }
  // Two signs may not follow each other, so the negation of -a keeps its parentheses. A product
  // after a sign needs none, as the sign then applies to the whole product.
  if (const UNARY* u = parent.is<UNARY>()) return isSign(u->op) && (ps == pp || startsWithSign(sub));
  if (parent.is<LUNARY>()) return ps == pp;
  // Relations do not chain, so a comparison of two comparisons is bracketed on both sides.
  if (parent.is<RELATION>()) return ps == pp;
  // "and" and "or" group from the left like sums; only a right operand of the same operator would
  // be regrouped.
  if (parent.is<LBINARY>()) return side == Side::RIGHT && ps == pp;
  if (parent.is<RANGE>()) return ps == pp;
  return false;
}

// Declared ahead because writeOperand and writeExp call each other.
void writeExp(std::string& out, const Exp& e);

// P(x) of an operand: parenthesised by priority, and where the grouping
// would otherwise be lost. The text is appended in place, so that long
// operator chains print in linear time.
void writeOperand(std::string& out, const Exp& sub, const Exp& parent, Side side) {
  // Decided before anything is written, since the opening parenthesis has to precede the operand.
  // In a * (b + c) the sum has 5 against 3 for the product, so the plain rule brackets it.
  const bool parens =
      needsGrouping(sub, parent, side) || expPriority(sub) > expPriority(parent);
  if (parens) out += '(';
  writeExp(out, sub);
  if (parens) out += ')';
}

// Whether an operand of "::" or "as" needs parentheses to read back: the
// head of "::" must be a simple expression, the tail of "::" and the operand
// of "as" a list construction, a binding or a simple expression.
bool needsGroupingInCons(const Exp& sub, bool head) {
  if (sub.is<IFEXP>() || sub.is<MATCHEXP>() || sub.is<PARTEVALFUNCTION>() || sub.is<CODE>()) return true;
  // "::" groups to the right, so a list construction may stand open in the tail, 1::2::x, but not
  // in the head, where (1::2)::x would turn into another list.
  return head && (sub.is<CONS>() || sub.is<AS>());
}

std::string consOperand(const Exp& sub, bool head) {
  const std::string text = printExpStr(sub);
  return needsGroupingInCons(sub, head) ? "(" + text + ")" : text;
}

std::string valueblockStr(const VALUEBLOCK& vb) {
  if (const VALUEBLOCKALGORITHMS* b = vb.body.is<VALUEBLOCKALGORITHMS>())
    return "valueblock(\n  " + unparseAlgorithmStrLst(4, b->algorithms, "\n") + ", result=" +
           printExpStr(vb.result) + ")";
  const VALUEBLOCKMATCHCASE& b = vb.body.as<VALUEBLOCKMATCHCASE>();
  return "valueblock(\n" + unparseAlgorithmStrLst(2, b.assignments, "\n") + "\n" +
         unparseEquationitemStrLst(2, b.equations, "\n") + "\n" +
         unparseAlgorithmStrLst(2, b.lastAssignments, "\n") + ")";
}

std::string matchExpStr(const MATCHEXP& m) {
  // The same word opens and closes the text, so both come from one variable; the cases in between
  // are joined by line breaks and carry their own indentation.
  const std::string kind = printMatchType(m.matchTy);
  return kind + " " + printExpStr(m.inputExp) + unparseStringCommentOption(m.comment()) +
         unparseLocalElements(3, m.localDecls()) + getStringList(m.cases(), printCaseStr, "\n") +
         "\n\tend " + kind;
}

std::string printExpCase(const Exp& e);

// Appends the text of the operator forms, whose operands are written in
// place; the other forms come from printExpCase.
void writeCase(std::string& out, const Exp& e) {
  // The operator signs bring their own blanks from opSymbol, so none are added around them here.
  switch (e.ctor()) {
    case ctorIndex<Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      writeOperand(out, b.exp1, e, Side::LEFT);
      out += opSymbol(b.op);
      writeOperand(out, b.exp2, e, Side::RIGHT);
      return;
    }
    case ctorIndex<Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      writeOperand(out, b.exp1, e, Side::LEFT);
      out += opSymbol(b.op);
      writeOperand(out, b.exp2, e, Side::RIGHT);
      return;
    }
    case ctorIndex<Exp, RELATION>(): {
      const RELATION& b = e.as<RELATION>();
      writeOperand(out, b.exp1, e, Side::LEFT);
      out += opSymbol(b.op);
      writeOperand(out, b.exp2, e, Side::RIGHT);
      return;
    }
    case ctorIndex<Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      out += opSymbol(u.op);
      writeOperand(out, u.exp, e, Side::ONLY);
      return;
    }
    case ctorIndex<Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      out += opSymbol(u.op);
      writeOperand(out, u.exp, e, Side::ONLY);
      return;
    }
    case ctorIndex<Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      out += "if ";
      writeOperand(out, i.ifExp, e, Side::ONLY);
      out += " then ";
      writeOperand(out, i.trueBranch, e, Side::ONLY);
      // These branches sit between "then" and "else" and start with a blank of their own; an empty
      // list adds nothing.
      out += printElseifStr(i.elseIfBranch);
      out += " else ";
      writeOperand(out, i.elseBranch, e, Side::ONLY);
      return;
    }
    case ctorIndex<Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      writeOperand(out, r.start, e, Side::ONLY);
      out += ':';
      // The step stands in the middle, start:step:stop, so a range without one has a single colon.
      // An operand that is itself a range is bracketed by needsGrouping.
      if (r.step) {
        writeOperand(out, *r.step, e, Side::ONLY);
        out += ':';
      }
      writeOperand(out, r.stop, e, Side::ONLY);
      return;
    }
    default: out += printExpCase(e); return;
  }
}

// A form that fails in one of its steps prints as "#UNKNOWN EXPRESSION#" in
// place of its own text alone.
void writeExp(std::string& out, const Exp& e) {
  RuntimeOptions::enter("Dump.printExpStr");
  // Remembers where this expression starts, so a failure can cut off its partial text while that
  // of the enclosing expression stays. A LIST as right operand of a sum gives "a + (#UNKNOWN
  // EXPRESSION#)", in parentheses because its priority is 13.
  const size_t mark = out.size();
  try {
    writeCase(out, e);
    return;
  } catch (const Failure&) {
  }
  out.resize(mark);
  out += "#UNKNOWN EXPRESSION#";
}

std::string printExpCase(const Exp& e) {
  switch (e.ctor()) {
    case ctorIndex<Exp, INTEGER>(): return intString(e.as<INTEGER>().value);
    // Uses the exact digits and not plain realString, so the value survives being read back.
    case ctorIndex<Exp, REAL>(): return realSourceText(e.as<REAL>().value);
    case ctorIndex<Exp, CREF>(): return Dump::printComponentRefStr(e.as<CREF>().componentRef);
    case ctorIndex<Exp, STRING>(): return "\"" + e.as<STRING>().value + "\"";
    case ctorIndex<Exp, BOOL>(): return e.as<BOOL>().value ? "true" : "false";
    case ctorIndex<Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      return Dump::printComponentRefStr(c.function_) + "(" + printFunctionArgsStr(c.functionArgs) + ")";
    }
    case ctorIndex<Exp, PARTEVALFUNCTION>(): {
      const PARTEVALFUNCTION& c = e.as<PARTEVALFUNCTION>();
      return "function " + Dump::printComponentRefStr(c.function_) + "(" +
             printFunctionArgsStr(c.functionArgs) + ")";
    }
    case ctorIndex<Exp, ARRAY>(): return "{" + printRowStr(e.as<ARRAY>().arrayExp) + "}";
    case ctorIndex<Exp, MATRIX>():
      return "[" + printListStr(e.as<MATRIX>().matrix, printRowStr, ";") + "]";
    // The tuple's parentheses are part of its own text. Its priority of 12 adds a second pair
    // where it is the operand of an operator.
    case ctorIndex<Exp, TUPLE>(): return "(" + printRowStr(e.as<TUPLE>().expressions) + ")";
    case ctorIndex<Exp, END>(): return "end";
    case ctorIndex<Exp, CODE>(): return "Code(" + printCodeStr(e.as<CODE>().code) + ")";
    case ctorIndex<Exp, AS>(): {
      const AS& a = e.as<AS>();
      return a.id + " as " + consOperand(a.exp, false);
    }
    case ctorIndex<Exp, CONS>(): {
      const CONS& c = e.as<CONS>();
      return consOperand(c.head, true) + "::" + consOperand(c.rest, false);
    }
    case ctorIndex<Exp, MATCHEXP>(): return matchExpStr(e.as<MATCHEXP>());
    case ctorIndex<Exp, VALUEBLOCK>(): return valueblockStr(e.as<VALUEBLOCK>());
    // The Failure is turned into the marker by writeExp, so callers of printExpStr get a text in
    // this case too.
    default: fail();  // LIST has no source text of its own
  }
}

}  // namespace

// Starts a fresh string for each call. Operator operands are written into the existing string
// instead, as building each level separately would copy long chains again and again.
std::string printExpStr(const Exp& exp) {
  std::string out;
  writeExp(out, exp);
  return out;
}

long expPriority(const Exp& exp) {
  // A lower number binds tighter, and 0 is never bracketed by a comparison of priorities.
  // needsGrouping compares with some of these numbers literally, so renumbering has to cover both
  // functions.
  switch (exp.ctor()) {
    case ctorIndex<Exp, INTEGER>():
    case ctorIndex<Exp, REAL>():
    case ctorIndex<Exp, CREF>():
    case ctorIndex<Exp, STRING>():
    case ctorIndex<Exp, BOOL>():
    case ctorIndex<Exp, CALL>():
    case ctorIndex<Exp, PARTEVALFUNCTION>():
    case ctorIndex<Exp, ARRAY>():
    case ctorIndex<Exp, MATRIX>():
    case ctorIndex<Exp, END>(): return 0;
    case ctorIndex<Exp, BINARY>(): {
      const Operator op = exp.as<BINARY>().op;
      if (isPower(op)) return 1;
      if (op == Operator::DIV || op == Operator::DIV_EW) return 2;
      if (op == Operator::MUL || op == Operator::MUL_EW) return 3;
      if (isAdditive(op)) return 5;
      return 13;
    }
    // A sign lies between product and sum: the negation of a * b prints open, whereas a negated
    // left factor has 4 against 3 and is bracketed.
    case ctorIndex<Exp, UNARY>(): return isSign(exp.as<UNARY>().op) ? 4 : 13;
    case ctorIndex<Exp, RELATION>(): {
      switch (exp.as<RELATION>().op) {
        case Operator::LESS:
        case Operator::LESSEQ:
        case Operator::GREATER:
        case Operator::GREATEREQ:
        case Operator::EQUAL:
        case Operator::NEQUAL: return 6;
        default: return 13;
      }
    }
    case ctorIndex<Exp, LUNARY>(): return exp.as<LUNARY>().op == Operator::NOT ? 7 : 13;
    case ctorIndex<Exp, LBINARY>(): {
      const Operator op = exp.as<LBINARY>().op;
      if (op == Operator::AND) return 8;
      if (op == Operator::OR) return 9;
      return 13;
    }
    case ctorIndex<Exp, RANGE>(): return 10;
    case ctorIndex<Exp, IFEXP>(): return 11;
    case ctorIndex<Exp, TUPLE>(): return 12;
    // The forms without a level of their own get the largest number, so the plain rule brackets
    // them inside the operators above.
    default: return 13;
  }
}

std::string parenthesize(const std::string& text, long subPriority, long enclosingPriority) {
  // Equal priorities add nothing, so grouping among equals is not covered here: "a + b" with 5 and
  // 3 becomes "(a + b)", with 5 and 5 it stays as it is.
  if (subPriority > enclosingPriority) return "(" + text + ")";
  return text;
}

// The blanks belong to the sign: both sides for binary operators, only in front for the prefix
// signs, only behind for "not".
std::string opSymbol(Operator op) {
  switch (op) {
    case Operator::ADD: return " + ";
    case Operator::SUB: return " - ";
    case Operator::MUL: return " * ";
    case Operator::DIV: return " / ";
    case Operator::POW: return " ^ ";
    case Operator::UPLUS: return " +";
    case Operator::UMINUS: return " -";
    case Operator::ADD_EW: return " .+ ";
    case Operator::SUB_EW: return " .- ";
    case Operator::MUL_EW: return " .* ";
    case Operator::DIV_EW: return " ./ ";
    case Operator::POW_EW: return " .^ ";
    case Operator::UPLUS_EW: return " .+";
    case Operator::UMINUS_EW: return " .-";
    case Operator::AND: return " and ";
    case Operator::OR: return " or ";
    case Operator::NOT: return "not ";
    case Operator::LESS: return " < ";
    case Operator::LESSEQ: return " <= ";
    case Operator::GREATER: return " > ";
    case Operator::GREATEREQ: return " >= ";
    case Operator::EQUAL: return " == ";
    case Operator::NEQUAL: return " <> ";
  }
  return "";
}

// ---------------------------------------------------------------------------
// References, subscripts, arguments.

std::string printComponentRefStr(const ComponentRef& cref) {
  // Collects the parts from left to right, each with its subscripts and a dot, as in a[1].b. What
  // is neither qualified nor a simple name ends the text with "_".
  std::string out;
  const ComponentRef* c = &cref;
  for (;;) {
    if (const CREF_QUAL* q = c->is<CREF_QUAL>()) {
      out += q->name + printSubscriptsStr(q->subScripts) + ".";
      c = &q->componentRef;
      continue;
    }
    if (const CREF_IDENT* i = c->is<CREF_IDENT>()) return out + i->name + printSubscriptsStr(i->subscripts);
    return out + "_";
  }
}

std::string printSubscriptsStr(const std::vector<Subscript>& subscripts) {
  // No subscripts means no brackets, where the constructor form writes "[]": an empty pair would
  // not be valid after a name.
  if (subscripts.empty()) return "";
  return "[" + printListStr(subscripts, printSubscriptStr, ",") + "]";
}

std::string printSubscriptStr(const Subscript& subscript) {
  if (const SUBSCRIPT* s = subscript.is<SUBSCRIPT>()) return printExpStr(s->subScript);
  return ":";
}

std::string printArraydimStr(const ArrayDim& arrayDim) { return printSubscriptsStr(arrayDim); }

std::string printFunctionArgsStr(const FunctionArgs& args) {
  if (const FUNCTIONARGS* f = args.is<FUNCTIONARGS>()) {
    const std::string pos = printListStr(f->args, printExpStr, ", ");
    const std::string named = printListStr(f->argNames, printNamedArgStr, ", ");
    // The comma is needed only when both kinds are present: f(1, n = 2), but f(1) and f(n = 2).
    // With neither, the empty list of names gives an empty text.
    if (!f->args.empty() && !f->argNames.empty()) return pos + ", " + named;
    if (!f->args.empty()) return pos;
    return named;
  }
  const FOR_ITER_FARG& f = args.as<FOR_ITER_FARG>();
  // The form of a reduction argument, such as i * i for i in 1:3.
  return printExpStr(f.exp) + " for " + printIteratorsStr(f.iterators);
}

std::string printNamedArgStr(const NamedArg& arg) {
  return arg.argName + " = " + printExpStr(arg.argValue);
}

std::string printIteratorsStr(const std::vector<ForIterator>& iterators) {
  return printListStr(
      iterators,
      [](const ForIterator& it) {
        // The return type of the lambda is deduced, so both returns must have the same type, a
        // string.
        if (!it.second) return it.first;
        return it.first + " in " + printExpStr(*it.second);
      },
      ", ");
}

std::string printElseifStr(const std::vector<std::pair<Exp, Exp>>& branches) {
  std::string out;
  for (const auto& b : branches)
    out += " elseif " + printExpStr(b.first) + " then " + printExpStr(b.second);
  return out;
}

std::string printCodeStr(const Code& code) {
  switch (code.ctor()) {
    case ctorIndex<Code, C_TYPENAME>(): return pathString(code.as<C_TYPENAME>().path);
    case ctorIndex<Code, C_VARIABLENAME>():
      return Dump::printComponentRefStr(code.as<C_VARIABLENAME>().componentRef);
    case ctorIndex<Code, C_EQUATIONSECTION>(): {
      const C_EQUATIONSECTION& c = code.as<C_EQUATIONSECTION>();
      // The flag marks an initial section and adds the word with its trailing blank.
      return selectString(c.boolean, "initial ", "") + "equation " +
             unparseEquationitemStrLst(1, c.equationItemLst, ";\n");
    }
    case ctorIndex<Code, C_ALGORITHMSECTION>(): {
      const C_ALGORITHMSECTION& c = code.as<C_ALGORITHMSECTION>();
      // Each statement text already ends in ";": a ";" separator on top would give
      // ";;", an empty statement the parser rejects, so the quoted section would not
      // read back.
      return selectString(c.boolean, "initial ", "") + "algorithm " +
             unparseAlgorithmStrLst(1, c.algorithmItemLst, "\n");
    }
    case ctorIndex<Code, C_ELEMENT>(): return unparseElementStr(1, code.as<C_ELEMENT>().element);
    case ctorIndex<Code, C_EXPRESSION>(): return printExpStr(code.as<C_EXPRESSION>().exp);
    default: break;
  }
  return unparseModificationStr(code.as<C_MODIFICATION>().modification);
}

// A case pattern in parentheses; the empty pattern "()" as it is written.
static std::string casePatternStr(const Exp& pattern) {
  // The empty tuple already prints as "()", so wrapping it like the other patterns would give
  // "(())".
  if (const TUPLE* t = pattern.is<TUPLE>(); t && t->expressions.empty()) return "()";
  return "(" + printExpStr(pattern) + ")";
}

std::string printCaseStr(const Case& c) {
  if (const CASE* k = c.is<CASE>()) {
    const std::string head = "\tcase " + casePatternStr(k->pattern) + unparseStringCommentOption(k->comment);
    // A case without declarations and equations fits on one line, "case (x) then 1;". Otherwise
    // the sections follow the head, and "then" gets its own indentation.
    if (k->localDecls.empty() && k->equations.empty())
      return head + " then " + printExpStr(k->result) + ";";
    return head + unparseLocalElements(3, k->localDecls) +
           unparseLocalEquations(3, k->equations) + "\t  then " + printExpStr(k->result) + ";";
  }
  const ELSE& k = c.as<ELSE>();
  const std::string head = "\telse" + unparseStringCommentOption(k.comment);
  if (k.localDecls.empty() && k.equations.empty())
    return head + " then " + printExpStr(k.result) + ";";
  return head + unparseLocalElements(3, k.localDecls) + unparseLocalEquations(3, k.equations) +
         "\t  then " + printExpStr(k.result) + ";";
}

// Also used by the constructor dump, so both notations show the same keyword.
std::string printMatchType(MatchType matchType) {
  return matchType == MatchType::MATCH ? "match" : "matchcontinue";
}

std::string printBoolStr(bool b) { return selectString(b, "true", "false"); }

std::string printExpLstStr(const std::vector<Exp>& exps) {
  return printListStr(exps, printExpStr, ", ");
}

// Joins without a blank after the comma, unlike printExpLstStr; arrays, tuples and matrix rows all
// take this compact form.
std::string printRowStr(const std::vector<Exp>& row) { return printListStr(row, printExpStr, ","); }

// Appends to the print buffer, where the functions around it return their text. It writes the
// constructor form and serves the constructor dump.
void printStringCommentOption(const std::optional<std::string>& comment) {
  if (!comment) {
    PrintBuffer::append("NONE()");
    return;
  }
  PrintBuffer::append("SOME(\"" + *comment + "\")");
}

std::string dumpExpStr(const Exp& exp) {
  // Discards pending buffer text, as dumpExp does, so it must not be called in the middle of
  // another dump. The expression text also remains in the buffer after the return.
  PrintBuffer::clear();
  printExp(exp);
  return PrintBuffer::contents();
}

// ---------------------------------------------------------------------------
// Module initialiser.

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  // Set before the calls below, so an initialiser that leads back here returns at once and does
  // not recurse.
  initialised = true;
  Util::initModule();
  PrintBuffer::initModule();
  Debug::initModule();
  Absyn::initModule();
}

}  // namespace Dump

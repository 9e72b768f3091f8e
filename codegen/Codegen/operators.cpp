// Arithmetic, relational and logical operators.
#include <cctype>
#include <cmath>

#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "codegen/SimCodegen.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Codegen {

using namespace DAE;

namespace detail {

namespace {

// Turns operator expressions into C expression text, appending it to `out` and putting the
// declarations and statements that text relies on into `code`. Scalar results are mostly written
// in place through `infix`, while new arrays go through `arrayTemp`, which emits a runtime call
// and leaves the name of a temporary as the expression. The counter `t` numbers the temporaries:
// it is passed by value to the generators and returned advanced, so a caller must carry the
// returned value into its next call. An unsupported operator or type ends in `Failure`, and the
// entry points first roll `code` and `out` back to their mark.
std::optional<std::string> scalarFamily(const ExpType& t) {
  if (t.is<ET_REAL>()) return "real";
  if (t.is<ET_INT>()) return "integer";
  return std::nullopt;
}

// The family word of an array operator's type (an array of Reals or
// Integers of any shape, or the element type itself).
std::optional<std::string> elementFamily(const ExpType& t) {
  // Walks down through nested array types by pointer, without copying: an array of arrays of
  // Integer takes two steps and gives "integer", an element type takes none. Boolean or String
  // elements give no family.
  const ExpType* e = &t;
  while (const auto* a = e->is<ET_ARRAY>()) e = &a->elementType;
  return scalarFamily(*e);
}

// Reads the type from whichever operator alternative is held; an alternative without a `type`
// member fails. The result refers into `op`, so it must not outlive the operator.
const ExpType& opType(const Operator& op) {
  return op.visit([](const auto& r) -> const ExpType& {
    if constexpr (requires { r.type; })
      return r.type;
    else
      fail();
  });
}

// (a, b): both operands generated in order.
std::pair<std::string, std::string> operands(const DAE::Exp& left, const DAE::Exp& right, long& t, const Context& context,
                                             Code& code) {
  // Separate statements fix the order: the statements of `left` enter `code` before those of
  // `right`, and `t` is advanced by the first before the second draws numbers from it. As
  // arguments of a single call their order would be unspecified.
  std::string a = genExpText(left, t, context, code);
  std::string b = genExpText(right, t, context, code);
  return {std::move(a), std::move(b)};
}

// The text as the characters of a C string literal: quotes, backslashes
// and question marks (no trigraph) escaped, other bytes outside printable
// ASCII in octal.
std::string cStringText(const std::string& s) {
  std::string out;
  for (const char ch : s) {
    // A plain char may be signed; without the cast a byte above 127 could be negative, and both
    // the range test and the shifts below would go wrong.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\' || c == '?') {
      out += '\\';
      out += ch;
    } else if (c < 32 || c > 126) {
      // Three octal digits are written even for small values, because an octal escape ends after
      // three: a newline (10) gives \012, so a digit following it in the text stays a character of
      // its own. Byte 195 gives 3, 0, 3, hence \303.
      const char digits[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                             static_cast<char>('0' + (c & 7)), '\0'};
      out += digits;
    } else {
      out += ch;
    }
  }
  return out;
}

// A C name or number: reading it twice costs no more than once.
bool plainOperand(const std::string& text) {
  // Judges by characters alone: `x`, `rec.f` and `1.5e-3` pass, while parentheses, brackets or
  // spaces, as in `(a + b)` or `f(x)`, make the text count as a computation.
  if (text.empty()) return false;
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '.' && c != '+' && c != '-')
      return false;
  return true;
}

// Writes the two operands straight into `out` around the fixed pieces; with "(", " + ", ")" the
// operands x and y become `(x + y)`. The enclosing brackets let the result stand as an operand of
// another operator without precedence changing its meaning. A failure in `right` leaves the first
// half in `out`, which the caller has to roll back.
long infix(const DAE::Exp& left, const std::string& before, const std::string& mid, const std::string& after,
           const DAE::Exp& right, long t, const Context& context, Code& code, std::string& out) {
  out += before;
  t = genExp(left, t, context, code, out);
  out += mid;
  t = genExp(right, t, context, code, out);
  out += after;
  return t;
}

// Emits `routine(&a, &b, &r);` and yields `r`. A flag set for an operand drops its `&`, since
// scalars are passed by value and arrays by address; with `scalarFirst` and family "real" the call
// reads `mul_alloc_scalar_real_array(s, &v, &r);`. The flags must therefore agree with the routine
// named.
long arrayTemp(const DAE::Exp& left, const DAE::Exp& right, const std::string& family, const std::string& routine,
               bool scalarFirst, bool scalarSecond, long t, const Context& context, Code& code, std::string& out) {
  // The operands come first so that any statements computing them precede the call, and so that
  // the temporary below gets a number they have not used.
  auto [a, b] = operands(left, right, t, context, code);
  const std::string at = family + "_array";
  const std::string r = declareTemp(code, at, t++);
  const std::string x = scalarFirst ? a : "&" + a;
  const std::string y = scalarSecond ? b : "&" + b;
  code.stmts.push_back(routine + "(" + x + ", " + y + ", &" + r + ");");
  out += r;
  return t;
}

// Chooses the C form for each operator. It may throw with `code` and `out` half written, so it
// relies on `genBinary` to restore them.
long binaryCases(const DAE::Exp& left, const Operator& op, const DAE::Exp& right, long t, const Context& context, Code& code,
                 std::string& out) {
  switch (op.ctor()) {
    case ctorIndex<Operator, ADD>(): {
      if (op.as<ADD>().type.is<ET_STRING>()) {
        // The attempt counts on a copy, so that if it fails the code below still starts from the
        // unchanged `t`.
        long t2 = t;
        if (attempt(code, out, t2, [&] {
              // The result takes its number before the operands are generated, and they continue
              // from `t2`; the order of the numbers does not matter, only that none is used twice.
              const std::string r = tempName(t2++);
              auto [a, b] = operands(left, right, t2, context, code);
              code.decls.push_back("modelica_string " + r + ";");
              code.stmts.push_back("cat_modelica_string(&" + r + ",&" + a + ",&" + b + ");");
              out += r;
            }))
          return t2;
      }
      // The type carried by the operator decides, not those of the operands: Integer sums become a
      // checked call, others a plain C operator. Differences and products follow the same rule.
      if (op.as<ADD>().type.is<ET_INT>())
        return infix(left, "checked_integer_add(", ", ", ")", right, t, context, code, out);
      return infix(left, "(", " + ", ")", right, t, context, code, out);
    }
    case ctorIndex<Operator, SUB>():
      if (op.as<SUB>().type.is<ET_INT>())
        return infix(left, "checked_integer_sub(", ", ", ")", right, t, context, code, out);
      return infix(left, "(", " - ", ")", right, t, context, code, out);
    case ctorIndex<Operator, MUL>():
      if (op.as<MUL>().type.is<ET_INT>())
        return infix(left, "checked_integer_mul(", ", ", ")", right, t, context, code, out);
      return infix(left, "(", " * ", ")", right, t, context, code, out);
    case ctorIndex<Operator, DIV>(): {
      if (op.as<DIV>().type.is<ET_INT>())
        return infix(left, "checked_integer_div(", ", ", ")", right, t, context, code, out);
      // A Real division stops the run at a zero divisor, naming the
      // division: in a model file with its DIVISION guard, elsewhere with
      // the runtime's. The guard reads its divisor twice: a divisor that is
      // more than a name or a number is computed once into a temporary.
      // A divisor that is a number other than zero needs no guard.
      if (const auto* c = right.is<RCONST>(); c && c->value != 0.0 && std::isfinite(c->value))
        return infix(left, "(", " / ", ")", right, t, context, code, out);
      // Reached by a constant divisor that is zero, infinite or not a number, and by every divisor
      // that is not a Real constant. Both texts are needed separately here, since the divisor may
      // be replaced before anything goes to `out`.
      auto [a, b] = operands(left, right, t, context, code);
      // A divisor `(x + y)` becomes `v = (x + y);` and the guard then reads `v`. The assignment is
      // pushed after the operands' own statements, which its text may depend on.
      if (!plainOperand(b)) {
        const std::string v = declareTemp(code, "modelica_real", t++);
        code.stmts.push_back(v + " = " + b + ";");
        b = v;
      }
      // The message shows the division as printed from the expression, not the generated C text,
      // so temporaries do not appear in it. It still has to pass through `cStringText`, as it may
      // hold quotes, for instance from quoted names.
      const std::string division = ::Exp::printExpStr(DAE::Exp(BINARY{left, op, right}));
      if (isSimulationContext(context)) {
        // The model's variables carry their C names: the message gives them
        // back by their own names (a derivative's and a quoted one's too).
        out += "DIVISION(" + a + "," + b + ",\"" + cStringText(DAELow::modelNamesIn(division)) + "\")";
        return t;
      }
      out += "checked_real_div(" + a + ", " + b + ", \"" + cStringText(division) + "\")";
      return t;
    }
    case ctorIndex<Operator, POW>(): {
      // An Integer to an Integer power is Integer arithmetic, checked like
      // the product; so is an Integer to a whole constant written Real.
      if (::Exp::typeof(left).is<ET_INT>()) {
        // Here the operand types decide, not the operator's type.
        if (::Exp::typeof(right).is<ET_INT>())
          return infix(left, "checked_integer_pow(", ", ", ")", right, t, context, code, out);
        // The range test stands before the conversion to long, which is undefined for values that
        // do not fit; a NaN fails it too. An Integer n to 2.0 gives `checked_integer_pow(n, 2)`,
        // while exponents 0.5, -1.0 and 65.0 go on to the Real `pow` below.
        const auto* c = right.is<RCONST>();
        if (c && c->value >= 0 && c->value <= 64 && c->value == static_cast<double>(static_cast<long>(c->value)))
          return infix(left, "checked_integer_pow(", ", ", ")", DAE::Exp(ICONST{static_cast<long>(c->value)}), t,
                       context, code, out);
      }
      // A cast binds tighter than a binary operator, so it covers a whole sum only because `infix`
      // brackets it: `(modelica_real)(a + b)`.
      return infix(left, "pow((modelica_real)", ", (modelica_real)", ")", right, t, context, code, out);
    }
    // Sums and products with a scalar of arrays of any shape (the operator
    // of the rows of a matrix carries the rows' type).
    case ctorIndex<Operator, ADD_ARR>():
    case ctorIndex<Operator, SUB_ARR>(): {
      // The family names both the routine and the temporary's type, so it must be known first:
      // Integer elements give `add_alloc_integer_array` and an `integer_array`.
      auto f = elementFamily(opType(op));
      if (!f) fail();
      const std::string name = op.is<ADD_ARR>() ? "add_alloc_" : "sub_alloc_";
      return arrayTemp(left, right, *f, name + *f + "_array", false, false, t, context, code, out);
    }
    case ctorIndex<Operator, MUL_SCALAR_ARRAY>(): {
      auto f = elementFamily(opType(op));
      if (!f) fail();
      return arrayTemp(left, right, *f, "mul_alloc_scalar_" + *f + "_array", true, false, t, context, code, out);
    }
    case ctorIndex<Operator, MUL_ARRAY_SCALAR>(): {
      auto f = elementFamily(opType(op));
      if (!f) fail();
      return arrayTemp(left, right, *f, "mul_alloc_" + *f + "_array_scalar", false, true, t, context, code, out);
    }
    // The element-wise operators make a new array of the operands' shape.
    case ctorIndex<Operator, MUL_ARR>():
    case ctorIndex<Operator, ADD_ARRAY_SCALAR>():
    case ctorIndex<Operator, SUB_ARRAY_SCALAR>():
    case ctorIndex<Operator, ADD_SCALAR_ARRAY>():
    case ctorIndex<Operator, SUB_SCALAR_ARRAY>(): {
      auto f = elementFamily(opType(op));
      if (!f) fail();
      const std::string a = *f + "_array";
      // The operand order is part of the routine's name: array minus scalar uses
      // `sub_alloc_real_array_scalar`, scalar minus array `sub_alloc_scalar_real_array`. The flags
      // change along with it.
      if (op.is<MUL_ARR>()) return arrayTemp(left, right, *f, "mul_alloc_" + a, false, false, t, context, code, out);
      if (op.is<ADD_ARRAY_SCALAR>())
        return arrayTemp(left, right, *f, "add_alloc_" + a + "_scalar", false, true, t, context, code, out);
      if (op.is<SUB_ARRAY_SCALAR>())
        return arrayTemp(left, right, *f, "sub_alloc_" + a + "_scalar", false, true, t, context, code, out);
      if (op.is<ADD_SCALAR_ARRAY>())
        return arrayTemp(left, right, *f, "add_alloc_scalar_" + a, true, false, t, context, code, out);
      return arrayTemp(left, right, *f, "sub_alloc_scalar_" + a, true, false, t, context, code, out);
    }
    // Element-wise quotients and powers are Real.
    case ctorIndex<Operator, DIV_ARR>():
    case ctorIndex<Operator, DIV_SCALAR_ARRAY>():
    case ctorIndex<Operator, POW_ARR2>():
    case ctorIndex<Operator, POW_ARRAY_SCALAR>():
    case ctorIndex<Operator, POW_SCALAR_ARRAY>(): {
      // An empty family also differs from "real", so this one test refuses Integer elements as
      // well as those with no family.
      if (elementFamily(opType(op)) != std::optional<std::string>("real")) fail();
      if (op.is<DIV_ARR>()) return arrayTemp(left, right, "real", "div_alloc_real_array", false, false, t, context, code, out);
      if (op.is<DIV_SCALAR_ARRAY>())
        return arrayTemp(left, right, "real", "div_alloc_scalar_real_array", true, false, t, context, code, out);
      if (op.is<POW_ARR2>())
        return arrayTemp(left, right, "real", "pow_elementwise_alloc_real_array", false, false, t, context, code, out);
      if (op.is<POW_ARRAY_SCALAR>())
        return arrayTemp(left, right, "real", "pow_elementwise_alloc_real_array_scalar", false, true, t, context, code,
                         out);
      return arrayTemp(left, right, "real", "pow_elementwise_alloc_scalar_real_array", true, false, t, context, code,
                       out);
    }
    case ctorIndex<Operator, MUL_SCALAR_PRODUCT>(): {
      // The operator carries the type of the scalar result, so an array type is refused here. The
      // result being a scalar, the call is written in place and needs no temporary, though both
      // operands are arrays passed by address.
      auto f = scalarFamily(opType(op));
      if (!f) fail();
      return infix(left, "mul_" + *f + "_scalar_product(&", ", &", ")", right, t, context, code, out);
    }
    case ctorIndex<Operator, MUL_MATRIX_PRODUCT>(): {
      // As with the scalar product, the operator's type must be the bare element type, although
      // the result is an array and goes into a temporary.
      auto f = scalarFamily(opType(op));
      if (!f) fail();
      return arrayTemp(left, right, *f, "mul_alloc_" + *f + "_matrix_product_smart", false, false, t, context, code,
                       out);
    }
    case ctorIndex<Operator, DIV_ARRAY_SCALAR>(): {
      long t2 = t;
      const bool ok = attempt(code, out, t2, [&] {
        // Only one array level is opened: an operator typed as an array of arrays fails here,
        // unlike the other array operators that use `elementFamily`. Integer elements are
        // accepted.
        const auto* a = opType(op).is<ET_ARRAY>();
        if (!a) fail();
        auto f = scalarFamily(a->elementType);
        if (!f) fail();
        t2 = arrayTemp(left, right, *f, "div_alloc_" + *f + "_array_scalar", false, true, t2, context, code, out);
      });
      if (ok) return t2;
      Debug::fprint("failtrace", "# div_array_scalar FAILING BECAUSE IT SUX\n");
      Debug::fprint("failtrace", "# div_array_scalar not implemented\n");
      fail();
    }
    case ctorIndex<Operator, UMINUS>():
      Debug::fprint("failtrace", "# Unary minus in binary expression (internal error)");
      fail();
    case ctorIndex<Operator, UPLUS>():
      Debug::fprint("failtrace", "# Unary plus in binary expression (internal error)");
      fail();
    case ctorIndex<Operator, POW_ARR>(): {
      // A square matrix to an Integer power: repeated matrix products.
      const auto* a = ::Exp::typeof(left).is<ET_ARRAY>();
      auto f = a ? scalarFamily(a->elementType) : std::nullopt;
      if (!f || !::Exp::typeof(right).is<ET_INT>()) {
        Debug::fprint("failtrace", "# pow_array not implemented\n");
        fail();
      }
      return arrayTemp(left, right, *f, "pow_alloc_" + *f + "_array_scalar", false, true, t, context, code, out);
    }
    default: fail();
  }
}

}  // namespace

// Tries the operator and, on `Failure`, removes whatever was already added to `code` and `out`,
// traces, and fails again. The caller thus sees either a complete result or its buffers as they
// were, and may try another form.
long genBinary(const DAE::Exp& left, const Operator& op, const DAE::Exp& right, long t, const Context& context, Code& code,
               std::string& out) {
  const Mark m = mark(code, out);
  try {
    return binaryCases(left, op, right, t, context, code, out);
  } catch (const Failure&) {
    rollback(code, out, m);
  }
  Debug::fprint("failtrace", "# generate_binary failed\n");
  fail();
}

long genUnary(const Operator& op, const DAE::Exp& operand, long t, const Context& context, Code& code, std::string& out) {
  const Mark m = mark(code, out);
  try {
    switch (op.ctor()) {
      case ctorIndex<Operator, UMINUS>(): {
        const ExpType& ty = op.as<UMINUS>().type;
        if (ty.is<ET_INT>() || ty.is<ET_REAL>()) {
          long t2 = t;
          if (attempt(code, out, t2, [&] {
                out += ty.is<ET_INT>() ? "checked_integer_neg(" : "(-";
                // Remembers where the operand's text starts, so that it can be rewritten once
                // generated. For a Real operand `-2.0` the result is `(-(-2.0))`; without the
                // brackets C would read `--` as a decrement. The Integer form is a call argument
                // and needs none.
                const size_t at = out.size();
                t2 = genExp(operand, t2, context, code, out);
                if (ty.is<ET_REAL>()) out.replace(at, std::string::npos, signedOperand(out.substr(at)));
                out += ")";
              }))
            return t2;
        }
        // Taken for types other than Integer and Real, and again from the original `t` when the
        // form above failed. The inner brackets keep a leading sign apart without looking at the
        // text.
        long t2 = t;
        if (attempt(code, out, t2, [&] {
              out += "(-(";
              t2 = genExp(operand, t2, context, code, out);
              out += "))";
            }))
          return t2;
        if (ZubOptions::debugFlag("failtrace")) {
          Debug::fprint("failtrace", "-generate_unary failed\n");
          Debug::fprint("failtrace", " tp = ");
          Debug::fprint("failtrace", ::Exp::typeString(ty));
          Debug::fprint("failtrace", "\n");
        }
        fail();
      }
      case ctorIndex<Operator, UPLUS>(): {
        const ExpType& ty = op.as<UPLUS>().type;
        // Unary plus adds nothing to the text; the type test only keeps it to numbers.
        if (!ty.is<ET_INT>() && !ty.is<ET_REAL>()) fail();
        return genExp(operand, t, context, code, out);
      }
      case ctorIndex<Operator, UMINUS_ARR>(): {
        // The negation is a new array: the operand may be an input or a
        // variable read again later.
        long t2 = t;
        if (attempt(code, out, t2, [&] {
              auto f = elementFamily(op.as<UMINUS_ARR>().type);
              if (!f) fail();
              const std::string a = genExpText(operand, t2, context, code);
              const std::string r = declareTemp(code, *f + "_array", t2++);
              code.stmts.push_back("usub_alloc_" + *f + "_array(&" + a + ", &" + r + ");");
              out += r;
            }))
          return t2;
        Debug::fprint("failtrace", "# unary minus for non-real arrays not implemented\n");
        fail();
      }
      case ctorIndex<Operator, UPLUS_ARR>(): {
        // No copy is made, unlike the negation: the operand's own text is passed on, so the result
        // may be the very variable the operand names.
        if (!elementFamily(op.as<UPLUS_ARR>().type)) fail();
        return genExp(operand, t, context, code, out);
      }
      default: fail();
    }
  } catch (const Failure&) {
    rollback(code, out, m);
  }
  Debug::fprint("failtrace", "-generate_unary failed\n");
  fail();
}

namespace {

long relationCases(const DAE::Exp& left, const Operator& op, const DAE::Exp& right, long t, const Context& context, Code& code,
                   std::string& out) {
  // An operator without a type fails here, before anything is generated.
  const ExpType& ty = opType(op);
  const bool number = ty.is<ET_INT>() || ty.is<ET_ENUM>() || ty.is<ET_REAL>();
  const bool boolean = ty.is<ET_BOOL>();
  const bool string = ty.is<ET_STRING>();
  const bool boxed = ty.is<ET_BOXED>();
  // Generates both operands before `text` combines them, so `out` gets nothing if either fails. It
  // advances the enclosing `t` by reference and returns it as the result of the whole relation.
  auto two = [&](auto&& text) {
    auto [a, b] = operands(left, right, t, context, code);
    out += text(a, b);
    return t;
  };
  // `cop` serves numbers directly and strings by comparing the sign of `strcmp` with 0, so " < "
  // gives `(strcmp(a,b) < 0)`. Booleans use `boolText` instead; boxed and other types fail.
  auto ordering = [&](const std::string& cop, auto&& boolText) -> long {
    if (number) return two([&](const std::string& a, const std::string& b) { return "(" + a + cop + b + ")"; });
    if (boolean) return two(boolText);
    // Strings order lexicographically, byte by byte.
    if (string)
      return two([&](const std::string& a, const std::string& b) { return "(strcmp(" + a + "," + b + ")" + cop + "0)"; });
    fail();
  };
  switch (op.ctor()) {
    case ctorIndex<Operator, LESS>():
      // False orders before true: a < b holds just for a false and b true. The logical form
      // depends on truth alone, so a true value stored as 2 behaves like 1. The three below follow
      // the same order.
      return ordering(" < ", [](const std::string& a, const std::string& b) { return "(!" + a + " && " + b + ")"; });
    case ctorIndex<Operator, LESSEQ>():
      return ordering(" <= ", [](const std::string& a, const std::string& b) { return "(!" + a + " || " + b + ")"; });
    case ctorIndex<Operator, GREATER>():
      return ordering(" > ", [](const std::string& a, const std::string& b) { return "(" + a + " && !" + b + ")"; });
    case ctorIndex<Operator, GREATEREQ>():
      return ordering(" >= ", [](const std::string& a, const std::string& b) { return "(" + a + " || !" + b + ")"; });
    case ctorIndex<Operator, EQUAL>():
    case ctorIndex<Operator, NEQUAL>(): {
      const bool eq = op.is<EQUAL>();
      // Enumerations take this path for equality only; their inequality depends on the grammar
      // option tested next.
      if (ty.is<ET_INT>() || (eq && ty.is<ET_ENUM>()))
        return two([&](const std::string& a, const std::string& b) { return "(" + a + (eq ? " == " : " != ") + b + ")"; });
      if (ty.is<ET_ENUM>()) {
        if (!ZubOptions::acceptTarskGrammar()) fail();
        return two([](const std::string& a, const std::string& b) { return "(" + a + " != " + b + ")"; });
      }
      if (ty.is<ET_REAL>()) {
        // Comparing reals for equality is legal in functions; simulation code
        // refuses it.
        if (!context.codeKind.is<FUNC_CODE>()) {
          // Only equality leaves a message in the error buffer; inequality is merely traced. Both
          // then fail, and `genRelation` rolls back the generated text.
          if (eq)
            PrintBuffer::appendError("# Reals can't be compared with ==\n");
          else
            Debug::fprint("failtrace", "# Reals can't be compared with <>\n");
          fail();
        }
        return two([&](const std::string& a, const std::string& b) { return "(" + a + (eq ? " == " : " != ") + b + ")"; });
      }
      // An operator typed Boolean between two Real operands (the front end
      // types the assertion that two connected parameters agree so) compares
      // the numbers: the Boolean form would take any two non-zero values as
      // equal.
      auto real = [](const DAE::Exp& e) {
        // An operand whose type cannot be determined counts as not Real, so the relation falls
        // back to the Boolean form instead of failing.
        try {
          return ::Exp::typeof(e).is<ET_REAL>() != nullptr;
        } catch (const Failure&) {
          return false;
        }
      };
      // Both operands must be Real. This holds in simulation code as well, since the refusal above
      // looks at the operator's type, which here is Boolean.
      if (boolean && real(left) && real(right))
        return two([&](const std::string& a, const std::string& b) { return "(" + a + (eq ? " == " : " != ") + b + ")"; });
      if (boolean) {
        if (eq)
          return two([](const std::string& a, const std::string& b) {
            // Compares truth, not numbers: 1 and 2 are both true and so equal, where `==` would
            // tell them apart. Each operand's text appears twice in the result.
            return "((!" + a + " && !" + b + ") || (" + a + " && " + b + "))";
          });
        return two([](const std::string& a, const std::string& b) {
          return "((!" + a + " && " + b + ") || (" + a + " && !" + b + "))";
        });
      }
      if (string) {
        if (eq) return two([](const std::string& a, const std::string& b) { return "(!strcmp(" + a + "," + b + "))"; });
        // The value is whatever non-zero number `strcmp` returns, good as a condition but not
        // necessarily 1.
        return two([](const std::string& a, const std::string& b) { return "(strcmp(" + a + "," + b + "))"; });
      }
      if (boxed) {
        if (eq) return two([](const std::string& a, const std::string& b) { return "qvx_boxes_equal(" + a + "," + b + ")"; });
        return two([](const std::string& a, const std::string& b) { return "!qvx_boxes_equal(" + a + "," + b + ")"; });
      }
      fail();
    }
    default: fail();
  }
}

}  // namespace

// Covers the four ordering relations only: equality and inequality give false even when typed
// Real.
bool isRealTypedRelation(const Operator& op) {
  switch (op.ctor()) {
    case ctorIndex<Operator, LESS>():
    case ctorIndex<Operator, LESSEQ>():
    case ctorIndex<Operator, GREATER>():
    case ctorIndex<Operator, GREATEREQ>(): return opType(op).is<ET_REAL>();
    default: return false;
  }
}

// Same contract as `genBinary`: on failure `code` and `out` return to the mark before `Failure`
// goes on to the caller.
long genRelation(const DAE::Exp& left, const Operator& op, const DAE::Exp& right, long t, const Context& context, Code& code,
                 std::string& out) {
  const Mark m = mark(code, out);
  try {
    return relationCases(left, op, right, t, context, code, out);
  } catch (const Failure&) {
    rollback(code, out, m);
  }
  Debug::fprint("failtrace", "# generate_relation failed\n");
  fail();
}

long genLbinary(const DAE::Exp& left, const Operator& op, const DAE::Exp& right, long t, const Context& context, Code& code,
                std::string& out) {
  const Mark m = mark(code, out);
  try {
    if (op.is<AND>()) return infix(left, "(", " && ", ")", right, t, context, code, out);
    if (op.is<OR>()) return infix(left, "(", " || ", ")", right, t, context, code, out);
    // Any other operator fails inside the try, so it takes the same path of rollback and trace as
    // a failing operand.
    fail();
  } catch (const Failure&) {
    rollback(code, out, m);
  }
  Debug::fprint("failtrace", "# generate_lbinary failed\n");
  fail();
}

long genLunary(const Operator& op, const DAE::Exp& operand, long t, const Context& context, Code& code, std::string& out) {
  // Stands before the mark because nothing has been written yet. A failure of the operand further
  // down is rolled back and rethrown as it is, without a trace line.
  if (!op.is<NOT>()) fail();
  const Mark m = mark(code, out);
  try {
    out += "(!";
    t = genExp(operand, t, context, code, out);
    out += ")";
    return t;
  } catch (const Failure&) {
    rollback(code, out, m);
    throw;
  }
}

}  // namespace detail

// Brackets text that begins with a sign, so it can follow another sign: `-x` gives `(-x)`, while
// `x`, `(-x)` and empty text come back unchanged.
std::string signedOperand(const std::string& operand) {
  if (!operand.empty() && (operand.front() == '-' || operand.front() == '+')) return "(" + operand + ")";
  return operand;
}

// The `detail::` qualifier is needed: without it the name would find this function itself and
// recurse.
bool isRealTypedRelation(const Operator& op) { return detail::isRealTypedRelation(op); }

}  // namespace Codegen

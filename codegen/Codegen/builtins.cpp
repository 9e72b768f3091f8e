// Built-in function calls that the generator writes itself, and the
// combining functions of reductions.
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"

namespace Codegen {

using namespace DAE;

namespace detail {

namespace {

// One temporary of the given type after the generated arguments, and the
// statement made from the temporary's name and the argument texts.
template <class F>
long common(const std::vector<DAE::Exp>& args, const std::string& tempType, long t, const Context& context, Code& code,
            std::string& out, F&& statement) {
  // The argument statements go in before the statement made here, so that one may read any
  // temporary they set. The result takes the number after the arguments' own, and the caller gets
  // back the next free number. Only the temporary's name is added to out.
  std::vector<std::string> x;
  t = genExps(args, t, context, code, x);
  const std::string r = declareTemp(code, tempType, t++);
  code.stmts.push_back(statement(r, x));
  out += r;
  return t;
}

// Copies a boxed record into a C struct in three steps: fetch each field into its own metatype
// temporary, convert those to the component types, then assign them to the members of a new struct
// temporary. A Failure on the way is handled here and does not reach genBuiltin.
long unboxRecord(const CALL& c, long t, const Context& context, Code& code, std::string& out) {
  const Mark m = mark(code, out);
  const long t0 = t;
  try {
    const std::string x = genExpText(c.arguments[0], t, context, code);
    const Types::Type T = Types::expTypetoTypesType(c.type);
    const auto& cx = T.kind.as<Types::T_COMPLEX>();
    const auto& rec = cx.state.as<ClassInf::RECORD>();
    std::vector<Types::Type> F, B;
    for (const Types::Var& v : cx.components) {
      // F holds the component types as the struct has them and B the same types boxed, which is
      // the form the fetches deliver. Both follow the component order, and the conversion and the
      // assignments below rely on that matching index.
      F.push_back(v.type);
      B.push_back(Types::boxIfUnboxedType(v.type));
    }
    std::vector<std::string> q;
    std::vector<std::string> fetches;
    std::vector<std::string> decls;
    for (size_t j = 0; j < F.size(); ++j) {
      // The same number serves the name, the declaration and the fetch, so t may advance only at
      // the end of the pass. Component j is read at offset j + 2: the first at 2, the third at 4.
      q.push_back(tempName(t));
      decls.push_back("modelica_metatype " + tempName(t) + ";");
      fetches.push_back(tempName(t) + " = (QVX_FETCH(QVX_OFFSET(QVX_UNTAGPTR(" + x + ")," +
                        intString(static_cast<long>(j) + 2) + ")));");
      ++t;
    }
    std::vector<DAE::Exp> qexps;
    for (const std::string& n : q) qexps.push_back(makeCrefExpFromString(n));
    // Turns the references to the fetched temporaries from their boxed types B into F. The result
    // is read by component index below.
    auto converted = std::get<0>(Types::matchTypeTuple(qexps, B, F, {}, Types::matchTypeRegular, true));
    const std::string rt = generateSimpleType(T);
    const std::string r = tempName(t);
    decls.push_back(rt + " " + r + ";");
    ++t;
    std::vector<Algorithm::Statement> assigns;
    for (size_t j = 0; j < cx.components.size(); ++j)
      assigns.push_back(makeAssignmentNoCheck(makeCrefExpFromString(r + "." + cx.components[j].name), converted[j]));
    const std::string p = Absyn::pathString(rec.path);
    // The declarations were gathered apart and join the code only now. The fetches must precede
    // the assignments, whose right-hand sides read the fetched temporaries.
    code.decls.insert(code.decls.end(), decls.begin(), decls.end());
    code.stmts.push_back("/* Start unboxing record " + cCommentText(p) + " */");
    code.stmts.insert(code.stmts.end(), fetches.begin(), fetches.end());
    // The assignments are generated under funContext, whatever context the caller passed: both
    // sides name C temporaries declared above, not model variables.
    t = genStmts(assigns, t, funContext, code);
    code.stmts.push_back("/* Finished unboxing record " + cCommentText(p) + " */");
    out += r;
    return t;
  } catch (const Failure&) {
    rollback(code, out, m);
  }
  out += "/* qvx_unbox_record failed: " + cCommentText(::Exp::typeString(c.type)) + "*/";
  // After the rollback none of the attempt's temporaries are in use, so numbering resumes from the
  // value on entry.
  return t0;
}

}  // namespace

// Picks a branch by name and number of arguments, in the order written, and returns the next free
// temporary number. A call that is not a plain identifier, is a tuple or is not marked built-in
// fails at once. A branch that fails midway has its output undone before the failure goes on to
// the caller.
long genBuiltin(const DAE::Exp& whole, long t, const Context& context, Code& code, std::string& out) {
  const CALL& c = whole.as<CALL>();
  const auto* id = c.path.is<Absyn::IDENT>();
  if (!id || c.tuple || !c.builtin) fail();
  const std::string& n = id->name;
  const std::vector<DAE::Exp>& a = c.arguments;
  // The C words for the first argument's type, the element word first and the array word second.
  // The argument count must be checked before this is called, since at(0) throws on an empty list.
  auto words = [&]() {
    const ExpType ty = ::Exp::typeof(a.at(0));
    return std::pair<std::string, std::string>{expTypeStr(ty, false), expTypeStr(ty, true)};
  };
  const Mark m = mark(code, out);
  try {
    if (n == "delay") {
      // The first argument is written into the call as a number, so it must be an Integer literal.
      // delay(3, x, d, m) gives r = delayImpl(3, x, time, d).
      if (a.size() != 4 || !a[0].is<ICONST>()) fail();
      const std::string k = intString(a[0].as<ICONST>().value);
      return common({a[1], a[2]}, "modelica_real", t, context, code, out, [&](auto& r, auto& x) {
        return r + " = delayImpl(" + k + ", " + x[0] + ", time, " + x[1] + ");";
      });
    }
    if (n == "sum" && a.size() == 1) {
      // The result is one element, so the temporary takes the element word, while the routine is
      // named by the array word. The argument is passed by address and its text must therefore
      // name an object.
      const auto sa = words();
      const std::string& S = sa.first;
      const std::string& A = sa.second;
      return common(a, S, t, context, code, out,
                    [&](auto& r, auto& x) { return r + " = sum_" + A + "(&" + x[0] + ");"; });
    }
    if (n == "product" && a.size() == 1) {
      const auto sa = words();
      return common(a, sa.first, t, context, code, out,
                    [&](auto& r, auto& x) { return r + " = product_" + sa.second + "(&" + x[0] + ");"; });
    }
    // cat(k, A1, ..., An): the arrays one after the other along dimension k.
    if (n == "cat" && a.size() >= 2 && c.type.is<ET_ARRAY>()) {
      // The type word comes from the call's result, because the first argument is the dimension
      // number and not an array. With A for the array word, cat(1, X, Y) gives
      // cat_alloc_A((int)(1), &r, 2, &X, &Y), the 2 counting the arrays without the dimension.
      const std::string A = expTypeStr(c.type, true);
      return common(a, A, t, context, code, out, [&](auto& r, auto& x) {
        std::string s = "cat_alloc_" + A + "((int)(" + x[0] + "), &" + r + ", " + intString(long(x.size()) - 1);
        for (size_t k = 1; k < x.size(); ++k) s += ", &" + x[k];
        return s + ");";
      });
    }
    // fill(s, n1, ..., nk), zeros(n1, ..., nk), ones(n1, ..., nk): a new
    // array of those sizes with every element set.
    if ((n == "fill" && a.size() >= 2) || ((n == "zeros" || n == "ones") && !a.empty())) {
      if (!c.type.is<ET_ARRAY>()) fail();
      const std::string A = expTypeStr(c.type, true);
      // Index of the first size: fill has its value in front, zeros and ones have sizes only.
      // fill(v, 2, 3) allocates with the count 2 and the sizes 2 and 3, then fills with v;
      // zeros(2, 3) allocates the same shape and fills with 0.
      const size_t first = n == "fill" ? 1 : 0;
      return common(a, A, t, context, code, out, [&](auto& r, auto& x) {
        std::string s = "alloc_" + A + "(&" + r + ", " + intString(long(x.size() - first));
        for (size_t k = first; k < x.size(); ++k) s += ", (int)(" + x[k] + ")";
        const std::string v = n == "fill" ? x[0] : n == "zeros" ? "0" : "1";
        return s + "); fill_" + A + "(&" + r + ", " + v + ");";
      });
    }
    // linspace(x1, x2, n): n equally spaced Reals.
    if (n == "linspace" && a.size() == 3 && c.type.is<ET_ARRAY>()) {
      const std::string A = expTypeStr(c.type, true);
      return common(a, A, t, context, code, out, [&](auto& r, auto& x) {
        return "alloc_" + A + "(&" + r + ", 1, (int)(" + x[2] + ")); linspace_" + A + "(" + x[0] + ", " + x[1] +
               ", (int)(" + x[2] + "), &" + r + ");";
      });
    }
    // matrix(A): the first two dimensions of A (a vector is one column).
    if (n == "matrix" && a.size() == 1 && c.type.is<ET_ARRAY>()) {
      const std::string A = expTypeStr(c.type, true);
      const auto* at = ::Exp::typeof(a[0]).is<ET_ARRAY>();
      if (!at) fail();
      // Decides the column count: a vector of 4 elements becomes 4 by 1, while a 2 by 3 by 1 array
      // becomes 2 by 3.
      const bool twoDims = at->dimensions.size() >= 2;
      return common(a, A, t, context, code, out, [&](auto& r, auto& x) {
        const std::string cols = twoDims ? "size_of_dimension_" + A + "(" + x[0] + ", 2)" : "1";
        return "alloc_" + A + "(&" + r + ", 2, size_of_dimension_" + A + "(" + x[0] + ", 1), " + cols +
               "); matrix_" + A + "(&" + x[0] + ", &" + r + ");";
      });
    }
    if (n == "transpose" && a.size() == 1) {
      const auto sa = words();
      const std::string& S = sa.first;
      const std::string& A = sa.second;
      return common(a, A, t, context, code, out,
                    [&](auto& r, auto& x) { return "transpose_alloc_" + A + "(&" + x[0] + ",&" + r + ");"; });
    }
    // diagonal(v) of a vector known only when the code runs (a literal
    // vector became a matrix when it was typed).
    if (n == "diagonal" && a.size() == 1) {
      const std::string A = words().second;
      return common(a, A, t, context, code, out,
                    [&](auto& r, auto& x) { return "diagonal_alloc_" + A + "(&" + x[0] + ",&" + r + ");"; });
    }
    if (n == "symmetric" && a.size() == 1) {
      const std::string A = words().second;
      return common(a, A, t, context, code, out,
                    [&](auto& r, auto& x) { return "symmetric_alloc_" + A + "(&" + x[0] + ",&" + r + ");"; });
    }
    if (n == "cross" && a.size() == 2) {
      const auto sa = words();
      const std::string& S = sa.first;
      const std::string& A = sa.second;
      return common(a, A, t, context, code, out, [&](auto& r, auto& x) {
        return "cross_alloc_" + A + "(&" + x[0] + ",&" + x[1] + ",&" + r + ");";
      });
    }
    if (n == "qvx_get_field") {
      // The field index goes into the text as it stands, without the shift by 2 that unboxRecord
      // adds, so it must be a literal that already counts from the untagged pointer.
      if (a.size() != 2 || !a[1].is<ICONST>()) fail();
      const std::string i = intString(a[1].as<ICONST>().value);
      return common({a[0]}, "modelica_metatype", t, context, code, out, [&](auto& r, auto& x) {
        return r + " = QVX_FETCH(QVX_OFFSET(QVX_UNTAGPTR(" + x[0] + ")," + i + "));";
      });
    }
    // if_exp(c, a, b): one of two boxed values. The call is typed as the
    // unboxed value; what it gives is the box, which the caller unboxes.
    if (n == "if_exp" && a.size() == 3)
      return common(a, "modelica_metatype", t, context, code, out, [](auto& r, auto& x) {
        // The statements computing both values have already been emitted by this point, so the
        // condition chooses between results and does not skip the work of either.
        return r + " = " + x[0] + " ? " + x[1] + " : " + x[2] + ";";
      });
    if (n == "qvx_unbox_record") {
      if (a.size() != 1) fail();
      return unboxRecord(c, t, context, code, out);
    }
    if (n == "String") {
      if (a.size() != 4) fail();
      const ExpType ty = stringOperandType(a[0]);
      const std::string S = expTypeStr(ty, false);
      // The result's number is taken before those of the arguments, unlike in common. The
      // arguments are generated into a Code of their own and appended afterwards, ahead of the
      // conversion call.
      const std::string r = tempName(t++);
      std::vector<std::string> x;
      Code args;
      t = genExps(a, t, context, args, x);
      auto [L, isEnum] = ::Exp::printEnumLiteralArray(ty);
      const std::string tn = tempName(t++);
      append(code, args);
      code.decls.push_back("modelica_string " + r + ";");
      std::string v = x[0];
      // An enumeration needs its literal names at run time, so a table of them is declared and
      // passed right after the value. The number of tn is used up for other types too.
      if (isEnum) {
        code.decls.push_back("modelica_string " + tn + "[]=" + L + ";");
        v += "," + tn;
      }
      code.stmts.push_back(S + "_to_modelica_string(&" + r + "," + v + "," + x[1] + "," + x[2] + "," + x[3] + ");");
      out += r;
      return t;
    }
    if (n == "identity" && a.size() == 1) {
      const auto sa = words();
      const std::string& S = sa.first;
      const std::string& A = sa.second;
      return common(a, A, t, context, code, out,
                    [&](auto& r, auto& x) { return "identity_alloc_" + A + "(" + x[0] + ",&" + r + ");"; });
    }
    if (n == "promote" && a.size() == 2) {
      const auto sa = words();
      const std::string& S = sa.first;
      const std::string& A = sa.second;
      return common(a, A, t, context, code, out, [&](auto& r, auto& x) {
        return "promote_alloc_" + A + "(&" + x[0] + "," + x[1] + ",&" + r + ");";
      });
    }
    if (n == "abs" && a.size() == 1) {
      const auto sa = words();
      const std::string& S = sa.first;
      const std::string& A = sa.second;
      // fabs works on doubles; for an Integer operand the assignment converts the result back, and
      // a 32-bit value passes through a double exactly.
      return common(a, S, t, context, code, out, [&](auto& r, auto& x) { return r + " = fabs(" + x[0] + ");"; });
    }
    if ((n == "min" || n == "max") && (a.size() == 1 || a.size() == 2)) {
      const auto sa = words();
      const std::string& S = sa.first;
      const std::string& A = sa.second;
      if (a.size() == 1)
        return common(a, S, t, context, code, out,
                      [&](auto& r, auto& x) { return r + " = " + n + "_" + A + "(&" + x[0] + ");"; });
      return common(a, S, t, context, code, out, [&](auto& r, auto& x) {
        return r + " = " + n + "(((modelica_real)(" + x[0] + ")),((modelica_real)(" + x[1] + ")));";
      });
    }
    // pre and edge of an expression: the expression of the variables' pre
    // values (the runtime has a pre value only for a variable's slot).
    if ((n == "pre" || n == "edge") && a.size() == 1 && !a[0].is<CREF>()) {
      // An edge is true when the expression holds now and its left limit does not, so edge(e)
      // becomes e and not before. Both cases go back through genExp and need no temporary of their
      // own here.
      const DAE::Exp before = ::Exp::leftLimit(a[0]);
      if (n == "pre") return genExp(before, t, context, code, out);
      return genExp(LBINARY{a[0], AND{}, LUNARY{NOT{}, before}}, t, context, code, out);
    }
    // pre, change and edge of a reference read the variable's own slot,
    // whose pre value the runtime finds by its address: a cast or a
    // temporary has none (an Integer read as (modelica_integer)$k never
    // changed).
    if ((n == "pre" || n == "change" || n == "edge") && a.size() == 1 && a[0].is<CREF>()) {
      auto [r, subs] = compRefCstr(a[0].as<CREF>().componentRef);
      // Subscripts left over mean the name alone does not denote the variable's slot, so its
      // address could not be passed.
      if (!subs.empty()) fail();
      const std::string type = n == "pre" ? words().first : "modelica_boolean";
      // The cast stands outside the call, which keeps the slot itself as the operand. It arises
      // only for pre of an Integer, as change and edge give a Boolean: v =
      // (modelica_integer)pre(k).
      const std::string cast = type == "modelica_integer" ? "(modelica_integer)" : "";
      const std::string v = declareTemp(code, type, t++);
      code.stmts.push_back(v + " = " + cast + n + "(" + r + ");");
      out += v;
      return t;
    }
  } catch (const Failure&) {
    rollback(code, out, m);
    throw;
  }
  // No branch matched, so nothing has been written and there is nothing to roll back.
  fail();
}

}  // namespace detail

// Gives the C name for a built-in, or the name unchanged when it has no entry. For mod, rem and
// div any type other than Integer selects the _real form.
std::string builtinCallName(const std::string& name, const ExpType& type) {
  const bool i = type.is<ET_INT>() != nullptr;
  if (name == "mod" || name == "rem" || name == "div")
    return "modelica_" + name + (i ? "_integer" : "_real");
  if (name == "integer") return "modelica_integer_floor";
  // This is a cast and not a function name; it works as long as the caller writes the argument in
  // parentheses after it.
  if (name == "Integer") return "(modelica_integer)";
  if (name == "arctan") return "atan";
  if (name == "ln") return "log";
  if (name == "arcsin") return "asin";
  if (name == "arccos") return "acos";
  return name;
}

// Returns the combining function's name and the start value as C text, for Integer and Real only.
// genReduction sets its accumulator to the start before the loop, so an empty range yields that
// value: 0 for a sum, 1 for a product. It calls the named function for max and min, and uses
// operators for sum and product.
std::pair<std::string, std::string> makeReductionFunction(const std::string& name, const ExpType& type) {
  const bool i = type.is<ET_INT>();
  const bool r = type.is<ET_REAL>();
  if (!i && !r) fail();
  if (name == "product") return {i ? "intMul" : "realMul", "1"};
  if (name == "sum") return {i ? "intAdd" : "realAdd", "0"};
  // The Integer bounds are those of the 32-bit modelica_integer, the Real
  // ones the infinities, so that no element lies beyond the start.
  if (name == "max") return {"max", i ? "(-2147483647 - 1)" : "(-HUGE_VAL)"};
  if (name == "min") return {"min", i ? "2147483647" : "HUGE_VAL"};
  fail();
}

}  // namespace Codegen

// The expression code generator: dispatch over the expression forms,
// constants, conditional expressions, calls and casts, the reading of
// component references, subscripts and index specifications, and the targets
// of assignments.
#include <algorithm>
#include <utility>

#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "backend/DAELow.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"
#include "util/Util.hpp"

namespace Codegen {

using namespace DAE;

bool subsToScalar(const std::vector<Subscript>& subs) {
  for (const Subscript& s : subs)
    if (!s.is<INDEX>()) return false;
  return true;
}

namespace detail {

namespace {

constexpr long int32Max = 2147483647L;
constexpr long int32Min = -2147483648L;

// SCONST text: the literal already stands escaped as in the source; line
// ends become escapes so that the C literal stays on one line.
std::string stringLiteralText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// A relation of a zero crossing keeps its value between events (HELDLESS
// ... with the crossing's number), in all simulation code.
long genRelationMacro(const DAE::Exp& whole, bool isNew, long t, const Context& context, Code& code,
                      std::string& out) {
  const RELATION& r = whole.as<RELATION>();
  if (!isSimulationContext(context) || !isRealTypedRelation(r.op)) fail();
  // A crossing at its statement has the number of its mark.
  std::string atStatement;
  const bool marked = atStatementOperand(whole, atStatement);
  const std::optional<std::string> crossing =
      marked ? (atStatement.empty() ? std::nullopt : std::optional<std::string>(atStatement)) : zeroCrossingText(whole);
  if (!whenCode(context) && !crossing) fail();
  std::string macro;
  switch (r.op.ctor()) {
    case ctorIndex<Operator, LESS>(): macro = crossing ? "HELDLESS" : isNew ? "RELESS" : "RELATIONLESS"; break;
    case ctorIndex<Operator, LESSEQ>(): macro = crossing ? "HELDLESSEQ" : isNew ? "RELESSEQ" : "RELATIONLESSEQ"; break;
    case ctorIndex<Operator, GREATER>(): macro = crossing ? "HELDGREATER" : isNew ? "REGREATER" : "RELATIONGREATER"; break;
    case ctorIndex<Operator, GREATEREQ>():
      macro = crossing ? "HELDGREATEREQ" : isNew ? "REGREATEREQ" : "RELATIONGREATEREQ";
      break;
    default: fail();
  }
  if (marked && crossing) macro = statementRelationMacro(macro);
  const std::string a = genExpText(r.left, t, context, code);
  const std::string b = genExpText(r.right, t, context, code);
  const std::string v = declareTemp(code, "modelica_boolean", t);
  const std::string number = crossing ? *crossing + "," : "";
  code.stmts.push_back(macro + "(" + v + "," + number + a + "," + b + ");");
  out += v;
  return t + 1;
}

// The type of the value the code of e yields. A component reference may carry
// the type of the whole variable (an input of unknown size read at an index:
// `v[k]` is typed Real[:]); its code reads an element when every subscript is
// an index, and so does an indexed expression.
ExpType valueType(const DAE::Exp& e, const Context& context) {
  if (const auto* c = e.is<CREF>()) {
    if (!c->type.is<ET_ARRAY>()) return c->type;
    // A whole array of the model is copied as it stands.
    if (isSimulationContext(context) && !packageConstantName(c->componentRef)) return c->type;
    const std::vector<Subscript> subs = compRefCstr(c->componentRef).second;
    if (!subs.empty() && subsToScalar(subs)) return ::Exp::arrayEltType(c->type);
    return c->type;
  }
  if (const auto* a = e.is<ASUB>())
    return ::Exp::unliftArrayX(valueType(a->array, context), static_cast<long>(a->subscripts.size()));
  // A comparison of Strings is a Boolean.
  if (e.is<RELATION>() && ::Exp::typeof(e).is<ET_STRING>()) return ET_BOOL{};
  if (const auto* i = e.is<IFEXP>()) {
    ExpType type = valueType(i->thenBranch, context);
    if (type.is<ET_OTHER>()) type = valueType(i->elseBranch, context);
    return type;
  }
  return ::Exp::typeof(e);
}

long genIfExp(const IFEXP& e, long t, const Context& context, Code& code, std::string& out) {
  const std::string cv = genExpText(e.condition, t, context, code);
  const std::string cb = tempName(t++);
  // The temporary takes the type of a branch that knows its own: an
  // operator built by a rewriting pass may carry none.
  ExpType type = valueType(e.thenBranch, context);
  if (type.is<ET_OTHER>()) type = valueType(e.elseBranch, context);
  const std::string rt = expTypeStr(type, ::Exp::isArrayType(type));
  const std::string r = tempName(t++);
  code.stmts.push_back(cb + " = " + cv + ";");
  code.stmts.push_back("if (" + cb + ") {");
  code.decls.push_back("modelica_boolean " + cb + ";");
  code.decls.push_back(rt + " " + r + ";");
  const std::string tv = genExpText(e.thenBranch, t, context, code);
  code.stmts.push_back(r + " = " + tv + ";");
  code.stmts.push_back("}");
  code.stmts.push_back("else {");
  const std::string ev = genExpText(e.elseBranch, t, context, code);
  code.stmts.push_back(r + " = " + ev + ";");
  code.stmts.push_back("}");
  out += r;
  return t;
}

long genCall(const DAE::Exp& whole, long t, const Context& context, Code& code, std::string& out) {
  const CALL& c = whole.as<CALL>();
  // A crossing at its statement is the code of its relation or step
  // function.
  if (const DAE::Exp* x = DAELow::statementCrossingOperand(whole)) {
    // A Boolean function keeps its value at the statement between events;
    // its crossing is the sign of the value it would have now.
    if (DAELow::booleanCallCrossing(*x) && isSimulationContext(context)) {
      if (const std::optional<std::string> k = statementCrossingText(whole)) {
        std::string now;
        t = genExp(*x, t, context, code, now);
        const std::string v = declareTemp(code, "modelica_boolean", t);
        code.stmts.push_back(v + " = sim_statement_relation(" + *k + ", " + now + ", (" + now + ") ? 1.0 : -1.0);");
        out += v;
        return t + 1;
      }
    }
    // So does an Integer or enumeration function; its crossing turns
    // negative where the value it would have now differs.
    if (DAELow::discreteCallCrossing(*x) && isSimulationContext(context)) {
      if (const std::optional<std::string> k = statementCrossingText(whole)) {
        std::string now;
        t = genExp(*x, t, context, code, now);
        const std::string v = declareTemp(code, "modelica_integer", t);
        code.stmts.push_back(v + " = (modelica_integer)sim_statement_value(" + *k + ", (double)(" + now + "));");
        out += v;
        return t + 1;
      }
    }
    const StatementCrossing atStatement(whole);
    return genExp(*x, t, context, code, out);
  }
  const NoCrossingsInside noEventArguments(whole);
  auto callArgs = [&](long& t2, std::vector<std::string>& args) {
    for (size_t k = 0; k < c.arguments.size(); ++k)
      args.push_back(genCallArgument(c.path, k, c.arguments[k], t2, context, code));
  };
  if (c.tuple) {
    std::vector<std::string> args;
    callArgs(t, args);
    const std::string rt = generateReturnType(c.path);
    const std::string f = generateFunctionName(c.path);
    const std::string r = declareTemp(code, rt, t++);
    code.stmts.push_back(r + " = _" + f + "(" + join(args, ", ") + ");");
    out += r;
    return t;
  }
  if (c.builtin) {
    long t2 = t;
    if (attempt(code, out, t2, [&] { t2 = genBuiltin(whole, t2, context, code, out); })) return t2;
  }
  const std::string prefix = c.builtin ? "" : "_";
  if (c.type.is<ET_NORETCALL>()) {
    long t2 = t;
    if (attempt(code, out, t2, [&] {
          std::vector<std::string> args;
          callArgs(t2, args);
          generateReturnType(c.path);
          // Runtime routines keep their names; the C-name rule is for the
          // functions of the model.
          const auto* id = c.path.is<Absyn::IDENT>();
          const std::string f = c.builtin && id ? builtinCallName(id->name, c.type) : generateFunctionName(c.path);
          code.stmts.push_back(prefix + f + "(" + join(args, ", ") + ");");
          out += "/* NORETCALL */";
        }))
      return t2;
  }
  std::vector<std::string> args;
  callArgs(t, args);
  const std::string rt = generateReturnType(c.path);
  const auto* id = c.path.is<Absyn::IDENT>();
  const std::string f = c.builtin && id ? builtinCallName(id->name, c.type) : generateFunctionName(c.path);
  // A built-in function returns its value itself: the temporary has the C type
  // of the call (no result structure is declared for it anywhere).
  const std::string tempType = c.builtin ? expTypeStr(c.type, ::Exp::isArrayType(c.type)) : rt;
  const std::string r = declareTemp(code, tempType, t++);
  code.stmts.push_back(r + " = " + prefix + f + "(" + join(args, ", ") + ");");
  if (c.builtin && isSimulationContext(context))
    if (const std::optional<std::string> held = heldStepStatement(whole, r, args)) code.stmts.push_back(*held);
  out += c.builtin ? r : r + "." + rt + "_1";
  return t;
}

bool isIntegerPower(const BINARY& b) {
  return b.op.is<POW>() && ::Exp::typeof(b.left).is<ET_INT>() && ::Exp::typeof(b.right).is<ET_INT>();
}

long genCast(const CAST& c, long t, const Context& context, Code& code, std::string& out) {
  if (c.type.is<ET_INT>()) {
    out += "((modelica_int)";
    t = genExp(c.operand, t, context, code, out);
    out += ")";
    return t;
  }
  if (c.type.is<ET_REAL>()) {
    // An Integer power wanted as a Real is the Real power for a negative
    // exponent.
    if (const auto* b = c.operand.is<BINARY>(); b && isIntegerPower(*b)) {
      out += "integer_real_pow(";
      t = genExp(b->left, t, context, code, out);
      out += ", ";
      t = genExp(b->right, t, context, code, out);
      out += ")";
      return t;
    }
    out += "((modelica_real)";
    t = genExp(c.operand, t, context, code, out);
    out += ")";
    return t;
  }
  if (const auto* a = c.type.is<ET_ARRAY>()) {
    const std::string at = expTypeStr(a->elementType, true);
    const std::string r = tempName(t++);
    const std::string x = genExpText(c.operand, t, context, code);
    const std::string from = expShortTypeStr(::Exp::typeof(c.operand));
    const std::string to = expShortTypeStr(a->elementType);
    code.decls.push_back(at + " " + r + ";");
    code.stmts.push_back("cast_" + from + "_array_to_" + to + "(&" + x + ",&" + r + ");");
    out += r;
    return t;
  }
  fail();
}

long dispatch(const DAE::Exp& e, bool isNew, long t, const Context& context, Code& code, std::string& out) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>(): {
      const long v = e.as<ICONST>().value;
      // A literal outside the 32-bit modelica_integer is refused, never
      // truncated.
      if (v > int32Max || v < int32Min) fail();
      out += intString(v);
      return t;
    }
    case ctorIndex<DAE::Exp, RCONST>(): out += realString(e.as<RCONST>().value); return t;
    case ctorIndex<DAE::Exp, BCONST>(): out += e.as<BCONST>().value ? "(1)" : "(0)"; return t;
    case ctorIndex<DAE::Exp, SCONST>(): {
      const std::string v = tempName(t);
      code.stmts.push_back("init_modelica_string(&" + v + ",\"" + stringLiteralText(e.as<SCONST>().value) + "\");");
      code.decls.push_back("modelica_string " + v + ";");
      out += v;
      return t + 1;
    }
    case ctorIndex<DAE::Exp, CREF>(): {
      const CREF& c = e.as<CREF>();
      return genRhsCref(c.componentRef, c.type, t, context, code, out);
    }
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      return genBinary(b.left, b.op, b.right, t, context, code, out);
    }
    case ctorIndex<DAE::Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      return genUnary(u.op, u.operand, t, context, code, out);
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      return genLbinary(b.left, b.op, b.right, t, context, code, out);
    }
    case ctorIndex<DAE::Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      return genLunary(u.op, u.operand, t, context, code, out);
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& r = e.as<RELATION>();
      long t2 = t;
      if (attempt(code, out, t2, [&] { t2 = genRelationMacro(e, isNew, t2, context, code, out); })) return t2;
      return genRelation(r.left, r.op, r.right, t, context, code, out);
    }
    case ctorIndex<DAE::Exp, IFEXP>(): return genIfExp(e.as<IFEXP>(), t, context, code, out);
    case ctorIndex<DAE::Exp, CALL>(): return genCall(e, t, context, code, out);
    case ctorIndex<DAE::Exp, ARRAY>(): return genArray(e.as<ARRAY>(), t, context, code, out);
    case ctorIndex<DAE::Exp, MATRIX>(): return genMatrix(e.as<MATRIX>(), t, context, code, out);
    case ctorIndex<DAE::Exp, RANGE>(): return genRange(e.as<RANGE>(), t, context, code, out);
    case ctorIndex<DAE::Exp, TUPLE>():
      Debug::fprint("failtrace", "# Codegen.generateExpression: tuple not implemented\n");
      fail();
    case ctorIndex<DAE::Exp, CAST>(): return genCast(e.as<CAST>(), t, context, code, out);
    case ctorIndex<DAE::Exp, ASUB>(): return genAsub(e, t, context, code, out);
    case ctorIndex<DAE::Exp, SIZE>(): return genSize(e.as<SIZE>(), t, context, code, out);
    case ctorIndex<DAE::Exp, REDUCTION>(): return genReduction(e.as<REDUCTION>(), t, context, code, out);
    case ctorIndex<DAE::Exp, VALUEBLOCK>():
    case ctorIndex<DAE::Exp, LIST>():
    case ctorIndex<DAE::Exp, CONS>():
    case ctorIndex<DAE::Exp, META_TUPLE>():
    case ctorIndex<DAE::Exp, META_OPTION>():
    case ctorIndex<DAE::Exp, METARECORDCALL>(): return genMeta(e, t, context, code, out);
    default: fail();
  }
}

long genExpTop(const DAE::Exp& e, bool isNew, long t, const Context& context, Code& code, std::string& out) {
  RuntimeOptions::enter("Codegen.generateExpression");
  const Mark m = mark(code, out);
  try {
    return dispatch(e, isNew, t, context, code, out);
  } catch (const Failure&) {
    rollback(code, out, m);
  }
  const std::string text = ::Exp::printExpStr(e);
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprintln("failtrace", "# generateExpression failed");
    Debug::fprintln("failtrace", text);
    Debug::fprintln("failtrace", "");
  }
  Error::addMessage(Error::INTERNAL_ERROR, {"code  generation of expression " + text + " failed"});
  fail();
}

}  // namespace

long genExp(const DAE::Exp& exp, long counter, const Context& context, Code& code, std::string& out) {
  return genExpTop(exp, false, counter, context, code, out);
}

std::string genExpText(const DAE::Exp& exp, long& counter, const Context& context, Code& code) {
  std::string s;
  counter = genExp(exp, counter, context, code, s);
  return s;
}

long genExps(const std::vector<DAE::Exp>& exps, long t, const Context& context, Code& code,
             std::vector<std::string>& texts) {
  for (const DAE::Exp& e : exps) texts.push_back(genExpText(e, t, context, code));
  return t;
}

// ---------------------------------------------------------------------------
// Reading component references.

long genScalarRhsCref(const std::string& name, const ExpType& type, const std::vector<Subscript>& subs, long t,
                      const Context& context, Code& code, std::string& out) {
  std::vector<std::string> idx;
  long t2 = t;
  const Mark m = mark(code, out);
  try {
    t2 = genIndices(subs, t, context, code, idx);
  } catch (const Failure&) {
    rollback(code, out, m);
    // Each of the three forms tries the indices once.
    for (int i = 0; i < 2; ++i) {
      try {
        std::vector<std::string> again;
        genIndices(subs, t, context, code, again);
      } catch (const Failure&) {
      }
      rollback(code, out, m);
    }
    Debug::fprint("failtrace", "-generate_scalar_rhs_cref failed\n");
    fail();
  }
  const std::string a = expTypeStr(type, true);
  if (type.is<ET_COMPLEX>() && isPackageRecordConstant(name)) {
    if (idx.size() != 1) fail();
    out += "(*" + name + "_element(" + idx[0] + "))";
  } else if (idx.size() == 1)
    out += "(*" + a + "_element_addr1(&" + name + ", 1, " + idx[0] + "))";
  else if (idx.size() == 2)
    out += "(*" + a + "_element_addr2(&" + name + ", 2, " + join(idx, ", ") + "))";
  else
    out += "(*" + a + "_element_addr(&" + name + ", " + intString(static_cast<long>(idx.size())) + ", " +
           join(idx, ", ") + "))";
  return t2;
}

namespace {

// The address a box over a model variable's values is made on. Model data
// holds Strings as texts it may change (char*), the box as modelica_string.
std::string storageAddress(const ExpType& element, const std::string& variable) {
  if (element.is<ET_STRING>()) return "(modelica_string*)&" + variable;
  return "&" + variable;
}

long genArrayRhsCref(const std::string& name, const ExpType& type, const std::vector<Subscript>& subs, long t,
                     const Context& context, Code& code, std::string& out) {
  std::string spec;
  t = genIndexSpec(subs, t, context, code, spec);
  const std::string a = expTypeStr(type, true);
  const std::string r = declareTemp(code, a, t++);
  code.stmts.push_back("index_alloc_" + a + "(&" + name + ", &" + spec + ", &" + r + ");");
  out += r;
  return t;
}

long genRhsCrefGeneral(const ComponentRef& cref, const ExpType& type, long t, const Context& context, Code& code,
                       std::string& out) {
  auto [x, subs] = compRefCstr(cref);
  if (subs.empty()) {
    out += x;
    return t;
  }
  if (subsToScalar(subs)) return genScalarRhsCref(x, type, subs, t, context, code, out);
  return genArrayRhsCref(x, type, subs, t, context, code, out);
}

}  // namespace

// An element of a model array variable at subscripts that are not all
// constants: the variable's values are no array structure in model code, so
// the element is read (or written) in a box of the whole variable. None for
// other references.
static std::optional<long> genBoxedElement(const ComponentRef& cref, const ExpType& type, long t,
                                           const Context& context, Code& code, std::string& out,
                                           bool read = false) {
  const auto* id = cref.is<CREF_IDENT>();
  if (!id || !isSimulationContext(context) || packageConstantName(cref) || id->subscripts.empty() ||
      !subsToScalar(id->subscripts) || std::none_of(id->subscripts.begin(), id->subscripts.end(), [](const Subscript& s) {
        return !::Exp::isConst(s.as<INDEX>().exp);
      }))
    return std::nullopt;
  const ExpType& whole = type.is<ET_ARRAY>() ? type : id->type;
  const auto* a = whole.is<ET_ARRAY>();
  if (!a || a->dimensions.size() != id->subscripts.size() ||
      !std::all_of(a->dimensions.begin(), a->dimensions.end(), [](const auto& d) { return d.has_value(); }))
    return std::nullopt;
  long t2 = t;
  if (!attempt(code, out, t2, [&] {
        std::vector<std::string> sizes;
        for (const auto& d : a->dimensions) sizes.push_back(intString(*d));
        // Model data holds Integers and Booleans as Reals: the element is
        // read (or written) in a Real box.
        const ExpType boxType = realBoxedElement(a->elementType) ? ExpType(ET_REAL{}) : a->elementType;
        const std::string r = declareTemp(code, expTypeStr(boxType, true), t2++);
        code.stmts.push_back(expShortTypeStr(boxType) + "_array_create(&" + r + ", " +
                             storageAddress(boxType, modelVariableCName(cref)) + ", " +
                             intString(static_cast<long>(sizes.size())) + ", " + join(sizes, ", ") + ");");
        // An Integer read from its Real box is an Integer again (it may stand
        // as a subscript, which the index functions take as an int), a
        // Boolean a Boolean again.
        const char* cast = !read || !realBoxedElement(a->elementType) ? nullptr
                           : a->elementType.is<ET_BOOL>()             ? "modelica_boolean"
                                                                      : "modelica_integer";
        if (cast) out += std::string("((") + cast + ")";
        t2 = genScalarRhsCref(r, boxType, id->subscripts, t2, context, code, out);
        if (cast) out += ")";
      }))
    return std::nullopt;
  return t2;
}

// A part of a model array variable at positions known only at run time
// (v[2*k - 1:2*k] in a for loop): the part is taken from a box of the whole
// variable, whose elements lie in model data one after the other.
static long genModelSlice(const ComponentRef& cref, const ET_ARRAY& type, const std::vector<Subscript>& subs, long t,
                          const Context& context, Code& code, std::string& out) {
  const auto* id = cref.is<CREF_IDENT>();
  const auto* whole = id ? id->type.is<ET_ARRAY>() : nullptr;
  if (!whole || subs.size() > whole->dimensions.size()) fail();
  std::vector<std::string> sizes;
  for (const auto& d : whole->dimensions) {
    if (!d) fail();
    sizes.push_back(intString(*d));
  }
  const ExpType& element = whole->elementType;
  // Model data holds Integers and Booleans as Reals: the part is read from a
  // Real box, then converted.
  const bool boxed = realBoxedElement(element);
  if (!boxed && !element.is<ET_REAL>() && !element.is<ET_STRING>()) fail();
  const ExpType boxElement = boxed ? ExpType(ET_REAL{}) : element;
  const std::string boxArray = expTypeStr(boxElement, true);
  const std::string box = declareTemp(code, boxArray, t++);
  code.stmts.push_back(expShortTypeStr(boxElement) + "_array_create(&" + box + ", " +
                       storageAddress(boxElement, modelVariableCName(cref)) + ", " +
                       intString(static_cast<long>(sizes.size())) + ", " + join(sizes, ", ") + ");");
  // The dimensions the subscripts leave out are taken whole.
  std::vector<Subscript> all = subs;
  while (all.size() < whole->dimensions.size()) all.push_back(WHOLEDIM{});
  std::string spec;
  t = genIndexSpec(all, t, context, code, spec);
  const std::string part = declareTemp(code, boxArray, t++);
  code.stmts.push_back("index_alloc_" + boxArray + "(&" + box + ", &" + spec + ", &" + part + ");");
  if (!boxed) {
    out += part;
    return t;
  }
  const std::string r = declareTemp(code, expTypeStr(element, true), t++);
  code.stmts.push_back(std::string(element.is<ET_BOOL>() ? "cast_real_array_to_boolean(&" : "cast_real_array_to_integer(&") +
                       part + ", &" + r + ");");
  out += r;
  return t;
}

bool& nextTargetWritten() {
  static bool written = false;
  return written;
}

long genRhsCref(const ComponentRef& cref, const ExpType& type, long t, const Context& context, Code& code,
                std::string& out) {
  const bool written = std::exchange(nextTargetWritten(), false);
  long t2 = t;
  const bool done = attempt(code, out, t2, [&] {
    switch (type.ctor()) {
      case ctorIndex<ExpType, ET_INT>(): {
        auto [x, subs] = compRefCstr(cref);
        if (!subs.empty()) fail();
        out += "(modelica_integer)" + x;
        return;
      }
      case ctorIndex<ExpType, ET_ENUM>(): {
        if (std::optional<long> ordinal = tryCall([&] { return ::Exp::getEnumIndexfromCref(cref); })) {
          out += intString(*ordinal);
          return;
        }
        // A variable: its ordinal, which model data holds as a Real.
        auto [x, subs] = compRefCstr(cref);
        if (!subs.empty()) fail();
        out += "(modelica_integer)" + x;
        return;
      }
      case ctorIndex<ExpType, ET_ARRAY>(): {
        // A package constant is an array of its own, not model data.
        if (!isSimulationContext(context) || packageConstantName(cref)) fail();
        const ET_ARRAY& a = type.as<ET_ARRAY>();
        if (const std::vector<Subscript> part = compRefCstr(cref).second; !part.empty() && !subsToScalar(part)) {
          t2 = genModelSlice(cref, a, part, t2, context, code, out);
          return;
        }
        const std::string at = expTypeStr(a.elementType, true);
        const std::string w = expShortTypeStr(a.elementType);
        const std::string r = tempName(t2);
        std::vector<std::string> sizes;
        for (const auto& d : a.dimensions)
          if (d) sizes.push_back(intString(*d));
        // An element read at an index known at run time names the variable
        // by its C name.
        const std::vector<Subscript> subs = compRefCstr(cref).second;
        const bool indexed = !subs.empty() && subsToScalar(subs) &&
                             std::any_of(subs.begin(), subs.end(),
                                         [](const Subscript& s) { return !::Exp::isConst(s.as<INDEX>().exp); });
        const std::string x = indexed ? modelVariableCName(cref) : compRefCstr(cref).first;
        const std::string dims = intString(static_cast<long>(a.dimensions.size())) + ", " + join(sizes, ", ");
        if (integerValuedElement(a.elementType) && !indexed) {
          // Model data holds Integers as Reals: the box is a Real array,
          // converted.
          const std::string box = declareTemp(code, "real_array", t2 + 1);
          code.stmts.push_back("real_array_create(&" + box + ", &" + x + ", " + dims + ");");
          code.stmts.push_back("cast_real_array_to_integer(&" + box + ", &" + r + ");");
          code.inits.push_back(at + " " + r + ";");
          out += r;
          t2 += 2;
          return;
        }
        code.stmts.push_back(w + "_array_create(&" + r + ", " + storageAddress(a.elementType, x) + ", " + dims + ");");
        code.inits.push_back(at + " " + r + ";");
        out += r;
        t2 += 1;
        return;
      }
      case ctorIndex<ExpType, ET_FUNCTION>(): out += generateFunctionName(::Exp::crefToPath(cref)); return;
      case ctorIndex<ExpType, ET_FUNCTION_NAME>():
        out += "(modelica_fnptr)boxptr_" + generateFunctionName(::Exp::crefToPath(cref));
        return;
      default: fail();
    }
  });
  if (done) return t2;
  if (std::optional<long> boxed = genBoxedElement(cref, type, t, context, code, out, !written)) return *boxed;
  return genRhsCrefGeneral(cref, type, t, context, code, out);
}

// ---------------------------------------------------------------------------
// Subscripts and index specifications.

long genIndices(const std::vector<Subscript>& subs, long t, const Context& context, Code& code,
                std::vector<std::string>& texts) {
  // Each level of the list that fails reports: the first failing subscript
  // once as an index, then once for itself and every level before it.
  for (size_t k = 0; k < subs.size(); ++k) {
    const auto* i = subs[k].is<INDEX>();
    try {
      if (!i) fail();
      texts.push_back(genExpText(i->exp, t, context, code));
    } catch (const Failure&) {
      Debug::fprint("failtrace", "# generate_index failed\n");
      for (size_t l = 0; l <= k; ++l) Debug::fprint("failtrace", "# generate_indices failed\n");
      fail();
    }
  }
  return t;
}

long genIndexSpec(const std::vector<Subscript>& subs, long t, const Context& context, Code& code, std::string& out) {
  const Mark m = mark(code, out);
  try {
    // An empty specification would be "create_index_spec(&p, 0, );".
    if (subs.empty()) fail();
    std::vector<std::string> parts;
    for (size_t k = 0; k < subs.size(); ++k) {
      const Subscript& s = subs[k];
      try {
        if (s.is<WHOLEDIM>()) {
          parts.push_back("(1)");
          parts.push_back("(0)");
          parts.push_back("'W'");
        } else if (const auto* i = s.is<INDEX>()) {
          const std::string x = genExpText(i->exp, t, context, code);
          parts.push_back("(1)");
          parts.push_back("make_index_array(1, " + x + ")");
          parts.push_back("'S'");
        } else {
          const std::string x = genExpText(s.as<SLICE>().exp, t, context, code);
          const std::string size = declareTemp(code, "modelica_integer", t++);
          code.stmts.push_back(size + "=size_of_dimension_integer_array(" + x + ",1);");
          parts.push_back(size);
          parts.push_back("integer_array_make_index_array(&" + x + ")");
          parts.push_back("'A'");
        }
      } catch (const Failure&) {
        Debug::fprint("failtrace", "# generate_index_array failed\n");
        for (size_t l = 0; l <= k; ++l) Debug::fprint("failtrace", "# generate_indices_array failed\n");
        fail();
      }
    }
    const std::string p = declareTemp(code, "index_spec_t", t++);
    code.stmts.push_back("create_index_spec(&" + p + ", " + intString(static_cast<long>(subs.size())) + ", " +
                         join(parts, ", ") + ");");
    out += p;
    return t;
  } catch (const Failure&) {
    rollback(code, out, m);
    Debug::fprint("failtrace", "# generate_index_spec failed\n");
    fail();
  }
}

// ---------------------------------------------------------------------------
// Targets of assignments.

long genScalarLhsCref(const ExpType& type, const ComponentRef& cref, long t, const Context& context, Code& code,
                      std::string& out) {
  const Mark m = mark(code, out);
  try {
    auto [x, subs] = compRefCstr(cref);
    if (subs.empty()) {
      out += x;
      return t;
    }
    if (std::optional<long> boxed = genBoxedElement(cref, type, t, context, code, out)) return *boxed;
    try {
      return genScalarRhsCref(x, type, subs, t, context, code, out);
    } catch (const Failure&) {
      rollback(code, out, m);
    }
    const auto* id = cref.is<CREF_IDENT>();
    if (!id) fail();
    Debug::fprintln("gcge", "generating cref ccode");
    std::vector<std::string> idx;
    t = genIndices(id->subscripts, t, context, code, idx);
    const std::string a = expTypeStr(type, true);
    const std::string form =
        idx.size() == 1 ? "_element_addr1(&" : idx.size() == 2 ? "_element_addr2(&" : "_element_addr(&";
    out += "(*" + a + form + ModUtil::cName(id->ident) + ", " + intString(static_cast<long>(idx.size())) + ", " +
           join(idx, ", ") + "))";
    return t;
  } catch (const Failure&) {
    rollback(code, out, m);
  }
  Debug::fprint("failtrace", "# generate_scalar_lhs_cref failed\n");
  fail();
}

long genTupleLhsAssignment(const std::vector<DAE::Exp>& targets, const std::string& tuple, long position, long t,
                           const Context& context, Code& code) {
  for (const DAE::Exp& target : targets) {
    const auto* c = target.is<CREF>();
    const std::string field = tuple + ".targ" + intString(position);
    ++position;
    // An element at a position known only at run time (a[n]) is written
    // where its expression places it, as an assignment's target is.
    if (!c && target.is<ASUB>()) {
      const std::string x = [&] {
        const TargetWritten written(true);
        return genExpText(target, t, context, code);
      }();
      if (isSimulationContext(context) && ::Exp::arrayEltType(::Exp::typeof(target)).is<ET_STRING>())
        code.stmts.push_back("set_string_variable((char**)&" + x + ", " + field + ");");
      else
        code.stmts.push_back(x + " = " + field + ";");
      continue;
    }
    if (!c) fail();
    // An output left out ("_") is dropped.
    if (c->componentRef.is<WILD>()) continue;
    // In model code an array output goes to the array's elements, each a
    // variable of its own whose C name is the array's with the subscripts
    // spelled out as the names of the model are ("$lB" 1 "$c" 2 "$rB").
    const auto* arr = c->type.is<ET_ARRAY>();
    const auto* id = c->componentRef.is<CREF_IDENT>();
    if (arr && id && isSimulationContext(context) && id->subscripts.empty() && id->ident.starts_with("$")) {
      forEachKnownElement(*arr, field, [&](const std::vector<long>& subs, const std::string& read) {
        std::vector<std::string> texts;
        for (long i : subs) texts.push_back(intString(i));
        const ComponentRef element = CREF_IDENT{id->ident + "$lB" + join(texts, "$c") + "$rB", arr->elementType, {}};
        std::string x;
        t = genScalarLhsCref(arr->elementType, element, t, context, code, x);
        code.stmts.push_back(x + " = " + read + ";");
      });
      continue;
    }
    // A record of the model: each of its fields is a variable.
    if (isSimulationContext(context)) {
      const std::vector<std::string> fields = modelRecordFieldAssignments(c->componentRef, c->type, field);
      if (!fields.empty()) {
        code.stmts.insert(code.stmts.end(), fields.begin(), fields.end());
        continue;
      }
    }
    std::string x;
    t = genScalarLhsCref(c->type, c->componentRef, t, context, code, x);
    if (!isSimulationContext(context) && copiesRecordArrays(c->type, c->componentRef)) {
      t = genRecordAssignment(x, field, c->type, t, code);
      continue;
    }
    code.stmts.push_back(x + " = " + field + ";");
  }
  return t;
}

std::string cStringLiteralText(const std::string& s) { return stringLiteralText(s); }

}  // namespace detail

// ---------------------------------------------------------------------------
// The entries in record form.

ExpResult generateExpression(const DAE::Exp& exp, long counter, const Context& context) {
  detail::Code code;
  std::string out;
  counter = detail::genExp(exp, counter, context, code, out);
  return {detail::definitionOf(code), out, counter};
}

ExpResult generateExpression_new(const DAE::Exp& exp, long counter, const Context& context) {
  detail::Code code;
  std::string out;
  counter = detail::genExpTop(exp, true, counter, context, code, out);
  return {detail::definitionOf(code), out, counter};
}

std::tuple<CFunction, std::vector<std::string>, long> generateExpressions(const std::vector<DAE::Exp>& exps, long counter,
                                                                          const Context& context) {
  detail::Code code;
  std::vector<std::string> texts;
  counter = detail::genExps(exps, counter, context, code, texts);
  return {detail::definitionOf(code), texts, counter};
}

ExpResult generateScalarLhsCref(const ExpType& type, const ComponentRef& cref, long counter, const Context& context) {
  detail::Code code;
  std::string out;
  counter = detail::genScalarLhsCref(type, cref, counter, context, code, out);
  return {detail::definitionOf(code), out, counter};
}

ExpResult generateIndexSpec(const std::vector<Subscript>& subs, long counter, const Context& context) {
  detail::Code code;
  std::string out;
  counter = detail::genIndexSpec(subs, counter, context, code, out);
  return {detail::definitionOf(code), out, counter};
}

std::tuple<CFunction, std::vector<std::string>, long> generateIndices(const std::vector<Subscript>& subs,
                                                                      long counter, const Context& context) {
  detail::Code code;
  std::vector<std::string> texts;
  counter = detail::genIndices(subs, counter, context, code, texts);
  return {detail::definitionOf(code), texts, counter};
}

}  // namespace Codegen

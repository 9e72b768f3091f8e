// Array constructors, matrices, ranges, sizes, subscripted expressions and
// reductions.
#include <utility>

#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"

namespace Codegen {

using namespace DAE;

namespace detail {

const char* scalarElementCast(const ExpType& arrayType) {
  const auto* a = arrayType.is<ET_ARRAY>();
  if (!a) return nullptr;
  return a->elementType.is<ET_BOOL>() ? "(modelica_boolean)" : nullptr;
}

std::optional<DAE::Exp> subscriptedReference(const CREF& c) {
  const auto* id = c.componentRef.is<CREF_IDENT>();
  if (!id || id->subscripts.empty()) return std::nullopt;
  std::vector<DAE::Exp> indices;
  for (const Subscript& sub : id->subscripts) {
    const auto* i = sub.is<INDEX>();
    if (!i || ::Exp::typeof(i->exp).is<ET_ARRAY>()) return std::nullopt;
    indices.push_back(i->exp);
  }
  const ExpType whole = ET_ARRAY{::Exp::arrayEltType(c.type), {std::nullopt}};
  return DAE::Exp(ASUB{CREF{CREF_IDENT{id->ident, whole, {}}, whole}, std::move(indices)});
}

long genArray(const ARRAY& a, long t, const Context& context, Code& code, std::string& out) {
  std::vector<std::string> texts;
  t = genExps(a.elements, t, context, code, texts);
  const std::string n = intString(static_cast<long>(a.elements.size()));
  const std::string w = expTypeStr(a.type, true);
  expShortTypeStr(a.type);
  const std::string r = declareTemp(code, w, t++);
  // An array typed by its element type (the positions of a slice the
  // lookup writes for a whole dimension, {1, 2}) holds scalars.
  const bool scalar = a.scalar || !a.type.is<ET_ARRAY>();
  const std::string sp = scalar ? "scalar_" : "";
  const std::string amp = scalar ? "" : "&";
  // The elements of an array of Booleans pass through the variable
  // arguments as the element type: a model's variable is a Real slot (an
  // Integer's reference is cast already).
  if (const char* c = scalar ? scalarElementCast(a.type) : nullptr)
    for (std::string& x : texts) x = std::string(c) + "(" + x + ")";
  if (texts.empty())
    code.stmts.push_back("array_alloc_" + sp + w + "(&" + r + ", 0);");
  else
    code.stmts.push_back("array_alloc_" + sp + w + "(&" + r + ", " + n + ", " + amp + join(texts, ", " + amp) + ");");
  out += r;
  return t;
}

long genMatrix(const MATRIX& m, long t, const Context& context, Code& code, std::string& out) {
  const std::string w = expTypeStr(m.type, true);
  if (m.rows.empty() || (m.rows.size() == 1 && m.rows[0].empty())) {
    const std::string r = declareTemp(code, w, t++);
    code.stmts.push_back("alloc_" + w + "(&" + r + ",2,0,1);");
    out += r;
    return t;
  }
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : m.rows) {
    std::vector<std::string> temps;
    for (const auto& [e, scalar] : row) {
      const std::string x = genExpText(e, t, context, code);
      const std::string r = declareTemp(code, w, t++);
      code.stmts.push_back("promote_" + std::string(scalar ? "scalar_" : "") + w + "(" + (scalar ? "" : "&") + x +
                           ", 2, &" + r + ");");
      temps.push_back(r);
    }
    rows.push_back(std::move(temps));
  }
  std::vector<std::string> rowTemps;
  for (const auto& temps : rows) {
    const std::string r = declareTemp(code, w, t++);
    code.stmts.push_back("cat_alloc_" + w + "(2, &" + r + ", " + intString(static_cast<long>(temps.size())) + ", &" +
                         join(temps, ", &") + ");");
    rowTemps.push_back(r);
  }
  const std::string r = declareTemp(code, w, t++);
  code.stmts.push_back("cat_alloc_" + w + "(1, &" + r + ", " + intString(static_cast<long>(rowTemps.size())) + ", &" +
                       join(rowTemps, ", &") + ");");
  out += r;
  return t;
}

long genRange(const RANGE& r, long t, const Context& context, Code& code, std::string& out) {
  const std::string s = genExpText(r.start, t, context, code);
  const size_t afterStart = code.decls.size();
  std::string step = "1";
  if (r.step) step = genExpText(*r.step, t, context, code);
  const std::string e = genExpText(r.stop, t, context, code);
  const std::string w = expTypeStr(r.type, true);
  const std::string v = tempName(t++);
  const std::string decl = w + " " + v + ";";
  if (r.step)
    code.decls.push_back(decl);
  else
    code.decls.insert(code.decls.begin() + static_cast<long>(afterStart), decl);
  code.stmts.push_back("range_alloc_" + w + "(" + s + ", " + e + ", " + step + ", &" + v + ");");
  out += v;
  return t;
}

long genSize(const SIZE& s, long t, const Context& context, Code& code, std::string& out) {
  const auto* c = s.array.is<CREF>();
  if (!s.dimension) {
    // size(A): the vector of all sizes of A.
    const auto* at = ::Exp::typeof(s.array).is<ET_ARRAY>();
    if (!at) {
      Debug::fprint("failtrace", "#-- Codegen.generate_expression: size(X) not implemented");
      fail();
    }
    const std::string w = expTypeStr(::Exp::typeof(s.array), true);
    const std::string r = genExpText(s.array, t, context, code);
    const std::string v = declareTemp(code, "integer_array", t++);
    const long nd = static_cast<long>(at->dimensions.size());
    code.stmts.push_back("alloc_integer_array(&" + v + ", 1, " + intString(nd) + ");");
    for (long d = 1; d <= nd; ++d)
      code.stmts.push_back("*integer_array_element_addr1(&" + v + ", 1, " + intString(d) + ") = size_of_dimension_" +
                           w + "(" + r + "," + intString(d) + ");");
    out += v;
    return t;
  }
  if (!c) return genSubscriptedSize(s, t, context, code, out);
  // size(x[i], d) of a reference subscripted by scalar indices (a row of a
  // matrix): a size of the whole reference, as for x[i] written nested.
  if (auto sub = subscriptedReference(*c)) return genSubscriptedSize(SIZE{*sub, s.dimension}, t, context, code, out);
  const std::string r = genExpText(s.array, t, context, code);
  // A signed modelica_integer, so that 1 - size(a, 1) and comparisons of
  // sizes keep their sign.
  const std::string v = declareTemp(code, "modelica_integer", t++);
  const std::string w = expTypeStr(c->type, true);
  const std::string d = genExpText(*s.dimension, t, context, code);
  code.stmts.push_back(v + " = size_of_dimension_" + w + "(" + r + "," + d + ");");
  out += v;
  return t;
}

namespace {

std::optional<long> constantIndex(const std::vector<DAE::Exp>& l) {
  if (l.size() != 1) return std::nullopt;
  if (const auto* c = l[0].is<ICONST>()) return c->value;
  return std::nullopt;
}

// The element of y at the constant indices (innermost subscript first),
// bracketed by a saved and restored memory state.
long elementRead(const DAE::Exp& y, const std::vector<long>& indices, long t, const Context& context, Code& code,
                 std::string& out) {
  static const char* routines[] = {"", "_get(&", "_get_2D(&", "_get_3D(&", "_get_4D(&"};
  const std::string s = tempName(t++);
  const size_t stmtStart = code.stmts.size();
  const std::string yv = genExpText(y, t, context, code);
  const ExpType yt = ::Exp::typeof(y);
  const std::string ct = expTypeStr(yt, false);
  const std::string sw = expShortTypeStr(yt);
  const std::string v = tempName(t++);
  std::string read = v + " = " + sw + routines[indices.size()] + yv;
  for (long i : indices) read += ", " + intString(i - 1);
  read += ");";
  // A String element points into the memory the array was built in: that
  // memory is given back by the enclosing state, after its reader has copied
  // the text, not here.
  if (::Exp::arrayEltType(yt).is<DAE::ET_STRING>()) {
    code.decls.push_back(ct + " " + v + ";");
    code.stmts.push_back(read);
    out += v;
    return t;
  }
  code.decls.push_back(std::string(kMemoryStateType) + " " + s + ";");
  code.decls.push_back(ct + " " + v + ";");
  code.stmts.insert(code.stmts.begin() + static_cast<long>(stmtStart), s + " = get_memory_state();");
  code.stmts.push_back(read);
  code.stmts.push_back("restore_memory_state(" + s + ");");
  out += v;
  return t;
}

long nestedRead(const DAE::Exp& whole, long k, long t, const Context& context, Code& code, std::string& out) {
  // Peel k levels: the indices of the outermost first, then reversed.
  std::vector<long> outerFirst;
  const DAE::Exp* e = &whole;
  for (long l = 0; l < k; ++l) {
    const ASUB& a = e->as<ASUB>();
    outerFirst.push_back(*constantIndex(a.subscripts));
    e = &a.array;
  }
  std::vector<long> innerFirst(outerFirst.rbegin(), outerFirst.rend());
  return elementRead(*e, innerFirst, t, context, code, out);
}

}  // namespace

long genAsub(const DAE::Exp& whole, long t, const Context& context, Code& code, std::string& out) {
  const bool written = std::exchange(nextTargetWritten(), false);
  const ASUB& as = whole.as<ASUB>();
  const std::optional<long> c0 = constantIndex(as.subscripts);
  long t2 = t;
  if (const auto* c = as.array.is<CREF>()) {
    if (c0 && attempt(code, out, t2, [&] { t2 = elementRead(as.array, {*c0}, t2, context, code, out); })) return t2;
    // A package constant is an array of its own, read at the subscripts
    // below; a model variable's element is read from a box of its data.
    if (isSimulationContext(context) && !packageConstantName(c->componentRef) && attempt(code, out, t2, [&] {
          const ComponentRef sub = buildCrefFromAsub(c->componentRef, as.subscripts);
          // Model data holds Integers and Booleans as Reals: the element is
          // read (or written) in a Real box.
          ExpType boxType = c->type;
          // An Integer read from its Real box is an Integer again (it may
          // stand as a subscript, which the index functions take as an int),
          // a Boolean a Boolean again.
          const char* cast = nullptr;
          if (const auto* a = c->type.is<ET_ARRAY>(); a && realBoxedElement(a->elementType)) {
            boxType = ET_ARRAY{ET_REAL{}, a->dimensions};
            if (!written) cast = a->elementType.is<ET_BOOL>() ? "modelica_boolean" : "modelica_integer";
          }
          const std::string r = [&] {
            std::string x;
            t2 = genRhsCref(sub, boxType, t2, context, code, x);
            return x;
          }();
          std::vector<Subscript> subs;
          for (const DAE::Exp& i : as.subscripts) subs.push_back(::Exp::makeIndexSubscript(i));
          if (cast) out += std::string("((") + cast + ")";
          t2 = genScalarRhsCref(r, boxType, subs, t2, context, code, out);
          if (cast) out += ")";
        }))
      return t2;
    if (attempt(code, out, t2, [&] {
          if (written) nextTargetWritten() = true;
          t2 = genRhsCref(buildCrefFromAsub(c->componentRef, as.subscripts), c->type, t2, context, code, out);
        }))
      return t2;
  } else if (const auto* r = as.array.is<RANGE>()) {
    if (as.subscripts.size() == 1 && attempt(code, out, t2, [&] {
          const std::string s = tempName(t2++);
          const size_t stmtStart = code.stmts.size();
          const std::string xv = genExpText(as.array, t2, context, code);
          const std::string ct = expTypeStr(r->type, false);
          const std::string sw = expShortTypeStr(r->type);
          const std::string v = tempName(t2++);
          const std::string iv = genExpText(as.subscripts[0], t2, context, code);
          code.decls.push_back(std::string(kMemoryStateType) + " " + s + ";");
          code.decls.push_back(ct + " " + v + ";");
          code.stmts.insert(code.stmts.begin() + static_cast<long>(stmtStart), s + " = get_memory_state();");
          // The element routines count from 0.
          code.stmts.push_back(v + " = " + sw + "_get(&" + xv + ", (" + iv + ") - 1);");
          code.stmts.push_back("restore_memory_state(" + s + ");");
          out += v;
        }))
      return t2;
    if (c0 && attempt(code, out, t2, [&] { t2 = elementRead(as.array, {*c0}, t2, context, code, out); })) return t2;
  } else if (const auto* a = as.array.is<ARRAY>(); a && !c0) {
    // An element of an array of expressions (the elements a component of
    // an array of components chooses among) at positions known at run time.
    if (as.subscripts.size() <= 2 && attempt(code, out, t2, [&] {
          const std::string xv = genExpText(as.array, t2, context, code);
          std::vector<std::string> idx;
          for (const DAE::Exp& i : as.subscripts) idx.push_back(genExpText(i, t2, context, code));
          const std::string at = expTypeStr(a->type, true);
          out += "(*" + at + (idx.size() == 1 ? "_element_addr1(&" : "_element_addr2(&") + xv + ", " +
                 intString(static_cast<long>(idx.size())) + ", " + join(idx, ", ") + "))";
        }))
      return t2;
  } else if (as.array.is<ASUB>()) {
    if (c0) {
      long k = 1;
      const DAE::Exp* e = &as.array;
      while (k < 4) {
        const auto* inner = e->is<ASUB>();
        if (!inner || !constantIndex(inner->subscripts)) break;
        ++k;
        e = &inner->array;
      }
      for (; k >= 1; --k)
        if (attempt(code, out, t2, [&] { t2 = nestedRead(whole, k, t2, context, code, out); })) return t2;
    }
    if (attempt(code, out, t2, [&] { t2 = genSubscriptedRead(whole, t2, context, code, out); })) return t2;
  } else if (c0) {
    if (attempt(code, out, t2, [&] { t2 = elementRead(as.array, {*c0}, t2, context, code, out); })) return t2;
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprint("failtrace", "# Codegen.generate_expression: asub not implemented: " + ::Exp::printExp2Str(whole) + "\n");
  fail();
}

long genReduction(const REDUCTION& r, long t, const Context& context, Code& code, std::string& out) {
  const auto* id = r.path.is<Absyn::IDENT>();
  if (!id) fail();
  if (id->name == "array") return genArrayReduction(r, t, context, code, out);
  const ExpType et = ::Exp::unliftArray(::Exp::typeof(r.body));
  const std::string ct = expTypeStr(et, false);
  auto [g, start] = makeReductionFunction(id->name, et);
  const std::string x = tempName(t++);
  const std::string a = tempName(t++);
  const DAE::Exp X = makeCrefExpFromStringType(x, et);
  const DAE::Exp A = makeCrefExpFromStringType(a, et);
  // Sums and products combine with the arithmetic operators (checked for
  // Integers), maximum and minimum with the built-in calls.
  DAE::Exp combined = id->name == "sum"       ? DAE::Exp(BINARY{A, ADD{et}, X})
                 : id->name == "product" ? DAE::Exp(BINARY{A, MUL{et}, X})
                                         : DAE::Exp(CALL{Absyn::IDENT{g}, {A, X}, false, true, et, InlineType::NO_INLINE});
  // The iterator takes the type of the range's elements: an Integer
  // iterator would truncate a Real range and its step.
  const ExpType rangeType = ::Exp::arrayEltType(::Exp::typeof(r.range));
  const ExpType iteratorType = rangeType.is<ET_REAL>() ? rangeType : ExpType(ET_INT{});
  const Algorithm::Statement loop =
      Algorithm::STMT_FOR{iteratorType, false, r.iterator, r.range,
                          {Algorithm::STMT_ASSIGN{et, X, r.body}, Algorithm::STMT_ASSIGN{et, A, combined}}};
  const size_t before = code.stmts.size();
  t = genStmt(loop, t, context, code);
  // The declaration's start value holds once per call: a reduction inside a
  // loop (or inside another reduction) starts again on every pass.
  code.stmts.insert(code.stmts.begin() + static_cast<long>(before), a + " = " + start + ";");
  code.decls.push_back(ct + " " + x + ";");
  code.decls.push_back(ct + " " + a + "=" + start + ";");
  out += a;
  return t;
}

}  // namespace detail

}  // namespace Codegen

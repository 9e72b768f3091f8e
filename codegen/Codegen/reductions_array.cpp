// What the array constructors of reductions need: the constructor itself,
// and the sizes and elements of nested subscripts x[i][j] of an array that
// the constructor over a matrix reads.
//
// The array constructor of a reduction, array(e for i in start:step:stop):
// a temporary array with one element per pass of the range, filled by a
// range loop. A first loop over the range counts its passes (and, when the
// elements are arrays of a size the type does not tell, measures the first
// element); the array is allocated from that count; a second loop stores
// each element in its place. The bounds of the range are evaluated once,
// before both loops.
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "base/Builtin.hpp"

namespace Codegen::detail {

using namespace DAE;

namespace {

// Element types whose values live in the array itself (a string element
// would point into memory that the loop's memory state gives back).
bool storedByValue(const ExpType& t) { return t.is<ET_REAL>() || t.is<ET_INT>() || t.is<ET_BOOL>() || t.is<ET_ENUM>(); }

// The dimensions of a type, outermost first, through nested array types.
std::vector<std::optional<long>> allDimensions(const ExpType& type) {
  std::vector<std::optional<long>> dims;
  for (const ExpType* t = &type; const auto* a = t->is<ET_ARRAY>(); t = &a->elementType)
    dims.insert(dims.end(), a->dimensions.begin(), a->dimensions.end());
  return dims;
}

// The type of a value where the expression type says otherwise: a relation
// is Boolean (its operator carries the operands' type), a subscripted array
// loses one dimension per index, and an array constructor is its element's
// type with one more dimension in front (a reduction's expression type is
// that of its body).
ExpType valueType(const DAE::Exp& e) {
  if (e.is<RELATION>()) return ET_BOOL{};
  if (const auto* s = e.is<ASUB>()) {
    ExpType t = valueType(s->array);
    for (const DAE::Exp& i : s->subscripts)
      if (!::Exp::typeof(i).is<ET_ARRAY>()) t = ::Exp::unliftArray(t);
    return t;
  }
  const auto* r = e.is<REDUCTION>();
  const auto* id = r ? r->path.is<Absyn::IDENT>() : nullptr;
  if (!id || id->name != "array") return ::Exp::typeof(e);
  const ExpType body = valueType(r->body);
  std::vector<std::optional<long>> dims{std::nullopt};
  if (const auto* a = body.is<ET_ARRAY>()) {
    dims.insert(dims.end(), a->dimensions.begin(), a->dimensions.end());
    return ET_ARRAY{a->elementType, dims};
  }
  return ET_ARRAY{body, dims};
}

// For x[i1]...[ik], nested subscripts of a component reference x by scalar
// indices (innermost first): the reference and the indices.
const CREF* subscriptedCref(const DAE::Exp& e, std::vector<DAE::Exp>& indices) {
  const DAE::Exp* x = &e;
  std::vector<const ASUB*> levels;
  while (const auto* a = x->is<ASUB>()) {
    levels.push_back(a);
    x = &a->array;
  }
  const auto* c = x->is<CREF>();
  if (!c || levels.empty()) return nullptr;
  for (auto l = levels.rbegin(); l != levels.rend(); ++l)
    for (const DAE::Exp& i : (*l)->subscripts) {
      if (::Exp::typeof(i).is<ET_ARRAY>()) return nullptr;
      indices.push_back(i);
    }
  return c;
}

}  // namespace

namespace {

// size(e, d) of an array that an expression yields (a call, a literal, an
// array constructor): the size of the value built.
long valueSize(const SIZE& s, long t, const Context& context, Code& code, std::string& out) {
  const ExpType at = valueType(s.array);
  if (!at.is<ET_ARRAY>() || !s.dimension) fail();
  const Mark m = mark(code, out);
  try {
    const std::string r = genExpText(s.array, t, context, code);
    const std::string d = genExpText(*s.dimension, t, context, code);
    const std::string v = declareTemp(code, "modelica_integer", t++);
    code.stmts.push_back(v + " = size_of_dimension_" + expTypeStr(at, true) + "(" + r + "," + d + ");");
    out += v;
    return t;
  } catch (const Failure&) {
    rollback(code, out, m);
    throw;
  }
}

}  // namespace

long genSubscriptedSize(const SIZE& s, long t, const Context& context, Code& code, std::string& out) {
  std::vector<DAE::Exp> indices;
  const CREF* c = subscriptedCref(s.array, indices);
  if (!c) return valueSize(s, t, context, code, out);
  if (!s.dimension) fail();
  const Mark m = mark(code, out);
  try {
    const std::string r = genExpText(DAE::Exp(*c), t, context, code);
    const std::string v = declareTemp(code, "modelica_integer", t++);
    const std::string w = expTypeStr(c->type, true);
    const long k = static_cast<long>(indices.size());
    std::string d;
    if (const auto* ic = s.dimension->is<ICONST>())
      d = intString(ic->value + k);
    else
      d = "(" + genExpText(*s.dimension, t, context, code) + " + " + intString(k) + ")";
    code.stmts.push_back(v + " = size_of_dimension_" + w + "(" + r + "," + d + ");");
    out += v;
    return t;
  } catch (const Failure&) {
    rollback(code, out, m);
    throw;
  }
}

long genSubscriptedRead(const DAE::Exp& whole, long t, const Context& context, Code& code, std::string& out) {
  std::vector<DAE::Exp> indices;
  const CREF* c = subscriptedCref(whole, indices);
  if (!c) fail();
  return genRhsCref(buildCrefFromAsub(c->componentRef, indices), c->type, t, context, code, out);
}

long genArrayReduction(const REDUCTION& r, long t, const Context& context, Code& code, std::string& out) {
  const auto* range = r.range.is<RANGE>();
  if (!range) fail();
  const ExpType bodyType = valueType(r.body);
  const ExpType elem = ::Exp::arrayEltType(bodyType);
  if (!storedByValue(elem)) fail();
  const ExpType iterType = ::Exp::arrayEltType(range->type);
  if (!iterType.is<ET_INT>() && !iterType.is<ET_REAL>()) fail();
  const std::vector<std::optional<long>> dims = allDimensions(bodyType);
  bool measured = false;
  for (const auto& d : dims) measured = measured || !d;
  const std::string w = expTypeStr(elem, true);
  const std::string it = expTypeStr(iterType, false);

  const Mark m = mark(code, out);
  try {
    auto bound = [&](const DAE::Exp& e) -> DAE::Exp {
      if (e.is<ICONST>() || e.is<RCONST>()) return e;
      const std::string v = genExpText(e, t, context, code);
      const std::string b = declareTemp(code, it, t++);
      code.stmts.push_back(b + " = " + v + ";");
      return makeCrefExpFromStringType(b, iterType);
    };
    const DAE::Exp start = bound(range->start);
    std::optional<DAE::Exp> step;
    if (range->step) step = bound(*range->step);
    const DAE::Exp stop = bound(range->stop);
    const Algorithm::STMT_FOR loop{iterType, false, r.iterator, RANGE{range->type, start, step, stop}, {}};

    // The number of passes and the sizes of an element.
    const std::string n = declareTemp(code, "modelica_integer", t++);
    code.stmts.push_back(n + " = 0;");
    std::vector<std::string> sizes;
    for (const auto& d : dims) {
      if (!measured) {
        sizes.push_back(intString(*d));
        continue;
      }
      sizes.push_back(declareTemp(code, "modelica_integer", t++));
      code.stmts.push_back(sizes.back() + " = 0;");
    }
    t = genLoop(loop, t, context, code, [&](long t2, const Context& body, Code& c) {
      c.stmts.push_back(n + " = checked_integer_add(" + n + ", 1);");
      if (!measured) return t2;
      c.stmts.push_back("if (" + n + " == 1) {");
      const std::string x = genExpText(r.body, t2, body, c);
      for (size_t j = 0; j < sizes.size(); ++j)
        c.stmts.push_back(sizes[j] + " = size_of_dimension_" + w + "(" + x + ", " +
                          intString(static_cast<long>(j + 1)) + ");");
      c.stmts.push_back("}");
      return t2;
    });

    const std::string a = declareTemp(code, w, t++);
    std::string shape = n;
    for (const std::string& s : sizes) shape += ", " + s;
    code.stmts.push_back("alloc_" + w + "(&" + a + ", " + intString(static_cast<long>(dims.size() + 1)) + ", " +
                         shape + ");");
    // The number of scalars in one element.
    std::string block = "1";
    if (!sizes.empty()) {
      block = declareTemp(code, "modelica_integer", t++);
      std::string product = sizes[0];
      for (size_t j = 1; j < sizes.size(); ++j) product = "checked_integer_mul(" + product + ", " + sizes[j] + ")";
      code.stmts.push_back(block + " = " + product + ";");
    }
    const std::string k = declareTemp(code, "modelica_integer", t++);
    code.stmts.push_back(k + " = 0;");
    t = genLoop(loop, t, context, code, [&](long t2, const Context& body, Code& c) {
      const std::string x = genExpText(r.body, t2, body, c);
      c.stmts.push_back(k + " = " + k + " + 1;");
      if (dims.empty()) {
        c.stmts.push_back("(*" + w + "_element_addr1(&" + a + ", 1, " + k + ")) = " + x + ";");
        return t2;
      }
      if (measured) {
        std::vector<std::string> differs;
        for (size_t j = 0; j < sizes.size(); ++j)
          differs.push_back("size_of_dimension_" + w + "(" + x + ", " + intString(static_cast<long>(j + 1)) +
                            ") != " + sizes[j]);
        c.stmts.push_back("if (" + join(differs, " || ") +
                          ") modelica_runtime_error(\"array constructor elements differ in size\");");
      }
      c.stmts.push_back("copy_" + w + "_data_mem(&" + x + ", data_of_" + w + "(&" + a + ") + (size_t)(" + k +
                        " - 1) * " + block + ");");
      return t2;
    });
    out += a;
    return t;
  } catch (const Failure&) {
    rollback(code, out, m);
    throw;
  }
}

}  // namespace Codegen::detail

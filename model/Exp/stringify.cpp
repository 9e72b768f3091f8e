// Reference stringification: every reference becomes one part whose
// identifier is the reference's text without its last subscripts.
#include "model/Exp.hpp"
#include "base/RuntimeOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

// Order and length are kept, and an entry that stringifyCrefs hands back as it is keeps its node;
// the CALL case depends on both.
std::vector<DAE::Exp> stringifyList(const std::vector<DAE::Exp>& l) {
  std::vector<DAE::Exp> out;
  out.reserve(l.size());
  for (const auto& e : l) out.push_back(stringifyCrefs(e));
  return out;
}

// The operation again from its new operands, or itself when they are its own.
template <class R>
DAE::Exp rebuilt2(const DAE::Exp& e, const R& b, DAE::Exp l, DAE::Exp r) {
  // Handing back e keeps its identity, so untouched subtrees stay shared and the level above can
  // find its own operands unchanged too. One replaced reference deep in a tree therefore remakes
  // the nodes on the path to it and leaves its siblings alone.
  if (l.sameNode(b.left) && r.sameNode(b.right)) return e;
  return R{std::move(l), b.op, std::move(r)};
}
template <class R>
DAE::Exp rebuilt1(const DAE::Exp& e, const R& u, DAE::Exp x) {
  if (x.sameNode(u.operand)) return e;
  return R{u.op, std::move(x)};
}
// Compares node identity, not structure. Only the length of a bounds the loop, so b must be at
// least as long; two empty lists count as the same, which returns a call without arguments itself.
bool sameNodes(const std::vector<DAE::Exp>& a, const std::vector<DAE::Exp>& b) {
  for (size_t k = 0; k < a.size(); ++k)
    if (!a[k].sameNode(b[k])) return false;
  return true;
}

}  // namespace

// For x.y[3] the subscript 3 is set aside, the text is printed from x.y, and the single new
// identifier gets the 3 back as a real subscript. Subscripts on earlier parts are not set aside
// and belong to what is printed.
ComponentRef stringifyComponentRef(const ComponentRef& cref) {
  std::vector<Subscript> subs = crefLastSubs(cref);
  ComponentRef stripped = crefStripLastSubs(cref);
  std::string text = printComponentRefStr(stripped);
  // The type is asked of the full reference, since the new identifier no longer has the parts it
  // is worked out from.
  ExpType t = elaborateCrefQualType(cref);
  return CREF_IDENT{std::move(text), std::move(t), std::move(subs)};
}

std::vector<MatrixEntry> stringifyCrefsMatrix2(const std::vector<MatrixEntry>& row) {
  std::vector<MatrixEntry> out;
  out.reserve(row.size());
  for (const auto& [e, flag] : row) out.emplace_back(stringifyCrefs(e), flag);
  return out;
}

std::vector<std::vector<MatrixEntry>> stringifyCrefsMatrix(const std::vector<std::vector<MatrixEntry>>& rows) {
  std::vector<std::vector<MatrixEntry>> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back(stringifyCrefsMatrix2(r));
  return out;
}

// Rebuilds bottom-up. Operators and calls return e when no operand changed, while conditionals,
// arrays, matrices, ranges, tuples, casts and the other composite cases make a new node each time.
// A different node therefore does not prove that a reference was replaced, and an operator above
// such a node is remade as well.
DAE::Exp stringifyCrefs(const DAE::Exp& e) {
  RuntimeOptions::enter("Exp.stringifyCrefs");
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, CREF>(): {
      const CREF& c = e.as<CREF>();
      // References to functions keep their structure, whatever the trace flag says.
      if (c.type.is<ET_FUNCTION>() || c.type.is<ET_FUNCTION_NAME>()) return e;
      // A reference of one identifier is its own text already.
      if (c.componentRef.is<CREF_IDENT>() && !RuntimeOptions::traceFlag()) return e;
      // If stripping, printing or typing fails, the reference stays as it was. The expression's
      // own type is kept apart from the type given to the new identifier.
      if (auto s = tryCall([&] { return stringifyComponentRef(c.componentRef); })) return CREF{*s, c.type};
      return e;
    }
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      return rebuilt2(e, b, stringifyCrefs(b.left), stringifyCrefs(b.right));
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      return rebuilt2(e, b, stringifyCrefs(b.left), stringifyCrefs(b.right));
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& b = e.as<RELATION>();
      return rebuilt2(e, b, stringifyCrefs(b.left), stringifyCrefs(b.right));
    }
    case ctorIndex<DAE::Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      return rebuilt1(e, u, stringifyCrefs(u.operand));
    }
    case ctorIndex<DAE::Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      return rebuilt1(e, u, stringifyCrefs(u.operand));
    }
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      return IFEXP{stringifyCrefs(i.condition), stringifyCrefs(i.thenBranch), stringifyCrefs(i.elseBranch)};
    }
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      std::vector<DAE::Exp> args = stringifyList(c.arguments);
      // Has to come before args is moved into the new call.
      if (sameNodes(args, c.arguments)) return e;
      return CALL{c.path, std::move(args), c.tuple, c.builtin, c.type, c.inlineType};
    }
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): {
      const PARTEVALFUNCTION& c = e.as<PARTEVALFUNCTION>();
      return PARTEVALFUNCTION{c.path, stringifyList(c.arguments), c.type};
    }
    case ctorIndex<DAE::Exp, ARRAY>(): {
      const ARRAY& a = e.as<ARRAY>();
      return ARRAY{a.type, a.scalar, stringifyList(a.elements)};
    }
    case ctorIndex<DAE::Exp, MATRIX>(): {
      const MATRIX& m = e.as<MATRIX>();
      return MATRIX{m.type, m.rowCount, stringifyCrefsMatrix(m.rows)};
    }
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      std::optional<DAE::Exp> step;
      DAE::Exp start = stringifyCrefs(r.start);
      if (r.step) step = stringifyCrefs(*r.step);
      return RANGE{r.type, std::move(start), std::move(step), stringifyCrefs(r.stop)};
    }
    case ctorIndex<DAE::Exp, TUPLE>(): return TUPLE{stringifyList(e.as<TUPLE>().elements)};
    case ctorIndex<DAE::Exp, CAST>(): {
      const CAST& c = e.as<CAST>();
      return CAST{c.type, stringifyCrefs(c.operand)};
    }
    case ctorIndex<DAE::Exp, ASUB>(): {
      const ASUB& a = e.as<ASUB>();
      // Only the array is converted; the subscripts are passed on as they stand.
      return ASUB{stringifyCrefs(a.array), a.subscripts};
    }
    case ctorIndex<DAE::Exp, SIZE>(): {
      const SIZE& s = e.as<SIZE>();
      DAE::Exp arr = stringifyCrefs(s.array);
      // Without a dimension there is nothing to convert, and the result must keep it absent.
      if (!s.dimension) return SIZE{std::move(arr), std::nullopt};
      return SIZE{std::move(arr), stringifyCrefs(*s.dimension)};
    }
    case ctorIndex<DAE::Exp, REDUCTION>(): {
      const REDUCTION& r = e.as<REDUCTION>();
      return REDUCTION{r.path, stringifyCrefs(r.body), r.iterator, stringifyCrefs(r.range)};
    }
    // Constants and the kinds not listed above come back as the same node, without a look at their
    // operands.
    default: return e;
  }
}

}  // namespace Exp

// The flat model with every reached component reference turned into one
// identifier (its dotted text with "." replaced by "_"), so that it reads as
// a model without qualified names.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "base/Union.hpp"
#include "util/Util.hpp"

namespace DAEUtil {

// Rebuilds the flat model as new values and leaves its input untouched. Element conversion walks
// the element list and hands names to the reference conversion and right-hand sides to the
// expression conversion; elements with nested lists call back into the list walk. The two levels
// treat a reference that cannot be converted differently: inside an expression it is kept, while
// as the name of a variable or definition it fails the whole conversion.
DAE::ComponentRef toModelicaFormCref(const DAE::ComponentRef& cref) {
  require(!cref.is<DAE::WILD>());
  const std::string text = Util::stringReplaceChar(::Exp::printComponentRefStr(cref), ".", "_");
  // Subscripts are part of the printed text, so they end up inside the identifier and the new
  // reference has an empty subscript list: a.b[2] becomes the single identifier a_b[2].
  return DAE::CREF_IDENT{text, ::Exp::crefType(cref), {}};
}

// Recurses through the operand positions and builds a new node around the converted parts, with
// operators and types copied over. The order of the tests does not matter, since an expression has
// exactly one kind.
DAE::Exp toModelicaFormExp(const DAE::Exp& exp) {
  using namespace DAE;
  const auto conv = [](const std::vector<DAE::Exp>& list) {
    std::vector<DAE::Exp> out;
    out.reserve(list.size());
    for (const DAE::Exp& e : list) out.push_back(toModelicaFormExp(e));
    return out;
  };
  if (exp.is<CREF>()) {
    // A wildcard makes toModelicaFormCref fail; catching that here keeps the reference as it was,
    // so the surrounding expression is still converted.
    try {
      return CREF{toModelicaFormCref(exp.as<CREF>().componentRef), exp.as<CREF>().type};
    } catch (const Failure&) {
      return exp;
    }
  }
  if (exp.is<BINARY>()) {
    const auto& b = exp.as<BINARY>();
    return BINARY{toModelicaFormExp(b.left), b.op, toModelicaFormExp(b.right)};
  }
  if (exp.is<LBINARY>()) {
    const auto& b = exp.as<LBINARY>();
    return LBINARY{toModelicaFormExp(b.left), b.op, toModelicaFormExp(b.right)};
  }
  if (exp.is<RELATION>()) {
    const auto& b = exp.as<RELATION>();
    return RELATION{toModelicaFormExp(b.left), b.op, toModelicaFormExp(b.right)};
  }
  if (exp.is<UNARY>()) return UNARY{exp.as<UNARY>().op, toModelicaFormExp(exp.as<UNARY>().operand)};
  if (exp.is<LUNARY>()) return LUNARY{exp.as<LUNARY>().op, toModelicaFormExp(exp.as<LUNARY>().operand)};
  if (exp.is<IFEXP>()) {
    const auto& i = exp.as<IFEXP>();
    return IFEXP{toModelicaFormExp(i.condition), toModelicaFormExp(i.thenBranch),
                 toModelicaFormExp(i.elseBranch)};
  }
  if (exp.is<CALL>()) {
    // Copying the node first and replacing just its arguments keeps its other fields without
    // naming them; ARRAY below does the same with its elements.
    CALL c = exp.as<CALL>();
    c.arguments = conv(c.arguments);
    return c;
  }
  if (exp.is<ARRAY>()) {
    ARRAY a = exp.as<ARRAY>();
    a.elements = conv(a.elements);
    return a;
  }
  if (exp.is<TUPLE>()) return TUPLE{conv(exp.as<TUPLE>().elements)};
  if (exp.is<CAST>()) return CAST{exp.as<CAST>().type, toModelicaFormExp(exp.as<CAST>().operand)};
  // The array operand is converted, while the subscripts are copied as they stand.
  if (exp.is<ASUB>()) return ASUB{toModelicaFormExp(exp.as<ASUB>().array), exp.as<ASUB>().subscripts};
  if (exp.is<SIZE>())
    return SIZE{toModelicaFormExp(exp.as<SIZE>().array), toModelicaFormExpOpt(exp.as<SIZE>().dimension)};
  // Kinds not tested above come back whole, so references nested inside them keep their dotted
  // form.
  return exp;
}

// An absent expression stays absent, which lets optional bindings and the optional dimension of
// SIZE pass through without a test at the caller.
std::optional<DAE::Exp> toModelicaFormExpOpt(const std::optional<DAE::Exp>& exp) {
  if (!exp) return std::nullopt;
  return toModelicaFormExp(*exp);
}

namespace {

// Goes through the expression conversion rather than calling toModelicaFormCref, so that a
// wildcard on either side of an EQUEQUATION is kept instead of failing. The ET_OTHER type is just
// a wrapper that is dropped again, and as<CREF> holds because a CREF comes back as a CREF on both
// paths.
DAE::ComponentRef convertedEquCref(const DAE::ComponentRef& cref) {
  DAE::Exp e = toModelicaFormExp(DAE::CREF{cref, DAE::ET_OTHER{}});
  return e.as<DAE::CREF>().componentRef;
}

// Branches keep their number and order, as convertExps does for the conditions, so the two lists
// of an if-equation still match by position.
std::vector<std::vector<DAE::Element>> convertBranches(const std::vector<std::vector<DAE::Element>>& branches) {
  std::vector<std::vector<DAE::Element>> out;
  out.reserve(branches.size());
  for (const auto& b : branches) out.push_back(toModelicaFormElts(b));
  return out;
}

std::vector<DAE::Exp> convertExps(const std::vector<DAE::Exp>& exps) {
  std::vector<DAE::Exp> out;
  out.reserve(exps.size());
  for (const auto& e : exps) out.push_back(toModelicaFormExp(e));
  return out;
}

// Turns one element into exactly one element of the same kind and carries its source along. An
// element kind without a case reaches the final fail(), which ends the conversion of the whole
// list.
DAE::Element toModelicaFormElt(const DAE::Element& e) {
  using namespace DAE;
  if (e.is<VAR>()) {
    VAR v = e.as<VAR>();
    // Nothing catches a failure here, so a variable whose name is a wildcard stops the conversion.
    v.componentRef = toModelicaFormCref(v.componentRef);
    v.binding = toModelicaFormExpOpt(v.binding);
    return v;
  }
  if (e.is<DEFINE>()) {
    const auto& d = e.as<DEFINE>();
    return DEFINE{toModelicaFormCref(d.componentRef), toModelicaFormExp(d.exp), d.source};
  }
  if (e.is<INITIALDEFINE>()) {
    const auto& d = e.as<INITIALDEFINE>();
    return INITIALDEFINE{toModelicaFormCref(d.componentRef), toModelicaFormExp(d.exp), d.source};
  }
  if (e.is<EQUATION>()) {
    const auto& q = e.as<EQUATION>();
    return EQUATION{toModelicaFormExp(q.lhs), toModelicaFormExp(q.rhs), q.source};
  }
  if (e.is<COMPLEX_EQUATION>()) {
    const auto& q = e.as<COMPLEX_EQUATION>();
    return COMPLEX_EQUATION{toModelicaFormExp(q.lhs), toModelicaFormExp(q.rhs), q.source};
  }
  if (e.is<INITIAL_COMPLEX_EQUATION>()) {
    const auto& q = e.as<INITIAL_COMPLEX_EQUATION>();
    return INITIAL_COMPLEX_EQUATION{toModelicaFormExp(q.lhs), toModelicaFormExp(q.rhs), q.source};
  }
  if (e.is<INITIALEQUATION>()) {
    const auto& q = e.as<INITIALEQUATION>();
    return INITIALEQUATION{toModelicaFormExp(q.lhs), toModelicaFormExp(q.rhs), q.source};
  }
  if (e.is<EQUEQUATION>()) {
    const auto& q = e.as<EQUEQUATION>();
    return EQUEQUATION{convertedEquCref(q.cref1), convertedEquCref(q.cref2), q.source};
  }
  if (e.is<WHEN_EQUATION>()) {
    const auto& w = e.as<WHEN_EQUATION>();
    std::optional<Element> elsewhen;
    if (w.elsewhen) {
      // The elsewhen part is a single element, sent through the list conversion as a list of one.
      // That conversion returns one result per input, so the size check holds unless that rule is
      // changed.
      std::vector<Element> one = toModelicaFormElts({*w.elsewhen});
      require(one.size() == 1);
      elsewhen = one.front();
    }
    return WHEN_EQUATION{toModelicaFormExp(w.condition), toModelicaFormElts(w.equations), elsewhen, w.source};
  }
  if (e.is<IF_EQUATION>()) {
    const auto& i = e.as<IF_EQUATION>();
    return IF_EQUATION{convertExps(i.conditions), convertBranches(i.trueBranches),
                       toModelicaFormElts(i.elseBranch), i.source};
  }
  if (e.is<INITIAL_IF_EQUATION>()) {
    const auto& i = e.as<INITIAL_IF_EQUATION>();
    return INITIAL_IF_EQUATION{convertExps(i.conditions), convertBranches(i.trueBranches),
                               toModelicaFormElts(i.elseBranch), i.source};
  }
  if (e.is<ASSERT>()) {
    const auto& a = e.as<ASSERT>();
    return ASSERT{toModelicaFormExp(a.condition), toModelicaFormExp(a.message), a.source};
  }
  if (e.is<TERMINATE>()) return TERMINATE{toModelicaFormExp(e.as<TERMINATE>().message), e.as<TERMINATE>().source};
  if (e.is<COMP>()) {
    const auto& c = e.as<COMP>();
    return COMP{c.name, toModelicaFormElts(c.elements), c.source};
  }
  if (e.is<FUNCTION>()) {
    FUNCTION f = e.as<FUNCTION>();
    // front() on an empty vector is undefined, so a function without definitions fails here first.
    require(!f.definitions.empty());
    // Just the first definition is converted, and it must be a FUNCTION_DEF or a FUNCTION_EXT;
    // later definitions stay in the copy as they were. The reference points into f itself, which
    // works because each replacement is fully built before it is assigned over the old value.
    const FunctionDefinition& first = f.definitions.front();
    if (first.is<FUNCTION_DEF>()) {
      f.definitions.front() = FUNCTION_DEF{toModelicaFormElts(first.as<FUNCTION_DEF>().body)};
    } else if (first.is<FUNCTION_EXT>()) {
      const auto& x = first.as<FUNCTION_EXT>();
      f.definitions.front() = FUNCTION_EXT{toModelicaFormElts(x.body), x.externalDecl};
    } else {
      fail();
    }
    return f;
  }
  if (e.is<RECORD_CONSTRUCTOR>()) return e;
  if (e.is<ALGORITHM>()) {
    print("to_modelica_form_elts(ALGORITHM) not impl. yet\n");
    return e;
  }
  if (e.is<INITIALALGORITHM>()) {
    print("to_modelica_form_elts(INITIALALGORITHM) not impl. yet\n");
    return e;
  }
  fail();
}

}  // namespace

// Keeps order and length, one result per element. A failure in any element passes through, so no
// partial list is returned.
std::vector<DAE::Element> toModelicaFormElts(const std::vector<DAE::Element>& elements) {
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  for (const DAE::Element& e : elements) out.push_back(toModelicaFormElt(e));
  return out;
}

// Just the element list is converted; the functions stored beside it are passed on as they are.
DAE::DAElist toModelicaForm(const DAE::DAElist& dae) { return DAE::DAElist{toModelicaFormElts(dae.elements), dae.functions}; }

}  // namespace DAEUtil

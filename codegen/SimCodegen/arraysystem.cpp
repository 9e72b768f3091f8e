// Blocks that are one array equation (copied into the array variable) or
// one algorithm section (its statements), tried before the Jacobian forms.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "base/Builtin.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace SimCodegen {

namespace {

// Both generators below report this text when anything inside their try block fails, so it does
// not tell which step went wrong.
const std::string arrayFormText = "array equations currently only supported on form v = functioncall(...)";

// The references must all name the same variable once the last subscript
// text of each is removed; the first reference, unstripped.
DAE::ComponentRef sameVariable(const std::vector<DAE::ComponentRef>& refs) {
  // An empty list has no reference to return, so an empty array or matrix literal ends here as a
  // failure.
  if (refs.empty()) fail();
  std::vector<DAE::ComponentRef> stripped;
  for (const DAE::ComponentRef& r : refs) stripped.push_back(Exp::crefStripLastSubsStringified(r));
  // Nothing is kept from the reduction. It runs for its comparison, which rejects the list when
  // two stripped references differ.
  Util::listReduce(stripped, [](const DAE::ComponentRef& a, const DAE::ComponentRef& b) {
    return Exp::crefEqualReturn(a, b);
  });
  // The result still has its subscripts because the matrix case strips again. Each row's first
  // reference goes back through this function, and a reference stripped here would then lose its
  // subscripts twice.
  return refs.front();
}

}  // namespace

bool singleArrayEquation2(const std::vector<DAELow::Equation>& eqns) {
  // An empty list passes as true. generateSingleArrayEqnCode rejects that case itself, and it
  // works from the first entry only.
  for (const DAELow::Equation& e : eqns)
    if (!e.is<DAELow::ARRAY_EQUATION>()) return false;
  return true;
}

bool singleArrayEquation(const DAELow::DAELow& sub) { return singleArrayEquation2(DAELow::equationList(sub.orderedEqs)); }

bool singleAlgorithmSection(const DAELow::DAELow& sub) {
  return singleAlgorithmSection2(DAELow::equationList(sub.orderedEqs));
}

DAE::ComponentRef getVectorizedCrefFromExpMatrix(const std::vector<DAE::MatrixEntry>& row) {
  std::vector<DAE::ComponentRef> refs;
  for (const DAE::MatrixEntry& e : row) refs.push_back(Exp::expCrefTuple(e));
  return sameVariable(refs);
}

DAE::ComponentRef getVectorizedCrefFromExp(const DAE::Exp& e) {
  std::vector<DAE::ComponentRef> refs;
  if (const auto* a = e.is<DAE::ARRAY>()) {
    for (const DAE::Exp& x : a->elements) refs.push_back(Exp::expCref(x));
  } else if (const auto* m = e.is<DAE::MATRIX>()) {
    // Each row is first reduced to one reference, then the rows are compared with each other, so
    // every element of the matrix has to name the same variable.
    for (const auto& row : m->rows) refs.push_back(getVectorizedCrefFromExpMatrix(row));
  } else {
    // Any other kind of expression fails. The code generator uses that failure as its test for
    // whether a side is a vector of one variable.
    fail();
  }
  return sameVariable(refs);
}

std::pair<DAE::Exp, DAE::Exp> solveTrivialArrayEquation(const DAE::ComponentRef& v, const DAE::Exp& e1,
                                                        const DAE::Exp& e2) {
  try {
    // The two sides become one difference, so the terms with v can be collected whichever side
    // they stood on.
    const DAE::Exp r = Exp::simplify(DAE::BINARY{e1, DAE::SUB_ARR{Exp::typeof(e1)}, e2});
    auto [with, without] = Exp::getTermsContainingX(r, DAE::CREF{v, DAE::ET_OTHER{}});
    // The split counts only when the terms with v are exactly a bare reference. With something
    // like 2*v the original sides go back unchanged, as they do when the algebra fails, so the
    // caller gets a usable pair in each case.
    if (with.is<DAE::CREF>()) return {with, without};
  } catch (const Failure&) {
  }
  return {e1, e2};
}

// The reference compared decides which side is the unknown, while written supplies the C name that
// receives the data. The one caller here passes the same reference for both.
Codegen::StmtResult generateSingleArrayEqnCode2(const DAE::ComponentRef& compared, const DAE::ComponentRef& written,
                                                const DAE::Exp& e1, const DAE::Exp& e2, long cgId) {
  auto isCompared = [&](const DAE::Exp& e) {
    const auto* c = e.is<DAE::CREF>();
    return c && Exp::crefEqual(compared, c->componentRef);
  };
  auto isVector = [](const DAE::Exp& e) { return succeeds([&] { getVectorizedCrefFromExp(e); }); };
  // The four cases, each naming the side that holds the value.
  std::vector<const DAE::Exp*> values;
  // Order matters: a side that is the reference itself is preferred to a side that is an array of
  // elements. For v = {x[1], x[2]} the right side is queued first as the value, and the left side
  // only as a later attempt.
  if (isCompared(e1)) values.push_back(&e2);
  if (isCompared(e2)) values.push_back(&e1);
  if (isVector(e2)) values.push_back(&e1);
  if (isVector(e1)) values.push_back(&e2);
  for (const DAE::Exp* value : values) {
    // A failure while generating one candidate only moves on to the next. The try therefore covers
    // the name, the expression and the type queries.
    try {
      const std::string name = Exp::printComponentRefStr(written);
      auto [f, text, cg] = Codegen::generateExpression(*value, cgId, Codegen::simContext);
      // Model data holds Integers and Booleans as Reals.
      if (const std::optional<std::string> cast = Codegen::castToModelData(::Exp::arrayEltType(Exp::typeof(*value)))) {
        // The temporary takes the number cg, so cg + 1 must be returned to keep later names
        // distinct. With cg = 7 the code declares tmp7, casts into it, copies it to the variable
        // and returns 8. The two returns without a temporary pass cg on unchanged.
        const std::string r = "tmp" + intString(cg);
        f = Codegen::cAddVariables(f, {"real_array " + r + ";"});
        return {Codegen::cAddStatements(f, {*cast + "(&" + text + ", &" + r + ");",
                                            "copy_real_array_data_mem(&" + r + ", &" + name + ");"}),
                cg + 1};
      }
      // Each String variable keeps its own copy of its text.
      if (::Exp::arrayEltType(Exp::typeof(*value)).is<DAE::ET_STRING>())
        return {Codegen::cAddStatements(f, {"set_string_array_variables(&" + text + ", &" + name + ");"}), cg};
      return {Codegen::cAddStatements(f, {"copy_real_array_data_mem(&" + text + ", &" + name + ");"}), cg};
    } catch (const Failure&) {
    }
  }
  // The trace shows both references and both sides before failing. The caller catches the failure
  // and adds its own message.
  print("generate_single_array_eqn_code2(" + Exp::printComponentRefStr(compared) + ", " +
        Exp::printComponentRefStr(written) + ", " + Exp::printExpStr(e1) + ", " + Exp::printExpStr(e2) + ") failed\n");
  fail();
}

Codegen::StmtResult generateSingleArrayEqnCode(const DAELow::DAELow& sub, long cgId) {
  try {
    const std::vector<DAELow::Equation> eqns = DAELow::equationList(sub.orderedEqs);
    if (eqns.empty()) fail();
    const auto* a = eqns.front().is<DAELow::ARRAY_EQUATION>();
    if (!a) fail();
    // The index in the equation counts from 0 while this lookup is one higher, so index 0 reads
    // entry 1.
    const DAELow::MultiDimEquation& md = sub.arrayEqs.get(a->index + 1);
    const std::vector<DAELow::Var> vars = DAELow::varList(sub.orderedVars);
    if (vars.empty()) fail();
    // The first unknown of the block stands for the whole array: without its last subscripts, a[1]
    // gives the name of a. The printed name becomes a plain identifier with no subscripts, the
    // form in which the sides are searched for it.
    const std::string s = DAELow::generatedName(
        Exp::printComponentRefStr(Exp::crefStripLastSubs(DAELow::varOrigCref(vars.front()))));
    const DAE::ComponentRef v = DAE::CREF_IDENT{s, DAE::ET_OTHER{}, {}};
    auto [l, r] = solveTrivialArrayEquation(v, md.left, md.right);
    return generateSingleArrayEqnCode2(v, v, l, r, cgId);
  } catch (const Failure&) {
  }
  Error::addMessage(Error::INTERNAL_ERROR, {arrayFormText});
  fail();
}

Codegen::StmtResult generateSingleAlgorithmCode(bool genDiscrete, const DAELow::DAELow& sub, long cgId) {
  try {
    const std::vector<DAELow::Equation> eqns = DAELow::equationList(sub.orderedEqs);
    if (eqns.empty()) fail();
    const auto* a = eqns.front().is<DAELow::ALGORITHM>();
    if (!a) fail();
    const Algorithm::Algorithm& alg = sub.algorithms.get(a->index + 1);
    std::vector<DAE::ComponentRef> blockRefs, outRefs;
    for (const DAELow::Var& v : DAELow::varList(sub.orderedVars)) blockRefs.push_back(DAELow::varCref(v));
    // An output that is not a plain reference is expected to fail here and ends in the general
    // message.
    for (const DAE::Exp& o : a->out) outRefs.push_back(Exp::expCref(o));
    const DAE::Element element = DAE::ALGORITHM{alg, a->source};
    // The comparison ignores order: unknowns x, y match outputs y, x. Unknowns x, u against
    // outputs x, y do not match, since running the statements would not compute u.
    if (Util::listSetEqualOnTrue(blockRefs, outRefs, [](const DAE::ComponentRef& x, const DAE::ComponentRef& y) {
          return Exp::crefEqual(x, y);
        })) {
      const Codegen::Context context{Codegen::SIM_CODE{genDiscrete}, Codegen::ExpMode::MODE_NORMAL,
                                     Codegen::OUTSIDE_LOOP{}};
      return Codegen::generateAlgorithm(element, cgId, context);
    }
    // This message is followed by the general one below, because control leaves the try block
    // normally and reaches the same exit.
    Error::addMessage(Error::INTERNAL_ERROR, {"Inverse Algorithm needs to be solved for in " +
                                              DAEUtil::dumpAlgorithmsStr({element}) +
                                              ". This is not implemented yet.\n"});
  } catch (const Failure&) {
  }
  Error::addMessage(Error::INTERNAL_ERROR, {arrayFormText});
  fail();
}

std::vector<DAELow::Equation> removeArrayEquationIndex(const std::vector<DAELow::Equation>& eqns, long index) {
  std::vector<DAELow::Equation> out;
  for (const DAELow::Equation& e : eqns) {
    const auto* a = e.is<DAELow::ARRAY_EQUATION>();
    // Every array equation with this index is dropped, not just the first. Other equations keep
    // their order, and an index that does not occur gives a plain copy.
    if (!(a && a->index == index)) out.push_back(e);
  }
  return out;
}

}  // namespace SimCodegen

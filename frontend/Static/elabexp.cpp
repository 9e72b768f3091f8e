// The expression driver: one ordered list of cases per syntactic form. A
// case starts again from the driver's inputs; after the last case of a form
// the diagnostic case traces the expression and fails.
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "frontend/MetaUtil.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ErrorRetry.hpp"
#include "base/OptionsMap.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Static {

namespace {

using Types::Const;
using Types::Type;

Type basic(const Types::TType& kind) { return Type{kind, std::nullopt}; }

Types::Properties constProps(const Types::TType& kind) { return Types::PROP{basic(kind), Const::C_CONST}; }

// The single properties of an operand; a tuple fails the case.
const Types::PROP& single(const Types::Properties& p) {
  const auto* prop = p.is<Types::PROP>();
  if (!prop) fail();
  return *prop;
}

// An operator applied to the result of a function with several outputs:
// reports the operand types the way an unresolvable operator does, then
// fails.
void refuseTupleOperands(const Absyn::Exp& whole,
                         const std::vector<std::pair<DAE::Exp, Types::Properties>>& operands) {
  bool tuple = false;
  for (const auto& o : operands) tuple = tuple || o.second.is<Types::PROP_TUPLE>() != nullptr;
  if (!tuple) return;
  std::vector<std::string> exps, types;
  for (const auto& o : operands) {
    exps.push_back(Exp::printExpStr(o.first));
    types.push_back(Types::unparseType(Types::getPropType(o.second)));
  }
  Error::addMessage(Error::UNRESOLVABLE_TYPE, {Dump::printExpStr(whole) + " (expressions :" +
                                                   Util::stringDelimitList(exps, ", ") + " types: " +
                                                   Util::stringDelimitList(types, ", ") + ")"});
  fail();
}

template <class R>
DAE::Exp makeBinary(const DAE::Exp& a, const DAE::Operator& op, const DAE::Exp& b) {
  return R{a, op, b};
}
template <class R>
DAE::Exp makeUnary(const DAE::Operator& op, const DAE::Exp& a) {
  return R{op, a};
}

// An Integer raised to a constant negative Integer: its value is the Real
// power (2^(-1) is 0.5), so the operation takes the Real row.
bool negativeConstantExponent(const Types::PROP& base, const DAE::Exp& exponent, const Types::PROP& p) {
  if (p.constness != Const::C_CONST || !base.type.kind.is<Types::T_INTEGER>() || !p.type.kind.is<Types::T_INTEGER>())
    return false;
  const auto* i = Exp::simplify(exponent).is<DAE::ICONST>();
  return i && i->value < 0;
}

bool integerPowRow(const OperatorCandidate& c) {
  const auto* pw = c.op.is<DAE::POW>();
  return pw && pw->type.is<DAE::ET_INT>();
}

// BINARY, LBINARY and RELATION share their steps; only the record built and
// the relation's warning differ.
// The steps of a binary operator once its operands are elaborated: the
// operator chosen for their types, the call it may stand for, the constant
// evaluation, and for a relation the warning of an unsafe comparison.
auto applyBinary(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& whole, const DAE::Exp& e1,
                 const Types::Properties& props1, Absyn::Operator op, const DAE::Exp& e2,
                 const Types::Properties& props2, bool impl,
                 DAE::Exp (*build)(const DAE::Exp&, const DAE::Operator&, const DAE::Exp&), bool relation) {
  refuseTupleOperands(whole, {{e1, props1}, {e2, props2}});
  const Types::PROP p1 = single(props1);
  const Types::PROP p2 = single(props2);
  const Const c = Types::constAnd(p1.constness, p2.constness);
  auto [cache3, candidates] = operators(cache, op, env, p1.type, p2.type);
  if (op == Absyn::Operator::POW && negativeConstantExponent(p1, e2, p2)) std::erase_if(candidates, integerPowRow);
  auto [op2, operands, resultType] = deoverload(candidates, {{e1, p1.type}, {e2, p2.type}}, whole);
  if (operands.size() != 2) fail();
  const DAE::Exp e = replaceOperatorWithFcall(build(operands[0], op2, operands[1]), c);
  auto result = cevalIfConstant(cache3, e, Types::PROP{resultType, c}, c, impl, env);
  if (relation) warnUnsafeRelations(c, p1.type, p2.type, operands[0], operands[1], op2);
  return result;
}

ExpResult elabBinary(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& whole,
                     const Absyn::Exp& exp1, Absyn::Operator op, const Absyn::Exp& exp2, bool impl,
                     const SymbolTableOpt& st, bool doVect,
                     DAE::Exp (*build)(const DAE::Exp&, const DAE::Operator&, const DAE::Exp&), bool relation) {
  auto [cache1, e1, props1, st1, dae1] = elabExp(cache, env, exp1, impl, st, doVect);
  auto [cache2, e2, props2, st2, dae2] = elabExp(cache1, env, exp2, impl, st1, doVect);
  auto [cache4, e3, props3] = applyBinary(cache2, env, whole, e1, props1, op, e2, props2, impl, build, relation);
  return {cache4, e3, props3, st2, DAEUtil::joinDaes(dae1, dae2)};
}

// A left-deep chain ((a + b) + c) + ... of one operator, its levels from the
// top down to the lowest, whose left operand is not of the chain; empty when
// the chain is shorter than `chainMin` levels.
constexpr size_t chainMin = 16;
std::vector<const Absyn::Exp*> chainLevels(const Absyn::Exp& whole, Absyn::Operator op) {
  std::vector<const Absyn::Exp*> levels{&whole};
  for (;;) {
    const auto* b = levels.back()->as<Absyn::BINARY>().exp1.is<Absyn::BINARY>();
    if (!b || b->op != op) break;
    levels.push_back(&levels.back()->as<Absyn::BINARY>().exp1);
  }
  if (levels.size() < chainMin) levels.clear();
  return levels;
}

// Whether both operands are Real scalars or both Integer scalars.
bool sameNumberType(const Types::Properties& p1, const Types::Properties& p2) {
  const auto* a = p1.is<Types::PROP>();
  const auto* b = p2.is<Types::PROP>();
  if (!a || !b) return false;
  if (a->type.kind.is<Types::T_REAL>()) return b->type.kind.is<Types::T_REAL>();
  return a->type.kind.is<Types::T_INTEGER>() && b->type.kind.is<Types::T_INTEGER>();
}

// A long sum or product elaborated level by level in a loop, each level with
// the steps of elabBinary in the same order. The levels of two Real or two
// Integer operands that are variables, whose steps read the left operand's
// type alone, leave their simplification to an Exp::ChainSimplifier, which
// builds the result once at the end instead of at every level; their left
// operand is the unsimplified tree of the levels below, which those steps
// give back untouched. Any other level runs on the simplified result below
// it, as in elabBinary.
ExpResult elabChain(const Env::Cache& cache, const Env::Env& env, const std::vector<const Absyn::Exp*>& levels,
                    Absyn::Operator op, bool impl, const SymbolTableOpt& st, bool doVect) {
  const Absyn::Exp& lowest = levels.back()->as<Absyn::BINARY>().exp1;
  auto [cacheAcc, e1, props1, stAcc, daeAcc] = elabExp(cache, env, lowest, impl, st, doVect);
  Exp::ChainSimplifier chain(e1);
  DAE::Exp left = e1;  // the left operand of the next level
  for (size_t i = levels.size(); i-- > 0;) {
    const Absyn::Exp& whole = *levels[i];
    auto [cache2, e2, props2, st2, dae2] = elabExp(cacheAcc, env, whole.as<Absyn::BINARY>().exp2, impl, stAcc, doVect);
    const bool deferred = sameNumberType(props1, props2) &&
                          Types::constAnd(single(props1).constness, single(props2).constness) == Const::C_VAR;
    bool done = false;
    if (deferred) {
      const Types::PROP p1 = single(props1);
      const Types::PROP p2 = single(props2);
      auto [cache3, candidates] = operators(cache2, op, env, p1.type, p2.type);
      auto [op2, operands, resultType] = deoverload(candidates, {{left, p1.type}, {e2, p2.type}}, whole);
      if (operands.size() != 2) fail();
      const DAE::Exp e = replaceOperatorWithFcall(DAE::BINARY{operands[0], op2, operands[1]}, Const::C_VAR);
      if (const auto* b = e.is<DAE::BINARY>(); b && b->left.sameNode(left) && b->right.sameNode(e2)) {
        chain.add(op2, e2);
        left = e;
        props1 = Types::PROP{resultType, Const::C_VAR};
        cacheAcc = cache3;
        done = true;
      }
    }
    if (!done) {
      auto [cache4, e3, props3] = applyBinary(cache2, env, whole, chain.result(), props1, op, e2, props2, impl,
                                              makeBinary<DAE::BINARY>, false);
      chain.restart(e3);
      left = e3;
      props1 = props3;
      cacheAcc = cache4;
    }
    stAcc = st2;
    daeAcc = DAEUtil::joinDaes(daeAcc, dae2);
  }
  return {cacheAcc, chain.result(), props1, stAcc, daeAcc};
}

ExpResult elabUnary(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& whole, Absyn::Operator op,
                    const Absyn::Exp& operand, bool impl, const SymbolTableOpt& st, bool doVect,
                    DAE::Exp (*build)(const DAE::Operator&, const DAE::Exp&)) {
  auto [cache1, e, props, st1, dae] = elabExp(cache, env, operand, impl, st, doVect);
  refuseTupleOperands(whole, {{e, props}});
  const Types::PROP p = single(props);
  auto [cache2, candidates] = operators(cache1, op, env, p.type, basic(Types::T_NOTYPE{}));
  auto [op2, operands, resultType] = deoverload(candidates, {{e, p.type}}, whole);
  if (operands.size() != 1) fail();
  const DAE::Exp e2 = replaceOperatorWithFcall(build(op2, operands[0]), p.constness);
  auto [cache3, e3, props3] = cevalIfConstant(cache2, e2, Types::PROP{resultType, p.constness}, p.constness, impl, env);
  return {cache3, e3, props3, st1, dae};
}

// The empty option of the Tarsk grammar.
ExpResult emptyOption(const Env::Cache& cache, const SymbolTableOpt& st) {
  if (!ZubOptions::acceptTarskGrammar()) fail();
  return {cache, DAE::META_OPTION{std::nullopt},
          Types::PROP{basic(Types::T_METAOPTION{basic(Types::T_NOTYPE{})}), Const::C_CONST}, st, DAEUtil::emptyDae};
}

ExpResult elabCrefExp(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& cref, bool impl,
                      const SymbolTableOpt& st, bool doVect) {
  if (const auto* id = cref.is<Absyn::CREF_IDENT>(); id && id->name == "NONE" && id->subscripts.empty()) {
    try {
      return emptyOption(cache, st);
    } catch (const Failure&) {
    }
  }
  // A parameter read as a variable when parameter expressions are not
  // evaluated.
  if (!OptionsMap::getOption("cevalEquation")) {
    try {
      auto [cache1, e, props, accessibility, dae] = elabCref(cache, env, cref, impl, doVect);
      const Types::PROP& p = single(props);
      if (p.constness != Const::C_PARAM) fail();
      return {cache1, e, Types::PROP{p.type, Const::C_VAR}, st, dae};
    } catch (const Failure&) {
    }
  }
  auto [cache1, e, props, accessibility, dae] = elabCref(cache, env, cref, impl, doVect);
  return {cache1, e, props, st, dae};
}

// The empty list of the Tarsk forms.
ExpResult emptyList(const Env::Cache& cache, const SymbolTableOpt& st) {
  return {cache, DAE::LIST{DAE::ET_LIST{DAE::ET_OTHER{}}, {}},
          Types::PROP{basic(Types::T_LIST{basic(Types::T_NOTYPE{})}), Const::C_CONST}, st, DAEUtil::emptyDae};
}

ExpResult elabList(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements, bool impl,
                   const SymbolTableOpt& st, bool doVect) {
  if (elements.empty()) return emptyList(cache, st);
  auto [cache1, es, propsList, st1, dae] = elabExpList(cache, env, elements, impl, st, doVect);
  std::vector<Type> types;
  types.reserve(propsList.size());
  for (const Types::Properties& p : propsList) types.push_back(Types::getPropType(p));
  Const c = Const::C_CONST;
  for (Const x : Types::getConstList(propsList)) c = Types::constAnd(c, x);
  auto [es2, t, bindings] = Types::listMatchSuperType(es, types, {}, Types::matchTypeRegular, true);
  return {cache1, DAE::LIST{Types::elabType(t), es2}, Types::PROP{basic(Types::T_LIST{t}), c}, st1, dae};
}

ExpResult elabCons(const Env::Cache& cache, const Env::Env& env, const Absyn::CONS& cons, bool impl,
                   const SymbolTableOpt& st, bool doVect) {
  const Absyn::Exp head = MetaUtil::transformArrayNodesToListNodes({cons.head}, {}).front();
  const Absyn::Exp rest = MetaUtil::transformArrayNodesToListNodes({cons.rest}, {}).front();
  auto [cache1, h, headProps, st1, dae1] = elabExp(cache, env, head, impl, st, doVect);
  auto [cache2, r, restProps, st2, dae2] = elabExp(cache1, env, rest, impl, st, doVect);
  const Types::PROP& rp = single(restProps);
  const auto* list = rp.type.kind.is<Types::T_LIST>();
  if (!list) fail();
  const Type t1 = Types::getPropType(headProps);
  const Const c1 = Types::propAllConst(headProps);
  const Type t = Types::superType(t1, list->elementType);
  const DAE::Exp h2 = Types::matchType(h, t1, t, true).first;
  const DAE::Exp r2 = Types::matchType(r, list->elementType, t, true).first;
  const DAE::Exp e = MetaUtil::simplifyListExp(Types::elabType(t), h2, r2);
  return {cache2, e, Types::PROP{basic(Types::T_LIST{t}), Types::constAnd(c1, rp.constness)}, st,
          DAEUtil::joinDaes(dae1, dae2)};
}

// The bounds and step of a range in their common element type; bounds of
// no type a range takes (a String step, Booleans, literals of two
// enumerations) are reported as an operator's operands are.
std::tuple<DAE::Exp, std::optional<DAE::Exp>, DAE::Exp, DAE::ExpType> typedRange(
    const Absyn::RANGE& range, const std::pair<DAE::Exp, Type>& start,
    const std::optional<std::pair<DAE::Exp, Type>>& step, const std::pair<DAE::Exp, Type>& stop) {
  try {
    return deoverloadRange(start, step, stop);
  } catch (const Failure&) {
  }
  std::vector<std::string> exps{Exp::printExpStr(start.first)};
  std::vector<std::string> types{Types::unparseType(start.second)};
  if (step) {
    exps.push_back(Exp::printExpStr(step->first));
    types.push_back(Types::unparseType(step->second));
  }
  exps.push_back(Exp::printExpStr(stop.first));
  types.push_back(Types::unparseType(stop.second));
  Error::addMessage(Error::UNRESOLVABLE_TYPE, {Dump::printExpStr(Absyn::Exp(range)) + " (expressions :" +
                                                   Util::stringDelimitList(exps, ", ") + " types: " +
                                                   Util::stringDelimitList(types, ", ") + ")"});
  fail();
}

ExpResult elabRange(const Env::Cache& cache, const Env::Env& env, const Absyn::RANGE& range, bool impl,
                    const SymbolTableOpt& st, bool doVect) {
  auto [cache1, s, sProps, st1, dae1] = elabExp(cache, env, range.start, impl, st, doVect);
  const Types::PROP ps = single(sProps);
  if (range.step) {
    auto [cache2, d, dProps, st2, dae2] = elabExp(cache1, env, *range.step, impl, st1, doVect);
    const Types::PROP pd = single(dProps);
    auto [cache3, e, eProps, st3, dae3] = elabExp(cache2, env, range.stop, impl, st2, doVect);
    const Types::PROP pe = single(eProps);
    auto [s2, step2, e2, rangeType] = typedRange(range, {s, ps.type}, std::pair{d, pd.type}, {e, pe.type});
    if (!step2) fail();
    const Const c = Types::constAnd(Types::constAnd(ps.constness, pd.constness), pe.constness);
    auto [cache4, t] = elabRangeType(cache3, env, s2, step2, e2, c, rangeType, impl);
    auto [cache5, r, props] =
        cevalIfConstant(cache4, DAE::RANGE{rangeType, s2, step2, e2}, Types::PROP{t, c}, c, impl, env);
    return {cache5, r, props, st3, DAEUtil::joinDaeLst({dae1, dae2, dae3})};
  }
  auto [cache2, e, eProps, st2, dae2] = elabExp(cache1, env, range.stop, impl, st1, doVect);
  const Types::PROP pe = single(eProps);
  auto [s2, step2, e2, rangeType] = typedRange(range, {s, ps.type}, std::nullopt, {e, pe.type});
  if (step2) fail();
  const Const c = Types::constAnd(ps.constness, pe.constness);
  auto [cache3, t] = elabRangeType(cache2, env, s2, std::nullopt, e2, c, rangeType, impl);
  auto [cache4, r, props] =
      cevalIfConstant(cache3, DAE::RANGE{rangeType, s2, std::nullopt, e2}, Types::PROP{t, c}, c, impl, env);
  return {cache4, r, props, st2, DAEUtil::joinDaes(dae1, dae2)};
}

ExpResult elabTupleExp(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& exps, bool impl,
                       const SymbolTableOpt& st, bool doVect) {
  auto [cache1, es, propsList, dae] = elabTuple(cache, env, exps, impl, doVect);
  auto [types, consts] = splitProps(propsList);
  return {cache1, DAE::TUPLE{es}, Types::PROP_TUPLE{basic(Types::T_TUPLE{types}), Types::TUPLE_CONST{consts}}, st,
          dae};
}

// The class name of each kind of quoted code.
const char* codeClassName(const Absyn::Code& code) {
  static const char* const names[] = {"TypeName", "VariableName", "EquationSection", "AlgorithmSection",
                                      "Element",  "Expression",   "Modification"};
  return names[code.ctor()];
}

ExpResult elabCode(const Env::Cache& cache, const Absyn::Code& code, const SymbolTableOpt& st) {
  const Absyn::Path name = Absyn::IDENT{codeClassName(code)};
  const Type tp = basic(Types::T_COMPLEX{ClassInf::UNKNOWN{name}, {}, std::nullopt, std::nullopt});
  return {cache, DAE::CODE{code, Types::elabType(tp)}, Types::PROP{tp, Const::C_CONST}, st, DAEUtil::emptyDae};
}

ExpResult elabIfExp(const Env::Cache& cache, const Env::Env& env, const Absyn::IFEXP& ifexp, bool impl,
                    const SymbolTableOpt& st, bool doVect) {
  auto [cache1, cond, condProps, st1, dae1] = elabExp(cache, env, ifexp.ifExp, impl, st, doVect);
  bool branchesTyped = false;
  ErrorQueue::setCheckpoint();
  try {
    auto [cache2, t, trueProps, st2, dae2] = elabExp(cache1, env, ifexp.trueBranch, impl, st1, doVect);
    auto [cache3, e, elseProps, st3, dae3] = elabExp(cache2, env, ifexp.elseBranch, impl, st2, doVect);
    branchesTyped = true;
    auto [cache4, exp2, props] = elabIfexp(cache3, env, cond, condProps, t, trueProps, e, elseProps, impl, st);
    ErrorQueue::deleteCheckpoint();
    return {cache4, exp2, props, st3, DAEUtil::joinDaeLst({dae1, dae2, dae3})};
  } catch (const Failure&) {
  }
  // Branches that type but do not fit together are an error of the model,
  // whichever branch a condition chooses. A branch that does not type is
  // held aside: a constant or parameter condition that rules it out drops
  // it with what it said.
  std::vector<ErrorQueue::ErrorMessage> first = ErrorQueue::takeSinceCheckpoint();
  if (branchesTyped) {
    ErrorQueue::putBack(first);
    first.clear();
  }
  ErrorQueue::setCheckpoint();
  try {
    if (!Types::isParameterOrConstant(Types::propAllConst(condProps))) fail();
    auto [cache5, value, st0] =
        Ceval::ceval(cache1, env, cond, impl, std::nullopt, std::nullopt, Ceval::ReportMode::QUIET);
    const auto* b = value.is<Values::BOOL>();
    if (!b) fail();
    auto [cache6, branch, branchProps, st2, dae2] =
        elabExp(cache5, env, b->boolean ? ifexp.trueBranch : ifexp.elseBranch, impl, st1, doVect);
    ErrorQueue::deleteCheckpoint();
    return {cache6, branch, branchProps, st2, DAEUtil::joinDaes(dae1, dae2)};
  } catch (const Failure&) {
    const std::vector<ErrorQueue::ErrorMessage> second = ErrorQueue::takeSinceCheckpoint();
    ErrorQueue::putBack(first);
    ErrorQueue::putBack(second);
    throw;
  }
}

ExpResult elabArrayExp(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& elements,
                       bool impl, const SymbolTableOpt& st, bool doVect) {
  const bool tarsk = ZubOptions::acceptTarskGrammar();
  if (elements.empty() && tarsk) {
    try {
      return elabExp(cache, env, Absyn::LIST{{}}, impl, st, doVect);
    } catch (const Failure&) {
    }
  }
  auto asArray = [&]() -> ExpResult {
    auto [cache1, es, props, dae] = elabArray(cache, env, elements, impl, st, doVect);
    const Types::PROP& p = single(props);
    const Type arrayType = basic(Types::T_ARRAY{static_cast<long>(es.size()), p.type});
    const DAE::ExpType at = Types::elabType(arrayType);
    const bool scalar = !Types::isArray(p.type);
    const DAE::Exp e = tryToConvertArrayToMatrix(DAE::ARRAY{at, scalar, es});
    return {cache1, e, Types::PROP{arrayType, p.constness}, st, dae};
  };
  if (!tarsk) {
    try {
      return asArray();
    } catch (const Failure&) {
    }
    fail();
  }
  // A literal that types as a list says nothing of the array it is not
  // (options or records whose types differ as array elements); when it is
  // neither, the array's messages come first.
  return ErrorQueue::firstCaseTaking(asArray,
                                     [&] { return elabExp(cache, env, Absyn::LIST{elements}, impl, st, doVect); });
}

namespace {

// The elements of a matrix literal typed once, row by row, each with the
// cache and symbol table the one before it left, with their messages set
// aside.
struct MatrixTyping {
  std::optional<TypedMatrix> typed;
  std::vector<ErrorQueue::ErrorMessage> messages;
  bool tableChanged = false;
};

MatrixTyping typeMatrixAside(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<std::vector<Absyn::Exp>>& matrix, bool impl,
                             const SymbolTableOpt& st, bool doVect) {
  MatrixTyping m;
  m.messages = messagesAside([&] {
    try {
      TypedMatrix t{cache, {}};
      t.rows.reserve(matrix.size());
      SymbolTableOpt table = st;
      for (const std::vector<Absyn::Exp>& row : matrix) {
        TypedMatrixRow r;
        r.exps.reserve(row.size());
        r.props.reserve(row.size());
        r.daes.reserve(row.size());
        for (const Absyn::Exp& element : row) {
          auto [c, e, p, st1, dae] = elabExp(t.cache, env, element, impl, table, doVect);
          m.tableChanged = m.tableChanged || !(st1 == table);
          t.cache = std::move(c);
          table = std::move(st1);
          r.exps.push_back(std::move(e));
          r.props.push_back(std::move(p));
          r.daes.push_back(std::move(dae));
        }
        t.rows.push_back(std::move(r));
      }
      m.typed = std::move(t);
    } catch (const Failure&) {
    }
  });
  return m;
}

}  // namespace

ExpResult elabMatrixExp(const Env::Cache& cache, const Env::Env& env,
                        const std::vector<std::vector<Absyn::Exp>>& matrix, bool impl, const SymbolTableOpt& st,
                        bool doVect) {
  // The elements are typed for the number of dimensions and the Real test,
  // then promoted and joined row by row. The joining reuses that typing
  // unless it failed, reported something or changed the symbol table: then
  // the messages go back in the queue and the rows are typed again, so that
  // the literal reports what it always has, as often and in the same order.
  MatrixTyping m = typeMatrixAside(cache, env, matrix, impl, st, doVect);
  ErrorQueue::putBack(m.messages);
  if (!m.typed) fail();
  std::vector<Type> types;
  DAE::DAElist dae1 = DAEUtil::emptyDae;
  {
    std::vector<DAE::DAElist> rowDaes;
    rowDaes.reserve(m.typed->rows.size());
    for (const TypedMatrixRow& row : m.typed->rows) {
      for (const Types::Properties& p : row.props) types.push_back(Types::getPropType(p));
      rowDaes.push_back(row.daes.empty() ? DAEUtil::emptyDae : DAEUtil::joinDaeLst(row.daes));
    }
    if (!rowDaes.empty()) dae1 = DAEUtil::joinDaeLst(rowDaes);
  }
  const long maxDims = matrixConstrMaxDim(types);
  const bool hasReal = Types::containReal(types);
  MatrixResult r = (m.messages.empty() && !m.tableChanged)
                       ? elabMatrixSemiTyped(env, matrix, *m.typed, impl, st, hasReal, maxDims, doVect)
                       : elabMatrixSemi(m.typed->cache, env, matrix, impl, st, hasReal, maxDims, doVect);
  const Types::PROP& p = single(r.properties);
  DAE::Exp m2 = r.exp;
  if (hasReal) m2 = DAE::CAST{DAE::ET_ARRAY{DAE::ET_REAL{}, {r.dim1, r.dim2}}, m2};
  m2 = elabMatrixToMatrixExp(Exp::simplify(m2));
  const Type elementType = Types::unliftArray(Types::unliftArray(p.type));
  const Type t = basic(Types::T_ARRAY{r.dim1, basic(Types::T_ARRAY{r.dim2, elementType})});
  return {r.cache, m2, Types::PROP{t, p.constness}, st, DAEUtil::joinDaes(dae1, r.dae)};
}

ExpResult elabCallExp(const Env::Cache& cache, const Env::Env& env, const Absyn::CALL& call, bool impl,
                      const SymbolTableOpt& st, bool doVect) {
  if (const auto* iter = call.functionArgs.is<Absyn::FOR_ITER_FARG>()) {
    if (!reducesIterators(call.function_)) {
      // f(e for i in r) is f({e for i in r}).
      const Absyn::Exp values = Absyn::CALL{Absyn::CREF_IDENT{"array", {}}, *iter};
      return elabCallExp(cache, env, Absyn::CALL{call.function_, Absyn::FUNCTIONARGS{{values}, {}}}, impl, st,
                         doVect);
    }
    auto [cache1, e, props, st1, dae] =
        elabCallReduction(cache, env, call.function_, iter->exp, iter->iterators, impl, st, doVect);
    const Const c = Types::propAllConst(props);
    // The evaluated expression, with the reduction's own properties.
    auto [cache2, e2, props2] = cevalIfConstant(cache1, e, props, c, impl, env);
    return {cache2, e2, props, st1, dae};
  }
  const auto& fargs = call.functionArgs.as<Absyn::FUNCTIONARGS>();
  if (const auto* id = call.function_.is<Absyn::CREF_IDENT>()) {
    if (id->name == "NONE" && fargs.args.empty()) {
      try {
        return emptyOption(cache, st);
      } catch (const Failure&) {
      }
    }
    if (id->name == "SOME" && !fargs.args.empty() && ZubOptions::acceptTarskGrammar()) {
      try {
        auto [cache1, e, props, st1, dae] = elabExp(cache, env, fargs.args.front(), impl, st, doVect);
        const Type t = Types::getPropType(props);
        return {cache1, DAE::META_OPTION{e}, Types::PROP{basic(Types::T_METAOPTION{t}), Types::propAllConst(props)},
                st, dae};
      } catch (const Failure&) {
      }
    }
  }
  Debug::fprintln("sei", "elab_exp CALL...");
  auto [cache1, e, props, st1, dae] = elabCall(cache, env, call.function_, fargs.args, fargs.argNames, impl, st);
  const Const c = Types::propAllConst(props);
  auto [cache2, e2, props2] = cevalIfConstant(cache1, e, props, c, impl, env);
  Debug::fprintln("sei", "elab_exp CALL done");
  return {cache2, e2, props2, st1, dae};
}

ExpResult elabExpCases(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool impl,
                       const SymbolTableOpt& st, bool doVect) {
  switch (exp.ctor()) {
    case ctorIndex<Absyn::Exp, Absyn::INTEGER>():
      return {cache, DAE::ICONST{exp.as<Absyn::INTEGER>().value}, constProps(Types::T_INTEGER{{}}), st,
              DAEUtil::emptyDae};
    case ctorIndex<Absyn::Exp, Absyn::REAL>():
      return {cache, DAE::RCONST{exp.as<Absyn::REAL>().value}, constProps(Types::T_REAL{{}}), st, DAEUtil::emptyDae};
    case ctorIndex<Absyn::Exp, Absyn::STRING>():
      return {cache, DAE::SCONST{exp.as<Absyn::STRING>().value}, constProps(Types::T_STRING{{}}), st,
              DAEUtil::emptyDae};
    case ctorIndex<Absyn::Exp, Absyn::BOOL>():
      return {cache, DAE::BCONST{exp.as<Absyn::BOOL>().value}, constProps(Types::T_BOOL{{}}), st, DAEUtil::emptyDae};
    case ctorIndex<Absyn::Exp, Absyn::CREF>():
      return elabCrefExp(cache, env, exp.as<Absyn::CREF>().componentRef, impl, st, doVect);
    case ctorIndex<Absyn::Exp, Absyn::BINARY>(): {
      const auto& b = exp.as<Absyn::BINARY>();
      // Under the traces every level shows its own steps.
      if ((b.op == Absyn::Operator::ADD || b.op == Absyn::Operator::MUL) && !RuntimeOptions::traceFlag() &&
          !ZubOptions::debugFlag("failtrace")) {
        const std::vector<const Absyn::Exp*> levels = chainLevels(exp, b.op);
        if (!levels.empty()) return elabChain(cache, env, levels, b.op, impl, st, doVect);
      }
      return elabBinary(cache, env, exp, b.exp1, b.op, b.exp2, impl, st, doVect, makeBinary<DAE::BINARY>, false);
    }
    case ctorIndex<Absyn::Exp, Absyn::LBINARY>(): {
      const auto& b = exp.as<Absyn::LBINARY>();
      return elabBinary(cache, env, exp, b.exp1, b.op, b.exp2, impl, st, doVect, makeBinary<DAE::LBINARY>, false);
    }
    case ctorIndex<Absyn::Exp, Absyn::RELATION>(): {
      const auto& b = exp.as<Absyn::RELATION>();
      return elabBinary(cache, env, exp, b.exp1, b.op, b.exp2, impl, st, doVect, makeBinary<DAE::RELATION>, true);
    }
    case ctorIndex<Absyn::Exp, Absyn::UNARY>(): {
      const auto& u = exp.as<Absyn::UNARY>();
      return elabUnary(cache, env, exp, u.op, u.exp, impl, st, doVect, makeUnary<DAE::UNARY>);
    }
    case ctorIndex<Absyn::Exp, Absyn::LUNARY>(): {
      const auto& u = exp.as<Absyn::LUNARY>();
      return elabUnary(cache, env, exp, u.op, u.exp, impl, st, doVect, makeUnary<DAE::LUNARY>);
    }
    case ctorIndex<Absyn::Exp, Absyn::IFEXP>():
      return elabIfExp(cache, env, exp.as<Absyn::IFEXP>(), impl, st, doVect);
    case ctorIndex<Absyn::Exp, Absyn::CALL>():
      return elabCallExp(cache, env, exp.as<Absyn::CALL>(), impl, st, doVect);
    case ctorIndex<Absyn::Exp, Absyn::PARTEVALFUNCTION>():
      return elabPartEvalFunction(cache, env, exp, st, impl);
    case ctorIndex<Absyn::Exp, Absyn::ARRAY>():
      return elabArrayExp(cache, env, exp.as<Absyn::ARRAY>().arrayExp, impl, st, doVect);
    case ctorIndex<Absyn::Exp, Absyn::MATRIX>():
      return elabMatrixExp(cache, env, exp.as<Absyn::MATRIX>().matrix, impl, st, doVect);
    case ctorIndex<Absyn::Exp, Absyn::RANGE>():
      return elabRange(cache, env, exp.as<Absyn::RANGE>(), impl, st, doVect);
    case ctorIndex<Absyn::Exp, Absyn::TUPLE>():
      return elabTupleExp(cache, env, exp.as<Absyn::TUPLE>().expressions, impl, st, doVect);
    case ctorIndex<Absyn::Exp, Absyn::END>():
      return {cache, DAE::END{}, constProps(Types::T_INTEGER{{}}), st, DAEUtil::emptyDae};
    case ctorIndex<Absyn::Exp, Absyn::CODE>():
      return elabCode(cache, exp.as<Absyn::CODE>().code, st);
    case ctorIndex<Absyn::Exp, Absyn::CONS>():
      return elabCons(cache, env, exp.as<Absyn::CONS>(), impl, st, doVect);
    case ctorIndex<Absyn::Exp, Absyn::LIST>():
      return elabList(cache, env, exp.as<Absyn::LIST>().exps, impl, st, doVect);
    case ctorIndex<Absyn::Exp, Absyn::VALUEBLOCK>():
      return elabValueblock(cache, env, exp.as<Absyn::VALUEBLOCK>(), impl, st, doVect);
    default:
      fail();
  }
}

}  // namespace

bool reducesIterators(const Absyn::ComponentRef& fn) {
  const auto* id = fn.is<Absyn::CREF_IDENT>();
  if (id == nullptr || !id->subscripts.empty()) return false;
  return id->name == "sum" || id->name == "product" || id->name == "min" || id->name == "max" ||
         id->name == "array";
}

ExpResult elabExp(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool impl,
                  const SymbolTableOpt& symbolTable, bool doVect) {
  RuntimeOptions::enter("Static.elabExp");
  const callsDetail::ArgumentSymbolTable scope(symbolTable);
  try {
    return elabExpCases(cache, env, exp, impl, symbolTable, doVect);
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "- Static.elabExp failed: ");
    Debug::traceln(Dump::printExpStr(exp));
    Debug::traceln("  Scope: " + Env::printEnvPathStr(env));
  }
  fail();
}

}  // namespace Static

// Equations of a match case or value block rewritten as statements before
// the body is elaborated: x = f(y) assigns, true = p(x) tests and throws,
// a pattern on the left matches the right side through temporaries, fail()
// throws and failure(eq) succeeds exactly when eq throws. Also the local
// declarations of those temporaries, one per result of the right side.
#include <string>
#include <utility>
#include <vector>

#include "frontend/MetaUtil.hpp"
#include "frontend/Static.hpp"
#include "frontend/Static/calls.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "model/Dump.hpp"
#include "model/Error.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Static {

namespace {

Absyn::AlgorithmItem item(Absyn::Algorithm a) { return Absyn::ALGORITHMITEM{std::move(a), std::nullopt}; }

Absyn::Exp wildcard() { return Absyn::CREF{Absyn::WILD{}}; }

// if cond then throw; end if;
Absyn::AlgorithmItem throwIf(const Absyn::Exp& cond) {
  return item(Absyn::ALG_IF{cond, {item(Absyn::ALG_THROW{})}, {}, {}});
}

Absyn::Exp negated(const Absyn::Exp& e) { return Absyn::LUNARY{Absyn::Operator::NOT, e}; }

bool isBool(const Absyn::Exp& e, bool value) {
  const auto* b = e.is<Absyn::BOOL>();
  return b != nullptr && b->value == value;
}

// The equation's left side made of something else than plain references: it
// is a pattern to match against the right side.
bool isPattern(const Absyn::Exp& lhs) {
  if (const auto* t = lhs.is<Absyn::TUPLE>()) return !onlyCrefExpressions(t->expressions);
  return !onlyCrefExpressions({lhs});
}

// _ := valueblock(temporaries; temps := rhs; _ := matchcontinue (temps)
// case lhs then (); true), with one temporary per result of rhs.
std::pair<Env::Cache, Absyn::AlgorithmItem> patternAssignment(const Absyn::Exp& lhs, const Absyn::Exp& rhs,
                                                              const Env::Cache& cache, const Env::Env& env) {
  auto [cache1, e, props, st, dae] = elabExp(cache, env, rhs, true, std::nullopt, true);
  const Types::Type tupleType = MetaUtil::fixMetaTuple(props);
  const Types::Type propType = Types::getPropType(props);
  const Types::Type& type = rhs.is<Absyn::TUPLE>() ? tupleType : propType;
  auto [decls, temps] = extractOutputVarsType({type}, 1, {}, {});
  Absyn::Exp match = Absyn::MATCHEXP{
      Absyn::MatchType::MATCHCONTINUE, Absyn::TUPLE{temps}, {},
      {Absyn::CASE{lhs, {}, {}, Absyn::TUPLE{{}}, std::nullopt}}, std::nullopt};
  std::vector<Absyn::AlgorithmItem> body{item(Absyn::ALG_ASSIGN{createLhsExp(temps), rhs}),
                                         item(Absyn::ALG_ASSIGN{wildcard(), std::move(match)})};
  Absyn::Exp block = Absyn::VALUEBLOCK{std::move(decls), Absyn::VALUEBLOCKALGORITHMS{std::move(body)},
                                       Absyn::BOOL{true}};
  return {cache1, item(Absyn::ALG_ASSIGN{wildcard(), std::move(block)})};
}

// The other side of an equation with true or false must be a Boolean: one
// that is typed as something else refuses the case with the equation named
// (a side that does not type here is left to the test it becomes).
void requireBoolean(const Absyn::EQ_EQUALS& eq, const Absyn::Exp& side, const Env::Cache& cache,
                    const Env::Env& env) {
  std::optional<Types::Type> type;
  ErrorQueue::setCheckpoint();
  try {
    type = Types::getPropType(std::get<2>(elabExp(cache, env, side, true, std::nullopt, true)));
  } catch (const Failure&) {
  }
  ErrorQueue::rollBack();
  if (!type) return;
  const Types::TType& k = type->kind;
  if (!(k.is<Types::T_INTEGER>() || k.is<Types::T_REAL>() || k.is<Types::T_STRING>() || k.is<Types::T_ENUM>() ||
        k.is<Types::T_ARRAY>() || k.is<Types::T_LIST>() || k.is<Types::T_METAOPTION>() ||
        k.is<Types::T_METATUPLE>() || k.is<Types::T_UNIONTYPE>() || k.is<Types::T_METARECORD>() ||
        k.is<Types::T_COMPLEX>()))
    return;
  Error::addMessage(Error::META_CASE_EQUATION_TYPES,
                    {Dump::printExpStr(eq.leftSide) + " = " + Dump::printExpStr(eq.rightSide), "Boolean",
                     Types::unparseType(*type)});
  fail();
}

std::pair<Env::Cache, std::vector<Absyn::AlgorithmItem>> fromEquation(const Absyn::Equation& eq,
                                                                      const Env::Cache& cache,
                                                                      const Env::Env& env) {
  if (const auto* q = eq.is<Absyn::EQ_EQUALS>()) {
    const Absyn::Exp& lhs = q->leftSide;
    const Absyn::Exp& rhs = q->rightSide;
    const bool lhsRef = lhs.is<Absyn::CREF>() != nullptr;
    if (isBool(lhs, true) || isBool(lhs, false)) requireBoolean(*q, rhs, cache, env);
    else if ((isBool(rhs, true) || isBool(rhs, false)) && !lhsRef) requireBoolean(*q, lhs, cache, env);
    if (isBool(lhs, true)) return {cache, {throwIf(negated(rhs))}};
    if (isBool(lhs, false)) return {cache, {throwIf(rhs)}};
    if (isBool(rhs, true) && !lhsRef) return {cache, {throwIf(negated(lhs))}};
    if (isBool(rhs, false) && !lhsRef) return {cache, {throwIf(lhs)}};
    if (isPattern(lhs)) {
      try {
        auto [cache1, stmt] = patternAssignment(lhs, rhs, cache, env);
        return {cache1, {stmt}};
      } catch (const Failure&) {
      }
    }
    return {cache, {item(Absyn::ALG_ASSIGN{lhs, rhs})}};
  }
  if (const auto* c = eq.is<Absyn::EQ_NORETCALL>()) {
    const auto* id = c->functionName.is<Absyn::CREF_IDENT>();
    if (id != nullptr && id->name == "fail") return {cache, {item(Absyn::ALG_THROW{})}};
    return {cache, {item(Absyn::ALG_NORETCALL{c->functionName, c->functionArgs})}};
  }
  if (const auto* f = eq.is<Absyn::EQ_FAILURE>()) {
    if (const auto* inner = f->equ.is<Absyn::EQUATIONITEM>()) {
      auto [cache1, stmts] = fromEquationToAlgAssignment(inner->equation_, cache, env);
      std::vector<Absyn::AlgorithmItem> loop{item(Absyn::ALG_TRY{std::move(stmts)}),
                                             item(Absyn::ALG_CATCH{{item(Absyn::ALG_BREAK{})}}),
                                             item(Absyn::ALG_THROW{})};
      return {cache1, {item(Absyn::ALG_WHILE{Absyn::BOOL{true}, std::move(loop)})}};
    }
  }
  fail();
}

}  // namespace

std::pair<Env::Cache, std::vector<Absyn::AlgorithmItem>> fromEquationToAlgAssignment(const Absyn::Equation& eq,
                                                                                     const Env::Cache& cache,
                                                                                     const Env::Env& env) {
  try {
    return fromEquation(eq, cache, env);
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("matchcase")) PrintBuffer::appendError("Patternm.fromEquationToAlgAssignment failed\n");
  fail();
}

std::pair<Env::Cache, std::vector<Absyn::AlgorithmItem>> fromEquationsToAlgAssignments(
    const std::vector<Absyn::EquationItem>& items, const std::vector<Absyn::AlgorithmItem>& gathered,
    const Env::Cache& cache, const Env::Env& env) {
  Env::Cache c = cache;
  std::vector<Absyn::AlgorithmItem> out = gathered;
  for (const Absyn::EquationItem& it : items) {
    const auto* eq = it.is<Absyn::EQUATIONITEM>();
    if (eq == nullptr) fail();
    auto [c1, stmts] = fromEquationToAlgAssignment(eq->equation_, c, env);
    c = std::move(c1);
    out.insert(out.end(), std::make_move_iterator(stmts.begin()), std::make_move_iterator(stmts.end()));
  }
  return {c, out};
}

Absyn::Exp createLhsExp(const std::vector<Absyn::Exp>& exps) {
  if (exps.size() == 1) return exps.front();
  return Absyn::TUPLE{exps};
}

std::pair<std::vector<Absyn::ElementItem>, std::vector<Absyn::Exp>> extractOutputVarsType(
    const std::vector<Types::Type>& types, long index, const std::vector<Absyn::ElementItem>& decls,
    const std::vector<Absyn::Exp>& refs) {
  // One result that is a tuple: a temporary per element.
  if (types.size() == 1 && index == 1 && decls.empty() && refs.empty()) {
    if (const auto* t = types.front().kind.is<Types::T_TUPLE>()) {
      try {
        return extractOutputVarsType(t->elementTypes, 1, {}, {});
      } catch (const Failure&) {
      }
    }
  }
  std::vector<Absyn::ElementItem> outDecls = decls;
  std::vector<Absyn::Exp> outRefs = refs;
  // Each type is a level of its own: a failure is traced by the failing
  // level and by every level before it.
  size_t level = 0;
  try {
    for (; level < types.size(); ++level) {
      Absyn::TypeSpec spec = MetaUtil::typeConvert(types[level]);
      const std::string name = "var" + std::to_string(index++);
      Absyn::ElementSpec comps = Absyn::COMPONENTS{
          Absyn::ATTR{false, false, Absyn::Variability::VAR, Absyn::Direction::BIDIR, {}}, std::move(spec),
          {Absyn::COMPONENTITEM{Absyn::COMPONENT{name, {}, std::nullopt}, std::nullopt, std::nullopt}}};
      outDecls.push_back(Absyn::ELEMENTITEM{Absyn::ELEMENT{
          false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED, "component", std::move(comps),
          Absyn::INFO{"f", false, 0, 0, 0, 0, timeStamp}, std::nullopt}});
      outRefs.push_back(Absyn::CREF{Absyn::CREF_IDENT{name, {}}});
    }
  } catch (const Failure&) {
    for (size_t i = 0; i <= level; ++i) Debug::fprintln("failtrace", "- Patternm.extractOutputVarsType failed");
    fail();
  }
  return {outDecls, outRefs};
}

}  // namespace Static

// What follows overload resolution: user-defined operators as calls of
// their functions, and the warning on equality of Real operands.
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "frontend/Static.hpp"
#include "frontend/Static/relation_scope.hpp"
#include "model/Types.hpp"
#include "model/Error.hpp"

namespace Static {

namespace {

// Turns an operator node whose operator is USERDEFINED into a plain call of the function it names,
// and warns about == and <> on Real operands. The two jobs share no data. The warning is silenced
// by a per-thread flag that FunctionBodyScope is given to manage, so that scope has to be entered
// before the relations of a function body are checked.
DAE::Exp userCall(const Absyn::Path& path, std::vector<DAE::Exp> args) {
  return DAE::CALL{path, std::move(args), false, false, DAE::ET_OTHER{}, DAE::InlineType::NO_INLINE};
}

const Absyn::Path* userDefined(const DAE::Operator& op) {
  const auto* u = op.is<DAE::USERDEFINED>();
  return u ? &u->path : nullptr;
}

}  // namespace

DAE::Exp replaceOperatorWithFcall(const DAE::Exp& exp, Types::Const) {
  if (const auto* b = exp.is<DAE::BINARY>())
    if (const Absyn::Path* p = userDefined(b->op)) return userCall(*p, {b->left, b->right});
  if (const auto* b = exp.is<DAE::LBINARY>())
    if (const Absyn::Path* p = userDefined(b->op)) return userCall(*p, {b->left, b->right});
  if (const auto* b = exp.is<DAE::RELATION>())
    if (const Absyn::Path* p = userDefined(b->op)) return userCall(*p, {b->left, b->right});
  if (const auto* u = exp.is<DAE::UNARY>())
    if (const Absyn::Path* p = userDefined(u->op)) return userCall(*p, {u->operand});
  if (const auto* u = exp.is<DAE::LUNARY>())
    if (const Absyn::Path* p = userDefined(u->op)) return userCall(*p, {u->operand});
  // Built-in operators and other kinds of expression come back unchanged. Only the top node is
  // examined: operands are copied into the call without being searched for further user-defined
  // operators.
  return exp;
}

namespace {
thread_local bool functionBody = false;
}  // namespace

FunctionBodyScope::FunctionBodyScope(bool function) : ScopedValue(functionBody, function) {}
bool inFunctionBody() { return functionBody; }

void warnUnsafeRelations(Types::Const constness, const Types::Type& t1, const Types::Type& t2, const DAE::Exp& e1,
                         const DAE::Exp& e2, const DAE::Operator& op) {
  if (functionBody) return;
  if (constness != Types::Const::C_VAR) return;
  // One Real operand is enough to go on, so Integer == Real is still reported; the check stops
  // only when neither side is Real.
  if (!Types::isReal(t1) && !Types::isReal(t2)) return;
  if (!op.is<DAE::EQUAL>() && !op.is<DAE::NEQUAL>()) return;
  const std::string symbol = Exp::relopSymbol(op);
  Error::addMessage(Error::WARNING_RELATION_ON_REAL, {Exp::printExpStr(e1) + symbol + Exp::printExpStr(e2), symbol});
}

}  // namespace Static

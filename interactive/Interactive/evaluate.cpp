// Evaluation of interactive input: each statement of a command text or
// script goes to the statement interpreter, to a session command, to the
// editor commands or to elaboration and evaluation as an expression, and its
// reply is shown or not by the echo, semicolon and verbose rules.
#include <optional>
#include <string>
#include <utility>

#include "model/ValuesUtil.hpp"
#include "interactive/Interactive/variables.hpp"
#include "base/Settings.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace {

// A call of the name without arguments of either kind.
bool isBareCall(const InteractiveStmt& stmt, const char* name) {
  const auto* e = stmt.is<IEXP>();
  if (!e) return false;
  const auto* call = e->expression.is<Absyn::CALL>();
  if (!call) return false;
  const auto* id = call->function_.is<Absyn::CREF_IDENT>();
  const auto* args = call->functionArgs.is<Absyn::FUNCTIONARGS>();
  return id && id->name == name && args && args->args.empty() && args->argNames.empty();
}

// assert(condition, message) typed at the top: the statement it is, not a
// call of a function, so that a false one replies its message.
std::optional<Absyn::AlgorithmItem> assertStatement(const InteractiveStmt& stmt) {
  const auto* e = stmt.is<IEXP>();
  if (!e) return std::nullopt;
  const auto* call = e->expression.is<Absyn::CALL>();
  if (!call) return std::nullopt;
  const auto* id = call->function_.is<Absyn::CREF_IDENT>();
  const auto* args = call->functionArgs.is<Absyn::FUNCTIONARGS>();
  if (!id || id->name != "assert" || !args || args->args.size() != 2) return std::nullopt;
  return Absyn::AlgorithmItem(Absyn::ALGORITHMITEM{Absyn::ALG_NORETCALL{call->function_, call->functionArgs}, std::nullopt});
}

}  // namespace

bool getEcho() { return Settings::getEcho() != 0; }

std::string selectResultstr(const std::string& reply, bool semicolon, bool verbose, bool echo) {
  if (!echo) return "";
  if (verbose) return reply;
  if (semicolon) return "";
  return reply;
}

std::pair<std::string, Symboltable> evaluate(const InteractiveStmts& input, const Symboltable& st, bool verbose) {
  return evaluate(input, Symboltable(st), verbose);
}

std::pair<std::string, Symboltable> evaluate(const InteractiveStmts& input, Symboltable&& st, bool verbose) {
  if (input.statements.empty()) fail();
  std::string reply;
  Symboltable table = std::move(st);
  for (const InteractiveStmt& stmt : input.statements) {
    // The table is replaced by the statement's: its program may be changed
    // in place where nobody else holds it.
    const StoredProgramScope owned(table.program);
    auto [text, next] = evaluate2(STATEMENTS{{stmt}, false}, table);
    // Echo is read after the statement ran: one that turns it off is silent.
    reply += selectResultstr(text, input.endsWithSemicolon, verbose, getEcho());
    table = std::move(next);
  }
  return {reply, table};
}

std::pair<std::string, Symboltable> evaluate2(const InteractiveStmts& input, const Symboltable& st) {
  if (input.statements.size() != 1) fail();
  const InteractiveStmt& stmt = input.statements.front();
  if (const auto* alg = stmt.is<IALG>()) {
    if (!alg->algorithmItem.is<Absyn::ALGORITHMITEM>()) fail();
    auto [text, table] = evaluateAlgStmt(alg->algorithmItem, st);
    return {text + "\n", table};
  }
  if (const std::optional<Absyn::AlgorithmItem> a = assertStatement(stmt)) {
    auto [text, table] = evaluateAlgStmt(*a, st);
    return {text + "\n", table};
  }
  if (isBareCall(stmt, "listVariables")) {
    std::string names;
    for (const std::string& n : getVariableListStr(st.variables)) names += (names.empty() ? "" : ", ") + n;
    return {"{" + names + "}\n", st};
  }
  if (isBareCall(stmt, "getVersion")) return {"\"" + Settings::getVersion() + "\"", st};
  try {
    auto [text, table] = evaluateGraphicalApi(input, st);
    return {text + "\n", table};
  } catch (const Failure&) {
  }
  try {
    auto [text, table] = evaluateGraphicalApi2(input, st);
    return {text + "\n", table};
  } catch (const Failure&) {
  }
  auto [text, table] = evaluateExprToStr(stmt.as<IEXP>().expression, st);
  return {text + "\n", table};
}

std::pair<std::string, Symboltable> evaluateExprToStr(const Absyn::Exp& exp, const Symboltable& st) {
  try {
    auto [value, table] = evaluateExpr(exp, st);
    return {ValuesUtil::valString(value), table};
  } catch (const Failure&) {
    return {"", st};
  }
}

}  // namespace Interactive

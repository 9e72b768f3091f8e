// The bindings of the known variables evaluated to values. Unqualified
// known variables are put into an environment over the built-in one; each
// binding is then evaluated there, from the last variable to the first, and
// a binding that does not evaluate keeps its variable as it was.
#include "backend/DAELow.hpp"
#include "backend/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Env.hpp"
#include "runtime/PrintBuffer.hpp"

namespace DAELow {

namespace {

Env::Env addVariablesToEnv(const std::vector<Var>& vs, Env::Env env) {
  for (const Var& v : vs) {
    const auto* ident = v.varName.is<DAE::CREF_IDENT>();
    if (!ident) {
      if (v.varName.is<DAE::CREF_QUAL>()) {
        PrintBuffer::append("Warning, skipping a variable qualified:");
        PrintBuffer::append(Exp::printComponentRefStr(v.varName));
      } else {
        PrintBuffer::append("Warning, skipping a variable :");
      }
      continue;
    }
    Types::Binding binding =
        v.bindExp ? Types::Binding(Types::EQBOUND{*v.bindExp, std::nullopt, Types::Const::C_CONST})
                  : Types::Binding(Types::UNBOUND{});
    Types::Var tv{ident->ident,
                  Types::Attributes{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::CONST,
                                    Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED},
                  false, generateDaeType(v.varType), binding};
    try {
      env = Env::extendFrameV(env, tv, std::nullopt, Env::InstStatus::UNTYPED, Env::Env{});
    } catch (const Failure&) {
      PrintBuffer::append("Warning, skipping a variable :");
    }
  }
  return env;
}

}  // namespace

DAELow calculateValues(const DAELow& dlow) {
  const Env::Env builtin = Builtin::initialEnv(Env::emptyCache()).second;
  const std::vector<Var> known = varList(dlow.knownVars);
  const Env::Env env = addVariablesToEnv(known, builtin);
  // Evaluated from the last variable to the first, results in list order.
  std::vector<Var> updated = known;
  for (size_t k = updated.size(); k-- > 0;) {
    Var& v = updated[k];
    if (!v.bindExp) continue;
    try {
      auto result = Ceval::ceval(Env::emptyCache(), env, *v.bindExp, false, std::nullopt, std::nullopt,
                                 Ceval::ReportMode::REPORT);
      v.bindValue = std::get<1>(result);
    } catch (const Failure&) {
      PrintBuffer::append("Warning, ceval failed for parameter: ");
      PrintBuffer::append(Exp::printComponentRefStr(v.varName));
      PrintBuffer::append("\n");
    }
  }
  DAELow out = dlow;
  out.knownVars = addVars(updated, emptyVars());
  return out;
}

}  // namespace DAELow

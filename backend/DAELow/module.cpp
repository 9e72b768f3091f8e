// The module's start-up and its constants: the dummy state and its equation.
#include "backend/DAELow.hpp"
#include "model/DAE.hpp"
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "model/Absyn.hpp"
#include "model/Algorithm.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Ceval.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Env.hpp"
#include "model/SCode.hpp"
#include "backend/DAEExt.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace DAELow {

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  initialised = true;
  Util::initModule();
  System::initModule();
  ZubOptions::initModule();
  SCode::initModule();
  Error::initModule();
  Derive::initModule();
  Env::initModule();
  DAEExt::initModule();
  ClassInf::initModule();
  DAE::initModule();
  Debug::initModule();
  Builtin::initModule();
  Algorithm::initModule();
  Absyn::initModule();
  Ceval::initModule();
  Exp::initModule();
  dummyStateVar();
  dummyStateEquation();
}

const Var& dummyStateVar() {
  static const Var& v = *new Var{
      DAE::CREF_IDENT{"$dummy", DAE::ET_REAL{}, {}},
      STATE{},
      DAE::VarDirection::BIDIR,
      REAL{},
      std::nullopt,
      std::nullopt,
      {},
      -1,
      DAE::CREF_IDENT{"$dummy", DAE::ET_REAL{}, {}},
      DAE::emptyElementSource,
      DAE::VariableAttributes(DAE::REAL_ATTRIBUTES{std::nullopt, std::nullopt, std::nullopt,
                                                   DAE::MinMax{std::nullopt, std::nullopt}, std::nullopt,
                                                   DAE::Exp(DAE::BCONST{true}), std::nullopt, std::nullopt,
                                                   std::nullopt, std::nullopt, std::nullopt}),
      std::nullopt,
      DAE::Flow::NON_CONNECTOR,
      DAE::Stream::NON_STREAM};
  return v;
}

const Equation& dummyStateEquation() {
  static const Equation& e = *new Equation(EQUATION{
      DAE::CALL{Absyn::IDENT{"der"},
                {DAE::CREF{DAE::CREF_IDENT{"$dummy", DAE::ET_REAL{}, {}}, DAE::ET_REAL{}}},
                false,
                true,
                DAE::ET_REAL{},
                DAE::InlineType::NO_INLINE},
      DAE::RCONST{0.0}, DAE::emptyElementSource});
  return e;
}

}  // namespace DAELow

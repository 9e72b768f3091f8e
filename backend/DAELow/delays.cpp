// The numbering of delay() calls into their four-argument form, and the
// turning of derivative names back into der() calls.
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAEUtil.hpp"
#include "backend/Exp.hpp"

namespace DAELow {

namespace {

bool isCallOf(const DAE::CALL& c, const char* name) {
  auto i = c.path.is<Absyn::IDENT>();
  return i && i->name == name;
}

std::pair<DAE::Exp, long> transformDelayExpression(const std::pair<DAE::Exp, long>& in) {
  const auto* c = in.first.is<DAE::CALL>();
  if (!c || !isCallOf(*c, "delay")) return in;
  const std::vector<DAE::Exp>& a = c->arguments;
  const long k = in.second;
  std::vector<DAE::Exp> args;
  if (a.size() == 2)
    args = {DAE::ICONST{k}, a[0], a[1], a[1]};
  else if (a.size() == 3)
    args = {DAE::ICONST{k}, a[0], a[1], a[2]};
  else
    return in;
  return {DAE::CALL{c->path, std::move(args), c->tuple, c->builtin, c->type, c->inlineType}, k + 1};
}

}  // namespace

DAE::DAElist processDelayExpressions(const DAE::DAElist& dae) {
  return DAEUtil::traverseDAE(dae, [](const DAE::Exp& e, long k) { return transformDelayExpressions(e, k); }, 0L)
      .first;
}

std::pair<DAE::Exp, long> transformDelayExpressions(const DAE::Exp& e, long next) {
  // An expression without a delay() call is given back as it is.
  auto delayCall = [](const DAE::Exp& x) {
    const auto* c = x.is<DAE::CALL>();
    return c && isCallOf(*c, "delay");
  };
  if (!maySeeNode(e, delayCall)) return {e, next};
  return Exp::traverseExp(e, transformDelayExpression, next);
}

std::vector<DAE::Exp> findDelaySubExpressions(const DAE::Exp& e) {
  using Found = std::vector<DAE::Exp>;
  auto collect = [](const std::pair<DAE::Exp, Found>& in) -> std::pair<DAE::Exp, Found> {
    const auto* c = in.first.is<DAE::CALL>();
    if (!c || !isCallOf(*c, "delay")) return in;
    Found out{in.first};
    out.insert(out.end(), in.second.begin(), in.second.end());
    return {in.first, std::move(out)};
  };
  return Exp::traverseExp(e, collect, Found{}).second;
}

std::pair<DAE::Exp, std::string> renameDerivativesExp(const std::pair<DAE::Exp, std::string>& in) {
  const std::string& prefix = in.second;
  const auto* c = in.first.is<DAE::CREF>();
  if (!c) return in;
  const auto* i = c->componentRef.is<DAE::CREF_IDENT>();
  if (!i || i->ident.compare(0, prefix.size(), prefix) != 0) return in;
  std::string name = i->ident;
  if (!prefix.empty())
    for (size_t pos; (pos = name.find(prefix)) != std::string::npos;) name.erase(pos, prefix.size());
  DAE::Exp arg = DAE::CREF{DAE::CREF_IDENT{name, i->type, i->subscripts}, c->type};
  return {DAE::CALL{Absyn::IDENT{"der"}, {arg}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE}, prefix};
}

}  // namespace DAELow

// The replacement of one call by the body of its function.
#include <unordered_set>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "backend/Inline.hpp"
#include "util/Debug.hpp"

namespace Inline {

DAE::ComponentRef getInputCrefs(const DAE::Element& e) {
  if (const auto* v = e.is<DAE::VAR>(); v != nullptr && v->direction == DAE::VarDirection::INPUT) return v->componentRef;
  return DAE::WILD{};
}

bool removeWilds(const DAE::ComponentRef& cr) { return !cr.is<DAE::WILD>(); }

DAE::Exp getRhsExp(const std::vector<DAE::Element>& body) {
  for (const DAE::Element& e : body) {
    const auto* a = e.is<DAE::ALGORITHM>();
    if (a == nullptr || a->algorithm.statementLst.size() != 1) continue;
    const Algorithm::Statement& s = a->algorithm.statementLst.front();
    if (const auto* x = s.is<Algorithm::STMT_ASSIGN>()) return x->rhs;
    if (const auto* x = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) return x->rhs;
    if (const auto* x = s.is<Algorithm::STMT_ASSIGN_ARR>()) return x->rhs;
  }
  Debug::fprintln("failtrace", "Inline.getRhsExp failed - cannot inline such a function");
  fail();
}

DAE::Exp getExpFromArgMap(const std::vector<std::pair<DAE::ComponentRef, DAE::Exp>>& map, const DAE::ComponentRef& cr) {
  const DAE::ComponentRef stripped = Exp::crefStripSubs(cr);
  for (const auto& [input, arg] : map)
    if (Exp::crefEqual(input, stripped)) return arg;
  Debug::fprintln("failtrace", "Inline.getExpFromArgMap failed");
  fail();
}

namespace {

std::string firstIdent(const DAE::ComponentRef& cr) {
  if (const auto* q = cr.is<DAE::CREF_QUAL>()) return q->ident;
  if (const auto* i = cr.is<DAE::CREF_IDENT>()) return i->ident;
  return "";
}

// Thrown when the body would leave a name of the function in the caller.
struct NotInlinable {};

}  // namespace

namespace {

// The call replaced by its function's body, or the expression unchanged.
DAE::Exp inlineOne(const DAE::Exp& e, const std::vector<DAE::Element>& functions) {
  const std::pair<const DAE::Exp&, const std::vector<DAE::Element>&> in{e, functions};
  const auto* c = in.first.is<DAE::CALL>();
  if (c == nullptr || !DAEUtil::convertInlineTypeToBool(c->inlineType)) return e;
  try {
    std::vector<DAE::Element> found = DAEUtil::getNamedFunction(c->path, in.second);
    if (found.empty()) return e;
    const auto* f = found.front().is<DAE::FUNCTION>();
    if (f == nullptr || f->definitions.empty()) return e;
    const auto* def = f->definitions.front().is<DAE::FUNCTION_DEF>();
    if (def == nullptr) return e;
    const std::vector<DAE::Element>& body = def->body;
    std::vector<DAE::ComponentRef> inputs;
    // The function's other variables: a body that names one of them (or a
    // component of a record input) cannot stand in the caller.
    std::unordered_set<std::string> locals, inputNames;
    for (const DAE::Element& e : body) {
      DAE::ComponentRef r = getInputCrefs(e);
      if (removeWilds(r)) {
        inputs.push_back(r);
        inputNames.insert(Exp::printComponentRefStr(r));
      } else if (const auto* v = e.is<DAE::VAR>()) {
        locals.insert(Exp::printComponentRefStr(Exp::crefStripSubs(v->componentRef)));
      }
    }
    if (inputs.size() != c->arguments.size()) return e;
    std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> map;
    for (size_t k = 0; k < inputs.size(); ++k) map.emplace_back(inputs[k], c->arguments[k]);
    const DAE::Exp rhs = getRhsExp(body);
    auto replace = [&](const std::pair<DAE::Exp, int>& x) -> std::pair<DAE::Exp, int> {
      const auto* r = x.first.is<DAE::CREF>();
      if (r == nullptr) return x;
      const DAE::ComponentRef& cr = r->componentRef;
      // A field of a record input, or of a record variable of the function
      // (which starts at its fields' bindings), has no value in the caller.
      if (r->componentRef.is<DAE::CREF_QUAL>() &&
          (inputNames.count(firstIdent(cr)) != 0 || locals.count(firstIdent(cr)) != 0))
        throw NotInlinable{};
      if (locals.count(Exp::printComponentRefStr(Exp::crefStripSubs(cr))) != 0) throw NotInlinable{};
      DAE::Exp arg = x.first;
      try {
        arg = getExpFromArgMap(map, cr);
      } catch (const Failure&) {
        return x;
      }
      // x[i] of an input: the subscripts go onto a reference argument.
      if (const auto* id = cr.is<DAE::CREF_IDENT>(); id != nullptr && !id->subscripts.empty()) {
        const auto* ar = arg.is<DAE::CREF>();
        if (ar == nullptr) throw NotInlinable{};
        return {DAE::CREF{Exp::subscriptCref(ar->componentRef, id->subscripts), r->type}, x.second};
      }
      return {arg, x.second};
    };
    try {
      return Exp::traverseExp(rhs, replace, 0).first;
    } catch (const NotInlinable&) {
      return e;
    }
  } catch (const Failure&) {
  }
  return e;
}

}  // namespace

std::pair<DAE::Exp, std::vector<DAE::Element>> inlineCall(const std::pair<DAE::Exp, std::vector<DAE::Element>>& in) {
  return {inlineOne(in.first, in.second), in.second};
}

DAE::Exp inlineExp(const DAE::Exp& exp, const std::vector<DAE::Element>& functions) {
  // The function list travels by pointer, not copied at every node.
  auto visit = [](const std::pair<DAE::Exp, const std::vector<DAE::Element>*>& x)
      -> std::pair<DAE::Exp, const std::vector<DAE::Element>*> { return {inlineOne(x.first, *x.second), x.second}; };
  try {
    return Exp::traverseExp(exp, visit, &functions).first;
  } catch (const Failure&) {
  }
  return exp;
}

}  // namespace Inline

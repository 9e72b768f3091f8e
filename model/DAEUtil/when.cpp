// The check of a when-equation's body: which element kinds may stand in it,
// that every branch of an if-equation in it assigns the same variables, and
// the list of references the body assigns.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"

namespace DAEUtil {

namespace {

const char* const refusedLine = "- DAEUtil.verifyWhenEquationStatements failed";

// The text printed for a kind that may not stand in a when-equation; null for
// the kinds refused without a text.
const char* refusalText(const DAE::Element& e) {
  if (e.is<DAE::INITIALDEFINE>()) return "INITIALDEFINE inside when equation, error";
  if (e.is<DAE::WHEN_EQUATION>()) return " When-equation inside when equation..?\n";
  if (e.is<DAE::INITIAL_IF_EQUATION>()) return "INITIAL_IF_EQUATION not allowed inside when equation\n";
  if (e.is<DAE::INITIALEQUATION>()) return "INITIALEQUATION not allowed inside when equation\n";
  if (e.is<DAE::ALGORITHM>()) return "ALGORITHM not implemented for use inside when equation\n";
  if (e.is<DAE::INITIALALGORITHM>()) return "INITIALALGORITHM not allowed inside when equation\n";
  if (e.is<DAE::COMP>()) return "COMP not implemented for use inside when equation\n";
  if (e.is<DAE::FUNCTION>()) return "FUNCTION not allowed inside when equation\n";
  if (e.is<DAE::RECORD_CONSTRUCTOR>()) return "RECORD_CONSTRUCTOR not allowed inside when equation\n";
  if (e.is<DAE::NORETCALL>()) return "NORETCALL not allowed inside when equation\n";
  return nullptr;
}

std::vector<DAE::ComponentRef> tupleTargets(const std::vector<DAE::Exp>& exps, const DAE::ElementSource& source) {
  std::vector<DAE::ComponentRef> out;
  for (const DAE::Exp& e : exps) {
    std::vector<DAE::ComponentRef> one = verifyWhenEquationStatements({DAE::EQUATION{e, e, source}});
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

// The references one element assigns; fails when it is refused.
std::vector<DAE::ComponentRef> assigned(const DAE::Element& e) {
  if (e.is<DAE::VAR>() || e.is<DAE::ASSERT>() || e.is<DAE::TERMINATE>() || e.is<DAE::REINIT>()) return {};
  if (auto d = e.is<DAE::DEFINE>()) return {d->componentRef};
  if (auto q = e.is<DAE::EQUEQUATION>()) return {q->cref1};
  if (auto eq = e.is<DAE::EQUATION>()) {
    if (auto c = eq->lhs.is<DAE::CREF>()) return {c->componentRef};
    if (auto t = eq->lhs.is<DAE::TUPLE>()) return tupleTargets(t->elements, eq->source);
    fail();
  }
  if (auto ifeq = e.is<DAE::IF_EQUATION>()) {
    std::vector<std::vector<DAE::ComponentRef>> lists;
    lists.reserve(ifeq->trueBranches.size() + 1);
    for (const auto& b : ifeq->trueBranches) lists.push_back(verifyWhenEquationStatements(b));
    lists.push_back(verifyWhenEquationStatements(ifeq->elseBranch));
    std::pair<std::vector<DAE::ComponentRef>, bool> cmp = compareCrefList(lists);
    if (cmp.second) return cmp.first;
    // The printer of single equations has no text for an if-equation, so
    // the equation's own text is empty here.
    print("Error in IF-equation: \n" + std::string() + "\n " + "\nAll branches must write to same variables \n");
    fail();
  }
  if (const char* text = refusalText(e)) print(text);
  fail();
}

}  // namespace

std::vector<DAE::ComponentRef> verifyWhenEquation(const std::vector<DAE::Element>& elements) {
  if (elements.empty()) return {};
  if (auto w = elements.front().is<DAE::WHEN_EQUATION>()) {
    try {
      return verifyWhenEquationStatements(w->equations);
    } catch (const Failure&) {
    }
  }
  try {
    return verifyWhenEquationStatements(elements);
  } catch (const Failure&) {
    print("-verify_When_Equation FAILED\n");
    throw;
  }
}

// A refusal at position k is also a refusal of the k - 1 elements before it,
// each of which reports it once more.
std::vector<DAE::ComponentRef> verifyWhenEquationStatements(const std::vector<DAE::Element>& elements) {
  std::vector<DAE::ComponentRef> out;
  for (size_t i = 0; i < elements.size(); ++i) {
    try {
      std::vector<DAE::ComponentRef> refs = assigned(elements[i]);
      out.insert(out.end(), refs.begin(), refs.end());
    } catch (const Failure&) {
      for (size_t k = 0; k <= i; ++k) Debug::fprintln("failtrace", refusedLine);
      throw;
    }
  }
  return out;
}

// Folded from the last list (the else branch): a branch passes when it
// assigns nothing outside the later branches and as many assignments as
// they do, or a multiple of that.
std::pair<std::vector<DAE::ComponentRef>, bool> compareCrefList(
    const std::vector<std::vector<DAE::ComponentRef>>& lists) {
  if (lists.empty()) return {{}, true};
  std::pair<std::vector<DAE::ComponentRef>, bool> acc{lists.back(), true};
  for (size_t i = lists.size() - 1; i-- > 0;) {
    const std::vector<DAE::ComponentRef>& later = acc.first;
    const std::vector<DAE::ComponentRef>& own = lists[i];
    if (later.empty()) fail();
    std::vector<DAE::ComponentRef> unionList;
    for (size_t j = later.size(); j-- > 0;) {
      bool found = false;
      for (const DAE::ComponentRef& r : own) {
        if (Exp::crefEqual(later[j], r)) {
          found = true;
          break;
        }
      }
      if (!found) unionList.push_back(later[j]);
    }
    unionList.insert(unionList.end(), own.begin(), own.end());
    bool same = acc.second && unionList.size() == later.size() && own.size() % later.size() == 0;
    acc = {std::move(unionList), same};
  }
  return acc;
}

}  // namespace DAEUtil

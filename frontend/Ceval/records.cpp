// A record value from the variables of an instantiated record, their
// bindings evaluated.
#include "frontend/Ceval.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "util/Debug.hpp"
#include "base/ZubOptions.hpp"

namespace Ceval {

// The cache each binding's evaluation returns is handed to the next one, so the elements must be
// evaluated in list order. Names and values are pushed as pairs, which keeps position k of both
// lists on the same element; an empty list gives a record without fields.
std::pair<Env::Cache, Values::Value> daeToRecordValue(const Env::Cache& cache, const Env::Env& env,
                                                      const Absyn::Path& path,
                                                      const std::vector<DAE::Element>& elements,
                                                      bool impl) {
  Env::Cache c = cache;
  std::vector<Values::Value> values;
  std::vector<std::string> names;
  values.reserve(elements.size());
  names.reserve(elements.size());
  for (size_t k = 0; k < elements.size(); ++k) {
    try {
      const auto& var = elements[k].as<DAE::VAR>();
      if (!var.binding) fail();
      // Each binding is evaluated in the same env, so it does not see the values of the fields
      // before it. The symbol table that comes back is dropped.
      auto [c1, value, ignored] =
          Ceval::ceval(c, env, *var.binding, impl, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT);
      c = std::move(c1);
      values.push_back(std::move(value));
      names.push_back(Exp::printComponentRefStr(var.componentRef));
    } catch (const Failure&) {
      // Each enclosing level of the walk names its own element, the failing
      // one first.
      if (ZubOptions::debugFlag("failtrace"))
        for (size_t j = k + 1; j-- > 0;)
          Debug::fprintln("failtrace", "- DAEUtil.daeToRecordValue failed on: " +
                                           DAEUtil::dumpDebugDAE(DAE::DAElist{{elements[j]}, DAEUtil::emptyDae.functions}));
      // One element without a value fails the whole record. With the trace on, a failure at k = 2
      // prints elements 2, 1 and 0 before this.
      fail();
    }
  }
  return {c, Values::RECORD{path, std::move(values), std::move(names), -1}};
}

}  // namespace Ceval

/*
 * Supplies a visitor for traverseExp that gathers references: it returns each node unchanged and
 * carries the list found so far in the pair's second half.
 */
#include "model/Exp.hpp"

namespace Exp {

std::pair<DAE::Exp, std::vector<DAE::ComponentRef>> traversingComponentRefFinder(
    const std::pair<DAE::Exp, std::vector<DAE::ComponentRef>>& in) {
  auto c = in.first.is<DAE::CREF>();
  if (!c) return in;
  for (const auto& known : in.second)
    if (crefEqual(c->componentRef, known)) return in;
  std::vector<DAE::ComponentRef> out;
  out.reserve(in.second.size() + 1);
  out.push_back(c->componentRef);
  out.insert(out.end(), in.second.begin(), in.second.end());
  return {in.first, std::move(out)};
}

}  // namespace Exp

// Looking up the modification given to a name in a list of element
// arguments (annotations, class modifications).
#include "frontend/Session.hpp"

#include "base/Union.hpp"

namespace Session {

Absyn::Modification getModificationValue(const std::vector<Absyn::ElementArg>& args,
                                         const Absyn::ComponentRef& cref) {
  for (const Absyn::ElementArg& arg : args) {
    const auto* m = arg.is<Absyn::MODIFICATION>();
    if (!m || !m->modification) continue;
    if (Absyn::crefEqual(m->componentRef, cref)) return *m->modification;
    const auto* id = m->componentRef.is<Absyn::CREF_IDENT>();
    const auto* q = cref.is<Absyn::CREF_QUAL>();
    if (id && q && id->name == q->name) {
      try {
        return getModificationValue(m->modification->elementArgLst, q->componentRef);
      } catch (const Failure&) {
      }
    }
  }
  fail();
}

}  // namespace Session

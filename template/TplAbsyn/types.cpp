// Names and types: qualification of the type views and template arguments,
// type lookup, aliases, record fields, call signatures and string forms.
#include "runtime/Union.hpp"
#include "runtime/ZubOptions.hpp"
#include "template/TplAbsyn.hpp"
#include "template/TplCodegen.hpp"
#include "util/Debug.hpp"

namespace TplAbsyn {

std::string pathIdentString(const PathIdent& path) {
  std::string r;
  const PathIdent* p = &path;
  while (const auto* pi = p->is<PATH_IDENT>()) {
    r += pi->ident;
    r += '.';
    p = &pi->path;
  }
  return r + p->as<IDENT>().ident;
}

std::string typeSignatureString(const TypeSignature& type) {
  return Tpl::textString(TplCodegen::typeSig(Tpl::emptyTxt(), type));
}

}  // namespace TplAbsyn

// The key by which the connection-set lists index references: the first
// identifier cut at its first '.' or '['. References that Exp::crefEqual
// relates, and a prefix that Exp::crefPrefixOf finds, have the same key
// (see reflist.cpp), except in the texts of the Modelica output mode.
#pragma once

#include <string>

#include "model/DAE.hpp"

namespace Connect {

// The cut first identifier; empty for WILD.
inline std::string identKey(const DAE::ComponentRef& cref) {
  const std::string* ident = nullptr;
  if (auto q = cref.is<DAE::CREF_QUAL>()) ident = &q->ident;
  else if (auto i = cref.is<DAE::CREF_IDENT>()) ident = &i->ident;
  if (!ident) return std::string();
  return ident->substr(0, ident->find_first_of(".["));
}

}  // namespace Connect

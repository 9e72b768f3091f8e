// The one place where the scripting commands meet services that are not
// built yet (the XML dump and the incidence matrix):
// each fails with a note under failtrace, so that its command takes its
// failure case.
#include "interactive/CevalScript/internal.hpp"

#include "base/Union.hpp"
#include "util/Debug.hpp"

namespace CevalScript::detail {

namespace {
[[noreturn]] void unavailable(const std::string& service) {
  Debug::fprintln("failtrace", "- CevalScript: " + service + " is not available yet");
  fail();
}
}  // namespace


std::tuple<Env::Cache, Interactive::Symboltable, std::string, std::string> dumpXMLDAE(const Command&) {
  unavailable("XMLDump");
}
Answer getIncidenceMatrix(const Command&, const Absyn::Path&, const DAE::Exp&) { unavailable("DAEQuery"); }

}  // namespace CevalScript::detail

// The one-line texts of expression types.
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

// Declared ahead because record fields contain types and types contain record fields.
void appendTypeString(std::string& out, const ExpType& type);

// Fields x of type REAL and y of type INT give "x:REAL,y:INT", without a blank after the comma.
void appendTypeVars(std::string& out, const std::vector<ExpVar>& vars) {
  for (size_t i = 0; i < vars.size(); ++i) {
    if (i > 0) out += ',';
    out += vars[i].name;
    out += ':';
    appendTypeString(out, vars[i].type);
  }
}

// Known sizes joined with ", "; unknown sizes are left out.
void appendDimensions(std::string& out, const std::vector<std::optional<long>>& dims) {
  // The loop index cannot decide about the separator, since unknown sizes are skipped: an unknown
  // size followed by 3 gives "3", not ", 3".
  bool first = true;
  for (const auto& d : dims) {
    if (!d) continue;
    if (!first) out += ", ";
    first = false;
    out += intString(*d);
  }
}

// All levels append to one buffer, so nested types need no temporary strings. A REAL array of 2 by
// 3 gives "/tp:REAL[2, 3]/". A type without a case does not fail; it leaves the marker text in the
// output, which callers see as ordinary text.
void appendTypeString(std::string& out, const ExpType& type) {
  RuntimeOptions::enter("Exp.typeString");
  switch (type.ctor()) {
    case ctorIndex<ExpType, ET_INT>(): out += "INT"; return;
    case ctorIndex<ExpType, ET_REAL>(): out += "REAL"; return;
    case ctorIndex<ExpType, ET_BOOL>(): out += "BOOL"; return;
    case ctorIndex<ExpType, ET_STRING>(): out += "STRING"; return;
    // An enumeration type without an index leaves the switch and gets the marker text below.
    case ctorIndex<ExpType, ET_ENUM>():
      if (type.as<ET_ENUM>().index) {
        out += "ENUM";
        return;
      }
      break;
    case ctorIndex<ExpType, ET_COMPLEX>(): {
      const ET_COMPLEX& c = type.as<ET_COMPLEX>();
      out += "DAE.ET_COMPLEX(";
      appendTypeVars(out, c.variables);
      out += "):";
      out += ClassInf::printStateStr(c.state);
      return;
    }
    case ctorIndex<ExpType, ET_OTHER>(): out += "OTHER"; return;
    case ctorIndex<ExpType, ET_ARRAY>(): {
      const ET_ARRAY& a = type.as<ET_ARRAY>();
      out += "/tp:";
      appendTypeString(out, a.elementType);
      out += '[';
      appendDimensions(out, a.dimensions);
      out += "]/";
      return;
    }
    default: break;
  }
  out += "#Exp.typeString failed#";
}

}  // namespace

std::string typeString(const ExpType& type) {
  std::string out;
  appendTypeString(out, type);
  return out;
}

std::string typeVarsStr(const std::vector<ExpVar>& vars) {
  std::string out;
  appendTypeVars(out, vars);
  return out;
}

std::string typeVarString(const ExpVar& var) { return var.name + ":" + typeString(var.type); }

}  // namespace Exp

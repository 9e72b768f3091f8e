// Values of constant expressions and the Integer/Real conversion of values
// by expression types.

#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"

namespace ValuesUtil {

using namespace Values;

Value expValue(const DAE::Exp& e) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, DAE::ICONST>():
      return INTEGER{e.as<DAE::ICONST>().value};
    case ctorIndex<DAE::Exp, DAE::RCONST>():
      return REAL{e.as<DAE::RCONST>().value};
    case ctorIndex<DAE::Exp, DAE::SCONST>():
      return STRING{e.as<DAE::SCONST>().value};
    case ctorIndex<DAE::Exp, DAE::BCONST>():
      return BOOL{e.as<DAE::BCONST>().value};
  }
  fail();
}

// Arrays convert under any pair of types, so a list of arrays whose
// innermost lists are empty converts whatever the types are.
std::vector<Value> typeConvert(const DAE::ExpType& from, const DAE::ExpType& to,
                               const std::vector<Value>& values) {
  const bool intToReal = from.is<DAE::ET_INT>() && to.is<DAE::ET_REAL>();
  const bool realToInt = from.is<DAE::ET_REAL>() && to.is<DAE::ET_INT>();
  std::vector<Value> converted;
  converted.reserve(values.size());
  for (const Value& v : values) {
    if (const ARRAY* a = v.is<ARRAY>()) {
      converted.push_back(ARRAY{typeConvert(from, to, a->elements)});
    } else if (intToReal && v.is<INTEGER>()) {
      converted.push_back(REAL{intReal(v.as<INTEGER>().integer)});
    } else {
      require(realToInt);
      converted.push_back(INTEGER{realInt(v.as<REAL>().real)});
    }
  }
  return converted;
}

}  // namespace ValuesUtil

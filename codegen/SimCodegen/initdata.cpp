// The initial-values file: experiment settings, group sizes and one value
// line per state, derivative, algebraic variable, parameter, String
// algebraic variable and String parameter.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "platform/System.hpp"
#include "util/Util.hpp"

#include <optional>

namespace SimCodegen {

namespace {

bool isString(const DAELow::Var& v) { return v.varType.is<DAELow::STRING>(); }

std::string line(const std::string& value, const DAELow::Var& v) {
  return value + " // " + Exp::printComponentRefStr(v.origVarName);
}

// The ordinal of an enumeration literal (E.b), which is how the generated
// code and the run hold an enumeration value; nothing for anything else.
std::optional<long> enumLiteralOrdinal(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CREF>();
  if (!c || !c->type.is<DAE::ET_ENUM>()) return std::nullopt;
  return Exp::enumLiteralIndex(c->componentRef);
}

// The start value printed when it is constant, else "0.0"; a String's is
// its start text or "", which the run reads as a String. An enumeration
// literal is written as its ordinal: the run reads numbers only.
std::string startLine(const DAELow::Var& v) {
  const DAE::Exp start = DAELow::varStartValue(v);
  if (isString(v)) return line(start.is<DAE::SCONST>() ? Exp::printExpStr(start) : "\"\"", v);
  if (const std::optional<long> ordinal = enumLiteralOrdinal(start)) return line(intString(*ordinal), v);
  return line(Exp::isConst(start) ? Exp::printExpStr(start) : "0.0", v);
}

// Stores the text at slot index; false when the slot is outside.
bool store(std::vector<std::string>& array, long index, const std::string& text) {
  if (index < 0 || index >= static_cast<long>(array.size())) return false;
  array[static_cast<size_t>(index)] = text;
  return true;
}

}  // namespace

void generateInitData3(const std::vector<DAELow::Var>& vars, InitDataArrays& a) {
  for (const DAELow::Var& v : vars) {
    try {
      const DAELow::VarKind& k = v.varKind;
      // A String variable (a discrete one too) has its line in the String
      // table.
      if (k.is<DAELow::VARIABLE>() || (k.is<DAELow::DISCRETE>() && isString(v))) {
        const std::string l = startLine(v);
        if (isString(v) && store(a.stringAlgebraics, v.index, l)) continue;
        store(a.algebraics, v.index, l);
      } else if (k.is<DAELow::STATE>()) {
        store(a.states, v.index, startLine(v));
      } else if (k.is<DAELow::DUMMY_DER>() || k.is<DAELow::DUMMY_STATE>() || k.is<DAELow::DISCRETE>()) {
        store(a.algebraics, v.index, startLine(v));
      }
    } catch (const Failure&) {
      // A line that cannot be built is left out.
    }
  }
}

void generateInitData4(const std::vector<DAELow::Var>& vars, InitDataArrays& a) {
  for (const DAELow::Var& v : vars) {
    if (!v.varKind.is<DAELow::PARAM>()) continue;
    try {
      // Bound or not, a parameter's line goes to the table of its type (a
      // String one to the parameter table when it lies beyond the String
      // table), so no Real parameter takes a String slot.
      const std::string l = v.bindValue ? line(ValuesUtil::valString(*v.bindValue), v) : startLine(v);
      if (isString(v) && store(a.stringParameters, v.index, l)) continue;
      store(a.parameters, v.index, l);
    } catch (const Failure&) {
    }
  }
}

std::string generateInitData2(const DAELow::DAELow& dae, long nx, long ny, long np, long nystr, long npstr) {
  auto sized = [](long n, const std::string& fill) {
    return std::vector<std::string>(static_cast<size_t>(n < 0 ? 0 : n), fill);
  };
  InitDataArrays a{sized(nx, ""), sized(nx, "0.0"), sized(ny, ""), sized(np, ""), sized(nystr, "\"\""),
                   sized(npstr, "\"\"")};
  const std::vector<DAELow::Var> vars = DAELow::varList(dae.orderedVars);
  const std::vector<DAELow::Var> known = DAELow::varList(dae.knownVars);
  generateInitData3(vars, a);
  generateInitData3(known, a);
  generateInitData4(known, a);
  std::vector<std::string> all;
  for (const auto* part : {&a.states, &a.derivatives, &a.algebraics, &a.parameters, &a.stringAlgebraics,
                           &a.stringParameters})
    all.insert(all.end(), part->begin(), part->end());
  return Util::stringDelimitListNonEmptyElts(all, "\n");
}

void generateInitData(const DAELow::DAELow& dae, const Absyn::Path&, const std::string&, const std::string& fileName,
                      double start, double stop, double intervals, double tolerance, const std::string& method,
                      const std::string&) {
  try {
    if (intervals == 0.0) fail();
    const double step = (stop - start) / intervals;
    const auto [nx, ny, np, ng, next, nystr, npstr] = DAELow::calculateSizes(dae);
    (void)ng;
    (void)next;
    const std::string values = generateInitData2(dae, nx, ny, np, nystr, npstr);
    const std::string text = realString(start) + " // start value\n" + realString(stop) + " // stop value\n" +
                             realString(step) + " // step value\n" + realString(tolerance) + " // tolerance\n" +
                             "\"" + method + "\" // method\n" + intString(nx) + " // n states\n" + intString(ny) +
                             " // n alg vars\n" + intString(np) + " //n parameters\n" + intString(npstr) +
                             " // n string-parameters\n" + intString(nystr) + " // n string variables\n" + values;
    System::writeFile(fileName, text);
    return;
  } catch (const Failure&) {
  }
  print("-SimCodegen.generateInitData failed\n");
  fail();
}

}  // namespace SimCodegen

// The initialisation functions of the model file: initial_residual (the
// residuals of the initialisation problem), bound_parameters and
// initial_function.
#include <cctype>
#include <unordered_map>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/filetext.hpp"
#include "util/Util.hpp"

namespace SimCodegen {

std::vector<DAELow::Equation> generateInitialEquationsFromStart(const std::vector<DAELow::Var>& vars) {
  std::vector<DAELow::Equation> out;
  for (const DAELow::Var& v : vars) {
    // A variable fixed without a start is held at the start of its type;
    // a discrete one's start is its pre value, held by the runtime.
    if (DAELow::startIsPreValue(v)) continue;
    const std::optional<DAE::Exp> start = DAELow::fixedStartValue(v);
    if (!start) continue;
    out.push_back(DAELow::EQUATION{DAE::CREF{v.varName, DAE::ET_OTHER{}}, *start, v.source});
  }
  return out;
}

std::pair<Codegen::CFunction, long> generateInitialResidualEqn(const std::vector<DAELow::Equation>& eqs, long cgId) {
  std::vector<Codegen::CFunction> parts;
  for (const DAELow::Equation& eq : eqs) {
    const auto* r = eq.is<DAELow::RESIDUAL_EQUATION>();
    if (!r) continue;  // only residual forms carry a residual
    // A residual whose code cannot be generated fails the step: without it
    // the runtime would drive the other residuals only.
    try {
      const auto* b = r->exp.is<DAE::BINARY>();
      // (The operator of an element of a function's String array output,
      // s[2] = f(n)[2], may carry the whole array's type.)
      const bool isString = Exp::typeof(r->exp).is<DAE::ET_STRING>() != nullptr ||
                            (b && (Codegen::valueType(b->left).is<DAE::ET_STRING>() ||
                                   Codegen::valueType(b->right).is<DAE::ET_STRING>()));
      if (isString && b && b->op.is<DAE::SUB>()) {
        // An equation between two Strings holds where their texts agree:
        // its residual is 0 then and 1 where they differ.
        auto [f1, x, n1] = Codegen::generateExpression(b->left, cgId, Codegen::simContext);
        auto [f2, y, n2] = Codegen::generateExpression(b->right, n1, Codegen::simContext);
        parts.push_back(Codegen::cAddStatements(
            Codegen::cMergeFn(f1, f2), {"localData->initialResiduals[i++] = (strcmp(" + x + ", " + y + ") != 0);"}));
        cgId = n2;
        continue;
      }
      auto [fn, value, next] = Codegen::generateExpression(r->exp, cgId, Codegen::simContext);
      const std::string stmt = isString ? "localData->initialResiduals[i++] = 0;//" + value + ";"
                                        : "localData->initialResiduals[i++] = " + value + ";";
      parts.push_back(Codegen::cAddStatements(fn, {stmt}));
      cgId = next;
    } catch (const Failure&) {
      filetext::internalError("generateInitialResidualEqn failed");
      fail();
    }
  }
  return {Codegen::cMergeFns(parts), cgId};
}

namespace {

// The conditions of every fixed start: of the variables of the system, then
// of the eliminated variables that did not hand theirs on.
std::vector<DAELow::Equation> fixedStartConditions(const DAELow::DAELow& dae) {
  std::vector<DAELow::Equation> out = generateInitialEquationsFromStart(DAELow::varList(dae.orderedVars));
  const std::vector<DAELow::Equation> removed = DAELow::removedFixedStarts(dae);
  out.insert(out.end(), removed.begin(), removed.end());
  return out;
}

}  // namespace

std::vector<DAELow::Equation> initialResidualEquations(const DAELow::DAELow& dae, const std::vector<long>& eqnToVar,
                                                       const DAELow::DAELow& daeWithHelpVars) {
  const std::vector<DAELow::Equation> eqs = DAELow::equationList(dae.orderedEqs);
  std::vector<DAELow::Equation> out = selectContinuousEquations(eqs, 1, eqnToVar, daeWithHelpVars);
  for (const std::vector<DAELow::Equation>& l :
       {DAELow::equationList(dae.removedEqs), DAELow::equationList(dae.initialEqs),
        fixedStartConditions(dae)})
    out.insert(out.end(), l.begin(), l.end());
  return out;
}

namespace {

// The text of an equation with the names of the model: each name of the
// system (and each derivative name of a state) put back as it was written.
std::string modelText(const std::string& text, const std::unordered_map<std::string, std::string>& names) {
  std::string out;
  size_t i = 0;
  auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
  while (i < text.size()) {
    if (!nameChar(text[i]) || std::isdigit(static_cast<unsigned char>(text[i]))) {
      // A number is copied whole, so that its digits are not read as a name.
      const size_t j0 = i;
      if (std::isdigit(static_cast<unsigned char>(text[i])))
        while (i < text.size() && nameChar(text[i])) ++i;
      else
        ++i;
      out.append(text, j0, i - j0);
      continue;
    }
    size_t j = i;
    while (j < text.size() && nameChar(text[j])) ++j;
    // A subscripted name is one name when the system holds it so.
    size_t k = j;
    if (k < text.size() && text[k] == '[') {
      const size_t close = text.find(']', k);
      if (close != std::string::npos) k = close + 1;
    }
    auto hit = k > j ? names.find(text.substr(i, k - i)) : names.end();
    if (hit != names.end()) {
      out += hit->second;
      i = k;
      continue;
    }
    hit = names.find(text.substr(i, j - i));
    out += hit != names.end() ? hit->second : text.substr(i, j - i);
    i = j;
  }
  return out;
}

}  // namespace

std::vector<std::string> initialResidualTexts(const std::vector<DAELow::Equation>& eqs, const DAELow::DAELow& dae) {
  std::unordered_map<std::string, std::string> names;
  for (const DAELow::Variables* vs : {&dae.orderedVars, &dae.knownVars})
    for (const DAELow::Var& v : DAELow::varList(*vs)) {
      const std::string name = Exp::printComponentRefStr(v.varName);
      const std::string orig = Exp::printComponentRefStr(v.origVarName);
      names.emplace(name, orig);
      if (DAELow::isStateVar(v)) names.emplace(Util::derivativeNamePrefix + name, "der(" + orig + ")");
    }
  std::vector<std::string> out;
  for (const DAELow::Equation& eq : eqs) {
    // In the order of initial_residual, which writes residual forms only.
    const std::optional<DAELow::Equation> r = tryCall([&] { return DAELow::equationToResidualForm(eq); });
    if (!r || !r->is<DAELow::RESIDUAL_EQUATION>()) continue;
    std::string text;
    try {
      text = modelText(DAELow::equationStr(eq), names);
    } catch (const Failure&) {
      text = "?";
    }
    out.push_back(std::move(text));
  }
  return out;
}

std::string initialResidualNameFunction(const std::vector<std::string>& texts) {
  std::string out = "const char* initial_residual_name(long i)\n{\n  static const char* names[] = {";
  for (const std::string& text : texts) out += "\n    \"" + filetext::literal(text) + "\",";
  out += "\n    0};\n  return i >= 0 && i < " + std::to_string(texts.size()) + " ? names[i] : 0;\n}\n\n";
  return out;
}

std::string generateInitialResidualNames(const std::vector<DAELow::Equation>& eqs, const DAELow::DAELow& dae) {
  return initialResidualNameFunction(initialResidualTexts(eqs, dae));
}

std::pair<std::string, long> generateInitialValueCode2(const DAELow::DAELow& dae, const std::vector<long>& eqnToVar,
                                                       const DAELow::DAELow& daeWithHelpVars) {
  try {
    const Codegen::CFunction head = Codegen::cMakeFunction("int", "initial_residual", {}, {});
    const std::vector<DAELow::Equation> eqs = DAELow::equationList(dae.orderedEqs);
    const std::vector<DAELow::Equation> removed = DAELow::equationList(dae.removedEqs);
    const std::vector<DAELow::Equation> initial = DAELow::equationList(dae.initialEqs);
    const std::vector<DAELow::Equation> fromStart = fixedStartConditions(dae);
    const std::vector<DAELow::Equation> continuous = selectContinuousEquations(eqs, 1, eqnToVar, daeWithHelpVars);
    const long nr = static_cast<long>(continuous.size() + removed.size() + initial.size() + fromStart.size());
    auto residuals = [](const std::vector<DAELow::Equation>& l) {
      std::vector<DAELow::Equation> out;
      out.reserve(l.size());
      for (const DAELow::Equation& e : l) out.push_back(DAELow::equationToResidualForm(e));
      return out;
    };
    const std::vector<DAELow::Equation> r1 = residuals(continuous);
    const std::vector<DAELow::Equation> r2 = residuals(removed);
    const std::vector<DAELow::Equation> r3 = residuals(initial);
    const std::vector<DAELow::Equation> r4 = residuals(fromStart);
    auto [c1, id1] = generateInitialResidualEqn(r1, 0);
    auto [c2, id2] = generateInitialResidualEqn(r2, id1);
    auto [c3, id3] = generateInitialResidualEqn(r3, id2);
    auto [c4, id4] = generateInitialResidualEqn(r4, id3);
    (void)id4;
    Codegen::CFunction fn = Codegen::cMergeFns({head, c1, c2, c3, c4});
    fn = Codegen::cAddVariables(fn, {"int i=0;"});
    fn = addMemoryManagement(fn);
    fn = Codegen::cAddCleanups(fn, {"return 0;"});
    return {Codegen::cPrintFunctionsStr({fn}), nr};
  } catch (const Failure&) {
  }
  // Generation must not succeed with an initial_residual the model file
  // cannot link.
  filetext::internalError("generate_initial_value_code2 failed");
  fail();
}

std::string generateInitialBoundParameterCode(const DAELow::DAELow& dae) {
  const Codegen::CFunction head = Codegen::cMakeFunction("int", "bound_parameters", {}, {""});
  auto [assignments, id] = generateBoundParameterAssignments(DAELow::varList(dae.knownVars), 0);
  (void)id;
  Codegen::CFunction fn = addMemoryManagement(assignments);
  fn = Codegen::cAddCleanups(fn, {"return 0;"});
  return Codegen::cPrintFunctionsStr({Codegen::cMergeFns({head, fn})});
}

std::string generateBoundToInitialParametersCode(const DAELow::DAELow& dae) {
  const std::vector<std::pair<DAELow::Var, DAE::Exp>> items = DAELow::boundToInitialParameters(dae);
  if (items.empty()) return "";
  std::vector<Codegen::CFunction> parts;
  long cgId = 0;
  for (const auto& [v, e] : items) {
    try {
      auto [fn, value, next] = Codegen::generateExpression(e, cgId, Codegen::simContext);
      // A discrete variable's start is its pre value in the initialisation
      // (a parameter's pre value is the parameter).
      const std::string name = Exp::printComponentRefStr(v.varName);
      parts.push_back(Codegen::cAddStatements(
          fn, {Codegen::simulationAssignment(name, value, Codegen::valueType(e)), "save(" + name + ");"}));
      cgId = next;
    } catch (const Failure&) {
      filetext::internalError("generateBoundToInitialParametersCode failed");
      fail();
    }
  }
  const Codegen::CFunction head = Codegen::cMakeFunction("int", "initial_bound_parameters", {}, {""});
  Codegen::CFunction fn = addMemoryManagement(Codegen::cMergeFns(parts));
  fn = Codegen::cAddCleanups(fn, {"return 0;"});
  return Codegen::cPrintFunctionsStr({Codegen::cMergeFns({head, fn})});
}

std::string generateInitialValueCode(const DAELow::DAELow& dae) {
  // A start value or binding whose code fails makes the step fail (the
  // generators queue their error), not an initial_function without it.
  const std::vector<DAELow::Var> vars = DAELow::varList(dae.orderedVars);
  const std::vector<DAELow::Var> known = DAELow::varList(dae.knownVars);
  auto [startVars, id1] = generateInitialAssignmentsFromStart(vars, 0);
  auto [startKnown, id2] = generateInitialAssignmentsFromStart(known, id1);
  auto [params, id3] = generateParameterAssignments(known, id2);
  (void)id3;
  const Codegen::CFunction head =
      Codegen::cAddCleanups(Codegen::cMakeFunction("int", "initial_function", {}, {""}), {"return 0;"});
  return Codegen::cPrintFunctionsStr({Codegen::cMergeFns({head, params, startVars, startKnown})});
}

}  // namespace SimCodegen

// Inputs and outputs of the model file (input_function, output_function),
// and the assignments of non-constant parameter bindings and start values,
// and the assert-only algorithm sections.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/filetext.hpp"
#include "base/Builtin.hpp"
#include "util/Util.hpp"

#include <unordered_map>

namespace SimCodegen {

// Produces two kinds of result: the full C text of a function with its line count, and code
// fragments paired with the advanced cgId. The text side filters the variable lists, numbers the
// matches from zero and wraps the lines with functionText. The fragment side passes cgId to
// Codegen for one item, uses the number that comes back for the next, and returns the last one,
// from which the caller must continue. Failures are reported through filetext::internalError and
// raised again, except in generateAlgorithmAsserts2, which leaves out the section that failed.
std::pair<std::vector<std::string>, long> generateInputFunctionCode2(const std::vector<DAELow::Var>& vars,
                                                                     long first) {
  std::vector<std::string> lines;
  long k = first;
  for (const DAELow::Var& v : vars) {
    // A skipped variable takes no slot, so the index is the position among the accepted variables,
    // not in vars. With first 0 and the list p, u1, u2, where p is no input, u1 reads
    // inputVars[0], u2 reads inputVars[1] and the returned number is 2.
    if (!DAELow::isVarOnTopLevelAndInput(v)) continue;
    lines.push_back(Exp::printComponentRefStr(v.varName) + " = localData->inputVars[" + intString(k) + "];");
    ++k;
  }
  return {lines, k};
}

// The mirror of generateInputFunctionCode2: the model variable is read and the slot is written,
// with the same dense numbering from first.
std::pair<std::vector<std::string>, long> generateOutputFunctionCode2(const std::vector<DAELow::Var>& vars,
                                                                      long first) {
  std::vector<std::string> lines;
  long k = first;
  for (const DAELow::Var& v : vars) {
    if (!DAELow::isVarOnTopLevelAndOutput(v)) continue;
    lines.push_back("localData->outputVars[" + intString(k) + "] =" + Exp::printComponentRefStr(v.varName) + ";");
    ++k;
  }
  return {lines, k};
}

// A chosen binding or start value whose code cannot be generated fails the
// step: leaving it out would run the model with a wrong value.
std::pair<Codegen::CFunction, long> generateParameterAssignments(const std::vector<DAELow::Var>& vars, long cgId) {
  std::vector<Codegen::CFunction> parts;
  for (const DAELow::Var& v : vars) {
    // Unbound parameters and constant bindings get no code. The rest come out in list order, not
    // sorted by what they read as in generateBoundParameterAssignments.
    if (!v.varKind.is<DAELow::PARAM>() || !v.bindExp || Exp::isConst(*v.bindExp)) continue;
    try {
      auto [fn, value, next] =
          Codegen::generateExpression(DAELow::asDeclaredType(v, *v.bindExp), cgId, Codegen::simContext);
      parts.push_back(Codegen::cAddStatements(
          fn, {Codegen::simulationAssignment(Exp::printComponentRefStr(v.varName), value, Codegen::valueType(*v.bindExp))}));
      // The next expression starts where this one stopped, which keeps the temporaries of the
      // merged parts apart.
      cgId = next;
    } catch (const Failure&) {
      filetext::internalError("generateParameterAssignments failed");
      fail();
    }
  }
  return {Codegen::cMergeFns(parts), cgId};
}

std::pair<Codegen::CFunction, long> generateBoundParameterAssignments(const std::vector<DAELow::Var>& known,
                                                                      long cgId) {
  // The values computed from other parameters: non-constant bindings, and
  // the non-constant start values of unbound parameters (which are their
  // values), each after the values it reads.
  const std::vector<DAELow::StartAssignment> order = DAELow::orderedByReads(DAELow::startAssignments(known, true));
  std::vector<Codegen::CFunction> parts;
  for (const DAELow::StartAssignment& item : order) {
    try {
      auto [fn, value, next] = Codegen::generateExpression(item.exp, cgId, Codegen::simContext);
      parts.push_back(Codegen::cAddStatements(
          fn, {Codegen::simulationAssignment(Exp::printComponentRefStr(item.var->varName), value,
                                             Codegen::valueType(item.exp))}));
      cgId = next;
    } catch (const Failure&) {
      filetext::internalError(item.fromStart ? "generateInitialAssignmentsFromStart failed"
                                             : "generateParameterAssignments failed");
      fail();
    }
  }
  return {Codegen::cMergeFns(parts), cgId};
}

std::pair<Codegen::CFunction, long> generateInitialAssignmentsFromStart(const std::vector<DAELow::Var>& vars,
                                                                        long cgId) {
  // The rest of the list goes first: temporaries count from the end and the
  // assignments come out last variable first, after all temporaries.
  Codegen::CFunction acc = Codegen::cEmptyFunction;
  for (size_t i = vars.size(); i-- > 0;) {
    const DAELow::Var& v = vars[i];
    const DAE::Exp start = DAELow::varStartValue(v);
    if (Exp::isConst(start)) continue;
    try {
      auto [fn, value, next] = Codegen::generateExpression(start, cgId, Codegen::simContext);
      const std::string name = Exp::printComponentRefStr(v.varName);
      // The trace needs %s for a String start value; other types are printed with %f. The original
      // name passes through filetext::literal because it lands inside a C string literal.
      const bool text = Codegen::valueType(start).is<DAE::ET_STRING>() != nullptr;
      const std::string trace = std::string("if (sim_verbose) { printf(\"Setting variable start value:%s(start=") +
                                (text ? "%s" : "%f") + ")\\n\", \"" + filetext::literal(DAELow::varOrigName(v)) +
                                "\", " + value + "); }";
      // The new preparation code goes in front of what is gathered so far, the assignment behind
      // it. For variables a, b the loop takes b first, and the result is a's preparation, b's
      // preparation, b's assignment and trace, then a's assignment and trace.
      acc = Codegen::cMergeFns(
          {fn, Codegen::cAddStatements(acc, {Codegen::simulationAssignment(name, value, Codegen::valueType(start)), trace})});
      cgId = next;
    } catch (const Failure&) {
      filetext::internalError("generateInitialAssignmentsFromStart failed");
      fail();
    }
  }
  return {acc, cgId};
}

// A section that fails is dropped without a message and cgId stays as it was, so the next section
// starts from the same number.
std::pair<Codegen::CFunction, long> generateAlgorithmAsserts2(const std::vector<Algorithm::Algorithm>& algorithms,
                                                              long cgId) {
  std::vector<Codegen::CFunction> parts;
  for (const Algorithm::Algorithm& a : algorithms) {
    // A section that assigns a variable is code of the sorted equations.
    if (!Algorithm::checksOnly(a)) continue;
    try {
      auto [fn, next] = Codegen::generateAlgorithm(DAE::ALGORITHM{a, DAE::emptyElementSource}, cgId,
                                                   Codegen::simContext);
      parts.push_back(fn);
      cgId = next;
    } catch (const Failure&) {
    }
  }
  return {Codegen::cMergeFns(parts), cgId};
}

namespace {

// The return statement follows the last line directly, without a line break. With no lines the
// body is just return 0;, still a complete C function.
std::string functionText(const std::string& name, const std::vector<std::string>& lines) {
  return "/*\n*/\nint " + name + "()\n{\n  " + Util::stringDelimitListNonEmptyElts(lines, "\n  ") + "return 0;" +
         "\n}\n\n";
}

std::vector<std::string> nonEmpty(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (!l.empty()) out.push_back(l);
  return out;
}

}  // namespace

std::pair<std::string, long> generateOutputFunctionCode(const DAELow::DAELow& dae) {
  try {
    std::vector<DAELow::Var> candidates = DAELow::varList(dae.knownVars);
    const std::vector<DAELow::Var> vars = DAELow::varList(dae.orderedVars);
    // Known variables come first, so their outputs take the low slots: one known output and two
    // ordered ones use outputVars[0], then outputVars[1] and outputVars[2].
    candidates.insert(candidates.end(), vars.begin(), vars.end());
    const std::vector<std::string> lines = nonEmpty(generateOutputFunctionCode2(candidates, 0).first);
    return {functionText("output_function", lines), static_cast<long>(lines.size())};
  } catch (const Failure&) {
  }
  filetext::internalError("generate_output_function_code failed");
  fail();
}

// Looks for inputs among the known variables alone; the ordered ones are not searched.
std::pair<std::string, long> generateInputFunctionCode(const DAELow::DAELow& dae) {
  try {
    const std::vector<std::string> lines =
        nonEmpty(generateInputFunctionCode2(DAELow::varList(dae.knownVars), 0).first);
    return {functionText("input_function", lines), static_cast<long>(lines.size())};
  } catch (const Failure&) {
  }
  filetext::internalError("generate_input_function_code failed");
  fail();
}

}  // namespace SimCodegen

// Session variables: setting them in the symbol table, and declaring them in
// the lookup environment of the session.
#include "frontend/Session/variables.hpp"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "frontend/Inst.hpp"
#include "frontend/Inst/instantiation.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/SCodeUtil.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"

namespace Session {

// Types are compared by the objects pointed to, not by address, so two separately allocated but
// equal types match. Both pointers must be non-null.
bool IVAR::operator==(const IVAR& other) const {
  return name == other.name && value == other.value && *type == *other.type;
}

// Works on a copy, so the caller's list stays as it was. The first entry with the name is
// overwritten in place and keeps its position; an unknown name goes to the end. From [a=1, b=2],
// setting a to 5 gives [a=5, b=2], and setting c to 3 gives [a=1, b=2, c=3].
std::vector<InteractiveVariable> addVarToVarlist(const std::string& name, const Values::Value& value,
                                                 const Types::Type& type,
                                                 const std::vector<InteractiveVariable>& vars) {
  std::vector<InteractiveVariable> result = vars;
  for (InteractiveVariable& v : result) {
    if (v.name == name) {
      v.value = value;
      // A new type object is allocated because the copied entry still shares the old one with the
      // input list.
      v.type = std::make_shared<const Types::Type>(type);
      return result;
    }
  }
  result.push_back(IVAR{name, value, std::make_shared<const Types::Type>(type)});
  return result;
}

Symboltable addVarToSymboltable(const std::string& name, const Values::Value& value,
                                const Types::Type& type, const Symboltable& st) {
  Symboltable result = st;
  result.variables = addVarToVarlist(name, value, type, st.variables);
  return result;
}

// The new entry goes to the front, with no search for the name. An older variable of the same name
// stays in the list but is hidden, since the searches here stop at the first match. Adding x=2 to
// [x=1] gives [x=2, x=1], and deleting x then brings x=1 back.
Symboltable appendVarToSymboltable(const std::string& name, const Values::Value& value,
                                   const Types::Type& type, const Symboltable& st) {
  Symboltable result = st;
  result.variables.insert(result.variables.begin(), IVAR{name, value, std::make_shared<const Types::Type>(type)});
  return result;
}

// Removes the first match only; an unknown name gives back an unchanged copy.
std::vector<InteractiveVariable> deleteVarFromVarlist(const std::string& name,
                                                      const std::vector<InteractiveVariable>& vars) {
  std::vector<InteractiveVariable> result = vars;
  for (auto it = result.begin(); it != result.end(); ++it) {
    if (it->name == name) {
      // The erase invalidates the iterator, so the loop must end before it is advanced.
      result.erase(it);
      break;
    }
  }
  return result;
}

Symboltable deleteVarFromSymboltable(const std::string& name, const Symboltable& st) {
  Symboltable result = st;
  result.variables = deleteVarFromVarlist(name, st.variables);
  return result;
}

Symboltable addVarsToSymboltable(const std::vector<std::string>& names, const std::vector<Values::Value>& values,
                                 const std::vector<Types::Type>& types, const Symboltable& st) {
  // Checked up front because the loop indexes all three lists by the position in names. Surplus
  // values or types are ignored.
  if (values.size() < names.size() || types.size() < names.size()) fail();
  Symboltable result = st;
  // Each round builds on the list from the round before, so for a repeated name the last value
  // wins: names {a, a} with values {1, 2} leave a=2.
  for (std::size_t i = 0; i < names.size(); ++i)
    result.variables = addVarToVarlist(names[i], values[i], types[i], result.variables);
  return result;
}

Values::Value getVariableValue(const std::string& name, const std::vector<InteractiveVariable>& vars) {
  for (const InteractiveVariable& v : vars)
    if (v.name == name) return v.value;
  fail();
}

// Keeps list order and repeats a name that occurs twice; the entry "$echo" is left out.
std::vector<std::string> getVariableListStr(const std::vector<InteractiveVariable>& vars) {
  std::vector<std::string> names;
  for (const InteractiveVariable& v : vars)
    if (v.name != "$echo") names.push_back(v.name);
  return names;
}

namespace {

const Types::Attributes& sessionVarAttributes() {
  // Allocated on the first call and never deleted, so the returned reference stays valid even
  // during program shutdown.
  static const auto* a = new Types::Attributes{false,
                                               false,
                                               static_cast<SCode::Accessibility>(0),
                                               SCode::Variability::VAR,
                                               Absyn::Direction::BIDIR,
                                               Absyn::InnerOuter::UNSPECIFIED};
  return *a;
}

// Each name is declared once, by its first variable: that is the one a lookup
// of the session variable by name gives. A name the environment already has
// is replaced where it stands; a new one goes into the innermost frame.
Env::Env addVarsToEnv(const std::vector<InteractiveVariable>& vars, Env::Env env) {
  std::unordered_set<std::string> seen;
  for (const InteractiveVariable& v : vars) {
    if (!seen.insert(v.name).second) continue;
    const Types::Var var{v.name, sessionVarAttributes(), false, *v.type, Types::VALBOUND{v.value}};
    bool found = false;
    try {
      // Only whether the lookup throws matters; its result is dropped. Exceptions other than
      // Failure pass through to the caller.
      Lookup::lookupVar(Env::emptyCache(), env, DAE::CREF_IDENT{v.name, DAE::ET_OTHER{}, {}});
      found = true;
    } catch (const Failure&) {
    }
    env = found ? Env::updateFrameV(env, var, Env::InstStatus::TYPED, {})
                : Env::extendFrameV(env, var, std::nullopt, Env::InstStatus::UNTYPED, {});
  }
  return env;
}

}  // namespace

// The program's environment must come first, because addVarsToEnv looks each variable up in it to
// choose between replacing and adding.
Env::Env buildEnvFromSymboltable(const Symboltable& st) {
  const SCode::Program program = SCodeUtil::translateAbsyn2SCode(st.program);
  auto [cache, env] = Inst::makeEnvFromProgram(Env::emptyCache(), program, Absyn::IDENT{""});
  return addVarsToEnv(st.variables, std::move(env));
}

}  // namespace Session

namespace Session {

// Each class on its own: a function of the new input cannot use the other
// classes of the same input, only the stored program and the variables.
void typeCheckFunction(const Absyn::Program& program, const Symboltable& st) {
  const auto& classes = program.as<Absyn::PROGRAM>().classes;
  // An empty input fails, while one holding only classes that are not functions passes without any
  // check.
  if (classes.empty()) fail();
  for (const Absyn::Class& cls : classes) {
    if (!cls->restriction.is<Absyn::R_FUNCTION>()) continue;
    const Env::Env env = buildEnvFromSymboltable(st);
    // The result is not kept: a function passes if this call returns, and an exception ends the
    // loop before the remaining classes are checked.
    Inst::implicitFunctionInstantiation(Env::emptyCache(), env, InstanceHierarchy::emptyInstHierarchy,
                                        Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet,
                                        SCodeUtil::translateClass(cls), {});
  }
}

}  // namespace Session

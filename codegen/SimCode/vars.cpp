// The variables of the data model: one SimVar per variable of the equation
// system, the nine variable lists of the model, and the discrete variables
// that no when equation touches.
#include "base/Builtin.hpp"
#include "codegen/SimCode.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"
#include "util/Util.hpp"

namespace SimCode {

// ---------------------------------------------------------------------------
// Simulation variable records.

bool isVarDiscrete(const DAELow::Type& type, const DAELow::VarKind& kind) {
  // The kind is tested first, so a variable of kind DISCRETE counts as discrete whatever its type.
  // Otherwise the type alone decides, and an Integer parameter is discrete too.
  if (kind.is<DAELow::DISCRETE>()) return true;
  return type.is<DAELow::INTEGER>() || type.is<DAELow::BOOLEAN>() || type.is<DAELow::ENUMERATION>();
}

// Only the first element of an array gets a value, so one entry per array carries the array's
// name. Scalars, later elements and references that fail to convert give nullopt.
std::optional<DAE::ComponentRef> getArrayCref(const DAE::ComponentRef& sourceName) {
  try {
    if (!Exp::crefIsFirstArrayElt(sourceName)) return std::nullopt;
    const std::string text = Exp::printComponentRefStr(Exp::crefStripLastSubs(sourceName));
    // The stripped name is printed whole and becomes a single C identifier, so a qualified
    // reference ends up as one CREF_IDENT without subscripts.
    return DAE::ComponentRef{DAE::CREF_IDENT{Util::modelicaStringToCStr(text, true), DAE::ET_OTHER{}, {}}};
  } catch (const Failure&) {
    return std::nullopt;
  }
}

std::string unparseCommentOptionNoAnnotationNoQuote(const SharedOptional<SCode::Comment>& comment) {
  if (comment && comment->comment) return *comment->comment;
  return "";
}

SimVar dlowvarToSimvar(const DAELow::Var& v) {
  const DAELow::Type& type = DAELow::varType(v);
  const DAELow::VarKind& kind = DAELow::varKind(v);
  const DAE::ComponentRef& orig = DAELow::varOrigCref(v);
  // The initialiser is positional, so its order must match the fields of SIM_VAR. The array
  // reference comes from the declared name, not from the lowered one.
  return SIM_VAR{DAELow::varCref(v),
                 orig,
                 unparseCommentOptionNoAnnotationNoQuote(v.comment),
                 DAELow::varIndex(v),
                 DAELow::varFixed(v),
                 DAELow::makeExpType(type),
                 isVarDiscrete(type, kind),
                 getArrayCref(orig)};
}

SimVar derVarFromStateVar(const SimVar& state) {
  const auto* name = state.name.is<DAE::CREF_IDENT>();
  // The lowered name must be a plain identifier, because the prefix is put in front of that one
  // identifier. A qualified name fails here.
  if (!name) fail();
  // The copy keeps the state's index, comment, type and fixed flag. Only the two names change, so
  // a state and its derivative carry the same index.
  SimVar der = state;
  der.name = DAE::CREF_IDENT{DAELow::derivativeNamePrefix + name->ident, name->type, name->subscripts};
  if (const auto* orig = state.sourceName.is<DAE::CREF_IDENT>()) {
    // The subscripts stay outside the parentheses: an identifier a with subscript 2 becomes the
    // identifier der(a) with subscript 2. In the qualified case below they are already in the
    // printed text, so that list is empty.
    der.sourceName = DAE::CREF_IDENT{"der(" + orig->ident + ")", orig->type, orig->subscripts};
  } else if (state.sourceName.is<DAE::CREF_QUAL>()) {
    // The lowered system keeps a component's declared name qualified: the
    // derivative's declared name is the whole name, as the name tables of
    // generated code print it.
    der.sourceName = DAE::CREF_IDENT{"der(" + Exp::printComponentRefStr(state.sourceName) + ")",
                                     Exp::crefLastType(state.sourceName), {}};
  } else {
    fail();
  }
  return der;
}

// ---------------------------------------------------------------------------
// Model variable lists.

namespace {

bool isAlgKind(const DAELow::VarKind& kind) {
  return kind.is<DAELow::VARIABLE>() || kind.is<DAELow::DISCRETE>() || kind.is<DAELow::DUMMY_DER>() ||
         kind.is<DAELow::DUMMY_STATE>();
}

// The pointers refer into v and are valid only while v lives. appendVars pairs two such lists by
// position and sortSimvarsOnIndex walks one, so a list left out here would be neither merged nor
// sorted.
std::vector<std::vector<SimVar>*> fields(SimVars& v) {
  return {&v.states,     &v.derivatives,      &v.algebraics,       &v.inputs,         &v.outputs,
          &v.parameters, &v.stringAlgebraics, &v.stringParameters, &v.externalObjects};
}

// Appends the lists of b to those of acc, field by field.
void appendVars(SimVars& acc, SimVars&& b) {
  auto to = fields(acc);
  auto from = fields(b);
  for (size_t i = 0; i < to.size(); ++i) {
    std::vector<SimVar>& dst = *to[i];
    std::vector<SimVar>& src = *from[i];
    // An empty destination takes over the whole source vector, which avoids moving the elements
    // one at a time. Either way b's entries are used up.
    if (dst.empty()) {
      dst = std::move(src);
    } else {
      dst.reserve(dst.size() + src.size());
      for (SimVar& s : src) dst.push_back(std::move(s));
    }
  }
}

// The variable's entries appended to the lists of acc (the lists
// extractVarFromVar gives, appended in place).
void classifyInto(SimVars& acc, const DAELow::Var& v) {
  SimVar sv = dlowvarToSimvar(v);
  // Built for every variable, state or not, so a name that derVarFromStateVar rejects fails here,
  // before any list of acc has been changed.
  SimVar der = derVarFromStateVar(sv);
  const bool state = DAELow::isStateVar(v);
  // The tests are independent, so one variable can enter several lists: a state that is also a
  // top-level output goes into states, derivatives and outputs.
  if (state) acc.states.push_back(sv);
  if (state) acc.derivatives.push_back(std::move(der));
  if (isVarAlg(v)) acc.algebraics.push_back(sv);
  if (DAELow::isVarOnTopLevelAndInput(v)) acc.inputs.push_back(sv);
  if (DAELow::isVarOnTopLevelAndOutput(v)) acc.outputs.push_back(sv);
  if (isVarParam(v)) acc.parameters.push_back(sv);
  if (isVarStringAlg(v)) acc.stringAlgebraics.push_back(sv);
  if (isVarStringParam(v)) acc.stringParameters.push_back(sv);
  // This must stay the last use of sv, since it is moved from here.
  if (DAELow::isExtObj(v)) acc.externalObjects.push_back(std::move(sv));
}

// Whether a reference of the initial equations equals the name.
bool mentioned(const DAE::ComponentRef& name, const std::vector<DAE::ComponentRef>& crefs) {
  for (const DAE::ComponentRef& c : crefs)
    if (Exp::crefEqual(c, name)) return true;
  return false;
}

SimVar nonFixify(const SimVar& state, const std::vector<DAE::ComponentRef>& crefs) {
  // The match is on the lowered name, while the message shows the declared one.
  if (!mentioned(state.name, crefs)) return state;
  Error::addMessage(Error::SETTING_FIXED_ATTRIBUTE, {Exp::printComponentRefStr(state.sourceName)});
  SimVar out = state;
  out.fixed = false;
  return out;
}

}  // namespace

bool isVarAlg(const DAELow::Var& v) {
  return !DAELow::varType(v).is<DAELow::STRING>() && isAlgKind(DAELow::varKind(v));
}
bool isVarParam(const DAELow::Var& v) {
  return !DAELow::varType(v).is<DAELow::STRING>() && DAELow::varKind(v).is<DAELow::PARAM>();
}
bool isVarStringAlg(const DAELow::Var& v) {
  return DAELow::varType(v).is<DAELow::STRING>() && isAlgKind(DAELow::varKind(v));
}
bool isVarStringParam(const DAELow::Var& v) {
  return DAELow::varType(v).is<DAELow::STRING>() && DAELow::varKind(v).is<DAELow::PARAM>();
}

// Puts v in front of the list, unlike classifyInto, which appends. A false condition gives back an
// unchanged copy.
std::vector<SimVar> addSimvarIfTrue(bool condition, const SimVar& v, const std::vector<SimVar>& list) {
  if (!condition) return list;
  std::vector<SimVar> out;
  out.reserve(list.size() + 1);
  out.push_back(v);
  out.insert(out.end(), list.begin(), list.end());
  return out;
}

SimVars extractVarFromVar(const DAELow::Var& v) {
  SimVars out;
  classifyInto(out, v);
  return out;
}

SimVars mergeVars(const SimVars& a, const SimVars& b) {
  SimVars out = a;
  SimVars rest = b;
  appendVars(out, std::move(rest));
  return out;
}

// One pass over the list: each variable's entries are appended once. A
// failure reports once (the queue keeps one of equal messages in a row, so
// a report for each variable before the failing one would add nothing).
SimVars extractVarsFromList(const std::vector<DAELow::Var>& vars) {
  SimVars out;
  try {
    for (const DAELow::Var& v : vars) classifyInto(out, v);
  } catch (const Failure&) {
    Error::addMessage(Error::INTERNAL_ERROR, {"extractVarsFromList failed"});
    fail();
  }
  return out;
}

// Strict comparison: two equal indexes give false both ways round. Which end the larger index
// lands on is settled by how Util::sort reads a true result.
bool varIndexComparer(const SimVar& a, const SimVar& b) { return a.index > b.index; }

bool simvarFixed(const SimVar& v) { return v.fixed; }

SimVars sortSimvarsOnIndex(const SimVars& vars) {
  SimVars out = vars;
  for (std::vector<SimVar>* l : fields(out)) *l = Util::sort(*l, varIndexComparer);
  return out;
}

// Clears the fixed flag of a single state that the initial equations mention. If their references
// can't be collected, the state comes back unchanged.
SimVar nonFixifyIfHasInit(const SimVar& state, const std::vector<DAELow::Equation>& initialEqs) {
  try {
    return nonFixify(state, DAELow::equationsCrefs(initialEqs));
  } catch (const Failure&) {
    return state;
  }
}

SimVars fixInitialThing(const SimVars& vars, const std::vector<DAELow::Equation>& initialEqs) {
  try {
    // A single state that is not fixed is enough to leave the whole model as it is. Flags are
    // cleared only when every state is fixed.
    for (const SimVar& s : vars.states)
      if (!simvarFixed(s)) return vars;
    if (vars.states.empty()) return vars;
    const std::vector<DAE::ComponentRef> crefs = DAELow::equationsCrefs(initialEqs);
    SimVars out = vars;
    // With fixed states x and y and an initial equation that mentions only x, x loses its flag and
    // y keeps it. Copies of x in other lists, such as outputs, are not touched.
    for (SimVar& s : out.states) s = nonFixify(s, crefs);
    return out;
  } catch (const Failure&) {
    return vars;
  }
}

SimVars createVars(const DAELow::DAELow& dlow) {
  SimVars all = extractVarsFromList(DAELow::varList(dlow.orderedVars));
  appendVars(all, extractVarsFromList(DAELow::varList(dlow.knownVars)));
  appendVars(all, extractVarsFromList(DAELow::varList(dlow.externalObjects)));
  // Sorting waits until all three sources are merged, so each list is ordered as a whole and not
  // per source.
  SimVars sorted = sortSimvarsOnIndex(all);
  const std::vector<DAELow::Equation> initialEqs = DAELow::equationList(dlow.initialEqs);
  if (initialEqs.empty()) return sorted;
  return fixInitialThing(sorted, initialEqs);
}

// ---------------------------------------------------------------------------
// Discrete model variables.

bool crefNotInWhenEquation(const DAE::ComponentRef& cr, const DAELow::DAELow& dlow, const std::vector<long>& eqns) {
  const DAE::Exp crefExp = DAE::CREF{cr, DAE::ET_OTHER{}};
  for (long n : eqns) {
    // The try sits inside the loop, so an equation that fails is passed over as if it did not
    // mention the variable, and the remaining ones are still checked.
    try {
      // Entries count from 1 and may be negative; the sign is dropped. Both 3 and -3 read the
      // equation at position 2.
      const DAELow::Equation eq = DAELow::equationNth(dlow.orderedEqs, (n < 0 ? -n : n) - 1);
      if (const auto* w = eq.is<DAELow::WHEN_EQUATION>()) {
        const DAELow::WHEN_EQ& weq = w->whenEquation.as<DAELow::WHEN_EQ>();
        // Being read on the right-hand side rules the variable out just as being assigned on the
        // left does.
        if (Exp::crefEqual(weq.left, cr) || Exp::expContains(weq.right, crefExp)) return false;
      }
    } catch (const Failure&) {
    }
  }
  return true;
}

bool varNotSolvedInWhen(const DAELow::Var& v, const DAELow::DAELow& dlow, const DAELow::IncidenceMatrixT& mt) {
  try {
    // The variable index counts from 0 and the matrix rows from 1, so index 4 reads row 5.
    return crefNotInWhenEquation(DAELow::varCref(v), dlow, mt.get(DAELow::varIndex(v) + 1));
  } catch (const Failure&) {
    // A failed lookup answers false, which keeps the variable out of the list in
    // extractDiscreteModelVars.
    return false;
  }
}

std::vector<DAE::ComponentRef> extractDiscreteModelVars(const DAELow::DAELow& dlow,
                                                        const DAELow::IncidenceMatrixT& mt) {
  std::vector<DAE::ComponentRef> out;
  for (const DAELow::Var& v : DAELow::varList(dlow.orderedVars))
    if (DAELow::isVarDiscrete(v) && varNotSolvedInWhen(v, dlow, mt)) out.push_back(DAELow::varCref(v));
  return out;
}

}  // namespace SimCode

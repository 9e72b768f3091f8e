// Small questions asked of one variable: its fields, kind tests, the
// top-level rule for inputs and outputs, the fixed, nominal and stateSelect
// attributes, and the conversions of its base type.
#include <string>
#include <unordered_map>
#include <utility>

#include "backend/DAELow.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "platform/System.hpp"
#include "util/Util.hpp"

namespace DAELow {

namespace {


// The comparison covers just the length of the prefix, so whatever follows it in the identifier
// plays no part.
bool hasDerPrefix(const std::string& ident) {
  return System::strncmp(derivativeNamePrefix, ident, static_cast<long>(derivativeNamePrefix.size())) == 0;
}

// The top-level rule with the direction already checked.
bool topLevel(const DAE::ComponentRef& cr, DAE::Flow flow) {
  // Direct connector members may sit one level down, which is why this flag relaxes the depth
  // limit by one below.
  const bool connectorMember = flow == DAE::Flow::FLOW || flow == DAE::Flow::NON_FLOW;
  if (auto i = cr.is<DAE::CREF_IDENT>()) {
    // A flattened name can hold its dots inside a single identifier, so depth is counted from the
    // text. With flow FLOW, "a.b" gives 2 pieces and passes, while "a.b.c" gives 3 and does not;
    // without a connector flow, "a.b" is refused too.
    const size_t pieces = Util::stringSplitAtChar(i->ident, ".").size();
    return pieces == 1 || (pieces == 2 && connectorMember);
  }
  if (auto q = cr.is<DAE::CREF_QUAL>()) return q->rest.is<DAE::CREF_IDENT>() && connectorMember;
  return false;
}

}  // namespace

const DAE::ComponentRef& varCref(const Var& v) { return v.varName; }
const VarKind& varKind(const Var& v) { return v.varKind; }
const Type& varType(const Var& v) { return v.varType; }
long varIndex(const Var& v) { return v.index; }
const DAE::ComponentRef& varOrigCref(const Var& v) { return v.origVarName; }
std::string varOrigName(const Var& v) { return Exp::printComponentRefStr(v.origVarName); }

namespace {

// The start of an enumeration variable without a start attribute: the min
// of its type or declaration when there is one, else the first literal.
DAE::Exp enumerationStart(const Var& v) {
  if (v.values)
    if (const auto* e = v.values->is<DAE::ENUM_ATTRIBUTES>(); e && e->minMax.first) return *e->minMax.first;
  return DAE::ICONST{1};
}

}  // namespace

DAE::Exp varStartValue(const Var& v) {
  // The enumeration case has to be taken before getStartAttr, because its default depends on the
  // bounds of the variable. An explicit start wins for enumerations as well.
  if (!DAEUtil::hasStartAttr(v.values) && v.varType.is<ENUMERATION>()) return enumerationStart(v);
  return DAEUtil::getStartAttr(v.values);
}

// Yields a value only for a literal true or false. A missing record, a missing fixed entry and a
// fixed given as a non-literal expression all come back as nullopt, so callers cannot tell them
// apart.
std::optional<bool> fixedAttribute(const std::optional<DAE::VariableAttributes>& attrs) {
  if (!attrs) return std::nullopt;
  const std::optional<DAE::Exp>* fixed = nullptr;
  if (auto r = attrs->is<DAE::REAL_ATTRIBUTES>()) fixed = &r->fixed;
  else if (auto i = attrs->is<DAE::INT_ATTRIBUTES>()) fixed = &i->fixed;
  else if (auto b = attrs->is<DAE::BOOL_ATTRIBUTES>()) fixed = &b->fixed;
  else if (auto e = attrs->is<DAE::ENUM_ATTRIBUTES>()) fixed = &e->fixed;
  if (!fixed || !*fixed) return std::nullopt;
  if (auto c = (*fixed)->is<DAE::BCONST>()) return c->value;
  return std::nullopt;
}

bool varFixed(const Var& v) {
  // A literal attribute decides, even when it is false on a state. Otherwise the kind decides:
  // parameters and states count as fixed, other kinds do not.
  if (std::optional<bool> f = fixedAttribute(v.values)) return *f;
  return v.varKind.is<PARAM>() || v.varKind.is<STATE>();
}

// The start value that a fixed variable is held to, or nullopt when there is none to impose. A
// Real state with no attributes is fixed by its kind but yields nullopt; the same state with
// fixed=true and no start yields 0.0.
std::optional<DAE::Exp> fixedStartValue(const Var& v) {
  if (!varFixed(v)) return std::nullopt;
  if (DAEUtil::hasStartAttr(v.values)) return DAEUtil::getStartAttr(v.values);
  // varFixed has already returned true, so a value here means an explicit fixed=true. Being fixed
  // by kind alone does not bring in a default start.
  if (!fixedAttribute(v.values)) return std::nullopt;
  if (v.varType.is<ENUMERATION>()) return enumerationStart(v);
  if (v.varType.is<INTEGER>()) return DAE::Exp(DAE::ICONST{0});
  if (v.varType.is<BOOLEAN>()) return DAE::Exp(DAE::BCONST{false});
  if (v.varType.is<REAL>()) return DAE::Exp(DAE::RCONST{0.0});
  return std::nullopt;
}

bool startIsPreValue(const Var& v) {
  // This must precede the type tests, otherwise an Integer or Boolean parameter would be accepted
  // by its type. A Real variable qualifies only when its kind is DISCRETE.
  if (v.varKind.is<PARAM>() || v.varKind.is<CONST>()) return false;
  return v.varKind.is<DISCRETE>() || v.varType.is<INTEGER>() || v.varType.is<BOOLEAN>() ||
         v.varType.is<ENUMERATION>();
}

// Only a nominal stored as a Real literal is returned. A non-Real attribute record, an absent
// nominal or any other expression ends in fail(), so callers must be ready for that.
double varNominal(const Var& v) {
  if (v.values)
    if (auto r = v.values->is<DAE::REAL_ATTRIBUTES>(); r && r->nominal)
      if (auto c = r->nominal->is<DAE::RCONST>()) return c->value;
  fail();
}

DAE::StateSelect varStateSelect(const Var& v) {
  if (v.values)
    if (auto r = v.values->is<DAE::REAL_ATTRIBUTES>(); r && r->stateSelect) return *r->stateSelect;
  return DAE::StateSelect::DEFAULT;
}

// Only states are renamed, and in a qualified name only the first identifier takes the prefix
// while the rest is kept. A name that already carries the prefix is returned unchanged, so
// applying this to its own result does not prefix twice.
DAE::ComponentRef varCrefPrefixStates(const Var& v) {
  if (!v.varKind.is<STATE>()) return v.varName;
  if (auto i = v.varName.is<DAE::CREF_IDENT>(); i && !hasDerPrefix(i->ident))
    return DAE::CREF_IDENT{derivativeNamePrefix + i->ident, i->type, i->subscripts};
  if (auto q = v.varName.is<DAE::CREF_QUAL>(); q && !hasDerPrefix(q->ident))
    return DAE::CREF_QUAL{derivativeNamePrefix + q->ident, q->type, q->subscripts, q->rest};
  return v.varName;
}

bool varEqual(const Var& a, const Var& b) { return Exp::crefEqual(a.varName, b.varName); }

bool isStateVar(const Var& v) { return v.varKind.is<STATE>(); }
bool isDummyStateVar(const Var& v) { return v.varKind.is<DUMMY_STATE>(); }
bool isParam(const Var& v) { return v.varKind.is<PARAM>(); }
bool isExtObj(const Var& v) { return v.varKind.is<EXTOBJ>(); }
bool isRealParam(const Var& v) { return v.varKind.is<PARAM>() && v.varType.is<REAL>(); }
bool isStringParam(const Var& v) { return v.varKind.is<PARAM>() && v.varType.is<STRING>(); }
// This negates the whole of isRealParam, so it holds for variables that are not parameters at all,
// such as a Real state, as well as for an Integer parameter.
bool isNonRealParam(const Var& v) { return !isRealParam(v); }
bool isInput(const Var& v) { return v.varDirection == DAE::VarDirection::INPUT; }
bool isOutput(const Var& v) { return v.varDirection == DAE::VarDirection::OUTPUT; }
bool isVarDiscrete(const Var& v) { return isKindDiscrete(v.varKind); }

// Parameters and constants count as discrete here, whereas isDiscrete below accepts the DISCRETE
// kind alone.
bool isKindDiscrete(const VarKind& kind) {
  return kind.is<DISCRETE>() || kind.is<PARAM>() || kind.is<CONST>();
}

// The accepted kinds are listed one by one, so a new kind is refused until it is added. CONST and
// EXTOBJ are refused along with STATE.
bool isNonState(const VarKind& kind) {
  return kind.is<VARIABLE>() || kind.is<DUMMY_DER>() || kind.is<DUMMY_STATE>() || kind.is<DISCRETE>() ||
         kind.is<PARAM>();
}

bool isVarOnTopLevelAndInput(const Var& v) {
  return v.varDirection == DAE::VarDirection::INPUT && topLevel(v.origVarName, v.flowPrefix);
}

bool isVarOnTopLevelAndOutput(const Var& v) {
  return v.varDirection == DAE::VarDirection::OUTPUT && topLevel(v.varName, v.flowPrefix);
}

void isDiscrete(const VarKind& kind) {
  if (!kind.is<DISCRETE>()) fail();
}

// Reports through fail() and returns normally on success, unlike the bool tests above. It works on
// loose parts, so no Var is needed.
void topLevelInput(const DAE::ComponentRef& cr, DAE::VarDirection dir, DAE::Flow flow) {
  if (dir != DAE::VarDirection::INPUT || !topLevel(cr, flow)) fail();
}

void topLevelOutput(const DAE::ComponentRef& cr, DAE::VarDirection dir, DAE::Flow flow) {
  if (dir != DAE::VarDirection::OUTPUT || !topLevel(cr, flow)) fail();
}

// Works on a copy and changes nothing but the kind. Answers derived from the kind can shift: a
// STATE without a literal fixed attribute is varFixed, but the same variable set to VARIABLE is
// not.
Var setVarKind(const Var& v, const VarKind& kind) {
  Var out = v;
  out.varKind = kind;
  return out;
}

// Returns a copy of the variable with fixed set to a literal, replacing any earlier expression. An
// existing attribute record determines the form and keeps its other entries; varType matters only
// when there is no record.
Var setVarFixed(const Var& v, bool fixed) {
  const std::optional<DAE::Exp> f = DAE::Exp(DAE::BCONST{fixed});
  const DAE::MinMax noBounds{std::nullopt, std::nullopt};
  Var out = v;
  if (v.values) {
    if (auto r = v.values->is<DAE::REAL_ATTRIBUTES>()) {
      DAE::REAL_ATTRIBUTES a = *r;
      a.fixed = f;
      out.values = DAE::VariableAttributes(a);
    } else if (auto i = v.values->is<DAE::INT_ATTRIBUTES>()) {
      DAE::INT_ATTRIBUTES a = *i;
      a.fixed = f;
      out.values = DAE::VariableAttributes(a);
    } else if (auto b = v.values->is<DAE::BOOL_ATTRIBUTES>()) {
      DAE::BOOL_ATTRIBUTES a = *b;
      a.fixed = f;
      out.values = DAE::VariableAttributes(a);
    } else if (auto e = v.values->is<DAE::ENUM_ATTRIBUTES>()) {
      DAE::ENUM_ATTRIBUTES a = *e;
      a.fixed = f;
      out.values = DAE::VariableAttributes(a);
    } else {
      fail();
    }
    return out;
  }
  // With no record to extend, an otherwise empty one is built from the type. The entries are
  // positional, so f must stay aligned with the fixed field of each struct. Types outside these
  // four, such as STRING, end in fail().
  if (v.varType.is<REAL>())
    out.values = DAE::VariableAttributes(DAE::REAL_ATTRIBUTES{std::nullopt, std::nullopt, std::nullopt, noBounds,
                                                               std::nullopt, f, std::nullopt, std::nullopt,
                                                               std::nullopt, std::nullopt, std::nullopt});
  else if (v.varType.is<INTEGER>())
    out.values = DAE::VariableAttributes(
        DAE::INT_ATTRIBUTES{std::nullopt, noBounds, std::nullopt, f, std::nullopt, std::nullopt, std::nullopt});
  else if (v.varType.is<BOOLEAN>())
    out.values = DAE::VariableAttributes(
        DAE::BOOL_ATTRIBUTES{std::nullopt, std::nullopt, f, std::nullopt, std::nullopt, std::nullopt});
  else if (v.varType.is<ENUMERATION>())
    out.values = DAE::VariableAttributes(
        DAE::ENUM_ATTRIBUTES{std::nullopt, noBounds, std::nullopt, f, std::nullopt, std::nullopt, std::nullopt});
  else
    fail();
  return out;
}

// Enumerations keep only their literal names, and a type not tested here, external objects
// included, becomes ET_OTHER.
DAE::ExpType makeExpType(const Type& t) {
  // The types without fields are handed out as copies of one value each.
  static const DAE::ExpType real = DAE::ET_REAL{}, integer = DAE::ET_INT{}, boolean = DAE::ET_BOOL{},
                            string = DAE::ET_STRING{};
  if (t.is<REAL>()) return real;
  if (t.is<INTEGER>()) return integer;
  if (t.is<BOOLEAN>()) return boolean;
  if (t.is<STRING>()) return string;
  if (auto e = t.is<ENUMERATION>()) return DAE::ET_ENUM{std::nullopt, Absyn::IDENT{""}, e->names, {}};
  return DAE::ET_OTHER{};
}

Types::Type generateDaeType(const Type& t) {
  if (t.is<REAL>()) return Types::Type{Types::T_REAL{{}}, std::nullopt};
  if (t.is<INTEGER>()) return Types::Type{Types::T_INTEGER{{}}, std::nullopt};
  if (t.is<BOOLEAN>()) return Types::Type{Types::T_BOOL{{}}, std::nullopt};
  if (t.is<STRING>()) return Types::Type{Types::T_STRING{{}}, std::nullopt};
  if (auto e = t.is<ENUMERATION>())
    return Types::Type{Types::T_ENUM{std::nullopt, Absyn::IDENT{""}, e->names, {}}, std::nullopt};
  // Whatever reaches this point is taken to be an external object, so a new base type needs its
  // own branch above.
  const auto& x = t.as<EXTERNAL_OBJECT>();
  return Types::Type{Types::T_COMPLEX{ClassInf::EXTERNAL_OBJ{x.fullClassName}, {}, std::nullopt, std::nullopt},
                     std::nullopt};
}

// Wraps an Integer expression in a cast when the variable is Real, so a Real p bound to an Integer
// n gets the cast expression. Other combinations pass through unchanged.
DAE::Exp asDeclaredType(const Var& v, const DAE::Exp& e) {
  if (!v.varType.is<REAL>()) return e;
  // Failing to find a type is not an error here: the expression is then used as it stands.
  try {
    if (Exp::typeof(e).is<DAE::ET_INT>()) return DAE::CAST{DAE::ET_REAL{}, e};
  } catch (const Failure&) {
  }
  return e;
}

// Collects the values that must be computed at start, leaving out constant expressions. Each item
// points into vars, so that vector must outlive the result and must not be resized meanwhile.
std::vector<StartAssignment> startAssignments(const std::vector<Var>& vars, bool parametersOnly) {
  std::vector<StartAssignment> items;
  for (const Var& v : vars) {
    const bool parameter = v.varKind.is<PARAM>();
    if (parametersOnly && !parameter) continue;
    // A constant has no slot: its references read its value.
    if (v.varKind.is<CONST>()) continue;
    // A binding takes precedence over the start attribute, even when it is constant and produces
    // no item. For a parameter bound to 2*q with start r, only 2*q is listed, with the flag false;
    // the flag is true when the start value was used.
    if (v.bindExp) {
      if (!Exp::isConst(*v.bindExp)) items.push_back(StartAssignment{&v, asDeclaredType(v, *v.bindExp), false});
    } else if (parameter) {
      DAE::Exp start = varStartValue(v);
      if (!Exp::isConst(start)) items.push_back(StartAssignment{&v, asDeclaredType(v, start), true});
    }
  }
  return items;
}

// Puts each item after the items its expression reads, using a depth-first walk with an explicit
// stack. If a reads b and b reads c, the input a, b, c comes out as c, b, a. Items with no reads
// among them keep their input order.
std::vector<StartAssignment> orderedByReads(std::vector<StartAssignment> items) {
  std::unordered_map<std::string, size_t> byName;
  // emplace keeps the first entry, so if two items share a printed name, reads resolve to the
  // earlier one.
  for (size_t k = 0; k < items.size(); ++k) byName.emplace(Exp::printComponentRefStr(items[k].var->varName), k);
  std::vector<std::vector<size_t>> reads(items.size());
  for (size_t k = 0; k < items.size(); ++k)
    for (const DAE::ComponentRef& r : Exp::getCrefFromExp(items[k].exp)) {
      auto it = byName.find(Exp::printComponentRefStr(r));
      // Names that no item assigns impose no order and are dropped, as are reads of the item
      // itself.
      if (it != byName.end() && it->second != k) reads[k].push_back(it->second);
    }
  std::vector<char> seen(items.size(), 0);
  std::vector<StartAssignment> out;
  out.reserve(items.size());
  for (size_t root = 0; root < items.size(); ++root) {
    if (seen[root]) continue;
    // Items are marked when pushed, not when emitted, so each enters the stack once and a cycle
    // cannot loop forever. If a and b read each other, starting at a emits b first and then a, so
    // the order cannot be honoured for both.
    seen[root] = 1;
    std::vector<std::pair<size_t, size_t>> stack{{root, 0}};
    while (!stack.empty()) {
      const size_t k = stack.back().first;
      size_t& next = stack.back().second;
      if (next < reads[k].size()) {
        // The position is advanced before the push below, because emplace_back may reallocate the
        // stack and leave the reference next dangling.
        const size_t d = reads[k][next++];
        if (!seen[d]) {
          seen[d] = 1;
          stack.emplace_back(d, 0);
        }
        continue;
      }
      // All reads have been visited by now. Moving is possible because an item is emitted exactly
      // once and the read lists hold indices, not expressions.
      out.push_back(std::move(items[k]));
      stack.pop_back();
    }
  }
  return out;
}

}  // namespace DAELow

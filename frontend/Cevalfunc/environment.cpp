// The function environment: every variable of an interpreted function is
// declared in the call's scope with a type and a value. Inputs take their
// argument values, outputs and locals the value of their declaration binding
// or the default of their type.
#include "frontend/Cevalfunc.hpp"
#include "frontend/Cevalfunc/internal.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Prefix.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace Cevalfunc {

using Values::Value;

const Types::Attributes& detail::functionVarAttributes() {
  static const auto* a = new Types::Attributes{false,
                                               false,
                                               static_cast<SCode::Accessibility>(0),
                                               SCode::Variability::VAR,
                                               Absyn::Direction::BIDIR,
                                               Absyn::InnerOuter::UNSPECIFIED};
  return *a;
}

Env::Env detail::declare(const Env::Env& env, const std::string& name, const Types::Type& type,
                         const Types::Binding& binding, const Env::Env& varEnv) {
  return Env::extendFrameV(env, Types::Var{name, functionVarAttributes(), false, type, binding},
                           std::nullopt, Env::InstStatus::TYPED, varEnv);
}

namespace {

// The type of a variable holding the value: a literal's type names the
// literal, which would make the variable read as that literal's name, so an
// enumeration value (also as array elements) gives the enumeration's type.
Types::Type withoutLiteralIndex(const Types::Type& type) {
  if (const auto* a = type.kind.is<Types::T_ARRAY>())
    return Types::Type{Types::T_ARRAY{a->dimension, withoutLiteralIndex(a->elementType)}, type.path};
  return Static::enumerationVariableType(type);
}

Types::Type variableTypeOfValue(const Value& value) { return withoutLiteralIndex(Types::typeOfValue(value)); }

Types::Type scalarType(const std::string& name) {
  if (name == "Real") return {Types::T_REAL{{}}, std::nullopt};
  if (name == "Integer") return {Types::T_INTEGER{{}}, std::nullopt};
  if (name == "String") return {Types::T_STRING{{}}, std::nullopt};
  if (name == "Boolean") return {Types::T_BOOL{{}}, std::nullopt};
  fail();
}

// A record input given by a record-constructor call: its fields get a
// record environment of their own.
Env::Env makeComplexForEnv(const Env::Env& env, const std::string& name, const DAE::Exp& e,
                           const Value& v) {
  const auto& call = e.as<DAE::CALL>();
  const auto& record = v.as<Values::RECORD>();
  if (record.index != -1) fail();
  const Types::Type t = Types::expTypetoTypesType(call.type);
  const auto& complex = t.kind.as<Types::T_COMPLEX>();
  std::vector<Types::Var> fields = setValuesInRecord(complex.components, record.names, record.values);
  const Types::Type type{Types::T_COMPLEX{ClassInf::RECORD{call.path}, fields, std::nullopt, std::nullopt},
                         std::nullopt};
  const Env::Env recordEnv = makeComplexEnv({Env::newFrame(false)}, fields);
  return detail::declare(env, name, type, Types::VALBOUND{v}, recordEnv);
}

// A record input given by any other expression (an array element, a
// constant, another call): its fields get a record environment built from
// the record value and the input's declared record type.
Env::Env makeComplexFromValue(const Env::Env& env, const std::string& name, const Absyn::Path& typePath,
                              const Value& v) {
  const auto& record = v.as<Values::RECORD>();
  if (record.index != -1) fail();
  const Types::Type declared = getTypeFromName(typePath, env);
  const auto& complex = declared.kind.as<Types::T_COMPLEX>();
  if (!complex.state.is<ClassInf::RECORD>()) fail();
  std::vector<Types::Var> fields = setValuesInRecord(complex.components, record.names, record.values);
  const Types::Type type{Types::T_COMPLEX{ClassInf::RECORD{record.path}, fields, std::nullopt, std::nullopt},
                         std::nullopt};
  const Env::Env recordEnv = makeComplexEnv({Env::newFrame(false)}, fields);
  return detail::declare(env, name, type, Types::VALBOUND{v}, recordEnv);
}

// Whether makeBinding evaluates a binding of the modifier (and reads the
// environment): otherwise it gives the type's default.
bool bindingRead(const SCode::Mod& mod) {
  const auto* m = mod.is<SCode::MOD>();
  return m != nullptr && m->binding.has_value();
}

// An enumeration type found by a name written in the function names its
// enumeration by that name (E, or a short definition type A = E). The
// enumeration's full name, that of its literals in the body, is given to the
// type, so that the default value of a variable of that type is a literal of
// the same enumeration.
Types::Type qualifiedEnumeration(const Types::Type& type, const Absyn::Path& path, const Env::Env& env) {
  const auto* e = type.kind.is<Types::T_ENUM>();
  if (e == nullptr || e->index) return type;
  try {
    Lookup::ClassResult found = Lookup::lookupClass(detail::freshCache(), env, path, false);
    // A chain of short definitions ends at the enumeration; a chain that
    // does not end keeps the name written.
    for (int depth = 0; depth < 64; ++depth) {
      if (found.cls->restriction.is<SCode::ENUMERATION_>()) {
        const Absyn::Path full =
            Absyn::joinPaths(Env::getEnvName(found.env), Absyn::IDENT{SCode::className(found.cls)});
        return Types::Type{type.kind, full};
      }
      const auto* derived = found.cls->classDef.is<SCode::DERIVED>();
      const auto* named = derived != nullptr ? derived->typeSpec.is<Absyn::TPATH>() : nullptr;
      if (named == nullptr) break;
      found = Lookup::lookupClass(detail::freshCache(), found.env, named->path, false);
    }
  } catch (const Failure&) {
  }
  return type;
}


// The value of a record variable with each field at its kind's start value
// (a record field at its own fields'), or nothing for a field of a kind
// without one.
Value recordStart(const Types::Type& type) {
  const auto& complex = type.kind.as<Types::T_COMPLEX>();
  const auto& record = complex.state.as<ClassInf::RECORD>();
  std::vector<Value> values;
  std::vector<std::string> names;
  for (const Types::Var& f : complex.components) {
    names.push_back(f.name);
    values.push_back(Types::isRecord(f.type) ? recordStart(f.type) : instFunctionArray(f.type, std::nullopt));
  }
  return Values::RECORD{record.path, std::move(values), std::move(names), -1};
}

// The value with the part that the reference names below it (a field,
// an element of an array field, a field of a record field) replaced. A Real
// part given an Integer takes it as a Real.
Value withPart(const Value& whole, const DAE::ComponentRef& part, const Value& value);

Value withElement(const Value& whole, const std::vector<DAE::Subscript>& subs, size_t k,
                  const std::function<Value(const Value&)>& change) {
  if (k == subs.size()) return change(whole);
  const auto& index = subs[k].as<DAE::INDEX>().exp.as<DAE::ICONST>().value;
  std::vector<Value> elements = whole.as<Values::ARRAY>().elements;
  if (index < 1 || index > static_cast<long>(elements.size())) fail();
  elements[static_cast<size_t>(index - 1)] = withElement(elements[static_cast<size_t>(index - 1)], subs, k + 1, change);
  return Values::ARRAY{std::move(elements)};
}

Value withField(const Value& whole, const std::string& name, const std::vector<DAE::Subscript>& subs,
                const std::function<Value(const Value&)>& change) {
  Values::RECORD record = whole.as<Values::RECORD>();
  for (size_t k = 0; k < record.names.size() && k < record.values.size(); ++k) {
    if (record.names[k] != name) continue;
    record.values[k] = withElement(record.values[k], subs, 0, change);
    return Value(std::move(record));
  }
  fail();
}

Value withPart(const Value& whole, const DAE::ComponentRef& part, const Value& value) {
  if (const auto* q = part.is<DAE::CREF_QUAL>())
    return withField(whole, q->ident, q->subscripts, [&](const Value& v) { return withPart(v, q->rest, value); });
  const auto& id = part.as<DAE::CREF_IDENT>();
  return withField(whole, id.ident, id.subscripts, [&](const Value& old) -> Value {
    if (old.is<Values::REAL>())
      if (const auto* i = value.is<Values::INTEGER>()) return Values::REAL{static_cast<double>(i->integer)};
    return value;
  });
}

// Whether a field of the record type, or of a record field, has a binding.
bool anyFieldBound(const Types::Type& type) {
  for (const Types::Var& f : type.kind.as<Types::T_COMPLEX>().components) {
    if (!f.binding.is<Types::UNBOUND>()) return true;
    if (Types::isRecord(f.type) && anyFieldBound(f.type)) return true;
  }
  return false;
}

Env::Env recordEnvOf(const Types::Type& type, const Value& value) {
  const auto& record = value.as<Values::RECORD>();
  return makeComplexEnv({Env::newFrame(false)},
                        setValuesInRecord(type.kind.as<Types::T_COMPLEX>().components, record.names, record.values));
}

// A record output or local declared without a binding (D d, D d(a = u)):
// every field starts at its kind's start value, then the fields bound in
// the record's declarations or the variable's modifier take their values in
// declaration order, each evaluated where the variable holds what the
// fields before it were given (a field's own binding reads the variable's
// fields, the modifier's what it names in the function). Declared with a
// record environment, so that its fields can be assigned.
Env::Env declareRecord(const Env::Env& env, const SCode::COMPONENT& comp, const Absyn::Path& typePath,
                       const Types::Type& type, const Table& table) {
  Value value = recordStart(type);
  const auto* mod = comp.modifications.is<SCode::MOD>();
  if (anyFieldBound(type) || (mod && !mod->subModLst.empty())) {
    const Lookup::ClassResult found = Lookup::lookupClass(detail::freshCache(), env, typePath, false);
    if (!found.cls->restriction.is<SCode::RECORD>()) fail();
    const Types::Mod elaborated =
        std::get<1>(Mod::elabMod(detail::freshCache(), env, Prefix::NOPRE{}, comp.modifications, true));
    const auto fields = Inst::recordFieldBindings(detail::freshCache(), found.env, elaborated, Prefix::NOPRE{},
                                                  comp.name, found.cls, nullptr);
    for (const auto& [field, exp] : fields) {
      const auto* q = field.is<DAE::CREF_QUAL>();
      if (!q || q->ident != comp.name) fail();
      const Env::Env sofar = detail::declare(env, comp.name, type, Types::VALBOUND{value}, recordEnvOf(type, value));
      const Value v = std::get<1>(Ceval::ceval(detail::StepCache(), sofar, replaceComplex(exp, table), true,
                                               std::nullopt, std::nullopt, Ceval::ReportMode::REPORT));
      value = withPart(value, q->rest, v);
    }
  }
  return detail::declare(env, comp.name, type, Types::VALBOUND{value}, recordEnvOf(type, value));
}

}  // namespace

namespace {

// The variables declared one after the other into the innermost frame. The
// frame and the environment around it are made only when a declaration
// reads the environment (a binding, a size, a type looked up by name) and
// at the end: a variable of a basic type with its default or its argument
// value reads nothing, and making an environment for each variable would
// cost more than the rest of a short call. The frames made are those that
// declaring the variables one at a time would make.
class Declarations {
 public:
  explicit Declarations(const Env::Env& env) : env_(env) {
    if (!env.empty()) tree_ = env[0]->classesAndVars;
  }
  // The environment with the variables declared so far.
  const Env::Env& env() {
    if (pending_) {
      Env::FRAME f = *env_[0];
      f.classesAndVars = tree_;
      env_ = env_.withFront(Env::Frame(std::move(f)));
      pending_ = false;
    }
    return env_;
  }
  // As detail::declare does it.
  void declare(const std::string& name, const Types::Type& type, const Types::Binding& binding) {
    if (env_.empty()) fail();
    Env::AvlTree t;
    try {
      t = Env::avlTreeAdd(tree_, name,
                          Env::VAR{Types::Var{name, detail::functionVarAttributes(), false, type, binding},
                                   std::nullopt, Env::InstStatus::TYPED, {}, std::nullopt});
    } catch (const Failure&) {
      if (Env::avlTreeFind(tree_, name)) return;
      fail();
    }
    tree_ = std::move(t);
    pending_ = true;
  }
  // The environment with the variables declared, taken out.
  Env::Env take() {
    env();
    return std::move(env_);
  }
  // The environment given, as declaring in it made it.
  void set(Env::Env env) {
    env_ = std::move(env);
    if (!env_.empty()) tree_ = env_[0]->classesAndVars;
    pending_ = false;
  }

 private:
  Env::Env env_;
  Env::AvlTree tree_;
  bool pending_ = false;
};

// The type a name denotes, as getTypeFromName gives it; a basic type's
// name reads no environment.
Types::Type typeNamed(const Absyn::Path& path, Declarations& decls) {
  if (const auto* id = path.is<Absyn::IDENT>()) {
    try {
      return scalarType(id->name);
    } catch (const Failure&) {
    }
  }
  return getTypeFromName(path, decls.env());
}

}  // namespace

namespace {

// Whether the value is an array of records.
bool holdsRecords(const Value& v) {
  const Value* e = &v;
  bool array = false;
  while (const auto* a = e->is<Values::ARRAY>()) {
    if (a->elements.empty()) return false;
    e = &a->elements.front();
    array = true;
  }
  return array && e->is<Values::RECORD>() != nullptr;
}

// An input array of records: of the record type declared, sized as the
// argument, its fields' values of their declared kinds, with the
// environment of the element's fields.
Env::Env declareRecordArray(const Env::Env& env, const std::string& name, const Absyn::Path& typePath,
                            const Value& v) {
  const Types::Type element = getTypeFromName(typePath, env);
  if (!Types::isRecord(element)) fail();
  // Each size is added innermost: the outermost first.
  Types::Type type = element;
  for (long s : ValuesUtil::arraySizes(v)) type = Types::liftArrayRight(type, s);
  const Value value = checkValueTypes(v, element);
  return detail::declare(env, name, type, Types::VALBOUND{value},
                         makeComplexEnv({Env::newFrame(false)}, element.kind.as<Types::T_COMPLEX>().components));
}

}  // namespace

Env::Env extendEnvWithInputArgs(const Env::Env& env0, const std::vector<SCode::Element>& elements,
                                const std::vector<Value>& argValues,
                                const std::vector<DAE::Exp>& argExps, const Table& table) {
  // Each element is declared by the first of its cases that succeeds; a
  // later element that cannot be declared fails the whole walk (it does not
  // send earlier inputs back to other cases).
  Declarations decls(env0);
  size_t next = 0;  // the next argument value and expression
  for (const SCode::Element& el : elements) {
    if (el.is<SCode::EXTENDS>()) continue;
    // An import declares no variable; it is entered into the call's scope so
    // that the names it brings in resolve in the body.
    if (const auto* imp = el.is<SCode::IMPORT>()) {
      decls.set(Env::extendFrameI(decls.env(), imp->import_));
      continue;
    }
    const auto* comp = el.is<SCode::COMPONENT>();
    if (!comp) fail();
    const auto* tpath = comp->typeSpec.is<Absyn::TPATH>();
    if (!tpath) fail();
    const Absyn::Direction dir = comp->attributes.direction;
    if (dir == Absyn::Direction::INPUT) {
      if (next < argValues.size() && next < argExps.size()) {
        // Only a record value takes one of the record cases.
        const bool record = argValues[next].is<Values::RECORD>() != nullptr;
        if (record && argExps[next].is<DAE::CALL>()) {
          try {
            decls.set(makeComplexForEnv(decls.env(), comp->name, argExps[next], argValues[next]));
            ++next;
            continue;
          } catch (const Failure&) {
          }
        }
        if (record) {
          try {
            decls.set(makeComplexFromValue(decls.env(), comp->name, tpath->path, argValues[next]));
            ++next;
            continue;
          } catch (const Failure&) {
          }
        }
        if (holdsRecords(argValues[next])) {
          try {
            decls.set(declareRecordArray(decls.env(), comp->name, tpath->path, argValues[next]));
            ++next;
            continue;
          } catch (const Failure&) {
          }
        }
        try {
          decls.declare(comp->name, variableTypeOfValue(argValues[next]), Types::VALBOUND{argValues[next]});
          ++next;
          continue;
        } catch (const Failure&) {
        }
      }
      Debug::fprint("failtrace", "- Cevalfunc.extendEnvWithInputArgs with input variable failed\n");
    }
    // A record output or local without a binding of its own. The type named
    // is looked up once for it and for the cases after it; a record that
    // cannot be declared so is declared as before.
    std::optional<Types::Type> named;
    bool lookedUp = false;
    if (dir != Absyn::Direction::INPUT && comp->attributes.arrayDims.empty() && !bindingRead(comp->modifications)) {
      lookedUp = true;
      try {
        named = typeNamed(tpath->path, decls);
      } catch (const Failure&) {
      }
      if (named && Types::isRecord(*named)) {
        try {
          decls.set(declareRecord(decls.env(), *comp, tpath->path, *named, table));
          continue;
        } catch (const Failure&) {
        }
      }
    }
    if (dir == Absyn::Direction::BIDIR && comp->attributes.arrayDims.empty() && (named || !lookedUp)) {
      try {
        const Types::Type type = named ? *named : typeNamed(tpath->path, decls);
        if (!type.kind.is<Types::T_COMPLEX>()) fail();
        const Types::Binding binding = makeBinding(comp->modifications, decls.env(), type, table);
        decls.declare(comp->name, type, binding);
        continue;
      } catch (const Failure&) {
      }
    }
    // A type that was not found is not looked up again, but for a local,
    // whose two cases each look it up.
    if (lookedUp && !named && dir != Absyn::Direction::BIDIR) fail();
    Types::Type type = named ? *named : typeNamed(tpath->path, decls);
    // Only an enumeration named without its literal looks its name up.
    if (const auto* e = type.kind.is<Types::T_ENUM>(); e && !e->index)
      type = qualifiedEnumeration(type, tpath->path, decls.env());
    const Types::Type sized =
        comp->attributes.arrayDims.empty() ? type : addDims(type, comp->attributes.arrayDims, decls.env(), table);
    const Types::Binding binding = bindingRead(comp->modifications)
                                       ? makeBinding(comp->modifications, decls.env(), sized, table)
                                       : makeBinding(comp->modifications, Env::emptyEnv, sized, table);
    if (!binding.is<Types::VALBOUND>()) fail();
    // An array of records gets the environment of its element's fields, by
    // which its elements' fields are read and assigned.
    if (!comp->attributes.arrayDims.empty() && Types::isRecord(type)) {
      decls.set(detail::declare(decls.env(), comp->name, sized, binding,
                                makeComplexEnv({Env::newFrame(false)}, type.kind.as<Types::T_COMPLEX>().components)));
      continue;
    }
    decls.declare(comp->name, sized, binding);
  }
  return decls.take();
}

Env::Env makeComplexEnv(const Env::Env& env0, const std::vector<Types::Var>& fields) {
  Env::Env env = env0;
  for (const Types::Var& f : fields) {
    try {
      // An enumeration field is held as a basic one is.
      const Types::Type element = Types::flattenArrayType(f.type).first;
      if (!element.kind.is<Types::T_ENUM>()) Types::simpleType(element);
      env = Env::extendFrameV(env, f, std::nullopt, Env::InstStatus::TYPED, {});
      continue;
    } catch (const Failure&) {
    }
    try {
      const Types::T_COMPLEX* record = nullptr;
      bool isArray = false;
      if (const auto* a = f.type.kind.is<Types::T_ARRAY>()) {
        record = a->elementType.kind.is<Types::T_COMPLEX>();
        isArray = true;
      } else {
        record = f.type.kind.is<Types::T_COMPLEX>();
      }
      if (!record) fail();
      const Env::Env sub = makeComplexEnv({Env::newFrame(false)}, record->components);
      env = detail::declare(env, f.name, f.type, isArray ? f.binding : Types::Binding(Types::UNBOUND{}), sub);
      continue;
    } catch (const Failure&) {
    }
    Debug::fprint("failtrace", "- Cevalfunc.makeComplexEnv failed\n");
    fail();
  }
  return env;
}

Types::Type getTypeFromName(const Absyn::Path& path, const Env::Env& env) {
  if (const auto* id = path.is<Absyn::IDENT>()) {
    try {
      return scalarType(id->name);
    } catch (const Failure&) {
    }
  }
  if (const auto* fq = path.is<Absyn::FULLYQUALIFIED>()) {
    try {
      return getTypeFromName(fq->path, env);
    } catch (const Failure&) {
    }
  }
  try {
    // The type the name denotes; a record name denotes its constructor,
    // whose result is the record type.
    const Lookup::TypeResult found = Lookup::lookupType(detail::freshCache(), env, path, false);
    if (const auto* f = found.type.kind.is<Types::T_FUNCTION>()) return f->resultType;
    return found.type;
  } catch (const Failure&) {
  }
  try {
    // Any other class, such as a type derived from a basic type
    // (type T = Real(unit = "K")): the type its instantiation gives.
    const Lookup::ClassResult found = Lookup::lookupClass(detail::freshCache(), env, path, false);
    return Inst::instClass(detail::freshCache(), found.env, InstanceHierarchy::emptyInstHierarchy,
                           UnitAbsyn::noStore, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet,
                           found.cls, {}, true, Inst::CallingScope::NESTED_CALL,
                           ConnectionGraph::EMPTY)
        .type;
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- Cevalfunc.getTypeFromName failed, unmatched type\n");
  fail();
}

Types::Type addDims(const Types::Type& type, const std::vector<Absyn::Subscript>& dims,
                    const Env::Env& env, const Table& table) {
  Types::Type t = type;
  for (const Absyn::Subscript& s : dims) {
    const auto& sub = s.as<Absyn::SUBSCRIPT>();
    const Value v = evaluateSingleExpression(sub.subScript, env, std::nullopt, table);
    t = Types::liftArrayRight(t, v.as<Values::INTEGER>().integer);
  }
  return t;
}

Types::Binding makeBinding(const SCode::Mod& mod, const Env::Env& env, const Types::Type& type,
                           const Table& table) {
  if (mod.is<SCode::NOMOD>()) return Types::VALBOUND{instFunctionArray(type, std::nullopt)};
  const auto& m = mod.as<SCode::MOD>();
  if (!m.binding) return Types::VALBOUND{instFunctionArray(type, std::nullopt)};
  try {
    const Value v = evaluateSingleExpression(m.binding->first, env, type, table);
    if (m.eachPrefix == Absyn::Each::EACH) return Types::VALBOUND{instFunctionArray(type, v)};
    return Types::VALBOUND{v};
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- Cevalfunc.makeBinding failed not fully implemented\n");
  fail();
}

Value instFunctionArray(const Types::Type& type, const std::optional<Value>& value) {
  auto [element, sizes] = Types::flattenArrayType(type);
  if (sizes.empty()) return typeOfValue(type);
  // An array type holds its element's class path; an enumeration element
  // needs it for its first literal.
  if (!element.path && element.kind.is<Types::T_ENUM>()) element.path = type.path;
  // An element of a record type starts with its fields at their start
  // values.
  std::optional<Value> start = value;
  if (!start && Types::isRecord(element) && !element.kind.as<Types::T_COMPLEX>().components.empty())
    start = recordStart(element);
  return instFunctionArray2(std::vector<long>(sizes.rbegin(), sizes.rend()), element, start);
}

Value instFunctionArray2(const std::vector<long>& dims, const Types::Type& elementType,
                         const std::optional<Value>& value) {
  Value v = value ? *value : typeOfValue(elementType);
  for (size_t k = dims.size(); k-- > 0;) {
    if (dims[k] < 0) fail();
    v = Values::ARRAY{std::vector<Value>(static_cast<size_t>(dims[k]), v)};
  }
  return v;
}

namespace {

// An enumeration variable that nothing has assigned yet holds the first
// literal, the enumeration's smallest value and the start value of such a
// variable. The enumeration is named by the type's class path, or by the
// kind's own path when the type came without one.
std::optional<Value> firstLiteral(const Types::Type& type, const Types::T_ENUM& e) {
  // The type of a record's field holds its literals, not their names.
  Values::EnumNames names = e.names;
  if (names.empty()) {
    std::vector<std::string> literals;
    for (const Types::Var& l : e.literals) literals.push_back(l.name);
    names = Values::EnumNames(std::move(literals));
  }
  if (names.empty()) return std::nullopt;
  std::optional<Absyn::Path> enumeration;
  if (type.path)
    enumeration = type.path->is<Absyn::FULLYQUALIFIED>() ? type.path->as<Absyn::FULLYQUALIFIED>().path : *type.path;
  else if (const auto* id = e.path.is<Absyn::IDENT>(); id == nullptr || !id->name.empty())
    enumeration = e.path;
  if (!enumeration) return std::nullopt;
  return ValuesUtil::enumerationLiteral(*enumeration, names, 1);
}

}  // namespace

Value typeOfValue(const Types::Type& type) {
  const Types::TType& k = type.kind;
  if (k.is<Types::T_INTEGER>()) return Values::INTEGER{0};
  if (k.is<Types::T_REAL>()) return Values::REAL{0.0};
  if (k.is<Types::T_STRING>()) return Values::STRING{""};
  if (k.is<Types::T_BOOL>()) return Values::BOOL{false};
  if (const auto* e = k.is<Types::T_ENUM>(); e && e->index)
    return Values::ENUM{*e->index, e->path, e->names};
  if (const auto* e = k.is<Types::T_ENUM>()) {
    if (std::optional<Value> first = firstLiteral(type, *e)) return *first;
  }
  if (const auto* c = k.is<Types::T_COMPLEX>()) {
    if (const auto* r = c->state.is<ClassInf::RECORD>()) return Values::RECORD{r->path, {}, {}, -1};
  }
  Debug::fprint("failtrace", "- Cevalfunc.typeOfValue failed might not be complete implemented\n");
  fail();
}

}  // namespace Cevalfunc

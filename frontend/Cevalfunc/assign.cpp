// Assignments: a value stored into a variable of the function environment,
// into some of its elements, into a whole record (whose record environment
// is rebuilt) or into a field of a record. No variable is created by an
// assignment; the innermost frame that declares the name is changed.
#include <functional>

#include "frontend/Cevalfunc.hpp"
#include "frontend/Cevalfunc/internal.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "util/Debug.hpp"

namespace Cevalfunc {

using Values::Value;

DAE::ComponentRef detail::identCref(const std::string& name) {
  return DAE::CREF_IDENT{name, DAE::ET_OTHER{}, {}};
}

namespace {

// The type and binding of the variable that a lookup of the name finds: a
// variable of the interpreter's scopes read from its frame, any other
// looked up.
struct Found {
  Types::Type type;
  Types::Binding binding;
};

Found lookup(const Env::Env& env, const std::string& name) {
  if (const Types::Var* v = interpreterVariable(env, name)) return Found{v->type, v->binding};
  Lookup::VarResult r = Lookup::lookupVar(detail::freshCache(), env, detail::identCref(name));
  return Found{std::move(r.type), std::move(r.binding)};
}

Env::Env store(const Env::Env& env, const std::string& name, const Types::Type& type,
               const Value& value, const Env::Env& varEnv) {
  return Env::updateFrameV(
      env, Types::Var{name, detail::functionVarAttributes(), false, type, Types::VALBOUND{value}},
      Env::InstStatus::TYPED, varEnv);
}

Env::Env setRecord(const Value& value, const Env::Env& env, const std::string& name) {
  const auto& record = value.as<Values::RECORD>();
  if (record.index != -1) fail();
  const Found found = lookup(env, name);
  const auto& complex = found.type.kind.as<Types::T_COMPLEX>();
  const std::vector<Types::Var> fields = setValuesInRecord(complex.components, record.names, record.values);
  const Env::Env recordEnv = makeComplexEnv({Env::newFrame(false)}, fields);
  return store(env, name, found.type, value, recordEnv);
}

// The environment of the fields of the variable's records, as the innermost
// frame that declares it holds it: an array of records keeps the one of its
// element's fields.
Env::Env componentEnvOf(const Env::Env& env, const std::string& name) {
  for (size_t k = 0; k < env.size(); ++k)
    if (const Env::Item* item = Env::avlTreeFind(env[k]->classesAndVars, name))
      if (const auto* var = item->is<Env::VAR>()) return var->componentEnv;
  return {};
}

// The index an array subscript of an assignment's target gives.
long subscriptIndex(const Absyn::Subscript& s, const Env::Env& env) {
  const auto& sub = s.as<Absyn::SUBSCRIPT>();
  auto [c, typed, props, st, dae] = Static::elabExp(detail::StepCache(), env, sub.subScript, true, std::nullopt, false);
  auto [c1, index, st1] =
      Ceval::ceval(detail::StepCache(), env, typed, true, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT);
  return index.as<Values::INTEGER>().integer;
}

// The record value with the part the reference names below it (a field,
// elements of an array field, a field of a record field) assigned, the
// record's type giving each field's.
Value assignedInRecord(const Value& whole, const Types::Type& type, const Absyn::ComponentRef& ref,
                       const Value& value, const Env::Env& env) {
  Values::RECORD record = whole.as<Values::RECORD>();
  const auto& complex = type.kind.as<Types::T_COMPLEX>();
  const std::string name = Absyn::crefFirstIdent(ref);
  const Types::Var* field = nullptr;
  for (const Types::Var& f : complex.components)
    if (f.name == name) field = &f;
  if (!field) fail();
  size_t k = 0;
  while (k < record.names.size() && record.names[k] != name) ++k;
  if (k == record.names.size() || k >= record.values.size()) fail();
  if (const auto* id = ref.is<Absyn::CREF_IDENT>()) {
    record.values[k] = mergeValues(record.values[k], value, id->subscripts, env, field->type);
  } else {
    const auto& q = ref.as<Absyn::CREF_QUAL>();
    if (!q.subScripts.empty() || !Types::isRecord(field->type)) fail();
    record.values[k] = assignedInRecord(record.values[k], field->type, q.componentRef, value, env);
  }
  return Value(std::move(record));
}

// An assignment to a field of an element of an array of records
// (ps[i].a := v, ps[i].r.x := v): the element is given the field's new
// value; the variable keeps the environment of its element's fields.
Env::Env setElementField(const Env::Env& env, const Value& value, const Absyn::CREF_QUAL& q) {
  const Found found = lookup(env, q.name);
  const Value& current = found.binding.as<Types::VALBOUND>().value;
  if (!current.is<Values::ARRAY>()) fail();
  const Types::Type element = Types::flattenArrayType(found.type).first;
  if (!Types::isRecord(element)) fail();
  std::vector<long> indices;
  for (const Absyn::Subscript& s : q.subScripts) indices.push_back(subscriptIndex(s, env));
  std::function<Value(const Value&, size_t)> at = [&](const Value& v, size_t d) -> Value {
    if (d == indices.size()) return assignedInRecord(v, element, q.componentRef, value, env);
    std::vector<Value> elements = v.as<Values::ARRAY>().elements;
    const long i = indices[d];
    if (i < 1 || i > static_cast<long>(elements.size())) fail();
    elements[static_cast<size_t>(i - 1)] = at(elements[static_cast<size_t>(i - 1)], d + 1);
    return Values::ARRAY{std::move(elements)};
  };
  return store(env, q.name, found.type, at(current, 0), componentEnvOf(env, q.name));
}

Env::Env setPlain(const Value& value, const Env::Env& env, const Absyn::CREF_IDENT& ref) {
  const Found found = lookup(env, ref.name);
  const Value& current = found.binding.as<Types::VALBOUND>().value;
  const Value merged = mergeValues(current, value, ref.subscripts, env, found.type);
  try {
    // An array of records keeps the environment of its element's fields.
    const bool records = found.type.kind.is<Types::T_ARRAY>() && Types::isRecord(Types::flattenArrayType(found.type).first);
    return store(env, ref.name, found.type, merged, records ? componentEnvOf(env, ref.name) : Env::Env{});
  } catch (const Failure&) {
    Debug::fprint("failtrace", "- Cevalfunc.updateVarinEnv failed\n");
    throw;
  }
}

// The record variable with the field's new value, as its record environment
// now holds it, put into its own record value too: the value is what a read
// of the whole record and the collection of outputs see. A record value
// without that field cannot follow the field, so the assignment fails.
Types::Var withFieldValue(const Types::Var& variable, const Env::Env& fieldEnv, const std::string& field) {
  const Value fieldValue = lookup(fieldEnv, field).binding.as<Types::VALBOUND>().value;
  Values::RECORD record = variable.binding.as<Types::VALBOUND>().value.as<Values::RECORD>();
  size_t k = 0;
  while (k < record.names.size() && record.names[k] != field) ++k;
  if (k == record.names.size() || k >= record.values.size()) fail();
  record.values[k] = fieldValue;
  Types::Var out = variable;
  out.binding = Types::VALBOUND{Value(std::move(record))};
  return out;
}

}  // namespace

Env::Env setValue(const Value& value, const Env::Env& env, const Absyn::Exp& target) {
  const auto& cref = target.as<Absyn::CREF>().componentRef;
  if (const auto* id = cref.is<Absyn::CREF_IDENT>()) {
    if (value.is<Values::RECORD>()) {
      try {
        return setRecord(value, env, id->name);
      } catch (const Failure&) {
      }
    }
    try {
      return setPlain(value, env, *id);
    } catch (const Failure&) {
    }
  } else if (const auto* q = cref.is<Absyn::CREF_QUAL>()) {
    if (!q->subScripts.empty()) {
      try {
        return setElementField(env, value, *q);
      } catch (const Failure&) {
      }
      Debug::fprint("failtrace", "- Cevalfunc.setValue failed for " + q->name + "\n");
      fail();
    }
    try {
      lookup(env, q->name).binding.as<Types::VALBOUND>();
      return setQualValue(env, value, cref);
    } catch (const Failure&) {
    }
  }
  if (!cref.is<Absyn::WILD>())
    Debug::fprint("failtrace", "- Cevalfunc.setValue failed for " + Absyn::crefFirstIdent(cref) + "\n");
  fail();
}

Env::Env setQualValue(const Env::Env& env, const Value& value, const Absyn::ComponentRef& cref) {
  // The frames innermost first; the first one that declares the record
  // variable with a record environment takes the assignment.
  for (size_t k = 0; k < env.size(); ++k) {
    try {
      const std::string name = Absyn::crefFirstIdent(cref);
      const Env::Env frame{env[k]};
      Lookup::lookupVar(detail::freshCache(), frame, detail::identCref(name));
      const auto& q = cref.as<Absyn::CREF_QUAL>();
      if (!Absyn::crefIsIdent(q.componentRef)) fail();
      const Env::Item* item = Env::avlTreeFind(env[k]->classesAndVars, name);
      if (!item) fail();
      const auto& var = item->as<Env::VAR>();
      const Env::Env fieldEnv = setValue(value, var.componentEnv, Absyn::CREF{q.componentRef});
      Env::FRAME f = *env[k];
      f.classesAndVars = Env::avlTreeAdd(
          f.classesAndVars, name,
          Env::VAR{withFieldValue(var.variable, fieldEnv, Absyn::crefFirstIdent(q.componentRef)), var.declaration,
                   var.status, fieldEnv, std::nullopt});
      return env.withFrame(k, Env::Frame(std::move(f)));
    } catch (const Failure&) {
      Debug::fprint("failtrace", "- Cevalfunc.setQualValue failed\n");
    }
  }
  Debug::fprint("failtrace", "- Cevalfunc.setQualValue failed\n");
  fail();
}

Env::Env setValues(const std::vector<Absyn::Exp>& targets, const std::vector<Types::Type>& types,
                   const std::vector<Value>& values, const Env::Env& env0) {
  Env::Env env = env0;
  size_t k = 0;
  try {
    for (; k < targets.size() && k < types.size() && k < values.size(); ++k) {
      // A wildcard drops its output.
      const auto* c = targets[k].is<Absyn::CREF>();
      if (c != nullptr && c->componentRef.is<Absyn::WILD>()) continue;
      env = setValue(values[k], env, targets[k]);
    }
    if (targets.size() != types.size() || targets.size() != values.size()) fail();
  } catch (const Failure&) {
    // One line for each target passed and one for the failing one.
    for (size_t l = 0; l <= k; ++l) Debug::fprint("failtrace", "- Cevalfunc.setValues failed\n");
    fail();
  }
  return env;
}

std::vector<Types::Var> setValuesInRecord(const std::vector<Types::Var>& fields,
                                          const std::vector<std::string>& names,
                                          const std::vector<Value>& values) {
  std::vector<Types::Var> out;
  out.reserve(fields.size());
  for (size_t k = 0; k < fields.size(); ++k) {
    if (k >= names.size() || k >= values.size()) fail();
    out.push_back(setValuesInRecord2(fields[k], std::vector<std::string>(names.begin() + k, names.end()),
                                     std::vector<Value>(values.begin() + k, values.end())));
  }
  return out;
}

Types::Var setValuesInRecord2(const Types::Var& field, const std::vector<std::string>& names,
                              const std::vector<Value>& values) {
  // The field searches the names in order; a field whose name is not found
  // keeps a value binding or takes its type's default.
  for (size_t k = 0; k < names.size(); ++k) {
    if (k >= values.size()) fail();
    if (field.name != names[k]) continue;
    const Value& v = values[k];
    if (const auto* complex = field.type.kind.is<Types::T_COMPLEX>()) {
      if (const auto* r = v.is<Values::RECORD>(); r && r->index == -1) {
        try {
          const Types::Type t{Types::T_COMPLEX{ClassInf::RECORD{r->path},
                                               setValuesInRecord(complex->components, r->names, r->values),
                                               std::nullopt, std::nullopt},
                              std::nullopt};
          return Types::Var{field.name, field.attributes, field.protected_, t, Types::VALBOUND{v}};
        } catch (const Failure&) {
        }
      }
    }
    return Types::Var{field.name, field.attributes, field.protected_, field.type, Types::VALBOUND{v}};
  }
  if (values.size() > names.size()) fail();
  if (field.binding.is<Types::UNBOUND>())
    return Types::Var{field.name, field.attributes, field.protected_, field.type,
                      Types::VALBOUND{typeOfValue(field.type)}};
  if (field.binding.is<Types::VALBOUND>()) return field;
  fail();
}

}  // namespace Cevalfunc

// The new value of a variable after an assignment to some of its elements,
// and the conversion of an assigned number to the variable's kind.
#include "frontend/Ceval.hpp"
#include "frontend/Cevalfunc.hpp"
#include "frontend/Cevalfunc/internal.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"

namespace Cevalfunc {

using Values::Value;

// Uses up one subscript per array dimension and rebuilds the value around the changed part.
// Assigning 9 to element [2] of {1, 2, 3} gives {1, 9, 3}; assigning {8, 9} to [:, 2] of {{1, 2},
// {3, 4}} gives {{1, 8}, {3, 9}}.
Value mergeValues(const Value& current, const Value& assigned,
                  const std::vector<Absyn::Subscript>& subscripts, const Env::Env& env,
                  const Types::Type& type) {
  // With no subscripts left, the assigned value replaces the current one entirely. The type passes
  // unchanged through the recursion because only its element type is used, here.
  if (subscripts.empty()) return checkValueTypes(assigned, Types::flattenArrayType(type).first);
  const auto& elements = current.as<Values::ARRAY>().elements;
  const std::vector<Absyn::Subscript> rest(subscripts.begin() + 1, subscripts.end());
  if (const auto* s = subscripts.front().is<Absyn::SUBSCRIPT>()) {
    auto [c, typed, props, st, dae] =
        Static::elabExp(detail::StepCache(), env, s->subScript, true, std::nullopt, false);
    auto [c1, index, st1] = Ceval::ceval(detail::StepCache(), env, typed, true, std::nullopt,
                                         std::nullopt, Ceval::ReportMode::REPORT);
    const long i = index.as<Values::INTEGER>().integer;
    // Subscripts run from 1 to the dimension's size, so for three elements 0 and 4 fail; subscript
    // 3 addresses out[2] below.
    if (i < 1 || i > static_cast<long>(elements.size())) fail();
    std::vector<Value> out = elements;
    out[i - 1] = mergeValues(elements[i - 1], assigned, rest, env, type);
    return Values::ARRAY{std::move(out)};
  }
  // A subscript without an expression selects the whole dimension: the assigned value must be an
  // array too, and the remaining subscripts apply within each pair of elements.
  return Values::ARRAY{mergeValues2(elements, assigned.as<Values::ARRAY>().elements, rest, env, type)};
}

std::vector<Value> mergeValues2(const std::vector<Value>& current, const std::vector<Value>& assigned,
                                const std::vector<Absyn::Subscript>& subscripts, const Env::Env& env,
                                const Types::Type& type) {
  // The loop indexes both lists with the same k, so equal sizes are required.
  if (current.size() != assigned.size()) fail();
  std::vector<Value> out;
  out.reserve(current.size());
  for (size_t k = 0; k < current.size(); ++k)
    out.push_back(mergeValues(current[k], assigned[k], subscripts, env, type));
  return out;
}

// Converts between Integer and Real where the type asks for it, so Integer 2 for a Real becomes
// 2.0. It does not reject a mismatch: a value with no conversion, or one whose conversion fails,
// comes back unchanged.
Value checkValueTypes(const Value& value, const Types::Type& type) {
  try {
    const bool toInteger = type.kind.is<Types::T_INTEGER>();
    const bool toReal = type.kind.is<Types::T_REAL>();
    if (const auto* r = value.is<Values::REAL>(); r && toInteger) return Values::INTEGER{realInt(r->real)};
    if (const auto* i = value.is<Values::INTEGER>(); i && toReal) return Values::REAL{intReal(i->integer)};
    // A record (or an array of them, a record field) of a record type
    // takes each field as its field's type does.
    const auto* record = type.kind.is<Types::T_COMPLEX>();
    if (record && !record->state.is<ClassInf::RECORD>()) record = nullptr;
    if (const auto* a = value.is<Values::ARRAY>(); a && (toInteger || toReal || record)) {
      std::vector<Value> out;
      out.reserve(a->elements.size());
      // The same element type goes down to every level, so nested arrays are converted at their
      // scalars.
      for (const Value& e : a->elements) out.push_back(checkValueTypes(e, type));
      return Values::ARRAY{std::move(out)};
    }
    if (const auto* r = value.is<Values::RECORD>(); r && record && r->index == -1) {
      Values::RECORD out = *r;
      // Fields are matched by name, not by position; a name the type does not have keeps its
      // value.
      for (size_t k = 0; k < out.names.size() && k < out.values.size(); ++k)
        for (const Types::Var& field : record->components)
          if (field.name == out.names[k]) {
            // An array field is reduced to its element type, since the recursion walks the array's
            // dimensions itself.
            out.values[k] = checkValueTypes(out.values[k], Types::flattenArrayType(field.type).first);
            break;
          }
      return Value(std::move(out));
    }
  } catch (const Failure&) {
  }
  return value;
}

}  // namespace Cevalfunc

// Record arguments are read in the body through their qualified field
// references: each scalar field of a record argument becomes a rule from its
// reference to its value as a literal, and every expression the interpreter
// evaluates has those references replaced first.
#include "model/Exp.hpp"
#include "frontend/Cevalfunc.hpp"
#include "model/ValuesUtil.hpp"

namespace Cevalfunc {

using Values::Value;

// Walks arguments and elements in step and gathers the rules in argument order. An argument that
// is no record, or whose element is no component, adds none. Fewer values than elements are
// accepted and the surplus elements go unread.
std::vector<Rule> createReplacementRules(const std::vector<Value>& argValues,
                                         const std::vector<SCode::Element>& elements) {
  // The i-th value pairs with the i-th element, whatever that element is.
  if (argValues.size() > elements.size()) fail();
  std::vector<Rule> rules;
  for (size_t i = 0; i < argValues.size(); ++i) {
    const auto* record = argValues[i].is<Values::RECORD>();
    const auto* comp = elements[i].is<SCode::COMPONENT>();
    if (!record || !comp) continue;
    try {
      // The rules of one record are built completely before they are appended, so a failure in a
      // late field leaves none of its earlier fields in the result.
      std::vector<Rule> r = createReplacementRulesRecord(
          DAE::CREF_IDENT{comp->name, DAE::ET_OTHER{}, {}}, record->values, record->names);
      rules.insert(rules.end(), r.begin(), r.end());
    } catch (const Failure&) {
      // A record with a field that has no literal contributes nothing.
    }
  }
  return rules;
}

// Pairs values with names by position and extends the prefix by each name: field x of argument r
// gets the reference r.x, and a record nested in field a continues from r.a. Surplus names are
// ignored, while surplus values fail.
std::vector<Rule> createReplacementRulesRecord(const DAE::ComponentRef& prefix,
                                               const std::vector<Value>& values,
                                               const std::vector<std::string>& names) {
  if (values.size() > names.size()) fail();
  std::vector<Rule> rules;
  for (size_t i = 0; i < values.size(); ++i) {
    std::vector<Rule> r =
        createReplacementRulesRecord2(values[i], Exp::extendCref(prefix, DAE::ET_OTHER{}, names[i], {}));
    rules.insert(rules.end(), r.begin(), r.end());
  }
  return rules;
}

// Here the reference is already complete for a scalar, which yields exactly one rule. Arrays and
// records recurse until scalars are reached. A value of another kind fails, and
// createReplacementRules then drops the whole argument.
std::vector<Rule> createReplacementRulesRecord2(const Value& value, const DAE::ComponentRef& cref) {
  if (const auto* i = value.is<Values::INTEGER>()) return {{cref, DAE::ICONST{i->integer}}};
  if (const auto* r = value.is<Values::REAL>()) return {{cref, DAE::RCONST{r->real}}};
  if (const auto* s = value.is<Values::STRING>()) return {{cref, DAE::SCONST{s->string}}};
  if (const auto* b = value.is<Values::BOOL>()) return {{cref, DAE::BCONST{b->boolean}}};
  if (const auto* a = value.is<Values::ARRAY>())
    return createReplacementRulesRecordArray(a->elements, {}, cref, 0);
  if (const auto* rec = value.is<Values::RECORD>())
    return createReplacementRulesRecord(cref, rec->values, rec->names);
  fail();
}

// Subscripts are collected on the way down through nested arrays and attached to the reference
// only at an element that is no array. For r.m = {{1, 2}, {3, 4}} the value 3 is reached with the
// subscripts 2, 1 and gives the rule r.m[2,1] to 3.
std::vector<Rule> createReplacementRulesRecordArray(const std::vector<Value>& values,
                                                    const std::vector<DAE::Subscript>& subscripts,
                                                    const DAE::ComponentRef& cref, long position) {
  if (values.size() == 1 && values[0].is<Values::ARRAY>() && values[0].as<Values::ARRAY>().elements.empty())
    return {};
  std::vector<Rule> rules;
  for (size_t k = 0; k < values.size(); ++k) {
    std::vector<DAE::Subscript> subs = subscripts;
    // Subscripts count from 1: with position 0, the element at k = 0 gets subscript 1.
    subs.push_back(DAE::INDEX{DAE::ICONST{position + static_cast<long>(k) + 1}});
    std::vector<Rule> r;
    if (const auto* inner = values[k].is<Values::ARRAY>()) {
      r = createReplacementRulesRecordArray(inner->elements, subs, cref, 0);
    } else {
      if (ValuesUtil::isArray(values[k])) fail();
      r = createReplacementRulesRecord2(values[k], Exp::subscriptCref(cref, subs));
    }
    rules.insert(rules.end(), r.begin(), r.end());
  }
  return rules;
}

// Threads the table through each add, so the result builds on the entries already in the given
// table.
Table generateHashMap(const std::vector<Rule>& rules, const Table& table) {
  Table t = table;
  for (const Rule& r : rules) t = HashTable2::add(r, t);
  return t;
}

// The callback replaceComplex hands to the traversal; it returns the table with the expression so
// that the next visit has it too. Only qualified references are looked up, so a plain name such as
// r stays as it is. A failed lookup means there is no rule and keeps the expression.
std::pair<DAE::Exp, Table> qualReplacer(const std::pair<DAE::Exp, Table>& expTable) {
  const auto& [e, table] = expTable;
  if (const auto* c = e.is<DAE::CREF>(); c && c->componentRef.is<DAE::CREF_QUAL>()) {
    try {
      return {HashTable2::get(c->componentRef, table), table};
    } catch (const Failure&) {
    }
  }
  return expTable;
}

DAE::Exp replaceComplex(const DAE::Exp& exp, const Table& table) {
  // Without rules (no record argument) nothing is replaced.
  if (HashTable2::Ops::isEmpty(table)) return exp;
  try {
    // Only the rewritten expression is kept from the pair. If the traversal fails, the caller gets
    // the unreplaced expression instead of a failure.
    return Exp::traverseExp(exp, qualReplacer, table).first;
  } catch (const Failure&) {
    return exp;
  }
}

}  // namespace Cevalfunc

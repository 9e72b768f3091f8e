// Patterns: typed against the matched value's type, their binding names
// encoded, fields bound on demand, and their bindings collected as locals.
#include "template/TplAbsyn/Internal.hpp"

namespace TplAbsyn {

using namespace detail;

namespace {
// For a union the tag must be one of its tags; a plain record has just one tag, its own type name.
// Any other definition gives false, which leaves the name an ordinary binding.
bool isRecordTag(const Ident& tag, const TypeDefinition& def, const Ident& typeIdent) {
  if (const auto* u = def.is<UNION_DEF>()) return lookupTuple(u->tags, tag) != nullptr;
  if (def.is<RECORD_DEF>()) return tag == typeIdent;
  return false;
}

// Pairs patterns and types by position, so the lengths must agree. The list branch of
// typeCheckMatchingExp builds a type list of matching length, which leaves the two length errors
// to tuples.
std::vector<MatchingExp> checkList(const std::vector<MatchingExp>& ps, const std::vector<TypeSignature>& ts,
                                   const std::vector<TypeView>& views) {
  if (ps.size() < ts.size()) {
    if (failtrace())
      trace("Error - typeCheckMatchingExpList more arguments expected (the tuple type has more arguments than "
            "provided).\n");
    fail();
  }
  if (ps.size() > ts.size()) {
    if (failtrace())
      trace("Error - typeCheckMatchingExpList more expressions to chceck than required (a tuple type has less "
            "arguments than provided?).\n");
    fail();
  }
  std::vector<MatchingExp> r;
  r.reserve(ps.size());
  for (size_t i = 0; i < ps.size(); ++i) r.push_back(typeCheckMatchingExp(ps[i], ts[i], views));
  return r;
}

// Checks only the fields that the pattern names and keeps their order; fields left out of the
// pattern are accepted.
std::vector<std::pair<Ident, MatchingExp>> checkRecord(const std::vector<std::pair<Ident, MatchingExp>>& fms,
                                                       const TypedIdents& fields, const std::vector<TypeView>& views) {
  std::vector<std::pair<Ident, MatchingExp>> r;
  r.reserve(fms.size());
  for (const auto& [f, m] : fms) {
    const TypeSignature* ft = lookupTuple(fields, f);
    try {
      // Failing inside the try sends an unknown field through the same handler as a bad field
      // pattern, where the test of ft decides which of them is traced.
      if (!ft) fail();
      r.emplace_back(f, typeCheckMatchingExp(m, *ft, views));
    } catch (const Failure&) {
      if (failtrace() && !ft) trace("Error - typeCheckMatchingExpRecord failed to find field '" + f + "'\n");
      fail();
    }
  }
  return r;
}

// Threads the locals from left to right, so each element sees the names bound by those before it
// and a repeated name is noticed by addLocalValue.
std::pair<Locals, std::vector<MatchingExp>> localsList(const std::vector<MatchingExp>& ps,
                                                       const std::vector<TypeSignature>& ts, const Locals& locals,
                                                       const std::vector<TypeView>& views) {
  if (ps.size() != ts.size()) {
    if (failtrace()) trace("-!!!localsFromMatchExpList failed\n");
    fail();
  }
  Locals l = locals;
  std::vector<MatchingExp> r;
  r.reserve(ps.size());
  for (size_t i = 0; i < ps.size(); ++i) {
    auto [l1, p1] = localsFromMatchExp(ps[i], ts[i], l, views);
    l = std::move(l1);
    r.push_back(std::move(p1));
  }
  return {l, std::move(r)};
}
}  // namespace

// Returns the pattern with its record tags qualified. A pattern that does not fit the type raises
// Failure in one of the branches, which is caught at the end and turned into one traced failure.
MatchingExp typeCheckMatchingExp(const MatchingExp& pattern, const TypeSignature& t,
                                 const std::vector<TypeView>& views) {
  RuntimeOptions::enter("TplAbsyn.typeCheckMatchingExp");
  try {
    if (const auto* b = pattern.is<BIND_AS_MATCH>())
      return BIND_AS_MATCH{b->bindIdent, typeCheckMatchingExp(b->matchingExp, t, views)};
    // The wildcard is accepted before the alias is resolved, so it does not depend on the type
    // being known.
    if (pattern.is<REST_MATCH>()) return pattern;
    const TypeSignature d = deAliasedType(t, views);
    if (const auto* b = pattern.is<BIND_MATCH>()) {
      // A bare name may be a record tag: if the matched type is a union with a tag FOO, the
      // pattern FOO becomes a record match without fields. A Failure here means only that the type
      // is not a named one or could not be looked up, so the name stays a binding.
      try {
        const auto& n = d.as<NAMED_TYPE>();
        auto [pkg, id] = splitPackageAndIdent(n.name);
        auto [pkgPath, def] = getTypeInfo(pkg, id, views);
        if (isRecordTag(b->bindIdent, def, id)) return RECORD_MATCH{makePathIdent(pkgPath, b->bindIdent), {}};
      } catch (const Failure&) {
      }
      return pattern;
    }
    if (const auto* r = pattern.is<RECORD_MATCH>()) {
      auto [fields, qtag] = getFieldsForRecord(d, r->tagName, views);
      return RECORD_MATCH{qtag, checkRecord(r->fieldMatchings, fields, views)};
    }
    if (const auto* s = pattern.is<SOME_MATCH>()) return SOME_MATCH{typeCheckMatchingExp(s->value, d.as<OPTION_TYPE>().ofType, views)};
    if (pattern.is<NONE_MATCH>()) {
      // Called only for its check: it fails when the type is not an option, and the value is not
      // needed.
      d.as<OPTION_TYPE>();
      return pattern;
    }
    if (const auto* tm = pattern.is<TUPLE_MATCH>()) return TUPLE_MATCH{checkList(tm->tupleArgs, d.as<TUPLE_TYPE>().ofTypes, views)};
    if (const auto* lm = pattern.is<LIST_MATCH>()) {
      const auto& lt = d.as<LIST_TYPE>();
      // Each element is checked against the same element type, so three patterns are paired with
      // three copies of it.
      return LIST_MATCH{checkList(lm->listElts, std::vector<TypeSignature>(lm->listElts.size(), lt.ofType), views)};
    }
    if (const auto* c = pattern.is<LIST_CONS_MATCH>()) {
      const auto& lt = d.as<LIST_TYPE>();
      // The head has the element type, but the rest is itself a list and is checked against the
      // whole list type.
      return LIST_CONS_MATCH{typeCheckMatchingExp(c->head, lt.ofType, views), typeCheckMatchingExp(c->rest, d, views)};
    }
    if (pattern.is<STRING_MATCH>()) {
      d.as<STRING_TYPE>();
      return pattern;
    }
    if (const auto* l = pattern.is<LITERAL_MATCH>()) {
      // The result is not used, so a mismatch shows only as a Failure. Both sides have their
      // aliases resolved first, which lets an integer literal match an alias of integer.
      typesEqualConcrete(deAliasedType(l->litType, views), d, views);
      return pattern;
    }
  } catch (const Failure&) {
  }
  // Reached after a caught Failure and also when no branch above takes the pattern.
  if (failtrace()) {
    trace("Error - typeCheckMatchingExp failed\n");
    trace("-!!!typeCheckMatchingExp failed\n");
  }
  fail();
}

// Encodes only the names that the pattern binds. Record tags and field names stay as they are,
// because they are later looked up in the type definitions. Patterns that bind nothing, such as
// literals, come back unchanged.
MatchingExp encodeMatchingExp(const MatchingExp& pattern) {
  RuntimeOptions::enter("TplAbsyn.encodeMatchingExp");
  if (const auto* b = pattern.is<BIND_AS_MATCH>())
    return BIND_AS_MATCH{encodeIdent(b->bindIdent), encodeMatchingExp(b->matchingExp)};
  if (const auto* b = pattern.is<BIND_MATCH>()) return BIND_MATCH{encodeIdent(b->bindIdent)};
  if (const auto* r = pattern.is<RECORD_MATCH>()) {
    RECORD_MATCH e{r->tagName, {}};
    for (const auto& [f, m] : r->fieldMatchings) e.fieldMatchings.emplace_back(f, encodeMatchingExp(m));
    return e;
  }
  if (const auto* s = pattern.is<SOME_MATCH>()) return SOME_MATCH{encodeMatchingExp(s->value)};
  auto each = [](const std::vector<MatchingExp>& ms) {
    std::vector<MatchingExp> r;
    r.reserve(ms.size());
    for (const MatchingExp& m : ms) r.push_back(encodeMatchingExp(m));
    return r;
  };
  if (const auto* t = pattern.is<TUPLE_MATCH>()) return TUPLE_MATCH{each(t->tupleArgs)};
  if (const auto* l = pattern.is<LIST_MATCH>()) return LIST_MATCH{each(l->listElts)};
  if (const auto* c = pattern.is<LIST_CONS_MATCH>())
    return LIST_CONS_MATCH{encodeMatchingExp(c->head), encodeMatchingExp(c->rest)};
  return pattern;
}

// Walks the pattern along with its type and puts each bound name in front of the locals. A Failure
// on the way ends at the last return, which gives back the incoming locals and pattern, so a
// mismatch at this level adds nothing.
std::pair<Locals, MatchingExp> localsFromMatchExp(const MatchingExp& pattern, const TypeSignature& t,
                                                  const Locals& locals, const std::vector<TypeView>& views) {
  RuntimeOptions::enter("TplAbsyn.localsFromMatchExp");
  if (const auto* b = pattern.is<BIND_AS_MATCH>()) {
    // The outer name is added before the inner pattern is walked, so an inner binding of the same
    // name is the one treated as the duplicate.
    Locals l1 = addLocalValue(b->bindIdent, t, locals);
    auto [l2, m1] = localsFromMatchExp(b->matchingExp, t, l1, views);
    return {l2, BIND_AS_MATCH{b->bindIdent, m1}};
  }
  if (const auto* b = pattern.is<BIND_MATCH>()) return {addLocalValue(b->bindIdent, t, locals), pattern};
  try {
    const TypeSignature d = deAliasedType(t, views);
    if (const auto* r = pattern.is<RECORD_MATCH>()) {
      auto [fields, qtag] = getFieldsForRecord(d, r->tagName, views);
      // A record match that names no fields gets a wildcard for the first one: FOO with fields a
      // and b becomes FOO with a matched by a wildcard. It binds nothing, and a record that has no
      // fields keeps its empty list.
      if (r->fieldMatchings.empty() && !fields.empty())
        return {locals, RECORD_MATCH{qtag, {{fields.front().first, REST_MATCH{}}}}};
      Locals l = locals;
      std::vector<std::pair<Ident, MatchingExp>> fms;
      for (const auto& [f, m] : r->fieldMatchings) {
        if (const TypeSignature* ft = lookupTuple(fields, f)) {
          auto [l1, m1] = localsFromMatchExp(m, *ft, l, views);
          l = std::move(l1);
          fms.emplace_back(f, std::move(m1));
        } else {
          // An unknown field does not stop the walk: its name becomes a local whose type carries
          // the error text, and the remaining fields are still handled.
          l = addLocalValue(f, UNRESOLVED_TYPE{"#Error - unresolved type - cannot find field '" + f + "'#"}, l);
          if (failtrace()) trace("Error - localsFromMatchExpRecord failed to find field '" + f + "'\n");
          fms.emplace_back(f, m);
        }
      }
      return {l, RECORD_MATCH{qtag, std::move(fms)}};
    }
    if (const auto* s = pattern.is<SOME_MATCH>()) {
      auto [l, v1] = localsFromMatchExp(s->value, d.as<OPTION_TYPE>().ofType, locals, views);
      return {l, SOME_MATCH{v1}};
    }
    if (const auto* tm = pattern.is<TUPLE_MATCH>()) {
      auto [l, as] = localsList(tm->tupleArgs, d.as<TUPLE_TYPE>().ofTypes, locals, views);
      return {l, TUPLE_MATCH{std::move(as)}};
    }
    if (const auto* lm = pattern.is<LIST_MATCH>()) {
      const auto& lt = d.as<LIST_TYPE>();
      auto [l, es] = localsList(lm->listElts, std::vector<TypeSignature>(lm->listElts.size(), lt.ofType), locals, views);
      return {l, LIST_MATCH{std::move(es)}};
    }
    if (const auto* c = pattern.is<LIST_CONS_MATCH>()) {
      const auto& lt = d.as<LIST_TYPE>();
      auto [l1, h1] = localsFromMatchExp(c->head, lt.ofType, locals, views);
      // Starts from the locals that the head produced, so the names of both parts end up in one
      // list.
      auto [l2, r1] = localsFromMatchExp(c->rest, d, l1, views);
      return {l2, LIST_CONS_MATCH{h1, r1}};
    }
  } catch (const Failure&) {
  }
  // Patterns without bindings, such as wildcards and literals, also end here.
  return {locals, pattern};
}

// Adds a second name to what the pattern matches, unless the chain of as-bindings already holds
// that name. The new name goes below the existing ones: adding x to "a as b as R" gives "a as b as
// x as R".
MatchingExp makeBindAs(const Ident& name, const MatchingExp& pattern) {
  // A loop down the chain of as-bindings, rebuilt on the way back.
  std::vector<const BIND_AS_MATCH*> chain;
  const MatchingExp* p = &pattern;
  MatchingExp inner;
  for (;;) {
    if (const auto* b = p->is<BIND_MATCH>(); b && b->bindIdent == name) return pattern;
    if (const auto* b = p->is<BIND_AS_MATCH>()) {
      // The whole pattern is returned, not the part reached, because the outer names must be kept.
      if (b->bindIdent == name) return pattern;
      chain.push_back(b);
      p = &b->matchingExp;
      continue;
    }
    inner = BIND_AS_MATCH{name, *p};
    break;
  }
  // Runs from the innermost name outwards; the other direction would reverse the chain.
  for (size_t i = chain.size(); i-- > 0;) inner = BIND_AS_MATCH{chain[i]->bindIdent, inner};
  return inner;
}

// Binds name to a field of a record pattern. A field that is already matched keeps its pattern and
// gains the name through makeBindAs; otherwise a new entry is appended. With only field a matched,
// binding x to b adds the entry b = x at the end.
std::vector<std::pair<Ident, MatchingExp>> updateFieldMatchingsForField(
    const Ident& name, const Ident& field, const std::vector<std::pair<Ident, MatchingExp>>& fms) {
  std::vector<std::pair<Ident, MatchingExp>> r = fms;
  for (auto& [f, m] : r) {
    if (f == field) {
      m = makeBindAs(name, m);
      return r;
    }
  }
  r.emplace_back(field, BIND_MATCH{name});
  return r;
}

}  // namespace TplAbsyn

// The scope environment: bound paths resolved through local texts, the
// implicit value, case patterns, function frames, template constants and
// imported constants; record fields bound on demand; the function's locals.
#include "template/TplAbsyn/Internal.hpp"

namespace TplAbsyn {

using namespace detail;

namespace {
// The scope must not be empty. The result is a new list that shares the tail, and the scope passed
// in is not changed.
ScopeEnv replaceFront(const ScopeEnv& scope, ScopeFrame frame) { return ScopeEnv::cons(std::move(frame), scope.tail()); }

// Tries the patterns from left to right and stops at the first that binds the path. Only that
// element is replaced in the copy returned; a Failure from one element just means that the search
// goes on.
std::pair<TypeSignature, std::vector<MatchingExp>> lookupUpdateMExpList(const Ident& encName,
                                                                        const PathIdent& encPath,
                                                                        const std::vector<MatchingExp>& patterns,
                                                                        const std::vector<TypeSignature>& types,
                                                                        const std::vector<TypeView>& views) {
  for (size_t i = 0; i < patterns.size(); ++i) {
    // This check stands outside the try, so a pattern without a matching type ends the whole
    // search instead of being skipped.
    if (i >= types.size()) fail();
    try {
      auto [t, p1] = lookupUpdateMatchingExp(encName, encPath, patterns[i], types[i], views);
      std::vector<MatchingExp> r = patterns;
      r[i] = p1;
      return {t, std::move(r)};
    } catch (const Failure&) {
    }
  }
  fail();
}

// Works as lookupUpdateMExpList does, but takes each type from the record's fields by name. An
// entry whose field is unknown is traced and passed over, so the other entries can still bind the
// path.
std::pair<TypeSignature, std::vector<std::pair<Ident, MatchingExp>>> lookupUpdateMExpRecord(
    const Ident& encName, const PathIdent& encPath, const std::vector<std::pair<Ident, MatchingExp>>& fms,
    const TypedIdents& fields, const std::vector<TypeView>& views) {
  for (size_t i = 0; i < fms.size(); ++i) {
    const TypeSignature* ft = lookupTuple(fields, fms[i].first);
    if (!ft) {
      if (failtrace())
        trace("-Error!!!lookupUpdateMExpRecord failed in lookup for field (type) ident '" + fms[i].first + "'.\n");
      continue;
    }
    try {
      auto [t, p1] = lookupUpdateMatchingExp(encName, encPath, fms[i].second, *ft, views);
      auto r = fms;
      r[i].second = p1;
      return {t, std::move(r)};
    } catch (const Failure&) {
    }
  }
  fail();
}

// Follows a path that goes on beyond field f, which works only if the pattern already matches f.
// If it does not, the result is an unresolved type with the reason and the field matchings
// unchanged, not a Failure.
std::pair<TypeSignature, std::vector<std::pair<Ident, MatchingExp>>> lookupUpdateMExpDotPathRecord(
    const Ident& encName, const Ident& f, const PathIdent& rest, const std::vector<std::pair<Ident, MatchingExp>>& fms,
    const TypeSignature& ft, const std::vector<TypeView>& views) {
  for (size_t i = 0; i < fms.size(); ++i) {
    if (fms[i].first != f) continue;
    auto [t, p1] = lookupUpdateMExpDotPath(encName, rest, fms[i].second, ft, views);
    auto r = fms;
    r[i].second = p1;
    return {t, std::move(r)};
  }
  return {UNRESOLVED_TYPE{"Unresolved path '" + encName +
                          "', cannot follow the path after a dot, no record match available to look down the path "
                          "after '" +
                          f + "'.\n"},
          fms};
}
}  // namespace

// Looks for the binding of the path's first part inside the pattern. The two ways of not
// succeeding differ: a Failure says that the name is not bound here, so callers search elsewhere,
// while an UNRESOLVED_TYPE says that the name was found but the rest of the path could not be
// followed. The returned pattern may hold new field bindings and must replace the old one.
std::pair<TypeSignature, MatchingExp> lookupUpdateMatchingExp(const Ident& encName, const PathIdent& encPath,
                                                              const MatchingExp& pattern, const TypeSignature& type,
                                                              const std::vector<TypeView>& views) {
  RuntimeOptions::enter("TplAbsyn.lookupUpdateMatchingExp");
  const PATH_IDENT* dotted = encPath.is<PATH_IDENT>();
  const Ident& first = dotted ? dotted->ident : encPath.as<IDENT>().ident;
  if (const auto* b = pattern.is<BIND_AS_MATCH>()) {
    // With "x as R", the path x has the matched type itself, while x.f is followed into R, where
    // field f gets bound to the encoded name.
    if (first == b->bindIdent) {
      if (!dotted) return {type, pattern};
      try {
        auto [t, inner1] = lookupUpdateMExpDotPath(encName, dotted->path, b->matchingExp, type, views);
        return {t, BIND_AS_MATCH{b->bindIdent, inner1}};
      } catch (const Failure&) {
      }
    }
    auto [t, inner1] = lookupUpdateMatchingExp(encName, encPath, b->matchingExp, type, views);
    return {t, BIND_AS_MATCH{b->bindIdent, inner1}};
  }
  if (const auto* b = pattern.is<BIND_MATCH>()) {
    // Comparing only the first part lets a dotted path reach the message below: a plain binding
    // has no record pattern to look into.
    if (first != b->bindIdent) fail();
    if (!dotted) return {type, pattern};
    return {UNRESOLVED_TYPE{"Unresolved path '" + encName + "' after first dot - only the first part '" + first +
                            "' resolved as a bind match."},
            pattern};
  }
  if (const auto* r = pattern.is<RECORD_MATCH>()) {
    TypedIdents fields = getFieldsForRecord(deAliasedType(type, views), r->tagName, views).first;
    auto [t, fms1] = lookupUpdateMExpRecord(encName, encPath, r->fieldMatchings, fields, views);
    return {t, RECORD_MATCH{r->tagName, std::move(fms1)}};
  }
  const TypeSignature d = deAliasedType(type, views);
  if (const auto* s = pattern.is<SOME_MATCH>()) {
    // If the type is not an option, this fails, and the caller treats it like a name that is not
    // bound.
    const OPTION_TYPE& o = d.as<OPTION_TYPE>();
    auto [t, v1] = lookupUpdateMatchingExp(encName, encPath, s->value, o.ofType, views);
    return {t, SOME_MATCH{v1}};
  }
  if (const auto* tm = pattern.is<TUPLE_MATCH>()) {
    const TUPLE_TYPE& tt = d.as<TUPLE_TYPE>();
    auto [t, args1] = lookupUpdateMExpList(encName, encPath, tm->tupleArgs, tt.ofTypes, views);
    return {t, TUPLE_MATCH{std::move(args1)}};
  }
  if (const auto* lm = pattern.is<LIST_MATCH>()) {
    const LIST_TYPE& lt = d.as<LIST_TYPE>();
    std::vector<TypeSignature> types(lm->listElts.size(), lt.ofType);
    auto [t, elts1] = lookupUpdateMExpList(encName, encPath, lm->listElts, types, views);
    return {t, LIST_MATCH{std::move(elts1)}};
  }
  if (const auto* c = pattern.is<LIST_CONS_MATCH>()) {
    const LIST_TYPE& lt = d.as<LIST_TYPE>();
    // Head and rest are searched as a list of two, head first. The rest is given the whole list
    // type, and l keeps both positions whichever one was updated.
    auto [t, l] = lookupUpdateMExpList(encName, encPath, {c->head, c->rest}, {lt.ofType, type}, views);
    return {t, LIST_CONS_MATCH{l[0], l[1]}};
  }
  fail();
}

// Follows the rest of a path from a pattern that the part before the dot has already reached.
// Problems are reported through an UNRESOLVED_TYPE that holds the reason, and a Failure raised
// inside is turned into the same kind of result.
std::pair<TypeSignature, MatchingExp> lookupUpdateMExpDotPath(const Ident& encName, const PathIdent& rest,
                                                              const MatchingExp& pattern, const TypeSignature& type,
                                                              const std::vector<TypeView>& views) {
  RuntimeOptions::enter("TplAbsyn.lookupUpdateMExpDotPath");
  try {
    if (const auto* b = pattern.is<BIND_AS_MATCH>()) {
      // An as-binding adds only a name, so the path goes straight on to the pattern below it and
      // the name is put back around the result.
      auto [t, inner1] = lookupUpdateMExpDotPath(encName, rest, b->matchingExp, type, views);
      return {t, BIND_AS_MATCH{b->bindIdent, inner1}};
    }
    if (const auto* r = pattern.is<RECORD_MATCH>()) {
      auto [fields, qualifiedTag] = getFieldsForRecord(deAliasedType(type, views), r->tagName, views);
      if (const auto* f = rest.is<IDENT>()) {
        // The last part of the path binds the field on demand: for rest f and a pattern R without
        // fields, the result is the type of f and R with f bound to encName.
        if (const TypeSignature* ft = lookupTuple(fields, f->ident))
          return {*ft, RECORD_MATCH{r->tagName, updateFieldMatchingsForField(encName, f->ident, r->fieldMatchings)}};
        return {UNRESOLVED_TYPE{"Unresolved path - failed in lookup for field '" + f->ident +
                                "' at the end of (encoded) path '" + encName + "', no such field in '" +
                                pathIdentString(qualifiedTag) + "' record fields.\n"},
                RECORD_MATCH{qualifiedTag, r->fieldMatchings}};
      }
      // More parts follow, so the field must exist in the type and also have a pattern of its own
      // that can be followed.
      const auto& pi = rest.as<PATH_IDENT>();
      if (const TypeSignature* ft = lookupTuple(fields, pi.ident)) {
        auto [t, fms1] = lookupUpdateMExpDotPathRecord(encName, pi.ident, pi.path, r->fieldMatchings, *ft, views);
        return {t, RECORD_MATCH{r->tagName, std::move(fms1)}};
      }
      return {UNRESOLVED_TYPE{"Unresolved path - failed in lookup for field '" + pi.ident +
                              "' inside the (encoded) path '" + encName + "', no such field in '" +
                              pathIdentString(qualifiedTag) + "' record fields.\n"},
              RECORD_MATCH{qualifiedTag, r->fieldMatchings}};
    }
  } catch (const Failure&) {
  }
  return {UNRESOLVED_TYPE{"Unresolved path (encoded) '" + encName + "', cannot follow the rest path '" +
                          pathIdentString(rest) + "', no record match available to look down the path."},
          pattern};
}

// Finds what "it" stands for in the nearest function or case frame: the first argument of a
// function or the value matched by a case. A case whose pattern does not yet name its value gets
// itName bound in it, so the caller must go on with the returned scope or that binding is lost.
std::tuple<Ident, TypeSignature, ScopeEnv> resolveIt(const ScopeEnv& scope) {
  // Leading frames of other kinds are walked over in a loop and put back.
  std::vector<const ScopeFrame*> skipped;
  const ScopeEnv* s = &scope;
  for (; !s->empty(); s = &s->tail()) {
    const ScopeFrame& f = s->front();
    if (const auto* ff = f.is<FUNCTION_FRAME>()) {
      if (ff->args.empty())
        return {"it",
                UNRESOLVED_TYPE{"Unresolved 'it' - cannot choose first argument as implicit, function with no arguments."},
                scope};
      return {ff->args.front().first, ff->args.front().second, scope};
    }
    if (const auto* cf = f.is<CASE_FRAME>()) {
      // The pattern already names the whole value, so that name is used and the scope stays as it
      // is.
      if (const auto* b = cf->pattern.is<BIND_MATCH>()) return {b->bindIdent, cf->matchedType, scope};
      if (const auto* b = cf->pattern.is<BIND_AS_MATCH>()) return {b->bindIdent, cf->matchedType, scope};
      // A wildcard is replaced by a plain binding, and other patterns are kept under an
      // as-binding: a some-pattern with itName "i_x" becomes "i_x as" that pattern.
      MatchingExp p = cf->pattern.is<REST_MATCH>() ? MatchingExp(BIND_MATCH{cf->itName})
                                                   : MatchingExp(BIND_AS_MATCH{cf->itName, cf->pattern});
      ScopeEnv r = ScopeEnv::cons(CASE_FRAME{p, cf->matchedType, cf->extraArgs, cf->itName}, s->tail());
      // Put back from the last skipped to the first, so the nearest frame is in front again.
      for (size_t i = skipped.size(); i-- > 0;) r = ScopeEnv::cons(*skipped[i], r);
      return {cf->itName, cf->matchedType, r};
    }
    skipped.push_back(&f);
  }
  if (failtrace()) trace("-!!!resolveIt failed\n");
  fail();
}

// Function arguments and local texts are compared with the whole encoded name, while case patterns
// are searched by the path itself, which allows fields to be bound on the way. The returned scope
// replaces the caller's; if no frame knows the name, the call fails.
std::tuple<Ident, TypeSignature, ScopeEnv> resolvePathInScopeEnv(const Ident& encName, const PathIdent& encPath,
                                                                 const ScopeEnv& scope,
                                                                 const std::vector<TypeView>& views) {
  // A loop down the frames; the frames passed are rebuilt on the way back,
  // each function and case frame recording the name found further out.
  std::vector<const ScopeEnv*> passed;
  const ScopeEnv* s = &scope;
  Ident name;
  TypeSignature type;
  ScopeEnv rebuilt;
  bool found = false;
  for (; !s->empty(); s = &s->tail()) {
    const ScopeFrame& f = s->front();
    if (const auto* ff = f.is<FUNCTION_FRAME>()) {
      if (const TypeSignature* t = lookupTuple(ff->args, encName)) {
        name = encName, type = *t, rebuilt = *s, found = true;
        break;
      }
    } else if (const auto* cf = f.is<CASE_FRAME>()) {
      // The case's own pattern is tried before itName and extraArgs, so a name bound by the case
      // hides one of the same name from further out.
      try {
        auto [t, p1] = lookupUpdateMatchingExp(encName, encPath, cf->pattern, cf->matchedType, views);
        name = encName, type = t, found = true;
        rebuilt = ScopeEnv::cons(CASE_FRAME{p1, cf->matchedType, cf->extraArgs, cf->itName}, s->tail());
        break;
      } catch (const Failure&) {
      }
      // The implicit name may not be in the pattern yet; resolveIt adds it there and returns the
      // changed frames.
      if (encName == cf->itName) {
        try {
          auto [n, t, s1] = resolveIt(*s);
          name = n, type = t, rebuilt = s1, found = true;
          break;
        } catch (const Failure&) {
        }
      }
      // An earlier lookup in this case has already recorded the name, so the frames further out
      // need no second visit.
      if (const TypeSignature* t = lookupTuple(cf->extraArgs, encName)) {
        name = encName, type = *t, rebuilt = *s, found = true;
        break;
      }
    } else if (const auto* lf = f.is<LOCAL_FRAME>()) {
      if (lf->name == encName) {
        name = encName, type = lf->localType, rebuilt = *s, found = true;
        break;
      }
    }
    passed.push_back(s);
  }
  if (!found) fail();
  // Runs from the frame nearest to the find back to the innermost, which restores the order. If t
  // is found outside a match helper, t is added to the helper's function frame and to the case's
  // extraArgs; makeMatchFun reads the first as its extra arguments, and makeKXMatchCase uses the
  // second to decide what to bind.
  for (size_t i = passed.size(); i-- > 0;) {
    const ScopeFrame& f = passed[i]->front();
    if (const auto* ff = f.is<FUNCTION_FRAME>())
      rebuilt = ScopeEnv::cons(FUNCTION_FRAME{updateTupleList(ff->args, {name, type})}, rebuilt);
    else if (const auto* cf = f.is<CASE_FRAME>())
      rebuilt = ScopeEnv::cons(
          CASE_FRAME{cf->pattern, cf->matchedType, updateTupleList(cf->extraArgs, {name, type}), cf->itName}, rebuilt);
    else
      rebuilt = ScopeEnv::cons(f, rebuilt);
  }
  return {name, type, rebuilt};
}

// The order of the steps is the order of precedence, so moving one changes what a name means. An
// unknown path comes back with an UNRESOLVED_TYPE that explains it. Callers must continue with the
// returned scope, which may hold bindings added by the lookup.
std::tuple<KXExp, TypeSignature, ScopeEnv> resolveBoundPath(const PathIdent& path, const ScopeEnv& scope,
                                                            const TemplatePackage& pkg) {
  const std::vector<TypeView>& views = pkg.typeViews;
  // Leading local texts (rule 4) are walked over in a loop and put back.
  std::vector<const ScopeFrame*> locals;
  const ScopeEnv* s = &scope;
  // Needed for results built from *s, which lacks the local frames walked over. Returns that give
  // back scope itself changed nothing and do not need it.
  auto restore = [&](ScopeEnv inner) {
    for (size_t i = locals.size(); i-- > 0;) inner = ScopeEnv::cons(*locals[i], inner);
    return inner;
  };
  const auto [enc, encPath] = encodePathIdent(path);
  const PATH_IDENT* dotted = path.is<PATH_IDENT>();
  for (;;) {
    const ScopeFrame* inner = s->empty() ? nullptr : &s->front();
    // This test is repeated for each frame reached, so "it.f" also works from below local texts.
    // The path after "it" is applied directly to the case's pattern, without a name for the whole
    // value.
    if (dotted && dotted->ident == "it" && inner) {
      const std::string name = "it" + encodePath(path);
      if (inner->is<FUNCTION_FRAME>())
        return {identExp(name),
                UNRESOLVED_TYPE{"Unresolved path after 'it' - cannot lookup path '" + pathIdentString(path) +
                                "'in a function scope. A dot path can be used only in a record match case scope."},
                scope};
      if (const auto* cf = inner->is<CASE_FRAME>()) {
        auto [t, p1] = lookupUpdateMExpDotPath(name, dotted->path, cf->pattern, cf->matchedType, views);
        return {identExp(name), t, restore(replaceFront(*s, CASE_FRAME{p1, cf->matchedType, cf->extraArgs, cf->itName}))};
      }
    }
    if (inner) {
      // Only a path without dots can name a local text. The first match ends the walk, so an inner
      // local hides an outer one.
      if (const auto* lf = inner->is<LOCAL_FRAME>()) {
        if (const auto* id = path.is<IDENT>(); id && encodeIdent(id->ident) == lf->name)
          return {identExp(lf->name), lf->localType, scope};
        locals.push_back(inner);
        s = &s->tail();
        continue;
      }
    }
    break;
  }
  // If no function or case frame is found, the Failure is dropped and "it" is looked up like any
  // other name.
  if (const auto* id = path.is<IDENT>(); id && id->ident == "it") {
    try {
      auto [n, t, s1] = resolveIt(*s);
      return {identExp(n), t, restore(s1)};
    } catch (const Failure&) {
    }
  }
  const CASE_FRAME* cf = s->empty() ? nullptr : s->front().is<CASE_FRAME>();
  if (cf) {
    // This call only tests whether the pattern binds the first part, and its result is dropped. If
    // it does, resolvePathInScopeEnv finds it again below. If not, the path is tried as a field of
    // the matched value, so f in a record case means it.f and takes precedence over an f further
    // out.
    bool bound = true;
    try {
      lookupUpdateMatchingExp(enc, encPath, cf->pattern, cf->matchedType, views);
    } catch (const Failure&) {
      bound = false;
    }
    if (!bound) {
      auto [t, p1] = lookupUpdateMExpDotPath(enc, path, cf->pattern, cf->matchedType, views);
      // An unresolved result is not final at this point, since the frames further out and the
      // constants are still to be tried.
      if (!t.is<UNRESOLVED_TYPE>()) {
        if (failtrace())
          trace("\n [it.]path for '" + pathIdentString(path) + "' : " + typeSignatureString(t) + " \n");
        return {identExp(enc), t, restore(replaceFront(*s, CASE_FRAME{p1, cf->matchedType, cf->extraArgs, cf->itName}))};
      }
    }
  }
  try {
    auto [n, t, s1] = resolvePathInScopeEnv(enc, encPath, *s, views);
    return {identExp(n), t, restore(s1)};
  } catch (const Failure&) {
  }
  if (const auto* id = path.is<IDENT>()) {
    // Template constants are looked up by the name as written, not by its encoded form.
    if (const TemplateDefinition* d = lookupTemplateDef(pkg, id->ident)) {
      auto [e, t] = makeKXExpFromTemplateConstant(*d, id->ident);
      return {e, t, scope};
    }
  }
  // Of the imported symbols, only a constant has a value; another kind is reported as unresolved.
  // A Failure means that no such symbol was found, and the search goes on to the last messages.
  try {
    auto [pkgOpt, id] = splitPackageAndIdent(path);
    auto [p, info] = getTypeInfo(pkgOpt, id, views);
    KXExp e = KX_IDENT{makePathIdent(p, id)};
    if (const auto* c = info.is<CONSTANT_DEF>()) return {e, c->constType, scope};
    return {e,
            UNRESOLVED_TYPE{"Unresolved path - imported symbol '" + pathIdentString(path) +
                            "' other than a constant used in a value context (missing parenthesis ?)."},
            scope};
  } catch (const Failure&) {
  }
  // The search has found nothing, so the lookup in the case's pattern is repeated to get its
  // reason for the message.
  if (cf) {
    auto [t, ignored] = lookupUpdateMExpDotPath(enc, path, cf->pattern, cf->matchedType, views);
    if (const auto* u = t.is<UNRESOLVED_TYPE>())
      return {identExp(enc),
              UNRESOLVED_TYPE{"Unresolved path '" + pathIdentString(path) + "'- after try of imlicit case lookup got:\n   " +
                              u->reason},
              scope};
  }
  return {KX_IDENT{path}, UNRESOLVED_TYPE{"Unresolved path '" + pathIdentString(path) + "'."}, scope};
}

// Puts the new local in front and leaves the list passed in unchanged, so callers must use the
// result.
Locals addLocalValue(const Ident& name, const TypeSignature& type, const Locals& locals) {
  // The empty text is never declared as a local.
  if (name == emptyTxt && type.is<TEXT_TYPE>()) return locals;
  if (!lookupTuple(locals, name)) return Locals::cons({name, type}, locals);
  // The integers i0 and i1 may be bound more than once, and the entry already present serves for
  // the repeats.
  if (type.is<INTEGER_TYPE>() && (name == "i0" || name == "i1")) return locals;
  if (failtrace())
    trace("Error - addLocalValue added duplicite local value '" + name +
          "' - a matching expression contain the duplicitly bound identifier. \n");
  return Locals::cons({name, type}, locals);
}

}  // namespace TplAbsyn

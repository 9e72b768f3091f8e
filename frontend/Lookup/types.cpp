// Type and function lookup: the one type a path denotes (a recorded function
// type, or the type of a record constructor, enumeration, uniontype record,
// external object or function built by instantiating the class just far
// enough), and every candidate function type of a name for overload
// resolution.
#include "frontend/Builtin.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup/internal.hpp"
#include "frontend/Static.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Lookup {

namespace {

using TypeList = std::vector<Types::Type>;

// Turns a Failure into an empty optional, so callers can line up alternatives and take the first
// that works. Other exceptions pass through, and messages already reported by the failed
// alternative are not taken back here.
template <class F>
auto attempt(F&& f) -> std::optional<decltype(f())> {
  try {
    return f();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

bool isRecord(const SCode::Class& c) { return c->restriction.is<SCode::RECORD>(); }

// Frames 0..i-1 of env in front of found.
Env::Env withFramesBefore(const Env::Env& env, size_t i, const Env::Env& found) {
  // With i = 2, frames 0 and 1 of env come first and found follows as the rest; with i = 0 the
  // result holds just the frames of found.
  return Env::Env(env.begin(), env.begin() + static_cast<long>(i), found);
}

// For calls made only to learn whether they fail: the result of test is dropped.
template <class F>
bool succeeds(F&& test) {
  try {
    test();
    return true;
  } catch (const Failure&) {
    return false;
  }
}

std::pair<Env::Cache, TypeList> lookupFunctionsFrom(const Env::Cache& cache, const Env::Env& env,
                                                    size_t i, const Absyn::Path& path);

// The scope of env named path, if env has one.
std::optional<Env::Env> scopeNamed(const Env::Env& env, const Absyn::Path& path) {
  // The search goes from the innermost scope outward, so the first match is the deepest. The last
  // frame is never compared; writing j + 1 < size() also keeps an empty env from wrapping the
  // unsigned size.
  for (size_t j = 0; j + 1 < env.size(); ++j) {
    Env::Env scope = detail::envFrom(env, j);
    if (std::optional<Absyn::Path> p = Env::getEnvPath(scope); p && *p == path) return scope;
  }
  return std::nullopt;
}

// When the lookup of P.rest runs inside the package P (a constant of P bound
// by P.f(...)), the deepest scope of env on the way down rest, with what is
// left of rest: instantiating P once more would instantiate that constant
// again without end.
std::optional<std::pair<Env::Env, Absyn::Path>> enclosingPackageScope(const Env::Env& env,
                                                                      const ClassResult& c,
                                                                      const Absyn::Path& rest) {
  if (!c.cls->restriction.is<SCode::PACKAGE>()) return std::nullopt;
  // The package's full name is the path of the scope it was found in plus its own name, which is
  // what getEnvPath gives for a scope inside it.
  Absyn::Path full = Absyn::joinPathsOpt(Env::getEnvPath(c.env), Absyn::IDENT{c.cls->name});
  std::optional<Env::Env> scope = scopeNamed(env, full);
  if (!scope) return std::nullopt;
  Absyn::Path left = rest;
  // Example: rest is B.C.f and env lies inside P.B. P.B is a scope of env, so left becomes C.f;
  // P.B.C is not, so the walk stops and C.f is searched from P.B. The last identifier is never
  // consumed, so something always remains to look up.
  while (const Absyn::QUALIFIED* q = left.is<Absyn::QUALIFIED>()) {
    Absyn::Path next = Absyn::joinPaths(full, Absyn::IDENT{q->name});
    std::optional<Env::Env> inner = scopeNamed(env, next);
    if (!inner) break;
    full = std::move(next);
    scope = std::move(inner);
    // q points into left, so the tail is copied out first; assigning q->path to left directly
    // would overwrite the value it is being read from.
    Absyn::Path tail = q->path;
    left = std::move(tail);
  }
  return std::make_pair(std::move(*scope), std::move(left));
}

// Tries one step of the outward walk, at frame i. Failures and empty candidate lists both come
// back as no value, which tells lookupFunctionsFrom to go on with the next frame.
std::optional<std::pair<Env::Cache, TypeList>> functionsAt(const Env::Cache& cache,
                                                           const Env::Env& env, size_t i,
                                                           const Absyn::Path& path) {
  const Env::Env here = detail::envFrom(env, i);
  if (const Absyn::IDENT* id = path.is<Absyn::IDENT>()) {
    const Env::Frame& f = env[i];
    // 3. The types recorded in this frame.
    if (auto r = attempt([&] {
          return lookupFunctionsInFrame(cache, f->classesAndVars, f->functionTypes, here, id->name);
        });
        r && !r->second.empty())
      return r;
    // 4. A function class instantiated just far enough for its type.
    if (auto r = attempt([&] {
          ClassResult c = lookupClass2(cache, here, path, false);
          // A class of this name that is not a function fails the attempt, so it does not stop the
          // search in the frames further out.
          require(SCode::isFunctionOrExtFunction(c.cls->restriction));
          Inst::EnvResult inst = Inst::implicitFunctionTypeInstantiation(
              c.cache, c.env, InstanceHierarchy::emptyInstHierarchy, c.cls);
          const Env::Cache& cache2 = inst.cache;
          const Env::Env& env2 = inst.env;
          // front() on an empty environment would be undefined, so that case is turned into an
          // ordinary failure.
          if (env2.empty()) fail();
          const Env::Frame& f2 = env2.front();
          return lookupFunctionsInFrame(cache2, f2->classesAndVars, f2->functionTypes, env2,
                                        c.cls->name);
        });
        r && !r->second.empty())
      return r;
    return std::nullopt;
  }
  if (const Absyn::QUALIFIED* q = path.is<Absyn::QUALIFIED>()) {
    // The package partially instantiated, the rest searched in it.
    return attempt([&] {
      ClassResult c = lookupClass2(cache, here, Absyn::IDENT{q->name}, false);
      // This test has to come before partialInstantiate: when the search already runs inside the
      // package, its existing scope is used and nothing is instantiated again.
      if (auto inside = enclosingPackageScope(here, c, q->path))
        return lookupFunctionsInEnv(c.cache, inside->first, inside->second);
      auto [cache3, env3] = detail::partialInstantiate(c.cache, c.env, c.cls, Types::NOMOD{});
      // The rest goes through the full entry point, so once a single identifier is left the rules
      // for built-in operators apply to it as well.
      return lookupFunctionsInEnv(cache3, env3, q->path);
    });
  }
  // A fully qualified path only descends, so it is never found here.
  return std::nullopt;
}

// The first frame with candidates wins: overloads of an inner frame hide those further out, and
// the lists are not merged. Fails when no frame from i onward answers, which includes every fully
// qualified path.
std::pair<Env::Cache, TypeList> lookupFunctionsFrom(const Env::Cache& cache, const Env::Env& env,
                                                    size_t i, const Absyn::Path& path) {
  for (; i < env.size(); ++i)
    if (auto r = functionsAt(cache, env, i, path)) return std::move(*r);
  Debug::fprintln("failtrace", "- Lookup.lookupFunctionsInEnv failed on: " + Absyn::pathString(path));
  fail();
}

}  // namespace

// The constants are never destroyed: values may not be released after the
// thread's own state is gone at exit.
const Types::Type& rootedType() {
  // Built once, on the first call: a function with one argument x of any type and a Boolean
  // result. lookupType answers both rooted and Connections.isRoot with it.
  static const Types::Type& t = *new Types::Type{
      Types::T_FUNCTION{{{"x", Types::Type{Types::T_ANYTYPE{}, std::nullopt}}},
                        Types::Type{Types::T_BOOL{{}}, std::nullopt},
                        DAE::InlineType::NO_INLINE},
      std::nullopt};
  return t;
}

// Two candidates that differ only in the expandable flag of the connector argument, the plain
// connector first, so that overload resolution can match either kind. Both return Integer.
const std::vector<Types::Type>& cardinalityTypes() {
  static const std::vector<Types::Type>& ts = *new std::vector<Types::Type>([] {
    std::vector<Types::Type> r;
    for (bool expandable : {false, true}) {
      Types::Type connector{Types::T_COMPLEX{ClassInf::CONNECTOR{Absyn::IDENT{"$$"}, expandable},
                                             {},
                                             std::nullopt,
                                             std::nullopt},
                            std::nullopt};
      r.push_back(Types::Type{Types::T_FUNCTION{{{"x", connector}},
                                                Types::Type{Types::T_INTEGER{{}}, std::nullopt},
                                                DAE::InlineType::NO_INLINE},
                              std::nullopt});
    }
    return r;
  }());
  return ts;
}

// Names with a fixed type are answered before env is consulted, so a declaration of the same name
// cannot replace them. Then come the types recorded in the frames, and last the class itself, from
// which a type is built.
TypeResult lookupType(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                      bool msg) {
  if (const Absyn::IDENT* id = path.is<Absyn::IDENT>(); id && id->name == "rooted")
    return TypeResult{cache, rootedType(), env};
  if (const Absyn::QUALIFIED* q = path.is<Absyn::QUALIFIED>(); q && q->name == "Connections")
    if (const Absyn::IDENT* last = q->path.is<Absyn::IDENT>(); last && last->name == "isRoot")
      return TypeResult{cache, rootedType(), env};
  // The mark is taken before the first attempt, so that the report below considers causes kept
  // during this lookup and not those of earlier ones.
  const long causes = Error::keptCauseMark();
  // Qualified paths skip this step because lookupTypeInEnv fails on anything but a single
  // identifier.
  if (path.is<Absyn::IDENT>())
    if (auto r = attempt([&] { return lookupTypeInEnv(cache, env, path); })) return std::move(*r);
  // Finding the class and building its type share one attempt: a class that exists but yields no
  // type ends in the same failure as a missing class.
  if (auto r = attempt([&] {
        ClassResult c = lookupClass2(cache, env, path, false);
        return lookupType2(c.cache, c.env, path, c.cls);
      }))
    return std::move(*r);
  if (msg) {
    // The cause a scope on the way could not be built for (a package
    // constant of no size) is the report: the class is not said to be
    // missing.
    if (!Error::addCauseKeptSince(causes))
      Error::addMessage(Error::LOOKUP_ERROR,
                        {Absyn::pathString(path) + " (its type) ", Env::printEnvPathStr(env)});
  }
  fail();
}

// Picks the way to build the type by the kind of class. A record, enumeration or uniontype record
// whose attempt fails is not rejected at once: it falls through to the external object test and
// then to the function case, whose failure reaches the caller.
TypeResult lookupType2(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                       const SCode::Class& cls) {
  const SCode::Restriction& restriction = cls->restriction;
  if (isRecord(cls)) {
    if (auto r = attempt([&] { return buildRecordType(env, cls); }))
      return TypeResult{cache, std::move(r->second), std::move(r->first)};
  } else if (restriction.is<SCode::ENUMERATION_>()) {
    if (auto r = attempt([&] {
          Env::Env env2 = Env::openScope(env, cls->encapsulatedPrefix, cls->name);
          ClassInf::State state = ClassInf::start(restriction, Env::getEnvName(env2));
          Inst::InstClassResult inst = Inst::instClassIn(
              cache, env2, InstanceHierarchy::emptyInstHierarchy, UnitAbsyn::noStore,
              Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, state, cls, false, {}, false,
              ConnectionGraph::EMPTY, std::nullopt);
          std::vector<Ident> names = SCode::getClassComponents(cls).second;
          // The type carries the path as the caller wrote it, unlike the uniontype record below,
          // whose path is made fully qualified first.
          Types::Type type{Types::T_ENUM{std::nullopt, path, std::move(names), inst.vars}, path};
          // The type is also entered in the frame under the class name, so a later lookup in the
          // returned environment finds it without instantiating. This must precede the next line,
          // which moves the type away.
          Env::Env env3 = Env::extendFrameT(inst.env, cls->name, type);
          return TypeResult{inst.cache, std::move(type), std::move(env3)};
        }))
      return std::move(*r);
  } else if (const SCode::METARECORD* m = restriction.is<SCode::METARECORD>()) {
    if (auto r = attempt([&] {
          const SCode::PARTS& parts = cls->classDef.as<SCode::PARTS>();
          auto [cache1, recordPath] =
              Inst::makeFullyQualified(cache, env, Absyn::IDENT{cls->name});
          std::vector<std::pair<SCode::Element, Types::Mod>> pairs;
          pairs.reserve(parts.elements.size());
          // Each element is paired with an empty modification, the form instElementList takes: the
          // fields are instantiated as declared.
          for (const SCode::Element& e : parts.elements) pairs.emplace_back(e, Types::NOMOD{});
          Inst::InstElementResult inst = Inst::instElementList(
              cache1, env, InstanceHierarchy::emptyInstHierarchy, UnitAbsyn::noStore,
              Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet,
              ClassInf::FUNCTION{Absyn::IDENT{""}}, pairs, {}, false, ConnectionGraph::EMPTY);
          return TypeResult{inst.cache,
                            Types::Type{Types::T_METARECORD{m->index, inst.vars}, recordPath},
                            inst.env};
        }))
      return std::move(*r);
  }
  if (auto r = attempt([&] {
        // Used as a guard: for other classes the attempt ends here, before the costly full
        // instantiation.
        require(Inst::classIsExternalObject(cls));
        Inst::ClassInstanceResult inst = Inst::instClass(
            cache, env, InstanceHierarchy::emptyInstHierarchy, UnitAbsyn::noStore,
            Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, cls, {}, false,
            Inst::CallingScope::NESTED_CALL, ConnectionGraph::EMPTY);
        const Env::Cache& cache2 = inst.cache;
        const Env::Env& env2 = inst.env;
        if (env2.empty()) fail();
        // The search for the class name starts at the second frame of the instantiated
        // environment, leaving out the innermost one. The check above ensures there is a frame to
        // leave out.
        return lookupTypeInEnv(cache2, detail::envFrom(env2, 1), Absyn::IDENT{cls->name});
      }))
    return std::move(*r);
  require(SCode::isFunctionOrExtFunction(restriction));
  Inst::EnvResult inst = Inst::implicitFunctionTypeInstantiation(
      cache, env, InstanceHierarchy::emptyInstHierarchy, cls);
  // The instantiation is done for the environment it returns, from which the function's type is
  // then read under the class name.
  return lookupTypeInEnv(inst.cache, inst.env, Absyn::IDENT{cls->name});
}

TypeResult lookupTypeInEnv(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path) {
  // Only a single identifier is found; the frames passed on the way are put
  // back in front of the environment found.
  const Absyn::IDENT* id = path.is<Absyn::IDENT>();
  if (!id) fail();
  for (size_t i = 0; i < env.size(); ++i) {
    // Frames without the name are skipped cheaply, with no exception thrown. It also means the
    // lookup in the frame below starts from an entry known to exist.
    if (!Env::avlTreeFind(env[i]->functionTypes, id->name)) continue;
    std::optional<TypeResult> r = attempt([&] {
      return lookupTypeInFrame(cache, env[i]->functionTypes, detail::envFrom(env, i), id->name);
    });
    // An entry that gives no type, such as a variable, does not end the search: frames further out
    // may still have one.
    if (!r) continue;
    // Example: a type found in frame 2 comes with an environment starting there; frames 0 and 1
    // are put back so that the caller keeps its own inner scopes.
    if (i > 0) r->env = withFramesBefore(env, i, r->env);
    return std::move(*r);
  }
  fail();
}

TypeResult lookupTypeInFrame(const Env::Cache& cache, const Env::AvlTree& types,
                             const Env::Env& env, const Ident& id) {
  return lookupTypeInFrame2(cache, Env::avlTreeGet(types, id), env, id);
}

// Gives one type for an entry. Of several overloads just the first is taken;
// lookupFunctionsInFrame is the one to use when all candidates matter.
TypeResult lookupTypeInFrame2(const Env::Cache& cache, const Env::Item& item, const Env::Env& env,
                              const Ident& id) {
  if (const Env::TYPE* t = item.is<Env::TYPE>()) {
    if (t->overloads.empty()) fail();
    return TypeResult{cache, t->overloads.front(), env};
  }
  if (item.is<Env::VAR>()) {
    Error::addMessage(Error::LOOKUP_TYPE_FOUND_COMP, {id});
    fail();
  }
  const Env::CLASS* c = item.is<Env::CLASS>();
  if (!c) fail();
  if (isRecord(c->classDef))
    if (auto r = attempt([&] { return buildRecordType(env, c->classDef); }))
      return TypeResult{cache, std::move(r->second), std::move(r->first)};
  require(SCode::isFunctionOrExtFunction(c->classDef->restriction));
  // The cache of the instantiation is not kept.
  Env::Env env1 = Inst::implicitFunctionInstantiation(
                     cache, c->definitionEnv, InstanceHierarchy::emptyInstHierarchy,
                     Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, c->classDef, {})
                     .env;
  // Looks the name up again in the instantiated environment, where a recorded type is answered by
  // the first case above.
  return lookupTypeInEnv(cache, env1, Absyn::IDENT{id});
}

// Collects the candidates for overload resolution. Single identifiers pass the rules for built-in
// operators first; whatever these leave unanswered, and every longer path, goes to the frame by
// frame search.
std::pair<Env::Cache, std::vector<Types::Type>> lookupFunctionsInEnv(const Env::Cache& cache,
                                                                     const Env::Env& env,
                                                                     const Absyn::Path& path) {
  if (const Absyn::IDENT* id = path.is<Absyn::IDENT>()) {
    const auto fromTop = [&] {
      // Only the tables come from the global frame; env is passed on whole, as the scope in which
      // a record type would be built.
      Env::Frame top = Env::topFrame(env);
      return lookupFunctionsInFrame(cache, top->classesAndVars, top->functionTypes, env, id->name);
    };
    // An operator whose handler only guards the argument types names the
    // function the calling scope finds (a package's own abs first), else the
    // built-in one as before: what the frames on the way say (a component of
    // that name) is dropped.
    if (Static::guardsDeclaredFunction(id->name)) {
      // Checkpoint and rollBack must stay paired. attempt catches the Failure between them, so the
      // rollback is reached whether or not the search succeeds, and messages are dropped in both
      // cases.
      ErrorQueue::setCheckpoint();
      std::optional<std::pair<Env::Cache, std::vector<Types::Type>>> r =
          attempt([&] { return lookupFunctionsFrom(cache, env, 0, path); });
      ErrorQueue::rollBack();
      if (r && !r->second.empty()) return std::move(*r);
      // If the global frame has no answer either, control goes on to the plain search at the end,
      // which runs outside the checkpoint and so keeps its messages.
      if (auto top = attempt(fromTop)) return std::move(*top);
    }
    // A built-in operator with a typing rule of its own is answered from
    // the global frame.
    else if (succeeds([&] { Static::elabBuiltinHandler(id->name); }))
      if (auto r = attempt(fromTop)) return std::move(*r);
    // Reached when the global frame gave nothing for cardinality. The handler is asked for only to
    // see that it exists; the candidates are the fixed connector types.
    if (id->name == "cardinality" && succeeds([&] { Static::elabBuiltinHandlerGeneric(id->name); }))
      return {cache, cardinalityTypes()};
  }
  return lookupFunctionsFrom(cache, env, 0, path);
}

// Recorded function types take precedence and are returned with all their overloads, possibly
// none. Otherwise the class or variable of that name decides. Calls from this namespace's lookups
// run inside attempt, so a failure here means trying elsewhere.
std::pair<Env::Cache, std::vector<Types::Type>> lookupFunctionsInFrame(
    const Env::Cache& cache, const Env::AvlTree& classesAndVars, const Env::AvlTree& functionTypes,
    const Env::Env& env, const Ident& id) {
  if (const Env::Item* item = Env::avlTreeFind(functionTypes, id))
    if (const Env::TYPE* t = item->is<Env::TYPE>()) return {cache, t->overloads};
  const Env::Item* item = Env::avlTreeFind(classesAndVars, id);
  if (!item) fail();
  if (const Env::CLASS* c = item->is<Env::CLASS>()) {
    if (isRecord(c->classDef))
      if (auto r = attempt([&] { return buildRecordType(env, c->classDef); }))
        return {cache, {std::move(r->second)}};
    if (SCode::isFunctionOrExtFunction(c->classDef->restriction))
      if (auto r = attempt([&] {
            // The function is instantiated in the scope it was defined in, not in env, so the
            // names in its declaration resolve where it was written.
            Inst::EnvResult inst = Inst::implicitFunctionTypeInstantiation(
                cache, c->definitionEnv, InstanceHierarchy::emptyInstHierarchy, c->classDef);
            return lookupFunctionsInEnv(inst.cache, inst.env, Absyn::IDENT{id});
          }))
        return std::move(*r);
    // What is left must be an external object. This part has no attempt around it, so a failure
    // goes straight to the caller.
    require(Inst::classIsExternalObject(c->classDef));
    Inst::ClassInstanceResult inst = Inst::instClass(
        cache, c->definitionEnv, InstanceHierarchy::emptyInstHierarchy, UnitAbsyn::noStore,
        Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, c->classDef, {}, false,
        Inst::CallingScope::NESTED_CALL, ConnectionGraph::EMPTY);
    TypeResult t = lookupTypeInEnv(inst.cache, inst.env, Absyn::IDENT{id});
    return {std::move(t.cache), {std::move(t.type)}};
  }
  if (const Env::VAR* v = item->is<Env::VAR>()) {
    // A function-valued variable or parameter.
    if (v->variable.type.kind.is<Types::T_FUNCTION>())
      return {cache, {Types::Type{v->variable.type.kind, Absyn::Path{Absyn::IDENT{id}}}}};
    Error::addMessage(Error::LOOKUP_TYPE_FOUND_COMP, {id});
  }
  fail();
}

// The two handlers separate two outcomes: a failed lookup means the name is not built in and gives
// false, while a failure to set up the initial environment is passed on as a failure.
std::pair<Env::Cache, bool> isInBuiltinEnv(const Env::Cache& cache, const Absyn::Path& path) {
  try {
    auto [cache1, builtin] = Builtin::initialEnv(cache);
    try {
      auto [cache2, types] = lookupFunctionsInEnv(cache1, builtin, path);
      return {cache2, !types.empty()};
    } catch (const Failure&) {
    }
    return {cache1, false};
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Lookup.isInBuiltinEnv failed on " + Absyn::pathString(path));
  fail();
}

bool isPrimitive(const Absyn::Path& path) {
  // A leading dot is stripped and the rest tested: .Real is primitive, while a qualified name such
  // as A.Real is not.
  if (const Absyn::FULLYQUALIFIED* fq = path.is<Absyn::FULLYQUALIFIED>())
    return isPrimitive(fq->path);
  const Absyn::IDENT* id = path.is<Absyn::IDENT>();
  if (!id) return false;
  return id->name == "Integer" || id->name == "Boolean" || id->name == "String" ||
         id->name == "Real";
}

}  // namespace Lookup

// Compiled functions of the session (found again, or built anew when their
// source changed), the dimension count of a type, and the statements of a
// value block's body.
#include <string>
#include <vector>

#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "platform/System.hpp"
#include "model/ModUtil.hpp"

namespace Static {

// Stateless helpers that answer from their arguments; those taking a cache hand one back for the
// caller to go on with. The compiled-function search is linear and its first path match wins,
// while a miss yields handle -1, time -1.0 and an empty name. A hit's file and build time are the
// kind of values needToRebuild compares.
std::tuple<bool, long, double, std::string> isFunctionInCflist(
    const std::vector<Session::CompiledCFunction>& functions, const Absyn::Path& path) {
  for (const Session::CompiledCFunction& f : functions)
    if (ModUtil::pathEqual(f.path, path)) return {true, f.handle, f.buildTime, f.file};
  return {false, -1, -1.0, ""};
}

// False needs equal, non-empty names, a readable modification time and a strictly later build:
// with the file changed at 100, a build at 101 is kept.
bool needToRebuild(const std::string& newFile, const std::string& oldFile, double buildTime) {
  if (newFile.empty() && oldFile.empty()) return true;
  if (newFile == oldFile) {
    // A build at the very time of the last change counts as out of date.
    if (std::optional<double> t = System::getFileModificationTime(newFile); t && buildTime > *t) return false;
  }
  return true;
}

std::pair<Env::Cache, bool> isExternalObjectFunction(const Env::Cache& cache, const Env::Env& env,
                                                     const Absyn::Path& path) {
  std::optional<Lookup::ClassResult> found = tryCall([&] { return Lookup::lookupClass(cache, env, path, false); });
  if (found) {
    if (const auto* parts = found->cls->classDef.is<SCode::PARTS>(); parts && Inst::isExternalObject(parts->elements))
      return {found->cache, true};
  }
  // Also reached when the lookup failed, so the last identifier alone then decides, and the
  // caller's own cache goes back.
  const std::string last = Absyn::pathLastIdent(path);
  return {cache, last == "constructor" || last == "destructor"};
}

long nDims(const Types::Type& type) {
  long n = 0;
  const Types::Type* t = &type;
  while (true) {
    const Types::TType& k = t->kind;
    if (k.is<Types::T_INTEGER>() || k.is<Types::T_REAL>() || k.is<Types::T_STRING>() || k.is<Types::T_BOOL>())
      return n;
    if (const auto* a = k.is<Types::T_ARRAY>()) {
      ++n;
      t = &a->elementType;
      continue;
    }
    // Stepping to the base type adds no dimension: an array over a complex type whose base is an
    // array of Real gives 2.
    if (const auto* c = k.is<Types::T_COMPLEX>(); c && c->baseType) {
      t = &*c->baseType;
      continue;
    }
    fail();
  }
}

std::pair<std::vector<Absyn::AlgorithmItem>, Env::Cache> fromValueblockBodyToAlgs(const Absyn::ValueblockBody& body,
                                                                                   const Env::Cache& cache,
                                                                                   const Env::Env& env) {
  if (const auto* a = body.is<Absyn::VALUEBLOCKALGORITHMS>()) return {a->algorithms, cache};
  const auto& m = body.as<Absyn::VALUEBLOCKMATCHCASE>();
  auto [cache1, converted] = fromEquationsToAlgAssignments(m.equations, {}, cache, env);
  // Statement order matters at run time: leading assignments, then the converted equations, then
  // the last assignments.
  std::vector<Absyn::AlgorithmItem> out = m.assignments;
  out.insert(out.end(), converted.begin(), converted.end());
  out.insert(out.end(), m.lastAssignments.begin(), m.lastAssignments.end());
  return {out, cache1};
}

}  // namespace Static

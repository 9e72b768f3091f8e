// The instantiation cache table: its keys are class paths, compared by text.
// And the modified instances noted by their paths.
#include <unordered_map>

#include "frontend/Inst.hpp"
#include "frontend/Inst/modified_instance.hpp"

namespace Inst {

namespace {
bool initialised = false;

// The class and modifier of the scopes marked with a path, by the path's
// text; ambiguous once a scope of another class or modifier was marked
// with it. The generation changes whenever a path turns ambiguous or the
// table is forgotten, so that no key given before is given again.
struct NotedInstance {
  SCode::Class cls;
  Types::Mod mod;
  bool ambiguous = false;
};

struct ModifiedInstances {
  std::unordered_map<std::string, NotedInstance> byPath;
  long generation = 0;
};

ModifiedInstances& modifiedInstances() {
  static ModifiedInstances m;
  return m;
}

// The key of a scope in an instance whose modifier sets nothing, marked at
// frame marked of env: the instance holds its class's own values, so every
// such instance of the class declared in one plain scope (neither in a
// modified instance nor in a component's scope) is alike, and the scope
// paths name it. The key has an empty instance path, which no path-based
// key has.
std::optional<std::string> ownValuesInstanceKey(const Env::Env& env, const Env::Frame& marked) {
  bool outer = false;
  for (const Env::Frame& f : env) {
    if (outer && (f->modifiedInstance || f->componentPath)) return std::nullopt;
    if (f.sameNode(marked)) outer = true;
  }
  std::optional<Absyn::Path> scope = Env::getInstancePath(env);
  if (!scope) return std::nullopt;
  return std::to_string(modifiedInstances().generation) + "##" + Absyn::pathString(*scope);
}

}  // namespace

void initModule() {
  if (initialised) return;
  initialised = true;
  Absyn::initModule();
}

std::string InstHashTableTraits::keyText(const Absyn::Path& key) { return Absyn::pathString(key); }

bool InstHashTableTraits::keyEqual(const Absyn::Path& a, const Absyn::Path& b) {
  return Absyn::pathString(a) == Absyn::pathString(b);
}

std::string InstHashTableTraits::entryText(const std::pair<Absyn::Path, std::any>& entry) {
  return "{" + Absyn::pathString(entry.first) + ", OPAQUE_VALUE}";
}

void noteModifiedInstance(const Absyn::Path& path, bool throughComponent, const SCode::Class& cls,
                          const Types::Mod& mod) {
  if (throughComponent) return;
  ModifiedInstances& m = modifiedInstances();
  auto [it, added] = m.byPath.try_emplace(Absyn::pathString(path), NotedInstance{cls, mod});
  NotedInstance& noted = it->second;
  if (added || noted.ambiguous || (noted.cls == cls && noted.mod == mod)) return;
  noted.ambiguous = true;
  ++m.generation;
}

std::optional<std::string> modifiedInstanceKey(const Env::Env& env) {
  for (const Env::Frame& f : env) {
    if (!f->modifiedInstance) continue;
    if (!f->instancePath && f->ownValues) return ownValuesInstanceKey(env, f);
    if (!f->instancePath || f->instanceThroughComponent) return std::nullopt;
    ModifiedInstances& m = modifiedInstances();
    const std::string path = Absyn::pathString(*f->instancePath);
    auto it = m.byPath.find(path);
    if (it == m.byPath.end() || it->second.ambiguous) return std::nullopt;
    std::optional<Absyn::Path> scope = Env::getInstancePath(env);
    if (!scope) return std::nullopt;
    return std::to_string(m.generation) + "#" + path + "#" + Absyn::pathString(*scope);
  }
  return std::nullopt;
}

void forgetModifiedInstances() {
  ModifiedInstances& m = modifiedInstances();
  m.byPath.clear();
  ++m.generation;
}

}  // namespace Inst

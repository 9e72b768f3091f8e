// The function libraries generated for evaluations without a session, kept
// for the rest of one translation. Such an evaluation generates and builds
// the library of the function at every evaluation of its call, and a model
// evaluates the same call many times (each update of a component evaluates
// its bindings again); a build that fails, as it does without a build
// script, failed again each time after generating all the code anew. So the
// outcome of a generation is given again to a call that repeats it: the
// same function and directory, an equal environment (Env::sameEnv), the
// same recursion guards and build settings, and the same answers to what
// the generation read of the messages and component attempts before it.
// Only a generation whose effects are all known is kept: the messages it
// queued (queued again in order), the clears and text of the print buffer,
// the text of the error buffer, the component attempts it recorded and the
// current component it left. One that wrote anything else (debug output,
// standard output) or ran interpreted passes is not kept. A library built
// is given again only while its file is still there and was written last
// for the same function (two paths can have one C name: a_.b and a._b). A
// scripting command forgets everything kept: it
// may change the definitions, the settings or the files a build reads.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/Ceval/compiled.hpp"
#include "frontend/Cevalfunc.hpp"
#include "model/HashTable5.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"
#include "frontend/Lookup.hpp"
#include "interactive/CevalScript.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace CevalScript {

namespace {

// What a generation and build read of the settings and of the process's
// environment.
struct BuildSettings {
  std::optional<std::string> installation;
  std::optional<std::string> makefileHeader;
  std::optional<std::string> searchPath;
  std::string compileCommand;
  bool operator==(const BuildSettings&) const = default;
};

BuildSettings buildSettings() {
  return BuildSettings{unlessFailing([] { return Settings::getInstallationDirectoryPath(); }),
                       unlessFailing([] { return generateMakefileHeader(); }),
                       unlessFailing([] { return System::readEnv("PATH"); }), Settings::getCompileCommand()};
}

struct Kept {
  // What the generation read of the call's environment: the look-ups of its
  // functions, or the whole environment.
  detail::GenerationReads lookups;
  Env::Env env;
  std::uint64_t guards = 0;
  BuildSettings settings;
  // The current component before the generation, which the messages it
  // queued carry, and the start of the component keys, which its component
  // attempts were recorded under. The component it leaves is one it set
  // itself, whatever the one before.
  bool messagesQueued = false;
  ErrorQueue::CurrentComponent componentBefore;
  bool attemptsRead = false;
  std::string keyContext;
  ErrorQueue::QueueReads reads;
  Inst::ElementReads elementReads;
  bool componentChanged = false;
  ErrorQueue::CurrentComponent componentAfter;
  // The print buffer: cleared (so many times), then this text appended.
  int clears = 0;
  std::string printed;
  std::string errorText;
  // Built: the functions the cache recorded on the way and its initial
  // environment. Else the generation failed.
  bool built = false;
  std::vector<Absyn::ComponentRef> recorded;
  std::optional<Env::Env> initialEnv;
};

struct Memo {
  // By path and directory.
  std::unordered_map<std::string, std::vector<Kept>> kept;
  size_t count = 0;
  // By library file, the path generated into it last.
  std::unordered_map<std::string, std::string> written;
};

Memo& memo() {
  static auto* m = new Memo();
  return *m;
}

constexpr size_t maxKept = 1000;
constexpr size_t maxAlike = 8;

std::string libraryFile(const std::string& directory, const std::string& name) {
  const std::string dir = directory.empty() ? System::pwd() : directory;
  return dir + "/" + name + System::getDllExt();
}

bool keepsGenerations() { return !ZubOptions::debugFlag("failtrace"); }

bool libraryStands(const std::string& file, const std::string& pathText) {
  const auto it = memo().written.find(file);
  return it != memo().written.end() && it->second == pathText && System::regularFileExists(file) == 0;
}

// The look-ups of the functions for the call, each made once.
class CallLookups {
 public:
  CallLookups(const Env::Cache& cache, const Env::Env& env) : cache_(cache), env_(env) {}
  const std::optional<Lookup::ClassResult>& of(const Absyn::Path& path) {
    const std::string text = Absyn::pathString(path);
    for (const auto& [p, found] : asked_)
      if (p == text) return found;
    std::optional<Lookup::ClassResult> found;
    try {
      found = Lookup::lookupClass(cache_, env_, path, false);
    } catch (const Failure&) {
    }
    asked_.emplace_back(text, std::move(found));
    return asked_.back().second;
  }

 private:
  const Env::Cache& cache_;
  const Env::Env& env_;
  std::vector<std::pair<std::string, std::optional<Lookup::ClassResult>>> asked_;
};

// Whether the call's environment answers what the generation read of the
// kept one as it did.
bool sameReads(const Kept& k, const Env::Env& env, CallLookups& lookups) {
  if (k.lookups.otherReads) return Env::sameEnv(k.env, env);
  for (const detail::FunctionLookup& l : k.lookups.lookups) {
    const std::optional<Lookup::ClassResult>& now = lookups.of(l.path);
    if (l.found.has_value() != now.has_value()) return false;
    if (!l.found) continue;
    if (!(l.found->cls.sameNode(now->cls) || l.found->cls == now->cls) || !Env::sameEnv(l.found->env, now->env))
      return false;
  }
  return true;
}

const Kept* keptFor(const std::vector<Kept>& alike, const Env::Cache& cache, const Env::Env& env,
                    const BuildSettings& settings, const std::string& file, const std::string& pathText) {
  const std::uint64_t guards = Effects::guardsHeld();
  CallLookups lookups(cache, env);
  for (const Kept& k : alike) {
    if (k.guards != guards || !(k.settings == settings)) continue;
    if (k.messagesQueued && !(k.componentBefore == ErrorQueue::currentComponent())) continue;
    if (k.attemptsRead && k.keyContext != Inst::elementKeyContext()) continue;
    if (k.built && !libraryStands(file, pathText)) continue;
    if (!sameReads(k, env, lookups)) continue;
    if (!ErrorQueue::readsHold(k.reads) || !Inst::elementReadsHold(k.elementReads)) continue;
    return &k;
  }
  return nullptr;
}

// The kept generation's effects made again; its outcome.
Env::Cache repeat(const Kept& k, const Env::Cache& cache) {
  // Clearing an empty buffer changes nothing: the repeat then writes
  // nothing there, so that a computation around it that wrote nothing else
  // may be kept as any other.
  if (k.clears > 0) {
    Effects::QuietPrintReads quiet;
    if (PrintBuffer::length() > 0) PrintBuffer::clear();
  }
  if (!k.printed.empty()) PrintBuffer::append(k.printed);
  Inst::applyElementReads(k.elementReads);
  ErrorQueue::putBack(k.reads.added);
  if (!k.errorText.empty()) PrintBuffer::appendError(k.errorText);
  if (k.componentChanged) ErrorQueue::restoreCurrentComponent(k.componentAfter);
  if (!k.built) fail();
  HashTable5::HashTable functions = cache->instantiatedFunctions;
  for (const Absyn::ComponentRef& c : k.recorded) functions = HashTable5::add({c, 0}, functions);
  return Env::Cache(Env::CACHE{cache->scopeTree, k.initialEnv, functions});
}

// Watches one generation for its effects.
class Reading {
 public:
  Reading()
      : guards_(Effects::guardsHeld()),
        component_(ErrorQueue::currentComponent()),
        keyContext_(Inst::elementKeyContext()),
        writes_(Effects::writes()),
        appends_(Effects::appends()),
        passes_(Cevalfunc::evaluationPasses()),
        printed_(Effects::quietPrintLength()),
        errorBefore_(PrintBuffer::errorLength()) {
    ErrorQueue::beginReads();
    Inst::beginElementReads();
  }
  ~Reading() {
    if (ended_) return;
    Inst::discardElementReads();
    ErrorQueue::discardReads();
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  // The generation as kept, when its effects are all known.
  std::optional<Kept> end(int clears) {
    ended_ = true;
    Inst::ElementReads elementReads = Inst::endElementReads();
    ErrorQueue::QueueReads reads = ErrorQueue::endReads();
    if (reads.spoiled || elementReads.spoiled || Cevalfunc::evaluationPasses() != passes_ ||
        Effects::guardsHeld() != guards_ || PrintBuffer::errorLength() < errorBefore_)
      return std::nullopt;
    // The writes other than appends to the print buffer: the clears, and
    // one append to the error buffer where it grew.
    const bool errorGrew = PrintBuffer::errorLength() > errorBefore_;
    const long known = clears + (errorGrew ? 1 : 0);
    if (Effects::writes() - writes_ - (Effects::appends() - appends_) != known) return std::nullopt;
    Effects::QuietPrintReads quiet;
    if (clears == 0 && PrintBuffer::length() < printed_) return std::nullopt;
    std::string errorText = errorGrew ? PrintBuffer::errorContents().substr(errorBefore_) : std::string();
    Kept k;
    k.guards = guards_;
    k.componentBefore = component_;
    k.keyContext = keyContext_;
    k.componentAfter = ErrorQueue::currentComponent();
    k.componentChanged = !(k.componentAfter == component_);
    k.messagesQueued = !reads.added.empty();
    k.attemptsRead = !elementReads.seen.empty() || !elementReads.touched.empty();
    k.reads = std::move(reads);
    k.elementReads = std::move(elementReads);
    k.clears = clears;
    k.printed = clears > 0 ? PrintBuffer::contents() : PrintBuffer::contents().substr(printed_);
    k.errorText = std::move(errorText);
    return k;
  }

 private:
  std::uint64_t guards_;
  ErrorQueue::CurrentComponent component_;
  std::string keyContext_;
  long writes_;
  long appends_;
  long passes_;
  size_t printed_;
  size_t errorBefore_;
  bool ended_ = false;
};

void keep(const std::string& key, Kept k) {
  Memo& m = memo();
  if (m.count >= maxKept) {
    m.kept.clear();
    m.count = 0;
  }
  std::vector<Kept>& alike = m.kept[key];
  if (alike.size() >= maxAlike) {
    alike.erase(alike.begin());
    --m.count;
  }
  alike.push_back(std::move(k));
  ++m.count;
}

// The functions of the cache's table that the other does not hold.
std::vector<Absyn::ComponentRef> recordedSince(const Env::Cache& before, const Env::Cache& after) {
  std::vector<Absyn::ComponentRef> recorded;
  for (const Absyn::ComponentRef& c : HashTable5::hashTableKeyList(after->instantiatedFunctions)) {
    bool held = true;
    try {
      HashTable5::get(c, before->instantiatedFunctions);
    } catch (const Failure&) {
      held = false;
    }
    if (!held) recorded.push_back(c);
  }
  return recorded;
}

}  // namespace

void detail::noteGeneratedLibrary(const Absyn::Path& path, const std::string& directory) {
  memo().written[libraryFile(directory, Ceval::compiledFunctionName(path))] = Absyn::pathString(path);
}

std::pair<Env::Cache, std::string> cevalGenerateFunctionOnce(const Env::Cache& cache, const Env::Env& env,
                                                             const Absyn::Path& path, const std::string& directory,
                                                             const std::vector<std::string>& includeDirectories) {
  if (!keepsGenerations()) return cevalGenerateFunction(cache, env, path, directory, includeDirectories);
  Env::Cache cache1 = cache;
  detail::externalObjectCheck(cache1, env, path);
  const std::string name = Ceval::compiledFunctionName(path);
  const std::string pathText = Absyn::pathString(path);
  std::string key = pathText + "\n" + directory;
  for (const std::string& dir : includeDirectories) key += "\n" + dir;
  const std::string file = libraryFile(directory, name);
  const BuildSettings settings = buildSettings();
  if (auto it = memo().kept.find(key); it != memo().kept.end())
    if (const Kept* k = keptFor(it->second, cache1, env, settings, file, pathText))
      return {repeat(*k, cache1), name};
  memo().written[file] = pathText;
  int clears = 0;
  detail::GenerationReads lookups;
  std::optional<Kept> kept;
  std::optional<std::pair<Env::Cache, std::string>> built;
  {
    Reading reading;
    try {
      built = detail::generateFunctionLibrary(cache1, env, path, directory, name, clears, &lookups,
                                              includeDirectories);
    } catch (const Failure&) {
    }
    kept = reading.end(clears);
  }
  if (kept) {
    kept->lookups = std::move(lookups);
    if (kept->lookups.otherReads) kept->env = env;
    kept->settings = settings;
    if (built) {
      kept->built = true;
      kept->recorded = recordedSince(cache1, built->first);
      kept->initialEnv = built->first->initialEnv;
    }
    keep(key, std::move(*kept));
  }
  if (built) return std::move(*built);
  fail();
}

void forgetGeneratedFunctions() {
  Memo& m = memo();
  m.kept.clear();
  m.count = 0;
  m.written.clear();
}

}  // namespace CevalScript

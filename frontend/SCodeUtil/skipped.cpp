// Classes whose text a syntax error's recovery skipped in part: a library
// file with a syntax error is loaded all the same, and the innermost class
// around each error is noted with the error's position, so that
// instantiating it is refused instead of giving a model with parts of its
// text missing, and so that no save writes it and no edit changes it.
//
// A class is noted by its syntax-tree node: the node stays the one stored
// while nothing edits the class (edits of other classes copy the handle), and
// a copy of the class the session held before, kept in its place when a
// reload finds its new text broken, is another node and is not refused. A
// save that gives a class its file anew makes a new node of the same text:
// keepNotLoadedWhole carries the note over to it. A
// parse notes the class by its position first: the loader builds the nodes of
// the packages it fills anew, and gives the program it loaded to
// settleSkippedText, which notes the nodes at those positions.
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "model/Absyn.hpp"
#include "model/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/SCodeUtil/internal.hpp"
#include "frontend/SCodeUtil/skipped.hpp"

namespace SCodeUtil {

namespace {

// A class by its position: file, start line and column, name.
using Key = std::tuple<std::string, long, long, std::string>;

Key keyOf(const Absyn::Class& cls) {
  const Absyn::Info& info = cls->info;
  return {info.fileName.str(), info.lineNumberStart, info.columnNumberStart, cls->name};
}

// The classes the parses of the load under way noted, by position.
std::map<Key, SkippedText>& pending() {
  static auto* m = new std::map<Key, SkippedText>();
  return *m;
}

// A noted class, held so that no other node can take its address, with the
// simplified classes translated from it.
struct Noted {
  Absyn::Class cls;
  SkippedText where;
  std::vector<SCode::Class> translations;
};

std::unordered_map<const void*, Noted>& noted() {
  static auto* m = new std::unordered_map<const void*, Noted>();
  return *m;
}

// The simplified classes translated from noted classes, by address, each
// with the syntax-tree node it came from.
std::unordered_map<const SCode::CLASS*, const void*>& translated() {
  static auto* m = new std::unordered_map<const SCode::CLASS*, const void*>();
  return *m;
}

// Forgets the noted classes that nothing but the note holds any longer.
void prune() {
  std::unordered_map<const void*, Noted>& m = noted();
  for (auto it = m.begin(); it != m.end();) {
    if (it->second.cls.holders() > 1) {
      ++it;
      continue;
    }
    for (const SCode::Class& t : it->second.translations) translated().erase(t.operator->());
    it = m.erase(it);
  }
}

bool before(long l1, long c1, long l2, long c2) { return l1 < l2 || (l1 == l2 && c1 <= c2); }

bool holds(const Absyn::Class& cls, long line, long column) {
  const Absyn::Info& i = cls->info;
  return before(i.lineNumberStart, i.columnNumberStart, line, column) &&
         before(line, column, i.lineNumberEnd, i.columnNumberEnd);
}

const std::vector<Absyn::ClassPart>* partsOf(const Absyn::Class& cls) {
  if (const auto* p = cls->body.is<Absyn::PARTS>()) return &p->classParts;
  if (const auto* e = cls->body.is<Absyn::CLASS_EXTENDS>()) return &e->parts;
  return nullptr;
}

// The classes declared in the class's sections.
std::vector<Absyn::Class> localClasses(const Absyn::Class& cls) {
  std::vector<Absyn::Class> local;
  const std::vector<Absyn::ClassPart>* parts = partsOf(cls);
  if (parts == nullptr) return local;
  for (const Absyn::ClassPart& part : *parts) {
    const std::vector<Absyn::ElementItem>* items = nullptr;
    if (const auto* pub = part.is<Absyn::PUBLIC>()) items = &pub->contents;
    if (const auto* pro = part.is<Absyn::PROTECTED>()) items = &pro->contents;
    if (items == nullptr) continue;
    for (const Absyn::ElementItem& item : *items) {
      const auto* ei = item.is<Absyn::ELEMENTITEM>();
      const auto* el = ei != nullptr ? ei->element.is<Absyn::ELEMENT>() : nullptr;
      const auto* cd = el != nullptr ? el->specification.is<Absyn::CLASSDEF>() : nullptr;
      if (cd != nullptr) local.push_back(cd->class_);
    }
  }
  return local;
}

// The innermost class among `classes` (and the classes they hold) whose
// text holds the position.
std::optional<Absyn::Class> innermost(const std::vector<Absyn::Class>& classes, long line, long column,
                                      int depth = 0) {
  for (const Absyn::Class& cls : classes) {
    if (!holds(cls, line, column)) continue;
    if (depth < 64)
      if (std::optional<Absyn::Class> inner = innermost(localClasses(cls), line, column, depth + 1)) return inner;
    return cls;
  }
  return std::nullopt;
}

void settle(const Absyn::Class& cls, int depth) {
  if (auto it = pending().find(keyOf(cls)); it != pending().end())
    noted().emplace(cls.identity(), Noted{cls, it->second, {}});
  if (depth >= 256) return;
  for (const Absyn::Class& local : localClasses(cls)) settle(local, depth + 1);
}

// keepNotLoadedWhole for the classes of one scope (at `scope`, "" for the
// top), matched by name; `given` holds the paths of the classes a load gave.
void keep(const std::vector<Absyn::Class>& before, const std::vector<Absyn::Class>& after, const std::string& scope,
          const std::unordered_set<std::string>& given, int depth) {
  std::unordered_map<std::string, const Absyn::Class*> now;
  for (const Absyn::Class& cls : after) now.emplace(cls->name, &cls);
  for (const Absyn::Class& cls : before) {
    const auto found = now.find(cls->name);
    if (found == now.end() || found->second->sameNode(cls)) continue;
    const std::string path = scope.empty() ? cls->name : scope + "." + cls->name;
    if (given.count(path)) continue;
    const Absyn::Class& renewed = *found->second;
    if (auto it = noted().find(cls.identity()); it != noted().end())
      noted().emplace(renewed.identity(), Noted{renewed, it->second.where, {}});
    if (depth < 256) keep(localClasses(cls), localClasses(renewed), path, given, depth + 1);
  }
}

void collect(const Absyn::Class& cls, const Absyn::Path& path, std::vector<NotLoadedWhole>& out, int depth) {
  const std::unordered_map<const void*, Noted>& m = noted();
  if (auto it = m.find(cls.identity()); it != m.end())
    out.push_back(NotLoadedWhole{path, it->second.where, Absyn::classFileOnDisk(cls)});
  if (depth >= 256) return;
  for (const Absyn::Class& local : localClasses(cls))
    collect(local, Absyn::joinPaths(path, Absyn::IDENT{local->name}), out, depth + 1);
}

}  // namespace

void noteSkippedText(const Absyn::Program& program, const std::string& file,
                     const std::vector<std::pair<long, long>>& positions) {
  prune();
  const std::vector<Absyn::Class>& classes = program->classes;
  for (const auto& [line, column] : positions) {
    std::optional<Absyn::Class> cls = innermost(classes, line, column);
    // An error outside every class (after the last one) is the last class's.
    if (!cls && !classes.empty()) cls = classes.back();
    if (cls) pending().emplace(keyOf(*cls), SkippedText{file, line});
  }
}

void noteUnparsedFile(const Absyn::Class& standIn, const SkippedText& where) {
  prune();
  pending().emplace(keyOf(standIn), where);
}

void settleSkippedText(const Absyn::Program& program) {
  if (pending().empty()) return;
  for (const Absyn::Class& cls : program->classes) settle(cls, 0);
  pending().clear();
}

void forgetPendingSkippedText() { pending().clear(); }

namespace detail {

void noteTranslation(const Absyn::Class& cls, const SCode::Class& result) {
  std::unordered_map<const void*, Noted>& m = noted();
  if (m.empty()) return;
  auto it = m.find(cls.identity());
  if (it == m.end()) return;
  // The translations nothing else holds any longer are forgotten, so that a
  // class translated again and again keeps only those in use.
  std::vector<SCode::Class>& kept = it->second.translations;
  for (auto t = kept.begin(); t != kept.end();) {
    if (t->holders() > 1 || t->sameNode(result)) {
      ++t;
      continue;
    }
    translated().erase(t->operator->());
    t = kept.erase(t);
  }
  if (translated().emplace(result.operator->(), it->first).second) kept.push_back(result);
}

bool skippedTextInFile(const Absyn::Class& cls) {
  const std::unordered_map<const void*, Noted>& m = noted();
  if (m.empty()) return false;
  const std::string& file = cls->info.fileName.str();
  for (const auto& [key, entry] : m)
    if (entry.cls->info.fileName.str() == file) return true;
  return false;
}

}  // namespace detail

std::optional<SkippedText> skippedText(const SCode::Class& cls) {
  const std::unordered_map<const SCode::CLASS*, const void*>& t = translated();
  if (t.empty()) return std::nullopt;
  auto it = t.find(cls.operator->());
  if (it == t.end()) return std::nullopt;
  return noted().at(it->second).where;
}

std::string describe(const SkippedText& where) {
  return "a syntax error in " + where.file + " at line " + std::to_string(where.line) + " skipped part of its text";
}

bool anyNotLoadedWhole() { return !noted().empty(); }

std::optional<SkippedText> notLoadedWholeClass(const Absyn::Class& cls) {
  const std::unordered_map<const void*, Noted>& m = noted();
  if (m.empty()) return std::nullopt;
  const auto it = m.find(cls.identity());
  if (it == m.end()) return std::nullopt;
  return it->second.where;
}

void keepNotLoadedWhole(const Absyn::Program& before, const Absyn::Program& after,
                        const std::vector<Absyn::Path>& leftOut) {
  if (noted().empty() || before.sameNode(after)) return;
  std::unordered_set<std::string> given;
  for (const Absyn::Path& path : leftOut) given.insert(Absyn::pathString(path));
  keep(before->classes, after->classes, "", given, 0);
}

std::vector<Absyn::Path> classPaths(const Absyn::Program& program) {
  std::vector<Absyn::Path> paths;
  const auto* within = program->within_.is<Absyn::WITHIN>();
  for (const Absyn::Class& cls : program->classes)
    paths.push_back(within ? Absyn::joinPaths(within->path, Absyn::IDENT{cls->name})
                           : Absyn::Path(Absyn::IDENT{cls->name}));
  return paths;
}

std::vector<NotLoadedWhole> notLoadedWhole(const Absyn::Class& cls, const Absyn::Path& path) {
  std::vector<NotLoadedWhole> out;
  if (!noted().empty()) collect(cls, path, out, 0);
  return out;
}

std::vector<NotLoadedWhole> notLoadedWhole(const Absyn::Program& program) {
  std::vector<NotLoadedWhole> out;
  if (noted().empty()) return out;
  const auto* within = program->within_.is<Absyn::WITHIN>();
  for (const Absyn::Class& cls : program->classes) {
    const Absyn::Path path = within ? Absyn::joinPaths(within->path, Absyn::IDENT{cls->name})
                                    : Absyn::Path(Absyn::IDENT{cls->name});
    collect(cls, path, out, 0);
  }
  return out;
}

}  // namespace SCodeUtil

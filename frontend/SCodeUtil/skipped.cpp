// Classes whose text a syntax error's recovery skipped in part: a library
// file with a syntax error is loaded all the same, and the simplified class
// of the innermost class around each error carries the error's position, so
// that instantiating it is refused instead of giving a model with parts of
// its text missing.
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "model/Absyn.hpp"
#include "model/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/SCodeUtil/internal.hpp"

namespace SCodeUtil {

namespace {

// A class by its position: file, start line and column, name.
using Key = std::tuple<std::string, long, long, std::string>;

Key keyOf(const Absyn::Class& cls) {
  const Absyn::Info& info = cls->info;
  return {std::string(info.fileName), info.lineNumberStart, info.columnNumberStart, cls->name};
}

std::map<Key, SkippedText>& noted() {
  static std::map<Key, SkippedText> m;
  return m;
}

// The simplified classes translated from noted classes, each kept alive by
// its entry so that no other class can take its address.
struct Translated {
  SCode::Class cls;
  SkippedText where;
};
std::unordered_map<const SCode::CLASS*, Translated>& translated() {
  static std::unordered_map<const SCode::CLASS*, Translated> m;
  return m;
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

// The innermost class among `classes` (and the classes they hold) whose
// text holds the position.
std::optional<Absyn::Class> innermost(const std::vector<Absyn::Class>& classes, long line, long column,
                                      int depth = 0) {
  for (const Absyn::Class& cls : classes) {
    if (!holds(cls, line, column)) continue;
    const std::vector<Absyn::ClassPart>* parts = depth < 64 ? partsOf(cls) : nullptr;
    if (parts != nullptr) {
      std::vector<Absyn::Class> local;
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
      if (std::optional<Absyn::Class> inner = innermost(local, line, column, depth + 1)) return inner;
    }
    return cls;
  }
  return std::nullopt;
}

}  // namespace

void noteSkippedText(const Absyn::Program& program, const std::string& file,
                     const std::vector<std::pair<long, long>>& positions) {
  std::map<Key, SkippedText>& m = noted();
  for (auto it = m.begin(); it != m.end();) it = std::get<0>(it->first) == file ? m.erase(it) : std::next(it);
  std::unordered_map<const SCode::CLASS*, Translated>& t = translated();
  for (auto it = t.begin(); it != t.end();) it = it->second.where.file == file ? t.erase(it) : std::next(it);
  const std::vector<Absyn::Class>& classes = program->classes;
  for (const auto& [line, column] : positions) {
    std::optional<Absyn::Class> cls = innermost(classes, line, column);
    // An error outside every class (after the last one) is the last class's.
    if (!cls && !classes.empty()) cls = classes.back();
    if (cls) m.emplace(keyOf(*cls), SkippedText{file, line});
  }
}

namespace detail {

void noteTranslation(const Absyn::Class& cls, const SCode::Class& result) {
  const std::map<Key, SkippedText>& m = noted();
  if (m.empty()) return;
  auto it = m.find(keyOf(cls));
  if (it == m.end()) return;
  translated().insert_or_assign(result.operator->(), Translated{result, it->second});
}

bool skippedTextInFile(const Absyn::Class& cls) {
  const std::map<Key, SkippedText>& m = noted();
  if (m.empty()) return false;
  const std::string file(cls->info.fileName);
  for (const auto& [key, where] : m)
    if (std::get<0>(key) == file) return true;
  return false;
}

}  // namespace detail

std::optional<SkippedText> skippedText(const SCode::Class& cls) {
  const std::unordered_map<const SCode::CLASS*, Translated>& t = translated();
  if (t.empty()) return std::nullopt;
  auto it = t.find(cls.operator->());
  if (it == t.end()) return std::nullopt;
  return it->second.where;
}

}  // namespace SCodeUtil

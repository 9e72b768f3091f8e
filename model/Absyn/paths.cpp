// Operations on class paths: text forms, taking apart, joining, comparing.
#include "model/Absyn.hpp"
#include "model/Absyn/internal.hpp"
#include "base/Builtin.hpp"
#include "model/ModUtil.hpp"

namespace Absyn {

namespace internal {

// The leading :: picks the global print over any print in the enclosing namespaces.
void printOut(const std::string& text) { ::print(text); }

}  // namespace internal

using ModUtil::pathEqual;

// Marks of full qualification leave no trace in the text: the marked and the unmarked a.b both
// give "a.b".
std::string pathString(const Path& path) { return pathString2(path, "."); }

std::string pathString2(const Path& path, const std::string& separator) {
  // Sized first: a long path would otherwise grow the text again and again.
  size_t length = 0;
  // This walk must add up exactly what the second one writes. For a.bc and a separator of two
  // characters that is 1 + 2 + 2 = 5; a mismatch would cost a reallocation or spare memory, not a
  // wrong text.
  for (const Path* p = &path;;) {
    if (auto fq = p->is<FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (auto q = p->is<QUALIFIED>()) {
      length += q->name.size() + separator.size();
      p = &q->path;
    } else {
      length += p->as<IDENT>().name.size();
      break;
    }
  }
  std::string out;
  out.reserve(length);
  const Path* p = &path;
  while (true) {
    if (auto fq = p->is<FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (auto q = p->is<QUALIFIED>()) {
      out += q->name;
      out += separator;
      p = &q->path;
    } else {
      out += p->as<IDENT>().name;
      return out;
    }
  }
}

std::string optPathString(const std::optional<Path>& path) {
  return path ? pathString(*path) : std::string();
}

// Type arguments and array dimensions do not appear in the text.
std::string typeSpecPathString(const TypeSpec& typeSpec) {
  return pathString(typeSpecPath(typeSpec));
}

// A named import gives just its name, not the path it stands for. Qualified and unqualified
// imports of one path give the same text.
std::string printImportString(const Import& import) {
  if (auto n = import.is<NAMED_IMPORT>()) return n->name;
  if (auto q = import.is<QUAL_IMPORT>()) return pathString(q->path);
  return pathString(import.as<UNQUAL_IMPORT>().path);
}

// The list runs from the last identifier to the first: a.b.c gives c, b, a. Callers that need
// source order must reverse it.
std::vector<std::string> pathToStringList(const Path& path) {
  std::vector<std::string> names;
  const Path* p = &path;
  while (true) {
    if (auto fq = p->is<FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (auto q = p->is<QUALIFIED>()) {
      names.push_back(q->name);
      p = &q->path;
    } else {
      names.push_back(p->as<IDENT>().name);
      break;
    }
  }
  return {names.rbegin(), names.rend()};
}

// Marks in front are skipped before the first name is read, so .a.b gives a.
Ident pathFirstIdent(const Path& path) {
  const Path* p = &path;
  while (auto fq = p->is<FULLYQUALIFIED>()) p = &fq->path;
  if (auto q = p->is<QUALIFIED>()) return q->name;
  return p->as<IDENT>().name;
}

Ident pathLastIdent(const Path& path) {
  const Path* p = &path;
  while (true) {
    if (auto fq = p->is<FULLYQUALIFIED>())
      p = &fq->path;
    else if (auto q = p->is<QUALIFIED>())
      p = &q->path;
    else
      return p->as<IDENT>().name;
  }
}

// Stops at the node whose rest is a single identifier and returns a copy of it: a.b.c gives b.c. A
// path of one identifier has no such node and fails.
Path pathTwoLastIdents(const Path& path) {
  const Path* p = &path;
  while (true) {
    if (auto fq = p->is<FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (auto q = p->is<QUALIFIED>()) {
      if (q->path.is<IDENT>()) return *p;
      p = &q->path;
    } else {
      fail();
    }
  }
}

// Rebuilds the path without its last identifier and keeps a mark in front: .a.b.c gives .a.b. A
// single identifier fails, as no empty path exists to return, so callers must check the length
// first.
Path stripLast(const Path& path) {
  if (auto q = path.is<QUALIFIED>()) {
    if (q->path.is<IDENT>()) return IDENT{q->name};
    return QUALIFIED{q->name, stripLast(q->path)};
  }
  if (auto fq = path.is<FULLYQUALIFIED>()) return FULLYQUALIFIED{stripLast(fq->path)};
  fail();
}

// A mark in front goes together with the first identifier, so .a.b gives b. A single identifier
// fails.
Path stripFirst(const Path& path) {
  if (auto q = path.is<QUALIFIED>()) return q->path;
  if (auto fq = path.is<FULLYQUALIFIED>()) return stripFirst(fq->path);
  fail();
}

// Splits a.b.c into a.b and c, taking the last identifier up through the recursion and adding the
// qualifiers on the way back. A mark in front is dropped from the first half.
std::pair<Path, Path> splitQualAndIdentPath(const Path& path) {
  try {
    if (auto q = path.is<QUALIFIED>()) {
      if (auto last = q->path.is<IDENT>()) return {IDENT{q->name}, IDENT{last->name}};
      auto [qual, last] = splitQualAndIdentPath(q->path);
      return {QUALIFIED{q->name, qual}, last};
    }
    if (auto fq = path.is<FULLYQUALIFIED>()) return splitQualAndIdentPath(fq->path);
  } catch (const Failure&) {
  }
  // Reached by a lone identifier and after a failure in a nested call. Each level reports its own
  // path before failing in turn, so one bad path can print several messages.
  internal::printOut(" Failure in: ");
  internal::printOut(pathString(path));
  internal::printOut("\n");
  fail();
}

Path removePrefix(const Path& prefix, const Path& path) {
  if (auto q = path.is<QUALIFIED>()) {
    if (auto n = prefix.is<IDENT>()) {
      require(n->name == q->name);
      return q->path;
    }
    if (auto pq = prefix.is<QUALIFIED>()) {
      require(pq->name == q->name);
      return removePrefix(pq->path, q->path);
    }
  }
  if (auto fq = path.is<FULLYQUALIFIED>()) return removePrefix(prefix, fq->path);
  fail();
}

Path typeSpecPath(const TypeSpec& typeSpec) {
  if (auto t = typeSpec.is<TPATH>()) return t->path;
  return typeSpec.as<TPATH_ARGS>().path;
}

Path makeIdentPathFromString(const std::string& name) { return IDENT{name}; }

// The identifiers of first go in front of second, the marks of full
// qualification in first left out; built from the back in a loop, as paths
// can be long.
Path joinPaths(const Path& first, const Path& second) {
  // Pointers suffice, since first stays unchanged until the names are copied below.
  std::vector<const Ident*> names;
  for (const Path* p = &first;;) {
    if (auto q = p->is<QUALIFIED>()) {
      names.push_back(&q->name);
      p = &q->path;
    } else if (auto n = p->is<IDENT>()) {
      names.push_back(&n->name);
      break;
    } else {
      p = &p->as<FULLYQUALIFIED>().path;
    }
  }
  Path out = second;
  // Each round wraps the path so far: names a, b and second c give b.c, then a.b.c. The test i-- >
  // 0 ends the loop before the unsigned index can wrap.
  for (size_t i = names.size(); i-- > 0;) out = QUALIFIED{*names[i], std::move(out)};
  return out;
}

Path joinPathsOpt(const std::optional<Path>& first, const Path& second) {
  return first ? joinPaths(*first, second) : second;
}

Path optPathAppend(const std::optional<Path>& first, const Path& second) {
  return first ? pathAppendList({*first, second}) : second;
}

Path pathAppendList(const std::vector<Path>& paths) {
  // Has to come first, since back() is undefined on an empty list and size() - 1 would wrap.
  if (paths.empty()) return IDENT{""};
  Path result = paths.back();
  // Joins from the back. A mark survives in the last path alone, because joinPaths drops those of
  // its first argument; a list of one path comes back unchanged.
  for (size_t i = paths.size() - 1; i-- > 0;) result = joinPaths(paths[i], result);
  return result;
}

// Keeps the qualifiers and marks and swaps the last identifier: .a.b with c gives .a.c.
Path pathReplaceIdent(const Path& path, const Ident& last) {
  if (auto q = path.is<QUALIFIED>()) return QUALIFIED{q->name, pathReplaceIdent(q->path, last)};
  if (auto fq = path.is<FULLYQUALIFIED>()) return FULLYQUALIFIED{pathReplaceIdent(fq->path, last)};
  path.as<IDENT>();
  return IDENT{last};
}

// The parts get no subscripts and marks are lost, so crefToPath gives back the same path only if
// it had no marks.
ComponentRef pathToCref(const Path& path) {
  if (auto n = path.is<IDENT>()) return CREF_IDENT{n->name, {}};
  if (auto q = path.is<QUALIFIED>()) return CREF_QUAL{q->name, {}, pathToCref(q->path)};
  return pathToCref(path.as<FULLYQUALIFIED>().path);
}

namespace {

// Returns a reference into p, not a copy, so the result must not outlive p.
const Path& withoutMarks(const Path& p) {
  const Path* q = &p;
  while (auto fq = q->is<FULLYQUALIFIED>()) q = &fq->path;
  return *q;
}

// The body tests for a mark before the loop step runs, so the step meets QUALIFIED nodes alone.
bool marked(const Path& p) {
  for (const Path* q = &p; !q->is<IDENT>(); q = &q->as<QUALIFIED>().path)
    if (q->is<FULLYQUALIFIED>()) return true;
  return false;
}

// Whether the identifiers of prefix begin those of path, the marks in front
// of both aside: nullopt when a fully-qualified mark stands inside either.
std::optional<bool> identifiersBegin(const Path& prefix, const Path& path) {
  const Path* a = &withoutMarks(prefix);
  const Path* b = &withoutMarks(path);
  // The leading marks are already gone, so this finds the ones further in, which a name-by-name
  // walk cannot weigh.
  if (marked(*a) || marked(*b)) return std::nullopt;
  while (true) {
    const std::string& bName = b->is<QUALIFIED>() ? b->as<QUALIFIED>().name : b->as<IDENT>().name;
    // The prefix ends here and its last name decides; path may go on, so a.b begins a.b.c.
    if (const auto* id = a->is<IDENT>()) return id->name == bName;
    const auto& qa = a->as<QUALIFIED>();
    const auto* qb = b->is<QUALIFIED>();
    // If path ends while the prefix still has names, it is too short to begin with it.
    if (!qb || qa.name != bName) return false;
    a = &qa.path;
    b = &qb->path;
  }
}

}  // namespace

// The identifiers of both paths are walked from the front once; a path with
// a mark inside is compared by stripping path's last identifiers in turn.
bool pathPrefixOf(const Path& prefix, const Path& path) {
  // The condition asks whether there is an answer, not whether it is true: a plain false is
  // returned here as well, and only nullopt goes on to the slower comparison.
  if (std::optional<bool> begins = identifiersBegin(prefix, path)) return *begins;
  Path p = path;
  while (true) {
    if (pathEqual(prefix, p)) return true;
    // A path of one identifier has nothing left to strip.
    const Path* inner = &p;
    while (auto fq = inner->is<FULLYQUALIFIED>()) inner = &fq->path;
    if (!inner->is<QUALIFIED>()) return false;
    p = stripLast(p);
  }
}

// Compares suffix with path and then with each shorter tail: for a.b.c these are a.b.c, b.c and c.
// A mark is a step of its own, so both the marked and the unmarked tail are tried.
bool pathSuffixOf(const Path& suffix, const Path& path) {
  const Path* p = &path;
  while (true) {
    if (pathEqual(suffix, *p)) return true;
    if (auto q = p->is<QUALIFIED>())
      p = &q->path;
    else if (auto fq = p->is<FULLYQUALIFIED>())
      p = &fq->path;
    else
      return false;
  }
}

bool pathContains(const Path& path, const Path& ident) {
  // The path sought must be a single identifier; it is compared with whole names.
  const Ident& id = ident.as<IDENT>().name;
  bool found = false;
  const Path* p = &path;
  while (true) {
    if (auto fq = p->is<FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (auto q = p->is<QUALIFIED>()) {
      found = found || q->name == id;
      p = &q->path;
    } else {
      return found || p->as<IDENT>().name == id;
    }
  }
}

namespace {

// Counts names, not marks, so .a.b has 2. The count starts at 1 for the final identifier, which
// ends the loop uncounted.
size_t identCount(const Path& path) {
  size_t n = 1;
  for (const Path* p = &path; !p->is<IDENT>();) {
    if (auto fq = p->is<FULLYQUALIFIED>()) {
      p = &fq->path;
    } else {
      p = &p->as<QUALIFIED>().path;
      ++n;
    }
  }
  return n;
}

// The search of pathContainedIn over the prefixes of both paths. A pair of
// prefixes is known by their lengths; a pair that failed once fails again, so
// it is remembered and the search visits each pair at most once (without
// that, a miss takes time exponential in the lengths).
class ContainedInSearch {
 public:
  // The table is flat, with one row for each subLength and room for the lengths themselves as
  // indices. For lengths 2 and 3 it has 3 * 4 = 12 entries, and the pair (2,3) is at 2 * 4 + 3 =
  // 11, the last.
  ContainedInSearch(size_t subLength, size_t completeLength)
      : width_(completeLength + 1), failed_((subLength + 1) * (completeLength + 1), false) {}

  // Shortens completePath first and subPath second, putting the removed identifier back on the
  // result. For b.c in a.b, shortening a.b to a leads nowhere; shortening b.c to b finds a suffix
  // of a.b, and c is added again to give a.b.c.
  std::optional<Path> find(const Path& subPath, size_t subLength, const Path& completePath,
                           size_t completeLength) {
    if (failed_[subLength * width_ + completeLength]) return std::nullopt;
    if (pathSuffixOf(subPath, completePath)) return completePath;
    // The length checks here and below keep stripLast from being called on a single identifier,
    // where it would fail instead of ending the search.
    if (completeLength > 1) {
      const Ident id = pathLastIdent(completePath);
      if (auto r = find(subPath, subLength, stripLast(completePath), completeLength - 1))
        return joinPaths(*r, IDENT{id});
    }
    if (subLength > 1) {
      const Ident id = pathLastIdent(subPath);
      if (auto r = find(stripLast(subPath), subLength - 1, completePath, completeLength))
        return joinPaths(*r, IDENT{id});
    }
    // Set once both ways have failed; a success returns earlier and is never recorded.
    failed_[subLength * width_ + completeLength] = true;
    return std::nullopt;
  }

 private:
  size_t width_;
  std::vector<bool> failed_;
};

}  // namespace

Path pathContainedIn(const Path& subPath, const Path& completePath) {
  const size_t subLength = identCount(subPath);
  const size_t completeLength = identCount(completePath);
  // The table is sized for these two paths, so each call needs a search of its own.
  ContainedInSearch search(subLength, completeLength);
  if (auto r = search.find(subPath, subLength, completePath, completeLength)) return *r;
  fail();
}

}  // namespace Absyn

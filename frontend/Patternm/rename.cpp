// Pattern naming: every pattern of a case becomes a tree of path patterns
// whose nodes name the path variable that holds the value at their
// position; pattern variables and as names become bindings to those
// variables. Children of a node with path variable v and constructor tag t
// are named v_t__1, v_t__2, ...
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frontend/DFA.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Patternm.hpp"
#include "frontend/Patternm/trace.hpp"
#include "model/Dump.hpp"
#include "model/Error.hpp"
#include "base/ErrorQueue.hpp"
#include "base/Builtin.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace Patternm {

namespace {

using detail::matchcase;
using detail::printLevels;

void invalidPattern(const Absyn::Exp& pattern) {
  if (matchcase())
    Debug::fprintln("matchcase", "- Patternm.renameMain failed, invalid pattern " + Dump::printExpStr(pattern));
}

// The equation reads name = pathVar, with the user's variable on the left. The right side is a
// plain identifier without subscripts, because a path variable's whole position is already encoded
// in its name.
Absyn::EquationItem binding(const Absyn::ComponentRef& name, const std::string& pathVar) {
  return Absyn::EQUATIONITEM{
      Absyn::EQ_EQUALS{Absyn::CREF{name}, Absyn::CREF{Absyn::CREF_IDENT{pathVar, {}}}}, std::nullopt};
}

// The threaded state of one match expression's naming. Everything grows at
// the end, so a failed attempt is undone by cutting back to a mark.
struct State {
  // These are references into the locals of renameMain or renamePatList, so a State must not
  // outlive the call that built it. Both functions move those locals into their result only after
  // the last use of the State.
  std::vector<Absyn::EquationItem>& bindings;
  Env::Cache& cache;
  const Env::Env& env;
  ConstTagTable& table;
};

// Bindings and table entries only grow, so their old lengths are enough to restore them. The cache
// is replaced as a whole by a lookup, so the mark has to keep a copy of it.
struct Mark {
  size_t bindings;
  Env::Cache cache;
  long nextTag;
  size_t entries;
};

Mark mark(const State& s) { return Mark{s.bindings.size(), s.cache, s.table.nextTag, s.table.entries.size()}; }

void undo(State& s, const Mark& m) {
  s.bindings.resize(m.bindings);
  s.cache = m.cache;
  // Each popped entry must also leave the index, and its name has to be read before pop_back
  // destroys it. Otherwise the index would keep handing out a tag that the restored nextTag will
  // give to another constructor.
  while (s.table.entries.size() > m.entries) {
    s.table.index.erase(s.table.entries.back().first);
    s.table.entries.pop_back();
  }
  s.table.nextTag = m.nextTag;
}

PathPattern rename(const Absyn::Exp& pattern, const std::string& v, State& s);

// Built-in constructors get their tags from the same table as record paths. With v = "x" and tag 2
// for CONS, the result is "x_2", and renameList then names the children "x_2__1" and "x_2__2".
std::string prefixOf(const std::string& v, const std::string& constructor, State& s) {
  return v + "_" + intString(getUniqueConstTag(Absyn::IDENT{constructor}, s.table));
}

std::vector<PathPattern> renameList(const std::vector<Absyn::Exp>& patterns, const std::string& prefix, State& s) {
  std::vector<PathPattern> out;
  out.reserve(patterns.size());
  for (size_t i = 0; i < patterns.size(); ++i) {
    // Patterns are taken left to right, which fixes both the order of the bindings and the order
    // in which new constructors receive tags. A failure at the third pattern traces three lines,
    // one for each list position reached.
    try {
      out.push_back(rename(patterns[i], prefix + "__" + intString(static_cast<long>(i) + 1), s));
    } catch (const Failure&) {
      printLevels(i + 1, "- Patternm.renamePatList failed");
      throw;
    }
  }
  return out;
}

PathPattern renameRecord(const Absyn::Exp& pattern, const Absyn::CALL& call, const std::string& v, State& s) {
  const auto* fargs = call.functionArgs.is<Absyn::FUNCTIONARGS>();
  if (fargs == nullptr) fail();
  const Absyn::Path path = Absyn::crefToPath(call.function_);
  // The tag is taken before the lookup, so a constructor that fails to resolve has already used
  // one. In renameCall, undo only reverts the SOME attempt; a failure from here ends the naming of
  // the whole pattern unless an enclosing SOME attempt catches it.
  const std::string prefix = v + "_" + intString(getUniqueConstTag(path, s.table));
  // The mark separates messages queued by this lookup from older ones, so the handler adds its own
  // LOOKUP_ERROR only if the lookup did not report one itself.
  const ErrorQueue::QueueMark before = ErrorQueue::queueEnd();
  std::optional<Lookup::ClassResult> lookedUp;
  try {
    lookedUp = Lookup::lookupClass(s.cache, s.env, path, true);
  } catch (const Failure&) {
    // A constructor that names no class is named in the messages (the
    // lookup reports a miss only at an encapsulated scope).
    if (!ErrorQueue::queuedSince(before, Error::LOOKUP_ERROR))
      Error::addMessage(Error::LOOKUP_ERROR, {Absyn::pathString(path), Env::printEnvPathStr(s.env)});
    throw;
  }
  Lookup::ClassResult& found = *lookedUp;
  s.cache = found.cache;
  const std::vector<std::string> fieldNames = DFA::extractFieldNamesAndTypes(found.cls).first;
  // A named argument that names no field would test nothing: the pattern
  // would match in silence.
  for (const Absyn::NamedArg& a : fargs->argNames)
    if (std::find(fieldNames.begin(), fieldNames.end(), a.argName) == fieldNames.end()) {
      Error::addMessage(Error::META_PATTERN_NO_SUCH_FIELD,
                        {Dump::printExpStr(pattern), a.argName, Absyn::pathString(path)});
      fail();
    }
  // Positional arguments cover the leading fields, and only the remaining field names are matched
  // against the named arguments. For fields a, b, c and the call R(x, c = y), rest is b, c and the
  // final arguments are x, _, y, so child 3 always belongs to field c.
  auto [positional, rest] = Util::listSplit(fieldNames, static_cast<long>(fargs->args.size()));
  std::vector<Absyn::Exp> args = generatePositionalArgs(rest, fargs->argNames, fargs->args);
  (void)positional;
  return PP_CALL{v, call.function_, renameList(args, prefix, s)};
}

PathPattern renameCall(const Absyn::Exp& pattern, const Absyn::CALL& call, const std::string& v, State& s) {
  const auto* fargs = call.functionArgs.is<Absyn::FUNCTIONARGS>();
  const auto* id = call.function_.is<Absyn::CREF_IDENT>();
  if (fargs && id && id->name == "SOME" && !fargs->args.empty() && fargs->argNames.empty()) {
    // The option form first; when it fails anywhere below, the call is taken
    // again as a record pattern from the state before the attempt.
    const Mark m = mark(s);
    try {
      const std::string prefix = prefixOf(v, "SOME", s);
      return PP_SOME{v, rename(fargs->args.front(), prefix + "__1", s)};
    } catch (const Failure&) {
      undo(s, m);
    }
  }
  if (fargs && id && id->name == "NONE" && fargs->args.empty() && fargs->argNames.empty()) return PP_NONE{v};
  return renameRecord(pattern, call, v, s);
}

// Literals, wildcards and plain names are settled in the first switch. The compound forms run
// inside the try, where any failure from below is caught, traced with the pattern of this level
// and raised again, so a nested failure leaves one line per enclosing compound pattern.
PathPattern rename(const Absyn::Exp& pattern, const std::string& v, State& s) {
  switch (pattern.ctor()) {
    case ctorIndex<Absyn::Exp, Absyn::INTEGER>(): return PP_INTEGER{v, pattern.as<Absyn::INTEGER>().value};
    case ctorIndex<Absyn::Exp, Absyn::REAL>(): return PP_REAL{v, pattern.as<Absyn::REAL>().value};
    case ctorIndex<Absyn::Exp, Absyn::STRING>(): return PP_STRING{v, pattern.as<Absyn::STRING>().value};
    case ctorIndex<Absyn::Exp, Absyn::BOOL>(): return PP_BOOL{v, pattern.as<Absyn::BOOL>().value};
    case ctorIndex<Absyn::Exp, Absyn::CREF>(): {
      const Absyn::ComponentRef& c = pattern.as<Absyn::CREF>().componentRef;
      if (c.is<Absyn::WILD>()) return PP_WILDCARD{v};
      if (const auto* id = c.is<Absyn::CREF_IDENT>(); id && id->name == "NONE") return PP_NONE{v};
      // A variable matches any value, so its node is a wildcard and its name survives only in this
      // binding. The identifier NONE is tested first, otherwise it would be bound as a variable.
      s.bindings.push_back(binding(c, v));
      return PP_WILDCARD{v};
    }
    default: break;
  }
  try {
    switch (pattern.ctor()) {
      case ctorIndex<Absyn::Exp, Absyn::AS>(): {
        const Absyn::AS& a = pattern.as<Absyn::AS>();
        // The as name and the inner pattern describe the same value, so both use v and no new path
        // level is created. For y as z at path variable x, the bindings are y = x and then z = x.
        s.bindings.push_back(binding(Absyn::CREF_IDENT{a.id, {}}, v));
        return rename(a.exp, v, s);
      }
      case ctorIndex<Absyn::Exp, Absyn::CALL>(): return renameCall(pattern, pattern.as<Absyn::CALL>(), v, s);
      case ctorIndex<Absyn::Exp, Absyn::TUPLE>(): {
        const std::string prefix = prefixOf(v, "TUPLE", s);
        return PP_TUPLE{v, renameList(pattern.as<Absyn::TUPLE>().expressions, prefix, s)};
      }
      case ctorIndex<Absyn::Exp, Absyn::CONS>(): {
        const Absyn::CONS& c = pattern.as<Absyn::CONS>();
        const std::string prefix = prefixOf(v, "CONS", s);
        // The braced list has two elements, so renameList either returns two parts or throws, and
        // both indexings below hold.
        std::vector<PathPattern> parts = renameList({c.head, c.rest}, prefix, s);
        return PP_CONS{v, std::move(parts[0]), std::move(parts[1])};
      }
      case ctorIndex<Absyn::Exp, Absyn::ARRAY>(): {
        const Absyn::ARRAY& a = pattern.as<Absyn::ARRAY>();
        if (a.arrayExp.empty()) return PP_EMPTY_LIST{v};
        // A non-empty list is rewritten as nested CONS patterns and named again at the same v.
        // With v = "x" and tag 1 for CONS, the elements of {a, b} end up at x_1__1 and
        // x_1__2_1__1.
        return rename(createConsFromList(a.arrayExp), v, s);
      }
      default: break;
    }
  } catch (const Failure&) {
  }
  invalidPattern(pattern);
  fail();
}

}  // namespace

// This is a linear search over the entry list that yields 0 for a name not entered. Unlike
// getUniqueConstTag, it never adds one.
long findConstTag(const std::string& name, const std::vector<std::pair<std::string, long>>& entries) {
  for (const auto& e : entries)
    if (e.first == name) return e.second;
  return 0;
}

long getUniqueConstTag(const Absyn::Path& path, ConstTagTable& table) {
  std::string name = Absyn::pathString(path);
  // Names are entered once, so the index holds the tag of the first (and
  // only) entry of each name.
  if (auto it = table.index.find(name); it != table.index.end()) return it->second;
  const long tag = table.nextTag++;
  // The list and the index must change together, as undo walks the list to clean the index. The
  // name is copied here and moved only on the next line.
  table.entries.emplace_back(name, tag);
  table.index.emplace(std::move(name), tag);
  return tag;
}

// When a name occurs twice, the first argument wins. A field without an argument gets a wildcard,
// so it places no condition on the value.
Absyn::Exp findFieldExpInList(const std::string& field, const std::vector<Absyn::NamedArg>& namedArgs) {
  for (const Absyn::NamedArg& a : namedArgs)
    if (a.argName == field) return a.argValue;
  return Absyn::CREF{Absyn::WILD{}};
}

// The positional arguments arrive in acc, and one pattern per remaining field is appended in field
// order. Arguments therefore follow the record's declaration and not the order in which the named
// ones were written.
std::vector<Absyn::Exp> generatePositionalArgs(const std::vector<std::string>& fieldNames,
                                               const std::vector<Absyn::NamedArg>& namedArgs,
                                               std::vector<Absyn::Exp> acc) {
  acc.reserve(acc.size() + fieldNames.size());
  for (const std::string& f : fieldNames) acc.push_back(findFieldExpInList(f, namedArgs));
  return acc;
}

Absyn::Exp createConsFromList(const std::vector<Absyn::Exp>& exps) {
  if (exps.empty()) fail();
  Absyn::Exp out = Absyn::CONS{exps.back(), Absyn::ARRAY{{}}};
  // The list is built from the back. For {a, b, c}, out starts as c followed by the empty list,
  // then i takes 1 and 0 to put b and a in front. With one element the loop does not run, and the
  // check for an empty list keeps size() - 1 from wrapping around.
  for (size_t i = exps.size() - 1; i-- > 0;) out = Absyn::CONS{exps[i], out};
  return out;
}

Renamed renameMain(const Absyn::Exp& pattern, const std::string& v, std::vector<Absyn::EquationItem> bindings,
                   const Env::Cache& cache, const Env::Env& env, ConstTagTable table) {
  // The cache is copied, while bindings and table arrive by value, so a failure leaves the
  // caller's state as it was.
  Env::Cache c = cache;
  State s{bindings, c, env, table};
  PathPattern p = rename(pattern, v, s);
  return Renamed{std::move(c), std::move(p), std::move(bindings), std::move(table)};
}

RenamedList renamePatList(const std::vector<Absyn::Exp>& patterns, const std::string& prefix, long i,
                          std::vector<PathPattern> done, std::vector<Absyn::EquationItem> bindings,
                          const Env::Cache& cache, const Env::Env& env, ConstTagTable table) {
  Env::Cache c = cache;
  State s{bindings, c, env, table};
  for (size_t k = 0; k < patterns.size(); ++k) {
    try {
      // The value i is the number of the first pattern, so with i = 3 the second pattern is named
      // prefix__4. Results are appended to done, which may already hold earlier patterns.
      done.push_back(rename(patterns[k], prefix + "__" + intString(i + static_cast<long>(k)), s));
    } catch (const Failure&) {
      if (matchcase())
        for (size_t j = 0; j <= k; ++j) Debug::fprintln("matchcase", "- Patternm.renamePatList failed");
      throw;
    }
  }
  return RenamedList{std::move(c), std::move(done), std::move(bindings), std::move(table)};
}

}  // namespace Patternm

// Match expressions, their cases, and the pattern language shared with the
// "of" maps and "is" conditions.
#include <algorithm>

#include "template/TplParser/Internal.hpp"
#include "util/Debug.hpp"

namespace TplParser {

using namespace detail;
namespace A = TplAbsyn;

namespace {

const MatchingExp& errorPattern() {
  // Created on first use and kept for the whole run; callers that return it by value get a copy.
  static const auto* m = new MatchingExp(A::LITERAL_MATCH{"#Error#", A::UNRESOLVED_TYPE{"#Error#"}});
  return *m;
}

// One case: its heads, each paired with the one body.
bool matchCase(Chars& chars, LineInfo& lineInfo, char lesc, char resc, std::vector<MatchCase>& out) {
  if (!atKeyword(chars, "case")) return false;
  skip(chars, 4);
  interleave(chars, lineInfo);
  std::vector<MatchingExp> heads{matchBinding(chars, lineInfo)};
  interleave(chars, lineInfo);
  // matchCaseHeads
  while (atKeyword(chars, "case")) {
    skip(chars, 4);
    interleave(chars, lineInfo);
    heads.push_back(matchBinding(chars, lineInfo));
    interleave(chars, lineInfo);
  }
  interleave(chars, lineInfo);
  TemplateExp body = thenBranch(chars, lineInfo, lesc, resc);
  // The heads are moved, but the body has to be copied, since each head needs its own.
  for (MatchingExp& h : heads) out.emplace_back(std::move(h), body);
  return true;
}

// The cases as long as the keyword "case" stands.
std::vector<MatchCase> matchCaseList(Chars& chars, LineInfo& lineInfo, char lesc, char resc) {
  std::vector<MatchCase> out;
  while (matchCase(chars, lineInfo, lesc, resc, out)) interleave(chars, lineInfo);
  return out;
}

bool matchCaseListNoOpt(Chars& chars, LineInfo& lineInfo, char lesc, char resc, std::vector<MatchCase>& cases) {
  cases = matchCaseList(chars, lineInfo, lesc, resc);
  if (!cases.empty()) return true;
  if (!atKeyword(chars, "case")) {
    lineInfo = parseError(chars, lineInfo, "Expected keyword 'case' at the position.", true);
    // Reported as success although the list is empty, so that the match expression is still built
    // and reading goes on with the error recorded.
    return true;
  }
  Debug::fprint("failtrace", "!!! TplParser.matchCaseListNoOpt failed.\n");
  return false;
}

// "," and a pattern, as long as a "," follows.
std::vector<MatchingExp> listMatch_rest(Chars& chars, LineInfo& lineInfo) {
  std::vector<MatchingExp> out;
  while (startsWith(chars, ',')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    out.push_back(matchBinding(chars, lineInfo));
    interleave(chars, lineInfo);
  }
  return out;
}

// Reads "name = pattern". If the "=" is missing, the error is recorded and the pattern is read all
// the same.
std::pair<Ident, MatchingExp> fieldBinding(Chars& chars, LineInfo& lineInfo) {
  Ident name = identifierNoOpt(chars, lineInfo);
  interleaveExpectChar(chars, lineInfo, '=');
  interleave(chars, lineInfo);
  return {std::move(name), matchBinding(chars, lineInfo)};
}

// Decides what a name just read stands for, with the white space behind it already skipped. "x"
// binds a variable, "x as p" binds and matches, "x()" matches a record without fields, and "A.B"
// matches a record even without parentheses, because only a single identifier can be bound.
MatchingExp afterIdentBinding(Chars& chars, LineInfo& lineInfo, const PathIdent& path) {
  const auto* id = path.is<A::IDENT>();
  if (atKeyword(chars, "as")) {
    // The "as" is not consumed here, so it remains for the caller to deal with.
    if (!id) return A::RECORD_MATCH{path, {}};
    skip(chars, 2);
    interleave(chars, lineInfo);
    return A::BIND_AS_MATCH{id->ident, matchBinding(chars, lineInfo)};
  }
  if (startsWith(chars, '(')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    // Empty parentheses need their own branch, since fieldBinding would report a missing
    // identifier at the ")".
    if (startsWith(chars, ')')) {
      skip(chars, 1);
      return A::RECORD_MATCH{path, {}};
    }
    std::vector<std::pair<Ident, MatchingExp>> fields{fieldBinding(chars, lineInfo)};
    interleave(chars, lineInfo);
    // fieldBinding_rest
    while (startsWith(chars, ',')) {
      skip(chars, 1);
      interleave(chars, lineInfo);
      fields.push_back(fieldBinding(chars, lineInfo));
      interleave(chars, lineInfo);
    }
    interleaveExpectChar(chars, lineInfo, ')');
    return A::RECORD_MATCH{path, std::move(fields)};
  }
  if (id) return A::BIND_MATCH{id->ident};
  return A::RECORD_MATCH{path, {}};
}

// Reads one pattern without "::". The order of the tests matters: NONE and SOME are spelled like
// identifiers, so they have to be recognized before pathIdent gets its turn, which would turn them
// into bindings.
MatchingExp matchBinding_base(Chars& chars, LineInfo& lineInfo) {
  if (atKeyword(chars, "NONE")) {
    skip(chars, 4);
    interleave(chars, lineInfo);
    // takeEmptyBraces
    if (startsWith(chars, '(')) {
      skip(chars, 1);
      interleaveExpectChar(chars, lineInfo, ')');
    }
    return A::NONE_MATCH{};
  }
  if (startsWith(chars, '{')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    if (startsWith(chars, '}')) {
      skip(chars, 1);
      // "{}" is the pattern with no elements; the general branch below would demand at least one.
      return A::LIST_MATCH{{}};
    }
    std::vector<MatchingExp> elts{matchBinding(chars, lineInfo)};
    interleave(chars, lineInfo);
    for (MatchingExp& m : listMatch_rest(chars, lineInfo)) elts.push_back(std::move(m));
    interleaveExpectChar(chars, lineInfo, '}');
    return A::LIST_MATCH{std::move(elts)};
  }
  if (startsWith(chars, '_')) {
    skip(chars, 1);
    return A::REST_MATCH{};
  }
  if (startsWith(chars, '(')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    MatchingExp first = matchBinding(chars, lineInfo);
    interleave(chars, lineInfo);
    // A copy, because `first` is moved away if a "," turns the parentheses into a tuple. "(a)"
    // gives just the pattern a, "(a, b)" gives a tuple of two.
    MatchingExp result = first;
    // tupleOrSingleMatch
    if (startsWith(chars, ',')) {
      skip(chars, 1);
      interleave(chars, lineInfo);
      std::vector<MatchingExp> args{std::move(first), matchBinding(chars, lineInfo)};
      interleave(chars, lineInfo);
      for (MatchingExp& m : listMatch_rest(chars, lineInfo)) args.push_back(std::move(m));
      result = A::TUPLE_MATCH{std::move(args)};
    }
    interleaveExpectChar(chars, lineInfo, ')');
    return result;
  }
  if (atKeyword(chars, "SOME")) {
    skip(chars, 4);
    interleave(chars, lineInfo);
    // someBinding_rest
    if (!startsWith(chars, '(')) return A::SOME_MATCH{A::REST_MATCH{}};
    skip(chars, 1);
    interleave(chars, lineInfo);
    if (startsWith(chars, ')')) {
      skip(chars, 1);
      return A::SOME_MATCH{A::REST_MATCH{}};
    }
    MatchingExp inner = matchBinding(chars, lineInfo);
    interleaveExpectChar(chars, lineInfo, ')');
    return A::SOME_MATCH{std::move(inner)};
  }
  {
    // Tried on copies, so a failed attempt cannot move the position the next readings start from.
    Chars c = chars;
    LineInfo l = lineInfo;
    std::vector<std::string> lines;
    if (stringConstant(c, l, lines)) {
      chars = c;
      lineInfo = l;
      std::string value;
      // The lines are stored last first, so walking the vector backwards restores their order in
      // the text.
      for (auto it = lines.rbegin(); it != lines.rend(); ++it) value += *it;
      return A::STRING_MATCH{std::move(value)};
    }
  }
  {
    std::string text;
    TypeSignature type;
    if (literalConstant(chars, lineInfo, text, type)) return A::LITERAL_MATCH{std::move(text), std::move(type)};
  }
  PathIdent path;
  if (pathIdent(chars, lineInfo, path)) {
    interleave(chars, lineInfo);
    return afterIdentBinding(chars, lineInfo, path);
  }
  // Nothing is consumed on this path. The error pattern fills the place, and the caller continues
  // at the same character.
  lineInfo = parseError(chars, lineInfo, "Expected a valid match binding expression at the position.", true);
  return errorPattern();
}

}  // namespace

// Reads a whole pattern, including any "::" chain, and leaves the white space behind it skipped.
// The patterns nested in lists, tuples, fields and "as" come back through here, so a chain may
// stand inside each of them.
MatchingExp matchBinding(Chars& chars, LineInfo& lineInfo) {
  RuntimeOptions::enter("TplParser.matchBinding");
  // "h :: t": the right operand is a whole pattern, so the heads are
  // collected in a loop and folded from the right.
  std::vector<MatchingExp> heads{matchBinding_base(chars, lineInfo)};
  interleave(chars, lineInfo);
  while (startsWith(chars, ':', ':')) {
    skip(chars, 2);
    interleave(chars, lineInfo);
    heads.push_back(matchBinding_base(chars, lineInfo));
    interleave(chars, lineInfo);
  }
  MatchingExp result = std::move(heads.back());
  // For "a :: b :: c" the result starts as c, becomes b :: c and then a :: (b :: c). With a single
  // head the loop does not run and the pattern is returned unchanged.
  for (size_t i = heads.size() - 1; i-- > 0;) result = A::LIST_CONS_MATCH{std::move(heads[i]), std::move(result)};
  return result;
}

// Accepts two forms: "match", an expression and its cases, or bare cases. The work is done on
// copies that are stored back only on success, so on false the caller still stands at the start.
bool matchExp(Chars& chars, LineInfo& lineInfo, char lesc, char resc, TemplateExp& exp) {
  RuntimeOptions::enter("TplParser.matchExp");
  if (atKeyword(chars, "match")) {
    Chars c = chars;
    LineInfo l = lineInfo;
    skip(c, 5);
    interleave(c, l);
    TemplateExp matched;
    expression(c, l, lesc, resc, false, matched);
    std::vector<MatchCase> cases;
    if (matchCaseListNoOpt(c, l, lesc, resc, cases)) {
      chars = c;
      lineInfo = l;
      exp = A::MATCH_EXP{std::move(matched), std::move(cases)};
      return true;
    }
  }
  Chars c = chars;
  LineInfo l = lineInfo;
  // Without the word "match" a list of cases is enough, and it then applies to the value bound to
  // "it".
  std::vector<MatchCase> cases = matchCaseList(c, l, lesc, resc);
  if (cases.empty()) return false;
  chars = c;
  lineInfo = l;
  // The name "it" is also the one implicitArgName gives to an unnamed first argument, so bare
  // cases can match on that argument.
  exp = A::MATCH_EXP{A::BOUND_VALUE{A::IDENT{"it"}}, std::move(cases)};
  return true;
}

}  // namespace TplParser

// Type signatures: list, Option, tuple, array suffixes, the primitive names
// and named types.
#include "template/TplParser/Internal.hpp"

namespace TplParser {

using namespace detail;
namespace A = TplAbsyn;

// Only a path that is a single IDENT can name a primitive type, and the spelling must match
// exactly: "integer" becomes a NAMED_TYPE.
TypeSignature typeSigFromPathIdent(const PathIdent& path) {
  if (const auto* id = path.is<A::IDENT>()) {
    if (id->ident == "Integer") return A::INTEGER_TYPE{};
    if (id->ident == "Boolean") return A::BOOLEAN_TYPE{};
    if (id->ident == "Real") return A::REAL_TYPE{};
    if (id->ident == "String") return A::STRING_TYPE{};
  }
  return A::NAMED_TYPE{path};
}

namespace {

// Advances the caller's position as it reads, even where it then fails, which is why typeSig hands
// it copies. Once a keyword has matched, the result is true and problems are left in lineInfo.
bool typeSig_base(Chars& chars, LineInfo& lineInfo, TypeSignature& type) {
  RuntimeOptions::enter("TplParser.typeSig_base");
  for (const char* kw : {"list", "Option", "tuple"}) {
    if (!atKeyword(chars, kw)) continue;
    const std::string_view word = kw;
    skip(chars, word.size());
    interleaveExpectChar(chars, lineInfo, '<');
    interleave(chars, lineInfo);
    TypeSignature first = typeSigNoOpt(chars, lineInfo);
    // A tuple takes one or more types, the other two exactly one: in "list<Real, Real>" the ","
    // stands where ">" is expected.
    if (word == "tuple") {
      std::vector<TypeSignature> types{std::move(first)};
      interleave(chars, lineInfo);
      // typeSig_restList: "," and a type, as long as a "," follows.
      while (startsWith(chars, ',')) {
        skip(chars, 1);
        interleave(chars, lineInfo);
        types.push_back(typeSigNoOpt(chars, lineInfo));
        interleave(chars, lineInfo);
      }
      interleaveExpectChar(chars, lineInfo, '>');
      type = A::TUPLE_TYPE{std::move(types)};
      return true;
    }
    interleaveExpectChar(chars, lineInfo, '>');
    if (word == "list")
      type = A::LIST_TYPE{std::move(first)};
    else
      type = A::OPTION_TYPE{std::move(first)};
    return true;
  }
  PathIdent path;
  if (!pathIdent(chars, lineInfo, path)) return false;
  type = typeSigFromPathIdent(path);
  return true;
}

}  // namespace

// On false the arguments are unchanged, so a caller can try something else at the same place. On
// success the white space after the type has been skipped too, even without an array suffix.
bool typeSig(Chars& chars, LineInfo& lineInfo, TypeSignature& type) {
  Chars c = chars;
  LineInfo l = lineInfo;
  TypeSignature t;
  if (!typeSig_base(c, l, t)) return false;
  interleave(c, l);
  // typeSig_array: each "[:]" wraps the type once more.
  while (startsWith(c, '[')) {
    skip(c, 1);
    interleaveExpectChar(c, l, ':');
    interleaveExpectChar(c, l, ']');
    interleave(c, l);
    // "Real[:][:]" ends as an ARRAY_TYPE of an ARRAY_TYPE of REAL_TYPE.
    t = A::ARRAY_TYPE{std::move(t)};
  }
  chars = c;
  lineInfo = l;
  type = std::move(t);
  return true;
}

// For places where a type is required: the caller gets a placeholder type after the fatal error
// and needs no failure branch of its own.
TypeSignature typeSigNoOpt(Chars& chars, LineInfo& lineInfo) {
  TypeSignature t;
  if (typeSig(chars, lineInfo, t)) return t;
  lineInfo = parseError(chars, lineInfo, "Expected a type signature at the position.", true);
  return A::UNRESOLVED_TYPE{"#parse error#"};
}

}  // namespace TplParser

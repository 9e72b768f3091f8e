// Identifier encoding, the string form of output expressions and the two
// tests on string-list constants.
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "template/TplAbsyn.hpp"
#include "template/TplCodegen.hpp"
#include "util/Debug.hpp"

namespace TplAbsyn {

namespace {
// Doubling leaves a single underscore free to act as separator between encoded parts. The four
// extra bytes are room for a few underscores; the string still grows if there are more.
std::string doubledUnderscores(const Ident& id) {
  std::string r;
  r.reserve(id.size() + 4);
  for (char c : id) {
    r += c;
    if (c == '_') r += '_';
  }
  return r;
}
}  // namespace

// Examples: "ab" gives "_ab", "a_b" gives "_a__b" and "_b" gives "_0__b". The zero keeps paths
// apart: without it both "a_" followed by "b" and "a" followed by "_b" would give "_a___b".
std::string encodeIdentNoPrefix(const Ident& id) {
  if (!id.empty() && id[0] == '_') return "_0" + doubledUnderscores(id);
  return "_" + doubledUnderscores(id);
}

// The leading letter makes the result start like an ordinary identifier: "x" gives "i_x".
std::string encodeIdent(const Ident& id) { return "i" + encodeIdentNoPrefix(id); }

// Joins the encoded parts from left to right without a further separator, since each part brings
// its own underscore: a.b_c gives "_a_b__c".
std::string encodePath(const PathIdent& path) {
  std::string r;
  const PathIdent* p = &path;
  while (const auto* pi = p->is<PATH_IDENT>()) {
    r += encodeIdentNoPrefix(pi->ident);
    p = &pi->path;
  }
  return r + encodeIdentNoPrefix(p->as<IDENT>().ident);
}

// Returns a flat name and a path. For a.b these are "i_a_b" and i_a.b: in the path just the head
// is encoded, as it names the variable, while the fields after it keep their names.
std::pair<std::string, PathIdent> encodePathIdent(const PathIdent& path) {
  if (const auto* id = path.is<IDENT>()) {
    std::string e = encodeIdent(id->ident);
    return {e, IDENT{e}};
  }
  const auto& pi = path.as<PATH_IDENT>();
  std::string e = encodeIdent(pi.ident);
  return {e + encodePath(pi.path), PATH_IDENT{e, pi.path}};
}

std::string kxExpString(const KXExp& exp) { return Tpl::textString(TplCodegen::kxExp(Tpl::emptyTxt(), exp, "=")); }

// Tries constants before conversions. A string is returned as it is, and tokens and literals
// become string constants, so the literal 42 gives "42" without a call. Other expressions are
// wrapped in the conversion call for their type, such as intString for integers.
KXExp kxExpToString(const KXExp& exp, const TypeSignature& type) {
  if (type.is<STRING_TYPE>()) return exp;
  if (const auto* t = exp.is<KX_STR_TOKEN>()) {
    try {
      // If the token has no string form, the failure is dropped and the type decides below.
      return KX_STRING{Tpl::strTokString(t->value)};
    } catch (const Failure&) {
    }
  }
  if (const auto* l = exp.is<KX_LITERAL>()) return KX_STRING{l->value};
  auto call = [&](PathIdent fn) { return KXExp(KX_FN_CALL{std::move(fn), {exp}}); };
  auto tplFn = [](const char* f) { return PathIdent(PATH_IDENT{"Tpl", IDENT{f}}); };
  if (type.is<TEXT_TYPE>()) return call(tplFn("textString"));
  if (type.is<STRING_TOKEN_TYPE>()) return call(tplFn("strTokString"));
  if (type.is<INTEGER_TYPE>()) return call(IDENT{"intString"});
  if (type.is<REAL_TYPE>()) return call(IDENT{"realString"});
  if (type.is<BOOLEAN_TYPE>()) return call(tplFn("booleanString"));
  if (ZubOptions::debugFlag("failtrace")) {
    if (const auto* u = type.is<UNRESOLVED_TYPE>())
      Debug::fprint("failtrace",
                    "Error - an unresolved value trying to convert to string. Unresolution reason:\n    " + u->reason);
    // Rendering the expression or its type may itself fail; that must not suppress the last trace
    // line or replace the failure below.
    try {
      Debug::fprint("failtrace", "Error - expression '" + kxExpString(exp) + "' of type '" + typeSignatureString(type) +
                                     "' has no automatic to-string conversion.\n");
    } catch (const Failure&) {
    }
    Debug::fprint("failtrace", "-!!!kxExpToString failed\n");
  }
  fail();
}

// Allows at most four strings with ten bytes in total. {"abc", "defgh"} has eight and passes; five
// empty strings do not, and an empty list does.
bool canBeOnOneLine(const std::vector<std::string>& strList) {
  if (strList.size() > 4) return false;
  size_t n = 0;
  for (const std::string& s : strList) n += s.size();
  return n <= 10;
}

// Compares whole entries, so each must be exactly one of the seven listed characters. An empty
// list passes; canBeEscapedUnquoted rules that case out beforehand.
bool canBeEscapedUnquotedChars(const std::vector<std::string>& chars) {
  for (const std::string& c : chars) {
    if (c != "'" && c != "\"" && c != "?" && c != "\\" && c != "\n" && c != "\t" && c != " ") return false;
  }
  return true;
}

// Requires at least one string and no empty ones, as there would be nothing to show unquoted.
// {"\n", " "} passes, {"\na"} does not. The strings are split by bytes.
bool canBeEscapedUnquoted(const std::vector<std::string>& strList) {
  if (strList.empty()) return false;
  for (const std::string& s : strList) {
    if (s.empty()) return false;
    std::vector<std::string> chars;
    chars.reserve(s.size());
    for (char c : s) chars.emplace_back(1, c);
    if (!canBeEscapedUnquotedChars(chars)) return false;
  }
  return true;
}

}  // namespace TplAbsyn

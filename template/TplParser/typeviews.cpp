// Type views: packages of union types, records, aliases, function signatures
// and constants, written inline or imported from type-view files.
#include "template/TplParser/Internal.hpp"
#include "util/Debug.hpp"

namespace TplParser {

using namespace detail;
namespace A = TplAbsyn;

namespace {

// Starts behind the opening quote and returns nothing once the closing quote is consumed. At the
// end of the input it returns the message instead of recording it, since stringComment still knows
// where the comment began.
std::optional<std::string> stringCommentRest(Chars& chars, LineInfo& lineInfo) {
  for (;;) {
    // Escape pairs must be tested before the plain quote. In \" the quote does not end the
    // comment, while in \\" the two backslashes go first and the quote then ends it.
    if (startsWith(chars, '\\', '"') || startsWith(chars, '\\', '\\')) {
      skip(chars, 2);
    } else if (startsWith(chars, '"')) {
      skip(chars, 1);
      return std::nullopt;
    } else if (newLine(chars, lineInfo)) {
    } else if (!chars.empty()) {
      skip(chars, 1);
    } else {
      std::string msg = "Unmatched \" \" comment - reached end of file.";
      Debug::fprint("failtrace", "Parse error - TplParser.stringCommentRest - " + msg + "\n");
      return msg;
    }
  }
}

// "input" or "output" declarations, as long as the keyword stands.
TypedIdents funArgs(Chars& chars, LineInfo& lineInfo, std::string_view keyword) {
  TypedIdents out;
  // The keyword is repeated for each declaration: "input Real x; input Integer n;" gives (x, Real)
  // and (n, Integer). If it does not stand here, the result is empty and nothing is consumed.
  while (atKeyword(chars, keyword)) {
    skip(chars, keyword.size());
    interleave(chars, lineInfo);
    TypeSignature t = typeSigNoOpt(chars, lineInfo);
    interleave(chars, lineInfo);
    Ident name = identifierNoOpt(chars, lineInfo);
    interleave(chars, lineInfo);
    stringComment(chars, lineInfo);
    interleave(chars, lineInfo);
    semicolon(chars, lineInfo);
    interleave(chars, lineInfo);
    out.emplace_back(std::move(name), std::move(t));
  }
  return out;
}

// Type-variable declarations; the white space between two of them is skipped.
void typeVars(Chars& chars, LineInfo& lineInfo, std::vector<Ident>& tv) {
  for (;;) {
    if (!atKeyword(chars, "replaceable")) return;
    skip(chars, 11);
    interleaveExpectKeyWord(chars, lineInfo, "type");
    interleave(chars, lineInfo);
    Ident name = identifierNoOpt(chars, lineInfo);
    interleaveExpectKeyWord(chars, lineInfo, "subtypeof");
    interleaveExpectKeyWord(chars, lineInfo, "Any");
    interleave(chars, lineInfo);
    semicolon(chars, lineInfo);
    // Declaring A and then B gives B, A. absynType passes the same list twice, so variables
    // declared after the outputs end up ahead of those before the inputs.
    tv.insert(tv.begin(), std::move(name));  // the last declared first
    // Looks ahead on copies, so that white space after the last declaration is left for the
    // caller.
    Chars c = chars;
    LineInfo l = lineInfo;
    interleave(c, l);
    if (!atKeyword(c, "replaceable")) return;
    chars = c;
    lineInfo = l;
  }
}

// Fields up to the "end" of a record.
TypedIdents typeDecls(Chars& chars, LineInfo& lineInfo) {
  TypedIdents out;
  for (;;) {
    // The "end" stays unread, because recordType hands it to endDefIdent.
    if (atKeyword(chars, "end")) return out;
    TypeSignature t;
    // Text that starts no type also ends the fields without an error here; the caller's
    // endDefIdent then meets that text.
    if (!typeSig(chars, lineInfo, t)) return out;
    interleave(chars, lineInfo);
    Ident name = identifierNoOpt(chars, lineInfo);
    interleave(chars, lineInfo);
    stringComment(chars, lineInfo);
    interleave(chars, lineInfo);
    semicolon(chars, lineInfo);
    interleave(chars, lineInfo);
    out.emplace_back(std::move(name), std::move(t));
  }
}

// False means that no "record" stands here and nothing was consumed. After the keyword the result
// is true and errors are found in lineInfo. Both members of out are assigned anew, so a moved-from
// pair may be passed again.
bool recordType(Chars& chars, LineInfo& lineInfo, std::pair<Ident, TypedIdents>& out) {
  if (!atKeyword(chars, "record")) return false;
  skip(chars, 6);
  interleave(chars, lineInfo);
  out.first = identifierNoOpt(chars, lineInfo);
  interleave(chars, lineInfo);
  stringComment(chars, lineInfo);
  interleave(chars, lineInfo);
  out.second = typeDecls(chars, lineInfo);
  interleave(chars, lineInfo);
  endDefIdent(chars, lineInfo, out.first);
  return true;
}

// Tries each kind of definition by its keyword and returns false, with the position unchanged, if
// none fits. The end of a package's definitions is found this way in absynDef.
bool absynType(Chars& chars, LineInfo& lineInfo, std::pair<Ident, A::TypeDefinition>& out) {
  if (atKeyword(chars, "uniontype")) {
    skip(chars, 9);
    interleave(chars, lineInfo);
    out.first = identifierNoOpt(chars, lineInfo);
    interleave(chars, lineInfo);
    stringComment(chars, lineInfo);
    interleave(chars, lineInfo);
    std::vector<std::pair<Ident, TypedIdents>> recs;
    std::pair<Ident, TypedIdents> rec;
    // rec is moved from in each round and filled again by recordType before its next use.
    while (recordType(chars, lineInfo, rec)) {
      recs.push_back(std::move(rec));
      interleave(chars, lineInfo);
    }
    interleave(chars, lineInfo);
    endDefIdent(chars, lineInfo, out.first);
    out.second = A::UNION_DEF{std::move(recs)};
    return true;
  }
  // A record outside a union type becomes a definition of its own. When recordType fails it has
  // consumed nothing, so the tests below see the same position.
  std::pair<Ident, TypedIdents> rec;
  if (recordType(chars, lineInfo, rec)) {
    out.first = std::move(rec.first);
    out.second = A::RECORD_DEF{std::move(rec.second)};
    return true;
  }
  if (atKeyword(chars, "function")) {
    skip(chars, 8);
    interleave(chars, lineInfo);
    out.first = identifierNoOpt(chars, lineInfo);
    interleave(chars, lineInfo);
    stringComment(chars, lineInfo);
    interleave(chars, lineInfo);
    std::vector<Ident> tv;
    // Type variables may stand before the inputs or after the outputs; both places fill tv.
    typeVars(chars, lineInfo, tv);
    interleave(chars, lineInfo);
    // All inputs must come before the outputs, as each group is read once.
    TypedIdents ins = funArgs(chars, lineInfo, "input");
    interleave(chars, lineInfo);
    TypedIdents outs = funArgs(chars, lineInfo, "output");
    interleave(chars, lineInfo);
    typeVars(chars, lineInfo, tv);
    interleave(chars, lineInfo);
    endDefIdent(chars, lineInfo, out.first);
    out.second = A::FUNCTION_DEF{std::move(ins), std::move(outs), std::move(tv)};
    return true;
  }
  if (atKeyword(chars, "type")) {
    skip(chars, 4);
    interleave(chars, lineInfo);
    out.first = identifierNoOpt(chars, lineInfo);
    interleaveExpectChar(chars, lineInfo, '=');
    interleave(chars, lineInfo);
    TypeSignature t = typeSigNoOpt(chars, lineInfo);
    interleave(chars, lineInfo);
    stringComment(chars, lineInfo);
    interleave(chars, lineInfo);
    semicolon(chars, lineInfo);
    out.second = A::ALIAS_DEF{std::move(t)};
    return true;
  }
  if (atKeyword(chars, "constant")) {
    skip(chars, 8);
    interleave(chars, lineInfo);
    // Here the type comes before the name, the reverse of an alias. No value is read: after the
    // name and an optional comment a semicolon is expected.
    TypeSignature t = typeSigNoOpt(chars, lineInfo);
    interleave(chars, lineInfo);
    out.first = identifierNoOpt(chars, lineInfo);
    interleave(chars, lineInfo);
    stringComment(chars, lineInfo);
    interleave(chars, lineInfo);
    semicolon(chars, lineInfo);
    out.second = A::CONSTANT_DEF{std::move(t)};
    return true;
  }
  return false;
}

}  // namespace

// The comment is optional, so without an opening quote nothing happens.
void stringComment(Chars& chars, LineInfo& lineInfo) {
  if (!startsWith(chars, '"')) return;
  Chars c = chars.substr(1);
  LineInfo l = lineInfo;
  std::optional<std::string> err = stringCommentRest(c, l);
  // chars still points at the opening quote, which is where an unmatched comment is reported; it
  // may move on only after this call.
  lineInfo = parseErrorPrevPositionOpt(chars, lineInfo, l, err, true);
  chars = c;
}

// Works on copies, so a "public" or "protected" without a "package" behind it leaves the arguments
// unchanged. From "package" on the result is true, and errors are carried in lineInfo.
bool absynDef(Chars& chars, LineInfo& lineInfo, TypeView& view) {
  Chars c = chars;
  LineInfo l = lineInfo;
  // A package with neither keyword counts as "public"; only "protected" clears the flag.
  bool isDefault = true;
  if (atKeyword(c, "public")) {
    skip(c, 6);
  } else if (atKeyword(c, "protected")) {
    skip(c, 9);
    isDefault = false;
  }
  interleave(c, l);
  if (!atKeyword(c, "package")) return false;
  skip(c, 7);
  interleave(c, l);
  PathIdent path = pathIdentNoOpt(c, l);
  interleave(c, l);
  stringComment(c, l);
  interleave(c, l);
  std::vector<std::pair<Ident, A::TypeDefinition>> types;
  for (;;) {
    std::pair<Ident, A::TypeDefinition> t;
    if (!absynType(c, l, t)) break;
    types.push_back(std::move(t));
    interleave(c, l);
  }
  interleave(c, l);
  endDefPathIdent(c, l, path);
  chars = c;
  lineInfo = l;
  view = A::TYPE_VIEW{std::move(path), isDefault, std::move(types)};
  return true;
}

// Appends to what astDefs already holds. White space before a leading "public" or "protected" must
// have been skipped by the caller, since absynDef tests those words first.
void typeviewDefs(Chars& chars, LineInfo& lineInfo, std::vector<TypeView>& astDefs) {
  TypeView view;
  while (absynDef(chars, lineInfo, view)) {
    astDefs.push_back(std::move(view));
    interleave(chars, lineInfo);
  }
}

// True does not mean that the file parsed without errors: they are in fileLineInfo, and a missing
// file shows in message. On false, neither of the two is set.
bool typeviewDefsFromFile(const std::string& fileName, std::vector<TypeView>& astDefs, LineInfo& fileLineInfo,
                          std::optional<std::string>& message) {
  OpenedFile f;
  if (!openFile(fileName, f)) {
    Debug::fprint("failtrace", "Parse error - TplParser.typeviewDefsFromFile failed for file '" + fileName + "'.\n");
    return false;
  }
  Chars c = f.chars;
  LineInfo l = f.lineInfo;
  interleave(c, l);
  typeviewDefs(c, l, astDefs);
  // typeviewDefs stops quietly at the first text that starts no package, so text left over has to
  // be caught here.
  interleaveExpectEndOfFile(c, l);
  // The file's text goes with this call: only its errors are handed back.
  l.lineStartChars = Chars();
  fileLineInfo = l;
  message = f.message;
  return true;
}

}  // namespace TplParser

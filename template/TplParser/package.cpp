// The template package: the file's frame, the loop of definitions with its
// recovery, the heads of constants and templates, and the closing names.
#include <algorithm>

#include "template/TplParser/Internal.hpp"
#include "util/Debug.hpp"

namespace TplParser {

using namespace detail;
namespace A = TplAbsyn;

// Errors met on the way are collected in lineInfo while reading goes on with placeholders. Only
// printAndFailIfError turns them into a failure, which is why it runs after the check for the end
// of the file: one run can then report several errors.
TemplatePackage templPackageFromFile(const std::string& fileName) {
  auto failed = [&]() {
    Debug::fprint("failtrace", "Parse error - TplParser.templPackageFromFile failed for file '" + fileName + "'.\n");
    fail();
  };
  OpenedFile f;
  if (!openFile(fileName, f)) failed();
  // A message from opening the file becomes the first entry in the line info, before any text is
  // read.
  LineInfo lineInfo = parseErrorPrevPositionOpt(f.chars, f.lineInfo, f.lineInfo, f.message, true);
  Chars chars = f.chars;
  TemplatePackage package;
  if (!templPackage(chars, lineInfo, package)) failed();
  interleaveExpectEndOfFile(chars, lineInfo);
  try {
    printAndFailIfError(lineInfo);
  } catch (const Failure&) {
    // The failure is caught only to add the trace line with the file name before failing again.
    failed();
  }
  return package;
}

// Reads the frame in a fixed order: "spackage" and the name, an optional comment string, the
// definitions, then "end" with the same name and ";". A missing part is recorded in lineInfo and
// reading continues with the next one.
bool templPackage(Chars& chars, LineInfo& lineInfo, TemplatePackage& package) {
  interleaveExpectKeyWord(chars, lineInfo, "spackage");
  interleave(chars, lineInfo);
  PathIdent name = pathIdentNoOpt(chars, lineInfo);
  interleave(chars, lineInfo);
  stringComment(chars, lineInfo);
  interleave(chars, lineInfo);
  std::vector<TypeView> views;
  std::vector<std::pair<Ident, TemplateDefinition>> defs;
  definitions(chars, lineInfo, views, defs);
  interleave(chars, lineInfo);
  // Has to run before the package is built, because the name is moved into the package there.
  endDefPathIdent(chars, lineInfo, name);
  package = A::TEMPLATE_PACKAGE{std::move(name), std::move(views), std::move(defs)};
  return true;
}

namespace {

// A "typeview" import at the position after the word and its white space:
// read (the loop goes on), not an import after all (the word is read as an
// ordinary definition), or the end of the definitions (no file name).
enum class Import { Read, NotAnImport, EndsDefinitions };
Import typeviewImport(Chars& chars, LineInfo& lineInfo, std::vector<TypeView>& astDefs) {
  // The start is kept so that errors about the import can be placed at the file name, while c and
  // l move on.
  const Chars p = chars;
  const LineInfo pl = lineInfo;
  Chars c = p;
  LineInfo l = pl;
  std::vector<std::string> lines;
  if (!stringConstant(c, l, lines)) {
    // The position stays where the file name was expected, and the caller ends the loop of
    // definitions there.
    lineInfo = parseError(p, pl, "Expected a file name (a string constant) at the position.", true);
    return Import::EndsDefinitions;
  }
  if (!wasFatalError(l)) {
    std::string fileName;
    // stringConstant delivers the lines last first, so they are joined backwards.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) fileName += *it;
    LineInfo viewInfo;
    std::optional<std::string> message;
    if (typeviewDefsFromFile(fileName, astDefs, viewInfo, message)) {
      // The message about the file is placed at the name in the importing text; the errors found
      // inside the imported file are then merged in, so both travel on in one line info.
      l = parseErrorPrevPositionOpt(p, pl, l, message, false);
      l = mergeErrors(l, viewInfo);
      interleave(c, l);
      chars = c;
      lineInfo = l;
      return Import::Read;
    }
  }
  // Reached without a fatal error only when the type-view file could not be read in. The position
  // is left alone for the caller.
  if (!wasFatalError(l)) return Import::NotAnImport;
  // After a fatal error no type-view file is read.
  interleave(c, l);
  chars = c;
  lineInfo = l;
  return Import::Read;
}

// Fills `def` in every case and returns true, with a placeholder constant if neither form fits.
bool templDef_Constant(Chars& chars, LineInfo& lineInfo, TemplateDefinition& def) {
  // After "=": the white space is skipped, then a string or a literal constant.
  const Chars afterEq = chars;
  const LineInfo afterEqInfo = lineInfo;
  Chars c = chars;
  LineInfo l = lineInfo;
  interleave(c, l);
  {
    Chars c2 = c;
    LineInfo l2 = l;
    std::vector<std::string> lines;
    Tpl::StringToken tok;
    // Both steps must succeed before the position moves. If the string is read but makes no token,
    // c2 and l2 are dropped and the literal is tried from the same place.
    if (stringConstant(c2, l2, lines) && makeStrTokFromRevStrList(lines, tok)) {
      chars = c2;
      lineInfo = l2;
      def = A::TOKEN_CONSTANT{std::move(tok)};
      return true;
    }
  }
  std::string text;
  TypeSignature type;
  if (literalConstant(c, l, text, type)) {
    chars = c;
    lineInfo = l;
    def = A::LITERAL_CONSTANT{std::move(text), std::move(type)};
    return true;
  }
  // Reported right after the "=", where reading goes on.
  lineInfo = parseError(afterEq, at(afterEqInfo, l), "Expected a constant definition after the '='.", true);
  chars = afterEq;
  def = A::LITERAL_CONSTANT{"#error#", A::UNRESOLVED_TYPE{"#Error#"}};
  return true;
}

}  // namespace

// Reads imports, type views and templates in any order until "end" or something that begins none
// of them. Every turn of the loop consumes at least one word, so it also comes to an end on faulty
// input.
void definitions(Chars& chars, LineInfo& lineInfo, std::vector<TypeView>& astDefs,
                 std::vector<std::pair<Ident, TemplateDefinition>>& templateDefs) {
  for (;;) {
    if (atKeyword(chars, "typeview")) {
      // Only a copy moves past the 8 characters of "typeview". If it proves to be no import,
      // `chars` still stands before the word, and the readings below see it as an ordinary name.
      Chars c = chars.substr(8);
      LineInfo l = lineInfo;
      interleave(c, l);
      const Import r = typeviewImport(c, l, astDefs);
      if (r == Import::EndsDefinitions) {
        chars = c;
        lineInfo = l;
        return;
      }
      if (r == Import::Read) {
        chars = c;
        lineInfo = l;
        continue;
      }
    }
    // The "end" is left in place for endDefPathIdent. Without this test templDef would take it as
    // the name of a template.
    if (atKeyword(chars, "end")) return;
    {
      TypeView view;
      // Has to come before templDef, which accepts any identifier as a name and so leaves nothing
      // for a later attempt.
      if (absynDef(chars, lineInfo, view)) {
        astDefs.push_back(std::move(view));
        interleave(chars, lineInfo);
        continue;
      }
    }
    Ident name;
    TemplateDefinition def;
    // No error is recorded here. In templPackage the missing "end" is reported right afterwards by
    // endDefPathIdent.
    if (!templDef(chars, lineInfo, name, def)) return;
    templateDefs.emplace_back(std::move(name), std::move(def));
    interleave(chars, lineInfo);
  }
}

// Only a missing identifier gives false. Once the name is read the definition counts as found, and
// faults behind it are recorded in lineInfo.
bool templDef(Chars& chars, LineInfo& lineInfo, Ident& name, TemplateDefinition& def) {
  if (!identifier(chars, name)) return false;
  interleave(chars, lineInfo);
  def = templDef_ConstOrTempl(chars, lineInfo);
  return true;
}

// The character after the name decides: "=" starts a constant, "(" the arguments of a template.
// For anything else an error is recorded, nothing is consumed, and a template with no arguments
// and an error body is returned.
TemplateDefinition templDef_ConstOrTempl(Chars& chars, LineInfo& lineInfo) {
  TemplateDefinition def;
  if (startsWith(chars, '=')) {
    skip(chars, 1);
    templDef_Constant(chars, lineInfo, def);
    return def;
  }
  if (startsWith(chars, '(')) {
    Chars c = chars.substr(1);
    LineInfo l = lineInfo;
    interleave(c, l);
    TypedIdents args = templArgs(c, l);
    interleaveExpectChar(c, l, ')');
    interleave(c, l);
    TemplateExp exp;
    std::string lesc, resc;
    if (templDef_AngleOrDolar(c, l, exp, lesc, resc)) {
      chars = c;
      lineInfo = l;
      return A::TEMPLATE_FUNCTION{std::move(args), std::move(lesc), std::move(resc), std::move(exp)};
    }
  }
  lineInfo = parseError(chars, lineInfo, "Expected a template signature or constant definition after the position.",
                        true);
  return A::TEMPLATE_FUNCTION{{}, "", "", errorExp()};
}

// The symbol chooses the escape characters for the body: "::=" gives "<" and ">", "$$=" gives "$"
// on both sides. They are passed to `expression` and also returned, so the template keeps them.
bool templDef_AngleOrDolar(Chars& chars, LineInfo& lineInfo, TemplateExp& exp, std::string& lesc,
                           std::string& resc) {
  char l = '<', r = '>';
  if (chars.substr(0, 3) == "::=") {
    skip(chars, 3);
    interleave(chars, lineInfo);
  } else if (chars.substr(0, 3) == "$$=") {
    skip(chars, 3);
    interleave(chars, lineInfo);
    l = r = '$';
  } else {
    // The body is still read after this error, with "<" and ">" as escapes.
    lineInfo = parseError(chars, lineInfo, "Expected '::=' symbol (or '$$=') before a template definition at the position.",
                          false);
  }
  expression(chars, lineInfo, l, r, false, exp);
  lesc = std::string(1, l);
  resc = std::string(1, r);
  return true;
}

// "()" yields an empty list, since no type stands at the position. "(T, U b)" yields it of type T
// and b of type U: only the first argument may go without a name.
TypedIdents templArgs(Chars& chars, LineInfo& lineInfo) {
  std::pair<Ident, TypeSignature> first;
  if (!templArg0(chars, lineInfo, first)) return {};
  interleave(chars, lineInfo);
  TypedIdents out{std::move(first)};
  for (auto& a : templArgs_rest(chars, lineInfo)) out.push_back(std::move(a));
  return out;
}

bool templArg0(Chars& chars, LineInfo& lineInfo, std::pair<Ident, TypeSignature>& arg) {
  TypeSignature t;
  if (!typeSig(chars, lineInfo, t)) return false;
  interleave(chars, lineInfo);
  arg = {implicitArgName(chars), std::move(t)};
  return true;
}

// Each argument here needs both a type and a name; a missing one is recorded as an error and the
// loop goes on with the next ",".
TypedIdents templArgs_rest(Chars& chars, LineInfo& lineInfo) {
  TypedIdents out;
  while (startsWith(chars, ',')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    TypeSignature t = typeSigNoOpt(chars, lineInfo);
    interleave(chars, lineInfo);
    Ident name = argName_nonIt(chars, lineInfo);
    interleave(chars, lineInfo);
    out.emplace_back(std::move(name), std::move(t));
  }
  return out;
}

// A first argument written explicitly as "it" gives the same result as one without a name.
Ident implicitArgName(Chars& chars) {
  Ident id;
  if (identifier(chars, id)) return id;
  return "it";
}

Ident argName_nonIt(Chars& chars, LineInfo& lineInfo) {
  // Tested before identifierNoOpt, which would accept "it" as an ordinary name and let it clash
  // with the implicit first argument.
  if (atKeyword(chars, "it")) {
    lineInfo = parseError(chars, lineInfo,
                          "Implicit argument 'it' appeared at non-first position in the template argument list. "
                          "'it' can be explicitly only as the first argument.",
                          false);
    // The word is consumed so that the next "," or ")" is found, and the placeholder keeps the
    // argument's place in the list.
    skip(chars, 2);
    return "#Error-displaced it#";
  }
  return identifierNoOpt(chars, lineInfo);
}

namespace {
// The closing "end", the name (readName tells whether it is the expected one
// and gives both names' texts otherwise) and the ";".
template <class ReadName>
void endDef(Chars& chars, LineInfo& lineInfo, ReadName readName) {
  if (!atKeyword(chars, "end")) {
    lineInfo = parseError(chars, lineInfo, "Expected 'end' keyword at the position.", true);
    // Without "end" neither a name nor a ";" is looked for, which avoids further errors from the
    // same cause.
    return;
  }
  skip(chars, 3);
  interleave(chars, lineInfo);
  // Kept so that the message for a wrong name starts at that name and not behind it.
  const Chars q = chars;
  const LineInfo ql = lineInfo;
  std::string expected, found;
  if (!readName(chars, lineInfo, expected, found)) {
    lineInfo = parseErrorPrevPosition(
        q, ql, lineInfo, "Unmatched ident for 'end'. Expected '" + expected + "', but '" + found + "' found instead.",
        false);
  }
  interleave(chars, lineInfo);
  // Checked even after a wrong name, which has been consumed by then.
  semicolon(chars, lineInfo);
}
}  // namespace

// Compares the paths part by part, so white space or comments around a "." make no difference. The
// texts are built only for a mismatch.
void endDefPathIdent(Chars& chars, LineInfo& lineInfo, const PathIdent& expected) {
  endDef(
      chars, lineInfo,
      [&](Chars& c, LineInfo& l, std::string& e, std::string& f) {
        PathIdent name = pathIdentNoOpt(c, l);
        if (name == expected) return true;
        e = pathString(expected);
        f = pathString(name);
        return false;
      });
}

// Reads a single identifier, not a path: for "end A.B;" the name is A, and the "." is then
// reported as a missing semicolon.
void endDefIdent(Chars& chars, LineInfo& lineInfo, const Ident& expected) {
  endDef(
      chars, lineInfo,
      [&](Chars& c, LineInfo& l, std::string& e, std::string& f) {
        Ident name = identifierNoOpt(c, l);
        if (name == expected) return true;
        e = expected;
        f = name;
        return false;
      });
}

}  // namespace TplParser

// The template parser: a Quillet template file, or a type-view file, read
// into the template syntax tree, with line and column positions and the
// error messages printed at the end.
//
// The characters are read where they stand: `Chars` is the rest of the text
// from the current position (a suffix of the text the parse started on,
// which the caller keeps alive). A parsing function takes the characters and
// the line information by reference and advances them; a function that
// "fails" (the caller tries its next alternative) returns false and leaves
// both exactly as they were, so nothing a failed attempt consumed or
// recorded survives. Errors are recorded in the line information and
// parsing goes on; after the first fatal error nothing more is recorded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/SharedList.hpp"
#include "base/Union.hpp"
#include "template/Tpl.hpp"
#include "template/TplAbsyn.hpp"

namespace TplParser {

using TplAbsyn::Ident;
using TplAbsyn::MatchCase;
using TplAbsyn::MatchingExp;
using TplAbsyn::PathIdent;
using TplAbsyn::TemplateDefinition;
using TplAbsyn::TemplateExp;
using TplAbsyn::TemplatePackage;
using TplAbsyn::TypedIdents;
using TplAbsyn::TypeSignature;
using TplAbsyn::TypeView;

using Chars = std::string_view;

// Columns of a tab in positions (a tab always adds 4; there are no tab stops).
inline constexpr long TabSpaces = 4;

// The end of every block comment of one text, computed once per text.
struct CommentEnds;

struct ERROR_INFO {
  std::string fileName;
  SharedList<std::string> errors;  // formatted messages, newest first
  bool isFatal;
  std::shared_ptr<CommentEnds> commentEnds;  // of the text the parse started on
  bool operator==(const ERROR_INFO& o) const {
    return fileName == o.fileName && errors == o.errors && isFatal == o.isFatal;
  }
};
struct ErrorInfo : Union<ERROR_INFO> {
  using Union::Union;
};

struct LINE_INFO {
  ErrorInfo errorInfo;
  long lineNumber;     // 1-based
  long lineEndColumn;  // 1 + the width of the current line
  Chars lineStartChars;  // the text from the first character of the current line
  bool operator==(const LINE_INFO& o) const {
    return errorInfo == o.errorInfo && lineNumber == o.lineNumber && lineEndColumn == o.lineEndColumn &&
           lineStartChars.data() == o.lineStartChars.data() && lineStartChars.size() == o.lineStartChars.size();
  }
};
using LineInfo = LINE_INFO;

// --- input, positions and error reporting ---------------------------------------------------
long charsTillEndOfLine(Chars chars, long n);
// (line, column) of the position; the column counts a tab as 4.
std::pair<long, long> getPosition(Chars chars, const LineInfo& lineInfo);
LineInfo makeStartLineInfo(Chars chars, const std::string& fileName);
LineInfo parseError(Chars chars, const LineInfo& lineInfo, const std::string& message, bool isFatal);
LineInfo parseErrorPrevPosition(Chars earlierChars, const LineInfo& earlier, const LineInfo& current,
                                const std::string& message, bool isFatal);
LineInfo parseErrorPrevPositionOpt(Chars earlierChars, const LineInfo& earlier, const LineInfo& current,
                                   const std::optional<std::string>& message, bool isFatal);
LineInfo mergeErrors(const LineInfo& lineInfo, const LineInfo& other);
bool wasFatalError(const LineInfo& lineInfo);
// The messages oldest first.
std::vector<std::string> errorMessages(const LineInfo& lineInfo);
// Prints the final report on standard output; fails when errors were recorded.
void printAndFailIfError(const LineInfo& lineInfo);

// A file read for parsing; its text stays where it is while the result lives.
struct OpenedFile {
  std::unique_ptr<std::string> text;
  Chars chars;
  LineInfo lineInfo;
  std::optional<std::string> message;  // "No such file '...'." for a missing file
};
// False when the file exists but cannot be read (the reply texts of
// System.readFile are never parsed as a template).
bool openFile(const std::string& fileName, OpenedFile& out);

// --- white space, comments, keywords and identifiers ------------------------------------------
void interleave(Chars& chars, LineInfo& lineInfo);
bool newLine(Chars& chars, LineInfo& lineInfo);
// After "/*": consumes through the matching "*/"; false when it is not closed.
bool comment(Chars& chars, LineInfo& lineInfo);
void toEndOfLine(Chars& chars, LineInfo& lineInfo);
void expectChar(Chars& chars, LineInfo& lineInfo, char c);
void interleaveExpectChar(Chars& chars, LineInfo& lineInfo, char c);
void interleaveExpectKeyWord(Chars& chars, LineInfo& lineInfo, std::string_view keyword);
void interleaveExpectEndOfFile(Chars& chars, LineInfo& lineInfo);
void semicolon(Chars& chars, LineInfo& lineInfo);
bool afterKeyword(Chars chars);
bool takeKeywordChars(Chars& chars, std::string_view keyword);
// The keyword and what follows it accepted: consumed, true; else false.
bool isKeyword(Chars& chars, std::string_view keyword);
bool identifier(Chars& chars, std::string& ident);
std::string identifier_rest(Chars& chars);
std::string identifierNoOpt(Chars& chars, LineInfo& lineInfo);
bool pathIdent(Chars& chars, LineInfo& lineInfo, PathIdent& path);
PathIdent pathIdentNoOpt(Chars& chars, LineInfo& lineInfo);
PathIdent pathIdentPath(Chars& chars, LineInfo& lineInfo, const std::string& firstIdent);
// "a.b.c" for a path (parts joined by ".").
std::string pathString(const PathIdent& path);

// --- template package and definitions -----------------------------------------------------------
// The package of a file read without any recorded error; fails after the
// errors were printed.
TemplatePackage templPackageFromFile(const std::string& fileName);
bool templPackage(Chars& chars, LineInfo& lineInfo, TemplatePackage& package);
// The lists in reading order.
void definitions(Chars& chars, LineInfo& lineInfo, std::vector<TypeView>& astDefs,
                 std::vector<std::pair<Ident, TemplateDefinition>>& templateDefs);
bool templDef(Chars& chars, LineInfo& lineInfo, Ident& name, TemplateDefinition& def);
TemplateDefinition templDef_ConstOrTempl(Chars& chars, LineInfo& lineInfo);
bool templDef_AngleOrDolar(Chars& chars, LineInfo& lineInfo, TemplateExp& exp, std::string& lesc,
                           std::string& resc);
TypedIdents templArgs(Chars& chars, LineInfo& lineInfo);
bool templArg0(Chars& chars, LineInfo& lineInfo, std::pair<Ident, TypeSignature>& arg);
TypedIdents templArgs_rest(Chars& chars, LineInfo& lineInfo);
Ident implicitArgName(Chars& chars);
Ident argName_nonIt(Chars& chars, LineInfo& lineInfo);
void endDefPathIdent(Chars& chars, LineInfo& lineInfo, const PathIdent& expected);
void endDefIdent(Chars& chars, LineInfo& lineInfo, const Ident& expected);

// --- literal constants ---------------------------------------------------------------------------
// A string constant as a reversed line list (newest line first).
bool stringConstant(Chars& chars, LineInfo& lineInfo, std::vector<std::string>& lines);
bool escChar(char c, char& stands);
char rightVerbatimConstQuote(char c);
bool makeStrTokFromRevStrList(const std::vector<std::string>& lines, Tpl::StringToken& tok);
bool literalConstant(Chars& chars, LineInfo& lineInfo, std::string& text, TypeSignature& litType);

// --- type signatures -----------------------------------------------------------------------------
bool typeSig(Chars& chars, LineInfo& lineInfo, TypeSignature& type);
TypeSignature typeSigNoOpt(Chars& chars, LineInfo& lineInfo);
TypeSignature typeSigFromPathIdent(const PathIdent& path);

// --- expressions (lesc and resc: the escape delimiters of the template text in force) -------------
bool expression(Chars& chars, LineInfo& lineInfo, char lesc, char resc, bool isOptional, TemplateExp& exp);
TemplateExp expressionWithOpts(Chars& chars, LineInfo& lineInfo, char lesc, char resc);
TemplateExp nonTemplateExprWithOpts(Chars& chars, LineInfo& lineInfo, char lesc, char resc);
TemplateExp nonTemplateExp(Chars& chars, LineInfo& lineInfo, char lesc, char resc);
TemplateExp thenBranch(Chars& chars, LineInfo& lineInfo, char lesc, char resc);
TemplateExp makeEscapedExp(TemplateExp exp, std::vector<TplAbsyn::EscapeOption> options);

// --- template text -------------------------------------------------------------------------------
bool templateExp(Chars& chars, LineInfo& lineInfo, char lesc, char resc, TemplateExp& exp);
void lineIndent(Chars& chars, long& n);
bool takeSpaceAndNewLine(Chars& chars, LineInfo& lineInfo);

// --- template text lines and indentation ---------------------------------------------------------
// The items of one indentation level in text order; the string token being
// collected at its end is kept open as pieces with a pending new line.
struct TextLevel {
  std::vector<TemplateExp> items;
  bool open = false;                // an open string token follows the items
  std::vector<std::string> pieces;  // its pieces in text order
  bool pending = false;             // a line end after the newest piece is still owed
};
// The enclosing levels, innermost last: (indentation, finished items in text order).
using IndentStack = std::vector<std::pair<long, std::vector<TemplateExp>>>;

void addAccStringChars(TextLevel& level, const std::string& accText);
void finalizeLastStringToken(TextLevel& level);
// accText: the text characters of the line in reading order. Return the
// indentation message, if any.
std::optional<std::string> onNewLine(TextLevel& level, IndentStack& indStack, long& actInd, long lineInd,
                                     const std::string& accText);
std::optional<std::string> onEscapedExp(const TemplateExp& exp, TextLevel& level, IndentStack& indStack,
                                        long& actInd, long lineInd, const std::string& accText);
void popIndentStack(TextLevel& level, IndentStack& indStack, long& actInd, long lineInd);
// The finished items of the outermost level, in text order.
std::vector<TemplateExp> onTemplEnd(bool dropLastNewLine, TextLevel& level, IndentStack& indStack, long actInd,
                                    long lineInd, const std::string& accText);

// --- match expressions and patterns --------------------------------------------------------------
bool matchExp(Chars& chars, LineInfo& lineInfo, char lesc, char resc, TemplateExp& exp);
MatchingExp matchBinding(Chars& chars, LineInfo& lineInfo);

// --- type views ------------------------------------------------------------------------------------
// Appends the views of the file; false when the file exists but cannot be read.
bool typeviewDefsFromFile(const std::string& fileName, std::vector<TypeView>& astDefs, LineInfo& fileLineInfo,
                          std::optional<std::string>& message);
void typeviewDefs(Chars& chars, LineInfo& lineInfo, std::vector<TypeView>& astDefs);
bool absynDef(Chars& chars, LineInfo& lineInfo, TypeView& view);
void stringComment(Chars& chars, LineInfo& lineInfo);

}  // namespace TplParser

// Template text: "<<" ... ">>" and "'" ... "'", with escapes, statement
// escapes, escaped characters and the layout of its lines. The scanner runs
// as a loop over the characters; line, escape and end bookkeeping is done by
// the indentation builder.
#include "template/TplParser/Internal.hpp"

namespace TplParser {

using namespace detail;
namespace A = TplAbsyn;

void lineIndent(Chars& chars, long& n) {
  size_t i = 0;
  for (; i < chars.size(); ++i) {
    if (chars[i] == ' ')
      n += 1;
    else if (chars[i] == '\t')
      n += TabSpaces;
    else
      break;
  }
  skip(chars, i);
}

bool takeSpaceAndNewLine(Chars& chars, LineInfo& lineInfo) {
  Chars c = chars;
  size_t i = 0;
  while (i < c.size() && (c[i] == ' ' || c[i] == '\t')) ++i;
  skip(c, i);
  LineInfo l = lineInfo;
  if (!newLine(c, l)) return false;
  chars = c;
  lineInfo = l;
  return true;
}

namespace {

TemplateExp makeTemplateFromExpList(std::vector<TemplateExp> items, const char* open, const char* close) {
  if (items.empty()) return stringConst("");
  if (items.size() == 1) return std::move(items[0]);
  return A::TEXT_BLOCK{std::move(items), open, close};
}

// After an escape that was the first thing on its line, the rest of that
// line and its line end are dropped and the next line's indentation read.
void dropNewLineAfterEmptyExp(Chars& chars, LineInfo& lineInfo, long& lineInd, const std::string& acc) {
  if (!acc.empty()) return;
  if (!takeSpaceAndNewLine(chars, lineInfo)) return;
  lineInd = 0;
  lineIndent(chars, lineInd);
}

struct Scanner {
  Chars chars;
  LineInfo lineInfo;
  char lesc;
  char resc;
  bool isSingleQuote;
  TextLevel level;
  IndentStack indStack;
  long actInd;
  long lineInd;
  std::string acc;  // text characters of the current line, in reading order

  // Records an indentation message at column 1 of the line where `before` begins.
  void report(const LineInfo& before, const std::optional<std::string>& err) {
    lineInfo = parseErrorPrevPositionOpt(before.lineStartChars, before, lineInfo, err, false);
  }
  void startLine() {
    lineInd = 0;
    lineIndent(chars, lineInd);
    acc.clear();
  }

  TemplateExp run() {
    for (;;) {
      const LineInfo before = lineInfo;
      if (startsWith(chars, lesc, '#')) {
        skip(chars, 2);
        interleave(chars, lineInfo);
        TemplateExp st = nonTemplateExprWithOpts(chars, lineInfo, lesc, resc);
        interleaveExpectChar(chars, lineInfo, '#');
        expectChar(chars, lineInfo, resc);
        long ind = lineInd;
        dropNewLineAfterEmptyExp(chars, lineInfo, ind, acc);
        report(before, onEscapedExp(st, level, indStack, actInd, ind, acc));
        lineInd = actInd;
        acc.clear();
        continue;
      }
      if (startsWith(chars, lesc)) {
        skip(chars, 1);
        interleave(chars, lineInfo);
        if (startsWith(chars, resc)) {
          skip(chars, 1);
          dropNewLineAfterEmptyExp(chars, lineInfo, lineInd, acc);
          continue;
        }
        TemplateExp e = expressionWithOpts(chars, lineInfo, lesc, resc);
        interleaveExpectChar(chars, lineInfo, resc);
        report(before, onEscapedExp(e, level, indStack, actInd, lineInd, acc));
        lineInd = actInd;
        acc.clear();
        continue;
      }
      if (newLine(chars, lineInfo)) {
        report(before, onNewLine(level, indStack, actInd, lineInd, acc));
        startLine();
        continue;
      }
      if (isSingleQuote && startsWith(chars, '\'')) {
        skip(chars, 1);
        return makeTemplateFromExpList(onTemplEnd(false, level, indStack, actInd, lineInd, acc), "'", "'");
      }
      if (chars.size() >= 2 && chars[0] == '\\' &&
          (chars[1] == '\\' || chars[1] == '\'' || chars[1] == lesc || chars[1] == resc)) {
        acc += chars[1];
        skip(chars, 2);
        continue;
      }
      if (!isSingleQuote && startsWith(chars, '>', '>')) {
        skip(chars, 2);
        return makeTemplateFromExpList(onTemplEnd(true, level, indStack, actInd, lineInd, acc), "<<", ">>");
      }
      if (chars.empty()) {
        lineInfo = parseError(chars, lineInfo, "Not able to parse the text template expression from the point.", true);
        return errorExp();
      }
      acc += chars[0];
      skip(chars, 1);
    }
  }
};

}  // namespace

bool templateExp(Chars& chars, LineInfo& lineInfo, char lesc, char resc, TemplateExp& exp) {
  RuntimeOptions::enter("TplParser.templateExp");
  Scanner s{chars, lineInfo, lesc, resc, false, {}, {}, 0, 0, {}};
  if (startsWith(chars, '\'')) {
    s.isSingleQuote = true;
    skip(s.chars, 1);
    s.startLine();
  } else if (startsWith(chars, '<', '<')) {
    Chars lineStart = lineInfo.lineStartChars;
    long baseInd = 0;
    lineIndent(lineStart, baseInd);
    skip(s.chars, 2);
    s.actInd = baseInd;
    if (takeSpaceAndNewLine(s.chars, s.lineInfo)) {
      // That first line end is not part of the text.
      s.startLine();
    } else {
      // Blanks right after "<<" count as indentation beyond the base.
      long n = 0;
      lineIndent(s.chars, n);
      s.lineInd = baseInd + n;
    }
  } else {
    return false;
  }
  exp = s.run();
  chars = s.chars;
  lineInfo = s.lineInfo;
  return true;
}

}  // namespace TplParser

// Expressions: constants, template text, conditions, matches, lists,
// parenthesised expressions with options, names and calls, the tails ":",
// "+" and "of", the "#" statement sequences and escape options.
#include "template/TplParser/Internal.hpp"

namespace TplParser {

using namespace detail;
namespace A = TplAbsyn;

namespace detail {
// Parses expressions by recursive descent: expression_base reads one operand, and expression
// gathers the tails behind it and folds them into a tree. Statements after "#" go through
// nonTemplateExp, and parenthesised forms through expressionWithOpts, which adds the separator and
// the ";" options. Alternatives that may fail late work on copies of the position and line
// information and store them back only on success. Where an expression is required but missing, a
// fatal error is recorded and the shared node from errorExp, built on first use and never freed,
// takes its place, so callers still get a complete tree.
const TemplateExp& errorExp() {
  static const auto* e = new TemplateExp(A::ERROR_EXP{});
  return *e;
}
TemplateExp stringConst(const std::string& s) { return A::TOKEN_TEXT{Tpl::ST_STRING{s}}; }
// The pattern of a plain ":" tail, which binds each matched value to the name "it".
const MatchingExp& itMatch() {
  static const auto* m = new MatchingExp(A::BIND_MATCH{"it"});
  return *m;
}
}  // namespace detail

namespace {

// For places where an expression must follow. With isOptional false, expression returns true in
// every case and reports a missing operand itself, so its result needs no check.
TemplateExp readExp(Chars& chars, LineInfo& lineInfo, char lesc, char resc) {
  TemplateExp e;
  expression(chars, lineInfo, lesc, resc, false, e);
  return e;
}

// "," and an expression, as long as a "," follows.
std::vector<TemplateExp> expressionList_rest(Chars& chars, LineInfo& lineInfo, char lesc, char resc) {
  std::vector<TemplateExp> out;
  while (startsWith(chars, ',')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    out.push_back(readExp(chars, lineInfo, lesc, resc));
    // The loop test looks at the very next character, so space before a following "," has to be
    // consumed here.
    interleave(chars, lineInfo);
  }
  return out;
}

// Fails only when no "(" stands at the position, so callers skip space first and "f (x)" is a call
// too. Once "(" is consumed there is no way back: later problems are recorded as errors and the
// result stays true.
bool funCall(Chars& chars, LineInfo& lineInfo, const PathIdent& fname, char lesc, char resc, TemplateExp& exp) {
  if (!startsWith(chars, '(')) return false;
  skip(chars, 1);
  interleave(chars, lineInfo);
  std::vector<TemplateExp> args;
  if (startsWith(chars, ')')) {
    skip(chars, 1);
  } else {
    args.push_back(readExp(chars, lineInfo, lesc, resc));
    interleave(chars, lineInfo);
    for (TemplateExp& e : expressionList_rest(chars, lineInfo, lesc, resc)) args.push_back(std::move(e));
    interleaveExpectChar(chars, lineInfo, ')');
  }
  exp = A::FUN_CALL{fname, std::move(args)};
  return true;
}

std::optional<TemplateExp> escOptionExp(Chars& chars, LineInfo& lineInfo, char lesc, char resc) {
  if (!startsWith(chars, '=')) return std::nullopt;
  skip(chars, 1);
  interleave(chars, lineInfo);
  return readExp(chars, lineInfo, lesc, resc);
}

// Reads "; name" or "; name = exp" repeatedly: "; a; b = 1" gives a without a value and b with the
// literal 1.
std::vector<A::EscapeOption> escapedOptions(Chars& chars, LineInfo& lineInfo, char lesc, char resc) {
  std::vector<A::EscapeOption> out;
  while (startsWith(chars, ';')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    std::string name = identifierNoOpt(chars, lineInfo);
    interleave(chars, lineInfo);
    std::optional<TemplateExp> value = escOptionExp(chars, lineInfo, lesc, resc);
    interleave(chars, lineInfo);
    out.emplace_back(std::move(name), std::move(value));
  }
  return out;
}

// Both negated forms set isNot; only the presence of a pattern tells "if not x" from "if x is not
// p".
bool conditionExp(Chars& chars, LineInfo& lineInfo, char lesc, char resc, TemplateExp& exp) {
  if (!atKeyword(chars, "if")) return false;
  skip(chars, 2);
  interleave(chars, lineInfo);
  // condArgExp
  bool isNot = false;
  TemplateExp condition;
  std::optional<MatchingExp> pattern;
  if (atKeyword(chars, "not")) {
    skip(chars, 3);
    interleave(chars, lineInfo);
    isNot = true;
    // No "is" is looked for after a leading "not", so in "if not a is b" the word "is" stands
    // where "then" is expected and causes an error.
    condition = readExp(chars, lineInfo, lesc, resc);
  } else {
    condition = readExp(chars, lineInfo, lesc, resc);
    interleave(chars, lineInfo);
    // condArgRHS
    if (atKeyword(chars, "is")) {
      skip(chars, 2);
      interleave(chars, lineInfo);
      if (atKeyword(chars, "not")) {
        skip(chars, 3);
        interleave(chars, lineInfo);
        isNot = true;
      }
      pattern = matchBinding(chars, lineInfo);
    }
  }
  interleave(chars, lineInfo);
  TemplateExp thenExp = thenBranch(chars, lineInfo, lesc, resc);
  interleave(chars, lineInfo);
  std::optional<TemplateExp> elseExp;
  // An "else" goes to the nearest "if": in "if a then if b then c else d" the inner condition is
  // read first and takes it.
  if (atKeyword(chars, "else")) {
    skip(chars, 4);
    interleave(chars, lineInfo);
    elseExp = readExp(chars, lineInfo, lesc, resc);
  }
  exp = A::IF_EXP{isNot, std::move(condition), std::move(pattern), std::move(thenExp), std::move(elseExp)};
  return true;
}

// Each alternative starts from the same place; a failed one leaves no trace.
bool expression_base(Chars& chars, LineInfo& lineInfo, char lesc, char resc, TemplateExp& exp) {
  {
    Chars c = chars;
    LineInfo l = lineInfo;
    std::vector<std::string> lines;
    Tpl::StringToken tok;
    // Works on copies because the token step can still fail after the string has been consumed.
    if (stringConstant(c, l, lines) && makeStrTokFromRevStrList(lines, tok)) {
      chars = c;
      lineInfo = l;
      exp = A::TOKEN_TEXT{std::move(tok)};
      return true;
    }
  }
  {
    std::string text;
    TypeSignature type;
    // Literals, conditions and matches are tried before names, because their keywords are spelled
    // with identifier letters as well.
    if (literalConstant(chars, lineInfo, text, type)) {
      exp = A::LITERAL_VALUE{std::move(text), std::move(type)};
      return true;
    }
  }
  if (templateExp(chars, lineInfo, lesc, resc, exp)) return true;
  if (conditionExp(chars, lineInfo, lesc, resc, exp)) return true;
  if (matchExp(chars, lineInfo, lesc, resc, exp)) return true;
  if (startsWith(chars, '[')) {
    // From the bracket on, this alternative is committed; a missing item or "]" becomes an error
    // and not a failed attempt.
    skip(chars, 1);
    interleave(chars, lineInfo);
    if (startsWith(chars, ']')) {
      skip(chars, 1);
      exp = A::ARG_LIST{{}};
      return true;
    }
    std::vector<TemplateExp> items{readExp(chars, lineInfo, lesc, resc)};
    interleave(chars, lineInfo);
    for (TemplateExp& e : expressionList_rest(chars, lineInfo, lesc, resc)) items.push_back(std::move(e));
    interleaveExpectChar(chars, lineInfo, ']');
    exp = A::ARG_LIST{std::move(items)};
    return true;
  }
  if (startsWith(chars, '(')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    // Empty parentheses are an expression of their own and are caught here, because
    // expressionWithOpts would report a missing operand.
    if (startsWith(chars, ')')) {
      skip(chars, 1);
      exp = stringConst("");
      return true;
    }
    exp = expressionWithOpts(chars, lineInfo, lesc, resc);
    interleaveExpectChar(chars, lineInfo, ')');
    return true;
  }
  Chars c = chars;
  LineInfo l = lineInfo;
  PathIdent path;
  if (!pathIdent(c, l, path)) return false;
  interleave(c, l);
  // boundValueOrFunCall
  if (!funCall(c, l, path, lesc, resc, exp)) exp = A::BOUND_VALUE{path};
  chars = c;
  lineInfo = l;
  return true;
}

// Further "+" operands, collected only after an operand that stopped in
// front of a "+".
std::vector<TemplateExp> concatExp_rest(Chars& chars, LineInfo& lineInfo, char lesc, char resc) {
  std::vector<TemplateExp> out;
  while (startsWith(chars, '+')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    out.push_back(readExp(chars, lineInfo, lesc, resc));
    interleave(chars, lineInfo);
  }
  return out;
}

// The statements after each "#", then the one expression that ends the sequence.
std::vector<TemplateExp> concatNonTemplExp_rest(Chars& chars, LineInfo& lineInfo, char lesc, char resc) {
  std::vector<TemplateExp> out;
  // In "# a = 1 # b += 2 c" the caller reads the first statement, this loop the second, and the
  // closing readExp takes c. That last expression is mandatory.
  while (startsWith(chars, '#')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    out.push_back(nonTemplateExp(chars, lineInfo, lesc, resc));
    interleave(chars, lineInfo);
  }
  out.push_back(readExp(chars, lineInfo, lesc, resc));
  return out;
}

}  // namespace

bool expression(Chars& chars, LineInfo& lineInfo, char lesc, char resc, bool isOptional, TemplateExp& exp) {
  RuntimeOptions::enter("TplParser.expression");
  Chars c = chars;
  LineInfo l = lineInfo;
  // The operand right of a tail is a whole expression, so tails nest to the
  // right: the left operands wait here and are folded once the last one is read.
  struct Pending {
    // True for the ":" and "of" tails, false for "+", whose pattern is a default value that is not
    // read.
    bool isMap;
    TemplateExp left;
    MatchingExp pattern;
  };
  std::vector<Pending> pending;
  TemplateExp result;
  for (;;) {
    // Checked at each operand position, so a sequence may also follow a tail. It ends the loop
    // because its final expression has already taken its own tails.
    if (startsWith(c, '#')) {
      skip(c, 1);
      interleave(c, l);
      std::vector<TemplateExp> items{nonTemplateExp(c, l, lesc, resc)};
      interleave(c, l);
      for (TemplateExp& e : concatNonTemplExp_rest(c, l, lesc, resc)) items.push_back(std::move(e));
      result = A::TEXT_BLOCK{std::move(items), "#", ""};
      break;
    }
    TemplateExp base;
    if (!expression_base(c, l, lesc, resc, base)) {
      // Only a missing first operand can be a quiet failure. After a tail has been read an operand
      // is owed, and its absence is an error even in optional mode.
      if (pending.empty() && isOptional) return false;
      l = parseError(c, l, "Not able to parse an expression from this point.", true);
      result = errorExp();
      break;
    }
    interleave(c, l);
    if (startsWith(c, ':')) {
      skip(c, 1);
      interleave(c, l);
      pending.push_back(Pending{true, std::move(base), itMatch()});
      continue;
    }
    if (startsWith(c, '+')) {
      skip(c, 1);
      interleave(c, l);
      pending.push_back(Pending{false, std::move(base), MatchingExp()});
      continue;
    }
    // Same as ":" but with an explicit pattern, as in "x of p : body". The keyword test keeps a
    // name like "offset" from matching.
    if (atKeyword(c, "of")) {
      skip(c, 2);
      interleave(c, l);
      MatchingExp pattern = matchBinding(c, l);
      interleaveExpectChar(c, l, ':');
      interleave(c, l);
      pending.push_back(Pending{true, std::move(base), std::move(pattern)});
      continue;
    }
    result = std::move(base);
    break;
  }
  // Folds from the innermost tail outwards. For "a : b + c", a and b are waiting and c is the
  // result: first b and c form a "+" block, then a is mapped over that block. Likewise "a + b + c"
  // becomes a block of a and the block of b and c.
  while (!pending.empty()) {
    Pending p = std::move(pending.back());
    pending.pop_back();
    if (p.isMap) {
      result = A::MAP_EXP{std::move(p.left), std::move(p.pattern), std::move(result)};
      continue;
    }
    interleave(c, l);
    std::vector<TemplateExp> items{std::move(p.left), std::move(result)};
    // The loop above takes each "+" behind an operand it could read, so one is left here only
    // after an operand that failed to parse.
    for (TemplateExp& e : concatExp_rest(c, l, lesc, resc)) items.push_back(std::move(e));
    result = A::TEXT_BLOCK{std::move(items), "+", ""};
  }
  chars = c;
  lineInfo = l;
  exp = std::move(result);
  return true;
}

// Without options the expression comes back unwrapped, so an ESCAPE_EXP has at least one option.
TemplateExp makeEscapedExp(TemplateExp exp, std::vector<A::EscapeOption> options) {
  if (options.empty()) return exp;
  return A::ESCAPE_EXP{std::move(exp), std::move(options)};
}

TemplateExp expressionWithOpts(Chars& chars, LineInfo& lineInfo, char lesc, char resc) {
  TemplateExp e = readExp(chars, lineInfo, lesc, resc);
  interleave(chars, lineInfo);
  std::vector<A::EscapeOption> options;
  TemplateExp sep;
  // Any expression that follows is the separator.
  if (expression(chars, lineInfo, lesc, resc, true, sep)) options.emplace_back("separator", std::move(sep));
  interleave(chars, lineInfo);
  for (A::EscapeOption& o : escapedOptions(chars, lineInfo, lesc, resc)) options.push_back(std::move(o));
  return makeEscapedExp(std::move(e), std::move(options));
}

// Unlike expressionWithOpts, this takes no separator expression, only ";" options.
TemplateExp nonTemplateExprWithOpts(Chars& chars, LineInfo& lineInfo, char lesc, char resc) {
  TemplateExp st = nonTemplateExp(chars, lineInfo, lesc, resc);
  interleave(chars, lineInfo);
  return makeEscapedExp(std::move(st), escapedOptions(chars, lineInfo, lesc, resc));
}

// Tries parentheses, then an assignment to a variable, then a call. Parentheses may nest, each
// pair with options of its own.
TemplateExp nonTemplateExp(Chars& chars, LineInfo& lineInfo, char lesc, char resc) {
  RuntimeOptions::enter("TplParser.nonTemplateExp");
  if (startsWith(chars, '(')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    TemplateExp st = nonTemplateExprWithOpts(chars, lineInfo, lesc, resc);
    interleaveExpectChar(chars, lineInfo, ')');
    return st;
  }
  {
    Chars c = chars;
    LineInfo l = lineInfo;
    std::string id;
    // A leading identifier may turn out to be the start of a call or a dotted path, so it is read
    // on copies and read again below unless "=" or "+=" follows.
    if (identifier(c, id)) {
      interleave(c, l);
      if (startsWith(c, '=')) {
        skip(c, 1);
        interleave(c, l);
        TemplateExp e = readExp(c, l, lesc, resc);
        chars = c;
        lineInfo = l;
        return A::TEXT_CREATE{std::move(id), std::move(e)};
      }
      if (startsWith(c, '+', '=')) {
        skip(c, 2);
        interleave(c, l);
        TemplateExp e = readExp(c, l, lesc, resc);
        chars = c;
        lineInfo = l;
        return A::TEXT_ADD{std::move(id), std::move(e)};
      }
    }
  }
  {
    Chars c = chars;
    LineInfo l = lineInfo;
    PathIdent path;
    TemplateExp call;
    if (pathIdent(c, l, path)) {
      interleave(c, l);
      // A path without an argument list is no statement; it falls through to the error, which
      // leaves the position where the statement began.
      if (funCall(c, l, path, lesc, resc, call)) {
        chars = c;
        lineInfo = l;
        return call;
      }
    }
  }
  lineInfo = parseError(chars, lineInfo,
                        "Expecting a non-template expression: no-return function call or text variable "
                        "creation/addition (var = exp or var += exp) at the position.",
                        true);
  return errorExp();
}

TemplateExp thenBranch(Chars& chars, LineInfo& lineInfo, char lesc, char resc) {
  if (atKeyword(chars, "then")) {
    skip(chars, 4);
    interleave(chars, lineInfo);
  } else {
    // The branch is still read from the same position, so the caller gets an expression even when
    // "then" is missing.
    lineInfo = parseError(chars, lineInfo, "Expected 'then' keyword at the position.", true);
  }
  return readExp(chars, lineInfo, lesc, resc);
}

}  // namespace TplParser

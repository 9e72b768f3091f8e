// Template text lines and indentation: string tokens cut from the text, soft
// new lines after escapes, nested indentation levels, and the close of a
// template.
#include "template/TplParser/Internal.hpp"
#include "util/Debug.hpp"

namespace TplParser {

using namespace detail;
namespace A = TplAbsyn;

namespace {

std::string underMessage(long n) {
  return "Indent level is under the level of the '<<' determined level (by " + std::to_string(n) + " chars).";
}

// The new line owed by the last text line joins that line's piece: {"ab"} becomes {"ab\n"}. If the
// last piece already ends its line, the new line becomes a piece of its own: {"ab\n"} becomes
// {"ab\n", "\n"}.
void applyPendingNewLine(std::vector<std::string>& pieces) {
  if (pieces.empty() || pieces.back().back() == '\n')
    pieces.push_back("\n");
  else
    pieces.back() += '\n';
}

// Open text is newer than the last item, so while text is open no item counts as the head of the
// level.
bool headIs(const TextLevel& level, size_t ctor) {
  return !level.open && !level.items.empty() && level.items.back().ctor() == ctor;
}
bool headIsNewLineConstant(const TextLevel& level) {
  if (!headIs(level, 1)) return false;
  return level.items.back().as<A::TOKEN_TEXT>().token.is<Tpl::ST_NEW_LINE>() != nullptr;
}

std::string withoutTrailingBlanks(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  return s.substr(0, n);
}

// A zero or negative n adds nothing. The test also keeps a negative n out of the unsigned cast,
// where it would turn into a huge length.
std::string blanksBefore(long n, const std::string& s) {
  return (n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string()) + s;
}

}  // namespace

void addAccStringChars(TextLevel& level, const std::string& accText) {
  // Empty text must leave the level untouched, so that a pending new line stays pending.
  if (accText.empty()) return;
  if (level.open) {
    // The new line of the previous text line is written only now that more text follows it. Until
    // then onTemplEnd can still drop it by clearing the flag.
    if (level.pending) applyPendingNewLine(level.pieces);
    level.pieces.push_back(accText);
    level.pending = false;
    return;
  }
  level.open = true;
  level.pieces = {accText};
  level.pending = false;
}

// Turns the open text into one token at the end of the items. Callers run this before they push an
// expression or wrap the items, otherwise the text would end up behind what follows it. With a new
// line pending, "ab" becomes the line "ab\n"; without one it becomes a plain string.
void finalizeLastStringToken(TextLevel& level) {
  if (!level.open) return;
  if (level.pending) applyPendingNewLine(level.pieces);
  std::vector<std::string> pieces = std::move(level.pieces);
  level.open = false;
  level.pending = false;
  level.pieces.clear();
  if (pieces.empty()) return;
  Tpl::StringToken tok;
  if (pieces.size() == 1) {
    const std::string& p = pieces[0];
    if (p == "\n")
      tok = Tpl::ST_NEW_LINE{};
    else if (!p.empty() && p.back() == '\n')
      tok = Tpl::ST_LINE{p};
    else
      tok = Tpl::ST_STRING{p};
  } else {
    // Must be computed before the pieces are moved into the token.
    const bool last = !pieces.back().empty() && pieces.back().back() == '\n';
    tok = Tpl::ST_STRING_LIST{std::move(pieces), last};
  }
  level.items.push_back(A::TOKEN_TEXT{std::move(tok)});
}

// Closes levels until the line's indentation is reached or the stack is empty. Each closed level
// becomes one block, indented relative to the level around it. With (0, A) and (2, B) stacked,
// actInd 6 and lineInd 1, a block of 4 goes behind B, then a block of 2 goes behind A, and actInd
// ends at 0. Only items are wrapped, so open text has to be finalized first.
void popIndentStack(TextLevel& level, IndentStack& indStack, long& actInd, long lineInd) {
  while (!indStack.empty() && lineInd < actInd) {
    auto [i, outer] = std::move(indStack.back());
    indStack.pop_back();
    outer.push_back(A::INDENT_BLOCK{actInd - i, std::move(level.items)});
    level.items = std::move(outer);
    actInd = i;
  }
}

std::optional<std::string> onNewLine(TextLevel& level, IndentStack& indStack, long& actInd, long lineInd,
                                     const std::string& accText) {
  const std::string text = withoutTrailingBlanks(accText);
  if (text.empty()) {
    // A line without text of its own: its indentation plays no role.
    if (level.open || level.items.empty() || headIs(level, 3)) {
      addAccStringChars(level, "\n");
    } else if (headIsNewLineConstant(level)) {
      // An escaped new-line constant ended the line: no second new line.
      level.items.pop_back();
      addAccStringChars(level, "\n");
    } else {
      // The line ended in an item other than text, such as an escaped expression, so its new line
      // is stored as a soft break.
      level.items.push_back(A::SOFT_BREAK{});
    }
    return std::nullopt;
  }
  // Runs at most twice: after popIndentStack either the line is no longer under the level or the
  // stack is empty.
  for (;;) {
    if (lineInd >= actInd) {
      // Deeper text opens no new level here, the surplus is kept as blanks: with actInd 4 and
      // lineInd 6, "x" is stored as "  x". Only an escape opens a level, in onEscapedExp.
      addAccStringChars(level, blanksBefore(lineInd - actInd, text));
      level.pending = true;
      return std::nullopt;
    }
    if (indStack.empty()) {
      // Under the outermost level the text is kept without any indentation, and the message goes
      // back to the caller.
      addAccStringChars(level, text);
      level.pending = true;
      return underMessage(actInd - lineInd);
    }
    finalizeLastStringToken(level);
    popIndentStack(level, indStack, actInd, lineInd);
  }
}

std::optional<std::string> onEscapedExp(const TemplateExp& exp, TextLevel& level, IndentStack& indStack,
                                        long& actInd, long lineInd, const std::string& accText) {
  bool popped = false;
  std::optional<std::string> err;
  for (;;) {
    if (lineInd == actInd || (lineInd < actInd && indStack.empty())) {
      if (lineInd < actInd) err = underMessage(actInd - lineInd);
      addAccStringChars(level, accText);
      finalizeLastStringToken(level);
      level.items.push_back(exp);
      break;
    }
    if (lineInd > actInd) {
      // A new level: the text before the escape on this line belongs to it.
      finalizeLastStringToken(level);
      // The outer level's items are put aside with its indentation, which popIndentStack later
      // needs for the width of the block.
      indStack.emplace_back(actInd, std::move(level.items));
      level = TextLevel{};
      addAccStringChars(level, accText);
      finalizeLastStringToken(level);
      level.items.push_back(exp);
      actInd = lineInd;
      break;
    }
    finalizeLastStringToken(level);
    popIndentStack(level, indStack, actInd, lineInd);
    popped = true;
  }
  // This matters only when levels were closed and the line still lies under the outermost one.
  // With (2, A) stacked, actInd 4 and lineInd 1, the pop leaves actInd at 2, the message reports 1
  // character, and the level then moves down to 1.
  if (popped) actInd = lineInd;
  return err;
}

std::vector<TemplateExp> onTemplEnd(bool dropLastNewLine, TextLevel& level, IndentStack& indStack, long actInd,
                                    long lineInd, const std::string& accText) {
  // The last line holds no text, so the new line before it can go: either the item at the head is
  // removed or the pending flag is cleared. Pieces that already carry their new line keep it.
  if (dropLastNewLine && accText.empty() && (level.open || !level.items.empty())) {
    if (headIs(level, 3))
      level.items.pop_back();
    else if (level.open)
      level.pending = false;
    finalizeLastStringToken(level);
    popIndentStack(level, indStack, actInd, 0);
    return std::move(level.items);
  }
  for (;;) {
    if (lineInd >= actInd) {
      addAccStringChars(level, blanksBefore(lineInd - actInd, accText));
      break;
    }
    if (indStack.empty()) {
      Debug::fprint("failtrace",
                    "Parse warning onTemplEnd() - indent level is under the level of the '<<' determined level.\n");
      addAccStringChars(level, accText);
      break;
    }
    finalizeLastStringToken(level);
    popIndentStack(level, indStack, actInd, lineInd);
  }
  finalizeLastStringToken(level);
  // An indentation of 0 closes the nested levels, so the result is one list with blocks inside it.
  popIndentStack(level, indStack, actInd, 0);
  return std::move(level.items);
}

}  // namespace TplParser

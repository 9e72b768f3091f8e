// Fuzz target: every program with classes that Parser.parseString accepts is
// printed as source text (Dump.unparseStr); that text must parse again without errors,
// to the same program with source positions aside, and print to the same
// text. Any difference is a find that shows both texts.
#include <cctype>
#include <string>

#include "model/Dump.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/Union.hpp"
#include "tests/fuzz/FuzzTarget.hpp"
#include "tests/support/AbsynText.hpp"

namespace {

// Removes every occurrence of an empty section from a constructor-form text,
// as the list element it is: "X({}), ", ", X({})" or the lone "X({})".
void dropEmptySections(std::string& text) {
  static const char* const sections[] = {"PUBLIC",    "PROTECTED",  "EQUATIONS",
                                         "INITIALEQUATIONS", "ALGORITHMS", "INITIALALGORITHMS"};
  for (const char* section : sections) {
    const std::string empty = std::string(section) + "({})";
    for (size_t at = 0; (at = text.find(empty, at)) != std::string::npos;) {
      // Only a whole record name: not the end of a longer one.
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) {
        at += empty.size();
        continue;
      }
      if (text.compare(at + empty.size(), 2, ", ") == 0)
        text.erase(at, empty.size() + 2);
      else if (at >= 2 && text.compare(at - 2, 2, ", ") == 0)
        text.erase(at - 2, empty.size() + 2), at -= 2;
      else
        text.erase(at, empty.size());
    }
  }
}

// The program in constructor form without source positions and build times,
// and without empty sections: the source-text printer leaves a section with
// nothing in it out ("equation" followed by nothing means nothing).
std::string shape(const Absyn::Program& p) {
  const Absyn::PROGRAM& r = p.as<Absyn::PROGRAM>();
  std::string text =
      absyn_text::text(Absyn::Program{Absyn::PROGRAM{r.classes, r.within_, Absyn::TIMESTAMP{0.0, 0.0}}}, false);
  dropEmptySections(text);
  return text;
}

std::string unparse(const Absyn::Program& p, const char* which, const std::string& context) {
  try {
    return Dump::unparseStr(p);
  } catch (const Failure&) {
    fuzz::find(std::string("the source-text printer failed on the ") + which + " program", context);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Dump::initModule(), true);
  (void)ready;
  std::string text;
  if (!fuzz::inputText(data, size, text)) return -1;
  fuzz::clearState();
  auto [p1, reply1] = Parser::parseString(text);
  // A program without classes prints as no text at all, its within clause
  // too: there is nothing to save.
  if (reply1 != "Ok" || p1->classes.empty()) return 0;
  fuzz::clearState();
  const std::string t1 = unparse(p1, "parsed", "--- input:\n" + text);
  auto [p2, reply2] = Parser::parseString(t1);
  if (reply2 != "Ok" || ErrorQueue::getNumErrorMessages() > 0)
    fuzz::find("the printed text does not parse back",
               "--- printed text:\n" + t1 + "--- reply:\n" + reply2 + "\n--- messages:\n" +
                   ErrorQueue::printMessagesStr() + "--- input:\n" + text);
  const std::string s1 = shape(p1), s2 = shape(p2);
  if (s1 != s2)
    fuzz::find("the printed text parses back to another program",
               "--- printed text:\n" + t1 + "--- program:\n" + s1 + "\n--- program read back:\n" + s2 +
                   "\n--- input:\n" + text);
  const std::string t2 = unparse(p2, "read-back", "--- printed text:\n" + t1);
  if (t2 != t1)
    fuzz::find("the program read back prints another text",
               "--- printed text:\n" + t1 + "--- printed again:\n" + t2 + "--- input:\n" + text);
  fuzz::clearState();
  return 0;
}

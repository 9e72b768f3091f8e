// Test tool: parses one generated extreme input through a parse entry point on
// the compiler thread (with its large stack), as the compiler does, and prints
// what the entry point answered.
//
//   parse_stress [runtime options] ENTRY SHAPE N
//
// ENTRY is "string" (Parser.parseString), "exp" (Parser.parseExpString) or
// "file" (Parser.parseFile on the text written to a private temporary file).
// SHAPE and N choose the text (see generate below). Prints "Ok" and the number
// of top-level classes or statements, or the error reply, or "failed" and the
// queued messages; ends with 0 in every case the entry point returned from.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"

namespace {

std::string repeat(const std::string& s, long n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) out += s;
  return out;
}

std::string numbered(const std::string& prefix, const std::string& separator, long n) {
  std::string out;
  for (long i = 1; i <= n; ++i) {
    if (i > 1) out += separator;
    out += prefix + std::to_string(i);
  }
  return out;
}

// The text of one shape; N scales it. Texts for ENTRY "exp" are statements.
std::string generate(const std::string& shape, long n) {
  if (shape == "equations")  // one equation section of N equations
    return "model M\n  Real x;\nequation\n" + repeat("  x = 1;\n", n) + "end M;\n";
  if (shape == "statements")  // one algorithm section of N statements
    return "function f\n  output Real x;\nalgorithm\n" + repeat("  x := x + 1;\n", n) + "end f;\n";
  if (shape == "elements")  // N component declarations
    return "model M\n" + numbered("  Real x", ";\n", n) + ";\nend M;\n";
  if (shape == "classes") {  // N top-level classes
    std::string out;
    for (long i = 1; i <= n; ++i) out += "model M" + std::to_string(i) + " end M" + std::to_string(i) + ";\n";
    return out;
  }
  if (shape == "sum")  // x = a1 + a2 + ... + aN
    return "model M\n  Real x;\nequation\n  x = " + numbered("a", " + ", n) + ";\nend M;\n";
  if (shape == "product")  // x = a1 * a2 * ... * aN
    return "model M\n  Real x;\nequation\n  x = " + numbered("a", " * ", n) + ";\nend M;\n";
  if (shape == "and")  // b = c1 and c2 and ... and cN
    return "model M\n  Boolean b;\nequation\n  b = " + numbered("c", " and ", n) + ";\nend M;\n";
  if (shape == "array")  // x = {a1, ..., aN}
    return "model M\n  Real x[" + std::to_string(n) + "];\nequation\n  x = {" + numbered("a", ", ", n) + "};\nend M;\n";
  if (shape == "matrix")  // x = [1; 2; ...; N]
    return "model M\n  Real x[" + std::to_string(n) + ",1];\nequation\n  x = [" + numbered("", "; ", n) +
           "];\nend M;\n";
  if (shape == "call-args")  // x = f(a1, ..., aN)
    return "model M\n  Real x;\nequation\n  x = f(" + numbered("a", ", ", n) + ");\nend M;\n";
  if (shape == "parens")  // x = ((((...(1)...))))
    return "model M\n  Real x;\nequation\n  x = " + repeat("(", n) + "1" + repeat(")", n) + ";\nend M;\n";
  if (shape == "unbalanced-parens")  // N opening parentheses, never closed
    return "model M\n  Real x;\nequation\n  x = " + repeat("(", n) + "1;\nend M;\n";
  if (shape == "minus")  // x = - - - ... 1: unary operators nest
    return "model M\n  Real x;\nequation\n  x = " + repeat("-(", n) + "1" + repeat(")", n) + ";\nend M;\n";
  if (shape == "power")  // x = a^(a^(a^...))
    return "model M\n  Real x;\nequation\n  x = " + repeat("a^(", n) + "1" + repeat(")", n) + ";\nend M;\n";
  if (shape == "nested-classes") {  // N classes, each inside the one before
    std::string out;
    for (long i = 1; i <= n; ++i) out += "package P" + std::to_string(i) + "\n";
    for (long i = n; i >= 1; --i) out += "end P" + std::to_string(i) + ";\n";
    return out;
  }
  if (shape == "nested-if") {  // if-equations nested N deep
    std::string out = "model M\n  Real x;\nequation\n";
    out += repeat("  if c then\n", n) + "  x = 1;\n" + repeat("  end if;\n", n);
    return out + "end M;\n";
  }
  if (shape == "nested-for") {  // for-statements nested N deep
    std::string out = "function f\n  output Real x;\nalgorithm\n";
    out += repeat("  for i in 1:2 loop\n", n) + "  x := 1;\n" + repeat("  end for;\n", n);
    return out + "end f;\n";
  }
  if (shape == "nested-modifiers")  // Real x(a(a(a(...))))
    return "model M\n  Real x" + repeat("(a", n) + repeat(")", n) + ";\nend M;\n";
  if (shape == "nested-arrays")  // x = {{{...{1}...}}}
    return "model M\n  Real x;\nequation\n  x = " + repeat("{", n) + "1" + repeat("}", n) + ";\nend M;\n";
  if (shape == "nested-if-exp")  // x = if c then (if c then ... else 0) else 0
    return "model M\n  Real x;\nequation\n  x = " + repeat("if c then (", n) + "1" + repeat(") else 0", n) +
           ";\nend M;\n";
  if (shape == "elseif") {  // x = if c0 then 0 elseif c1 then 1 ... else 0
    std::string out = "model M\n  Real x;\nequation\n  x = if c0 then 0";
    for (long i = 1; i <= n; ++i) out += " elseif c" + std::to_string(i) + " then " + std::to_string(i);
    return out + " else 0;\nend M;\n";
  }
  if (shape == "elseif-equations") {  // if c0 then ... elseif c1 then ... (N branches)
    std::string out = "model M\n  Real x;\nequation\n  if c0 then\n    x = 0;\n";
    for (long i = 1; i <= n; ++i) out += "  elseif c" + std::to_string(i) + " then\n    x = " + std::to_string(i) + ";\n";
    return out + "  end if;\nend M;\n";
  }
  if (shape == "type-path")  // a component of type P1.P2. ... .PN
    return "model M\n  " + numbered("P", ".", n) + " x;\nend M;\n";
  if (shape == "dotted-name")  // x = a1.a2. ... .aN
    return "model M\n  Real x;\nequation\n  x = " + numbered("a", ".", n) + ";\nend M;\n";
  if (shape == "cons")  // Tarsk list construction 1 :: 2 :: ... :: {}
    return "function f\n  output list<Integer> l;\nalgorithm\n  l := " + numbered("", " :: ", n) +
           " :: {};\nend f;\n";
  if (shape == "string-comments")  // "s" + "s" + ... as a comment
    return "model M\n  Real x " + numbered("\"s", "\" + ", n) + "\";\nend M;\n";
  if (shape == "long-ident")  // one identifier of N characters
    return "model M\n  Real " + std::string(static_cast<size_t>(n), 'x') + ";\nend M;\n";
  if (shape == "long-string")  // one string of N characters
    return "model M \"" + std::string(static_cast<size_t>(n), 's') + "\"\nend M;\n";
  if (shape == "long-comment")  // one block comment of N characters
    return "/*" + std::string(static_cast<size_t>(n), 'c') + "*/ model M end M;\n";
  if (shape == "stmt-sum")  // interactive: x := a1 + ... + aN
    return "x := " + numbered("a", " + ", n);
  if (shape == "stmt-parens")  // interactive: x := ((...(1)...))
    return "x := " + repeat("(", n) + "1" + repeat(")", n);
  if (shape == "stmt-list")  // interactive: N statements
    return repeat("x := 1;\n", n);
  std::fprintf(stderr, "parse_stress: unknown shape %s\n", shape.c_str());
  std::exit(2);
}

// Writes the text to a new private file and returns its name.
std::string writeTemporary(const std::string& text) {
  std::string name = "/tmp/zub-parse-stress-XXXXXX";
  std::vector<char> path(name.begin(), name.end());
  path.push_back('\0');
  int fd = ::mkstemp(path.data());
  if (fd < 0) fail();
  size_t done = 0;
  while (done < text.size()) {
    ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  ::close(fd);
  if (done != text.size()) fail();
  return std::string(path.data());
}

void body(const std::vector<std::string>& args) {
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: parse_stress [runtime options] string|exp|file SHAPE N\n");
    std::exit(2);
  }
  const std::string& entry = args[0];
  const std::string text = generate(args[1], std::atol(args[2].c_str()));
  if (entry == "string") {
    auto [program, reply] = Parser::parseString(text);
    if (reply == "Ok")
      std::printf("Ok %zu\n", program->classes.size());
    else
      std::printf("%s", reply.c_str());
  } else if (entry == "exp") {
    auto [stmts, reply] = Parser::parseExpString(text);
    if (reply == "Ok")
      std::printf("Ok %zu\n", stmts.statements.size());
    else
      std::printf("%s", reply.c_str());
  } else if (entry == "file") {
    const std::string name = writeTemporary(text);
    try {
      Absyn::Program program = Parser::parseFile(name);
      std::printf("Ok %zu\n", program->classes.size());
    } catch (const Failure&) {
      std::printf("failed\n");
    }
    ::unlink(name.c_str());
    std::string messages = ErrorQueue::printMessagesStr();
    // The messages name the temporary file; print them without it.
    for (size_t at; (at = messages.find(name)) != std::string::npos;) messages.replace(at, name.size(), "FILE");
    std::printf("%s", messages.c_str());
  } else {
    std::fprintf(stderr, "parse_stress: unknown entry %s\n", entry.c_str());
    std::exit(2);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }

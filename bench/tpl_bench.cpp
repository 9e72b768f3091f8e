// Benchmark: the template runtime and the template parser at N and 10N.
//
// - a text of N tokens written and rendered: strings with new lines, blocks
//   five deep, iterations with a separator, alignment and wrapping;
// - a text nested N/10 blocks deep, written and rendered;
// - a generated template package of N definitions (constants, templates with
//   matches, maps, escapes with options and text variables) parsed;
// - a translatable package of N definitions (each template calls the one
//   before; maps, matches, escapes, constants) parsed, translated, emitted
//   and rendered; a template of N lines and a match of N cases translated;
//   a failing call nested N deep and templates over a cyclic alias.
//
// It prints the best time of a few runs for each size and the ratio of the
// two (about 10 when the cost grows linearly). Rendering alone reads a text
// that was just built: at N it is still in the caches, at 10N it is not,
// which adds to its ratio; the line with the caches flushed before each run
// compares like with like.
//
//   tpl_bench [scale]   (scale multiplies every N; default 1)
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <functional>
#include <string>

#include "template/Tpl.hpp"
#include "template/TplAbsyn.hpp"
#include "template/TplCodegen.hpp"
#include "template/TplParser.hpp"

using namespace Tpl;
using Clock = std::chrono::steady_clock;

namespace {

double scale = 1.0;
size_t sink = 0;

double best(const std::function<void()>& run, int runs) {
  double bestTime = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto a = Clock::now();
    run();
    double t = std::chrono::duration<double>(Clock::now() - a).count();
    if (t < bestTime) bestTime = t;
  }
  return bestTime;
}

void measure(const char* name, size_t n, int runs, const std::function<std::function<void()>(size_t)>& setup) {
  n = static_cast<size_t>(static_cast<double>(n) * scale);
  double t1 = best(setup(n), runs);
  double t2 = best(setup(10 * n), runs);
  std::printf("%-40s N=%-8zu %9.2f ms   10N %9.2f ms   ratio %.2f\n", name, n, t1 * 1e3, t2 * 1e3, t2 / t1);
}

IterOptions iterOptions(long align, long wrap) {
  return ITER_OPTIONS{0, std::nullopt, StringToken(ST_STRING{", "}), align, 0, ST_NEW_LINE{}, wrap, ST_NEW_LINE{}};
}

// About n tokens: groups of a few lines, five nested blocks and an iteration.
Text writeTokens(size_t n) {
  Text t = emptyTxt();
  size_t written = 0;
  long i = 0;
  while (written < n) {
    t = writeStr(t, "line one\nline two of group ");
    t = writeStr(t, std::to_string(i++));
    t = newLine(t);
    t = pushBlock(t, BT_INDENT{2});
    t = pushBlock(t, BT_ANCHOR{0});
    t = pushBlock(t, BT_REL_INDENT{1});
    t = pushBlock(t, BT_ABS_INDENT{4});
    t = pushBlock(t, BT_INDENT{1});
    t = writeStr(t, "deep\ntext");
    t = pushIter(t, iterOptions(i % 2 ? 4 : 0, 30));
    for (int k = 0; k < 8; ++k) {
      t = writeStr(t, "elem");
      if (k % 3 == 0) t = writeStr(t, "\nmore");
      t = nextIter(t);
    }
    t = popIter(t);
    for (int k = 0; k < 5; ++k) t = popBlock(t);
    t = softNewLine(t);
    written += 26;
  }
  return t;
}

Text nested(size_t depth) {
  Text t = emptyTxt();
  // Indentation stays bounded so that the output grows with the depth only.
  for (size_t i = 0; i < depth; ++i) {
    BlockType bt = i % 3 == 0 ? BlockType(BT_ABS_INDENT{2}) : BlockType(BT_INDENT{1});
    t = pushBlock(writeStr(t, "x\n"), bt);
  }
  for (size_t i = 0; i < depth; ++i) t = popBlock(t);
  return t;
}

std::string package(size_t n) {
  std::string s = "spackage Gen\n\npackage Types\n  uniontype U\n    record A String s; end A;\n"
                  "    record B Integer i; end B;\n  end U;\nend Types;\n\n";
  for (size_t i = 0; i < n; i += 4) {
    const std::string k = std::to_string(i);
    s += "c" + k + " = \"a\\nb\"\n";
    s += "n" + k + " = 42\n";
    s += "t" + k + "(list<String> items, Option<String> o, U u) ::=\n"
         "  # buf = <<x<items : it>>>\n"
         "  # buf += 'more'\n"
         "  match o\n"
         "  case SOME(v) then <<\n"
         "    <items of it : '<it>(<v>)' ; separator = \", \"; wrap = 40>\n"
         "    <buf>\n"
         "  >>\n"
         "  case NONE then 'none'\n";
    s += "m" + k + "(U u) ::=\n  match u\n  case A(s = x) then x\n  case B(i = 1) case B then <<b<u.i>>>\n";
  }
  s += "end Gen;\n";
  return s;
}

// A package the translator takes whole: each template calls the one before,
// with maps, matches, escapes and constants.
std::string translatable(size_t n) {
  std::string s = "spackage Gen\n\npackage Types\n  uniontype U\n    record A String s; end A;\n"
                  "    record B Integer i; end B;\n  end U;\nend Types;\n\n"
                  "t0(list<String> items, U u) ::= 'start'\n";
  for (size_t i = 1; i < n; i += 3) {
    const std::string k = std::to_string(i), prev = std::to_string(i - 1);
    s += "c" + k + " = \"a\\nb\"\n";
    s += "m" + k + "(U u) ::=\n  match u\n  case A(s = x) then x\n  case B then <<b<i>>>\n";
    s += "t" + k + "(list<String> items, U u) ::= <<\n  <t" + prev + "(items, u)><m" + k +
         "(u)><c" + k + ">\n  <items of it : '<it>!' ; separator = \", \"; wrap = 40>\n>>\n";
    s += "t" + std::to_string(i + 2) + "(list<String> items, U u) ::= t" + std::to_string(i) + "(items, u)\n";
  }
  return s + "end Gen;\n";
}

TplAbsyn::TemplatePackage parsed(const std::string& text) {
  TplParser::Chars c = text;
  TplParser::LineInfo li = TplParser::makeStartLineInfo(c, "gen.tpl");
  TplAbsyn::TemplatePackage p;
  TplParser::templPackage(c, li, p);
  if (!TplParser::errorMessages(li).empty()) {
    std::printf("%s\n", TplParser::errorMessages(li)[0].c_str());
    std::exit(1);
  }
  return p;
}

// The translation of a package, or nothing when it fails.
size_t translated(const TplAbsyn::TemplatePackage& p) {
  try {
    return TplAbsyn::transformAST(p).kxDeclarations.size();
  } catch (const Failure&) {
    return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) scale = std::atof(argv[1]);
  measure("write N tokens", 100000, 3, [](size_t n) { return [n] { sink += writeTokens(n).as<MEM_TEXT>().tokens.size(); }; });
  measure("render N tokens", 100000, 3, [](size_t n) {
    auto t = std::make_shared<Text>(writeTokens(n));
    return [t] { sink += textString(*t).size(); };
  });
  {
    // Rendering from memory the caches do not hold, at both sizes.
    std::vector<char> junk(256u << 20);
    auto cold = [&](size_t n) {
      Text t = writeTokens(n);
      double bestTime = 1e30;
      for (int r = 0; r < 3; ++r) {
        for (size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<char>(i + r);
        auto a = Clock::now();
        sink += textString(t).size();
        bestTime = std::min(bestTime, std::chrono::duration<double>(Clock::now() - a).count());
      }
      return bestTime;
    };
    const size_t n = static_cast<size_t>(100000 * scale);
    const double t1 = cold(n), t2 = cold(10 * n);
    std::printf("%-40s N=%-8zu %9.2f ms   10N %9.2f ms   ratio %.2f\n", "render N tokens, caches flushed", n, t1 * 1e3,
                t2 * 1e3, t2 / t1);
  }
  measure("write and render N tokens", 100000, 3,
          [](size_t n) { return [n] { sink += textString(writeTokens(n)).size(); }; });
  measure("write and render N/10 nested blocks", 10000, 3, [](size_t n) { return [n] { sink += textString(nested(n)).size(); }; });
  measure("parse a package of N definitions", 10000, 3, [](size_t n) {
    auto text = std::make_shared<std::string>(package(n));
    return [text] {
      TplParser::Chars c = *text;
      TplParser::LineInfo li = TplParser::makeStartLineInfo(c, "gen.tpl");
      TplAbsyn::TemplatePackage p;
      TplParser::templPackage(c, li, p);
      if (!TplParser::errorMessages(li).empty()) {
        std::printf("%s\n", TplParser::errorMessages(li)[0].c_str());
        std::exit(1);
      }
      sink += p.templateDefs.size();
    };
  });
  measure("parse a translatable package", 10000, 3, [](size_t n) {
    auto text = std::make_shared<std::string>(translatable(n));
    return [text] { sink += parsed(*text).templateDefs.size(); };
  });
  measure("transformAST of N definitions", 10000, 3, [](size_t n) {
    auto p = std::make_shared<TplAbsyn::TemplatePackage>(parsed(translatable(n)));
    if (translated(*p) == 0) std::exit(1);
    return [p] { sink += translated(*p); };
  });
  measure("kxPackage of N definitions", 10000, 3, [](size_t n) {
    auto kx = std::make_shared<TplAbsyn::KXPackage>(TplAbsyn::transformAST(parsed(translatable(n))));
    return [kx] { sink += TplCodegen::kxPackage(emptyTxt(), *kx).as<MEM_TEXT>().tokens.size(); };
  });
  measure("textString of N definitions", 10000, 3, [](size_t n) {
    auto t = std::make_shared<Text>(TplCodegen::kxPackage(emptyTxt(), TplAbsyn::transformAST(parsed(translatable(n)))));
    return [t] { sink += textString(*t).size(); };
  });
  measure("translate a template of N lines", 10000, 3, [](size_t n) {
    std::string s = "spackage L\nt(String s) ::= <<\n";
    for (size_t i = 0; i < n; ++i) s += "  line <s> " + std::to_string(i) + "\n";
    auto p = std::make_shared<TplAbsyn::TemplatePackage>(parsed(s + ">>\nend L;\n"));
    return [p] { sink += translated(*p); };
  });
  measure("translate a match of N cases", 1000, 3, [](size_t n) {
    std::string s = "spackage M\nt(Integer k) ::= match k\n";
    for (size_t i = 0; i < n; ++i) s += "  case " + std::to_string(i) + " then 'c" + std::to_string(i) + "'\n";
    auto p = std::make_shared<TplAbsyn::TemplatePackage>(parsed(s + "end M;\n"));
    return [p] { sink += translated(*p); };
  });
  measure("fail a call nested N deep", 40, 3, [](size_t n) {
    std::string call = "x";
    for (size_t i = 0; i < n; ++i) call = "f(" + call + ")";
    auto p = std::make_shared<TplAbsyn::TemplatePackage>(
        parsed("spackage F\nf(String s) ::= s\nt() ::= <<<" + call + ">>>\nend F;\n"));
    return [p] { sink += translated(*p) + 1; };
  });
  measure("N templates writing a cyclic alias", 1000, 3, [](size_t n) {
    std::string s = "spackage A\npackage P\n  type X = Y;\n  type Y = X;\nend P;\n";
    for (size_t i = 0; i < n; ++i) s += "t" + std::to_string(i) + "(X v) ::= 'a'\n";
    s += "w(X v) ::= v\nend A;\n";
    auto p = std::make_shared<TplAbsyn::TemplatePackage>(parsed(s));
    return [p] { sink += translated(*p) + 1; };
  });
  std::printf("(%zu)\n", sink % 10);
  return 0;
}

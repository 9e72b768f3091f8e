// What both converters' programs compute and what they refuse: the LASM
// they write is run on a small interpreter of the instructions the blocks
// use, and inputs whose program would not do what the diagram says are
// refused with no program written.
#include "ladder/Varnet.hpp"
#include "ladder/Varnox.hpp"

#include <gtest/gtest.h>

#include "ScratchFolder.hpp"

#include <filesystem>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// One scan of a LASM program: from "task 0" to the jump back to _Forever
// (or endt). Sources: 0 a variable, 2 a constant; chkl jumps when its
// relation (0 >, 1 <, 2 =, 3 !=) does not hold; divv truncates. Gives the
// variables and the value shown by disp.
struct Scan {
  std::map<long, long> vars;
  long shown = 0;
};

Scan runScan(const std::string& lasm) {
  struct Instr {
    std::string op;
    std::vector<std::string> args;
  };
  std::vector<Instr> prog;
  std::map<std::string, size_t> labels;
  std::istringstream in(lasm);
  bool started = false;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find(';'));
    size_t b = line.find_first_not_of(" \t"), e = line.find_last_not_of(" \t\r");
    if (b == std::string::npos) continue;
    line = line.substr(b, e - b + 1);
    if (line.rfind("task", 0) == 0) {
      started = true;
      continue;
    }
    if (!started) continue;
    if (line == "endt") break;
    if (line.back() == ':') {
      labels[line.substr(0, line.size() - 1)] = prog.size();
      continue;
    }
    Instr i;
    std::istringstream words(line);
    words >> i.op;
    std::string rest;
    std::getline(words, rest);
    std::istringstream parts(rest);
    for (std::string a; std::getline(parts, a, ',');) i.args.push_back(a.substr(a.find_first_not_of(' ')));
    prog.push_back(i);
  }
  Scan s;
  auto value = [&](const std::string& src, const std::string& v) {
    long k = std::stol(v);
    if (src == "0") return s.vars[k];
    if (src == "2") return k;
    ADD_FAILURE() << "source " << src;
    return 0L;
  };
  for (size_t pc = 0, steps = 0; pc < prog.size() && steps < 100000; ++steps) {
    const Instr& i = prog[pc++];
    const auto& a = i.args;
    if (i.op == "jmpl") {
      if (a[0] == "_Forever") break;
      pc = labels.at(a[0]);
    } else if (i.op == "chkl") {
      long x = value(a[0], a[1]), y = value(a[3], a[4]);
      int r = std::stoi(a[2]);
      bool holds = r == 0 ? x > y : r == 1 ? x < y : r == 2 ? x == y : x != y;
      if (!holds) pc = labels.at(a[5]);
    } else if (i.op == "disp") {
      s.shown = value(a[1], a[2]);
    } else if (i.op == "dir" || i.op == "pwr" || i.op == "out") {
    } else {
      long& d = s.vars[std::stol(a[0])];
      long y = value(a[1], a[2]);
      if (i.op == "setv") d = y;
      else if (i.op == "sumv") d += y;
      else if (i.op == "subv") d -= y;
      else if (i.op == "mulv") d *= y;
      else if (i.op == "divv") d = y == 0 ? 0 : d / y;
      else if (i.op == "andv") d &= y;
      else if (i.op == "orv") d |= y;
      else ADD_FAILURE() << "instruction " << i.op;
    }
  }
  return s;
}

enum class Converter { Standard, Optimising };

struct Folder : ScratchFolder {
  Folder() : ScratchFolder("ladder_meaning") {}
  // p.xml with the given rungs (body and queue texts), the dictionary
  // entries and one output lamp on port 1.
  void write(const std::vector<std::pair<std::string, std::string>>& rungs, const std::string& entries,
             const std::vector<std::string>& labels = {}) {
    std::string ladder = "<?xml version=\"1.0\"?>\n<ld:ladderDiagram program=\"p\" project=\"p\">\n";
    for (size_t i = 0; i < rungs.size(); ++i)
      ladder += "<ld:rung label=\"" + (i < labels.size() ? labels[i] : "r" + std::to_string(i)) + "\">\n<ld:body>\n" +
                rungs[i].first + "</ld:body>\n<ld:queue>\n" + rungs[i].second + "</ld:queue>\n</ld:rung>\n";
    put("p.xml", ladder + "</ld:ladderDiagram>\n");
    put("p_Dic.xml", "<?xml version=\"1.0\"?>\n<ld:dictionary>\n" + entries + "</ld:dictionary>\n");
    put("p_Con.xml",
        "<?xml version=\"1.0\"?>\n<ld:connections>\n<ld:input variable=\"start\" pin=\"1\"/>\n"
        "<ld:output variable=\"lamp\" pin=\"1\"/>\n</ld:connections>\n");
  }
  // Runs a converter on p.xml; gives what it printed (varnet_04) or wrote
  // into p.ers (varnox_04).
  std::string convert(Converter c, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args{c == Converter::Standard ? "varnet_04" : "varnox_04", (dir / "p.xml").string()};
    args.insert(args.end(), options.begin(), options.end());
    testing::internal::CaptureStdout();
    int status = c == Converter::Standard ? Varnet::runMain(args) : Varnox::runMain(args);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    return c == Converter::Standard ? out : get("p.ers");
  }
};

std::string entry(const char* kind, const char* type, const std::string& name, long value,
                  const std::string& comment = "") {
  return std::string("<ld:") + kind + " type=\"" + type + "\" name=\"" + name + "\" value=\"" + std::to_string(value) +
         "\" comment=\"" + comment + "\"/>\n";
}

std::string modBlock(const std::string& x, const std::string& n, const std::string& z) {
  return "<ld:functionBlock type=\"MOD\">\n<ld:inputs>\n<ld:connection name=\"x\" variable=\"" + x +
         "\"/>\n<ld:connection name=\"N\" variable=\"" + n + "\"/>\n</ld:inputs>\n<ld:outputs>\n"
         "<ld:connection name=\"z\" variable=\"" + z + "\"/>\n</ld:outputs>\n</ld:functionBlock>\n";
}
const std::string kMod = modBlock("x", "N", "z");

// MOD is the remainder of |x| divided by N with the sign of x, -1 for a
// divisor not above 0; on both converters, with and without the PLC
// simulation, for a divisor that fits a byte and one that does not.
TEST_F(Folder, ModuloHasTheSignOfTheDividend) {
  struct Case {
    long x, n, z;
  };
  const Case cases[] = {{-7, 3, -1}, {-8, 5, -3}, {-9, 3, 0}, {-1, 4, -1}, {7, 3, 1},   {8, 5, 3},
                        {0, 3, 0},   {5, 0, -1},  {5, -2, -1}, {-3000, 1000, 0}, {-3001, 1000, -1}, {2500, 300, 100}};
  for (const Case& k : cases)
    for (Converter c : {Converter::Standard, Converter::Optimising})
      for (bool plc : {true, false}) {
        write({{kMod, ""}}, entry("output", "B", "lamp", 0) + entry("internal", "I", "x", k.x) +
                                entry("internal", "I", "z", 0, "|D|") + entry("constant", "I", "N", k.n));
        convert(c, plc ? std::vector<std::string>{} : std::vector<std::string>{"-noplc"});
        ASSERT_TRUE(fs::exists(dir / "p.lasm")) << get("p.ers");
        EXPECT_EQ(runScan(get("p.lasm")).shown, k.z)
            << k.x << " mod " << k.n << (c == Converter::Standard ? " varnet_04" : " varnox_04") << (plc ? "" : " -noplc");
      }
}

// A MOD whose output is one of its inputs reads that input as it was.
TEST_F(Folder, ModuloIntoOneOfItsInputs) {
  struct Case {
    std::string x, n, z;
    long shown;
  };
  // x = -7, n = 3 (variables), N = 3 (a constant); the output is displayed.
  const Case cases[] = {{"x", "N", "x", -1}, {"x", "n", "n", -1}, {"n", "n", "n", 0}, {"x", "x", "x", -1}};
  for (const Case& k : cases)
    for (Converter c : {Converter::Standard, Converter::Optimising}) {
      auto shown = [&](const std::string& name, long value) {
        return entry("internal", "I", name, value, name == k.z ? "|D|" : "");
      };
      write({{modBlock(k.x, k.n, k.z), ""}},
            entry("output", "B", "lamp", 0) + shown("x", -7) + shown("n", 3) + entry("constant", "I", "N", 3));
      convert(c);
      ASSERT_TRUE(fs::exists(dir / "p.lasm")) << get("p.ers");
      EXPECT_EQ(runScan(get("p.lasm")).shown, k.shown)
          << k.z << " = " << k.x << " mod " << k.n << (c == Converter::Standard ? " varnet_04" : " varnox_04");
    }
}

// A contact or coil whose type is not in its table is refused by both
// converters, naming it, and no program is written.
TEST_F(Folder, UnknownContactOrCoilTypeIsRefused) {
  const std::string dictionary = entry("input", "B", "start", 0) + entry("output", "B", "lamp", 0);
  const std::string contact = "<ld:contact type=\"HL\" variable=\"start\"/>\n";
  const std::string coil = "<ld:coil type=\"HL\" variable=\"lamp\"/>\n";
  struct Case {
    std::string body, queue, standard, optimised;
  };
  const Case cases[] = {
      {"<ld:contact type=\"hl\" variable=\"start\"/>\n", coil,
       "The contact \"start\" in rung 1 (label \"r1\") has the type \"hl\", which is unknown.\n"
       "The contact types are \"HL\", \"LL\", \"PET\", \"NET\".\nThis Ladder project can't be translated.\n",
       "hl is not a valid contact type."},
      {"<ld:contact type=\"HLL\" variable=\"start\"/>\n", coil, "has the type \"HLL\"", "HLL is not a valid contact type."},
      {contact, "<ld:coil type=\"hl\" variable=\"lamp\"/>\n",
       "The coil \"lamp\" in rung 1 (label \"r1\") has the type \"hl\", which is unknown.\n"
       "The coil types are \"HL\", \"LL\", \"PET\", \"NET\", \"SET\", \"RST\".\nThis Ladder project can't be translated.\n",
       "hl is not a valid coil type."},
      {contact, "<ld:coil type=\"RESET\" variable=\"lamp\"/>\n", "has the type \"RESET\"", "RESET is not a valid coil type."},
  };
  for (const Case& k : cases) {
    write({{contact, coil}, {k.body, k.queue}}, dictionary, {"r0", "r1"});
    std::string standard = convert(Converter::Standard);
    EXPECT_NE(standard.find("Error occurred from file"), std::string::npos) << standard;
    EXPECT_NE(standard.find(k.standard), std::string::npos)
        << standard;
    EXPECT_NE(standard.find("rung 1 (label \"r1\")"), std::string::npos) << standard;
    EXPECT_EQ(standard.find("converted successfully"), std::string::npos) << standard;
    EXPECT_FALSE(fs::exists(dir / "p.lasm"));
    std::string optimised = convert(Converter::Optimising);
    EXPECT_NE(optimised.find("Probably the problem is at rung 2.\n" + k.optimised), std::string::npos) << optimised;
    EXPECT_FALSE(fs::exists(dir / "p.lasm"));
  }
  // The same rungs with known types convert.
  write({{contact, coil}, {contact, "<ld:coil type=\"RST\" variable=\"lamp\"/>\n"}}, dictionary);
  EXPECT_NE(convert(Converter::Standard).find("converted successfully"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "p.lasm"));
  EXPECT_EQ(convert(Converter::Optimising), "");
  EXPECT_TRUE(fs::exists(dir / "p.lasm"));
}

// Two rungs of one label would send every jump to the first: refused,
// naming the label; rungs without a label stay allowed.
TEST_F(Folder, RungLabelGivenTwiceIsRefused) {
  const std::string dictionary = entry("input", "B", "start", 0) + entry("output", "B", "lamp", 0);
  const std::pair<std::string, std::string> rung{"<ld:contact type=\"HL\" variable=\"start\"/>\n",
                                                 "<ld:coil type=\"HL\" variable=\"lamp\"/>\n"};
  write({rung, rung, rung}, dictionary, {"r0", "r1", "r0"});
  std::string standard = convert(Converter::Standard);
  EXPECT_NE(standard.find("The label \"r0\" is given to rung 0 and to rung 2: the label of a rung must be unique.\n"
                          "This Ladder project can't be translated.\n"),
            std::string::npos)
      << standard;
  EXPECT_FALSE(fs::exists(dir / "p.lasm"));
  std::string optimised = convert(Converter::Optimising);
  EXPECT_NE(optimised.find("Probably the problem is at rung 3.\nThe rung label 'r0' is given to more than one rung."),
            std::string::npos)
      << optimised;
  EXPECT_FALSE(fs::exists(dir / "p.lasm"));

  write({rung, rung, rung}, dictionary, {"", "r1", ""});
  EXPECT_NE(convert(Converter::Standard).find("converted successfully"), std::string::npos);
  EXPECT_EQ(convert(Converter::Optimising), "");
  EXPECT_TRUE(fs::exists(dir / "p.lasm"));
}

}  // namespace

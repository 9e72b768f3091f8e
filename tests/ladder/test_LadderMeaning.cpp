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

// Scans of a LASM program: the first from "task 0", each further one from
// _Forever, each up to the jump back to _Forever (or endt); the variables
// carry over from scan to scan. Sources: 0 a variable, 1 a timer (0: the
// scan is the first), 2 a constant, 9 an input port (read from the scan's
// `ports`, 0 when not given); chkl jumps when its relation (0 >, 1 <,
// 2 =, 3 !=) does not hold; divv truncates. Gives, after each scan, the
// variables, the value shown by disp and the output ports "out" switched
// (by port mask: 1 on, 0 off).
struct Scan {
  std::map<long, long> vars;
  long shown = 0;
  std::map<long, long> outputs;
};

std::vector<Scan> runScans(const std::string& lasm, const std::vector<std::map<long, long>>& scans) {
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
  std::vector<Scan> done;
  Scan s;
  std::map<long, long> ports;
  auto value = [&](const std::string& src, const std::string& v) {
    long k = std::stol(v);
    if (src == "0") return s.vars[k];
    if (src == "2") return k;
    if (src == "1") return 0L;
    if (src == "9") return ports[k];
    ADD_FAILURE() << "source " << src;
    return 0L;
  };
  for (const auto& scanPorts : scans) {
    ports = scanPorts;
    size_t pc = done.empty() ? 0 : labels.at("_Forever");
    for (size_t steps = 0; pc < prog.size() && steps < 100000; ++steps) {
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
      } else if (i.op == "out") {
        s.outputs[std::stol(a[1])] = a[0] == "2" ? 1 : 0;
      } else if (i.op == "dir" || i.op == "pwr" || i.op == "sent" || i.op == "tmrz") {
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
    done.push_back(s);
  }
  return done;
}

// One scan of a LASM program.
Scan runScan(const std::string& lasm, std::map<long, long> ports = {}) { return runScans(lasm, {ports}).back(); }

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

// The labels of a program: each is defined once, and every jump (jmpl, and
// the label a chkl names) goes to one of them.
void expectLabelsSound(const std::string& lasm, const std::string& what) {
  std::map<std::string, int> defined;
  std::vector<std::string> targets;
  std::istringstream in(lasm);
  for (std::string line; std::getline(in, line);) {
    size_t b = line.find_first_not_of(" \t"), e = line.find_last_not_of(" \t\r");
    if (b == std::string::npos || line[b] == ';') continue;
    line = line.substr(b, e - b + 1);
    if (line.back() == ':') {
      ++defined[line.substr(0, line.size() - 1)];
    } else if (line.rfind("jmpl ", 0) == 0) {
      targets.push_back(line.substr(5));
    } else if (line.rfind("chkl ", 0) == 0) {
      targets.push_back(line.substr(line.rfind(',') + 1));
    }
  }
  for (const auto& [label, count] : defined) EXPECT_EQ(count, 1) << what << ": " << label << " defined " << count << " times";
  for (const std::string& t : targets) EXPECT_TRUE(defined.count(t)) << what << ": a jump to " << t << ", which is not defined";
}

// The dictionary of these programs: the input j and the output lamp on pin
// 1, the constant K1 = 1, m = 5, and n = 0, which the brick displays.
struct Project : Folder {
  void write(const std::vector<std::pair<std::string, std::string>>& rungs, const std::vector<std::string>& labels = {}) {
    Folder::write(rungs,
                  entry("input", "B", "j", 0) + entry("output", "B", "lamp", 0) + entry("constant", "I", "K1", 1) +
                      entry("internal", "I", "m", 5) + entry("internal", "I", "n", 0, "|D|") + extra,
                  labels);
    put("p_Con.xml",
        "<?xml version=\"1.0\"?>\n<ld:connections>\n<ld:input variable=\"j\" pin=\"1\"/>\n"
        "<ld:output variable=\"lamp\" pin=\"1\"/>\n</ld:connections>\n");
  }
  std::string extra;  // further dictionary entries
};

const std::vector<std::vector<std::string>> kModes = {{}, {"-noplc"}};
const char* modeName(const std::vector<std::string>& mode) { return mode.empty() ? " (PLC)" : " -noplc"; }
const char* converterName(Converter c) { return c == Converter::Standard ? "varnet_04" : "varnox_04"; }

// A function block with its input and output connections in this order.
std::string block(const std::string& type, const std::vector<std::string>& inputs,
                  const std::vector<std::string>& outputs) {
  std::string b = "<ld:functionBlock type=\"" + type + "\">\n<ld:inputs>\n";
  for (size_t i = 0; i < inputs.size(); ++i)
    b += "<ld:connection name=\"IN" + std::to_string(i + 1) + "\" variable=\"" + inputs[i] + "\"/>\n";
  b += "</ld:inputs>\n<ld:outputs>\n";
  for (const std::string& o : outputs) b += "<ld:connection name=\"OUT\" variable=\"" + o + "\"/>\n";
  return b + "</ld:outputs>\n</ld:functionBlock>\n";
}
std::string coil(const std::string& variable) { return "<ld:coil type=\"HL\" variable=\"" + variable + "\"/>\n"; }
std::string jump(const std::string& label) { return "<ld:jump label=\"" + label + "\"/>\n"; }
const std::string kContactJ = "<ld:contact type=\"HL\" variable=\"j\"/>\n";
// n = n + K1: the rung that uses the displayed n.
const std::pair<std::string, std::string> kAddOne{block("ADD", {"n", "K1"}, {"n"}), ""};

// Every name a block reads, and every name a coil or a block writes, is
// looked up: an undeclared name, a constant written, or a connection left
// out is refused by both converters in both modes, and no program is
// written; complete blocks convert and compute.
TEST_F(Project, EveryNameOfABlockOrCoilIsLookedUp) {
  const std::string undeclared = "\" is not declared in the Ladder project's dictionary.\n";
  const std::string empty = "It is not allowed to use empty variables in the Ladder projects.\n";
  auto notDeclarated = [](const std::string& name) {
    return "This parameter " + name + " isn't declarated in this project's dictionary.";
  };
  auto constantWritten = [](const std::string& name) {
    return "This parameter " + name +
           " is a constant of this project's dictionary: it can't be written by a coil or a function block.";
  };
  const std::string unconnected =
      "\nBad Function Block connection.\nIsn't allowed to connect empty variable, please check Function Block: 'ADD'.";
  struct Case {
    std::vector<std::pair<std::string, std::string>> rungs;
    std::string standard, optimised;
  };
  const Case cases[] = {
      {{{block("ADD", {"zz", "m"}, {"n"}), ""}}, "The variable \"zz" + undeclared, notDeclarated("zz")},
      {{{block("SUB", {"m", "K11"}, {"n"}), ""}, kAddOne}, "The variable \"K11" + undeclared, notDeclarated("K11")},
      {{{block("MOD", {"m", "zz"}, {"n"}), ""}, kAddOne}, "The variable \"zz" + undeclared, notDeclarated("zz")},
      {{{block("GT", {"zz", "K1"}, {}), coil("lamp")}, kAddOne}, "The variable \"zz" + undeclared, notDeclarated("zz")},
      {{{kContactJ, coil("zz")}, kAddOne}, "The variable \"zz" + undeclared, notDeclarated("zz")},
      {{{kContactJ, coil("lamp")}, {block("ADD", {"n", "K1"}, {}), ""}}, empty,
       "Probably the problem is at rung 2.\n" + unconnected},
      {{{block("ADD", {"n", "K1"}, {}), ""}}, empty, "Probably the problem is at rung 1.\n" + unconnected},
      {{{block("ADD", {"n", "m"}, {"K1"}), ""}, kAddOne},
       "The function block \"ADD\" in rung 0 writes the constant \"K1\": a function block cannot drive a constant.\n",
       constantWritten("K1")},
      {{{kContactJ, coil("K1")}, kAddOne},
       "The coil \"K1\" in rung 0 (label \"r0\") is on a constant: a coil cannot drive a constant.\n"
       "This Ladder project can't be translated.\n",
       constantWritten("K1")},
      {{{kContactJ, coil("K0")}, kAddOne}, "The coil \"K0\" in rung 0 (label \"r0\") is on a constant", constantWritten("K0")},
  };
  // K0, a Boolean constant.
  extra = "<ld:constant type=\"B\" name=\"K0\" value=\"0\" comment=\"\"/>\n";
  for (const Case& k : cases)
    for (const auto& mode : kModes) {
      write(k.rungs);
      std::string standard = convert(Converter::Standard, mode);
      EXPECT_NE(standard.find(k.standard), std::string::npos) << k.standard << modeName(mode) << "\n" << standard;
      EXPECT_EQ(standard.find("converted successfully"), std::string::npos) << standard;
      EXPECT_FALSE(fs::exists(dir / "p.lasm"));
      std::string optimised = convert(Converter::Optimising, mode);
      EXPECT_NE(optimised.find(k.optimised), std::string::npos) << k.optimised << modeName(mode) << "\n" << optimised;
      EXPECT_FALSE(fs::exists(dir / "p.lasm"));
    }
  // n = m + K1 shows 6; a timer's elapsed time may stay unconnected.
  extra += "<ld:constant type=\"T\" name=\"PT\" value=\"5s\" comment=\"\"/>\n";
  write({{block("ADD", {"m", "K1"}, {"n"}), ""}, {block("TON", {"PT"}, {}), coil("lamp")}});
  for (Converter c : {Converter::Standard, Converter::Optimising})
    for (const auto& mode : kModes) {
      convert(c, mode);
      ASSERT_TRUE(fs::exists(dir / "p.lasm")) << converterName(c) << modeName(mode) << get("p.ers");
      EXPECT_EQ(runScan(get("p.lasm")).shown, 6) << converterName(c) << modeName(mode);
    }
}

// Without the PLC simulation an input is read at its port and has no
// variable: a coil or a block output on it is refused, saying so. With the
// simulation the program writes the input's copy, as before.
TEST_F(Project, NothingDrivesAnInputWithoutThePlcSimulation) {
  struct Case {
    std::pair<std::string, std::string> rung;
    std::string standard;
  };
  const Case cases[] = {
      {{kContactJ, coil("j")},
       "The coil \"j\" in rung 0 (label \"r0\") is on an input: a coil cannot drive an input.\n"
       "This Ladder project can't be translated.\n"},
      {{block("ADD", {"n", "K1"}, {"j"}), ""},
       "The function block \"ADD\" in rung 0 writes the input \"j\": a function block cannot drive an input.\n"},
  };
  for (const Case& k : cases) {
    write({k.rung, kAddOne});
    std::string standard = convert(Converter::Standard, {"-noplc"});
    EXPECT_NE(standard.find(k.standard), std::string::npos) << standard;
    EXPECT_EQ(standard.find("is not declared"), std::string::npos) << standard;
    EXPECT_FALSE(fs::exists(dir / "p.lasm"));
    EXPECT_NE(convert(Converter::Optimising, {"-noplc"})
                  .find("This parameter j is an input: with the PLC simulation off it can't be written by a coil or a "
                        "function block."),
              std::string::npos)
        << get("p.ers");
    EXPECT_FALSE(fs::exists(dir / "p.lasm"));
    for (Converter c : {Converter::Standard, Converter::Optimising}) {
      convert(c);
      ASSERT_TRUE(fs::exists(dir / "p.lasm")) << converterName(c) << get("p.ers");
      EXPECT_EQ(get("p.lasm").find("setv -1"), std::string::npos) << converterName(c);
    }
  }
}

// An on-edge coil is 1 for the one scan in which its rung changed to 1
// ("PET") or to 0 ("NET"), also when the rung changes back in the next scan:
// a one-shot counter (k counts the scans in which p is 1) counts each rising
// edge once. Both converters, with and without the PLC simulation; with p
// and x on output ports the ports follow them.
TEST_F(Folder, OnEdgeCoilsLastOneScan) {
  const std::string rung0 = "<ld:contact type=\"HL\" variable=\"a\"/>\n";
  const std::string queue0 = "<ld:coil type=\"PET\" variable=\"p\"/>\n<ld:coil type=\"NET\" variable=\"x\"/>\n";
  const std::string rung1 = "<ld:contact type=\"HL\" variable=\"p\"/>\n" + block("ADD", {"k", "K1"}, {"k"});
  const std::vector<long> a{1, 0, 0, 1, 1, 0, 1};
  const std::map<std::string, std::vector<long>> want{
      {"p", {1, 0, 0, 1, 0, 0, 1}}, {"x", {0, 1, 0, 0, 0, 1, 0}}, {"k", {1, 1, 1, 2, 2, 2, 3}}};
  std::vector<std::map<long, long>> scans;
  for (long v : a) scans.push_back({{0, v}});
  for (bool onPorts : {false, true})
    for (const std::string shown : {"p", "x", "k"}) {
      if (onPorts && shown != "k") continue;
      auto e = [&](const char* kind, const char* type, const std::string& name) {
        return entry(kind, type, name, 0, name == shown ? "|D|" : "");
      };
      const char* pxKind = onPorts ? "output" : "internal";
      write({{rung0, queue0}, {rung1, ""}},
            e("input", "B", "a") + e(pxKind, "B", "p") + e(pxKind, "B", "x") + e("internal", "I", "k") +
                entry("constant", "I", "K1", 1));
      put("p_Con.xml", std::string("<?xml version=\"1.0\"?>\n<ld:connections>\n<ld:input variable=\"a\" pin=\"1\"/>\n") +
                           (onPorts ? "<ld:output variable=\"p\" pin=\"1\"/>\n<ld:output variable=\"x\" pin=\"2\"/>\n" : "") +
                           "</ld:connections>\n");
      for (Converter c : {Converter::Standard, Converter::Optimising})
        for (const auto& mode : kModes) {
          std::string what = std::string(converterName(c)) + modeName(mode) + " showing " + shown +
                             (onPorts ? " on ports" : "");
          convert(c, mode);
          ASSERT_TRUE(fs::exists(dir / "p.lasm")) << what << get("p.ers");
          const std::vector<Scan> got = runScans(get("p.lasm"), scans);
          std::vector<long> shownValues, pPort, xPort;
          for (const Scan& s : got) {
            shownValues.push_back(s.shown);
            pPort.push_back(s.outputs.count(1) ? s.outputs.at(1) : -1);
            xPort.push_back(s.outputs.count(2) ? s.outputs.at(2) : -1);
          }
          EXPECT_EQ(shownValues, want.at(shown)) << what;
          // varnox_04 switches the ports only where the coils are driven, without the PLC simulation.
          if (onPorts && (c == Converter::Standard || !mode.empty())) {
            EXPECT_EQ(pPort, want.at("p")) << what;
            EXPECT_EQ(xPort, want.at("x")) << what;
          }
        }
    }
}

// Every jump goes to the label of a rung: a jump to a label no rung has is
// refused naming it, in both converters and modes; one to a rung skips the
// rungs between when its rung is true.
TEST_F(Project, JumpsGoToTheLabelOfARung) {
  for (const auto& mode : kModes) {
    write({{kContactJ, jump("nowhere")}, kAddOne});
    std::string standard = convert(Converter::Standard, mode);
    EXPECT_NE(standard.find("The jump in rung 0 (label \"r0\") goes to the label \"nowhere\", which no rung has.\n"
                            "This Ladder project can't be translated.\n"),
              std::string::npos)
        << standard;
    EXPECT_EQ(standard.find("converted successfully"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "p.lasm"));
    EXPECT_NE(convert(Converter::Optimising, mode)
                  .find("Bad jump-to label name. No rung has the label 'nowhere', please rename it."),
              std::string::npos)
        << get("p.ers") << modeName(mode);
    EXPECT_FALSE(fs::exists(dir / "p.lasm"));
  }
  // r0 jumps over r1 to r2 when j is 1: n = 1 after one scan, else 2.
  write({{kContactJ, jump("r2")}, kAddOne, kAddOne});
  for (Converter c : {Converter::Standard, Converter::Optimising})
    for (const auto& mode : kModes) {
      convert(c, mode);
      ASSERT_TRUE(fs::exists(dir / "p.lasm")) << converterName(c) << modeName(mode) << get("p.ers");
      std::string lasm = get("p.lasm");
      expectLabelsSound(lasm, std::string(converterName(c)) + modeName(mode));
      for (long j : {0, 1}) EXPECT_EQ(runScan(lasm, {{0, j}}).shown, j ? 1 : 2) << converterName(c) << modeName(mode);
    }
}

// A rung label that the program defines itself would be defined twice: it
// is refused (in varnox_04 as "task0" is); labels that only look alike, and
// rungs without a label, convert, and each program defines every label once.
TEST_F(Project, RungLabelsTheConvertersGiveThemselvesAreRefused) {
  struct Case {
    std::string label;
    bool standardRefuses, optimisedRefuses;
  };
  const Case cases[] = {{"_Forever", true, true}, {"_J0", true, true},   {"_J1", true, true},
                        {"_J12", true, true},     {"_JN1", false, true}, {"_JE2", false, true},
                        {"_JM3", false, true},    {"_J", false, false},  {"_Jx1", false, false},
                        {"_JM", false, false},    {"_Forever2", false, false}, {"_J01", false, false},
                        {"_J00", false, false},   {"_JN01", false, false}, {"_JE007", false, false},
                        {"_J-1", false, false},   {"_J10", true, true}};
  for (const Case& k : cases)
    for (const auto& mode : kModes) {
      write({{kContactJ, coil("lamp")}, kAddOne}, {k.label, "rn"});
      std::string what = k.label + modeName(mode);
      std::string standard = convert(Converter::Standard, mode);
      if (k.standardRefuses) {
        EXPECT_NE(standard.find("The label \"" + k.label + "\" of rung 0 is one the converter gives to its own lines"),
                  std::string::npos)
            << what << standard;
        EXPECT_FALSE(fs::exists(dir / "p.lasm")) << what;
      } else {
        ASSERT_TRUE(fs::exists(dir / "p.lasm")) << what << standard;
        expectLabelsSound(get("p.lasm"), "varnet_04 " + what);
      }
      std::string optimised = convert(Converter::Optimising, mode);
      if (k.optimisedRefuses) {
        EXPECT_NE(optimised.find("You have used an invalid name for your rung label!\nIn particular label: " + k.label +
                                 " is incorrect."),
                  std::string::npos)
            << what << optimised;
        EXPECT_FALSE(fs::exists(dir / "p.lasm")) << what;
      } else {
        ASSERT_TRUE(fs::exists(dir / "p.lasm")) << what << optimised;
        expectLabelsSound(get("p.lasm"), "varnox_04 " + what);
      }
    }
  // Rungs without a label are no duplicates: they convert and run.
  write({{kContactJ, coil("lamp")}, {kContactJ, coil("lamp")}, {kContactJ, coil("lamp")}, kAddOne}, {"", "", "", "rn"});
  for (Converter c : {Converter::Standard, Converter::Optimising})
    for (const auto& mode : kModes) {
      convert(c, mode);
      ASSERT_TRUE(fs::exists(dir / "p.lasm")) << converterName(c) << modeName(mode) << get("p.ers");
      expectLabelsSound(get("p.lasm"), std::string(converterName(c)) + modeName(mode));
      EXPECT_EQ(runScan(get("p.lasm"), {{0, 1}}).shown, 1) << converterName(c) << modeName(mode);
    }
}

// A rung label is written as a line "L:" and named by "jmpl L": a label that
// LASM reads otherwise (";" begins a comment, ":" ends the definition, ","
// the operand, blanks and line ends part words) is refused by both
// converters in both modes, naming it, and no program is written. Labels
// of other characters convert, and their jumps go where the diagram says.
TEST_F(Project, RungLabelsTheLasmProgramReadsAsSomethingElseAreRefused) {
  for (const std::string label : {";x", "x;", "a:b", "a b", " a", "a\tb", "a,b", "a\nb", "a\rb", "x\x7f"})
    for (const auto& mode : kModes) {
      write({{kContactJ, jump(label)}, kAddOne, kAddOne}, {"r0", label, "r2"});
      std::string what = "[" + label + "]" + modeName(mode);
      std::string standard = convert(Converter::Standard, mode);
      EXPECT_NE(standard.find("The label \"" + label +
                              "\" of rung 1 can't be written as a LASM label: a rung label can't hold blanks, "
                              "control characters, \";\", \":\" or \",\".\nThis Ladder project can't be translated.\n"),
                std::string::npos)
          << what << standard;
      EXPECT_FALSE(fs::exists(dir / "p.lasm")) << what;
      EXPECT_NE(convert(Converter::Optimising, mode)
                    .find("Probably the problem is at rung 1.\nBad rung name. The label '" + label +
                          "' can't be written as a LASM label"),
                std::string::npos)
          << what << get("p.ers");
      EXPECT_FALSE(fs::exists(dir / "p.lasm")) << what;
    }
  // r0 jumps over r1 to r2 when j is 1: n = 1 after one scan, else 2.
  for (const std::string label : {"a.b", "a-b", "7", "x_1", "A(1)", "_J-1"}) {
    write({{kContactJ, jump(label)}, kAddOne, kAddOne}, {"r0", "r1", label});
    for (Converter c : {Converter::Standard, Converter::Optimising})
      for (const auto& mode : kModes) {
        std::string what = label + " " + converterName(c) + modeName(mode);
        convert(c, mode);
        ASSERT_TRUE(fs::exists(dir / "p.lasm")) << what << get("p.ers");
        std::string lasm = get("p.lasm");
        EXPECT_NE(lasm.find("\n" + label + ":\n"), std::string::npos) << what;
        expectLabelsSound(lasm, what);
        for (long j : {0, 1}) EXPECT_EQ(runScan(lasm, {{0, j}}).shown, j ? 1 : 2) << what;
      }
  }
}

// The converters write their own labels as "_J" and a number without a
// leading zero, so "_J01" cannot clash: its program is that of the label L1
// but for the label's name and the creation date.
TEST_F(Project, ALabelWithALeadingZeroIsNoConvertersLabel) {
  const std::pair<std::string, std::string> rungs[] = {
      {kContactJ, jump("@")}, {block("ADD", {"m", "K1"}, {"m"}), ""}, {kAddOne.first + kContactJ, coil("lamp")}};
  auto program = [&](Converter c, const std::vector<std::string>& mode, const std::string& label) {
    std::vector<std::pair<std::string, std::string>> v(std::begin(rungs), std::end(rungs));
    v[0].second = jump(label);
    write(v, {"", "", label});
    convert(c, mode);
    EXPECT_TRUE(fs::exists(dir / "p.lasm")) << label << get("p.ers");
    std::istringstream in(get("p.lasm"));
    std::string kept;
    for (std::string line; std::getline(in, line);)
      if (line.find("Date of creation") == std::string::npos) kept += line + "\n";
    return kept;
  };
  for (Converter c : {Converter::Standard, Converter::Optimising})
    for (const auto& mode : kModes) {
      std::string what = std::string(converterName(c)) + modeName(mode);
      std::string zero = program(c, mode, "_J01");
      expectLabelsSound(zero, what);
      EXPECT_NE(zero.find("\n_J01:\n"), std::string::npos) << what;
      for (size_t at; (at = zero.find("_J01")) != std::string::npos;) zero.replace(at, 4, "L1");
      EXPECT_EQ(zero, program(c, mode, "L1")) << what;
    }
}

}  // namespace

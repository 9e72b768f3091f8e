// A generator of varied, syntactically valid Modelica source for the parse
// benchmarks: packages of connectors, records, enumerations, type
// definitions, functions with algorithms and external clauses, and models
// with modifications, arrays, conditional and replaceable components,
// connect, if, for and when equations, annotations and comments. The text is
// the same for the same seed.
#pragma once

#include <cstdint>
#include <string>

namespace modelica_corpus {

// Builds Modelica text by appending to one string. package() writes the header, then lets randomly
// picked class writers append whole classes until the size is reached, and those fill their gaps
// with num(), id(), expr() and boolExpr(). Every random choice goes through pick() and advances
// the one shared state, so adding, removing or moving a draw changes the text that follows. A
// second package() call continues from the state and counter the first one left. Only the syntax
// has to hold: a name used in an expression need not be declared.
class Generator {
 public:
  // The state must not be zero, because next() would then return zero forever. The added 1 makes
  // seed 0 start at state 1.
  explicit Generator(uint64_t seed) : state_(seed * 2654435761u + 1) {}

  // One package of about `approxBytes` characters of source.
  std::string package(size_t approxBytes) {
    std::string s;
    const std::string name = "P" + std::to_string(counter_++);
    s += "within Lib.Generated;\npackage " + name + " \"Generated package\"\n";
    s += "  import SI = Modelica.SIunits;\n  import Modelica.Math.*;\n";
    // The size is tested only between classes, so the last class is finished whole and the text
    // may run past approxBytes. A size smaller than the header gives a package without classes.
    while (s.size() < approxBytes) {
      switch (pick(7)) {
        case 0: connector(s); break;
        case 1: record(s); break;
        case 2: types(s); break;
        case 3: function(s); break;
        // Draws 4, 5 and 6 all land here, so about three classes in seven are models.
        default: model(s); break;
      }
    }
    s += "  annotation(Documentation(info=\"<html>generated</html>\"), version=\"1.0\");\n";
    s += "end " + name + ";\n";
    return s;
  }

 private:
  // A xorshift step: shifts and exclusive-ors can be undone, so a nonzero state never becomes
  // zero.
  uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Gives 0 to n - 1; n must be positive. The remainder is taken unsigned, before the narrowing,
  // so the result is never negative.
  int pick(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  std::string id(const char* prefix) { return prefix + std::to_string(pick(50)); }
  // The literal never carries a sign, so it can follow any operator. The parts are not padded:
  // draws 7 and 5 in the second form give 7.5, not 7.005.
  std::string num() {
    switch (pick(4)) {
      case 0: return std::to_string(pick(1000));
      case 1: return std::to_string(pick(100)) + "." + std::to_string(pick(1000));
      case 2: return std::to_string(pick(9) + 1) + ".5e-" + std::to_string(pick(9));
      default: return std::to_string(pick(10)) + ".0";
    }
  }

  // An expression of bounded depth over the variables x0..x49 and p0..p49.
  std::string expr(int depth) {
    // The test is <= 0 because some cases below recurse with depth - 2: expr(1) can ask for
    // expr(-1), which must also end in a leaf.
    if (depth <= 0) {
      switch (pick(5)) {
        case 0: return num();
        case 1: return id("p");
        case 2: return id("x") + "[" + std::to_string(pick(3) + 1) + "]";
        case 3: return "der(" + id("x") + ")";
        default: return id("x");
      }
    }
    switch (pick(12)) {
      case 0: return expr(depth - 1) + " + " + expr(depth - 1);
      case 1: return expr(depth - 1) + " - " + expr(depth - 1) + " * " + expr(depth - 2);
      case 2: return "(" + expr(depth - 1) + ") / (" + expr(depth - 1) + " + 1.0)";
      // Modelica allows a sign only at the start of an arithmetic expression, so the parentheses
      // let this stand after an operator such as *.
      case 3: return "(-" + expr(depth - 1) + ")";
      case 4: return "sin(" + expr(depth - 1) + ") ^ 2";
      // Parenthesised because a bare if expression cannot be an operand. This also keeps its
      // relation inside, so boolExpr() can put its own relation after any expr() text.
      case 5: return "(if " + expr(depth - 2) + " > " + num() + " then " + expr(depth - 1) +
                     " elseif " + id("b") + " then " + num() + " else " + expr(depth - 1) + ")";
      case 6: return "{" + expr(depth - 1) + ", " + expr(depth - 1) + ", " + num() + "}";
      case 7: return "[" + num() + ", " + num() + "; " + expr(depth - 1) + ", " + num() + "]";
      case 8: return "sum(" + expr(depth - 1) + " for i in 1:" + std::to_string(pick(9) + 1) + ")";
      case 9: return "max(" + expr(depth - 1) + ", " + expr(depth - 1) + ")";
      case 10: return "noEvent(" + expr(depth - 1) + " .* " + expr(depth - 2) + ")";
      default: return "f(" + expr(depth - 1) + ", k=" + num() + ")";
    }
  }

  std::string boolExpr() {
    switch (pick(3)) {
      case 0: return expr(1) + " > " + expr(1) + " and not " + id("b");
      case 1: return id("b") + " or " + expr(1) + " <= " + num();
      default: return "time >= " + num();
    }
  }

  void connector(std::string& s) {
    const std::string n = "Pin" + std::to_string(counter_++);
    s += "  connector " + n + " \"An electrical pin\"\n";
    s += "    SI.Voltage v \"Potential\";\n    flow SI.Current i \"Current\";\n";
    s += "    annotation(Icon(graphics={Rectangle(extent={{-100,-100},{100,100}}, fillColor={0,0,255})}));\n";
    s += "  end " + n + ";\n";
  }

  void record(std::string& s) {
    const std::string n = "Data" + std::to_string(counter_++);
    s += "  record " + n + "\n";
    // Two to seven fields, the count drawn once before the loop. Names may repeat, and the array
    // size and the fill count are separate draws that may differ; the parser accepts both.
    for (int i = 0, k = pick(6) + 2; i < k; ++i)
      s += "    parameter Real " + id("c") + "[" + std::to_string(pick(4) + 1) + "] = fill(" + num() +
           ", " + std::to_string(pick(4) + 1) + ") \"Coefficient\";\n";
    // The text receives \" around the inner word, so the lexer meets escaped quotes within a
    // string.
    s += "    String label = \"A \\\"quoted\\\" label\";\n";
    s += "  end " + n + ";\n";
  }

  void types(std::string& s) {
    // One number serves all three types; their different prefixes keep the names apart.
    const std::string c = std::to_string(counter_++);
    s += "  type Angle" + c + " = Real(final quantity=\"Angle\", final unit=\"rad\", displayUnit=\"deg\");\n";
    s += "  type Mode" + c + " = enumeration(Off \"Switched off\", On, Standby \"Waiting\") \"Modes\";\n";
    s += "  type Vector" + c + " = Real[3] \"A vector\";\n";
  }

  void function(std::string& s) {
    const std::string n = "fun" + std::to_string(counter_++);
    s += "  function " + n + " \"Computes things\"\n";
    // The n in this text is an input of the generated function, unrelated to the C++ variable n
    // that holds the function's name.
    s += "    input Real u[:] \"Input\";\n    input Integer n = 3;\n";
    s += "    output Real y \"Output\";\n  protected\n    Real acc;\n    Integer k;\n";
    s += "  algorithm\n    acc := 0;\n";
    s += "    for i in 1:size(u, 1) loop\n      acc := acc + u[i] * " + expr(1) + ";\n";
    s += "      if acc > " + num() + " then\n        break;\n      elseif acc < -1 then\n";
    s += "        acc := -acc;\n      else\n        k := k + 1;\n      end if;\n    end for;\n";
    s += "    while k < n loop\n      k := k + 1;\n    end while;\n";
    s += "    (y, k) := helper(acc, k);\n    assert(y >= 0, \"y must be positive\");\n";
    s += "    annotation(Inline=true);\n  end " + n + ";\n";
    // About one function in three gets an external companion. It reuses the unique name, so fun5
    // yields extfun5 calling c_fun5, and needs no new number.
    if (pick(3) == 0) {
      s += "  function ext" + n + "\n    input Real x;\n    output Real y;\n";
      s += "  external \"C\" y = c_" + n + "(x, " + std::to_string(pick(10)) +
           ") annotation(Library=\"m\");\n  end ext" + n + ";\n";
    }
  }

  void model(std::string& s) {
    const std::string n = "M" + std::to_string(counter_++);
    s += "  model " + n + " \"A generated model\"\n";
    s += "    extends Base(p0=" + num() + ", redeclare Real r = 2);\n";
    s += "    parameter Real p0 = " + num() + " \"First parameter\";\n";
    // Starts at 1 because p0 is written above. A draw of 0 gives k = 2 and only p1; a draw of 5
    // gives p1 to p6.
    for (int i = 1, k = pick(6) + 2; i < k; ++i)
      s += "    parameter Real p" + std::to_string(i) + "(min=0, max=" + num() + ") = " + expr(1) +
           ";\n";
    s += "    Real x[3](each start=" + num() + ", fixed=true);\n";
    s += "    Real x0, x1(start=1), x2;\n    discrete Integer count(start=0);\n";
    s += "    Boolean b = time > " + num() + ";\n";
    s += "    replaceable Pin0 pin constrainedby PinBase \"Exchangeable pin\";\n";
    s += "    Component c1(k=" + num() + ", n=2) if b annotation(Placement(transformation(extent={{-10,-10},{10,10}})));\n";
    s += "    inner outer World world;\n";
    s += "  protected\n    Real aux \"Auxiliary\";\n";
    s += "  initial equation\n    x0 = " + num() + ";\n";
    s += "  equation\n";
    // Four to eleven equations; draws 4 and 5 of the inner switch both give a plain derivative
    // equation, the only place with depth 3.
    for (int i = 0, k = pick(8) + 4; i < k; ++i) {
      switch (pick(6)) {
        case 0:
          s += "    connect(c1.p" + std::to_string(i) + ", pin) annotation(Line(points={{0,0},{10,10}}));\n";
          break;
        case 1:
          s += "    if " + boolExpr() + " then\n      x1 = " + expr(2) + ";\n    else\n      x1 = " +
               expr(1) + ";\n    end if;\n";
          break;
        case 2:
          // The loop variable here belongs to the Modelica text. A sum(... for i ...) from expr()
          // may reuse the name, since it opens its own scope.
          s += "    for i in 1:3 loop\n      der(x[i]) = " + expr(2) + ";\n    end for;\n";
          break;
        case 3:
          s += "    when {" + boolExpr() + ", sample(0, 0.1)} then\n      count = pre(count) + 1;\n";
          s += "    elsewhen initial() then\n      reinit(x0, " + num() + ");\n    end when;\n";
          break;
        default:
          s += "    der(" + id("x") + ") = " + expr(3) + " \"Equation " + std::to_string(i) + "\";\n";
      }
    }
    s += "  algorithm\n    aux := " + expr(2) + ";\n";
    // The class annotation must come after all sections, directly before the end. Its info value
    // is a concatenation, so the parser meets an operator inside an annotation.
    s += "    annotation(experiment(StopTime=" + num() + "), Documentation(info=\"Model \" + \"" + n + "\"));\n";
    s += "  end " + n + ";\n";
  }

  uint64_t state_;
  // Never reset, so class names stay unique across all packages of one generator. The first
  // package takes 0, and its classes start at 1.
  long counter_ = 0;
};

}  // namespace modelica_corpus

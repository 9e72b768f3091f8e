// The text dump of the equation system, written piece by piece to standard
// output (each piece flushed at once, so what was written before a failure
// stays), and the printer of one equation that messages use.
#include "backend/DAELow.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "util/Util.hpp"

namespace DAELow {

namespace {

// Writes a readable listing of a whole equation system, section by section. dump copies each
// container into a plain list, prints a heading, mostly with the element count, and hands the list
// to the printer for that section. Variables and equations are numbered from 1 anew in each
// section. Expressions and equations are first formatted as strings by helpers such as equationStr
// and dumpZcStr, and only then printed. A variable that cannot be printed is reported and skipped,
// whereas a failing equation ends the dump.
std::string sourceTypesStr(const DAE::ElementSource& source) {
  std::string out;
  bool first = true;
  for (const Absyn::Path& p : DAEUtil::getElementSourceTypes(source)) {
    if (!first) out += ", ";
    first = false;
    out += Absyn::pathString(p);
  }
  return out;
}

// Joins with a bare comma: 2 and 5 give "2,5", and an empty list gives an empty string, which
// dumpZcStr shows as [].
std::string numbersStr(const std::vector<long>& ns) {
  std::string out;
  for (size_t k = 0; k < ns.size(); ++k) {
    if (k) out += ",";
    out += std::to_string(ns[k]);
  }
  return out;
}

// One variable line; the parts are written as they are made.
void dumpVar(const Var& v, long n) {
  ::print(std::to_string(n));
  ::print(": ");
  ::print(DAEUtil::dumpDirectionStr(v.varDirection));
  ::print(" ");
  ::print(Exp::printComponentRefStr(v.varName));
  ::print(":");
  // Written directly instead of returned as text, so it has to stand between the name and the
  // binding to land in the right place on the line.
  dumpKind(v.varKind);
  if (v.bindExp) {
    ::print("= ");
    ::print(Exp::printExpStr(*v.bindExp));
  }
  ::print(" ");
  ::print(sourceTypesStr(v.source));
  ::print(" type: ");
  ::print(dumpTypeStr(v.varType));
  ::print(Exp::printComponentRef2Str("", v.arryDim));
  ::print(" indx = ");
  ::print(std::to_string(v.index));
  ::print(" fixed:");
  ::print(Util::boolString(varFixed(v)));
  ::print("\n");
}

}  // namespace

void dump(const DAELow& dlow) {
  // The list is made once and used for both the count and the lines, so the two agree.
  const std::vector<Var> vars = varList(dlow.orderedVars);
  ::print("Variables (" + std::to_string(vars.size()) + ")\n");
  ::print("=========\n");
  dumpVars(vars);
  ::print("\n");
  const std::vector<Var> known = varList(dlow.knownVars);
  ::print("Known Variables (constants) (" + std::to_string(known.size()) + ")\n");
  ::print("=============================\n");
  dumpVars(known);
  const std::vector<Var> extObjs = varList(dlow.externalObjects);
  ::print("External Objects (" + std::to_string(extObjs.size()) + ")\n");
  ::print("=============================\n");
  dumpVars(extObjs);
  ::print("Classes of External Objects (" + std::to_string(dlow.extObjClasses.size()) + ")\n");
  ::print("=============================\n");
  dumpExtObjCls(dlow.extObjClasses);
  const std::vector<Equation> eqs = equationList(dlow.orderedEqs);
  ::print("\nEquations (" + std::to_string(eqs.size()) + ")\n");
  ::print("=========\n");
  dumpEqns(eqs);
  // The heading for these reads "Simple Equations", though the field is called removedEqs.
  const std::vector<Equation> removed = equationList(dlow.removedEqs);
  ::print("Simple Equations (" + std::to_string(removed.size()) + ")\n");
  ::print("=========\n");
  dumpEqns(removed);
  const std::vector<Equation> initial = equationList(dlow.initialEqs);
  ::print("Initial Equations (" + std::to_string(initial.size()) + ")\n");
  ::print("=========\n");
  dumpEqns(initial);
  ::print("Zero Crossings :\n");
  ::print("===============\n");
  // The whole section is assembled before it is printed, so a zero crossing that fails to format
  // leaves only the heading behind.
  std::string zcs;
  for (size_t k = 0; k < dlow.eventInfo.zeroCrossingLst.size(); ++k) {
    if (k) zcs += ",\n";
    zcs += dumpZcStr(dlow.eventInfo.zeroCrossingLst[k]);
  }
  ::print(zcs);
  ::print("\n");
  ::print("Array Equations :\n");
  ::print("===============\n");
  dumpArrayEqns(dlow.arrayEqs.vec());
  ::print("Algorithms:\n");
  ::print("===============\n");
  dumpAlgorithms(dlow.algorithms.vec());
}

void dumpVars(const std::vector<Var>& vs) { dumpVars2(vs, 1); }

void dumpVars2(const std::vector<Var>& vs, long first) {
  long n = first;
  for (const Var& v : vs) {
    // dumpVar may already have written part of its line when it fails, so the message can follow
    // that fragment on the same line. The counter advances outside the try block: if variable 2 of
    // 3 fails, the last one is still numbered 3.
    try {
      dumpVar(v, n);
    } catch (const Failure&) {
      ::print(std::to_string(n) + ": UNKNOWN VAR!\n");
      // The generic value notation has no rule for the syntax-tree code that
      // an expression can hold, so the record is named by its reference.
      ::print("variable=[" + Exp::printComponentRefStr(v.varName) + "]\n");
    }
    ++n;
  }
}

void dumpKind(const VarKind& kind) {
  // Indexed by the constructor number of the kind, so the order here must match the order of the
  // alternatives in VarKind. A kind added or moved there needs the same change here.
  static const char* const names[] = {"VARIABLE", "STATE", "DUMMY_DER", "DUMMY_STATE",
                                      "DISCRETE", "PARAM", "CONST"};
  // Tested before the table is used, because this kind has no entry in it and carries a class path
  // to print.
  if (auto x = kind.is<EXTOBJ>()) {
    ::print("EXTOBJ: ");
    ::print(Absyn::pathString(x->path));
    return;
  }
  ::print(names[kind.ctor()]);
}

// The plain names end in a space that sets them off from what dumpVar prints next. An enumeration
// lists its literals instead: names a and b give "enumeration(a, b)".
std::string dumpTypeStr(const Type& t) {
  if (t.is<REAL>()) return "Real ";
  if (t.is<INTEGER>()) return "Integer ";
  if (t.is<BOOLEAN>()) return "Boolean ";
  if (t.is<STRING>()) return "String ";
  if (t.is<EXTERNAL_OBJECT>()) return "ExternalObject ";
  return "enumeration(" + Util::stringDelimitList(t.as<ENUMERATION>().names, ", ") + ")";
}

void dumpEqns(const std::vector<Equation>& eqs) { dumpEqns2(eqs, 1); }

void dumpEqns2(const std::vector<Equation>& eqs, long first) {
  long n = first;
  for (const Equation& e : eqs) {
    // The text is complete before anything is printed, so a failing equation leaves no half line.
    // The failure is not caught here and goes on to the caller.
    const std::string text = equationStr(e);
    ::print(std::to_string(n) + " : " + text + "\n");
    ++n;
  }
}

// Each equation kind has its own form, and the last one is taken with as, without a test, so a new
// kind needs a branch above it.
std::string equationStr(const Equation& eq) {
  if (auto e = eq.is<EQUATION>()) return Exp::printExpStr(e->exp) + " = " + Exp::printExpStr(e->scalar);
  // The index counts from 0 when it comes from lowerMultidimeqns, which also repeats the equation
  // once per scalar element. With dimensions 2 and 3, six lines in a row show the same number.
  if (auto a = eq.is<ARRAY_EQUATION>()) {
    std::vector<std::string> texts;
    for (const DAE::Exp& x : a->crefOrDerCref) texts.push_back(Exp::printExpStr(x));
    return "Array eqn no: " + std::to_string(a->index) + " for variables: " + Util::stringDelimitList(texts, ", ");
  }
  if (auto s = eq.is<SOLVED_EQUATION>())
    return Exp::printComponentRefStr(s->componentRef) + " := " + Exp::printExpStr(s->exp);
  if (auto r = eq.is<RESIDUAL_EQUATION>()) return Exp::printExpStr(r->exp) + "= 0";
  if (auto a = eq.is<ALGORITHM>()) return "Algorithm no: " + std::to_string(a->index);
  if (auto w = eq.is<WHEN_EQUATION>()) {
    // Shows the first branch alone; an elsewhen part is not included in the text.
    const WhenEquation& we = w->whenEquation;
    return Exp::printComponentRefStr(we->left) + " := " + Exp::printExpStr(we->right) +
           " when clause no: " + std::to_string(we->index);
  }
  const auto& c = eq.as<COMPLEX_EQUATION>();
  return Exp::printExpStr(c.lhs) + " = " + Exp::printExpStr(c.rhs);
}

// For a relation R in equations 2 and 5 and when condition 1, the text is "R in equations [2,5]
// and when conditions [1]", followed by a newline.
std::string dumpZcStr(const ZeroCrossing& zc) {
  return Exp::printExpStr(zc.relation) + " in equations [" + numbersStr(zc.occurEquLst) +
         "] and when conditions [" + numbersStr(zc.occurWhenLst) + "]\n";
}

// Lines carry no number here. The "Array eqn no" of an equation counts positions in this list, so
// number 0 is the first line.
void dumpArrayEqns(const std::vector<MultiDimEquation>& eqs) {
  for (const MultiDimEquation& e : eqs)
    ::print(Exp::printExpStr(e.left) + " = " + Exp::printExpStr(e.right) + "\n");
}

void dumpAlgorithms(const std::vector<Algorithm::Algorithm>& algs) {
  // dumpAlgorithmStr takes a model element, so the bare algorithm is wrapped in one with an empty
  // source just for printing.
  for (const Algorithm::Algorithm& a : algs)
    ::print(DAEUtil::dumpAlgorithmStr(DAE::Element(DAE::ALGORITHM{a, DAE::emptyElementSource})));
}

// Only the first class is written: the heading counts them all, and each
// class text ends without a newline, so a second one would run into the
// line of the first's end.
void dumpExtObjCls(const std::vector<ExternalObjectClass>& classes) {
  // front() on an empty vector is undefined, so this test must stay ahead of it.
  if (classes.empty()) return;
  const ExternalObjectClass& c = classes.front();
  const std::string path = Absyn::pathString(c.path);
  ::print("class " + path);
  ::print("\n  extends ExternalObject");
  ::print(DAEUtil::dumpFunctionStr(c.constructor));
  ::print("\n");
  ::print(DAEUtil::dumpFunctionStr(c.destructor));
  ::print("\n origin: " + sourceTypesStr(c.source) + "\n");
  ::print("end " + path);
}

}  // namespace DAELow

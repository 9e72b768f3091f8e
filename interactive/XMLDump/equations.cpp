// The equation lists (normal and residual form), the array equations, the
// algorithms and the zero crossings.
#include "interactive/XMLDump.hpp"
#include "interactive/XMLDump/internal.hpp"

#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"

namespace XMLDump {

namespace {

using detail::flagValue;

// Leaves three elements open, with "equivalent" as the operator of the apply. The caller must then
// write exactly two operands, the sides of the equation, and call closeMath.
void openMath() {
  dumpStrOpenTag("MathML");
  dumpStrOpenTagAttr("math", "xmlns", mathMLNamespace);
  dumpStrOpenTag("apply");
  dumpStrVoidTag("equivalent");
}

// Closes what openMath opened, innermost first; any element an operand opened must be closed by
// then.
void closeMath() {
  dumpStrCloseTag("apply");
  dumpStrCloseTag("math");
  dumpStrCloseTag("MathML");
}

// left - right, in MathML.
void writeDifference(const DAE::Exp& left, const DAE::Exp& right) {
  // The whole difference is one apply element, so it counts as a single operand of the
  // "equivalent" around it; the caller adds the zero as the second.
  dumpStrOpenTag("apply");
  dumpStrVoidTag("minus");
  dumpExp2(left);
  dumpExp2(right);
  dumpStrCloseTag("apply");
}

// As writeDifference, for a left side that is a component reference already printed to text: it
// goes out as a MathML variable instead of through dumpExp2.
void writeSolvedDifference(const std::string& name, const DAE::Exp& right) {
  dumpStrOpenTag("apply");
  dumpStrVoidTag("minus");
  dumpStrMathMLVariable(name);
  dumpExp2(right);
  dumpStrCloseTag("apply");
}

// Built on the first call and kept for the rest of the run, so the reference stays valid for every
// caller.
const DAE::Exp& realZero() {
  static const DAE::Exp zero = DAE::RCONST{0.0};
  return zero;
}

// The reference of an array equation's element and the involved variables.
void writeArrayReference(const DAELow::ARRAY_EQUATION& a, const std::string& id, const DAE::Exp& addMathMLCode) {
  dumpStrOpenTagAttr("arrayOfEquations", "id", id);
  dumpLstExp(a.crefOrDerCref, "arrayEquation", addMathMLCode);
  dumpStrOpenTagAttr("additionalInfo", "arrayOfEquationsId", intString(a.index));
  dumpStrOpenTag("involvedVariables");
  dumpStrOpenTag("variable");
  // The first start tag and the last end tag come from the calls around this text, which supplies
  // only what lies between. For x and y it is x, an end tag, a line break, a start tag, then y.
  // Each name is escaped by itself, because escaping the joined text would turn the tags into
  // plain characters. An empty list still gives one empty variable element.
  std::string texts;
  for (size_t i = 0; i < a.crefOrDerCref.size(); ++i) {
    if (i > 0) texts += "</variable>\n<variable>";
    texts += escapeText(Exp::printExpStr(a.crefOrDerCref[i]));
  }
  PrintBuffer::append(texts);
  dumpStrCloseTag("variable");
  dumpStrCloseTag("involvedVariables");
  dumpStrCloseTag("additionalInfo");
  dumpStrCloseTag("arrayOfEquations");
}

// The anchor's name must be spelled as dumpAlgorithms spells its labels, which count from 0: index
// 2 gives "algorithm_ref_2", the label of the third algorithm in that list.
void writeAlgorithmReference(long index, const std::string& id) {
  dumpStrOpenTagAttr("algorithm", "id", id);
  dumpStrTagContent("algorithmId", intString(index));
  dumpStrTagAttrNoChild("anchor", "algorithmName", "algorithm_ref_" + intString(index));
  dumpStrCloseTag("algorithm");
}

// The kinds either form writes as a reference: an algorithm and an array
// equation; fails for any other (a complex equation has no element).
void writeReference(const DAELow::Equation& eq, const std::string& id, const DAE::Exp& addMathMLCode) {
  if (auto a = eq.is<DAELow::ALGORITHM>()) {
    writeAlgorithmReference(a->index, id);
    return;
  }
  if (auto a = eq.is<DAELow::ARRAY_EQUATION>()) {
    writeArrayReference(*a, id, addMathMLCode);
    return;
  }
  // Reached after the callers have tried their four plain kinds and neither test above matched.
  // Nothing has been written for this equation yet, but the list's start tag is already in the
  // buffer.
  fail();
}

// What the four plain kinds share: the element with its text, the MathML
// written by math, the when clause's index where there is one.
template <class Math>
void writeElement(const std::string& element, const std::string& id, const std::string& text, bool mathML,
                  Math&& math, const long* whenIndex) {
  // The text is escaped below, so callers pass it as printed. The math callback runs between
  // openMath and closeMath and must write two operands; it is not called at all without MathML. A
  // null whenIndex leaves out the index element.
  dumpStrOpenTagAttr(element, "id", id);
  PrintBuffer::append(escapeText(text));
  if (mathML) {
    openMath();
    math();
    closeMath();
  }
  if (whenIndex) dumpStrTagContent("whenEquationId", intString(*whenIndex));
  dumpStrCloseTag(element);
}

}  // namespace

void dumpEquation(const DAELow::Equation& eq, const std::string& id, const DAE::Exp& addMathMLCode) {
  using namespace DAELow;
  // The kinds are tried one after another and each branch returns, so a reference is written only
  // when no plain kind matched.
  if (auto e = eq.is<EQUATION>()) {
    const std::string text = Exp::printExpStr(e->exp) + " = " + Exp::printExpStr(e->scalar);
    const bool m = flagValue(addMathMLCode);
    writeElement("equation", id, text, m, [&] { dumpExp2(e->exp); dumpExp2(e->scalar); }, nullptr);
    return;
  }
  if (auto s = eq.is<SOLVED_EQUATION>()) {
    const std::string name = Exp::printComponentRefStr(s->componentRef);
    const std::string text = name + " := " + Exp::printExpStr(s->exp);
    const bool m = flagValue(addMathMLCode);
    writeElement("solvedEquation", id, text, m, [&] { dumpStrMathMLVariable(name); dumpExp2(s->exp); }, nullptr);
    return;
  }
  if (auto r = eq.is<RESIDUAL_EQUATION>()) {
    const std::string text = Exp::printExpStr(r->exp) + " = 0";
    const bool m = flagValue(addMathMLCode);
    writeElement("residualEquation", id, text, m, [&] { dumpExp2(r->exp); dumpStrMathMLNumber("0"); }, nullptr);
    return;
  }
  if (auto w = eq.is<WHEN_EQUATION>()) {
    const WHEN_EQ& we = w->whenEquation.as<WHEN_EQ>();
    const std::string name = Exp::printComponentRefStr(we.left);
    const std::string text = name + " := " + Exp::printExpStr(we.right);
    const bool m = flagValue(addMathMLCode);
    writeElement("whenEquation", id, text, m, [&] { dumpStrMathMLVariable(name); dumpExp2(we.right); },
                 &we.index);
    return;
  }
  writeReference(eq, id, addMathMLCode);
}

void dumpResidual(const DAELow::Equation& eq, const std::string& id, const DAE::Exp& addMathMLCode) {
  using namespace DAELow;
  if (auto e = eq.is<EQUATION>()) {
    const bool m = flagValue(addMathMLCode);
    // The two forms differ by a blank: for x = y the text is "x - ( y) = 0" with MathML and "x - (
    // y ) = 0" without.
    const std::string text =
        Exp::printExpStr(e->exp) + " - ( " + Exp::printExpStr(e->scalar) + (m ? ") = 0" : " ) = 0");
    writeElement("equation", id, text, m, [&] { writeDifference(e->exp, e->scalar); dumpExp2(realZero()); },
                 nullptr);
    return;
  }
  if (auto s = eq.is<SOLVED_EQUATION>()) {
    const bool m = flagValue(addMathMLCode);
    const std::string name = Exp::printComponentRefStr(s->componentRef);
    const std::string right = Exp::printExpStr(s->exp);
    // Here too the flag changes the spacing: "x - ( y ) := 0" with MathML, "x - (y) := 0" without.
    const std::string text = m ? name + " - ( " + right + " ) := 0" : name + " - (" + right + ") := 0";
    writeElement("solvedEquation", id, text, m,
                 [&] { writeSolvedDifference(name, s->exp); dumpExp2(realZero()); }, nullptr);
    return;
  }
  // This kind is already a residual, so the result is the same as dumpEquation's.
  if (auto r = eq.is<RESIDUAL_EQUATION>()) {
    const bool m = flagValue(addMathMLCode);
    const std::string text = Exp::printExpStr(r->exp) + " = 0";
    writeElement("residualEquation", id, text, m, [&] { dumpExp2(r->exp); dumpStrMathMLNumber("0"); }, nullptr);
    return;
  }
  if (auto w = eq.is<WHEN_EQUATION>()) {
    const bool m = flagValue(addMathMLCode);
    const WHEN_EQ& we = w->whenEquation.as<WHEN_EQ>();
    const std::string name = Exp::printComponentRefStr(we.left);
    const std::string text = name + " - (" + Exp::printExpStr(we.right) + ") := 0";
    writeElement("whenEquation", id, text, m,
                 [&] { writeSolvedDifference(name, we.right); dumpExp2(realZero()); }, &we.index);
    return;
  }
  writeReference(eq, id, addMathMLCode);
}

void dumpEqns2(const std::vector<DAELow::Equation>& eqs, long first, const DAE::Exp& addMathMLCode,
               const DAE::Exp& dumpResiduals) {
  // The number goes up for references too, so an id is the equation's position in its list. From
  // dumpEqns, which starts at 1, three equations get 1, 2 and 3, and every list starts anew.
  long n = first;
  for (const DAELow::Equation& eq : eqs) {
    if (flagValue(dumpResiduals))
      dumpResidual(eq, intString(n), addMathMLCode);
    else
      dumpEquation(eq, intString(n), addMathMLCode);
    ++n;
  }
}

void dumpEqns(const std::vector<DAELow::Equation>& eqs, const std::string& name, const DAE::Exp& addMathMLCode,
              const DAE::Exp& dumpResiduals) {
  // An empty list writes no element at all, not one of dimension 0.
  if (eqs.empty()) return;
  dumpStrOpenTagAttr(name, "dimension", intString(static_cast<long>(eqs.size())));
  XMLDump::dumpEqns2(eqs, 1, addMathMLCode, dumpResiduals);
  dumpStrCloseTag(name);
}

void dumpArrayEqns(const std::vector<DAELow::MultiDimEquation>& eqs, const std::string& name,
                   const DAE::Exp& addMathMLCode, const DAE::Exp& dumpResiduals) {
  if (eqs.empty()) return;
  dumpStrOpenTagAttr(name, "dimension", intString(static_cast<long>(eqs.size())));
  for (const DAELow::MultiDimEquation& eq : eqs) {
    const bool residual = flagValue(dumpResiduals);
    const bool m = flagValue(addMathMLCode);
    const std::string left = Exp::printExpStr(eq.left), right = Exp::printExpStr(eq.right);
    // The text ends in a line feed and goes into an attribute, where the attribute writer turns
    // the line feed into an entity so that it survives parsing.
    const std::string text = residual ? left + " - (" + right + ") = 0\n" : left + " = " + right + "\n";
    dumpStrOpenTagAttr("arrayEquation", "string", text);
    if (m) {
      openMath();
      if (residual) {
        writeDifference(eq.left, eq.right);
        dumpExp2(realZero());
      } else {
        dumpExp2(eq.left);
        dumpExp2(eq.right);
      }
      closeMath();
    }
    dumpStrCloseTag("arrayEquation");
  }
  dumpStrCloseTag(name);
}

void dumpAlgorithms(const std::vector<Algorithm::Algorithm>& algs) {
  if (algs.empty()) return;
  dumpStrOpenTagAttr("algorithms", "dimension", intString(static_cast<long>(algs.size())));
  // Counts from 0, unlike the equation ids, because the anchors in writeAlgorithmReference are
  // built from the index unchanged.
  long k = 0;
  for (const Algorithm::Algorithm& alg : algs) {
    dumpStrOpenTagAttr("algorithm", "label", "algorithm_ref_" + intString(k));
    // The printer takes a DAE element, so the bare algorithm is wrapped in one with an empty
    // source.
    const DAE::Element element = DAE::ALGORITHM{alg, DAE::emptyElementSource};
    PrintBuffer::append(escapeText(DAEUtil::dumpAlgorithmStr(element)));
    dumpStrCloseTag("algorithm");
    ++k;
  }
  dumpStrCloseTag("algorithms");
}

void dumpZeroCrossing(const std::vector<DAELow::ZeroCrossing>& zcs, const std::string& name,
                      const DAE::Exp& addMathMLCode) {
  if (zcs.empty()) return;
  dumpStrOpenTagAttr(name, "dimension", intString(static_cast<long>(zcs.size())));
  for (const DAELow::ZeroCrossing& zc : zcs) {
    dumpStrOpenTagAttr("zeroCrossingElement", "string", Exp::printExpStr(zc.relation));
    // No flag test is needed here: dumpExp writes its block only when the flag is true.
    dumpExp(zc.relation, addMathMLCode);
    dumpLstIntAttr(zc.occurEquLst, "involvedEquations", "equationId");
    dumpLstIntAttr(zc.occurWhenLst, "involvedWhenEquations", "whenEquationId");
    dumpStrCloseTag("zeroCrossingElement");
  }
  dumpStrCloseTag(name);
}

std::string unparseCommentOptionNoAnnotation(const SharedOptional<SCode::Comment>& comment) {
  // There are two levels to test, in this order: the comment itself may be absent, and one that is
  // present may hold no text.
  if (!comment || !comment->comment) return "";
  return *comment->comment;
}

}  // namespace XMLDump

// Texts of simplified classes, elements and modifiers (the debug form for
// traces and messages, and the unparse form of one element per line), and the
// one-line texts of equations.
#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "model/Dump.hpp"
#include "model/SCode.hpp"
#include "base/PrintBuffer.hpp"

namespace SCode {

namespace {

// Builds texts by mutual recursion: an element prints its class, the class its definition, and the
// definition its elements again, with modifiers printed along the way. Equations have a separate
// recursion of their own. The string functions return their text, while the print functions append
// a finished text to PrintBuffer. A kind without a text fails, and that failure passes up through
// the enclosing texts unless a caller has a fallback. Failing modifiers also leave lines in
// PrintBuffer, so even the string functions can write there.
std::string elementsText(const std::vector<Element>& elements, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) text += separator;
    text += printElementStr(elements[i]);
  }
  return text;
}

// The newline stands only between equations, with none after the last, so a caller that needs one
// must add it. An empty list gives an empty text.
std::string joined(const std::vector<EEquation>& equations) {
  std::string text;
  for (size_t i = 0; i < equations.size(); ++i) {
    if (i > 0) text += "\n";
    text += equationStr(equations[i]);
  }
  return text;
}

const char* const modFailedLine = "#-- Inst.printModStr failed\n";

// The text of one sub-modifier. With `twice`, a modifier that cannot be
// printed has its failure line written a second time before the failure
// passes on: the line that a second attempt on it would write. The attempt
// itself is not repeated, since its nested modifiers would repeat theirs in
// turn and the work and the lines would double with every level of nesting.
std::string subModStr(const SubMod& sub, bool twice) {
  // Points into the caller's sub-modifier rather than copying it; both branches below must set it
  // before it is read.
  const Mod* mod;
  std::string head;
  if (auto n = sub.is<NAMEMOD>()) {
    head = n->ident + " ";
    mod = &n->modification;
  } else {
    const auto& ix = sub.as<IDXMOD>();
    // This runs outside the try block, so a failure in the subscripts passes on without a line
    // being written here.
    head = Dump::printSubscriptsStr(ix.subscripts);
    mod = &ix.modification;
  }
  try {
    return head + printModStr(*mod);
  } catch (const Failure&) {
    // printModStr has already written the line once for this modifier, and this is the second. If
    // the enclosing modifier then fails as well it adds its own, so one unprintable modifier in
    // last place inside another gives three lines.
    if (twice) PrintBuffer::append(modFailedLine);
    throw;
  }
}

}  // namespace

// The text ends with a newline, which unparseElementStr relies on to start its "end" on a fresh
// line.
std::string printClassStr(const Class& cls) {
  return "CLASS(" + cls->name + ",_,_," + restrString(cls->restriction) + "," +
         printClassdefStr(cls->classDef) + ")\n";
}

// Only the elements of a class with parts are written out; the underscores are fixed text. One
// nested class whose definition has no text makes the whole enclosing text fail, unless a class
// element on the way up has no use for it.
std::string printClassdefStr(const ClassDef& classDef) {
  if (auto p = classDef.is<PARTS>()) return "PARTS(\n" + elementsText(p->elements, ",\n") + ",_,_,_,_,_)";
  if (auto ce = classDef.is<CLASS_EXTENDS>())
    return "CLASS_EXTENDS(" + ce->baseClassName + " PARTS(\n" + elementsText(ce->elements, ",\n") +
           ",_,_,_,_,_)" + ")";
  if (auto d = classDef.is<DERIVED>())
    return "DERIVED(" + Dump::unparseTypeSpec(d->typeSpec) + "," + printModStr(d->modifications) + ")";
  fail();  // enumerations, overloads and partial derivatives have no text
}

std::string printElementStr(const Element& element) {
  if (auto e = element.is<EXTENDS>())
    return "EXTENDS(" + Absyn::pathString(e->path) + ", modification=" +
           printModStr(e->modifications) + ")";
  if (auto cd = element.is<CLASSDEF>()) {
    if (cd->baseClassPath) {
      // The base class form is only an attempt: if its path or modifier cannot be printed, text is
      // empty and the full class text below is used instead. On success the class itself is not
      // printed, so a definition without a text does no harm here.
      auto text = tryCall([&] {
        return "CLASSDEF(" + cd->name + ", from baseclass: " +
               Absyn::pathString(cd->baseClassPath->first) + " with mod: " +
               printModStr(cd->baseClassPath->second) + ")";
      });
      if (text) return *text;
    }
    return "CLASSDEF(" + cd->name + ",...," + printClassStr(cd->class_) + ")";
  }
  if (auto imp = element.is<IMPORT>())
    return "IMPORT(" + Absyn::printImportString(imp->import_) + ");";
  if (auto c = element.is<COMPONENT>())
    return "COMPONENT(" + c->name + " in/out: " + innerouterString(c->innerOuter) +
           " mod: " + printModStr(c->modifications) + " tp: " + Dump::unparseTypeSpec(c->typeSpec) +
           " var :" + variabilityString(c->attributes.variability) +
           ", baseClass: " + unparseOptPath(c->baseClassPath) + ")";
  fail();  // unit definitions have no text
}

// An absent modifier gives an empty text, so callers can append the result unconditionally. The
// binding brings its own " = ", so a sub-modifier x bound to 1, with no prefixes, reads "x  = 1"
// with two spaces, one from subModStr and one from here.
std::string printModStr(const Mod& mod) {
  if (mod.is<NOMOD>()) return "";
  try {
    if (auto m = mod.is<MOD>()) {
      std::string text = m->finalPrefix ? "final" : "";
      text += Dump::unparseEachStr(m->eachPrefix);
      text += printSubs1Str(m->subModLst);
      if (m->binding) text += " = " + Dump::printExpStr(m->binding->first);
      return text;
    }
    const auto& r = mod.as<REDECL>();
    return "redeclare(" + std::string(r.finalPrefix ? "final" : "") + elementsText(r.elements, ",") +
           ")";
  } catch (const Failure&) {
    // Each enclosing modifier catches the failure in turn and writes its own line, innermost
    // first, before passing it on.
    PrintBuffer::append(modFailedLine);
    throw;
  }
}

// Leaves out the parentheses for an empty list, so a modifier with only a binding does not read
// "() = 1".
std::string printSubs1Str(const std::vector<SubMod>& subMods) {
  if (subMods.empty()) return "";
  return "(" + printSubsStr(subMods) + ")";
}

std::string printSubsStr(const std::vector<SubMod>& subMods) {
  std::string text;
  for (size_t i = 0; i < subMods.size(); ++i) {
    // The last one is tried as a list of one and again as a longer list, so
    // its failure line is written twice.
    const bool last = i + 1 == subMods.size();
    // For three sub-modifiers the flag is false, false, true. A failure at the first or second
    // therefore gets no repeated line and leaves the rest untried.
    text += subModStr(subMods[i], last);
    if (!last) text += ", ";
  }
  return text;
}

std::string restrString(const Restriction& restriction) {
  // Indexed by the constructor number, so the words must stand in the order of the alternatives of
  // Restriction. The assertion below catches a missing or extra word but not two swapped ones.
  static const char* const words[] = {
      "CLASS",          "MODEL",           "RECORD",          "BLOCK",
      "CONNECTOR",      "OPERATOR",        "TYPE",            "PACKAGE",
      "FUNCTION",       "EXTFUNCTION",     "ENUMERATION",     "PREDEFINED_INT",
      "PREDEFINED_REAL", "PREDEFINED_STRING", "PREDEFINED_BOOL", "PREDEFINED_ENUM",
      "METARECORD",     "UNIONTYPE"};
  static_assert(std::size(words) == Restriction::numCtors);
  // The flagged variants are tested before the table lookup, which would otherwise give the plain
  // CONNECTOR or OPERATOR.
  if (auto c = restriction.is<CONNECTOR>(); c && c->isExpandable) return "EXPANDABLE_CONNECTOR";
  if (auto o = restriction.is<OPERATOR>(); o && o->isFunction) return "OPERATOR_FUNCTION";
  return words[restriction.ctor()];
}

std::string variabilityString(Variability variability) {
  switch (variability) {
    case Variability::VAR: return "VAR";
    case Variability::DISCRETE: return "DISCRETE";
    case Variability::PARAM: return "PARAM";
    case Variability::CONST: return "CONST";
  }
  return "";
}

// The source form of the keyword, where a plain variable has none; variabilityString gives the
// debug form, which names it VAR.
std::string unparseVariability(Variability variability) {
  switch (variability) {
    case Variability::VAR: return "";
    case Variability::DISCRETE: return "discrete";
    case Variability::PARAM: return "parameter";
    case Variability::CONST: return "constant";
  }
  return "";
}

std::string innerouterString(Absyn::InnerOuter innerOuter) {
  switch (innerOuter) {
    case Absyn::InnerOuter::INNER: return "INNER";
    case Absyn::InnerOuter::OUTER: return "OUTER";
    case Absyn::InnerOuter::INNEROUTER: return "INNER/OUTER";
    case Absyn::InnerOuter::UNSPECIFIED: return "";
  }
  return "";
}

// Only a missing base class gives the placeholder. With one present, a modifier that cannot be
// printed makes this fail, and with it the text of the component.
std::string unparseOptPath(const BaseClassPath& baseClassPath) {
  if (!baseClassPath) return "<nothing>";
  return Absyn::pathString(baseClassPath->first) + " with mod: " +
         printModStr(baseClassPath->second);
}

// Classes and modifiers inside this form still use the debug printers, so a class A reads "class
// A", then its CLASS(...) text, then "end A;". Components and classes end with a newline, while
// extends and import texts do not.
std::string unparseElementStr(const Element& element) {
  if (auto e = element.is<EXTENDS>()) return "extends " + Absyn::pathString(e->path) + ";";
  if (auto cd = element.is<CLASSDEF>())
    return "class " + cd->name + "\n" + printClassStr(cd->class_) + "end " + cd->name + ";\n";
  if (auto imp = element.is<IMPORT>())
    return "import " + Absyn::printImportString(imp->import_) + ";";
  if (auto c = element.is<COMPONENT>())
    return Dump::unparseInnerouterStr(c->innerOuter) +
           unparseVariability(c->attributes.variability) + " " +
           Dump::unparseTypeSpec(c->typeSpec) + " " + c->name + printModStr(c->modifications) +
           "; // from baseclass: " + unparseOptPath(c->baseClassPath) + "\n";
  fail();  // unit definitions have no text
}

// The text is complete before anything is appended, so a failure leaves no partial element in the
// buffer.
void printElement(const Element& element) { PrintBuffer::append(printElementStr(element)); }

void printElementList(const std::vector<Element>& elements) {
  // No separator is written between elements. If one fails, those before it are already in the
  // buffer and those after it are not printed.
  for (const Element& e : elements) printElement(e);
}

void printMod(const Mod& mod) { PrintBuffer::append(printModStr(mod)); }

void printRestr(const Restriction& restriction) { PrintBuffer::append(restrString(restriction)); }

// ---- equation texts -------------------------------------------------------

std::string equationStr(const EEquation& equation) {
  if (auto e = equation.is<EQ_IF>()) {
    // The first condition and branch form the "if" part and are read with front() below, so both
    // lists need at least one entry.
    if (e->conditions.empty() || e->thenBranches.empty()) fail();
    // The remaining entries become the elseif parts. Dropping one from each list keeps condition i
    // paired with branch i, and lists of unequal length still fail in elseIfEquationStr.
    std::vector<Absyn::Exp> conditions(e->conditions.begin() + 1, e->conditions.end());
    std::vector<std::vector<EEquation>> branches(e->thenBranches.begin() + 1, e->thenBranches.end());
    std::string text = "if " + Dump::printExpStr(e->conditions.front()) + " then " +
                       joined(e->thenBranches.front());
    text += elseIfEquationStr(conditions, branches);
    return text + "else " + joined(e->elseBranch) + "end if;";
  }
  if (auto e = equation.is<EQ_EQUALS>())
    return Dump::printExpStr(e->expLeft) + " = " + Dump::printExpStr(e->expRight) + ";";
  if (auto e = equation.is<EQ_CONNECT>())
    return "connect(" + Dump::printComponentRefStr(e->crefLeft) + ", " +
           Dump::printComponentRefStr(e->crefRight) + ");";
  if (auto e = equation.is<EQ_FOR>())
    return "for " + e->index + " in " + Dump::printExpStr(e->range) + " loop\n" +
           joined(e->equations) + "\nend for;";
  // The body is never visited, so a terminate equation inside a when does not make the text fail,
  // whereas one inside a for or an if does.
  if (equation.is<EQ_WHEN>()) return "EQ_WHEN(... not impl ...)";
  if (auto e = equation.is<EQ_ASSERT>())
    return "assert(" + Dump::printExpStr(e->condition) + ", " + Dump::printExpStr(e->message) + ");";
  if (auto e = equation.is<EQ_REINIT>())
    return "reinit(" + Dump::printComponentRefStr(e->cref) + ", " +
           Dump::printExpStr(e->expReinit) + ");";
  if (auto e = equation.is<EQ_NORETCALL>())
    return Dump::printComponentRefStr(e->functionName) + "(" +
           Dump::printFunctionArgsStr(e->functionArgs) + ");";
  fail();  // a terminate equation has no text
}

// Needs exactly one branch per condition and fails otherwise. Two empty lists give an empty text,
// which is the case of an if without elseif parts.
std::string elseIfEquationStr(const std::vector<Absyn::Exp>& conditions,
                              const std::vector<std::vector<EEquation>>& branches) {
  if (conditions.size() != branches.size()) fail();
  // Built from the last branch to the first: each tail starts on a new line.
  std::string tail;
  // The test compares before decrementing, so for two conditions the body sees i as 1 and then 0,
  // and an unsigned index never wraps inside the loop.
  for (size_t i = conditions.size(); i-- > 0;) {
    std::string head = " elseif " + Dump::printExpStr(conditions[i]) + " then\n" + joined(branches[i]);
    // The newline goes only between parts: with conditions a and b, the tail is first the text for
    // b, then the text for a, a newline and the text for b.
    tail = tail.empty() ? head : head + "\n" + tail;
  }
  return tail;
}

// Only the wrapped equation is read, so nothing else held by the wrapper can show in the text.
std::string equationStr2(const Equation& equation) { return equationStr(equation.eEquation); }

}  // namespace SCode

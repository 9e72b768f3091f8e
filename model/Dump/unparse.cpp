// The source-text unparser: programs, classes, class parts, elements,
// equations, statements, modifications, annotations, comments and type
// specifiers back to Modelica text. Every function returns a new string; the
// layout (indentation, blanks, line breaks) is exact, since saved files and
// editor replies are compared against it.
//
// The printers of nesting constructs (classes and their parts, elements,
// equations and statements) append into one growing text, so that deep
// nesting prints in time linear in the length of the text; a part that fails
// takes back what it appended.

#include <string>

#include "model/Dump.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"

namespace Dump {

using namespace Absyn;

namespace {
// Declared ahead because the printers recurse into one another: appendClass prints parts, parts
// print elements, and an element can hold a class again. These declarations and the definitions
// further down belong to the same unnamed namespace.
void appendClass(std::string& out, long level, const Class& cls, const std::string& finalStr,
                 const RedeclareTexts& redeclareKeywords, const std::string& innerOuterStr);
void appendClassParts(std::string& out, long level, const std::vector<ClassPart>& parts, bool first);
void appendElementItems(std::string& out, long level, const std::vector<ElementItem>& items);
void appendElementspec(std::string& out, long level, const ElementSpec& spec, const std::string& finalStr,
                       const RedeclareTexts& redeclareKeywords, const std::string& innerOuterStr);
// The separator is written after each item, the last one included. Equation lists get ";\n" from
// their callers here because an equation prints without a semicolon; statement lists get "\n"
// because a statement brings its own.
void appendEquationItems(std::string& out, long level, const std::vector<EquationItem>& items,
                         const std::string& separator);
void appendAlgorithms(std::string& out, long level, const std::vector<AlgorithmItem>& items,
                      const std::string& separator);
}  // namespace

// ---------------------------------------------------------------------------
// Indentation and choice.

std::string indentStr(long level) {
  // The guard has to come before the cast: a negative level turned into size_t would ask for an
  // enormous string. Negative levels do occur, since headings are indented with level - 1, so a
  // part printed at level 0 asks for level -1 and gets "". Level 3 gives 6 blanks.
  if (level <= 0) return "";
  return std::string(static_cast<size_t>(level) * 2, ' ');
}

std::string selectString(bool b, const std::string& whenTrue, const std::string& whenFalse) {
  return b ? whenTrue : whenFalse;
}

// ---------------------------------------------------------------------------
// Programs, within clauses and classes.

std::string unparseStr(const Program& program) {
  // With no classes the result is empty even if there is a within clause.
  if (program->classes.empty()) return "";
  try {
    // Class texts already end in ";\n", so the extra line break leaves one blank line at the end:
    // an empty model M gives "model M\nend M;\n\n".
    return unparseWithin(0, program->within_) + unparseClassList(0, program->classes) + "\n";
  } catch (const Failure&) {
    // A Failure that gets this far replaces the whole text, not just the class that caused it.
    // appendClass has no handler of its own, so a top-level class with an unknown restriction ends
    // here, while failures inside equations, statements and element specifications are caught
    // nearer to their source.
    return "unparsing failed\n";
  }
}

std::string unparseWithin(long level, const Within& within) {
  if (const WITHIN* w = within.is<WITHIN>())
    return indentStr(level) + "within " + pathString(w->path) + ";\n";
  // A program at the top of the library has no path to name, so the other form of the clause
  // prints nothing at all, not even a line break.
  return "";
}

std::string unparseClassList(long level, const std::vector<Class>& classes) {
  std::string out;
  for (const Class& c : classes) {
    // Top-level classes have no element around them, so the prefixes that an element would supply
    // are passed empty. What remains comes from the class itself.
    appendClass(out, level, c, "", RedeclareTexts{"", ""}, "");
    // appendClass stops right after the class without a semicolon; here the list adds it, and for
    // a class inside another class appendElement does.
    out += ";\n";
  }
  return out;
}

// The keyword comes without a trailing blank, unlike the prefix texts, because appendClass and
// unparseClassWithoutParts put the blank before the name themselves.
std::string unparseRestrictionStr(const Restriction& restriction) {
  switch (restriction.ctor()) {
    case ctorIndex<Restriction, R_CLASS>(): return "class";
    case ctorIndex<Restriction, R_MODEL>(): return "model";
    case ctorIndex<Restriction, R_RECORD>(): return "record";
    case ctorIndex<Restriction, R_BLOCK>(): return "block";
    case ctorIndex<Restriction, R_CONNECTOR>(): return "connector";
    case ctorIndex<Restriction, R_EXP_CONNECTOR>(): return "expandable connector";
    case ctorIndex<Restriction, R_TYPE>(): return "type";
    case ctorIndex<Restriction, R_PACKAGE>(): return "package";
    case ctorIndex<Restriction, R_FUNCTION>(): return "function";
    case ctorIndex<Restriction, R_PREDEFINED_INT>(): return "Integer";
    case ctorIndex<Restriction, R_PREDEFINED_REAL>(): return "Real";
    case ctorIndex<Restriction, R_PREDEFINED_STRING>(): return "String";
    case ctorIndex<Restriction, R_PREDEFINED_BOOL>(): return "Boolean";
    case ctorIndex<Restriction, R_UNIONTYPE>(): return "uniontype";
    // A restriction outside this list makes the class head fail. Inside an element,
    // appendElementspec catches that and drops the nested class; at the top level it reaches
    // unparseStr.
    default: fail();
  }
}

// The order here is encapsulated, partial, final. The heads that appendClass prints differ: there
// final comes first, in the order set by unparseElementPrefixKeywords.
std::string unparseClassAttributesStr(const Class& cls) {
  std::string out;
  if (cls->encapsulatedPrefix) out += "encapsulated ";
  if (cls->partialPrefix) out += "partial ";
  if (cls->finalPrefix) out += "final ";
  return out + unparseRestrictionStr(cls->restriction);
}

namespace {

// The class forms without parts, after their head.
std::string unparseClassWithoutParts(const std::string& head, const CLASS& c) {
  // The head already holds indentation, prefixes and restriction, so each form only adds the name
  // and what follows it. For head "type", name T and type Real with one argument this gives "type
  // T = Real(min = 0)". No form adds a semicolon.
  if (const DERIVED* d = c.body.is<DERIVED>()) {
    return head + " " + c.name + " = " + unparseElementattrStr(d->attributes) +
           unparseTypeSpec(d->typeSpec) + unparseMod1Str(d->arguments) +
           unparseCommentOption(d->comment);
  }
  if (const ENUMERATION* d = c.body.is<ENUMERATION>()) {
    if (const ENUMLITERALS* l = d->enumLiterals.is<ENUMLITERALS>())
      return head + " " + c.name + " = enumeration(" + unparseEnumliterals(l->enumLiterals) +
             ")" + unparseCommentOption(d->comment);
    // An enumeration without a literal list is written with a colon in place of the names.
    return head + " " + c.name + " = enumeration(:)" + unparseCommentOption(d->comment);
  }
  if (const PDER* d = c.body.is<PDER>()) {
    std::string vars;
    for (size_t i = 0; i < d->vars.size(); ++i) {
      if (i) vars += ", ";
      vars += d->vars[i];
    }
    return head + " " + c.name + " = der(" + pathString(d->functionName) + ", " + vars + ")" +
           unparseCommentOption(d->comment);
  }
  // OVERLOAD: the form the parser reads, "overload(f1, f2)" and the comment.
  const OVERLOAD& d = c.body.as<OVERLOAD>();
  return head + " " + c.name + " = overload(" + printListStr(d.functionNames, pathString, ", ") +
         ")" + unparseCommentOption(d.comment);
}


}  // namespace

std::string unparseClassStr(long level, const Class& cls, const std::string& finalStr,
                            const RedeclareTexts& redeclareKeywords,
                            const std::string& innerOuterStr) {
  std::string out;
  appendClass(out, level, cls, finalStr, redeclareKeywords, innerOuterStr);
  return out;
}

namespace {

// Appends the class without its closing semicolon. Text is written before all the parts are known
// to print, and there is no take-back here: a caller that catches Failure must cut the output back
// itself, as appendElementspec does.
void appendClass(std::string& out, long level, const Class& cls, const std::string& finalStr,
                 const RedeclareTexts& redeclareKeywords, const std::string& innerOuterStr) {
  RuntimeOptions::enter("Dump.unparseClassStr");
  const CLASS& c = cls.as<CLASS>();
  // The final prefix can come from the class or from the element around it. Choosing one instead
  // of joining them keeps "final " from appearing twice when both are set.
  const std::string f = c.finalPrefix ? "final " : finalStr;
  const std::string e = c.encapsulatedPrefix ? "encapsulated " : "";
  const std::string p = c.partialPrefix ? "partial " : "";
  const std::string ind = indentStr(level);
  const std::string head =
      ind + unparseElementPrefixKeywords(redeclareKeywords, f, innerOuterStr, e, p) +
      unparseRestrictionStr(c.restriction);

  if (const PARTS* d = c.body.is<PARTS>()) {
    out += head + " " + c.name + unparseStringCommentOption(d->comment) + "\n";
    // Contents go one level deeper than the class, and appendClassPart moves section headings back
    // by one. For a class at level 0 the elements start after 2 blanks, while "equation" and "end"
    // start at column 0.
    appendClassParts(out, level + 1, d->classParts, true);
    out += ind + "end " + c.name;
    return;
  }
  if (const CLASS_EXTENDS* d = c.body.is<CLASS_EXTENDS>()) {
    // This form is named by the class it extends, so the head and the end line both use
    // baseClassName, not the name stored in the class. The two must match for the text to read
    // back.
    out += head + " extends " + d->baseClassName + unparseMod1Str(d->modifications) +
           unparseStringCommentOption(d->comment) + "\n";
    appendClassParts(out, level + 1, d->parts, true);
    out += ind + "end " + d->baseClassName;
    return;
  }
  out += unparseClassWithoutParts(head, c);
}

}  // namespace

// ---------------------------------------------------------------------------
// Class parts.

std::string unparseClassPartStrLst(long level, const std::vector<ClassPart>& parts, bool first) {
  std::string out;
  appendClassParts(out, level, parts, first);
  return out;
}

namespace {

std::string unparseExternalPart(long level, const EXTERNAL& ext);

// The level is that of the contents. A part without items prints nothing, heading included.
// Algorithm headings follow directly on the text before them, while the two equation headings are
// set off by a blank line.
void appendClassPart(std::string& out, long level, const ClassPart& part, bool first) {
  const std::string header = indentStr(level - 1);
  switch (part.ctor()) {
    case ctorIndex<ClassPart, PUBLIC>(): {
      const auto& items = part.as<PUBLIC>().contents;
      if (items.empty()) return;
      // The keyword is left out only for a public part in first position, since elements at the
      // start of a class are public by default. Later it is needed to end a protected section.
      if (!first) out += header + "public \n";
      appendElementItems(out, level, items);
      return;
    }
    case ctorIndex<ClassPart, PROTECTED>(): {
      const auto& items = part.as<PROTECTED>().contents;
      if (items.empty()) return;
      out += header + "protected \n";
      appendElementItems(out, level, items);
      return;
    }
    case ctorIndex<ClassPart, EQUATIONS>(): {
      const auto& items = part.as<EQUATIONS>().contents;
      if (items.empty()) return;
      out += "\n" + header + "equation \n";
      // Equations carry no semicolon, so the separator supplies it.
      appendEquationItems(out, level, items, ";\n");
      return;
    }
    case ctorIndex<ClassPart, INITIALEQUATIONS>(): {
      const auto& items = part.as<INITIALEQUATIONS>().contents;
      if (items.empty()) return;
      out += "\n" + header + "initial equation \n";
      appendEquationItems(out, level, items, ";\n");
      return;
    }
    case ctorIndex<ClassPart, ALGORITHMS>(): {
      const auto& items = part.as<ALGORITHMS>().contents;
      if (items.empty()) return;
      out += header + "algorithm \n";
      // Statements and annotation items in algorithms end in their own semicolon, so the separator
      // is a plain line break; ";\n" would print two semicolons.
      appendAlgorithms(out, level, items, "\n");
      return;
    }
    case ctorIndex<ClassPart, INITIALALGORITHMS>(): {
      const auto& items = part.as<INITIALALGORITHMS>().contents;
      if (items.empty()) return;
      out += header + "initial algorithm \n";
      appendAlgorithms(out, level, items, "\n");
      return;
    }
    default: break;
  }
  // What is left is taken as EXTERNAL. It is the only part form that is printed without a check
  // for emptiness.
  out += unparseExternalPart(level, part.as<EXTERNAL>());
}

void appendClassParts(std::string& out, long level, const std::vector<ClassPart>& parts, bool first) {
  bool f = first;
  for (const ClassPart& part : parts) {
    appendClassPart(out, level, part, f);
    // Cleared after the first part even if that part printed nothing. With an empty protected part
    // followed by a filled public one, the public part is no longer first and gets its heading.
    f = false;
  }
}

std::string unparseExternalPart(long level, const EXTERNAL& ext) {
  const EXTERNALDECL& decl = ext.externalDecl;
  const std::string ind = indentStr(level);
  const std::string lang = getExtlangStr(decl.lang);
  // Two different annotations meet here: one belongs to the external declaration and stands before
  // its semicolon, the other belongs to the part and follows it. The second text is either empty
  // or complete with its own semicolon.
  const std::string ann = unparseAnnotationOption(level, decl.annotation_);
  const std::string annSemi = unparseAnnotationOptionSemi(level, ext.annotation_);
  if (decl.funcName) {
    // Arguments are joined by a comma without a blank. With output y, function f and arguments x
    // and u, the call reads "y = f(x,u) " and then the declaration's annotation, if there is one,
    // and the semicolon.
    const std::string args = printListStr(decl.args, printExpStr, ",");
    if (decl.output_)
      return "\n" + ind + "external " + lang + " " + Dump::printComponentRefStr(*decl.output_) + " = " +
             *decl.funcName + "(" + args + ") " + ann + ";" + annSemi + "\n";
    return "\n" + ind + "external " + lang + " " + *decl.funcName + "(" + args + ") " + ann + "; " +
           annSemi + "\n";
  }
  // An output only makes sense as the target of a call, so a declaration that has an output but no
  // function name is rejected before anything is printed.
  require(!decl.output_);
  return "\n" + ind + "external " + lang + " " + ann + ";" + annSemi + "\n";
}

}  // namespace

std::string unparseClassPartStr(long level, const ClassPart& part, bool first) {
  std::string out;
  appendClassPart(out, level, part, first);
  return out;
}

// ---------------------------------------------------------------------------
// Enumeration literals, positions, local declarations.

std::string unparseEnumliterals(const std::vector<EnumLiteral>& literals) {
  const size_t n = literals.size();
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const EnumLiteral& l = literals[i];
    // The test picks the last two positions of a list of two or more. Literals a, b, c without
    // comments print as "a, b , c ", two literals as "a , b ", and a single one as "a" with no
    // blank. Written as i + 2 >= n because n - 2 would wrap around for short lists, size_t being
    // unsigned.
    if (n >= 2 && i + 2 >= n) {
      // Each of the last two names is followed by a blank before its comment.
      out += l.literal + " " + unparseCommentOption(l.comment);
      if (i + 1 < n) out += ", ";
    } else {
      out += l.literal + unparseCommentOption(l.comment);
      if (i + 1 < n) out += ", ";
    }
  }
  return out;
}

std::string unparseInfoStr(const Info& info) {
  // The text ends in a line break, which callers that embed it get as well.
  return "Absyn.INFO(\"" + info.fileName.str() + "\", " + (info.isReadOnly ? "readonly" : "writable") +
         ", " + intString(info.lineNumberStart) + ", " + intString(info.columnNumberStart) + ", " +
         intString(info.lineNumberEnd) + ", " + intString(info.columnNumberEnd) + ")\n";
}

std::string unparseLocalElements(long level, const std::vector<ElementItem>& items) {
  // With no elements the result is still a line break, so the text that follows starts on a new
  // line either way. unparseLocalEquations does the same for an empty equation list.
  if (items.empty()) return "\n";
  return "\n\t  local\n" + unparseElementitemStrLst(level, items);
}

// ---------------------------------------------------------------------------
// Elements.

namespace {

void appendElement(std::string& out, long level, const Element& element);

void appendElementItem(std::string& out, long level, const ElementItem& item) {
  if (const ELEMENTITEM* e = item.is<ELEMENTITEM>()) return appendElement(out, level, e->element);
  // An annotation among elements needs its semicolon added here; an ordinary element gets it in
  // appendElement.
  out += unparseAnnotationOption(level, item.as<ANNOTATIONITEM>().annotation_) + ";";
}

void appendElementItems(std::string& out, long level, const std::vector<ElementItem>& items) {
  for (const ElementItem& item : items) {
    appendElementItem(out, level, item);
    out += "\n";
  }
}

}  // namespace

std::string unparseElementitemStrLst(long level, const std::vector<ElementItem>& items) {
  std::string out;
  appendElementItems(out, level, items);
  return out;
}

std::string unparseElementitemStr(long level, const ElementItem& item) {
  std::string out;
  appendElementItem(out, level, item);
  return out;
}

static std::string unparseElementCase(long level, const Element& element) {
  // Serves the two element forms that are not ELEMENT. A TEXT element comes out as a block
  // comment, and whatever is left is taken as DEFINEUNIT, whose parentheses are printed only when
  // it has arguments.
  if (const TEXT* t = element.is<TEXT>()) {
    const std::string name = t->optName ? "SOME(\"" + *t->optName + "\")" : "NONE";
    return "/* Absyn.TEXT(" + name + ", \"" + t->string + "\", " + unparseInfoStr(t->info) +
           "); */";
  }
  const DEFINEUNIT& u = element.as<DEFINEUNIT>();
  if (u.args.empty()) return indentStr(level) + "defineunit " + u.name + ";";
  return indentStr(level) + "defineunit " + u.name + " (" +
         printListStr(u.args, printNamedArgStr, ", ") + ");";
}

namespace {

void appendElement(std::string& out, long level, const Element& element) {
  // The length before printing is the point to return to. Cutting back to it removes a
  // half-printed element and leaves the text of earlier siblings as it was.
  const size_t mark = out.size();
  try {
    if (const ELEMENT* e = element.is<ELEMENT>()) {
      const RedeclareTexts keywords = e->redeclareKeywords
                                          ? unparseRedeclarekeywords(*e->redeclareKeywords)
                                          : RedeclareTexts{"", ""};
      appendElementspec(out, level, e->specification, e->finalPrefix ? "final " : "", keywords,
                        unparseInnerouterStr(e->innerOuter));
      // A failing specification does not stop the element: appendElementspec deals with it and
      // returns, so the constraining clause and the semicolon are still appended.
      out += unparseConstrainclassOptStr(e->constrainClass) + ";";
    } else {
      out += unparseElementCase(level, element);
    }
    return;
  } catch (const Failure&) {
    out.resize(mark);
  }
  // Reported outside the handler, after the text is cut back, and then failed again. Unlike
  // equations and statements, a failed element therefore also ends the element list and the class
  // around it, up to the next handler, which for a nested class is the appendElementspec that
  // started it.
  print("unparseElementStr failed\n");
  fail();
}

}  // namespace

std::string unparseElementStr(long level, const Element& element) {
  std::string out;
  appendElement(out, level, element);
  return out;
}

std::string unparseElementPrefixKeywords(const RedeclareTexts& redeclareKeywords,
                                         const std::string& finalStr,
                                         const std::string& innerOuterStr,
                                         const std::string& encapsulatedStr,
                                         const std::string& partialStr) {
  // Sets the one valid order of the prefixes. Each text brings its own trailing blank and is empty
  // when absent, so plain joining is enough: "redeclare ", "final ", "inner ", "replaceable " and
  // "partial " give "redeclare final inner replaceable partial ". That order is why the redeclare
  // keywords come as a pair and not as one string.
  return redeclareKeywords.first + finalStr + innerOuterStr + redeclareKeywords.second +
         encapsulatedStr + partialStr;
}

static std::string unparseElementspecCase(long level, const ElementSpec& spec,
                                          const std::string& finalStr,
                                          const RedeclareTexts& redeclareKeywords,
                                          const std::string& innerOuterStr) {
  const std::string ind = indentStr(level);
  switch (spec.ctor()) {
    case ctorIndex<ElementSpec, CLASSDEF>():
      return unparseClassStr(level, spec.as<CLASSDEF>().class_, finalStr, redeclareKeywords,
                             innerOuterStr);
    case ctorIndex<ElementSpec, EXTENDS>(): {
      const EXTENDS& e = spec.as<EXTENDS>();
      std::string out = ind + "extends " + pathString(e.path);
      if (!e.elementArg.empty())
        out += "(" + getStringList(e.elementArg, unparseElementArgStr, ", ") + ")";
      // Level 0 asks for the inline form of the annotation, which starts with a blank and so
      // follows the path or the closing parenthesis directly.
      return out + unparseAnnotationOption(0, e.annotationOpt);
    }
    case ctorIndex<ElementSpec, IMPORT>(): {
      const IMPORT& i = spec.as<IMPORT>();
      return ind + "import " + unparseImportStr(i.import_) + unparseCommentOption(i.comment);
    }
    default: break;
  }
  // One declaration can hold several components, which share prefixes and type and are joined by a
  // comma without a blank: a parameter of type Real with x bound to 1 and a plain y prints
  // "parameter Real x = 1,y". Dimensions stored in the attributes belong to the type and stand
  // right after it, while those of a single component follow its name.
  const COMPONENTS& c = spec.as<COMPONENTS>();
  return ind + unparseElementPrefixKeywords(redeclareKeywords, finalStr, innerOuterStr, "", "") +
         unparseElementattrStr(c.attributes) + unparseTypeSpec(c.typeSpec) +
         unparseArraydimInAttr(c.attributes) + " " +
         getStringList(c.components, unparseComponentitemStr, ",");
}

namespace {

void appendElementspec(std::string& out, long level, const ElementSpec& spec, const std::string& finalStr,
                       const RedeclareTexts& redeclareKeywords, const std::string& innerOuterStr) {
  const size_t mark = out.size();
  try {
    // A class is printed straight into the output so that nested classes are not copied again at
    // each depth. The other forms are built as a string first.
    if (const CLASSDEF* d = spec.is<CLASSDEF>())
      appendClass(out, level, d->class_, finalStr, redeclareKeywords, innerOuterStr);
    else
      out += unparseElementspecCase(level, spec, finalStr, redeclareKeywords, innerOuterStr);
    return;
  } catch (const Failure&) {
    out.resize(mark);
  }
  // The marker goes to the shared print buffer, not into the returned text, and the function
  // returns normally. Callers cannot tell a failed specification from an empty one by the result.
  PrintBuffer::append(" ##ERROR## ");
}

}  // namespace

std::string unparseElementspecStr(long level, const ElementSpec& spec, const std::string& finalStr,
                                  const RedeclareTexts& redeclareKeywords,
                                  const std::string& innerOuterStr) {
  std::string out;
  appendElementspec(out, level, spec, finalStr, redeclareKeywords, innerOuterStr);
  return out;
}

// Ordinary variability and undirected components have no keyword and add nothing. A discrete
// output gives "discrete output ". The array dimensions held in the same attributes are left out,
// as they belong after the type.
std::string unparseElementattrStr(const ElementAttributes& attributes) {
  std::string out;
  if (attributes.flowPrefix) out += "flow ";
  if (attributes.streamPrefix) out += "stream ";
  switch (attributes.variability) {
    case Variability::VAR: break;
    case Variability::DISCRETE: out += "discrete "; break;
    case Variability::PARAM: out += "parameter "; break;
    case Variability::CONST: out += "constant "; break;
  }
  switch (attributes.direction) {
    case Direction::INPUT: out += "input "; break;
    case Direction::OUTPUT: out += "output "; break;
    case Direction::BIDIR: break;
  }
  return out;
}

std::string unparseArraydimInAttr(const ElementAttributes& attributes) {
  return printArraydimStr(attributes.arrayDim);
}

std::string unparseInnerouterStr(InnerOuter innerOuter) {
  switch (innerOuter) {
    case InnerOuter::INNER: return "inner ";
    case InnerOuter::OUTER: return "outer ";
    case InnerOuter::INNEROUTER: return "inner outer ";
    case InnerOuter::UNSPECIFIED: break;
  }
  return "";
}

std::string unparseImportStr(const Import& import) {
  // The three forms read "A = B.C", "B.C" and "B.*". The last is taken without a test, so a
  // further import form needs its own branch before it.
  if (const NAMED_IMPORT* i = import.is<NAMED_IMPORT>())
    return i->name + " = " + pathString(i->path);
  if (const QUAL_IMPORT* i = import.is<QUAL_IMPORT>()) return pathString(i->path);
  return pathString(import.as<UNQUAL_IMPORT>().path) + ".*";
}

std::string unparseComponentitemStr(const ComponentItem& item) {
  // The order is fixed by the grammar: name, dimensions and modification, then the condition, then
  // the comment, as in x = 1 if b "note".
  return unparseComponentStr(item.component) + unparseComponentCondition(item.condition) +
         unparseCommentOption(item.comment);
}

std::string unparseComponentStr(const Component& component) {
  return component.name + printArraydimStr(component.arrayDim) +
         getOptionStr(component.modification, unparseModificationStr);
}

std::string unparseComponentCondition(const std::optional<Exp>& condition) {
  if (!condition) return "";
  return " if " + printExpStr(*condition);
}

// ---------------------------------------------------------------------------
// Equations.

namespace {

void appendEquation(std::string& out, long n, const Equation& equation);
void appendEqElseifs(std::string& out, long level, const std::vector<EquationBranch>& branches,
                     const std::string& separator);

void appendEquationItem(std::string& out, long level, const EquationItem& item) {
  if (const EQUATIONITEM* e = item.is<EQUATIONITEM>()) {
    appendEquation(out, level, e->equation_);
    // The comment and the caller's separator follow even when the equation itself failed, because
    // appendEquation handles the failure and returns with nothing appended.
    out += unparseCommentOption(e->comment);
    return;
  }
  out += unparseAnnotationOption(level, item.as<EQUATIONITEMANN>().annotation_);
}

void appendEquationItems(std::string& out, long level, const std::vector<EquationItem>& items,
                         const std::string& separator) {
  for (const EquationItem& item : items) {
    appendEquationItem(out, level, item);
    out += separator;
  }
}

void appendEquationCase(std::string& out, long n, const Equation& equation) {
  const std::string ind = indentStr(n);
  switch (equation.ctor()) {
    case ctorIndex<Equation, EQ_IF>(): {
      const EQ_IF& e = equation.as<EQ_IF>();
      const std::string cond = printExpStr(e.ifExp);
      // The short form, without an else, is used only when there are neither elseif nor else
      // equations. If it fails partway, its text is cut off and the long form below is printed
      // instead.
      if (e.elseIfBranches.empty() && e.equationElseItems.empty()) {
        const size_t mark = out.size();
        try {
          out += "if " + cond + " then\n" + ind;
          appendEquationItems(out, n + 1, e.equationTrueItems, ";\n");
          out += ind + "end if";
          return;
        } catch (const Failure&) {
          out.resize(mark);
        }
      }
      out += ind + "if " + cond + " then\n";
      appendEquationItems(out, n + 1, e.equationTrueItems, ";\n");
      // appendEqElseifs takes the level of the branch bodies and puts the keyword one level lower,
      // so n + 1 lines up "elseif" with "if". Its leading line break gives one blank line before
      // "elseif"; the separator plus the break before "else" give two there.
      appendEqElseifs(out, n + 1, e.elseIfBranches, "\n");
      out += "\n" + ind + "else\n";
      appendEquationItems(out, n + 1, e.equationElseItems, ";\n");
      out += "\n" + ind + "end if";
      return;
    }
    case ctorIndex<Equation, EQ_EQUALS>(): {
      const EQ_EQUALS& e = equation.as<EQ_EQUALS>();
      // An equation that starts with "if" reads back as an if-equation: an
      // if-expression on the left side keeps its parentheses.
      std::string left = printExpStr(e.leftSide);
      // Only a left side that is itself an if-expression is wrapped. The right side follows the
      // equals sign and cannot start the equation, so it is printed as it comes.
      if (e.leftSide.is<IFEXP>()) left = "(" + left + ")";
      out += ind + left + " = " + printExpStr(e.rightSide);
      return;
    }
    case ctorIndex<Equation, EQ_CONNECT>(): {
      const EQ_CONNECT& e = equation.as<EQ_CONNECT>();
      out += ind + "connect(" + Dump::printComponentRefStr(e.connector1) + "," +
             Dump::printComponentRefStr(e.connector2) + ")";
      return;
    }
    case ctorIndex<Equation, EQ_FOR>(): {
      const EQ_FOR& e = equation.as<EQ_FOR>();
      out += ind + "for " + printIteratorsStr(e.iterators) + " loop\n";
      appendEquationItems(out, n, e.forEquations, ";\n");
      out += "\n" + ind + "end for";
      return;
    }
    case ctorIndex<Equation, EQ_WHEN_E>(): {
      const EQ_WHEN_E& e = equation.as<EQ_WHEN_E>();
      out += ind + "when " + printExpStr(e.whenExp) + " then\n" + ind;
      appendEquationItems(out, n + 1, e.whenEquations, ";\n");
      // unparseEqElsewhenStr begins with the keyword and no indentation, so the indentation in
      // front serves the first branch. The level passed, n + 1, is that of the bodies.
      out += ind + unparseEqElsewhenStrLst(n + 1, e.elseWhenEquations) + "\n" + ind + "end when";
      return;
    }
    case ctorIndex<Equation, EQ_NORETCALL>(): {
      const EQ_NORETCALL& e = equation.as<EQ_NORETCALL>();
      out += ind + Dump::printComponentRefStr(e.functionName) + "(" +
             printFunctionArgsStr(e.functionArgs) + ")";
      return;
    }
    default: break;
  }
  out += ind + "failure(";
  // Printed at level 0 because it stands inside the parentheses: "failure(x = 1)". No semicolon
  // needs removing here, unlike in the statement form, since equations do not print one.
  appendEquationItem(out, 0, equation.as<EQ_FAILURE>().equ);
  out += ")";
}

// Keeps a failure local: the text of the equation is cut off, a marker goes to the print buffer,
// and the equations after it still print. Callers therefore see success in both cases.
void appendEquation(std::string& out, long level, const Equation& equation) {
  RuntimeOptions::enter("Dump.unparseEquationStr");
  const size_t mark = out.size();
  try {
    appendEquationCase(out, level, equation);
    return;
  } catch (const Failure&) {
    out.resize(mark);
  }
  PrintBuffer::append(" /** Failure! UNKNOWN EQUATION **/ ");
}

// The level is that of the bodies. The separator comes after each branch, in addition to the line
// break that ends its last equation.
void appendEqElseifs(std::string& out, long level, const std::vector<EquationBranch>& branches,
                     const std::string& separator) {
  for (const EquationBranch& b : branches) {
    out += "\n" + indentStr(level - 1) + "elseif " + printExpStr(b.first) + " then\n";
    appendEquationItems(out, level, b.second, ";\n");
    out += separator;
  }
}

}  // namespace

std::string unparseEquationitemStrLst(long level, const std::vector<EquationItem>& items,
                                      const std::string& separator) {
  std::string out;
  appendEquationItems(out, level, items, separator);
  return out;
}

std::string unparseEquationitemStr(long level, const EquationItem& item) {
  std::string out;
  appendEquationItem(out, level, item);
  return out;
}

std::string unparseEquationStr(long level, const Equation& equation) {
  std::string out;
  appendEquation(out, level, equation);
  return out;
}

std::string unparseEqElseifStrLst(long level, const std::vector<EquationBranch>& branches,
                                  const std::string& separator) {
  std::string out;
  appendEqElseifs(out, level, branches, separator);
  return out;
}

std::string unparseEqElseifStr(long level, const EquationBranch& branch) {
  // Builds the same text as one round of appendEqElseifs without the separator, so a change of
  // layout has to be made in both places.
  return "\n" + indentStr(level - 1) + "elseif " + printExpStr(branch.first) + " then\n" +
         unparseEquationitemStrLst(level, branch.second, ";\n");
}

std::string unparseEqElsewhenStrLst(long level, const std::vector<EquationBranch>& branches) {
  // The line break stands between branches only. As each equation already ends in one, two
  // branches at level 1 read "elsewhen a then\n  x = 1;\n\nelsewhen b then\n  y = 2;\n".
  return printListStr(
      branches, [level](const EquationBranch& b) { return unparseEqElsewhenStr(level, b); }, "\n");
}

std::string unparseEqElsewhenStr(long level, const EquationBranch& branch) {
  return "elsewhen " + printExpStr(branch.first) + " then\n" +
         unparseEquationitemStrLst(level, branch.second, ";\n");
}

std::string unparseLocalEquations(long level, const std::vector<EquationItem>& items) {
  if (items.empty()) return "\n";
  return "\t  equation\n" + unparseEquationitemStrLst(level, items, ";\n");
}

// ---------------------------------------------------------------------------
// Algorithms.

namespace {

// The statements that hold no other statements (the failure form holds one
// that prints on its own).
std::string unparseSimpleStatement(const Algorithm& alg, const std::string& ind, const std::string& c) {
  // Gets the indentation and the comment ready-made. The comment goes before the semicolon, as in
  // x:=1 "note"; and the semicolon is part of the result for each form.
  switch (alg.ctor()) {
    case ctorIndex<Algorithm, ALG_ASSIGN>(): {
      const ALG_ASSIGN& a = alg.as<ALG_ASSIGN>();
      return ind + printExpStr(a.assignComponent) + ":=" + printExpStr(a.value) + c + ";";
    }
    case ctorIndex<Algorithm, ALG_NORETCALL>(): {
      const ALG_NORETCALL& a = alg.as<ALG_NORETCALL>();
      return ind + Dump::printComponentRefStr(a.functionCall) + "(" +
             printFunctionArgsStr(a.functionArgs) + ")" + c + ";";
    }
    case ctorIndex<Algorithm, ALG_RETURN>(): return "return" + c + ";";
    case ctorIndex<Algorithm, ALG_BREAK>(): return ind + "break" + c + ";";
    case ctorIndex<Algorithm, ALG_THROW>(): return ind + "throw" + c + ";";
    case ctorIndex<Algorithm, ALG_MATCHCASES>(): {
      std::string cases;
      for (const Exp& e : alg.as<ALG_MATCHCASES>().switchCases)
        cases += "\ncase:\n    " + printExpStr(e);
      return "matchcases { " + cases + " } " + c + ";";
    }
    case ctorIndex<Algorithm, ALG_FAILURE>(): {
      // The inner statement without its own ";", which would not read back.
      std::string inner = unparseAlgorithmStr(0, alg.as<ALG_FAILURE>().equ);
      // The inner statement may be empty, because a failed one yields "", and back() on an empty
      // string is undefined; hence the first test. Only one character is removed: "x:=1;" becomes
      // "failure(x:=1);".
      if (!inner.empty() && inner.back() == ';') inner.pop_back();
      return ind + "failure(" + inner + ")" + c + ";";
    }
    // The Failure is caught in appendAlgorithm, which drops this statement and goes on with the
    // next.
    default: fail();  // goto and label statements have no source text
  }
}

}  // namespace

namespace {

// Needed ahead because statements and statement lists call each other: a loop body is a list, and
// its items may be loops again.
void appendAlgorithm(std::string& out, long level, const AlgorithmItem& item);

void appendAlgorithms(std::string& out, long level, const std::vector<AlgorithmItem>& items,
                      const std::string& separator) {
  for (const AlgorithmItem& item : items) {
    appendAlgorithm(out, level, item);
    out += separator;
  }
}

void appendAlgElseifs(std::string& out, long level, const std::vector<AlgorithmBranch>& branches,
                      const std::string& separator) {
  for (const AlgorithmBranch& b : branches) {
    // Starts without a line break, unlike the equation version, because the statements before it
    // have already ended their line.
    out += indentStr(level - 1) + "elseif " + printExpStr(b.first) + " then\n";
    appendAlgorithms(out, level, b.second, "\n");
    out += separator;
  }
}

void appendAlgorithmCase(std::string& out, long n, const AlgorithmItem& item) {
  if (const ALGORITHMITEMANN* a = item.is<ALGORITHMITEMANN>()) {
    // Statement separators hold no semicolon, so an annotation among statements must bring its
    // own.
    out += unparseAnnotationOption(n, a->annotation_) + ";";
    return;
  }
  const ALGORITHMITEM& ai = item.as<ALGORITHMITEM>();
  const Algorithm& alg = ai.algorithm_;
  const std::string ind = indentStr(n);
  // Worked out once for all forms. In compound statements it belongs to the end of the statement
  // and is printed between the closing keywords and the semicolon, as in end if "note";
  const std::string c = unparseCommentOption(ai.comment);
  switch (alg.ctor()) {
    case ctorIndex<Algorithm, ALG_IF>(): {
      const ALG_IF& a = alg.as<ALG_IF>();
      out += ind + "if " + printExpStr(a.ifExp) + " then \n" + ind;
      appendAlgorithms(out, n, a.trueBranch, "\n");
      appendAlgElseifs(out, n + 1, a.elseIfAlgorithmBranch, "\n");
      // There is no short form as there is for equations: "else" is printed even if its branch is
      // empty. At level 0, an if on a with x:=1 and x:=2 as its branches gives "if a then
      // \nx:=1;\n\nelse x:=2;\n\nend if;".
      out += "\n" + ind + "else ";
      appendAlgorithms(out, n, a.elseBranch, "\n");
      out += "\n" + ind + "end if" + c + ";";
      return;
    }
    case ctorIndex<Algorithm, ALG_FOR>(): {
      const ALG_FOR& a = alg.as<ALG_FOR>();
      out += ind + "for " + printIteratorsStr(a.iterators) + " loop\n" + ind;
      appendAlgorithms(out, n + 1, a.forBody, "\n");
      out += "\n" + ind + "end for" + c + ";";
      return;
    }
    case ctorIndex<Algorithm, ALG_WHILE>(): {
      const ALG_WHILE& a = alg.as<ALG_WHILE>();
      out += ind + "while (" + printExpStr(a.boolExpr) + ") loop\n" + ind;
      appendAlgorithms(out, n + 1, a.whileBody, "\n");
      out += "\n" + ind + "end while" + c + ";";
      return;
    }
    case ctorIndex<Algorithm, ALG_WHEN_A>(): {
      const ALG_WHEN_A& a = alg.as<ALG_WHEN_A>();
      out += ind + "when " + printExpStr(a.boolExpr) + " then\n" + ind;
      appendAlgorithms(out, n + 1, a.whenBody, "\n");
      // As with equations, the elsewhen texts start without indentation of their own and take n +
      // 1 as the level of their bodies.
      out += ind + unparseAlgElsewhenStrLst(n + 1, a.elseWhenAlgorithmBranch) + "\n" + ind + "end when" + c + ";";
      return;
    }
    case ctorIndex<Algorithm, ALG_TRY>():
      out += ind + "try\n" + ind;
      appendAlgorithms(out, n + 1, alg.as<ALG_TRY>().tryBody, "\n");
      out += ind + "end try" + c + ";";
      return;
    case ctorIndex<Algorithm, ALG_CATCH>():
      out += ind + "catch\n" + ind;
      appendAlgorithms(out, n + 1, alg.as<ALG_CATCH>().catchBody, "\n");
      out += ind + "end catch" + c + ";";
      return;
    default: break;
  }
  // Forms that hold no statement list are built as one string, so a failure among them leaves
  // nothing half-written here.
  out += unparseSimpleStatement(alg, ind, c);
}

// As with equations, a failure stays with the one statement: its text is cut off, a message goes
// to the error buffer, and the list goes on. The list still writes its separator for the lost
// statement.
void appendAlgorithm(std::string& out, long level, const AlgorithmItem& item) {
  RuntimeOptions::enter("Dump.unparseAlgorithmStr");
  const size_t mark = out.size();
  try {
    appendAlgorithmCase(out, level, item);
    return;
  } catch (const Failure&) {
    out.resize(mark);
  }
  PrintBuffer::appendError("#Error, unparse_algorithm_str failed\n");
}

}  // namespace

std::string unparseAlgorithmStrLst(long level, const std::vector<AlgorithmItem>& items,
                                   const std::string& separator) {
  std::string out;
  appendAlgorithms(out, level, items, separator);
  return out;
}

std::string unparseAlgorithmStr(long level, const AlgorithmItem& item) {
  std::string out;
  appendAlgorithm(out, level, item);
  return out;
}

std::string unparseAlgElseifStrLst(long level, const std::vector<AlgorithmBranch>& branches,
                                   const std::string& separator) {
  std::string out;
  for (const AlgorithmBranch& b : branches) {
    // Gives the same text as appendAlgElseifs, which compound statements use; the two must keep
    // the same layout.
    out += unparseAlgElseifStr(level, b);
    out += separator;
  }
  return out;
}

std::string unparseAlgElseifStr(long level, const AlgorithmBranch& branch) {
  return indentStr(level - 1) + "elseif " + printExpStr(branch.first) + " then\n" +
         unparseAlgorithmStrLst(level, branch.second, "\n");
}

std::string unparseAlgElsewhenStrLst(long level, const std::vector<AlgorithmBranch>& branches) {
  // Joined as for equations: a line break between branches and none after the last, whose
  // statements already end their line.
  return printListStr(
      branches, [level](const AlgorithmBranch& b) { return unparseAlgElsewhenStr(level, b); },
      "\n");
}

std::string unparseAlgElsewhenStr(long level, const AlgorithmBranch& branch) {
  return "elsewhen " + printExpStr(branch.first) + " then\n" +
         unparseAlgorithmStrLst(level, branch.second, "\n");
}

// ---------------------------------------------------------------------------
// Modifications, annotations, comments, type specifiers.

std::string unparseEachStr(Each each) { return each == Each::EACH ? "each " : ""; }

RedeclareTexts unparseRedeclarekeywords(RedeclareKeywords keywords) {
  // The two halves stand at different places among the prefixes: redeclare opens them, while
  // replaceable follows final and inner or outer. Each half has its own trailing blank, or is
  // empty. The combined case leaves the switch and gets both halves.
  switch (keywords) {
    case RedeclareKeywords::REDECLARE: return {"redeclare ", ""};
    case RedeclareKeywords::REPLACEABLE: return {"", "replaceable "};
    case RedeclareKeywords::REDECLARE_REPLACEABLE: break;
  }
  return {"redeclare ", "replaceable "};
}

std::string unparseElementArgStr(const ElementArg& arg) {
  if (const MODIFICATION* m = arg.is<MODIFICATION>()) {
    // The arguments of a modification are joined by commas in the caller, so neither form adds a
    // semicolon. A final argument x with each and a binding to 1 prints "each final x = 1".
    return unparseEachStr(m->each_) + (m->finalItem ? "final " : "") +
           Dump::printComponentRefStr(m->componentRef) + unparseOptModificationStr(m->modification) +
           unparseStringCommentOption(m->comment);
  }
  const REDECLARATION& r = arg.as<REDECLARATION>();
  const RedeclareTexts kw = unparseRedeclarekeywords(r.redeclareKeywords);
  // The each text is joined to the first half of the keywords so that it lands after redeclare and
  // before final: "redeclare each final Real x". For a merely replaceable element the first half
  // is empty and the result is "each final replaceable Real x". Level 0 keeps the specification on
  // the line of the argument list.
  return unparseElementspecStr(0, r.elementSpec, r.finalItem ? "final " : "",
                               RedeclareTexts{kw.first + unparseEachStr(r.each_), kw.second}, "") +
         unparseConstrainclassOptStr(r.constrainClass);
}

std::string unparseModificationStr(const Modification& mod) {
  // A modification that is present but empty prints "()", which keeps it distinct from an absent
  // one, for which unparseOptModificationStr returns "".
  if (mod.elementArgLst.empty() && !mod.expOption) return "()";
  try {
    return unparseMod1Str(mod.elementArgLst) + unparseMod2Str(mod.expOption);
  } catch (const Failure&) {
  }
  // On failure the component or argument is still printed, only without its modification; the
  // message goes to the print buffer and not into the text.
  PrintBuffer::append(" Failure MODIFICATION \n");
  return "";
}

std::string unparseMod1Str(const std::vector<ElementArg>& args) {
  if (args.empty()) return "";
  return "(" + getStringList(args, unparseElementArgStr, ", ") + ")";
}

std::string unparseMod2Str(const std::optional<Exp>& binding) {
  if (!binding) return "";
  return " = " + printExpStr(*binding);
}

std::string unparseOptModificationStr(const std::optional<Modification>& mod) {
  if (!mod) return "";
  return unparseModificationStr(*mod);
}

std::string unparseClassModificationStr(const Modification& mod) {
  // Prints the arguments only and ignores a binding expression. Annotations go through here,
  // wrapped in a modification that has none.
  if (mod.elementArgLst.empty()) return "";
  return "(" + getStringList(mod.elementArgLst, unparseElementArgStr, ", ") + ")";
}

std::string unparseAnnotationOption(long level, const std::optional<Annotation>& ann) {
  if (!ann) return "";
  // An empty annotation keeps its parentheses: "annotation;" does not read back.
  std::string args = unparseClassModificationStr(Modification{ann->elementArgs, {}});
  if (args.empty()) args = "()";
  // Level 0 means that the annotation continues a line, so it gets one blank in front; a higher
  // level means that it starts a line and is indented. Level 1 thus gives "  annotation(...)" with
  // two blanks.
  if (level == 0) return " annotation" + args;
  return indentStr(level) + "annotation" + args;
}

std::string unparseAnnotationOptionSemi(long level, const std::optional<Annotation>& ann) {
  // The test keeps the semicolon from being printed alone when there is no annotation.
  if (!ann) return "";
  return unparseAnnotationOption(level, ann) + ";";
}

std::string unparseStringCommentOption(const std::optional<std::string>& comment) {
  if (!comment) return "";
  // Brings its own leading blank, so callers join it without one. A comment that is present but
  // empty still prints its pair of quotes; only an absent one prints nothing.
  return " \"" + *comment + "\"";
}

std::string unparseCommentOption(const std::optional<Comment>& comment) {
  if (!comment) return "";
  // The string comes before the annotation, and level 0 keeps both on the line of the construct
  // they describe. Either may be missing, as each brings its own leading blank.
  return unparseStringCommentOption(comment->comment) +
         unparseAnnotationOption(0, comment->annotation_);
}

std::string unparseCommentOptionNoAnnotation(const std::optional<Comment>& comment) {
  if (!comment) return "";
  return unparseStringCommentOption(comment->comment);
}

std::string unparseTypeSpec(const TypeSpec& typeSpec) {
  // Type arguments go in angle brackets between path and dimensions, as in "A<B, C>". They are
  // type specifiers themselves, so unparseTypeSpec and unparseTypeSpecLst call each other for
  // nested ones.
  if (const TPATH* t = typeSpec.is<TPATH>())
    return pathString(t->path) + getOptionStr(t->arrayDim, printArraydimStr);
  const TPATH_ARGS& t = typeSpec.as<TPATH_ARGS>();
  return pathString(t.path) + "<" + unparseTypeSpecLst(t.typeSpecs) + ">" +
         getOptionStr(t.arrayDim, printArraydimStr);
}

std::string unparseTypeSpecLst(const std::vector<TypeSpec>& typeSpecs) {
  // Empty brackets are not a type, so a type with an argument list must have at least one
  // argument.
  require(!typeSpecs.empty());
  return printListStr(typeSpecs, unparseTypeSpec, ", ");
}

std::string unparseConstrainclassOptStr(const std::optional<ConstrainClass>& cc) {
  if (!cc) return "";
  // The blank separates the clause from the element before it and is added only when there is a
  // clause, for example " extends P".
  return " " + unparseConstrainclassStr(*cc);
}

std::string unparseConstrainclassStr(const ConstrainClass& cc) {
  // The clause is stored as an element specification, so it is printed as one, at level 0 and
  // without prefixes. A specification that fails comes back empty, while the comment is still
  // printed.
  return unparseElementspecStr(0, cc.elementSpec, "", RedeclareTexts{"", ""}, "") +
         unparseCommentOption(cc.comment);
}

}  // namespace Dump

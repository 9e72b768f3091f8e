// The constructor-form dump: programs, classes, elements, modifications,
// expressions, equations and statements as debug text that names the record
// of every node ("Absyn.CLASS(", "EQ_EQUALS(" ...). Everything is appended to
// the print buffer; nothing is read back or cleared.

#include <string>

#include "model/Dump.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Dump {

using namespace Absyn;

namespace {
// Text goes straight into the buffer with no staging. What was written before a Failure therefore
// stays there, and the error markers further down follow a partial form instead of replacing it.
void A(const std::string& text) { PrintBuffer::append(text); }
}  // namespace

namespace detail {
// Reads the same "dumptr" flag that traceLine prints under, so a caller can test it before
// building a trace text. The two names have to stay equal.
bool dumpTrace() { return ZubOptions::debugFlag("dumptr"); }
void traceLine(const std::string& text) { Debug::fprintln("dumptr", text); }
}  // namespace detail

// ---------------------------------------------------------------------------
// Small values.

void printBool(bool b) { printSelect(b, "true", "false"); }

// Both texts exist before the call, whichever is chosen, so this suits constants and not texts
// that are costly to build.
void printSelect(bool b, const std::string& whenTrue, const std::string& whenFalse) {
  A(selectString(b, whenTrue, whenFalse));
}

// An array dimension is a plain list of subscripts, so a scalar, which has none, prints as "[]".
void printArraydim(const ArrayDim& arrayDim) { printSubscripts(arrayDim); }

// BIDIR leaves the switch and shares the final return, so the function has a result for values
// outside the enumeration too. There is no default case, which lets a compiler that checks enum
// switches point out a newly added enumerator; until it gets a case it would print as BIDIR.
std::string directionSymbol(Direction direction) {
  switch (direction) {
    case Direction::INPUT: return "Absyn.INPUT";
    case Direction::OUTPUT: return "Absyn.OUTPUT";
    case Direction::BIDIR: break;
  }
  return "Absyn.BIDIR";
}

// Built like directionSymbol: CONST takes the final return, and so would an enumerator that has no
// case here.
std::string variabilitySymbol(Variability variability) {
  switch (variability) {
    case Variability::VAR: return "Absyn.VAR";
    case Variability::DISCRETE: return "Absyn.DISCRETE";
    case Variability::PARAM: return "Absyn.PARAM";
    case Variability::CONST: break;
  }
  return "Absyn.CONST";
}

// Sends the collected text out and then empties the buffer. The contents must be read before the
// clear, and the clear keeps the next dump from repeating this text. The plain name would collide
// with the C library's stdout macro.
void stdout_() {
  print(PrintBuffer::contents());
  PrintBuffer::clear();
}

// Goes to print directly and not through the buffer, so this text does not take its place among
// buffered text that stdout_ has yet to send. It is the source form of the type, not a constructor
// form.
void printTypeSpec(const TypeSpec& typeSpec) { print(unparseTypeSpec(typeSpec)); }

// ---------------------------------------------------------------------------
// Programs and classes.

void dump(const Program& program) {
  // The pieces appended here rely on what the nested printers leave behind: printClass ends its
  // text with a line break, so the ", " between two classes opens the line of the second one.
  A("Absyn.PROGRAM([\n");
  printList(program->classes, printClass, ", ");
  A("],");
  dumpWithin(program->within_);
  A(")\n");
}

// is<WITHIN>() doubles as test and access: it yields a null pointer for the other alternative,
// which is then written as the top level without a further check.
void dumpWithin(const Within& within) {
  if (const WITHIN* w = within.is<WITHIN>()) {
    A("Absyn.WITHIN(");
    dumpPath(w->path);
    A("\n");
    return;
  }
  A("Absyn.TOP");
}

// Interactive input is a mix of statements and expressions; an entry that is not an IALG is taken
// to be an IEXP. Two expressions give "IEXP(...),IEXP(...)" and then a line break, since only the
// last entry gets the break. An empty list writes nothing at all.
void dumpIstmt(const Absyn::InteractiveStmts& stmts) {
  const auto& list = stmts.statements;
  for (size_t i = 0; i < list.size(); ++i) {
    const bool last = i + 1 == list.size();
    if (const Absyn::IALG* a = list[i].is<Absyn::IALG>()) {
      A("IALG(");
      printAlgorithmitem(a->algorithmItem);
    } else {
      A("IEXP(");
      printExp(list[i].as<Absyn::IEXP>().expression);
    }
    A(last ? ")\n" : ",");
  }
}

// The fields are positional, so their order carries the meaning: name, partial, final,
// encapsulated, restriction, body, position. A body that printClassdef rejects raises a Failure
// that is not caught here or in dump. For a class nested in another one, printElementspec catches
// it.
void printClass(const Class& cls) {
  const CLASS& c = cls.as<CLASS>();
  A("Absyn.CLASS(\"" + c.name + "\", ");
  printBool(c.partialPrefix);
  A(", ");
  printBool(c.finalPrefix);
  A(", ");
  printBool(c.encapsulatedPrefix);
  A(", ");
  printClassRestriction(c.restriction);
  A(", ");
  printClassdef(c.body);
  A(", ");
  // The position comes last, after the whole body, so for a long class it stands far from the name
  // it belongs to.
  printInfo(c.info);
  A(")\n");
}

// A restriction without a case leaves its field empty, so printClass then shows two separators in
// a row, as in "false, , Absyn.PARTS(". A new restriction needs its own case here to become
// visible in the dump.
void printClassRestriction(const Restriction& restriction) {
  switch (restriction.ctor()) {
    case ctorIndex<Restriction, R_CLASS>(): A("Absyn.R_CLASS"); break;
    case ctorIndex<Restriction, R_MODEL>(): A("Absyn.R_MODEL"); break;
    case ctorIndex<Restriction, R_RECORD>(): A("Absyn.R_RECORD"); break;
    case ctorIndex<Restriction, R_BLOCK>(): A("Absyn.R_BLOCK"); break;
    case ctorIndex<Restriction, R_CONNECTOR>(): A("Absyn.R_CONNECTOR"); break;
    case ctorIndex<Restriction, R_EXP_CONNECTOR>(): A("Absyn.R_EXP_CONNECTOR"); break;
    case ctorIndex<Restriction, R_TYPE>(): A("Absyn.R_TYPE"); break;
    case ctorIndex<Restriction, R_PACKAGE>(): A("Absyn.R_PACKAGE"); break;
    case ctorIndex<Restriction, R_FUNCTION>(): A("Absyn.R_FUNCTION"); break;
    case ctorIndex<Restriction, R_ENUMERATION>(): A("Absyn.R_ENUMERATION"); break;
    case ctorIndex<Restriction, R_PREDEFINED_INT>(): A("Absyn.R_PREDEFINED_INT"); break;
    case ctorIndex<Restriction, R_PREDEFINED_REAL>(): A("Absyn.R_PREDEFINED_REAL"); break;
    case ctorIndex<Restriction, R_PREDEFINED_STRING>(): A("Absyn.R_PREDEFINED_STRING"); break;
    case ctorIndex<Restriction, R_PREDEFINED_BOOL>(): A("Absyn.R_PREDEFINED_BOOL"); break;
    case ctorIndex<Restriction, R_PREDEFINED_ENUM>(): A("Absyn.R_PREDEFINED_ENUM"); break;
    case ctorIndex<Restriction, R_UNIONTYPE>(): A("Absyn.R_UNIONTYPE"); break;
    default: break;  // operators, meta-records and the unknown kind print nothing
  }
}

// Each case writes its opening text before it descends, so a Failure from below leaves an unclosed
// form in the buffer. Class bodies recurse through here: parts lead to elements, and an element
// can hold a class again.
void printClassdef(const ClassDef& def) {
  switch (def.ctor()) {
    case ctorIndex<ClassDef, PARTS>(): {
      const PARTS& d = def.as<PARTS>();
      A("Absyn.PARTS([");
      printListDebug("print_classdef", d.classParts, printClassPart, ", ");
      A("], ");
      // The comment of a PARTS body is an optional plain string, while that of an enumeration is a
      // Comment record with an annotation. That is why the cases use different comment printers.
      printStringCommentOption(d.comment);
      A(")");
      return;
    }
    case ctorIndex<ClassDef, DERIVED>(): {
      const DERIVED& d = def.as<DERIVED>();
      // The type and the comment of a short class definition are written as source text by the
      // unparse functions, so this form mixes both notations. Only the attributes and the
      // arguments in between are records.
      A("Absyn.DERIVED(" + unparseTypeSpec(d.typeSpec) + ", ");
      printElementattr(d.attributes);
      A(",[");
      printList(d.arguments, printElementArg, ",");
      A("], " + unparseCommentOption(d.comment) + ")");
      return;
    }
    case ctorIndex<ClassDef, ENUMERATION>(): {
      const ENUMERATION& d = def.as<ENUMERATION>();
      // The literals are either a list or left open. The open kind has no list to walk, so a ":"
      // takes its place; the comment and the closing parenthesis after it are common to both
      // kinds.
      if (const ENUMLITERALS* l = d.enumLiterals.is<ENUMLITERALS>()) {
        A("Absyn.ENUMERATION(");
        printEnumliterals(l->enumLiterals);
        A(", ");
      } else {
        A("Absyn.ENUMERATION( :, ");
      }
      dumpCommentOption(d.comment);
      A(")");
      return;
    }
    case ctorIndex<ClassDef, OVERLOAD>(): A("Absyn.OVERLOAD( fill in )"); return;
    case ctorIndex<ClassDef, CLASS_EXTENDS>(): {
      const CLASS_EXTENDS& d = def.as<CLASS_EXTENDS>();
      A("Absyn.CLASS_EXTENDS([" + d.baseClassName + ",[");
      printList(d.modifications, printElementArg, ",");
      A("], ");
      printStringCommentOption(d.comment);
      A(", Absyn.PARTS([");
      printListDebug("print_classdef", d.parts, printClassPart, ", ");
      A("]))");
      return;
    }
    // Failing, and not printing nothing, makes the gap visible: for a nested class the Failure
    // ends up as the " ##ERROR## " mark of printElementspec.
    default: fail();  // PDER has no constructor form
  }
}

// Supplies the brackets and leaves the items to printEnumliterals2, so an empty list still prints
// as "[]". Literals a and b without comments give [Absyn.ENUMLITERAL("a",NONE()),
// Absyn.ENUMLITERAL("b",NONE())].
void printEnumliterals(const std::vector<EnumLiteral>& literals) {
  A("[");
  printEnumliterals2(literals);
  A("]");
}

void printEnumliterals2(const std::vector<EnumLiteral>& literals) {
  bool first = true;
  for (const EnumLiteral& l : literals) {
    // The separator goes in front of each literal except the first, so none is left hanging after
    // the last one.
    if (!first) A(", ");
    first = false;
    A("Absyn.ENUMLITERAL(\"" + l.literal + "\",");
    dumpCommentOption(l.comment);
    A(")");
  }
}

// ---------------------------------------------------------------------------
// Class parts and elements.

void printClassPart(const ClassPart& part) {
  // PUBLIC and PROTECTED open no bracket of their own because printElementitems writes the
  // brackets of its list. The equation sections use printList, which is given only a separator,
  // and so write them here.
  switch (part.ctor()) {
    case ctorIndex<ClassPart, PUBLIC>():
      A("Absyn.PUBLIC(");
      printElementitems(part.as<PUBLIC>().contents);
      A(")");
      return;
    case ctorIndex<ClassPart, PROTECTED>():
      A("Absyn.PROTECTED(");
      printElementitems(part.as<PROTECTED>().contents);
      A(")");
      return;
    case ctorIndex<ClassPart, EQUATIONS>():
      A("Absyn.EQUATIONS([");
      printList(part.as<EQUATIONS>().contents, printEquationitem, ", ");
      A("])");
      return;
    case ctorIndex<ClassPart, INITIALEQUATIONS>():
      A("Absyn.INITIALEQUATIONS([");
      printList(part.as<INITIALEQUATIONS>().contents, printEquationitem, ", ");
      A("])");
      return;
    case ctorIndex<ClassPart, ALGORITHMS>():
      A("Absyn.ALGORITHMS(");
      printList(part.as<ALGORITHMS>().contents, printAlgorithmitem, ", ");
      A(")");
      return;
    case ctorIndex<ClassPart, INITIALALGORITHMS>():
      A("Absyn.INITIALALGORITHMS([");
      printList(part.as<INITIALALGORITHMS>().contents, printAlgorithmitem, ", ");
      A("])");
      return;
    default: break;
  }
  // Whatever has no case above is taken to be EXTERNAL. A new kind of class part would reach this
  // as<EXTERNAL>() too, so it needs a case of its own first.
  A("Absyn.EXTERNAL(");
  printExternalDecl(part.as<EXTERNAL>().externalDecl);
  A(")");
}

// The arguments and the output are written as source text, not as constructor forms. For function
// f, language C, output y and arguments x and 1 the result is f, "C", y, (x,1).
void printExternalDecl(const ExternalDecl& decl) {
  const std::string name = getOptionStr(decl.funcName, identity<std::string>);
  const std::string output = getOptionStr(decl.output_, Dump::printComponentRefStr);
  const std::string args = printListStr(decl.args, printExpStr, ",");
  // The separators are part of the language text: without a language a single ", " remains, so the
  // name and the output stay apart by one comma.
  const std::string lang = decl.lang ? ", \"" + *decl.lang + "\", " : ", ";
  A(name + lang + output + ", (" + args + ")");
}

namespace {

// One element item; fails when its element cannot be printed.
void printElementitem(const ElementItem& item) {
  if (const ELEMENTITEM* e = item.is<ELEMENTITEM>()) {
    A("Absyn.ELEMENTITEM(");
    printElement(e->element);
    A(")");
    return;
  }
  A("Absyn.ANNOTATIONITEM(");
  printAnnotation(item.as<ANNOTATIONITEM>().annotation_);
  A(")");
}

}  // namespace

// The brackets are written here even when printElementitems2 gives up part way, so the list is
// closed after an error line as well.
void printElementitems(const std::vector<ElementItem>& items) {
  A("[");
  printElementitems2(items);
  A("]");
}

// Failures are handled item by item. If an item before the last fails, the error line is written
// and the rest of the list is skipped. If the last one fails it is tried once more, and the text
// of the first attempt stays in front of the second.
void printElementitems2(const std::vector<ElementItem>& items) {
  const size_t n = items.size();
  for (size_t i = 0; i < n; ++i) {
    try {
      printElementitem(items[i]);
      // The separator is inside the try and after the item, so it is written only once the item
      // has come through whole.
      if (i + 1 < n) A(", ");
      continue;
    } catch (const Failure&) {
    }
    // The one-item case failed; the general case prints the item again.
    if (i + 1 == n) {
      try {
        printElementitem(items[i]);
        A(", ");
        return;
      } catch (const Failure&) {
      }
    }
    A("Error print_elementitems\n");
    // Leaves the loop for good: items after the failed one are not printed.
    return;
  }
}

// Some fields are only hinted at: the "_" holds the place of a field that is not written out, and
// a constraining clause shows just its presence as "SOME(...)". So two elements that differ only
// there look alike in the dump.
void printElement(const Element& element) {
  if (const ELEMENT* e = element.is<ELEMENT>()) {
    A("Absyn.ELEMENT(");
    printBool(e->finalPrefix);
    A(", _, ");
    printInnerouter(e->innerOuter);
    A(", \"" + e->name + "\", ");
    printElementspec(e->specification);
    A(", ");
    printInfo(e->info);
    A(e->constrainClass ? ", SOME(...))" : ", NONE)");
    return;
  }
  if (const TEXT* t = element.is<TEXT>()) {
    A("Absyn.TEXT(");
    // Both branches end with the opening quote of the text itself, and the next append closes it.
    // The name and the text thus cannot be changed separately.
    A(t->optName ? "SOME(\"" + *t->optName + "\"), \"" : std::string("NONE, \""));
    A(t->string + "\", ");
    printInfo(t->info);
    A(")");
    return;
  }
  // The remaining alternative is a unit definition. Its arguments print as "name = expression",
  // with the expression in constructor form.
  const DEFINEUNIT& u = element.as<DEFINEUNIT>();
  A("Absyn.DEFINEUNIT(\"" + u.name + "\", [");
  printList(u.args, printNamedArg, ",");
  A("])");
}

// Two of the texts end in a blank that becomes part of the dump, so an ordinary element reads
// "Absyn.UNSPECIFIED , " before its name.
void printInnerouter(InnerOuter innerOuter) {
  switch (innerOuter) {
    case InnerOuter::INNER: A("Absyn.INNER"); return;
    case InnerOuter::OUTER: A("Absyn.OUTER"); return;
    case InnerOuter::INNEROUTER: A("Absyn.INNEROUTER "); return;
    case InnerOuter::UNSPECIFIED: break;
  }
  A("Absyn.UNSPECIFIED ");
}

namespace {

// Does the work for printElementspec and lets a Failure pass, so the error mark is written in a
// single place.
void printElementspecCase(const ElementSpec& spec) {
  switch (spec.ctor()) {
    case ctorIndex<ElementSpec, CLASSDEF>(): {
      const CLASSDEF& c = spec.as<CLASSDEF>();
      A("Absyn.CLASSDEF(");
      printBool(c.replaceable_);
      A(", ");
      // printClass ends its text with a line break, so the parenthesis that closes CLASSDEF stands
      // at the start of the next line.
      printClass(c.class_);
      A(")");
      return;
    }
    case ctorIndex<ElementSpec, EXTENDS>(): {
      const EXTENDS& e = spec.as<EXTENDS>();
      A("Absyn.EXTENDS(");
      // dumpPath rejects a fully qualified path before it writes anything. An extends clause with
      // such a base therefore comes out as "Absyn.EXTENDS( ##ERROR## ", and its arguments are not
      // printed.
      dumpPath(e.path);
      A(", [");
      printListDebug("print_elementspec", e.elementArg, printElementArg, ",");
      if (e.annotationOpt) printAnnotation(*e.annotationOpt);
      A("])");
      return;
    }
    case ctorIndex<ElementSpec, IMPORT>():
      A("Absyn.IMPORT(");
      printImport(spec.as<IMPORT>().import_);
      A(")");
      return;
    default: break;
  }
  const COMPONENTS& c = spec.as<COMPONENTS>();
  A("Absyn.COMPONENTS(");
  printElementattr(c.attributes);
  A("," + unparseTypeSpec(c.typeSpec) + ",[");
  printListDebug("print_elementspec", c.components, printComponentitem, ",");
  A("])");
}

}  // namespace

// Stops a Failure at the level of one element, so the elements after it in the list are still
// printed. The mark follows whatever part of the form was already written.
void printElementspec(const ElementSpec& spec) {
  try {
    printElementspecCase(spec);
    return;
  } catch (const Failure&) {
  }
  A(" ##ERROR## ");
}

// Imports are shown close to their source form, with printPath and not the records of dumpPath. A
// renaming import gives "SI = " and the path; an import that is neither renaming nor qualified
// ends in ".*".
void printImport(const Import& import) {
  if (const NAMED_IMPORT* i = import.is<NAMED_IMPORT>()) {
    A(i->name + " = ");
    printPath(i->path);
    return;
  }
  if (const QUAL_IMPORT* i = import.is<QUAL_IMPORT>()) {
    printPath(i->path);
    return;
  }
  printPath(import.as<UNQUAL_IMPORT>().path);
  A(".*");
}

// For an element without prefixes, variability, direction or dimensions the result is
// Absyn.ATTR(false, false, Absyn.VAR, Absyn.BIDIR, []). The two booleans are flow and then stream,
// which the dump itself does not label.
void printElementattr(const ElementAttributes& attributes) {
  try {
    A("Absyn.ATTR(");
    printBool(attributes.flowPrefix);
    A(", ");
    printBool(attributes.streamPrefix);
    A(", " + variabilitySymbol(attributes.variability) + ", " +
      directionSymbol(attributes.direction) + ", ");
    printArraydim(attributes.arrayDim);
    A(")");
    return;
  } catch (const Failure&) {
  }
  A(" ##ERROR## print_elementattr");
}

// ---------------------------------------------------------------------------
// Modifications, annotations, comments, components.

void printElementArg(const ElementArg& arg) {
  if (const MODIFICATION* m = arg.is<MODIFICATION>()) {
    A("Absyn.MODIFICATION(");
    printBool(m->finalItem);
    // The separators on both sides are part of the chosen text, so the flag before it and the
    // reference after it add none.
    A(m->each_ == Each::EACH ? ", Absyn.EACH, " : ", Absyn.NON_EACH, ");
    printComponentRef(m->componentRef);
    A(", ");
    printOptModification(m->modification);
    A(", ");
    printStringCommentOption(m->comment);
    A(")");
    return;
  }
  const REDECLARATION& r = arg.as<REDECLARATION>();
  A("Absyn.REDECLARATION(");
  printBool(r.finalItem);
  printElementspec(r.elementSpec);
  A(",_)");
}

// Writes nothing for a missing modification, where printMod2 writes "NONE()" for a missing value.
// In printElementArg the field then appears as two separators in a row.
void printOptModification(const std::optional<Modification>& mod) {
  if (!mod) return;
  A("SOME(");
  printModification(*mod);
  A(")");
}

// Prints nested arguments and the value as a pair. A plain "= 1" gives Absyn.CLASSMOD([],
// SOME(Absyn.INTEGER(1))). It recurses with printElementArg, since an argument can carry a
// modification of its own.
void printModification(const Modification& mod) {
  try {
    A("Absyn.CLASSMOD([");
    printMod1(mod.elementArgLst);
    A("], ");
    printMod2(mod.expOption);
    A(")");
    return;
  } catch (const Failure&) {
  }
  A("( ** MODIFICATION ** )");
}

// A non-empty list gets its own parentheses inside the brackets of the caller, as in "[(...)]". An
// empty one adds nothing, so the caller's "[]" remains.
void printMod1(const std::vector<ElementArg>& args) {
  if (args.empty()) return;
  A("(");
  printListDebug("print_mod1", args, printElementArg, ",");
  A(")");
}

void printMod2(const std::optional<Exp>& binding) {
  if (!binding) {
    A("NONE()");
    return;
  }
  A("SOME(");
  printExp(*binding);
  A(")");
}

// An annotation has arguments but no value, so it is printed as a modification without one. An
// empty annotation therefore reads ANNOTATION(Absyn.CLASSMOD([], NONE())).
void printAnnotation(const Annotation& ann) {
  A("ANNOTATION(");
  printModification(Modification{ann.elementArgs, std::nullopt});
  A(")");
}

// Unlike printAnnotation this writes the arguments without a CLASSMOD around them, so the same
// empty annotation reads SOME(Absyn.ANNOTATION()) here.
void dumpAnnotationOption(const std::optional<Annotation>& ann) {
  if (!ann) {
    A("NONE()");
    return;
  }
  A("SOME(Absyn.ANNOTATION(");
  printMod1(ann->elementArgs);
  A("))");
}

void dumpCommentOption(const std::optional<Comment>& comment) {
  // A missing comment and a comment without content differ in the dump: the first is "NONE()", the
  // second is SOME(Absyn.COMMENT(NONE(),NONE)).
  if (!comment) {
    A("NONE()");
    return;
  }
  A("SOME(Absyn.COMMENT(");
  dumpAnnotationOption(comment->annotation_);
  if (comment->comment)
    A("SOME(\"" + *comment->comment + "\")))");
  else
    A(",NONE))");
}

void printComponentitem(const ComponentItem& item) {
  A("Absyn.COMPONENTITEM(");
  printComponent(item.component);
  A(", ");
  dumpCommentOption(item.comment);
  A(")");
}

// The dimension belongs to this one component and is separate from the one in its attributes: for
// "Real x[3]" the field holds [Absyn.SUBSCRIPT(Absyn.INTEGER(3))].
void printComponent(const Component& component) {
  A("Absyn.COMPONENT(\"" + component.name + "\",");
  printArraydim(component.arrayDim);
  A(", ");
  printOption(component.modification, printModification);
  A(")");
}

// ---------------------------------------------------------------------------
// Paths and positions.

void printPath(const Path& path) { A(pathString(path)); }

void dumpPath(const Path& path) {
  // A loop over the qualified parts, closing their parentheses at the end.
  const Path* p = &path;
  // Counts the qualified levels whose parenthesis is still open. The path A.B leaves the loop with
  // 1 and gives Absyn.QUALIFIED("A",Absyn.IDENT("B")). Looping in place of recursion keeps the
  // stack flat for long paths.
  size_t open = 0;
  for (;;) {
    if (const QUALIFIED* q = p->is<QUALIFIED>()) {
      A("Absyn.QUALIFIED(\"" + q->name + "\",");
      ++open;
      p = &q->path;
      continue;
    }
    if (const IDENT* i = p->is<IDENT>()) {
      A("Absyn.IDENT(\"" + i->name + "\")");
      break;
    }
    fail();  // FULLYQUALIFIED has no constructor form
  }
  // Repeats ")" once for each open level; a simple name has none, and then this appends an empty
  // text.
  A(std::string(open, ')'));
}

void printInfo(const Info& info) {
  A("Absyn.INFO(\"" + info.fileName.str() + "\", ");
  printBool(info.isReadOnly);
  A(", " + intString(info.lineNumberStart) + ", " + intString(info.columnNumberStart) + ", " +
    intString(info.lineNumberEnd) + ", " + intString(info.columnNumberEnd) + ")");
}

// ---------------------------------------------------------------------------
// Expressions.

namespace {

// Operands go back through printExp and not through this function, so an operand that cannot be
// printed gets its own marker while the form around it is completed. No priorities are needed, as
// the nesting shows the grouping: 1 + 2 * 3 gives
// Absyn.BINARY(Absyn.INTEGER(1),Absyn.ADD,Absyn.BINARY(Absyn.INTEGER(2),Absyn.MUL,Absyn.INTEGER(3))).
void printExpCase(const Exp& e) {
  switch (e.ctor()) {
    case ctorIndex<Exp, INTEGER>():
      A("Absyn.INTEGER(" + intString(e.as<INTEGER>().value) + ")");
      return;
    // Takes the digits of realString as they are, without the extra ones that realSourceText adds
    // for source text, so two values that lie very close together can look the same here.
    case ctorIndex<Exp, REAL>(): A("Absyn.REAL(" + realString(e.as<REAL>().value) + ")"); return;
    case ctorIndex<Exp, CREF>():
      A("Absyn.CREF(");
      printComponentRef(e.as<CREF>().componentRef);
      A(")");
      return;
    case ctorIndex<Exp, STRING>(): A("Absyn.STRING(\"" + e.as<STRING>().value + "\")"); return;
    case ctorIndex<Exp, BOOL>():
      A(e.as<BOOL>().value ? "Absyn.BOOL(true)" : "Absyn.BOOL(false)");
      return;
    case ctorIndex<Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      A("Absyn.BINARY(");
      printExp(b.exp1);
      A("," + dumpOpSymbol(b.op) + ",");
      printExp(b.exp2);
      A(")");
      return;
    }
    case ctorIndex<Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      A("Absyn.UNARY(" + dumpOpSymbol(u.op) + ", ");
      printExp(u.exp);
      A(")");
      return;
    }
    case ctorIndex<Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      A("Absyn.LBINARY(");
      printExp(b.exp1);
      A("," + dumpOpSymbol(b.op) + ",");
      printExp(b.exp2);
      A(")");
      return;
    }
    case ctorIndex<Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      A("Absyn.LUNARY(" + dumpOpSymbol(u.op) + ", ");
      printExp(u.exp);
      A(")");
      return;
    }
    case ctorIndex<Exp, RELATION>(): {
      const RELATION& b = e.as<RELATION>();
      A("Absyn.RELATION(");
      printExp(b.exp1);
      A("," + dumpOpSymbol(b.op) + ",");
      printExp(b.exp2);
      A(")");
      return;
    }
    case ctorIndex<Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      A("Absyn.IFEXP(");
      printExp(i.ifExp);
      A(", ");
      printExp(i.trueBranch);
      A(", ");
      printExp(i.elseBranch);
      A(")");
      return;
    }
    case ctorIndex<Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      A("Absyn.CALL(");
      printComponentRef(c.function_);
      A(", ");
      printFunctionArgs(c.functionArgs);
      A(")");
      return;
    }
    case ctorIndex<Exp, PARTEVALFUNCTION>(): {
      const PARTEVALFUNCTION& c = e.as<PARTEVALFUNCTION>();
      A("Absyn.PARTEVALFUNCTION(");
      printComponentRef(c.function_);
      A(", ");
      printFunctionArgs(c.functionArgs);
      A(")");
      return;
    }
    case ctorIndex<Exp, ARRAY>():
      A("Absyn.ARRAY([");
      printListDebug("print_exp", e.as<ARRAY>().arrayExp, printExp, ",");
      A("])");
      return;
    case ctorIndex<Exp, MATRIX>():
      A("Absyn.MATRIX([");
      // Rows are separated by ";" and the entries within a row by "," from printRow, the same
      // marks that matrix source text uses.
      printListDebug("print_exp", e.as<MATRIX>().matrix, printRow, ";");
      A("])");
      return;
    case ctorIndex<Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      A("Absyn.RANGE(");
      printExp(r.start);
      // The step is the optional middle field and keeps its place when absent: 1:10 gives
      // Absyn.RANGE(Absyn.INTEGER(1),NONE,Absyn.INTEGER(10)).
      if (r.step) {
        A(",SOME(");
        printExp(*r.step);
        A("),");
      } else {
        A(",NONE,");
      }
      printExp(r.stop);
      A(")");
      return;
    }
    case ctorIndex<Exp, TUPLE>():
      A("Absyn.TUPLE([");
      printListDebug("print_exp", e.as<TUPLE>().expressions, printExp, ",");
      A("])");
      return;
    case ctorIndex<Exp, END>(): A("Absyn.END"); return;
    case ctorIndex<Exp, AS>(): {
      const AS& a = e.as<AS>();
      A("Absyn.AS(" + a.id + ", ");
      printExp(a.exp);
      A(")");
      return;
    }
    case ctorIndex<Exp, CONS>(): {
      const CONS& c = e.as<CONS>();
      A("Absyn.CONS(");
      printExp(c.head);
      A(", ");
      printExp(c.rest);
      A(")");
      return;
    }
    // Written with labels and line breaks, as its parts can be long. The kind is the source
    // keyword from printMatchType, and the cases are printed by printCase, which leads back here
    // through its patterns and results.
    case ctorIndex<Exp, MATCHEXP>(): {
      const MATCHEXP& m = e.as<MATCHEXP>();
      A("Absyn.MATCHEXP(MatchType(" + printMatchType(m.matchTy) + "), Input Exps(");
      printExp(m.inputExp);
      A("), \nLocal Decls(");
      printElementitems(m.localDecls());
      A("), \nCASES(");
      printListDebug("CASE", m.cases(), printCase, ";");
      A(")");
      printStringCommentOption(m.comment());
      A(")");
      return;
    }
    case ctorIndex<Exp, LIST>():
      A("Absyn.LIST([");
      printListDebug("print_exp", e.as<LIST>().exps, printExp, ",");
      A("])");
      return;
    default: fail();  // quoted code and value blocks have no constructor form
  }
}

}  // namespace

// Replaces a Failure by a marker, so callers can go on after a bad expression. The enter call
// stands before the try, so a Failure raised there would pass to the caller. Text already appended
// by the failed form stays ahead of the marker; printExpStr, in contrast, takes it back.
void printExp(const Exp& exp) {
  RuntimeOptions::enter("Dump.printExp");
  try {
    printExpCase(exp);
    return;
  } catch (const Failure&) {
  }
  A("#UNKNOWN EXPRESSION#");
}

// Gives the record names, where opSymbol gives the source signs. Prefix and binary operators, and
// the elementwise variants, keep separate names here, so "+" as a sign and "+" as a sum can be
// told apart.
std::string dumpOpSymbol(Operator op) {
  switch (op) {
    case Operator::ADD: return "Absyn.ADD";
    case Operator::SUB: return "Absyn.SUB";
    case Operator::MUL: return "Absyn.MUL";
    case Operator::DIV: return "Absyn.DIV";
    case Operator::POW: return "Absyn.POW";
    case Operator::UPLUS: return "Absyn.UPLUS";
    case Operator::UMINUS: return "Absyn.UMINUS";
    case Operator::ADD_EW: return "Absyn.ADD_EW";
    case Operator::SUB_EW: return "Absyn.SUB_EW";
    case Operator::MUL_EW: return "Absyn.MUL_EW";
    case Operator::DIV_EW: return "Absyn.DIV_EW";
    case Operator::POW_EW: return "Absyn.POW_EW";
    case Operator::UPLUS_EW: return "Absyn.UPLUS_EW";
    case Operator::UMINUS_EW: return "Absyn.UMINUS_EW";
    case Operator::AND: return "Absyn.AND";
    case Operator::OR: return "Absyn.OR";
    case Operator::NOT: return "Absyn.NOT";
    case Operator::LESS: return "Absyn.LESS";
    case Operator::LESSEQ: return "Absyn.LESSEQ";
    case Operator::GREATER: return "Absyn.GREATER";
    case Operator::GREATEREQ: return "Absyn.GREATEREQ";
    case Operator::EQUAL: return "Absyn.EQUAL";
    case Operator::NEQUAL: return "Absyn.NEQUAL";
  }
  return "";
}

void dumpExp(const Exp& exp) {
  // Drops whatever is waiting in the buffer, so text collected earlier has to be sent out before
  // this call. The expression itself is left in the buffer afterwards, and the dashed line goes
  // only to print.
  PrintBuffer::clear();
  printExp(exp);
  print(PrintBuffer::contents());
  print("--------------------\n");
}

void printComponentRef(const ComponentRef& cref) {
  // Qualified parts are written in a loop; their parentheses close at the end.
  const ComponentRef* c = &cref;
  // Works like the count in dumpPath. The reference a[1].b gives Absyn.CREF_QUAL("a",
  // [Absyn.SUBSCRIPT(Absyn.INTEGER(1))],Absyn.CREF_IDENT("b", [])), with the last parenthesis
  // coming from this count.
  size_t open = 0;
  for (;;) {
    if (const CREF_QUAL* q = c->is<CREF_QUAL>()) {
      A("Absyn.CREF_QUAL(\"" + q->name + "\", ");
      printSubscripts(q->subScripts);
      A(",");
      ++open;
      c = &q->componentRef;
      continue;
    }
    if (const CREF_IDENT* i = c->is<CREF_IDENT>()) {
      A("Absyn.CREF_IDENT(\"" + i->name + "\", ");
      printSubscripts(i->subscripts);
      A(")");
    } else {
      // What is neither qualified nor a simple name is taken to be the wildcard. It has no fields
      // and opens no parenthesis.
      A("Absyn.WILD");
    }
    break;
  }
  A(std::string(open, ')'));
}

void printSubscripts(const std::vector<Subscript>& subscripts) {
  if (subscripts.empty()) {
    A("[]");
    return;
  }
  A("[");
  printListDebug("print_subscripts", subscripts, printSubscript, ",");
  A("]");
}

void printSubscript(const Subscript& subscript) {
  if (const SUBSCRIPT* s = subscript.is<SUBSCRIPT>()) {
    A("Absyn.SUBSCRIPT(");
    printExp(s->subScript);
    A(")");
    return;
  }
  // The subscript without an expression, which printSubscriptStr writes as ":".
  A("Absyn.NOSUB");
}

void printRow(const std::vector<Exp>& row) { printListDebug("print_row", row, printExp, ","); }

// The ", " between positional and named arguments is written even if one of the lists is empty, so
// a call with the single argument 1 reads FUNCTIONARGS(Absyn.INTEGER(1), ). The second form is an
// expression iterated over ranges, as in a reduction.
void printFunctionArgs(const FunctionArgs& args) {
  if (const FUNCTIONARGS* f = args.is<FUNCTIONARGS>()) {
    A("FUNCTIONARGS(");
    printListDebug("print_exp", f->args, printExp, ", ");
    A(", ");
    printListDebug("print_namedarg", f->argNames, printNamedArg, ", ");
    A(")");
    return;
  }
  const FOR_ITER_FARG& f = args.as<FOR_ITER_FARG>();
  A("FOR_ITER_FARG(");
  printExp(f.exp);
  A(", ");
  printListDebug("print_iterators", f.iterators, printIterator, ", ");
  A(")");
}

void printNamedArg(const NamedArg& arg) {
  A(arg.argName + " = ");
  printExp(arg.argValue);
}

// An iterator is a name with an optional range. Without one the dump shows "(i)", otherwise the
// name and the range expression, as in (i, Absyn.RANGE(...)).
void printIterator(const ForIterator& iterator) {
  if (!iterator.second) {
    A("(" + iterator.first + ")");
    return;
  }
  A("(" + iterator.first + ", ");
  printExp(*iterator.second);
  A(")");
}

// ---------------------------------------------------------------------------
// Equations and statements.

namespace {

// Nested equations go through printEquationitem and so through printEquation, which catches
// Failures. A branch holding an equation without a form thus keeps its other equations.
void printEquationCase(const Equation& eq) {
  switch (eq.ctor()) {
    case ctorIndex<Equation, EQ_IF>(): {
      const EQ_IF& e = eq.as<EQ_IF>();
      A("IF (");
      printExp(e.ifExp);
      A(") THEN ");
      printListDebug("print_equation", e.equationTrueItems, printEquationitem, ";");
      // Each branch text brings its own leading " ELSEIF ", while the " ELSE " below is written
      // even when there are no else equations.
      printListDebug("print_equation", e.elseIfBranches, printEqElseif, " ");
      A(" ELSE ");
      printListDebug("print_equation", e.equationElseItems, printEquationitem, ";");
      return;
    }
    case ctorIndex<Equation, EQ_EQUALS>(): {
      const EQ_EQUALS& e = eq.as<EQ_EQUALS>();
      A("EQ_EQUALS(");
      printExp(e.leftSide);
      A(",");
      printExp(e.rightSide);
      A(")");
      return;
    }
    case ctorIndex<Equation, EQ_CONNECT>(): {
      const EQ_CONNECT& e = eq.as<EQ_CONNECT>();
      A("EQ_CONNECT(");
      printComponentRef(e.connector1);
      A(",");
      printComponentRef(e.connector2);
      A(")");
      return;
    }
    case ctorIndex<Equation, EQ_FOR>(): {
      const EQ_FOR& e = eq.as<EQ_FOR>();
      A("FOR ");
      printListDebug("print_iterators", e.iterators, printIterator, ", ");
      A(" {");
      printListDebug("print_equation", e.forEquations, printEquationitem, ";");
      A("}");
      return;
    }
    case ctorIndex<Equation, EQ_NORETCALL>(): {
      const EQ_NORETCALL& e = eq.as<EQ_NORETCALL>();
      // The call is built as source text in one string, unlike a CALL expression, whose function
      // and arguments print as records.
      A("EQ_NORETCALL(" + Dump::printComponentRefStr(e.functionName) + "(" +
        printFunctionArgsStr(e.functionArgs) + "))");
      return;
    }
    case ctorIndex<Equation, EQ_FAILURE>():
      A("FAILURE(");
      printEquationitem(eq.as<EQ_FAILURE>().equ);
      A(")");
      return;
    default: fail();  // when-equations have no constructor form
  }
}

// The counterpart of printEquationCase for statements, with the same division of work: nested
// statements return through printAlgorithmitem, and printAlgorithm catches what fails here.
void printAlgorithmCase(const Algorithm& alg) {
  switch (alg.ctor()) {
    case ctorIndex<Algorithm, ALG_ASSIGN>(): {
      const ALG_ASSIGN& a = alg.as<ALG_ASSIGN>();
      A("ALG_ASSIGN(");
      // The target is an expression and not a reference, so a tuple on the left side prints as
      // well. x := 1 gives ALG_ASSIGN(Absyn.CREF(Absyn.CREF_IDENT("x", [])) := Absyn.INTEGER(1)).
      printExp(a.assignComponent);
      A(" := ");
      printExp(a.value);
      A(")");
      return;
    }
    case ctorIndex<Algorithm, ALG_IF>(): {
      const ALG_IF& a = alg.as<ALG_IF>();
      A("IF (");
      printExp(a.ifExp);
      A(") THEN ");
      printListDebug("print_algorithm", a.trueBranch, printAlgorithmitem, ";");
      printListDebug("print_algorithm", a.elseIfAlgorithmBranch, printAlgElseif, " ");
      A(" ELSE ");
      printListDebug("print_algorithm", a.elseBranch, printAlgorithmitem, ";");
      return;
    }
    case ctorIndex<Algorithm, ALG_FOR>(): {
      const ALG_FOR& a = alg.as<ALG_FOR>();
      A("FOR ");
      printListDebug("print_iterators", a.iterators, printIterator, ", ");
      A(" {");
      printListDebug("print_algorithm", a.forBody, printAlgorithmitem, ";");
      A("}");
      return;
    }
    case ctorIndex<Algorithm, ALG_WHILE>(): {
      const ALG_WHILE& a = alg.as<ALG_WHILE>();
      A("WHILE ");
      printExp(a.boolExpr);
      A(" {");
      printListDebug("print_algorithm", a.whileBody, printAlgorithmitem, ";");
      A("}");
      return;
    }
    case ctorIndex<Algorithm, ALG_WHEN_A>(): {
      const ALG_WHEN_A& a = alg.as<ALG_WHEN_A>();
      A("WHEN_A ");
      printExp(a.boolExpr);
      A(" {");
      printListDebug("print_algorithm", a.whenBody, printAlgorithmitem, ";");
      A("}");
      return;
    }
    case ctorIndex<Algorithm, ALG_NORETCALL>(): {
      const ALG_NORETCALL& a = alg.as<ALG_NORETCALL>();
      A("ALG_NORETCALL(" + Dump::printComponentRefStr(a.functionCall) + "(" +
        printFunctionArgsStr(a.functionArgs) + "))");
      return;
    }
    case ctorIndex<Algorithm, ALG_RETURN>(): A("RETURN()"); return;
    case ctorIndex<Algorithm, ALG_BREAK>(): A("BREAK()"); return;
    case ctorIndex<Algorithm, ALG_FAILURE>():
      A("FAILURE(");
      printAlgorithmitem(alg.as<ALG_FAILURE>().equ);
      A(")");
      return;
    default: fail();  // try, catch, throw, match cases, goto, label
  }
}

}  // namespace

// A when-equation, for example, comes out as "EQUATIONITEM( ** UNKNOWN EQUATION ** , <comment>)",
// because the item around it is still completed.
void printEquation(const Equation& equation) {
  try {
    printEquationCase(equation);
    return;
  } catch (const Failure&) {
  }
  A(" ** UNKNOWN EQUATION ** ");
}

void printEquationitem(const EquationItem& item) {
  if (const EQUATIONITEM* e = item.is<EQUATIONITEM>()) {
    A("EQUATIONITEM(");
    printEquation(e->equation_);
    // "<comment>" is fixed text, written whether or not the equation has a comment. The line break
    // means that a ";" between items opens the next line.
    A(", <comment>)\n");
    return;
  }
  A("EQUATIONITEMANN(<annotation>)\n");
}

void printEqElseif(const EquationBranch& branch) {
  A(" ELSEIF ");
  printExp(branch.first);
  A(" THEN ");
  printListDebug("print_eq_elseif", branch.second, printEquationitem, ";");
}

void printAlgorithm(const Algorithm& algorithm) {
  try {
    printAlgorithmCase(algorithm);
    return;
  } catch (const Failure&) {
  }
  A(" ** UNKNOWN ALGORITHM CLAUSE ** ");
}

// Differs from printEquationitem in that no place is kept for the comment, so the dump does not
// hint at one.
void printAlgorithmitem(const AlgorithmItem& item) {
  if (const ALGORITHMITEM* a = item.is<ALGORITHMITEM>()) {
    A("ALGORITHMITEM(");
    printAlgorithm(a->algorithm_);
    A(")\n");
    return;
  }
  A("ALGORITHMITEMANN(<annotation>)\n");
}

void printAlgElseif(const AlgorithmBranch& branch) {
  A(" ELSEIF ");
  printExp(branch.first);
  A(" THEN ");
  printListDebug("print_alg_elseif", branch.second, printAlgorithmitem, ";");
}

// CASE and ELSE share one layout; ELSE lacks the pattern and starts directly with its local
// declarations. A change to the common fields has to be made in both halves.
void printCase(const Case& c) {
  if (const CASE* k = c.is<CASE>()) {
    A("Absyn.CASE(Pattern(");
    printExp(k->pattern);
    A("), \nLocal Decls(");
    printElementitems(k->localDecls);
    A("), \nEQUATIONS(");
    printListDebug("EQUATION", k->equations, printEquationitem, ";");
    A("), ");
    printExp(k->result);
    A(", ");
    printStringCommentOption(k->comment);
    A(")");
    return;
  }
  const ELSE& k = c.as<ELSE>();
  A("Absyn.ELSE(\nLocal Decls(");
  printElementitems(k.localDecls);
  A("), \nEQUATIONS(");
  printListDebug("EQUATION", k.equations, printEquationitem, ";");
  A("), ");
  printExp(k.result);
  A(", ");
  printStringCommentOption(k.comment);
  A(")");
}

}  // namespace Dump

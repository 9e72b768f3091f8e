// The record text of the syntax tree, the reply of the editor command
// getAstAsCorbaString: every node as "record Absyn.X field = value, ...
// end Absyn.X;", nested as the tree nests. Every piece is appended to the
// print buffer as the walk reaches it; strings go out unchanged between
// double quotes.

#include <string>

#include "model/Dump.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"

namespace Dump {

using namespace Absyn;

namespace {

// The printers return nothing, so the order in which they call this is the order of the text.
// Moving a call moves its piece in the reply.
void A(const std::string& text) { PrintBuffer::append(text); }
// Booleans are written as bare lower-case words, without the quotes that Q puts round strings.
void B(bool b) { A(b ? "true" : "false"); }
// A quoted string field.
void Q(const std::string& s) { A("\"" + s + "\""); }

// "record Absyn.X end Absyn.X;"
void empty(const char* name) {
  // The form for a constructor without fields and for enumeration values alike: empty("TOP")
  // writes "record Absyn.TOP end Absyn.TOP;". The caller passes the bare name, because the
  // "Absyn." prefix is added here on both sides.
  A(std::string("record Absyn.") + name + " end Absyn." + name + ";");
}

}  // namespace

// ---------------------------------------------------------------------------
// Programs, classes and class definitions.

void getAstAsCorbaString(const Program& program) {
  // The program record breaks its fields over lines, while the records nested in it mostly stay on
  // one line. The newlines are part of the reply text.
  A("record Absyn.PROGRAM\nclasses = ");
  // The list helper takes the printer of one element and the separator. Passing
  // printClassAsCorbaString here starts the recursion, and a class nested inside another comes
  // back to it through printElementSpecAsCorbaString.
  printListAsCorbaString(program->classes, printClassAsCorbaString, ",\n");
  A(",\nwithin_ = ");
  printWithinAsCorbaString(program->within_);
  A(",\nglobalBuildTimes = ");
  printTimeStampAsCorbaString(program->globalBuildTimes);
  A("\nend Absyn.PROGRAM;");
}

void printWithinAsCorbaString(const Within& within) {
  // is<> gives a pointer to the held record, or null when another constructor is held, so one test
  // both selects the case and gives access to the fields. The same pattern is used for the other
  // two-way choices below.
  if (const WITHIN* w = within.is<WITHIN>()) {
    A("record Absyn.WITHIN path = ");
    printPathAsCorbaString(w->path);
    A(" end Absyn.WITHIN;");
    // Without this return the TOP record would follow the WITHIN record in the same field.
    return;
  }
  empty("TOP");
}

void printTimeStampAsCorbaString(const TimeStamp& timeStamp) {
  // Both times are real numbers and go through realString. The text is joined first and appended
  // in a single call, which is possible because no nested printer has to write in the middle.
  A("record Absyn.TIMESTAMP lastBuildTime = " + realString(timeStamp.lastBuildTime) +
    ", lastEditTime = " + realString(timeStamp.lastEditTime) + " end Absyn.TIMESTAMP;");
}

void printClassAsCorbaString(const Class& cls) {
  // The constructor is taken with as<> and no prior test, so this printer counts on CLASS being
  // the one held.
  const CLASS& c = cls.as<CLASS>();
  A("record Absyn.CLASS name = ");
  Q(c.name);
  A(", partialPrefix = ");
  B(c.partialPrefix);
  A(", finalPrefix = ");
  B(c.finalPrefix);
  A(", encapsulatedPrefix = ");
  B(c.encapsulatedPrefix);
  A(", restriction = ");
  printRestrictionAsCorbaString(c.restriction);
  A(", body = ");
  // The body carries the deep part of the tree: class parts, their elements and any nested
  // classes. The recursion uses the call stack, so its depth follows the nesting of the model.
  printClassDefAsCorbaString(c.body);
  A(", info = ");
  printInfoAsCorbaString(c.info);
  A(" end Absyn.CLASS;");
}

void printRestrictionAsCorbaString(const Restriction& restriction) {
  // The case labels are compile-time indexes that ctorIndex derives from the constructor types, so
  // no numbers are written by hand here. The string given to empty() is separate from the label,
  // and nothing checks that the two agree.
  switch (restriction.ctor()) {
    case ctorIndex<Restriction, R_CLASS>(): empty("R_CLASS"); return;
    case ctorIndex<Restriction, R_MODEL>(): empty("R_MODEL"); return;
    case ctorIndex<Restriction, R_RECORD>(): empty("R_RECORD"); return;
    case ctorIndex<Restriction, R_BLOCK>(): empty("R_BLOCK"); return;
    case ctorIndex<Restriction, R_CONNECTOR>(): empty("R_CONNECTOR"); return;
    case ctorIndex<Restriction, R_EXP_CONNECTOR>(): empty("R_EXP_CONNECTOR"); return;
    case ctorIndex<Restriction, R_TYPE>(): empty("R_TYPE"); return;
    case ctorIndex<Restriction, R_PACKAGE>(): empty("R_PACKAGE"); return;
    case ctorIndex<Restriction, R_FUNCTION>(): empty("R_FUNCTION"); return;
    case ctorIndex<Restriction, R_OPERATOR>(): empty("R_OPERATOR"); return;
    case ctorIndex<Restriction, R_OPERATOR_FUNCTION>(): empty("R_OPERATOR_FUNCTION"); return;
    case ctorIndex<Restriction, R_ENUMERATION>(): empty("R_ENUMERATION"); return;
    case ctorIndex<Restriction, R_PREDEFINED_INT>(): empty("R_PREDEFINED_INT"); return;
    case ctorIndex<Restriction, R_PREDEFINED_REAL>(): empty("R_PREDEFINED_REAL"); return;
    case ctorIndex<Restriction, R_PREDEFINED_STRING>(): empty("R_PREDEFINED_STRING"); return;
    case ctorIndex<Restriction, R_PREDEFINED_BOOL>(): empty("R_PREDEFINED_BOOL"); return;
    case ctorIndex<Restriction, R_PREDEFINED_ENUM>(): empty("R_PREDEFINED_ENUM"); return;
    case ctorIndex<Restriction, R_UNIONTYPE>(): empty("R_UNIONTYPE"); return;
    // The one restriction written with fields, so it cannot go through empty(). The path of the
    // record comes first, then its index as a plain integer.
    case ctorIndex<Restriction, R_METARECORD>(): {
      const R_METARECORD& r = restriction.as<R_METARECORD>();
      A("record Absyn.R_METARECORD name = ");
      printPathAsCorbaString(r.name);
      A(", index = " + intString(r.index) + " end Absyn.R_METARECORD;");
      return;
    }
    // Any constructor without a case above ends up here. A newly added restriction would therefore
    // be printed as R_UNKNOWN, with no error, until it gets its own case.
    default: empty("R_UNKNOWN"); return;
  }
}

void printClassDefAsCorbaString(const ClassDef& def) {
  // Five constructors have a case and return from it; what is left after the switch is read as
  // PDER. A new kind of class definition needs a case of its own, or it would reach that final
  // as<PDER>().
  switch (def.ctor()) {
    case ctorIndex<ClassDef, PARTS>(): {
      const PARTS& d = def.as<PARTS>();
      A("record Absyn.PARTS classParts = ");
      printListAsCorbaString(d.classParts, printClassPartAsCorbaString, ",");
      A(", comment = ");
      // The comment of PARTS is an optional plain string, hence the string helper. DERIVED,
      // ENUMERATION, OVERLOAD and PDER hold an optional Comment record instead and pass
      // printCommentAsCorbaString to printOption.
      printStringCommentOption(d.comment);
      A(" end Absyn.PARTS;");
      return;
    }
    case ctorIndex<ClassDef, DERIVED>(): {
      const DERIVED& d = def.as<DERIVED>();
      A("record Absyn.DERIVED typeSpec = ");
      printTypeSpecAsCorbaString(d.typeSpec);
      A(", attributes = ");
      printElementAttributesAsCorbaString(d.attributes);
      A(", arguments = ");
      // The arguments are modifiers of the base type. They share the element argument printer with
      // annotations, class modifications and extends clauses, so a change there shows in each of
      // these places.
      printListAsCorbaString(d.arguments, printElementArgAsCorbaString, ",");
      A(", comment = ");
      printOption(d.comment, printCommentAsCorbaString);
      A("end Absyn.DERIVED;");
      return;
    }
    case ctorIndex<ClassDef, ENUMERATION>(): {
      const ENUMERATION& d = def.as<ENUMERATION>();
      A("record Absyn.ENUMERATION enumLiterals = ");
      printEnumDefAsCorbaString(d.enumLiterals);
      A(", comment = ");
      printOption(d.comment, printCommentAsCorbaString);
      A("end Absyn.ENUMERATION;");
      return;
    }
    case ctorIndex<ClassDef, OVERLOAD>(): {
      const OVERLOAD& d = def.as<OVERLOAD>();
      A("record Absyn.OVERLOAD functionNames = ");
      printListAsCorbaString(d.functionNames, printPathAsCorbaString, ",");
      A(", comment = ");
      printOption(d.comment, printCommentAsCorbaString);
      A("end Absyn.OVERLOAD;");
      return;
    }
    case ctorIndex<ClassDef, CLASS_EXTENDS>(): {
      const CLASS_EXTENDS& d = def.as<CLASS_EXTENDS>();
      A("record Absyn.CLASS_EXTENDS baseClassName = ");
      Q(d.baseClassName);
      A(", modifications = ");
      printListAsCorbaString(d.modifications, printElementArgAsCorbaString, ",");
      A(", comment = ");
      printStringCommentOption(d.comment);
      A(", parts = ");
      // The parts of a CLASS_EXTENDS use the same printer as those of PARTS, so the sections of
      // both kinds of class look alike in the reply.
      printListAsCorbaString(d.parts, printClassPartAsCorbaString, ",");
      A("end Absyn.CLASS_EXTENDS;");
      return;
    }
    default: break;
  }
  // Reached only when none of the cases above matched.
  const PDER& d = def.as<PDER>();
  A("record Absyn.PDER functionName = ");
  printPathAsCorbaString(d.functionName);
  A(", vars = ");
  // The variables are plain strings, so each one is written as a quoted name and not as a
  // component reference record.
  printListAsCorbaString(d.vars, printStringAsCorbaString, ",");
  A(", comment = ");
  printOption(d.comment, printCommentAsCorbaString);
  A("end Absyn.PDER;");
}

void printEnumDefAsCorbaString(const EnumDef& def) {
  if (const ENUMLITERALS* l = def.is<ENUMLITERALS>()) {
    A("record Absyn.ENUMLITERALS enumLiterals = ");
    printListAsCorbaString(l->enumLiterals, printEnumLiteralAsCorbaString, ",");
    A("end Absyn.ENUMLITERALS;");
    return;
  }
  // The constructor without a literal list is written as a bare record. An ENUMLITERALS record
  // with an empty list keeps its own form, so the two stay distinct in the text.
  empty("ENUM_COLON");
}

void printClassPartAsCorbaString(const ClassPart& part) {
  // Each part starts with a newline of its own because the lists that hold parts are joined with
  // "," alone. Two parts come out as "\nrecord Absyn.PUBLIC ...;,\nrecord Absyn.EQUATIONS ...;",
  // which puts each section on a new line.
  switch (part.ctor()) {
    case ctorIndex<ClassPart, PUBLIC>():
      A("\nrecord Absyn.PUBLIC contents = ");
      printListAsCorbaString(part.as<PUBLIC>().contents, printElementItemAsCorbaString, ",");
      A(" end Absyn.PUBLIC;");
      return;
    case ctorIndex<ClassPart, PROTECTED>():
      A("\nrecord Absyn.PROTECTED contents = ");
      printListAsCorbaString(part.as<PROTECTED>().contents, printElementItemAsCorbaString, ",");
      A(" end Absyn.PROTECTED;");
      return;
    case ctorIndex<ClassPart, EQUATIONS>():
      A("\nrecord Absyn.EQUATIONS contents = ");
      printListAsCorbaString(part.as<EQUATIONS>().contents, printEquationItemAsCorbaString, ",");
      A(" end Absyn.EQUATIONS;");
      return;
    // Initial equations differ from ordinary ones in the record name only; the contents go through
    // the same item printer. The two kinds of algorithm section are paired in the same way.
    case ctorIndex<ClassPart, INITIALEQUATIONS>():
      A("\nrecord Absyn.INITIALEQUATIONS contents = ");
      printListAsCorbaString(part.as<INITIALEQUATIONS>().contents,
                             printEquationItemAsCorbaString, ",");
      A(" end Absyn.INITIALEQUATIONS;");
      return;
    case ctorIndex<ClassPart, ALGORITHMS>():
      A("\nrecord Absyn.ALGORITHMS contents = ");
      printListAsCorbaString(part.as<ALGORITHMS>().contents, printAlgorithmItemAsCorbaString,
                             ",");
      A(" end Absyn.ALGORITHMS;");
      return;
    case ctorIndex<ClassPart, INITIALALGORITHMS>():
      A("\nrecord Absyn.INITIALALGORITHMS contents = ");
      printListAsCorbaString(part.as<INITIALALGORITHMS>().contents,
                             printAlgorithmItemAsCorbaString, ",");
      A(" end Absyn.INITIALALGORITHMS;");
      return;
    default: break;
  }
  // The last constructor, taken after the switch. It holds a single declaration and not a list of
  // items, so its fields differ from those of the other parts.
  const EXTERNAL& e = part.as<EXTERNAL>();
  A("\nrecord Absyn.EXTERNAL externalDecl = ");
  printExternalDeclAsCorbaString(e.externalDecl);
  // This annotation belongs to the class part. The declaration printed just before writes an
  // annotation_ field of its own, so the name can appear at two levels of the same text.
  A(", annotation_ = ");
  printOption(e.annotation_, printAnnotationAsCorbaString);
  A(" end Absyn.EXTERNAL;");
}

void printExternalDeclAsCorbaString(const ExternalDecl& decl) {
  A("record Absyn.EXTERNALDECL funcName = ");
  // The function name and the language are both optional strings, and each field is written
  // whether or not a value is present. The same holds for the output reference and the annotation,
  // which go through printOption.
  printStringCommentOption(decl.funcName);
  A(", lang = ");
  printStringCommentOption(decl.lang);
  A(", output_ = ");
  printOption(decl.output_, printComponentRefAsCorbaString);
  A(", args = ");
  printListAsCorbaString(decl.args, printExpAsCorbaString, ",");
  A(", annotation_ = ");
  printOption(decl.annotation_, printAnnotationAsCorbaString);
  A(" end Absyn.EXTERNALDECL;");
}

void printPathAsCorbaString(const Path& path) {
  // The nested records close in reverse order once the innermost is written.
  const Path* p = &path;
  // The two wrapping records close with different text, so the closers have to be remembered one
  // by one. The pointers refer to string literals, which live as long as the program, so nothing
  // here has to be freed.
  std::vector<const char*> closers;
  for (;;) {
    // The path a.b opens QUALIFIED with name "a", stores one closer and moves on to b. There the
    // IDENT record is written whole, and the loop ends. A loop in place of recursion keeps the
    // stack flat for long paths.
    if (const QUALIFIED* q = p->is<QUALIFIED>()) {
      A("record Absyn.QUALIFIED name = ");
      Q(q->name);
      A(", path = ");
      closers.push_back(" end Absyn.QUALIFIED;");
      // p only points into the tree that the caller passed in. Nothing is copied, so the tree must
      // stay unchanged while the walk runs.
      p = &q->path;
      continue;
    }
    // A fully qualified path adds a wrapper without a name, so only the inner path follows. It may
    // stand at any level, since the test runs again on each turn.
    if (const FULLYQUALIFIED* f = p->is<FULLYQUALIFIED>()) {
      A("record Absyn.FULLYQUALIFIED path = ");
      closers.push_back(" end Absyn.FULLYQUALIFIED;");
      p = &f->path;
      continue;
    }
    A("record Absyn.IDENT name = ");
    Q(p->as<IDENT>().name);
    A(" end Absyn.IDENT;");
    break;
  }
  // Counting down with "i-- > 0" is right for an unsigned index: with two closers the body sees i
  // as 1 and then 0, and with none it does not run. A condition of "i >= 0" would always be true
  // for size_t.
  for (size_t i = closers.size(); i-- > 0;) A(closers[i]);
}

void printInfoAsCorbaString(const Info& info) {
  A("record Absyn.INFO fileName = ");
  Q(info.fileName);
  A(", isReadOnly = ");
  B(info.isReadOnly);
  // The positions go out as start line, start column, end line, end column, without quotes. The
  // label of the next field is joined to the same string, so the time stamp record follows
  // directly.
  A(", lineNumberStart = " + intString(info.lineNumberStart) +
    ", columnNumberStart = " + intString(info.columnNumberStart) +
    ", lineNumberEnd = " + intString(info.lineNumberEnd) +
    ", columnNumberEnd = " + intString(info.columnNumberEnd) + ", buildTimes = ");
  printTimeStampAsCorbaString(info.buildTimes);
  A(" end Absyn.INFO;");
}

void printTypeSpecAsCorbaString(const TypeSpec& typeSpec) {
  if (const TPATH* t = typeSpec.is<TPATH>()) {
    A("record Absyn.TPATH path = ");
    printPathAsCorbaString(t->path);
    A(", arrayDim = ");
    // The array dimension of a type is optional here, so it passes through printOption. The
    // dimensions in element attributes and components are plain lists and are printed directly,
    // which gives the fields different shapes.
    printOption(t->arrayDim, printArrayDimAsCorbaString);
    A(" end Absyn.TPATH;");
    return;
  }
  const TPATH_ARGS& t = typeSpec.as<TPATH_ARGS>();
  A("record Absyn.TPATH path = ");
  printPathAsCorbaString(t.path);
  A(", typeSpecs = ");
  // Type arguments are type specifications themselves, so this call comes back to the same
  // function for each level of nesting.
  printListAsCorbaString(t.typeSpecs, printTypeSpecAsCorbaString, ",");
  A(", arrayDim = ");
  printOption(t.arrayDim, printArrayDimAsCorbaString);
  A(" end Absyn.TPATH;");
}

void printElementAttributesAsCorbaString(const ElementAttributes& attributes) {
  A("record Absyn.ATTR flowPrefix = ");
  B(attributes.flowPrefix);
  A(", streamPrefix = ");
  B(attributes.streamPrefix);
  A(", variability = ");
  // Neither this switch nor the one on direction has a default. A value added to either
  // enumeration would leave its field empty until a case is added; in return, a compiler that
  // checks enumeration switches can report the gap.
  switch (attributes.variability) {
    case Variability::VAR: empty("VAR"); break;
    case Variability::DISCRETE: empty("DISCRETE"); break;
    case Variability::PARAM: empty("PARAM"); break;
    case Variability::CONST: empty("CONST"); break;
  }
  A(", direction = ");
  switch (attributes.direction) {
    case Direction::INPUT: empty("INPUT"); break;
    case Direction::OUTPUT: empty("OUTPUT"); break;
    case Direction::BIDIR: empty("BIDIR"); break;
  }
  A(", arrayDim = ");
  // This is the dimension list stored with the attributes, which is separate from the one on the
  // type and the one on each component. An array can therefore show its subscripts in any of these
  // three fields.
  printArrayDimAsCorbaString(attributes.arrayDim);
  A(" end Absyn.ATTR;");
}

void printElementArgAsCorbaString(const ElementArg& arg) {
  // Modifications nest by mutual recursion: this function calls printModificationAsCorbaString,
  // which prints its own arguments through this function again. For x(a(b = 1)) the record of a
  // holds a CLASSMOD whose argument list holds the record of b.
  if (const MODIFICATION* m = arg.is<MODIFICATION>()) {
    A("record Absyn.MODIFICATION finalItem = ");
    B(m->finalItem);
    A(", each_ = ");
    printEachAsCorbaString(m->each_);
    A(", componentRef = ");
    printComponentRefAsCorbaString(m->componentRef);
    A(", modification = ");
    // The modification may be absent, for an argument that names a component without giving it a
    // value.
    printOption(m->modification, printModificationAsCorbaString);
    A(", comment = ");
    printStringCommentOption(m->comment);
    A(" end Absyn.MODIFICATION;");
    return;
  }
  const REDECLARATION& r = arg.as<REDECLARATION>();
  A("record Absyn.REDECLARATION finalItem = ");
  B(r.finalItem);
  A(", redeclareKeywords = ");
  // The keywords are a plain value here, while ELEMENT holds them as an option. The field has the
  // same name in both records, but only the one in ELEMENT passes through printOption.
  printRedeclareKeywordsAsCorbaString(r.redeclareKeywords);
  A(", each_ = ");
  printEachAsCorbaString(r.each_);
  A(", elementSpec = ");
  printElementSpecAsCorbaString(r.elementSpec);
  // The constraining class is printed through printElementSpecAsCorbaString in its turn, so a
  // redeclaration can hold two element specifications: the new one and its constraint.
  A(", constrainClass = ");
  printOption(r.constrainClass, printConstrainClassAsCorbaString);
  A(" end Absyn.REDECLARATION;");
}

void printCommentAsCorbaString(const Comment& comment) {
  A("record Absyn.COMMENT annotation_ = ");
  // The annotation and the text are independent options. A comment record with neither still
  // writes both fields.
  printOption(comment.annotation_, printAnnotationAsCorbaString);
  A(", comment = ");
  printStringCommentOption(comment.comment);
  A(" end Absyn.COMMENT;");
}

// Gives Q a name that can be handed to the list helper and used outside this file, because Q
// itself is local to the unnamed namespace.
void printStringAsCorbaString(const std::string& s) { Q(s); }

std::string getExtlangStr(const std::optional<std::string>& lang) {
  // Returns its text and appends nothing, unlike the printers around it. A missing language gives
  // an empty result, while a language that is present but empty gives two quote characters, so the
  // two remain distinct.
  if (!lang) return "";
  return "\"" + *lang + "\"";
}

// ---------------------------------------------------------------------------
// Elements and declarations.

void printElementItemAsCorbaString(const ElementItem& item) {
  if (const ELEMENTITEM* e = item.is<ELEMENTITEM>()) {
    A("record Absyn.ELEMENTITEM element = ");
    printElementAsCorbaString(e->element);
    A(" end Absyn.ELEMENTITEM;");
    return;
  }
  A("record Absyn.ANNOTATIONITEM annotation_ = ");
  // The second constructor wraps an annotation placed among the elements. It has its own record,
  // so the order of elements and annotations in the section is kept in the reply.
  printAnnotationAsCorbaString(item.as<ANNOTATIONITEM>().annotation_);
  A(" end Absyn.ANNOTATIONITEM;");
}

void printElementAsCorbaString(const Element& element) {
  if (const ELEMENT* e = element.is<ELEMENT>()) {
    // The fields of this record are separated by "," without a space, while DEFINEUNIT and TEXT
    // below use ", ". The leading newline starts each element on its own line within the ","
    // separated list.
    A("\nrecord Absyn.ELEMENT finalPrefix = ");
    B(e->finalPrefix);
    A(",redeclareKeywords = ");
    printOption(e->redeclareKeywords, printRedeclareKeywordsAsCorbaString);
    A(",innerOuter = ");
    // All four values have a case and there is no default. UNSPECIFIED is written as a record too,
    // so the field is filled even when the source gives neither prefix.
    switch (e->innerOuter) {
      case InnerOuter::INNER: empty("INNER"); break;
      case InnerOuter::OUTER: empty("OUTER"); break;
      case InnerOuter::INNEROUTER: empty("INNEROUTER"); break;
      case InnerOuter::UNSPECIFIED: empty("UNSPECIFIED"); break;
    }
    A(",name = ");
    Q(e->name);
    A(",specification = ");
    // The specification can hold a whole class, whose parts hold elements again. This is the step
    // by which the walk descends into nested classes.
    printElementSpecAsCorbaString(e->specification);
    A(",info = ");
    printInfoAsCorbaString(e->info);
    A(",constrainClass = ");
    printOption(e->constrainClass, printConstrainClassAsCorbaString);
    A(" end Absyn.ELEMENT;");
    return;
  }
  if (const DEFINEUNIT* u = element.is<DEFINEUNIT>()) {
    A("\nrecord Absyn.DEFINEUNIT name = ");
    Q(u->name);
    A(", args = ");
    printListAsCorbaString(u->args, printNamedArg, ",");
    A(" end Absyn.DEFINEUNIT;");
    return;
  }
  // The last of the three constructors, taken without a test once the other two have been ruled
  // out.
  const TEXT& t = element.as<TEXT>();
  A("\nrecord Absyn.TEXT optName = ");
  printStringCommentOption(t.optName);
  A(", string = ");
  Q(t.string);
  A(", info = ");
  printInfoAsCorbaString(t.info);
  A(" end Absyn.TEXT;");
}

void printElementSpecAsCorbaString(const ElementSpec& spec) {
  switch (spec.ctor()) {
    case ctorIndex<ElementSpec, CLASSDEF>(): {
      const CLASSDEF& c = spec.as<CLASSDEF>();
      A("record Absyn.CLASSDEF replaceable_ = ");
      B(c.replaceable_);
      A(", class_ = ");
      // A local class is printed in full in this place, with its own body and source information,
      // by the same function that prints the top-level classes.
      printClassAsCorbaString(c.class_);
      A(" end Absyn.CLASSDEF;");
      return;
    }
    case ctorIndex<ElementSpec, EXTENDS>(): {
      const EXTENDS& e = spec.as<EXTENDS>();
      A("record Absyn.EXTENDS path = ");
      printPathAsCorbaString(e.path);
      A(", elementArg = ");
      printListAsCorbaString(e.elementArg, printElementArgAsCorbaString, ",");
      A(", annotationOpt = ");
      printOption(e.annotationOpt, printAnnotationAsCorbaString);
      A(" end Absyn.EXTENDS;");
      return;
    }
    case ctorIndex<ElementSpec, IMPORT>(): {
      const IMPORT& i = spec.as<IMPORT>();
      A("record Absyn.IMPORT import_ = ");
      printImportAsCorbaString(i.import_);
      A(", comment = ");
      printOption(i.comment, printCommentAsCorbaString);
      A(" end Absyn.IMPORT;");
      return;
    }
    default: break;
  }
  // One COMPONENTS record covers a whole declaration: for "Real x, y" the attributes and the type
  // are written once, and the list holds two COMPONENTITEM records.
  const COMPONENTS& c = spec.as<COMPONENTS>();
  A("record Absyn.COMPONENTS attributes = ");
  printElementAttributesAsCorbaString(c.attributes);
  A(", typeSpec = ");
  printTypeSpecAsCorbaString(c.typeSpec);
  A(", components = ");
  printListAsCorbaString(c.components, printComponentItemAsCorbaString, ",");
  A(" end Absyn.COMPONENTS;");
}

void printImportAsCorbaString(const Import& import) {
  // Only the named import has a name field. The other two hold just a path, so the record name
  // alone tells them apart, and swapping the names would change the meaning of the text.
  if (const NAMED_IMPORT* i = import.is<NAMED_IMPORT>()) {
    A("record Absyn.NAMED_IMPORT name = ");
    Q(i->name);
    A(", path = ");
    printPathAsCorbaString(i->path);
    A(" end Absyn.NAMED_IMPORT;");
    return;
  }
  if (const QUAL_IMPORT* i = import.is<QUAL_IMPORT>()) {
    A("record Absyn.QUAL_IMPORT path = ");
    printPathAsCorbaString(i->path);
    A(" end Absyn.QUAL_IMPORT;");
    return;
  }
  A("record Absyn.UNQUAL_IMPORT path = ");
  printPathAsCorbaString(import.as<UNQUAL_IMPORT>().path);
  A(" end Absyn.UNQUAL_IMPORT;");
}

void printComponentItemAsCorbaString(const ComponentItem& item) {
  A("record Absyn.COMPONENTITEM component = ");
  printComponentAsCorbaString(item.component);
  A(", condition = ");
  // The condition decides whether the component exists at all and is optional. It is separate from
  // the modification, which is printed inside the COMPONENT record.
  printOption(item.condition, printExpAsCorbaString);
  A(", comment = ");
  printOption(item.comment, printCommentAsCorbaString);
  A(" end Absyn.COMPONENTITEM;");
}

void printComponentAsCorbaString(const Component& component) {
  A("record Absyn.COMPONENT name = ");
  Q(component.name);
  A(", arrayDim = ");
  // This dimension list belongs to the single name, so in "Real x[2], y" only x has an entry here.
  printArrayDimAsCorbaString(component.arrayDim);
  A(", modification = ");
  printOption(component.modification, printModificationAsCorbaString);
  A(" end Absyn.COMPONENT;");
}

void printModificationAsCorbaString(const Modification& mod) {
  // Nested arguments and the binding value are separate fields and may both be present. For
  // x(start = 1) = 2 the list holds the argument for start, and expOption holds the 2.
  A("record Absyn.CLASSMOD elementArgLst = ");
  printListAsCorbaString(mod.elementArgLst, printElementArgAsCorbaString, ",");
  A(", expOption = ");
  printOption(mod.expOption, printExpAsCorbaString);
  A(" end Absyn.CLASSMOD;");
}

void printAnnotationAsCorbaString(const Annotation& ann) {
  A("record Absyn.ANNOTATION elementArgs = ");
  printListAsCorbaString(ann.elementArgs, printElementArgAsCorbaString, ",");
  A(" end Absyn.ANNOTATION;");
}

void printConstrainClassAsCorbaString(const ConstrainClass& cc) {
  A("record Absyn.CONSTRAINCLASS elementSpec = ");
  // The constraint is itself an element specification, so this calls back into the printer that
  // may have led here.
  printElementSpecAsCorbaString(cc.elementSpec);
  A(", comment = ");
  printOption(cc.comment, printCommentAsCorbaString);
  A(" end Absyn.CONSTRAINCLASS;");
}

void printComponentRefAsCorbaString(const ComponentRef& cref) {
  const ComponentRef* c = &cref;
  // Each enclosing level closes with the same text, so a count is enough where
  // printPathAsCorbaString has to keep a list of closers.
  size_t open = 0;
  for (;;) {
    if (const CREF_QUAL* q = c->is<CREF_QUAL>()) {
      // For a[1].b this opens CREF_QUAL with name "a" and its subscript, raises open to 1 and
      // moves on to b. Then CREF_IDENT is written whole, and one closer follows after the loop.
      // The field is spelled subScripts here and subscripts in CREF_IDENT; both spellings are part
      // of the reply.
      A("record Absyn.CREF_QUAL name = ");
      Q(q->name);
      A(", subScripts = ");
      printListAsCorbaString(q->subScripts, printSubscriptAsCorbaString, ",");
      A(", componentRef = ");
      ++open;
      c = &q->componentRef;
      continue;
    }
    if (const CREF_IDENT* i = c->is<CREF_IDENT>()) {
      A("record Absyn.CREF_IDENT name = ");
      Q(i->name);
      A(", subscripts = ");
      printListAsCorbaString(i->subscripts, printSubscriptAsCorbaString, ",");
      A(" end Absyn.CREF_IDENT;");
    } else {
      // Anything that is neither of the two named forms is written as WILD. No as<> call checks
      // it, so a new constructor would come out under this name.
      empty("WILD");
    }
    break;
  }
  for (size_t i = 0; i < open; ++i) A(" end Absyn.CREF_QUAL;");
}

void printSubscriptAsCorbaString(const Subscript& subscript) {
  if (const SUBSCRIPT* s = subscript.is<SUBSCRIPT>()) {
    A("record Absyn.SUBSCRIPT subScript = ");
    printExpAsCorbaString(s->subScript);
    A(" end Absyn.SUBSCRIPT;");
    return;
  }
  // A subscript without an expression. It still takes its place in the list, so the position of
  // the other subscripts is kept.
  empty("NOSUB");
}

void printArrayDimAsCorbaString(const ArrayDim& arrayDim) {
  // An array dimension is a list of subscripts with no record of its own. The one-argument form
  // lets printOption take this function for the optional dimension of a type.
  printListAsCorbaString(arrayDim, printSubscriptAsCorbaString, ",");
}

void printEachAsCorbaString(Each each) { empty(each == Each::EACH ? "EACH" : "NON_EACH"); }

void printRedeclareKeywordsAsCorbaString(RedeclareKeywords keywords) {
  switch (keywords) {
    case RedeclareKeywords::REDECLARE: empty("REDECLARE"); return;
    case RedeclareKeywords::REPLACEABLE: empty("REPLACEABLE"); return;
    // The last value leaves the switch and is written after it. All three enumerators are listed
    // without a default, which lets a compiler report one that is added later.
    case RedeclareKeywords::REDECLARE_REPLACEABLE: break;
  }
  empty("REDECLARE_REPLACEABLE");
}

void printEnumLiteralAsCorbaString(const EnumLiteral& literal) {
  A("record Absyn.ENUMLITERAL literal = ");
  Q(literal.literal);
  A(", comment = ");
  // The comment is optional, but its field is written for each literal, so the records of an
  // enumeration keep the same two fields.
  printOption(literal.comment, printCommentAsCorbaString);
  A("end Absyn.ENUMLITERAL;");
}

// ---------------------------------------------------------------------------
// Equations and algorithms.

void printEquationItemAsCorbaString(const EquationItem& item) {
  if (const EQUATIONITEM* e = item.is<EQUATIONITEM>()) {
    // The leading newline puts each item on its own line, because the item lists are joined by ","
    // alone. The items of an if, for or when equation nest through this function again.
    A("\nrecord Absyn.EQUATIONITEM equation_ = ");
    printEquationAsCorbaString(e->equation_);
    A(", comment = ");
    printOption(e->comment, printCommentAsCorbaString);
    A(" end Absyn.EQUATIONITEM;");
    return;
  }
  A("\nrecord Absyn.EQUATIONITEMANN annotation_ = ");
  printAnnotationAsCorbaString(item.as<EQUATIONITEMANN>().annotation_);
  A(" end Absyn.EQUATIONITEMANN;");
}

void printEquationAsCorbaString(const Equation& equation) {
  switch (equation.ctor()) {
    case ctorIndex<Equation, EQ_IF>(): {
      const EQ_IF& e = equation.as<EQ_IF>();
      A("record Absyn.EQ_IF ifExp = ");
      printExpAsCorbaString(e.ifExp);
      A(", equationTrueItems = ");
      printEquationItemListAsCorbaString(e.equationTrueItems);
      // Each branch is a pair of condition and equation list, printed as a tuple and not as a
      // record. For one elseif the field holds one such pair, and the else part follows in its own
      // list.
      A(", elseIfBranches = ");
      printListAsCorbaString(e.elseIfBranches, printEquationBranchAsCorbaString, ",");
      A(", equationElseItems = ");
      // The else part is a plain list and not an option, so an absent else shows only as an empty
      // list.
      printEquationItemListAsCorbaString(e.equationElseItems);
      A(" end Absyn.EQ_IF;");
      return;
    }
    case ctorIndex<Equation, EQ_EQUALS>(): {
      const EQ_EQUALS& e = equation.as<EQ_EQUALS>();
      A("record Absyn.EQ_EQUALS leftSide = ");
      printExpAsCorbaString(e.leftSide);
      A(", rightSide = ");
      printExpAsCorbaString(e.rightSide);
      A(" end Absyn.EQ_EQUALS;");
      return;
    }
    case ctorIndex<Equation, EQ_CONNECT>(): {
      const EQ_CONNECT& e = equation.as<EQ_CONNECT>();
      A("record Absyn.EQ_CONNECT connector1 = ");
      printComponentRefAsCorbaString(e.connector1);
      A(", connector2 = ");
      printComponentRefAsCorbaString(e.connector2);
      A(" end Absyn.EQ_CONNECT;");
      return;
    }
    case ctorIndex<Equation, EQ_FOR>(): {
      const EQ_FOR& e = equation.as<EQ_FOR>();
      A("record Absyn.EQ_FOR iterators = ");
      printListAsCorbaString(e.iterators, printForIteratorAsCorbaString, ",");
      A(", forEquations = ");
      printEquationItemListAsCorbaString(e.forEquations);
      A(" end Absyn.EQ_FOR;");
      return;
    }
    case ctorIndex<Equation, EQ_WHEN_E>(): {
      const EQ_WHEN_E& e = equation.as<EQ_WHEN_E>();
      A("record Absyn.EQ_WHEN_E whenExp = ");
      printExpAsCorbaString(e.whenExp);
      A(", whenEquations = ");
      printEquationItemListAsCorbaString(e.whenEquations);
      A(", elseWhenEquations = ");
      // Further when branches have the same pair form as elseif branches and share their printer.
      // Their order is kept, as it decides which branch takes priority.
      printListAsCorbaString(e.elseWhenEquations, printEquationBranchAsCorbaString, ",");
      A(" end Absyn.EQ_WHEN_E;");
      return;
    }
    case ctorIndex<Equation, EQ_NORETCALL>(): {
      const EQ_NORETCALL& e = equation.as<EQ_NORETCALL>();
      A("record Absyn.EQ_NORETCALL functionName = ");
      printComponentRefAsCorbaString(e.functionName);
      A(", functionArgs = ");
      printFunctionArgsAsCorbaString(e.functionArgs);
      A(" end Absyn.EQ_NORETCALL;");
      return;
    }
    default: break;
  }
  A("record Absyn.EQ_FAILURE equ = ");
  // The wrapped value is a whole equation item and not a bare equation, so the text starts with a
  // newline and carries the comment of the item.
  printEquationItemAsCorbaString(equation.as<EQ_FAILURE>().equ);
  A(" end Absyn.EQ_FAILURE;");
}

void printAlgorithmItemAsCorbaString(const AlgorithmItem& item) {
  if (const ALGORITHMITEM* a = item.is<ALGORITHMITEM>()) {
    A("\nrecord Absyn.ALGORITHMITEM algorithm_ = ");
    // The statement and its comment are kept in separate fields, so the statement printer below
    // never deals with comments of its own.
    printAlgorithmAsCorbaString(a->algorithm_);
    A(", comment = ");
    printOption(a->comment, printCommentAsCorbaString);
    A(" end Absyn.ALGORITHMITEM;");
    return;
  }
  A("\nrecord Absyn.ALGORITHMITEMANN annotation_ = ");
  printAnnotationAsCorbaString(item.as<ALGORITHMITEMANN>().annotation_);
  A(" end Absyn.ALGORITHMITEMANN;");
}

void printAlgorithmAsCorbaString(const Algorithm& alg) {
  switch (alg.ctor()) {
    case ctorIndex<Algorithm, ALG_ASSIGN>(): {
      const ALG_ASSIGN& a = alg.as<ALG_ASSIGN>();
      A("record Absyn.ALG_ASSIGN assignComponent = ");
      // The target is an expression and not a component reference, which allows a tuple on the
      // left, as in (a, b) := f(x). It is printed as a TUPLE record in that case.
      printExpAsCorbaString(a.assignComponent);
      A(", value = ");
      printExpAsCorbaString(a.value);
      A(" end Absyn.ALG_ASSIGN;");
      return;
    }
    case ctorIndex<Algorithm, ALG_IF>(): {
      const ALG_IF& a = alg.as<ALG_IF>();
      A("record Absyn.ALG_IF ifExp = ");
      printExpAsCorbaString(a.ifExp);
      A(", trueBranch = ");
      printAlgorithmItemListAsCorbaString(a.trueBranch);
      A(", elseIfAlgorithmBranch = ");
      printListAsCorbaString(a.elseIfAlgorithmBranch, printAlgorithmBranchAsCorbaString, ",");
      A(", elseBranch = ");
      printAlgorithmItemListAsCorbaString(a.elseBranch);
      A(" end Absyn.ALG_IF;");
      return;
    }
    case ctorIndex<Algorithm, ALG_FOR>(): {
      const ALG_FOR& a = alg.as<ALG_FOR>();
      A("record Absyn.ALG_FOR iterators = ");
      printListAsCorbaString(a.iterators, printForIteratorAsCorbaString, ",");
      A(", forBody = ");
      printAlgorithmItemListAsCorbaString(a.forBody);
      A(" end Absyn.ALG_FOR;");
      return;
    }
    case ctorIndex<Algorithm, ALG_WHILE>(): {
      const ALG_WHILE& a = alg.as<ALG_WHILE>();
      A("record Absyn.ALG_WHILE boolExpr = ");
      printExpAsCorbaString(a.boolExpr);
      A(", whileBody = ");
      printAlgorithmItemListAsCorbaString(a.whileBody);
      A(" end Absyn.ALG_WHILE;");
      return;
    }
    case ctorIndex<Algorithm, ALG_WHEN_A>(): {
      const ALG_WHEN_A& a = alg.as<ALG_WHEN_A>();
      A("record Absyn.ALG_WHEN_A boolExpr = ");
      printExpAsCorbaString(a.boolExpr);
      A(", whenBody = ");
      printAlgorithmItemListAsCorbaString(a.whenBody);
      A(", elseWhenAlgorithmBranch = ");
      printListAsCorbaString(a.elseWhenAlgorithmBranch, printAlgorithmBranchAsCorbaString, ",");
      A(" end Absyn.ALG_WHEN_A;");
      return;
    }
    case ctorIndex<Algorithm, ALG_NORETCALL>(): {
      const ALG_NORETCALL& a = alg.as<ALG_NORETCALL>();
      A("record Absyn.ALG_NORETCALL functionCall = ");
      // A statement call has the same two parts as a CALL expression but its own field name for
      // the function. The arguments share one printer with calls in equations and expressions.
      printComponentRefAsCorbaString(a.functionCall);
      A(", functionArgs = ");
      printFunctionArgsAsCorbaString(a.functionArgs);
      A(" end Absyn.ALG_NORETCALL;");
      return;
    }
    case ctorIndex<Algorithm, ALG_RETURN>(): empty("ALG_RETURN"); return;
    case ctorIndex<Algorithm, ALG_BREAK>(): empty("ALG_BREAK"); return;
    case ctorIndex<Algorithm, ALG_TRY>():
      A("record Absyn.ALG_TRY tryBody = ");
      printAlgorithmItemListAsCorbaString(alg.as<ALG_TRY>().tryBody);
      A(" end Absyn.ALG_TRY;");
      return;
    case ctorIndex<Algorithm, ALG_CATCH>():
      A("record Absyn.ALG_CATCH catchBody = ");
      printAlgorithmItemListAsCorbaString(alg.as<ALG_CATCH>().catchBody);
      A(" end Absyn.ALG_CATCH;");
      return;
    case ctorIndex<Algorithm, ALG_THROW>(): empty("ALG_THROW"); return;
    case ctorIndex<Algorithm, ALG_MATCHCASES>():
      A("record Absyn.ALG_MATCHCASES switchCases = ");
      // The cases are held as expressions, so they go through the general expression printer with
      // the usual separator.
      printListAsCorbaString(alg.as<ALG_MATCHCASES>().switchCases, printExpAsCorbaString, ",");
      A(" end Absyn.ALG_MATCHCASES;");
      return;
    case ctorIndex<Algorithm, ALG_GOTO>():
      A("record Absyn.ALG_GOTO label = ");
      Q(alg.as<ALG_GOTO>().label);
      A(" end Absyn.ALG_GOTO;");
      return;
    case ctorIndex<Algorithm, ALG_LABEL>():
      A("record Absyn.ALG_LABEL label = ");
      Q(alg.as<ALG_LABEL>().label);
      A(" end Absyn.ALG_LABEL;");
      return;
    default: break;
  }
  A("record Absyn.ALG_FAILURE equ = ");
  // The wrapped statement is a full algorithm item, although the printed field is named equ just
  // as in EQ_FAILURE. The printer must be the algorithm one, since the two item types are
  // unrelated.
  printAlgorithmItemAsCorbaString(alg.as<ALG_FAILURE>().equ);
  A(" end Absyn.ALG_FAILURE;");
}

void printEquationBranchAsCorbaString(const EquationBranch& branch) {
  // Fixes both printers for the pair: the first handles the condition, the second the list of
  // items. The list helper wants a function of one argument, which printTupleAsCorbaString with
  // its three parameters is not.
  printTupleAsCorbaString(branch, printExpAsCorbaString, printEquationItemListAsCorbaString);
}

void printAlgorithmBranchAsCorbaString(const AlgorithmBranch& branch) {
  printTupleAsCorbaString(branch, printExpAsCorbaString, printAlgorithmItemListAsCorbaString);
}

void printForIteratorAsCorbaString(const ForIterator& iterator) {
  // An iterator has no record name and is written as a pair: the quoted variable, a comma and the
  // optional range. The range can be missing, as in "for i loop", and the option text then stands
  // in its place.
  A("(");
  Q(iterator.first);
  A(",");
  printOption(iterator.second, printExpAsCorbaString);
  A(")");
}

void printEquationItemListAsCorbaString(const std::vector<EquationItem>& items) {
  // Packs the list helper, the item printer and the separator into one function of one argument,
  // so that it can serve as the second printer of a branch tuple as well as being called directly.
  printListAsCorbaString(items, printEquationItemAsCorbaString, ",");
}

void printAlgorithmItemListAsCorbaString(const std::vector<AlgorithmItem>& items) {
  printListAsCorbaString(items, printAlgorithmItemAsCorbaString, ",");
}

// ---------------------------------------------------------------------------
// Expressions.

namespace {

// The three operand records BINARY, LBINARY and RELATION share one shape.
template <class R>
void binaryRecord(const char* name, const R& r) {
  // The name goes in at both ends of the record and is passed as text, so it must agree with the
  // type of r at the call. Any record with exp1, op and exp2 fits the template; a record lacking
  // one of them does not compile.
  A(std::string("record Absyn.") + name + " exp1 = ");
  printExpAsCorbaString(r.exp1);
  A(", op = ");
  printOperatorAsCorbaString(r.op);
  A(", exp2 = ");
  printExpAsCorbaString(r.exp2);
  A(std::string(" end Absyn.") + name + ";");
}

template <class R>
void unaryRecord(const char* name, const R& r) {
  // The one-operand counterpart, for records with op and exp. The operator is written before its
  // operand here, whereas the binary form puts it between the two.
  A(std::string("record Absyn.") + name + " op = ");
  printOperatorAsCorbaString(r.op);
  A(", exp = ");
  printExpAsCorbaString(r.exp);
  A(std::string(" end Absyn.") + name + ";");
}

}  // namespace

void printExpAsCorbaString(const Exp& exp) {
  // Runs once for each expression node, nested ones included, because the operands come back
  // through this function. It stands ahead of the switch so that each constructor passes it, also
  // the one case that fails.
  RuntimeOptions::enter("Dump.printExpAsCorbaString");
  switch (exp.ctor()) {
    case ctorIndex<Exp, INTEGER>():
      A("record Absyn.INTEGER value = " + intString(exp.as<INTEGER>().value) +
        " end Absyn.INTEGER;");
      return;
    case ctorIndex<Exp, REAL>():
      A("record Absyn.REAL value = " + realString(exp.as<REAL>().value) + " end Absyn.REAL;");
      return;
    case ctorIndex<Exp, CREF>():
      A("record Absyn.CREF componentRef = ");
      printComponentRefAsCorbaString(exp.as<CREF>().componentRef);
      A(" end Absyn.CREF;");
      return;
    case ctorIndex<Exp, STRING>():
      A("record Absyn.STRING value = \"" + exp.as<STRING>().value + "\" end Absyn.STRING;");
      return;
    case ctorIndex<Exp, BOOL>():
      A("record Absyn.BOOL value = ");
      B(exp.as<BOOL>().value);
      A(" end Absyn.BOOL;");
      return;
    // The three binary and two unary kinds share the templates above and differ only in the record
    // name, which is what separates an arithmetic from a logical operation or a relation in the
    // reply.
    case ctorIndex<Exp, BINARY>(): binaryRecord("BINARY", exp.as<BINARY>()); return;
    case ctorIndex<Exp, UNARY>(): unaryRecord("UNARY", exp.as<UNARY>()); return;
    case ctorIndex<Exp, LBINARY>(): binaryRecord("LBINARY", exp.as<LBINARY>()); return;
    case ctorIndex<Exp, LUNARY>(): unaryRecord("LUNARY", exp.as<LUNARY>()); return;
    case ctorIndex<Exp, RELATION>(): binaryRecord("RELATION", exp.as<RELATION>()); return;
    case ctorIndex<Exp, IFEXP>(): {
      const IFEXP& i = exp.as<IFEXP>();
      A("record Absyn.IFEXP ifExp = ");
      printExpAsCorbaString(i.ifExp);
      A(", trueBranch = ");
      printExpAsCorbaString(i.trueBranch);
      A(", elseBranch = ");
      printExpAsCorbaString(i.elseBranch);
      // The printed order is not the source order. For "if a then b elseif c then d else e" the
      // fields are ifExp a, trueBranch b, elseBranch e, and last elseIfBranch with the pair of c
      // and d.
      A(", elseIfBranch = ");
      printListAsCorbaString(i.elseIfBranch, printTupleExpExpAsCorbaString, ",");
      A(" end Absyn.IFEXP;");
      return;
    }
    case ctorIndex<Exp, CALL>(): {
      const CALL& c = exp.as<CALL>();
      A("record Absyn.CALL function_ = ");
      printComponentRefAsCorbaString(c.function_);
      A(", functionArgs = ");
      printFunctionArgsAsCorbaString(c.functionArgs);
      A(" end Absyn.CALL;");
      return;
    }
    // Has the same fields as CALL under another record name, so a function passed on with some
    // arguments bound is not taken for a call.
    case ctorIndex<Exp, PARTEVALFUNCTION>(): {
      const PARTEVALFUNCTION& c = exp.as<PARTEVALFUNCTION>();
      A("record Absyn.PARTEVALFUNCTION function_ = ");
      printComponentRefAsCorbaString(c.function_);
      A(", functionArgs = ");
      printFunctionArgsAsCorbaString(c.functionArgs);
      A(" end Absyn.PARTEVALFUNCTION;");
      return;
    }
    case ctorIndex<Exp, ARRAY>():
      A("record Absyn.ARRAY arrayExp = ");
      printListAsCorbaString(exp.as<ARRAY>().arrayExp, printExpAsCorbaString, ",");
      A(" end Absyn.ARRAY;");
      return;
    case ctorIndex<Exp, MATRIX>():
      A("record Absyn.MATRIX matrix = ");
      // A matrix is a list of rows and each row a list of expressions, so the element printer
      // prints a list itself. For [1, 2; 3, 4] the outer list has two entries of two expressions
      // each.
      printListAsCorbaString(exp.as<MATRIX>().matrix, printListExpAsCorbaString, ",");
      A(" end Absyn.MATRIX;");
      return;
    case ctorIndex<Exp, RANGE>(): {
      const RANGE& r = exp.as<RANGE>();
      A("record Absyn.RANGE start = ");
      printExpAsCorbaString(r.start);
      A(", step = ");
      // The step is an option: 1:3 has none, while 1:2:5 has the step 2. The field is written in
      // both cases, between start and stop.
      printOption(r.step, printExpAsCorbaString);
      A(", stop = ");
      printExpAsCorbaString(r.stop);
      A(" end Absyn.RANGE;");
      return;
    }
    case ctorIndex<Exp, TUPLE>():
      A("record Absyn.TUPLE expressions = ");
      printListAsCorbaString(exp.as<TUPLE>().expressions, printExpAsCorbaString, ",");
      A(" end Absyn.TUPLE;");
      return;
    case ctorIndex<Exp, END>(): empty("END"); return;
    case ctorIndex<Exp, CODE>():
      A("record Absyn.CODE code = ");
      printCodeAsCorbaString(exp.as<CODE>().code);
      A(" end Absyn.CODE;");
      return;
    case ctorIndex<Exp, AS>(): {
      const AS& a = exp.as<AS>();
      A("record Absyn.AS id = \"" + a.id + "\", exp = ");
      printExpAsCorbaString(a.exp);
      A(" end Absyn.AS;");
      return;
    }
    case ctorIndex<Exp, CONS>(): {
      const CONS& c = exp.as<CONS>();
      A("record Absyn.CONS head = ");
      printExpAsCorbaString(c.head);
      A(", rest = ");
      // The rest is an expression, so a chain like a :: b :: c nests one record and one call level
      // for each cons.
      printExpAsCorbaString(c.rest);
      A(" end Absyn.CONS;");
      return;
    }
    case ctorIndex<Exp, MATCHEXP>(): {
      const MATCHEXP& m = exp.as<MATCHEXP>();
      A("record Absyn.MATCHEXP matchTy = ");
      // Only two values are told apart: whatever is not MATCH is written as MATCHCONTINUE.
      empty(m.matchTy == MatchType::MATCH ? "MATCH" : "MATCHCONTINUE");
      A(", inputExp = ");
      printExpAsCorbaString(m.inputExp);
      A(", localDecls = ");
      // Declarations and cases are separated by ",\n" at this level, whereas the declarations
      // inside one case use "," alone. They are read through accessor functions here and not as
      // plain fields.
      printListAsCorbaString(m.localDecls(), printElementItemAsCorbaString, ",\n");
      A(", cases = ");
      printListAsCorbaString(m.cases(), printCaseAsCorbaString, ",\n");
      A(", comment = ");
      printStringCommentOption(m.comment());
      A(" end Absyn.MATCHEXP;");
      return;
    }
    case ctorIndex<Exp, LIST>():
      // Shaped like ARRAY, under the record's own field name.
      A("record Absyn.LIST exps = ");
      printListAsCorbaString(exp.as<LIST>().exps, printExpAsCorbaString, ",");
      A(" end Absyn.LIST;");
      return;
    // The openings of the enclosing records have already been appended by the time this is
    // reached, and nothing in this function removes them.
    default: fail();  // value blocks have no record form
  }
}

void printOperatorAsCorbaString(Operator op) {
  // dumpOpSymbol gives "Absyn." and the member name.
  const std::string name = dumpOpSymbol(op).substr(6);
  // empty() puts the "Absyn." prefix back, which is why its six characters are cut off first:
  // "Absyn.X" becomes "X". A symbol shorter than six characters would make substr throw. The
  // pointer stays valid because name lives until the call returns.
  empty(name.c_str());
}

void printCodeAsCorbaString(const Code& code) {
  // Quoted code can hold nearly any kind of syntax, so each case hands over to the printer for
  // that kind. Six constructors have a case, and the rest is read as C_MODIFICATION after the
  // switch.
  switch (code.ctor()) {
    case ctorIndex<Code, C_TYPENAME>():
      A("record Absyn.C_TYPENAME path = ");
      printPathAsCorbaString(code.as<C_TYPENAME>().path);
      A(" end Absyn.C_TYPENAME;");
      return;
    case ctorIndex<Code, C_VARIABLENAME>():
      A("record Absyn.C_VARIABLENAME componentRef = ");
      printComponentRefAsCorbaString(code.as<C_VARIABLENAME>().componentRef);
      A(" end Absyn.C_VARIABLENAME;");
      return;
    case ctorIndex<Code, C_EQUATIONSECTION>(): {
      const C_EQUATIONSECTION& c = code.as<C_EQUATIONSECTION>();
      A("record Absyn.C_EQUATIONSECTION boolean = ");
      B(c.boolean);
      A(", equationItemLst = ");
      // Uses the same list form as the branches of an equation, so the quoted items look just like
      // those in a class.
      printEquationItemListAsCorbaString(c.equationItemLst);
      A(" end Absyn.C_EQUATIONSECTION;");
      return;
    }
    case ctorIndex<Code, C_ALGORITHMSECTION>(): {
      const C_ALGORITHMSECTION& c = code.as<C_ALGORITHMSECTION>();
      A("record Absyn.C_ALGORITHMSECTION boolean = ");
      B(c.boolean);
      A(", algorithmItemLst = ");
      printAlgorithmItemListAsCorbaString(c.algorithmItemLst);
      A(" end Absyn.C_ALGORITHMSECTION;");
      return;
    }
    case ctorIndex<Code, C_ELEMENT>():
      A("record Absyn.C_ELEMENT element = ");
      // Element text starts with a newline, so the record breaks the line right after "element =
      // ".
      printElementAsCorbaString(code.as<C_ELEMENT>().element);
      A(" end Absyn.C_ELEMENT;");
      return;
    case ctorIndex<Code, C_EXPRESSION>():
      A("record Absyn.C_EXPRESSION exp = ");
      printExpAsCorbaString(code.as<C_EXPRESSION>().exp);
      A(" end Absyn.C_EXPRESSION;");
      return;
    default: break;
  }
  A("record Absyn.C_MODIFICATION modification = ");
  printModificationAsCorbaString(code.as<C_MODIFICATION>().modification);
  A(" end Absyn.C_MODIFICATION;");
}

void printFunctionArgsAsCorbaString(const FunctionArgs& args) {
  if (const FUNCTIONARGS* f = args.is<FUNCTIONARGS>()) {
    A("record Absyn.FUNCTIONARGS args = ");
    // Positional and named arguments are kept in two lists. For f(1, x = 2) the first holds the 1
    // and the second one NAMEDARG record for x, so their relative order in the source is not
    // shown.
    printListAsCorbaString(f->args, printExpAsCorbaString, ",");
    A(", argNames = ");
    printListAsCorbaString(f->argNames, printNamedArgAsCorbaString, ",");
    A(" end Absyn.FUNCTIONARGS;");
    return;
  }
  // The form with iterators, as in sum(i * i for i in 1:3): exp holds the product, and the list
  // holds the pair of "i" and its range.
  const FOR_ITER_FARG& f = args.as<FOR_ITER_FARG>();
  A("record Absyn.FOR_ITER_FARG exp = ");
  printExpAsCorbaString(f.exp);
  A(", iterators = ");
  printListAsCorbaString(f.iterators, printForIteratorAsCorbaString, ",");
  A(" end Absyn.FOR_ITER_FARG;");
}

void printNamedArgAsCorbaString(const NamedArg& arg) {
  // The name is quoted by hand and joined with the label of the next field. The value is an
  // expression and may hold further calls with named arguments.
  A("record Absyn.NAMEDARG argName = \"" + arg.argName + "\", argValue = ");
  printExpAsCorbaString(arg.argValue);
  A(" end Absyn.NAMEDARG;");
}

void printCaseAsCorbaString(const Case& c) {
  // A case and an else branch have the same fields, in the same order, except that only the case
  // has a pattern. A field added to one of them usually has to be added to the other form as well.
  if (const CASE* k = c.is<CASE>()) {
    A("record Absyn.CASE pattern = ");
    printExpAsCorbaString(k->pattern);
    A(", localDecls = ");
    printListAsCorbaString(k->localDecls, printElementItemAsCorbaString, ",");
    A(", equations = ");
    printEquationItemListAsCorbaString(k->equations);
    A(", result = ");
    printExpAsCorbaString(k->result);
    A(", comment = ");
    printStringCommentOption(k->comment);
    A(" end Absyn.CASE;");
    return;
  }
  const ELSE& k = c.as<ELSE>();
  A("record Absyn.ELSE localDecls = ");
  printListAsCorbaString(k.localDecls, printElementItemAsCorbaString, ",");
  A(", equations = ");
  printEquationItemListAsCorbaString(k.equations);
  A(", result = ");
  printExpAsCorbaString(k.result);
  A(", comment = ");
  printStringCommentOption(k.comment);
  A(" end Absyn.ELSE;");
}

void printListExpAsCorbaString(const std::vector<Exp>& exps) {
  // Prints one row of a MATRIX. The named function is needed because the outer list takes a
  // printer for a whole row.
  printListAsCorbaString(exps, printExpAsCorbaString, ",");
}

void printTupleExpExpAsCorbaString(const std::pair<Exp, Exp>& pair) {
  // Prints one elseif pair of an IFEXP, with the condition first and the value second. Both halves
  // are expressions, so the same printer is passed twice.
  printTupleAsCorbaString(pair, printExpAsCorbaString, printExpAsCorbaString);
}

}  // namespace Dump

// The debug text of types, variables, bindings and properties, for dumps and
// trace lines. It names the kind of record ("Integer(", "composite(",
// "DAE.PROP(") and is never parsed back. No printer here fails.
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "model/ClassInf.hpp"
#include "model/SCode.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/PrintBuffer.hpp"
#include "util/Util.hpp"

namespace Types {

namespace {

// Printing is mutually recursive: a type prints its attributes or components through here, and
// each of those prints its own type again. It ends at types that have no variables or element
// types left.
std::string varsText(const std::vector<Var>& vars) {
  std::vector<std::string> parts;
  for (const Var& v : vars) parts.push_back(printVarStr(v));
  return Util::stringDelimitList(parts, ", ");
}

std::string tupleText(const std::vector<Type>& types) {
  std::vector<std::string> parts;
  for (const Type& t : types) parts.push_back(printTypeStr(t));
  return "(" + Util::stringDelimitList(parts, ", ") + ")";
}

// Picks the text by kind. Nested types go back through printTypeStr and not through this function,
// so a failure inside one of them replaces only that part of the text.
std::string printTypeCases(const Type& t) {
  const TType& k = t.kind;
  if (const auto* i = k.is<T_INTEGER>()) return "Integer(" + varsText(i->attributes) + ")";
  if (const auto* r = k.is<T_REAL>()) return "Real(" + varsText(r->attributes) + ")";
  if (const auto* s = k.is<T_STRING>()) return "String(" + varsText(s->attributes) + ")";
  if (const auto* b = k.is<T_BOOL>()) return "Boolean(" + varsText(b->attributes) + ")";
  if (const auto* e = k.is<T_ENUM>()) {
    // An enumeration that carries an index prints as a fixed word; only one without an index lists
    // its literals.
    if (e->index) return "EnumType";
    return "Enumeration(" + varsText(e->literals) + ")";
  }
  if (const auto* a = k.is<T_ARRAY>())
    return "array[" + printArraydimStr(a->dimension) + ", of type " + printTypeStr(a->elementType) + "]";
  if (k.is<T_NOTYPE>()) return "NOTYPE";
  if (k.is<T_ANYTYPE>()) return "ANYTYPE";
  if (const auto* l = k.is<T_LIST>()) return "list<" + printTypeStr(l->elementType) + ">";
  if (const auto* m = k.is<T_METATUPLE>()) return tupleText(m->elementTypes);
  if (const auto* o = k.is<T_METAOPTION>()) return "Option<" + printTypeStr(o->elementType) + ">";
  if (const auto* c = k.is<T_COMPLEX>()) {
    // Without a base type the "derived From" part is left out, but the blank after the closing
    // parenthesis stays.
    const std::string base = c->baseType ? printTypeStr(*c->baseType) : "";
    return "composite(" + varsText(c->components) + ") " + (base.empty() ? "" : "::derived From::" + base);
  }
  // A function from a Real x and an Integer n to Real prints as function(x :: Real() * n ::
  // Integer()) => Real().
  if (const auto* f = k.is<T_FUNCTION>())
    return "function(" + printParamsStr(f->arguments) + ") => " + printTypeStr(f->resultType);
  if (const auto* tu = k.is<T_TUPLE>()) return tupleText(tu->elementTypes);
  if (const auto* b = k.is<T_BOXED>()) return "boxed<" + printTypeStr(b->type) + ">";
  if (const auto* p = k.is<T_POLYMORPHIC>()) return "polymorphic<" + p->name + ">";
  if (const auto* a = k.is<T_META_ARRAY>()) return "array<" + printTypeStr(a->elementType) + ">";
  // Reached by kinds without a case of their own, such as union types and metarecords: the path
  // stands in for them, and without a path the fixed failure text does.
  if (t.path) return "#" + Absyn::pathString(*t.path) + "#";
  return "printTypeStr failed";
}

// Gives the bare name without attributes. A class is named by the path in its state, not by the
// path of the type, and a list takes the name of its element type. Kinds not handled fail, which
// getTypeName turns into a fixed text.
std::string typeNameCases(const Type& t) {
  const TType& k = t.kind;
  if (k.is<T_INTEGER>()) return "Integer";
  if (k.is<T_REAL>()) return "Real";
  if (k.is<T_STRING>()) return "String";
  if (k.is<T_BOOL>()) return "Boolean";
  if (const auto* c = k.is<T_COMPLEX>()) return Absyn::pathString(ClassInf::getStateName(c->state));
  if (k.is<T_ARRAY>()) {
    // Unknown dimensions are missing from these sizes, so an array with no known size prints
    // nothing between its brackets. The element type has already been looked through to its base.
    auto [elt, sizes] = flattenArrayType(t);
    std::vector<std::string> parts;
    for (long s : sizes) parts.push_back(std::to_string(s));
    return getTypeName(elt) + "[" + Util::stringDelimitList(parts, ", ") + "]";
  }
  if (const auto* l = k.is<T_LIST>()) return getTypeName(l->elementType);
  fail();
}

}  // namespace

// Turns a failure into text, so that a trace line being built is not lost because one type cannot
// be printed.
std::string printTypeStr(const Type& t) {
  try {
    return printTypeCases(t);
  } catch (const Failure&) {
  }
  return "printTypeStr failed";
}

// Writes type, name, variability and binding in that order. A binding that cannot be printed
// becomes empty text and leaves a trailing blank.
std::string printVarStr(const Var& v) {
  return printTypeStr(v.type) + " " + v.name + " " + SCode::variabilityString(v.attributes.variability) + " " +
         printBindingStr(v.binding);
}

// An equation binding prints its expression, its value if already evaluated, and its constness.
// Anything that fails on the way yields an empty string, not partial text.
std::string printBindingStr(const Binding& b) {
  try {
    if (b.is<UNBOUND>()) return "UNBOUND";
    if (const auto* e = b.is<EQBOUND>()) {
      const std::string exp = Exp::printExpStr(e->exp);
      if (e->value)
        return "DAE.EQBOUND(" + exp + ",SOME(" + ValuesUtil::valString(*e->value) + "), " + unparseConst(e->constness) +
               ")";
      return "DAE.EQBOUND(" + exp + ",NONE " + unparseConst(e->constness) + ")";
    }
    // unparseValues takes a list, so the single value is wrapped in one.
    if (const auto* v = b.is<VALBOUND>()) return "DAE.VALBOUND(" + ValuesUtil::unparseValues({v->value}) + ")";
  } catch (const Failure&) {
  }
  return "";
}

// Anything but a tuple property must be a plain PROP, which the cast relies on. Types are written
// with unparseType here, not with the debug text of printTypeStr.
std::string printPropStr(const Properties& p) {
  if (const auto* t = p.is<PROP_TUPLE>())
    return "DAE.PROP_TUPLE(" + unparseType(t->type) + ", " + unparseTupleconst(t->tupleConst) + ")";
  const auto& pr = p.as<PROP>();
  return "DAE.PROP(" + unparseType(pr.type) + ", " + unparseConst(pr.constness) + ")";
}

// Uses unparseType, whereas printFarg writes the same pair with printTypeStr, so the two can give
// different text for one argument.
std::string printFargStr(const FuncArg& a) { return unparseType(a.second) + " " + a.first; }

// The separator goes in front of each argument but the first, so an empty list gives empty text.
std::string printParamsStr(const std::vector<FuncArg>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += " * ";
    out += args[i].first + " :: " + printTypeStr(args[i].second);
  }
  return out;
}

// A colon stands for an unknown size, as in Modelica source.
std::string printArraydimStr(const ArrayDim& d) { return d ? std::to_string(*d) : ":"; }

std::string dimensionStr(const ArrayDim& d) { return d ? std::to_string(*d) : ":"; }

std::string printDimensionsStr(const std::vector<std::optional<long>>& dims) {
  std::vector<std::string> parts;
  for (const auto& d : dims) parts.push_back(printDimensionStr(d));
  return Util::stringDelimitList(parts, ",");
}

// Returns the path of a connector class and the names of its components in braces, for instance
// {p, v}. An expandable connector has a marker in front of its path. Any other type gives two
// empty strings, which a caller can use to recognise it.
std::pair<std::string, std::string> printConnectorTypeStr(const Type& t) {
  if (const auto* c = t.kind.is<T_COMPLEX>()) {
    if (const auto* s = c->state.is<ClassInf::CONNECTOR>()) {
      const std::string path = Absyn::pathString(s->path);
      std::vector<std::string> names;
      for (const Var& v : c->components) names.push_back(varName(v));
      return {s->isExpandable ? "/* expandable */ " + path : path, "{" + Util::stringDelimitList(names, ", ") + "}"};
    }
  }
  return {"", ""};
}

// Handles the failure of typeNameCases, so element types without a name put this fixed text inside
// the array text and do not end the printing.
std::string getTypeName(const Type& t) {
  try {
    return typeNameCases(t);
  } catch (const Failure&) {
  }
  return "Not nameable type or no type";
}

// Writes to the error buffer and returns nothing; printPropStr is the variant that gives the text
// back.
void printProp(const Properties& p) { PrintBuffer::appendError(printPropStr(p)); }

void printFarg(const FuncArg& a) {
  PrintBuffer::appendError(printTypeStr(a.second));
  PrintBuffer::appendError(" ");
  PrintBuffer::appendError(a.first);
}

}  // namespace Types

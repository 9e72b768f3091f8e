// The short, Modelica-like text of a type that messages, the typeOf reply
// and flat-model text show, and the texts of the pieces around types.
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "model/ClassInf.hpp"
#include "model/Dump.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "util/Util.hpp"

namespace Types {

namespace {

// unparseType returns this text instead of failing, so it can stand inside a larger one: a T_LIST
// of a T_UNIONTYPE without a path gives "list<", then this text with its newline, then ">".
const char* const kUnparseFailed = "Internal error unparse_type: not implemented yet\n";

std::string attributesText(const char* name, const std::vector<Var>& attrs) {
  if (attrs.empty()) return name;
  std::vector<std::string> parts;
  for (const Var& v : attrs) parts.push_back(unparseVarAttr(v));
  return std::string(name) + "(" + Util::stringDelimitList(parts, ", ") + ")";
}

std::string tupleText(const std::vector<Type>& types) {
  std::vector<std::string> parts;
  for (const Type& t : types) parts.push_back(unparseType(t));
  return "(" + Util::stringDelimitList(parts, ", ") + ")";
}

// unparseVar ends each field with ";" and a newline, so no separator is added here; the closing
// line has no newline. The word "record" and path P with one Real x give the lines "record P",
// "Real x;" and "end P;".
std::string varsBlock(const char* word, const Absyn::Path& path, const std::vector<Var>& vars) {
  std::string out = std::string(word) + " " + Absyn::pathString(path) + "\n";
  for (const Var& v : vars) out += unparseVar(v);
  out += "end " + Absyn::pathString(path) + ";";
  return out;
}

std::string unparseCases(const Type& t) {
  const TType& k = t.kind;
  if (const auto* i = k.is<T_INTEGER>()) return attributesText("Integer", i->attributes);
  if (const auto* r = k.is<T_REAL>()) return attributesText("Real", r->attributes);
  if (const auto* s = k.is<T_STRING>()) return attributesText("String", s->attributes);
  if (const auto* b = k.is<T_BOOL>()) return attributesText("Boolean", b->attributes);
  if (const auto* e = k.is<T_ENUM>()) {
    // An index marks the type of a single literal, as typeOfValue makes it for an enumeration
    // value; the whole enumeration lists its names instead.
    if (e->index) return "#DAE.T_ENUM#";
    return "enumeration(" + Util::stringDelimitList(e->names, ", ") + ")";
  }
  if (k.is<T_ARRAY>()) {
    // Nested array types are flattened into one bracket: an array of 3 arrays of 3 Reals gives
    // "Real[3, 3]", not "Real[3][3]".
    auto [elt, dims] = flattenArrayTypeOpt(t);
    std::vector<std::string> sizes;
    for (const auto& d : dims) sizes.push_back(d ? std::to_string(*d) : ":");
    return unparseType(elt) + "[" + Util::stringDelimitList(sizes, ", ") + "]";
  }
  if (k.is<T_NORETCALL>()) return "#NORETCALL#";
  if (k.is<T_NOTYPE>()) return "#NOTYPE#";
  if (k.is<T_ANYTYPE>()) return "#ANYTYPE#";
  if (const auto* l = k.is<T_LIST>()) return "list<" + unparseType(l->elementType) + ">";
  if (const auto* m = k.is<T_METATUPLE>()) return tupleText(m->elementTypes);
  if (const auto* o = k.is<T_METAOPTION>()) {
    // This is the type typeOfValue gives to an empty option; without this case it would read
    // "Option<#NOTYPE#>".
    if (o->elementType.kind.is<T_NOTYPE>()) return "Option<Any>";
    return "Option<" + unparseType(o->elementType) + ">";
  }
  if (k.is<T_UNIONTYPE>()) {
    // The name is kept on the Type and not in its kind; without a path, unparseType turns this
    // failure into its error text.
    if (!t.path) fail();
    return "#uniontype " + Absyn::pathString(*t.path) + "#";
  }
  if (const auto* r = k.is<T_METARECORD>()) {
    if (!t.path) fail();
    return varsBlock("metarecord", *t.path, r->fields);
  }
  if (const auto* c = k.is<T_COMPLEX>()) {
    // Needs both a path and isRecord to write the fields out; any other T_COMPLEX gets the short
    // form of class name and state, put in parentheses with "bc:" when there is a base type.
    if (t.path && isRecord(t)) return varsBlock("record", *t.path, c->components);
    const std::string ns =
        Absyn::pathString(ClassInf::getStateName(c->state)) + " " + ClassInf::printStateStr(c->state);
    if (c->baseType) return "(" + ns + " bc:" + unparseType(*c->baseType) + ")";
    return ns;
  }
  if (const auto* f = k.is<T_FUNCTION>()) {
    std::vector<std::string> params;
    for (const FuncArg& a : f->arguments) params.push_back(unparseParam(a));
    return "function(" + Util::stringDelimitList(params, ", ") + ") => " + unparseType(f->resultType);
  }
  if (const auto* tu = k.is<T_TUPLE>()) return tupleText(tu->elementTypes);
  if (const auto* b = k.is<T_BOXED>()) return "#boxed(" + unparseType(b->type) + ")#";
  if (const auto* p = k.is<T_POLYMORPHIC>()) return "polymorphic<" + p->name + ">";
  if (const auto* a = k.is<T_META_ARRAY>()) return "array<" + unparseType(a->elementType) + ">";
  fail();
}

}  // namespace

// Lets no Failure out, so messages and traces can call it without a handler, and a caller learns
// of a failure only from the text.
std::string unparseType(const Type& t) {
  try {
    return unparseCases(t);
  } catch (const Failure&) {
  }
  return kUnparseFailed;
}

std::string unparseConst(Const c) {
  switch (c) {
    case Const::C_CONST:
      return "C_CONST";
    case Const::C_PARAM:
      return "C_PARAM";
    case Const::C_VAR:
      return "C_VAR";
  }
  return "C_VAR";
}

std::string unparseTupleconst(const TupleConst& tc) {
  if (const auto* s = tc.is<SINGLE_CONST>()) return unparseConst(s->constness);
  std::vector<std::string> parts;
  for (const TupleConst& e : tc.as<TUPLE_CONST>().tupleConsts) parts.push_back(unparseTupleconst(e));
  return "(" + Util::stringDelimitList(parts, ", ") + ")";
}

// The two records hold expressions of different kinds, with a printer for each. Of a TYPED one
// only the expression is shown, not the value and properties that valuesToMods also stores in it.
std::string unparseEqMod(const EqMod& m) {
  if (const auto* u = m.is<UNTYPED>()) return Dump::printExpStr(u->exp);
  return Exp::printExpStr(m.as<TYPED>().exp);
}

std::string unparseOptionEqMod(const std::optional<EqMod>& m) { return m ? unparseEqMod(*m) : "NONE()"; }

// An UNBOUND attribute, or a value that valString cannot print, gives an empty text rather than a
// failure.
std::string unparseVarAttr(const Var& v) {
  try {
    if (const auto* e = v.binding.is<EQBOUND>()) return v.name + "=" + Exp::printExpStr(e->exp);
    if (const auto* b = v.binding.is<VALBOUND>()) return v.name + "=" + ValuesUtil::valString(b->value);
  } catch (const Failure&) {
  }
  return "";
}

std::string unparseVar(const Var& v) { return unparseType(v.type) + " " + v.name + ";\n"; }

std::string unparseParam(const FuncArg& a) { return a.first + ":" + unparseType(a.second); }

}  // namespace Types

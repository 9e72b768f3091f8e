// C names of functions, result structures and references; C type words of
// expression types and of types; temporaries; small builders.
#include "backend/DAELow.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"
#include "model/ModUtil.hpp"

namespace Codegen {

using namespace DAE;

namespace detail {
// A quoted identifier of the model as a C identifier; every other identifier
// is kept, so that references made from C text ("out.targ1", "tmp3.x") are
// written back as they stand.
std::string cIdent(const std::string& id) {
  if (!id.empty() && id[0] == '\'') return ModUtil::cName(id);
  return id;
}
}  // namespace detail
using detail::cIdent;

std::string generateFunctionName(const Absyn::Path& path) {
  std::string out;
  bool first = true;
  // The list has the last name first, hence the backward walk below.
  const std::vector<std::string> lastFirst = Absyn::pathToStringList(path);
  for (auto it = lastFirst.rbegin(); it != lastFirst.rend(); ++it) {
    const std::string& id = *it;
    if (!first) out += '_';
    first = false;
    // Underscores inside a name are doubled because a single one joins the parts. The path A.b_c
    // becomes A_b__c and A.b.c becomes A_b_c; without the doubling both would give the same C
    // name.
    std::string doubled;
    for (char c : id) {
      doubled += c;
      if (c == '_') doubled += '_';
    }
    out += ModUtil::cName(doubled);
  }
  return out;
}

std::string generateReturnType(const Absyn::Path& path) { return generateFunctionName(path) + "_rettype"; }

// The bare type word, without the prefix or suffix that expTypeStr adds. An array gives the word
// of its element type, so a Real matrix is real as well. Enumerations share integer, and lists,
// tuples, options and uniontypes share metatype.
std::string expShortTypeStr(const ExpType& type) {
  try {
    switch (type.ctor()) {
      case ctorIndex<ExpType, ET_INT>(): return "integer";
      case ctorIndex<ExpType, ET_REAL>(): return "real";
      case ctorIndex<ExpType, ET_BOOL>(): return "boolean";
      case ctorIndex<ExpType, ET_STRING>(): return "string";
      case ctorIndex<ExpType, ET_ENUM>(): return "integer";
      case ctorIndex<ExpType, ET_COMPLEX>(): return "struct " + generateFunctionName(type.as<ET_COMPLEX>().path);
      case ctorIndex<ExpType, ET_OTHER>(): return "complex";
      case ctorIndex<ExpType, ET_ARRAY>(): return expShortTypeStr(type.as<ET_ARRAY>().elementType);
      case ctorIndex<ExpType, ET_FUNCTION>():
      case ctorIndex<ExpType, ET_FUNCTION_NAME>(): return "fnptr";
      case ctorIndex<ExpType, ET_LIST>():
      case ctorIndex<ExpType, ET_METATUPLE>():
      case ctorIndex<ExpType, ET_METAOPTION>():
      case ctorIndex<ExpType, ET_UNIONTYPE>():
      case ctorIndex<ExpType, ET_BOXED>():
      case ctorIndex<ExpType, ET_POLYMORPHIC>():
      case ctorIndex<ExpType, ET_METATYPE>(): return "metatype";
      default: break;
    }
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprintln("failtrace", "- Codegen.expShortTypeStr failed: " + ::Exp::typeString(type));
  fail();
}

// The caller decides with isArray, not the type: Real gives modelica_real or real_array, and an
// array type with isArray false still gives modelica_real. A record is struct and its name in both
// cases, with neither prefix nor suffix.
std::string expTypeStr(const ExpType& type, bool isArray) {
  if (type.is<ET_COMPLEX>()) {
    try {
      return expShortTypeStr(type);
    } catch (const Failure&) {
    }
  }
  if (isArray) return expShortTypeStr(type) + "_array";
  return "modelica_" + expShortTypeStr(type);
}

// Returns the dotted C text and, apart from it, the subscripts of all levels from the outside in:
// a[1].b[2,3] gives a.b and the list 1, 2, 3. An enumeration literal comes back as its index
// number with no subscripts; when that first attempt fails, the reference is treated as an
// ordinary name.
std::pair<std::string, std::vector<Subscript>> compRefCstr(const ComponentRef& cref) {
  try {
    return {intString(::Exp::getEnumIndexfromCref(cref)), {}};
  } catch (const Failure&) {
  }
  std::string text;
  std::vector<Subscript> subs;
  const ComponentRef* c = &cref;
  for (;;) {
    if (const auto* q = c->is<CREF_QUAL>()) {
      text += cIdent(q->ident);
      text += '.';
      subs.insert(subs.end(), q->subscripts.begin(), q->subscripts.end());
      c = &q->rest;
      continue;
    }
    const auto& id = c->as<CREF_IDENT>();
    text += cIdent(id.ident);
    subs.insert(subs.end(), id.subscripts.begin(), id.subscripts.end());
    // A package constant has its own C name, which replaces the whole dotted text; the subscripts
    // stay.
    if (auto constant = packageConstantName(cref)) return {*constant, subs};
    return {text, subs};
  }
}

// Whether the subscripts of a reference select every element of the array
// it names: only its last name is subscripted, each dimension with a whole
// subscript or with the slice of all its positions in order (the lookup of a
// record's array field r.i.v gives r.i.v[{1, 2}]).
bool selectsWhole(const ComponentRef& cref) {
  const ComponentRef* r = &cref;
  while (const auto* q = r->is<CREF_QUAL>()) {
    if (!q->subscripts.empty()) return false;
    r = &q->rest;
  }
  const auto* id = r->is<CREF_IDENT>();
  const auto* type = id ? id->type.is<ET_ARRAY>() : nullptr;
  if (!type || id->subscripts.size() != type->dimensions.size()) return false;
  for (size_t k = 0; k < id->subscripts.size(); ++k) {
    const Subscript& sub = id->subscripts[k];
    if (sub.is<WHOLEDIM>()) continue;
    const auto* slice = sub.is<SLICE>();
    const auto* positions = slice ? slice->exp.is<ARRAY>() : nullptr;
    const std::optional<long>& size = type->dimensions[k];
    if (!positions || !size || static_cast<long>(positions->elements.size()) != *size) return false;
    // The slice has to list the positions in rising order: for size 3, {1, 2, 3} passes, while {3,
    // 2, 1} has the right length but would reorder the elements.
    for (size_t j = 0; j < positions->elements.size(); ++j) {
      const auto* c = positions->elements[j].is<ICONST>();
      if (!c || c->value != static_cast<long>(j) + 1) return false;
    }
  }
  return true;
}

// Comparisons and logical operations yield a Boolean, so their type is set here and not asked of
// typeof.
DAE::ExpType stringOperandType(const DAE::Exp& operand) {
  if (operand.is<RELATION>() || operand.is<LBINARY>() || operand.is<LUNARY>()) return ET_BOOL{};
  return ::Exp::typeof(operand);
}

bool integerValuedElement(const DAE::ExpType& elementType) {
  return elementType.is<ET_INT>() || elementType.is<ET_ENUM>();
}

// True for just the element types for which castToModelData names a conversion; the two have to be
// kept in step.
bool realBoxedElement(const DAE::ExpType& elementType) {
  return integerValuedElement(elementType) || elementType.is<ET_BOOL>();
}

std::optional<std::string> castToModelData(const DAE::ExpType& elementType) {
  if (integerValuedElement(elementType)) return "cast_integer_array_to_real";
  if (elementType.is<ET_BOOL>()) return "cast_boolean_array_to_real";
  return std::nullopt;
}

// Lists the model variables of the elements that target selects, the last index running fastest.
// For x[2, :] of size 2 by 3 these are the names for x[2,1], x[2,2] and x[2,3]. An unknown
// dimension, an index that is not an integer literal or one outside 1 to the size fails.
std::vector<ComponentRef> namedModelElements(const ComponentRef& target) {
  const ExpType varType = ::Exp::crefLastType(target);
  const std::vector<Subscript> subs = ::Exp::crefLastSubs(target);
  const auto* array = varType.is<ET_ARRAY>();
  if (!array || subs.size() > array->dimensions.size()) fail();
  const auto literal = [](const DAE::Exp& e) {
    const auto* i = e.is<ICONST>();
    if (!i) fail();
    return i->value;
  };
  // The indices each dimension takes, in order.
  std::vector<std::vector<long>> taken;
  for (size_t k = 0; k < array->dimensions.size(); ++k) {
    const std::optional<long>& n = array->dimensions[k];
    if (!n) fail();
    std::vector<long> at;
    // Dimensions beyond the given subscripts are taken whole.
    if (k >= subs.size() || subs[k].is<WHOLEDIM>()) {
      for (long i = 1; i <= *n; ++i) at.push_back(i);
    } else if (const auto* i = subs[k].is<INDEX>()) {
      at.push_back(literal(i->exp));
    } else {
      const auto* values = subs[k].as<SLICE>().exp.is<ARRAY>();
      if (!values) fail();
      for (const DAE::Exp& v : values->elements) at.push_back(literal(v));
    }
    for (long i : at)
      if (i < 1 || i > *n) fail();
    taken.push_back(std::move(at));
  }
  // Starts with one empty index list, not with none, since each dimension extends the lists made
  // so far by each of its indices. A dimension of size 0 leaves no lists and so an empty result.
  std::vector<std::vector<long>> out{{}};
  for (const std::vector<long>& at : taken) {
    std::vector<std::vector<long>> longer;
    longer.reserve(out.size() * at.size());
    for (const std::vector<long>& head : out)
      for (long i : at) {
        longer.push_back(head);
        longer.back().push_back(i);
      }
    out = std::move(longer);
  }
  // The name each element's variable has in model data.
  std::vector<ComponentRef> refs;
  refs.reserve(out.size());
  for (const std::vector<long>& indices : out) {
    std::vector<Subscript> at;
    for (long i : indices) at.push_back(INDEX{ICONST{i}});
    const ComponentRef element = ::Exp::crefSetLastSubs(target, at);
    // The indices become part of the name, so the reference is a plain identifier with the element
    // type and no subscripts.
    refs.push_back(CREF_IDENT{DAELow::generatedName(::Exp::printComponentRefStr(element)), array->elementType, {}});
  }
  return refs;
}

// A name that begins with $ is used as it stands; any other goes through generatedName without its
// subscripts, so x[1] and x[2] give the same name.
std::string modelVariableCName(const ComponentRef& cref) {
  const std::string name = compRefCstr(cref).first;
  if (name.starts_with("$")) return name;
  return DAELow::generatedName(::Exp::printComponentRefStr(::Exp::crefStripSubs(cref)));
}

ComponentRef buildCrefFromAsub(const ComponentRef& cref, const std::vector<DAE::Exp>& indices) {
  if (indices.empty()) return cref;
  std::vector<Subscript> subs;
  for (const DAE::Exp& e : indices) subs.push_back(::Exp::makeIndexSubscript(e));
  return ::Exp::subscriptCref(cref, subs);
}

std::string generateSimpleType(const Types::Type& type) {
  using namespace Types;
  const TType& k = type.kind;
  if (k.is<T_INTEGER>()) return "modelica_integer";
  if (k.is<T_REAL>()) return "modelica_real";
  if (k.is<T_STRING>()) return "modelica_string";
  if (k.is<T_BOOL>()) return "modelica_boolean";
  if (k.is<T_ENUM>()) return "modelica_integer";
  // A T_COMPLEX type that none of the cases below resolves goes straight to the failure; the
  // function, boxed and array tests are for the other kinds.
  bool triedComplex = false;
  if (const auto* c = k.is<T_COMPLEX>()) {
    triedComplex = true;
    try {
      if (const auto* r = c->state.is<ClassInf::RECORD>()) return "struct " + generateFunctionName(r->path);
      if (c->state.is<ClassInf::TYPE>() && c->components.empty() && c->baseType)
        return generateSimpleType(*c->baseType);
      if (c->state.is<ClassInf::EXTERNAL_OBJ>()) return "modelica_complex";
    } catch (const Failure&) {
    }
  }
  if (!triedComplex) {
    if (k.is<T_FUNCTION>()) return "modelica_fnptr";
    if (isBoxedType(type)) return "modelica_metatype";
    try {
      const Type e = arrayElementType(type);
      // Enumeration values are held as their ordinals.
      if (e.kind.is<T_INTEGER>() || e.kind.is<T_ENUM>()) return "integer_array";
      if (e.kind.is<T_REAL>()) return "real_array";
      if (e.kind.is<T_STRING>()) return "string_array";
      if (e.kind.is<T_BOOL>()) return "boolean_array";
    } catch (const Failure&) {
    }
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprint("failtrace", "#--Codegen.generateSimpleType failed: " + unparseType(type) + "\n");
  fail();
}

std::string generateType(const Types::Type& type, bool isArray) {
  // The type is wrapped in an array of unknown size, so that Real gives real_array; the size is
  // not part of the C type word.
  if (isArray) return generateSimpleType(Types::Type{Types::T_ARRAY{std::nullopt, type}, std::nullopt});
  if (const auto* t = type.kind.is<Types::T_TUPLE>()) {
    try {
      return generateTupleType(t->elementTypes);
    } catch (const Failure&) {
    }
  }
  return generateSimpleType(type);
}

std::string generateTupleType(const std::vector<Types::Type>& types) {
  if (types.empty()) fail();
  if (types.size() == 1) return generateSimpleType(types.front());
  std::string out;
  for (size_t i = 0; i + 1 < types.size(); ++i) out += "struct " + generateSimpleType(types[i]);
  return out + generateSimpleType(types.back());
}

// C types for external functions. An array gives the word of its element type, through all nested
// dimensions, so a caller that needs a pointer or brackets has to add them. Boolean and
// enumeration values both pass as int.
std::string generateTypeExternal(const Types::Type& type) {
  using namespace Types;
  const TType& k = type.kind;
  try {
    if (k.is<T_INTEGER>()) return "int";
    if (k.is<T_REAL>()) return "double";
    if (k.is<T_STRING>()) return "const char*";
    if (k.is<T_BOOL>()) return "int";
    // An enumeration value passes as its ordinal (1 for the first literal).
    if (k.is<T_ENUM>()) return "int";
    if (const auto* c = k.is<T_COMPLEX>())
      if (const auto* r = c->state.is<ClassInf::RECORD>()) return "struct " + generateFunctionName(r->path);
    if (isBoxedType(type)) return "void*";
    if (const auto* a = k.is<T_ARRAY>()) return generateTypeExternal(a->elementType);
    if (const auto* c = k.is<T_COMPLEX>())
      if (c->state.is<ClassInf::EXTERNAL_OBJ>()) return "void *";
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "#-- Codegen.generateTypeExternal failed\n");
  fail();
}

bool isArray(const Element& element) {
  const auto* v = element.is<VAR>();
  if (!v) {
    Debug::fprint("failtrace", "- Codegen.isArray failed\n");
    fail();
  }
  if (ZubOptions::debugFlag("isarrdb")) {
    try {
      // The dump serves debugging only, so its failure is swallowed and the answer stays the same.
      DAEUtil::dump2(DAElist{{element}, DAEUtil::avlTreeNew()});
    } catch (const Failure&) {
    }
  }
  return !v->dims.empty();
}

std::string dimString(const Subscript& sub) {
  ::Exp::printSubscriptStr(sub);
  if (const auto* i = sub.is<INDEX>())
    if (const auto* c = i->exp.is<ICONST>()) return intString(c->value);
  return ":";
}

// The third value is the counter for the next temporary: 4 passed in gives 5 back. Using the old
// one again would declare the same name twice.
std::tuple<std::string, std::string, long> generateTempDecl(const std::string& type, long counter) {
  std::string name = detail::tempName(counter);
  return {type + " " + name + ";", name, counter + 1};
}

// suffix stands between the name and the equals sign, where C wants array brackets: with [3] the
// text reads type, name[3]=value;.
std::tuple<std::string, std::string, long> generateTempDeclWithAssignment(const std::string& type, long counter,
                                                                          const std::string& suffix,
                                                                          const std::string& value) {
  std::string name = detail::tempName(counter);
  return {type + " " + name + suffix + "=" + value + ";", name, counter + 1};
}

// The name can be C text such as a field of a result structure, because cIdent leaves unquoted
// names alone. ET_OTHER carries no useful type; where one is needed, makeCrefExpFromStringType
// takes it.
DAE::Exp makeCrefExpFromString(const std::string& name) {
  return CREF{CREF_IDENT{name, ET_OTHER{}, {}}, ET_OTHER{}};
}

DAE::Exp makeCrefExpFromStringType(const std::string& name, const ExpType& type) {
  return CREF{CREF_IDENT{name, type, {}}, type};
}

Algorithm::Statement makeAssignmentNoCheck(const DAE::Exp& target, const DAE::Exp& value) {
  return Algorithm::STMT_ASSIGN{ET_OTHER{}, target, value};
}

std::string cStringText(const std::string& text) {
  std::string out;
  // The unsigned type matters: as signed characters, bytes from 0x80 up would be negative, count
  // as below 0x20 and be written as escapes.
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          // The escape has three octal digits each time, because C reads up to three and a shorter
          // one could swallow a digit that follows. 0x1b gives \033 and 0x7f gives \177.
          const char oct[5] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                               static_cast<char>('0' + (c & 7)), 0};
          out += oct;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string cCommentText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // A closing mark in the text would end the C comment around it, so a blank is put between its
    // two characters.
    if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') out += ' ';
  }
  return out;
}

}  // namespace Codegen

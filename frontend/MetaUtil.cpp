/*
 * Supports uniontypes, lists, tuples and options at three stages. On the syntax tree, it copies
 * the records of a uniontype out as classes beside the union, descending through nested classes by
 * mutual recursion. On types and expressions, it rewrites arrays as lists, folds list construction
 * and turns inferred types back into type syntax. For C output, it builds the text of boxed
 * values, where a record boxes its fields through the same functions again. Trees are copied
 * rather than changed in place, and the only state kept here is the flag of the one-time
 * initialisation.
 */
#include "frontend/MetaUtil.hpp"

#include "model/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "model/Types.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"
#include "model/ModUtil.hpp"
#include "base/ZubOptions.hpp"

namespace MetaUtil {

namespace {

bool initialised = false;

// R_RECORD becomes the record at this position of the named uniontype.
Absyn::Class fixClass(const Absyn::Class& cls, const std::string& unionName, long index) {
  // A member that is not a plain record passes through unchanged, though createMetaClasses still
  // spends a position on it.
  if (!cls->restriction.is<Absyn::R_RECORD>()) return cls;
  Absyn::CLASS c = cls.as<Absyn::CLASS>();
  c.restriction = Absyn::R_METARECORD{Absyn::IDENT{unionName}, index};
  return c;
}

// The class of an element item that defines one; nullptr otherwise.
const Absyn::Class* itemClass(const Absyn::ElementItem& item) {
  // The pointer returned leads into the item's own tree, so it is valid only as long as that tree
  // is.
  auto ei = item.is<Absyn::ELEMENTITEM>();
  if (!ei) return nullptr;
  auto e = ei->element.is<Absyn::ELEMENT>();
  if (!e) return nullptr;
  auto cd = e->specification.is<Absyn::CLASSDEF>();
  return cd ? &cd->class_ : nullptr;
}

// The element item with the class inside its class definition replaced.
Absyn::ElementItem setElementItemClass(const Absyn::ElementItem& item, const Absyn::Class& cls) {
  // The item must already be known to define a class; createMetaClassesFromElementItem checks this
  // with itemClass first.
  Absyn::ELEMENT e = item.as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>();
  // Read before the specification is overwritten, so that the new definition keeps the flag.
  bool replaceable = e.specification.as<Absyn::CLASSDEF>().replaceable_;
  e.specification = Absyn::CLASSDEF{replaceable, cls};
  return Absyn::ELEMENTITEM{Absyn::Element(std::move(e))};
}

// Puts the class itself first, with its nested classes expanded, and then one item for each record
// lifted out of it. A uniontype U with records A and B gives U, A, B, and U still contains its own
// A and B. The lifted items are built from the union's item, so they take over its element
// attributes, not those of the record's own item.
std::vector<Absyn::ElementItem> createMetaClassesFromElementItem(const Absyn::ElementItem& item) {
  const Absyn::Class* cls = itemClass(item);
  if (!cls) return {item};
  std::vector<Absyn::ElementItem> result{setElementItemClass(item, createMetaClassesFromPackage(*cls))};
  for (const Absyn::Class& meta : createMetaClasses(*cls))
    result.push_back(setElementItemClass(item, meta));
  return result;
}

// Keeps the source order: the lifted records directly follow their union, ahead of the next item.
std::vector<Absyn::ElementItem> createMetaClassesFromItems(
    const std::vector<Absyn::ElementItem>& items) {
  std::vector<Absyn::ElementItem> result;
  result.reserve(items.size());
  for (const Absyn::ElementItem& item : items) {
    std::vector<Absyn::ElementItem> expanded = createMetaClassesFromElementItem(item);
    result.insert(result.end(), expanded.begin(), expanded.end());
  }
  return result;
}

// Only public and protected sections are expanded; other kinds of section are returned as they
// are.
Absyn::ClassPart createMetaClassesFromClassParts(const Absyn::ClassPart& part) {
  if (auto pub = part.is<Absyn::PUBLIC>()) return Absyn::PUBLIC{createMetaClassesFromItems(pub->contents)};
  if (auto prot = part.is<Absyn::PROTECTED>())
    return Absyn::PROTECTED{createMetaClassesFromItems(prot->contents)};
  return part;
}

}  // namespace

void initModule() {
  if (initialised) return;
  // Set before the call, so a nested call to initModule would return at once.
  initialised = true;
  Absyn::initModule();
}

// Does nothing unless the extended grammar is on. At the top level the lifted records go after all
// the original classes, unlike in nested scopes: P, U with records A and B, Q becomes P, U, Q, A,
// B.
Absyn::Program createMetaClassesInProgram(const Absyn::Program& program) {
  if (!ZubOptions::acceptTarskGrammar()) return program;
  Absyn::PROGRAM p = program.as<Absyn::PROGRAM>();
  std::vector<Absyn::Class> classes;
  classes.reserve(p.classes.size());
  std::vector<Absyn::Class> metas;
  for (const Absyn::Class& cls : p.classes) {
    std::vector<Absyn::Class> m = createMetaClasses(cls);
    metas.insert(metas.end(), m.begin(), m.end());
    classes.push_back(createMetaClassesFromPackage(cls));
  }
  classes.insert(classes.end(), metas.begin(), metas.end());
  p.classes = std::move(classes);
  return p;
}

// Lifts the records out of a uniontype and returns an empty list for any other class. The body
// must be exactly one nonempty public section; these checks come before the restriction is
// translated. Records A and B of U become metarecords of U with index 0 and 1, so reordering the
// records in the source changes their indices.
std::vector<Absyn::Class> createMetaClasses(const Absyn::Class& cls) {
  auto parts = cls->body.is<Absyn::PARTS>();
  if (!parts || parts->classParts.size() != 1) return {};
  auto pub = parts->classParts.front().is<Absyn::PUBLIC>();
  if (!pub || pub->contents.empty()) return {};
  auto restriction = tryCall([&] { return SCodeUtil::translateRestriction(cls, cls->restriction); });
  if (!restriction || !restriction->is<SCode::UNIONTYPE>()) return {};
  // Every item must be an element defining a class; each uses up a position.
  std::vector<Absyn::Class> result;
  long index = 0;
  for (const Absyn::ElementItem& item : pub->contents) {
    const Absyn::Class* member = itemClass(item);
    // One item that defines no class discards the records already collected, so the result is all
    // or nothing.
    if (!member) return {};
    result.push_back(fixClass(*member, cls->name, index++));
  }
  return result;
}

// Expands the classes nested in a body made of sections and keeps the body's comment; a class with
// another kind of body is returned unchanged. The class itself is not lifted here: callers pair
// this with createMetaClasses on the same original class.
Absyn::Class createMetaClassesFromPackage(const Absyn::Class& cls) {
  auto parts = cls->body.is<Absyn::PARTS>();
  if (!parts) return cls;
  std::vector<Absyn::ClassPart> newParts;
  newParts.reserve(parts->classParts.size());
  for (const Absyn::ClassPart& part : parts->classParts)
    newParts.push_back(createMetaClassesFromClassParts(part));
  Absyn::CLASS c = cls.as<Absyn::CLASS>();
  c.body = Absyn::PARTS{std::move(newParts), parts->comment};
  return c;
}

// Prepending 1 to the literal list 2, 3 gives the literal list 1, 2, 3; when the rest is not a
// literal list, a cons node is kept.
DAE::Exp simplifyListExp(const DAE::ExpType& type, const DAE::Exp& head, const DAE::Exp& rest) {
  if (const auto* l = rest.is<DAE::LIST>()) {
    std::vector<DAE::Exp> elements{head};
    elements.insert(elements.end(), l->elements.begin(), l->elements.end());
    return DAE::LIST{type, std::move(elements)};
  }
  return DAE::CONS{type, head, rest};
}

namespace {

// Descends only through arrays directly inside arrays: {{1,2},{3}} becomes a list of two lists,
// but an array inside another kind of expression stays an array.
Absyn::Exp arrayToList(const Absyn::Exp& e) {
  const auto* a = e.is<Absyn::ARRAY>();
  if (!a) return e;
  std::vector<Absyn::Exp> elements;
  elements.reserve(a->arrayExp.size());
  for (const Absyn::Exp& x : a->arrayExp) elements.push_back(arrayToList(x));
  return Absyn::LIST{std::move(elements)};
}

}  // namespace

// The accumulator's entries come first and are not converted.
std::vector<Absyn::Exp> transformArrayNodesToListNodes(const std::vector<Absyn::Exp>& exps,
                                                       const std::vector<Absyn::Exp>& accumulator) {
  std::vector<Absyn::Exp> out = accumulator;
  out.reserve(out.size() + exps.size());
  for (const Absyn::Exp& e : exps) out.push_back(arrayToList(e));
  return out;
}

// Tuple properties give false, whatever types they contain.
bool isList(const Types::Properties& props) {
  const auto* p = props.is<Types::PROP>();
  return p != nullptr && p->type.kind.is<Types::T_LIST>() != nullptr;
}

namespace {

Absyn::TypeSpec named(const std::string& name) { return Absyn::TPATH{Absyn::IDENT{name}, std::nullopt}; }

// A generic type of the one named parameter.
Absyn::TypeSpec generic(const std::string& name, std::vector<Absyn::TypeSpec> args) {
  return Absyn::TPATH_ARGS{Absyn::IDENT{name}, std::move(args), std::nullopt};
}

// Converts by the structure of the type and fails for kinds without a case here. Element types go
// back through typeConvert, so each nested level can fall back to its own path: a list of tuples
// of an integer and a record R becomes list<tuple<Integer, R>>.
Absyn::TypeSpec typeConvertKind(const Types::Type& type) {
  const Types::TType& k = type.kind;
  if (k.is<Types::T_INTEGER>()) return named("Integer");
  if (k.is<Types::T_REAL>()) return named("Real");
  if (k.is<Types::T_STRING>()) return named("String");
  if (k.is<Types::T_BOOL>()) return named("Boolean");
  if (const auto* l = k.is<Types::T_LIST>()) return generic("list", {typeConvert(l->elementType)});
  if (const auto* t = k.is<Types::T_METATUPLE>()) {
    std::vector<Absyn::TypeSpec> args;
    args.reserve(t->elementTypes.size());
    for (const Types::Type& e : t->elementTypes) args.push_back(typeConvert(e));
    return generic("tuple", std::move(args));
  }
  if (const auto* o = k.is<Types::T_METAOPTION>()) return generic("Option", {typeConvert(o->elementType)});
  if (const auto* p = k.is<Types::T_POLYMORPHIC>()) return named(p->name);
  if (const auto* a = k.is<Types::T_META_ARRAY>()) return generic("array", {typeConvert(a->elementType)});
  fail();
}

}  // namespace

Absyn::TypeSpec typeConvert(const Types::Type& type) {
  try {
    return typeConvertKind(type);
  } catch (const Failure&) {
  }
  // Tried only after the structure has failed, so a builtin type that also has a path keeps its
  // builtin name. A failure deep in an element type also arrives here, and the path of the outer
  // type is then used for the whole.
  if (type.path) return Absyn::TPATH{*type.path, std::nullopt};
  // The flag is tested first so that the type is not unparsed when nobody reads the trace.
  if (ZubOptions::debugFlag("matchcase"))
    Debug::fprintln("matchcase", "- MetaUtil.typeConvert failed: " + Types::unparseType(type));
  fail();
}

// Gives a single type for either form of properties. Only the outermost tuple becomes a metatuple;
// its element types and path are carried over unchanged.
Types::Type fixMetaTuple(const Types::Properties& props) {
  if (const auto* p = props.is<Types::PROP>()) return p->type;
  const auto& pt = props.as<Types::PROP_TUPLE>();
  const auto* t = pt.type.kind.is<Types::T_TUPLE>();
  if (t == nullptr) fail();
  return Types::Type{Types::T_METATUPLE{t->elementTypes}, pt.type.path};
}

// Each element has to be a class definition.
std::vector<std::string> getListOfStrings(const std::vector<SCode::Element>& elements) {
  std::vector<std::string> names;
  names.reserve(elements.size());
  for (const SCode::Element& e : elements) names.push_back(e.as<SCode::CLASSDEF>().name);
  return names;
}

// The two lists run in parallel: the name at position i belongs to the type at position i. A
// metarecord supplies its fields; otherwise the type must be a function whose result is a record,
// and its arguments are used.
std::pair<std::vector<std::string>, std::vector<Types::Type>> constructorCallTypeToNamesAndTypes(
    const Types::Type& type) {
  std::pair<std::vector<std::string>, std::vector<Types::Type>> out;
  if (const auto* r = type.kind.is<Types::T_METARECORD>()) {
    for (const Types::Var& v : r->fields) {
      out.first.push_back(Types::getVarName(v));
      out.second.push_back(Types::getVarType(v));
    }
    return out;
  }
  const auto& f = type.kind.as<Types::T_FUNCTION>();
  const auto& c = f.resultType.kind.as<Types::T_COMPLEX>();
  if (!c.state.is<ClassInf::RECORD>()) fail();
  for (const Types::FuncArg& a : f.arguments) {
    out.first.push_back(a.first);
    out.second.push_back(a.second);
  }
  return out;
}

// ---------------------------------------------------------------------------
// C text of boxed values.

namespace {

// The C name of a dotted record path, as the record declarations write it:
// each identifier with "_" doubled and made a C identifier, joined by "_". A
// quoted identifier may hold a dot, so dots inside quotes do not split.
std::string recordCName(const std::string& pathText) {
  // Starts with one empty part so that back() is valid from the first character.
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : pathText) {
    // The quote itself stays in the part and reaches cName with it.
    if (c == '\'') quoted = !quoted;
    if (c == '.' && !quoted) {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '_';
    std::string doubled;
    for (char c : parts[i]) {
      doubled += c;
      // Doubling keeps the joining underscore distinct: path A.b gives A_b, while the single
      // identifier A_b gives A__b.
      if (c == '_') doubled += '_';
    }
    out += ModUtil::cName(doubled);
  }
  return out;
}

}  // namespace

// Wraps a C expression in the boxing call for its type; integers and booleans share one. A record
// is boxed field by field: text r of record P.R with integer x and real y gives
// qvx_mk_box3(2,&P_R__desc,qvx_mk_icon(r.x),qvx_mk_rcon(r.y)), provided cName leaves such plain
// names alone. Types without a case, and records whose boxing fails, return the text unchanged.
std::string createConstantCExp2(const DAE::ExpType& type, const std::string& text) {
  if (type.is<DAE::ET_INT>() || type.is<DAE::ET_BOOL>()) return "qvx_mk_icon(" + text + ")";
  if (type.is<DAE::ET_REAL>()) return "qvx_mk_rcon(" + text + ")";
  if (type.is<DAE::ET_STRING>()) return "qvx_mk_scon(" + text + ")";
  if (const auto* c = type.is<DAE::ET_COMPLEX>()) {
    try {
      std::vector<std::string> texts;
      std::vector<DAE::ExpType> types;
      for (const DAE::ExpVar& v : c->variables) {
        texts.push_back(text + "." + Exp::varName(v));
        types.push_back(Exp::varType(v));
      }
      // Index -1 yields constructor number 2, which lies below the numbers 3 and up given by
      // indices from 0.
      return listToBoxes(texts, types, -1, Absyn::pathString(c->path));
    } catch (const Failure&) {
    }
  }
  return text;
}

std::string createConstantCExp(const DAE::Exp& exp, const std::string& text) {
  return createConstantCExp2(Exp::typeof(exp), text);
}

// Each argument brings its own leading comma, so the result can be appended straight after the
// descriptor, and a record without fields adds nothing.
std::string createExpStr(const std::vector<std::string>& texts, const std::vector<DAE::ExpType>& types) {
  if (texts.size() != types.size()) fail();
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) out += "," + createConstantCExp2(types[i], texts[i]);
  return out;
}

// Integers 1 and 2 give qvx_mk_cons(qvx_mk_icon(1),qvx_mk_cons(qvx_mk_icon(2),qvx_mk_nil())), and
// no texts give just the nil call. Expressions beyond the number of texts are ignored.
std::string listToConsCell(const std::vector<std::string>& texts, const std::vector<DAE::Exp>& exps) {
  if (texts.size() > exps.size()) fail();
  // Built from the end, so long lists take no deep recursion.
  std::string out = "qvx_mk_nil()";
  // The test comes before the decrement, so the unsigned index visits 0 and then stops.
  for (size_t i = texts.size(); i-- > 0;) out = "qvx_mk_cons(" + createConstantCExp(exps[i], texts[i]) + "," + out + ")";
  return out;
}

std::string listToBoxes(const std::vector<std::string>& texts, const std::vector<DAE::ExpType>& types, long index,
                        const std::string& pathText) {
  try {
    // A constructor index that the header cannot hold is never written
    // (it would build a value of another record).
    if (index + 3 > static_cast<long>(maxUniontypeRecords) + 2) fail();
    const std::string args = intString(index + 3) + ",&" + recordCName(pathText) + "__desc" + createExpStr(texts, types);
    // The size counts the descriptor and the fields, but not the constructor number.
    return qvx_mk_box(static_cast<long>(types.size()) + 1, args);
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- MetaUtil.listToBoxes failed\n");
  fail();
}

// Sizes up to 9 are part of the function name; larger ones become the first argument. A record of
// eight fields has size 9 and uses qvx_mk_box9, while nine fields give qvx_mk_box(10,...).
std::string qvx_mk_box(long n, const std::string& args) {
  if (n <= 9) return "qvx_mk_box" + intString(n) + "(" + args + ")";
  return "qvx_mk_box(" + intString(n) + "," + args + ")";
}

}  // namespace MetaUtil

#include "frontend/MetaUtil.hpp"

#include "frontend/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/Types.hpp"
#include "util/Debug.hpp"
#include "runtime/ZubOptions.hpp"

namespace MetaUtil {

namespace {

bool initialised = false;

// R_RECORD becomes the record at this position of the named uniontype.
Absyn::Class fixClass(const Absyn::Class& cls, const std::string& unionName, long index) {
  if (!cls->restriction.is<Absyn::R_RECORD>()) return cls;
  Absyn::CLASS c = cls.as<Absyn::CLASS>();
  c.restriction = Absyn::R_METARECORD{Absyn::IDENT{unionName}, index};
  return c;
}

// The class of an element item that defines one; nullptr otherwise.
const Absyn::Class* itemClass(const Absyn::ElementItem& item) {
  auto ei = item.is<Absyn::ELEMENTITEM>();
  if (!ei) return nullptr;
  auto e = ei->element.is<Absyn::ELEMENT>();
  if (!e) return nullptr;
  auto cd = e->specification.is<Absyn::CLASSDEF>();
  return cd ? &cd->class_ : nullptr;
}

// The element item with the class inside its class definition replaced.
Absyn::ElementItem setElementItemClass(const Absyn::ElementItem& item, const Absyn::Class& cls) {
  Absyn::ELEMENT e = item.as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>();
  bool replaceable = e.specification.as<Absyn::CLASSDEF>().replaceable_;
  e.specification = Absyn::CLASSDEF{replaceable, cls};
  return Absyn::ELEMENTITEM{Absyn::Element(std::move(e))};
}

std::vector<Absyn::ElementItem> createMetaClassesFromElementItem(const Absyn::ElementItem& item) {
  const Absyn::Class* cls = itemClass(item);
  if (!cls) return {item};
  std::vector<Absyn::ElementItem> result{setElementItemClass(item, createMetaClassesFromPackage(*cls))};
  for (const Absyn::Class& meta : createMetaClasses(*cls))
    result.push_back(setElementItemClass(item, meta));
  return result;
}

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

Absyn::ClassPart createMetaClassesFromClassParts(const Absyn::ClassPart& part) {
  if (auto pub = part.is<Absyn::PUBLIC>()) return Absyn::PUBLIC{createMetaClassesFromItems(pub->contents)};
  if (auto prot = part.is<Absyn::PROTECTED>())
    return Absyn::PROTECTED{createMetaClassesFromItems(prot->contents)};
  return part;
}

}  // namespace

void initModule() {
  if (initialised) return;
  initialised = true;
  Absyn::initModule();
}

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
    if (!member) return {};
    result.push_back(fixClass(*member, cls->name, index++));
  }
  return result;
}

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

DAE::Exp simplifyListExp(const DAE::ExpType& type, const DAE::Exp& head, const DAE::Exp& rest) {
  if (const auto* l = rest.is<DAE::LIST>()) {
    std::vector<DAE::Exp> elements{head};
    elements.insert(elements.end(), l->elements.begin(), l->elements.end());
    return DAE::LIST{type, std::move(elements)};
  }
  return DAE::CONS{type, head, rest};
}

namespace {

Absyn::Exp arrayToList(const Absyn::Exp& e) {
  const auto* a = e.is<Absyn::ARRAY>();
  if (!a) return e;
  std::vector<Absyn::Exp> elements;
  elements.reserve(a->arrayExp.size());
  for (const Absyn::Exp& x : a->arrayExp) elements.push_back(arrayToList(x));
  return Absyn::LIST{std::move(elements)};
}

}  // namespace

std::vector<Absyn::Exp> transformArrayNodesToListNodes(const std::vector<Absyn::Exp>& exps,
                                                       const std::vector<Absyn::Exp>& accumulator) {
  std::vector<Absyn::Exp> out = accumulator;
  out.reserve(out.size() + exps.size());
  for (const Absyn::Exp& e : exps) out.push_back(arrayToList(e));
  return out;
}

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
  if (type.path) return Absyn::TPATH{*type.path, std::nullopt};
  if (ZubOptions::debugFlag("matchcase"))
    Debug::fprintln("matchcase", "- MetaUtil.typeConvert failed: " + Types::unparseType(type));
  fail();
}

Types::Type fixMetaTuple(const Types::Properties& props) {
  if (const auto* p = props.is<Types::PROP>()) return p->type;
  const auto& pt = props.as<Types::PROP_TUPLE>();
  const auto* t = pt.type.kind.is<Types::T_TUPLE>();
  if (t == nullptr) fail();
  return Types::Type{Types::T_METATUPLE{t->elementTypes}, pt.type.path};
}

}  // namespace MetaUtil

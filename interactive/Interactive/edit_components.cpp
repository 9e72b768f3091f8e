// The component edits: adding, deleting and updating a declaration, setting
// its prefixes (and moving it between the public and protected elements), and
// the modifiers of extends clauses.
#include <utility>

#include "frontend/Inst/instantiation.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/edit.hpp"
#include "interactive/Interactive/variables.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"

namespace Interactive {

// ---------------------------------------------------------------------------
// Adding a component.

std::pair<Absyn::Program, std::string> addComponent(const std::string& name, const Absyn::ComponentRef& typeRef,
                                                    const Absyn::ComponentRef& classRef,
                                                    const std::vector<Absyn::NamedArg>& args,
                                                    const Absyn::Program& program) {
  // This first block only settles the reply: a reference that is no path answers "Error", while a
  // proper path to a class that is not there answers "false\n". The inner handler keeps the two
  // apart.
  try {
    const Absyn::Path classPath = Absyn::crefToPath(classRef);
    try {
      getPathedClassInProgram(classPath, program);
    } catch (const Failure&) {
      return {program, "false\n"};
    }
  } catch (const Failure&) {
    return {program, "Error"};
  }
  try {
    // Finds the class again, this time with the within clause that storeClass needs to put the
    // changed class back.
    const edit::FoundClass found = edit::findClass(classRef, program);
    const Absyn::Path typePath = Absyn::crefToPath(typeRef);
    // The same arguments are read twice, once for annotations and once for modifiers. There is no
    // old declaration to merge with, hence the empty second argument in both calls.
    const std::optional<Absyn::Comment> comment = annotationListToAbsynComment(args, std::nullopt);
    const std::optional<Absyn::Modification> mod = modificationToAbsyn(args, std::nullopt);
    // Fails when the type's annotation names both inner and outer; the reply is then "Error" and
    // the program stays as it was.
    auto [io, redecl, attr] = edit::getDefaultPrefixes(program, typePath);
    // The new element comes from no source text, so its positions are zero; the build times are
    // taken from the program.
    const Absyn::Info info{"", false, 0, 0, 0, 0, program->globalBuildTimes};
    const Absyn::ElementItem item = Absyn::ELEMENTITEM{Absyn::ELEMENT{
        false, redecl, io, "",
        Absyn::COMPONENTS{attr, Absyn::TPATH{typePath, std::nullopt},
                          {Absyn::COMPONENTITEM{Absyn::COMPONENT{name, {}, mod}, std::nullopt, comment}}},
        info, std::nullopt}};
    const Absyn::Class changed = addToPublic(found.cls, item);
    return {edit::storeClass(changed, found.within, program), "Ok\n"};
  } catch (const Failure&) {
    return {program, "Error"};
  }
}

// ---------------------------------------------------------------------------
// Deleting a component.

namespace {

// Whether the item declares exactly one component, of the name.
bool isSoleDeclarationOf(const Absyn::ElementItem& item, const std::string& name) {
  // Each step yields null when the one before did, so annotations, local classes and extends
  // clauses end up as null and count as no match.
  const auto* ei = item.is<Absyn::ELEMENTITEM>();
  const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
  const auto* comps = el ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
  return comps && comps->components.size() == 1 && comps->components.front().component.name == name;
}

}  // namespace

// Removes the first declaration that holds the name alone. A declaration shared with other names
// is left in place, and the list then returns with its old length, which deleteComponentFromClass
// and moveDeclaration read as "not removed".
std::vector<Absyn::ElementItem> deleteComponentFromElementitems(const std::string& name,
                                                                const std::vector<Absyn::ElementItem>& items) {
  std::vector<Absyn::ElementItem> out = items;
  for (auto it = out.begin(); it != out.end(); ++it)
    if (isSoleDeclarationOf(*it, name)) {
      out.erase(it);
      // Erasing invalidates the iterator, so the loop has to end here.
      break;
    }
  return out;
}

// Tries the public elements before the protected ones and fails when neither list got shorter,
// which includes a name that is declared together with others.
Absyn::Class deleteComponentFromClass(const std::string& name, const Absyn::Class& cls) {
  const std::vector<Absyn::ClassPart>& parts = edit::requireParts(cls);
  const std::vector<Absyn::ElementItem> pub = getPublicList(parts);
  std::vector<Absyn::ElementItem> left = deleteComponentFromElementitems(name, pub);
  // One item fewer means the deletion took place: from 3 public items 2 are left, and 2 + 1 equals
  // 3. An unchanged list gives 4 and the search goes on to the protected elements.
  if (left.size() + 1 == pub.size()) return edit::withParts(cls, replacePublicList(parts, left));
  const std::vector<Absyn::ElementItem> pro = getProtectedList(parts);
  left = deleteComponentFromElementitems(name, pro);
  if (left.size() + 1 == pro.size()) return edit::withParts(cls, replaceProtectedList(parts, left));
  fail();
}

// Turns the failures of the lookup and of the deletion into "false\n" with the program unchanged.
// updateComponent depends on this, as it takes the program and ignores the reply.
std::pair<Absyn::Program, std::string> deleteComponent(const std::string& name, const Absyn::ComponentRef& classRef,
                                                       const Absyn::Program& program) {
  try {
    const edit::FoundClass found = edit::findClass(classRef, program);
    const Absyn::Class changed = deleteComponentFromClass(name, found.cls);
    return {edit::storeClass(changed, found.within, program), "true\n"};
  } catch (const Failure&) {
    return {program, "false\n"};
  }
}

// ---------------------------------------------------------------------------
// Updating a component. The updated declaration holds the one component; when
// the old declaration declares others as well, only that component's item is
// taken out of it, so that no name is declared twice.

namespace {

// The items with the component's item taken out of the first declaration that
// declares it among others; the items unchanged when there is none.
std::vector<Absyn::ElementItem> takeOutOfSharedDeclaration(const std::vector<Absyn::ElementItem>& items,
                                                           const std::string& name) {
  std::vector<Absyn::ElementItem> out = items;
  for (Absyn::ElementItem& item : out) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    const auto* comps = el ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
    if (!comps) continue;
    // Starts afresh for each declaration, and once set it lets further items pass, so at most one
    // item leaves the list. Taking b out of Real a, b, c keeps a and c with the same type and
    // prefixes.
    bool found = false;
    std::vector<Absyn::ComponentItem> kept;
    for (const Absyn::ComponentItem& c : comps->components) {
      if (!found && c.component.name == name) {
        found = true;
        continue;
      }
      kept.push_back(c);
    }
    if (!found) continue;
    if (kept.empty()) break;  // a sole declaration is the deletion's to remove
    Absyn::COMPONENTS nc = *comps;
    nc.components = std::move(kept);
    // The changed element is completed as a copy first, because comps and el point into the item
    // that is overwritten next.
    Absyn::ELEMENT ne = *el;
    ne.specification = nc;
    item = Absyn::ELEMENTITEM{ne};
    break;
  }
  return out;
}

// The class parts with the name's item taken out of the first declaration of
// the given section kind that declares it among others.
template <class Section>
std::vector<Absyn::ClassPart> splitShared(const std::vector<Absyn::ClassPart>& parts, const std::string& name) {
  std::vector<Absyn::ClassPart> out;
  out.reserve(parts.size());
  // Set once a section has changed; the sections after it are copied as they are, so the name is
  // taken out of one declaration at most.
  bool done = false;
  for (const Absyn::ClassPart& p : parts) {
    const auto* s = p.is<Section>();
    if (!s || done) {
      out.push_back(p);
      continue;
    }
    std::vector<Absyn::ElementItem> items = takeOutOfSharedDeclaration(s->contents, name);
    // Compared before the items are moved into the new section, since they are not usable
    // afterwards.
    done = items != s->contents;
    out.push_back(Section{std::move(items)});
  }
  return out;
}

// Expects an element that declares components, such as getElementContainsName finds for a
// component name.
bool isShared(const Absyn::Element& element) {
  return element.as<Absyn::ELEMENT>().specification.as<Absyn::COMPONENTS>().components.size() > 1;
}

// The new declaration built from the old element and the named arguments; the
// dimensions written after the name stay with it.
Absyn::ElementItem updatedDeclaration(const Absyn::Element& oldElement, const std::string& name,
                                      const Absyn::Path& typePath, const std::vector<Absyn::NamedArg>& args) {
  const auto& el = oldElement.as<Absyn::ELEMENT>();
  const auto& comps = el.specification.as<Absyn::COMPONENTS>();
  const auto& tp = comps.typeSpec.as<Absyn::TPATH>();
  // The old item supplies what the arguments do not replace: its condition, its own dimensions,
  // and the comment and modifiers that the new arguments are merged with.
  const Absyn::ComponentItem old = getCompitemNamed(edit::identRef(name), comps.components);
  const std::optional<Absyn::Comment> comment = annotationListToAbsynComment(args, old.comment);
  const std::optional<Absyn::Modification> mod = modificationToAbsyn(args, old.component.modification);
  // Copying the old element keeps its final, redeclare and inner/outer prefixes; the specification
  // alone is exchanged.
  Absyn::ELEMENT ne = el;
  ne.specification = Absyn::COMPONENTS{
      comps.attributes, Absyn::TPATH{typePath, tp.arrayDim},
      {Absyn::COMPONENTITEM{Absyn::COMPONENT{name, old.component.arrayDim, mod}, old.condition, comment}}};
  return Absyn::ELEMENTITEM{ne};
}

}  // namespace

// Deletes the old declaration, then adds a rebuilt one at the same visibility. Unlike adding and
// deleting, this lets failures out to the caller: a class that is not found, a body without
// sections, or a name declared in neither kind of section.
std::pair<Absyn::Program, std::string> updateComponent(const std::string& name, const Absyn::ComponentRef& typeRef,
                                                       const Absyn::ComponentRef& classRef,
                                                       const std::vector<Absyn::NamedArg>& args,
                                                       const Absyn::Program& program) {
  const edit::FoundClass found = edit::findClass(classRef, program);
  const Absyn::Path typePath = Absyn::crefToPath(typeRef);
  // A sole declaration is gone after this. For a shared one the deletion refuses and returns the
  // program unchanged, and the splitting further down takes the name out instead.
  const Absyn::Program deleted = deleteComponent(name, classRef, program).first;
  // The old declaration has to be read from the class as it was before the deletion; after holds
  // the class that receives the new one.
  const Absyn::Class before = found.cls;
  if (!before->body.is<Absyn::PARTS>()) fail();
  const Absyn::Class after = getPathedClassInProgram(found.path, deleted);
  const std::vector<Absyn::ClassPart>& beforeParts = before->body.as<Absyn::PARTS>().classParts;
  const Absyn::ComponentRef ref = edit::identRef(name);
  // A failure anywhere in the public attempt leads to the protected one. No harm is done by a
  // half-finished attempt, as it has built new values and changed neither program.
  try {
    const Absyn::Element old = getElementContainsName(ref, getPublicList(beforeParts));
    const Absyn::ElementItem item = updatedDeclaration(old, name, typePath, args);
    Absyn::Class target = after;
    // Needed for a shared declaration alone; without it the name would stand in the old list and
    // in the new declaration at once.
    if (isShared(old)) target = edit::withParts(after, splitShared<Absyn::PUBLIC>(edit::requireParts(after), name));
    return {edit::storeClass(addToPublic(target, item), found.within, deleted), "true"};
  } catch (const Failure&) {
  }
  // Outside the handler on purpose of the result: when the protected elements do not declare the
  // name either, the failure goes to the caller.
  const Absyn::Element old = getElementContainsName(ref, getProtectedList(beforeParts));
  const Absyn::ElementItem item = updatedDeclaration(old, name, typePath, args);
  Absyn::Class target = after;
  if (isShared(old)) target = edit::withParts(after, splitShared<Absyn::PROTECTED>(edit::requireParts(after), name));
  return {edit::storeClass(addToProtected(target, item), found.within, deleted), "true"};
}

// ---------------------------------------------------------------------------
// Component properties.

namespace {

// The requested state of the declaration. The values replace the old prefixes instead of adding to
// them, so a false flag takes the prefix away.
struct Properties {
  bool finalPrefix, flowPrefix, streamPrefix, replaceablePrefix;
  // An empty text stands for no variability prefix; causality works the same way for direction.
  std::string variability;
  bool inner, outer;
  std::string causality;
};

// Only the replaceable half is under the caller's control; an existing redeclare is kept.
// REDECLARE_REPLACEABLE with false becomes REDECLARE, REPLACEABLE with false becomes no keyword,
// and no keyword with true becomes REPLACEABLE.
std::optional<Absyn::RedeclareKeywords> redeclareKeywords(const std::optional<Absyn::RedeclareKeywords>& old,
                                                          bool replaceable) {
  using R = Absyn::RedeclareKeywords;
  const bool redeclare = old && (*old == R::REDECLARE || *old == R::REDECLARE_REPLACEABLE);
  if (redeclare) return replaceable ? R::REDECLARE_REPLACEABLE : R::REDECLARE;
  if (replaceable) return R::REPLACEABLE;
  return std::nullopt;
}

Absyn::InnerOuter innerOuterOf(bool inner, bool outer) {
  if (inner) return outer ? Absyn::InnerOuter::INNEROUTER : Absyn::InnerOuter::INNER;
  return outer ? Absyn::InnerOuter::OUTER : Absyn::InnerOuter::UNSPECIFIED;
}

// Accepts exactly the words tested below and fails for any other, which setPropertiesInElement
// answers by keeping the old attributes.
Absyn::ElementAttributes setElementAttributes(const Absyn::ElementAttributes& attr, const Properties& p) {
  Absyn::Variability v;
  if (p.variability.empty())
    v = Absyn::Variability::VAR;
  else if (p.variability == "discrete")
    v = Absyn::Variability::DISCRETE;
  else if (p.variability == "parameter")
    v = Absyn::Variability::PARAM;
  else if (p.variability == "constant")
    v = Absyn::Variability::CONST;
  else
    fail();
  Absyn::Direction d;
  if (p.causality.empty())
    d = Absyn::Direction::BIDIR;
  else if (p.causality == "input")
    d = Absyn::Direction::INPUT;
  else if (p.causality == "output")
    d = Absyn::Direction::OUTPUT;
  else
    fail();
  // The array dimensions are the one part carried over from the old attributes.
  return Absyn::ATTR{p.flowPrefix, p.streamPrefix, v, d, attr.arrayDim};
}

// The element with the properties when it declares the name, else unchanged.
Absyn::Element setPropertiesInElement(const Absyn::Element& element, const std::string& name, const Properties& p) {
  const auto* el = element.is<Absyn::ELEMENT>();
  const auto* comps = el ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
  if (!comps) return element;
  try {
    // Called for its failure alone, as the test whether the element declares the name.
    getCompitemNamed(edit::identRef(name), comps->components);
  } catch (const Failure&) {
    return element;
  }
  Absyn::ELEMENT ne = *el;
  ne.finalPrefix = p.finalPrefix;
  ne.redeclareKeywords = redeclareKeywords(el->redeclareKeywords, p.replaceablePrefix);
  ne.innerOuter = innerOuterOf(p.inner, p.outer);
  // With an unknown variability or causality word the old attributes stay, flow and stream
  // included, while the final, replaceable and inner/outer settings made above still take effect.
  try {
    Absyn::COMPONENTS nc = *comps;
    nc.attributes = setElementAttributes(comps->attributes, p);
    ne.specification = nc;
  } catch (const Failure&) {
  }
  return ne;
}

std::vector<Absyn::ElementItem> setPropertiesInItems(const std::vector<Absyn::ElementItem>& items,
                                                     const std::string& name, const Properties& p) {
  std::vector<Absyn::ElementItem> out;
  out.reserve(items.size());
  for (const Absyn::ElementItem& item : items) {
    if (const auto* ei = item.is<Absyn::ELEMENTITEM>())
      out.push_back(Absyn::ELEMENTITEM{setPropertiesInElement(ei->element, name, p)});
    else
      out.push_back(item);
  }
  return out;
}

// Moves the declaration of the name from the items of one kind to the end of
// the other kind. A declaration that declares other names as well gives up
// only the name's item; the moved declaration holds that item alone.
std::optional<std::pair<std::vector<Absyn::ElementItem>, std::vector<Absyn::ElementItem>>> moveDeclaration(
    const std::vector<Absyn::ElementItem>& from, const std::vector<Absyn::ElementItem>& to, const std::string& name,
    const Properties& p) {
  // A placeholder, since the variable needs a value before the search; it is overwritten or the
  // function returns.
  Absyn::ElementItem found = Absyn::ANNOTATIONITEM{};
  try {
    found = getElementitemContainsName(edit::identRef(name), from);
  } catch (const Failure&) {
    return std::nullopt;
  }
  const auto& el = found.as<Absyn::ELEMENTITEM>().element;
  std::vector<Absyn::ElementItem> left = deleteComponentFromElementitems(name, from);
  Absyn::Element moved = el;
  // An unchanged length tells that the name shares its declaration. Moving b out of Real a, b
  // leaves Real a in the source and sends Real b to the destination.
  if (left.size() == from.size()) {
    // A shared declaration: split off the name's item.
    left = takeOutOfSharedDeclaration(from, name);
    Absyn::ELEMENT one = el.as<Absyn::ELEMENT>();
    Absyn::COMPONENTS comps = one.specification.as<Absyn::COMPONENTS>();
    // The copy keeps the prefixes and type of the shared declaration but is cut down to the one
    // item.
    comps.components = {getCompitemNamed(edit::identRef(name), comps.components)};
    one.specification = comps;
    moved = one;
  }
  std::vector<Absyn::ElementItem> target = to;
  // Properties are set after the split, so the names left behind keep their old prefixes.
  target.push_back(Absyn::ELEMENTITEM{setPropertiesInElement(moved, name, p)});
  return std::make_pair(std::move(left), std::move(target));
}

std::vector<Absyn::ClassPart> setPropertiesInClassparts(const std::vector<Absyn::ClassPart>& parts,
                                                        const std::string& name, bool protectedPrefix,
                                                        const Properties& p) {
  if (parts.empty()) return parts;
  const std::vector<Absyn::ElementItem> pub = getPublicList(parts), pro = getProtectedList(parts);
  // Looks in the kind of section the component should not be in. If it is found there, it is moved
  // with its new properties, and both lists are written back: the destination from second, the
  // source from first.
  if (!protectedPrefix) {
    if (auto moved = moveDeclaration(pro, pub, name, p))
      return replaceProtectedList(replacePublicList(parts, moved->second), moved->first);
  } else {
    if (auto moved = moveDeclaration(pub, pro, name, p))
      return replacePublicList(replaceProtectedList(parts, moved->second), moved->first);
  }
  // Reached when there was nothing to move, so the component already has the wanted visibility and
  // keeps its position. A name that no section declares leaves the contents as they are.
  std::vector<Absyn::ClassPart> out;
  out.reserve(parts.size());
  for (const Absyn::ClassPart& part : parts) {
    if (const auto* s = part.is<Absyn::PUBLIC>())
      out.push_back(Absyn::PUBLIC{setPropertiesInItems(s->contents, name, p)});
    else if (const auto* s2 = part.is<Absyn::PROTECTED>())
      out.push_back(Absyn::PROTECTED{setPropertiesInItems(s2->contents, name, p)});
    else
      out.push_back(part);
  }
  return out;
}

}  // namespace

// Checks its arguments, rebuilds the sections and stores the class. Whatever fails on the way
// gives "Error" together with the program as it came in.
std::pair<std::string, Absyn::Program> setComponentProperties(
    const Absyn::Path& classPath, const Absyn::ComponentRef& compRef, bool finalPrefix, bool flowPrefix,
    bool streamPrefix, bool protectedPrefix, bool replaceablePrefix, const std::string& variability,
    const std::vector<bool>& innerOuter, const std::string& causality, const Absyn::Program& program) {
  try {
    // The component has to be a single identifier, as the sections are searched for a plain name.
    const auto& id = compRef.as<Absyn::CREF_IDENT>();
    // The list must hold exactly the inner flag and the outer flag, in that order; the check comes
    // before both are read by index.
    if (innerOuter.size() != 2) fail();
    const Properties p{finalPrefix, flowPrefix, streamPrefix, replaceablePrefix, variability,
                       innerOuter[0], innerOuter[1], causality};
    const edit::FoundClass found = edit::findClass(classPath, program);
    const Absyn::Class changed = edit::withParts(
        found.cls, setPropertiesInClassparts(edit::requireParts(found.cls), id.name, protectedPrefix, p));
    return {"Ok", edit::storeClass(changed, found.within, program)};
  } catch (const Failure&) {
    return {"Error", program};
  }
}

// ---------------------------------------------------------------------------
// Extends modifiers.

namespace {

// The items with the modifier set in every extends clause of the base class;
// matched counts those clauses.
std::vector<Absyn::ElementItem> setExtendsInItems(const std::vector<Absyn::ElementItem>& items,
                                                  const Absyn::Path& basePath, const Absyn::ComponentRef& cref,
                                                  const Absyn::Modification& mod, const Env::Env& env,
                                                  size_t& matched) {
  std::vector<Absyn::ElementItem> out;
  out.reserve(items.size());
  for (const Absyn::ElementItem& item : items) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    const auto* ext = el ? el->specification.is<Absyn::EXTENDS>() : nullptr;
    if (!ext) {
      out.push_back(item);
      continue;
    }
    // Each base class is qualified from the class's environment before the comparison, so an
    // extends clause may use a short name. basePath is compared as given and so has to be the full
    // path.
    const Absyn::Path full = Inst::makeFullyQualified(Env::emptyCache(), env, ext->path).second;
    if (!ModUtil::pathEqual(basePath, full)) {
      out.push_back(item);
      continue;
    }
    Absyn::ELEMENT ne = *el;
    // The clause keeps the path as it was written and its annotation; the qualified path serves
    // the comparison alone.
    ne.specification = Absyn::EXTENDS{ext->path, setSubmodifierInElementargs(ext->elementArg, cref, mod),
                                      ext->annotationOpt};
    out.push_back(Absyn::ELEMENTITEM{ne});
    // Added to and never reset here, so the caller can sum over several sections.
    ++matched;
  }
  return out;
}

}  // namespace

// Modifiers and annotation are carried over unchanged; only the base class path differs in the
// result.
Absyn::ElementSpec makeExtendsFullyQualified(const Absyn::ElementSpec& spec, const Env::Env& env) {
  const auto& e = spec.as<Absyn::EXTENDS>();
  return Absyn::EXTENDS{Inst::makeFullyQualified(Env::emptyCache(), env, e.path).second, e.elementArg,
                        e.annotationOpt};
}

std::pair<Absyn::Program, std::string> setExtendsModifierValue(const Absyn::ComponentRef& classRef,
                                                               const Absyn::ComponentRef& baseRef,
                                                               const Absyn::ComponentRef& cref,
                                                               const Absyn::Modification& mod,
                                                               const Absyn::Program& program) {
  try {
    const Absyn::Path classPath = Absyn::crefToPath(classRef);
    const Absyn::Path basePath = Absyn::crefToPath(baseRef);
    const edit::FoundClass found = edit::findClass(classPath, program);
    // The environment of the class itself, so that its base classes are looked up from where the
    // extends clauses stand.
    const Env::Env env = getClassEnv(program, classPath);
    std::vector<Absyn::ClassPart> parts;
    size_t matched = 0;
    // Public and protected sections share one counter, and the remaining sections are copied in
    // place, so the order of the sections is kept.
    for (const Absyn::ClassPart& p : edit::requireParts(found.cls)) {
      if (const auto* s = p.is<Absyn::PUBLIC>())
        parts.push_back(Absyn::PUBLIC{setExtendsInItems(s->contents, basePath, cref, mod, env, matched)});
      else if (const auto* s2 = p.is<Absyn::PROTECTED>())
        parts.push_back(Absyn::PROTECTED{setExtendsInItems(s2->contents, basePath, cref, mod, env, matched)});
      else
        parts.push_back(p);
    }
    // Without a matching extends clause nothing would change, and this turns that into the "Error"
    // reply instead of "Ok".
    if (matched == 0) fail();
    return {edit::storeClass(edit::withParts(found.cls, std::move(parts)), found.within, program), "Ok"};
  } catch (const Failure&) {
    return {program, "Error"};
  }
}

}  // namespace Interactive

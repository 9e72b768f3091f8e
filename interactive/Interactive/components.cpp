// Component listings, counts and positions, and the component property
// predicates: the descriptions of getComponents and getNthComponent with type
// names qualified in the class's environment, and the shared helpers that
// turn declarations into texts.
#include <cstdio>

#include "model/Dump.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/edit.hpp"
#include "interactive/Interactive/variables.hpp"
#include "base/Union.hpp"

namespace Interactive {

namespace {

// Turns the component declarations of a class into brace-delimited texts, counts and yes/no
// answers. The listing path resolves the class, builds its environment, gathers public and then
// protected elements, and joins a head (type, name, comment) with the shared prefixes and the
// dimensions for each declared component. The positional path picks one component by a number
// counted from 1 and narrows its declaration to that component before describing it. Failures
// travel as Failure exceptions: the text queries answer "Error" for a class that cannot be
// resolved, while the helpers describing a single declaration return an empty list. No state is
// kept between calls.
std::string boolText(bool b) { return b ? "true" : "false"; }

// Commas go only between subscripts, so an empty list gives an empty text, and the subscripts 2
// and n give "2,n".
std::string subscriptsText(const std::vector<Absyn::Subscript>& subs) {
  std::string out;
  for (size_t i = 0; i < subs.size(); ++i) out += (i ? "," : "") + Dump::printSubscriptStr(subs[i]);
  return out;
}

// The declaration of a component item if the element is one with a plain
// type path, else nullptr.
const Absyn::COMPONENTS* plainDeclaration(const Absyn::Element& element, const Absyn::TPATH** type) {
  const auto* el = element.is<Absyn::ELEMENT>();
  const auto* comps = el ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
  const auto* tp = comps ? comps->typeSpec.is<Absyn::TPATH>() : nullptr;
  // The out parameter is written only on success, so callers must test the returned pointer before
  // using it. Both pointers aim into the element passed in and are valid only as long as it lives.
  if (!tp) return nullptr;
  *type = tp;
  return comps;
}

// The type name qualified by the scope it was found in, or nullopt when it
// is not found or found in the global scope (the built-in types).
std::optional<std::string> qualifiedTypeName(const Absyn::Path& type, const Env::Env& env) {
  try {
    const Lookup::ClassResult found = Lookup::lookupClass(Env::emptyCache(), env, type, true);
    const std::optional<Absyn::Path> scope = Env::getEnvPath(found.env);
    if (!scope) return std::nullopt;
    // Only the last identifier of the written name is kept, because the scope already holds what
    // comes before it: A.B found in scope P.A becomes P.A.B.
    return Absyn::pathString(Absyn::joinPaths(*scope, Absyn::IDENT{Absyn::pathLastIdent(type)}));
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// Falls back to the name as written, so a component with a built-in or unresolvable type is still
// described instead of being dropped.
std::string typeNameIn(const Absyn::Path& type, const Env::Env& env) {
  return qualifiedTypeName(type, env).value_or(Absyn::pathString(type));
}

long countInElts(const std::vector<Absyn::ElementItem>& items) { return countComponentsInElts(items); }

}  // namespace

// ---------------------------------------------------------------------------
// Collecting elements.

std::vector<Absyn::Element> getComponentsInElementitems(const std::vector<Absyn::ElementItem>& items) {
  // Items that are not elements are skipped, but elements of other kinds than component
  // declarations stay in the result; later steps such as plainDeclaration filter them.
  std::vector<Absyn::Element> out;
  for (const Absyn::ElementItem& item : items)
    if (const auto* ei = item.is<Absyn::ELEMENTITEM>()) out.push_back(ei->element);
  return out;
}

// A class body without parts gives an empty list rather than a failure, so callers need no
// separate check.
std::vector<Absyn::Element> getPublicComponentsInClass(const Absyn::Class& cls) {
  const auto* parts = edit::classParts(cls);
  return parts ? getComponentsInElementitems(getPublicList(*parts)) : std::vector<Absyn::Element>{};
}

std::vector<Absyn::Element> getProtectedComponentsInClass(const Absyn::Class& cls) {
  const auto* parts = edit::classParts(cls);
  return parts ? getComponentsInElementitems(getProtectedList(*parts)) : std::vector<Absyn::Element>{};
}

std::vector<Absyn::Element> getComponentsInClass(const Absyn::Class& cls) {
  return getComponentsInElementitems(getElementitemsInClass(cls));
}

// ---------------------------------------------------------------------------
// Texts of declarations.

std::vector<std::string> getComponentitemsName(const std::vector<Absyn::ComponentItem>& items) {
  // A declaration without components is a failure here; getComponentInfo and getComponentInfoOld
  // catch it and return no texts.
  if (items.empty()) fail();
  std::vector<std::string> out;
  for (const Absyn::ComponentItem& ci : items)
    out.push_back(ci.component.name + ",\"" + getStringComment2(ci.comment) + "\"");
  return out;
}

// Gives one entry per component, an empty text where a component has no subscripts of its own, so
// that entry k belongs to entry k of getComponentitemsName. suffixInfos depends on this pairing.
std::vector<std::string> getComponentitemsDimension(const std::vector<Absyn::ComponentItem>& items) {
  if (items.empty()) fail();
  std::vector<std::string> out;
  for (const Absyn::ComponentItem& ci : items) out.push_back(subscriptsText(ci.component.arrayDim));
  return out;
}

// An absent dimension list and one whose printing fails give the same empty text, so a printing
// failure here does not remove the component from the listing.
std::string arrayDimensionStr(const std::optional<Absyn::ArrayDim>& dims) {
  if (!dims) return "";
  try {
    return subscriptsText(*dims);
  } catch (const Failure&) {
    return "";
  }
}

std::string attrDimensionStr(const Absyn::ElementAttributes& attr) { return arrayDimensionStr(attr.arrayDim); }

std::string attrFlowStr(const Absyn::ElementAttributes& attr) { return boolText(attr.flowPrefix); }

std::string attrStreamStr(const Absyn::ElementAttributes& attr) { return boolText(attr.streamPrefix); }

// The quotation marks are part of the returned text, as they are for direction and inner/outer.
// There is no default branch: a value without a case leaves the switch and fails.
std::string attrVariabilityStr(const Absyn::ElementAttributes& attr) {
  switch (attr.variability) {
    case Absyn::Variability::VAR: return "\"unspecified\"";
    case Absyn::Variability::DISCRETE: return "\"discrete\"";
    case Absyn::Variability::PARAM: return "\"parameter\"";
    case Absyn::Variability::CONST: return "\"constant\"";
  }
  fail();
}

std::string attrDirectionStr(const Absyn::ElementAttributes& attr) {
  switch (attr.direction) {
    case Absyn::Direction::INPUT: return "\"input\"";
    case Absyn::Direction::OUTPUT: return "\"output\"";
    case Absyn::Direction::BIDIR: return "\"unspecified\"";
  }
  fail();
}

std::string innerOuterStr(Absyn::InnerOuter io) {
  switch (io) {
    case Absyn::InnerOuter::INNER: return "\"inner\"";
    case Absyn::InnerOuter::OUTER: return "\"outer\"";
    case Absyn::InnerOuter::INNEROUTER: return "\"innerouter\"";
    case Absyn::InnerOuter::UNSPECIFIED: return "\"none\"";
  }
  fail();
}

// An absent keyword and a redeclare without replaceable both give false.
bool keywordReplaceable(const std::optional<Absyn::RedeclareKeywords>& keywords) {
  return keywords && (*keywords == Absyn::RedeclareKeywords::REPLACEABLE ||
                      *keywords == Absyn::RedeclareKeywords::REDECLARE_REPLACEABLE);
}

std::vector<std::string> prefixTypename(const std::string& type, const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(type + "," + t);
  return out;
}

// Heads and dims run in parallel, while prefixes and declDims are shared by all components of the
// declaration. Dimensions written on the component come before those written on the type: for
// Real[3] x[2], dims[k] is "2" and declDims is "3", passed in that order.
std::vector<std::string> suffixInfos(const std::vector<std::string>& heads, const std::vector<std::string>& dims,
                                     const std::string& declDims, const std::string& prefixes) {
  // The loop indexes dims by the positions of heads, so unequal lengths must stop here.
  if (heads.size() != dims.size()) fail();
  std::vector<std::string> out;
  out.reserve(heads.size());
  for (size_t k = 0; k < heads.size(); ++k)
    out.push_back(heads[k] + ", " + prefixes + ",{" + appendNonEmptyStrings(dims[k], declDims, ",") + "}");
  return out;
}

// Both levels are checked because a modification can exist without a binding: x(start=1) fails
// here, while x = 2 yields the expression 2.
Absyn::Exp getVariableBindingInComponentitem(const Absyn::ComponentItem& item) {
  if (!item.component.modification || !item.component.modification->expOption) fail();
  return *item.component.modification->expOption;
}

// ---------------------------------------------------------------------------
// getComponents.

std::vector<std::string> getComponentInfo(const Absyn::Element& element, const std::string& access,
                                          const Env::Env& env) {
  const Absyn::TPATH* tp = nullptr;
  const Absyn::COMPONENTS* comps = plainDeclaration(element, &tp);
  // Elements other than declarations with a plain type path give no texts, which is not treated as
  // an error.
  if (!comps) return {};
  try {
    const auto& el = element.as<Absyn::ELEMENT>();
    const std::string type = typeNameIn(tp->path, env);
    const std::vector<std::string> heads = prefixTypename(type, getComponentitemsName(comps->components));
    const std::vector<std::string> dims = getComponentitemsDimension(comps->components);
    const Absyn::ElementAttributes& a = comps->attributes;
    // This expression fixes the field order: access, final, flow, stream, replaceable,
    // variability, inner/outer, direction. The access text arrives with its quotation marks. A
    // public parameter with no other prefix gives "public", false, false, false, false,
    // "parameter", "none", "unspecified".
    const std::string prefixes = access + ", " + boolText(el.finalPrefix) + ", " + attrFlowStr(a) + ", " +
                                 attrStreamStr(a) + ", " + boolText(keywordReplaceable(el.redeclareKeywords)) +
                                 ", " + attrVariabilityStr(a) + ", " + innerOuterStr(el.innerOuter) + ", " +
                                 attrDirectionStr(a);
    return suffixInfos(heads, dims, attrDimensionStr(a), prefixes);
  } catch (const Failure&) {
    // A failure drops this declaration alone; getComponentsInfo2 goes on with the next one.
    return {};
  }
}

std::vector<std::string> getComponentsInfo2(const std::vector<Absyn::Element>& elements, const std::string& access,
                                            const Env::Env& env) {
  std::vector<std::string> out;
  for (const Absyn::Element& e : elements) {
    std::vector<std::string> d = getComponentInfo(e, access, env);
    out.insert(out.end(), std::make_move_iterator(d.begin()), std::make_move_iterator(d.end()));
  }
  return out;
}

std::string getComponentsInfo(const std::vector<Absyn::Element>& elements, const std::string& access,
                              const Env::Env& env) {
  const std::vector<std::string> descriptions = getComponentsInfo2(elements, access, env);
  // Returns an empty text instead of "{}" so that getComponents can leave this visibility out when
  // joining the two listings.
  if (descriptions.empty()) return "";
  std::string out = "{";
  // The separator closes one description and opens the next, with the outer braces added around
  // the loop: descriptions A and B become "{A},{B}".
  for (size_t i = 0; i < descriptions.size(); ++i) out += (i ? "},{" : "") + descriptions[i];
  return out + "}";
}

std::string getComponents(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  try {
    const Absyn::Path path = Absyn::crefToPath(cref);
    const Absyn::Class cls = getPathedClassInProgram(path, program);
    // Type names are resolved in the environment of the class itself, not that of the whole
    // program, so that names visible only from within the class can be found.
    const Env::Env env = partialClassEnv(makeProgramEnv(program), path).second;
    const std::string pub = getComponentsInfo(getPublicComponentsInClass(cls), "\"public\"", env);
    const std::string prot = getComponentsInfo(getProtectedComponentsInClass(cls), "\"protected\"", env);
    return "{" + appendNonEmptyStrings(pub, prot, ",") + "}";
  } catch (const Failure&) {
    return "Error";
  }
}

// ---------------------------------------------------------------------------
// Counts and positions.

long countComponentsInElts(const std::vector<Absyn::ElementItem>& items) {
  long n = 0;
  for (const Absyn::ElementItem& item : items) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    // Elements with a constraining class are left out of the count. A declaration adds as many as
    // it has components, so Real a, b; followed by Real c; gives 3.
    if (!el || el->constrainClass) continue;
    if (const auto* comps = el->specification.is<Absyn::COMPONENTS>()) n += static_cast<long>(comps->components.size());
  }
  return n;
}

long countComponents(const Absyn::Class& cls) {
  if (const auto* parts = edit::classParts(cls)) {
    long n = 0;
    for (const Absyn::ClassPart& part : *parts) {
      if (const auto* p = part.is<Absyn::PUBLIC>()) n += countInElts(p->contents);
      if (const auto* p = part.is<Absyn::PROTECTED>()) n += countInElts(p->contents);
    }
    return n;
  }
  // The result -1 sets a class defined through another type apart from a class with parts but no
  // components, which gives 0. Other bodies fail.
  if (cls->body.is<Absyn::DERIVED>()) return -1;
  fail();
}

// Unlike the text queries, this one lets a Failure reach the caller.
long getComponentCount(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  return countComponents(getPathedClassInProgram(Absyn::crefToPath(cref), program));
}

Absyn::Element getNthComponentInElementitems(const std::vector<Absyn::ElementItem>& items, long n) {
  for (const Absyn::ElementItem& item : items) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    const auto* comps = el ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
    if (!comps) continue;
    const long k = static_cast<long>(comps->components.size());
    // Skips whole declarations by lowering n by their size. With Real a, b; Real c; and n = 3, the
    // first declaration leaves n = 1, and the second then returns c.
    if (n > k) {
      n -= k;
      continue;
    }
    // Zero and negative numbers never exceed k, so they arrive here and must fail before n - 1 is
    // used as an index.
    if (n < 1) fail();
    // The copy keeps the element's prefixes, type and attributes but holds just the chosen
    // component, which lets getNthComponent expect exactly one text.
    Absyn::ELEMENT one = *el;
    one.specification = Absyn::COMPONENTS{comps->attributes, comps->typeSpec, {comps->components[n - 1]}};
    return one;
  }
  fail();
}

Absyn::Element getNthComponentInClass(const Absyn::Class& cls, long n) {
  const auto* parts = edit::classParts(cls);
  if (!parts) fail();
  for (const Absyn::ClassPart& part : *parts) {
    if (const auto* p = part.is<Absyn::PUBLIC>()) {
      const long c = countInElts(p->contents);
      // From here on n is relative to the sections still to be read: with 2 public components, n =
      // 5 becomes 3 for the next section.
      if (n <= c) return getNthComponentInElementitems(p->contents, n);
      n -= c;
    } else if (const auto* p = part.is<Absyn::PROTECTED>()) {
      // The protected walk is tried before its count is compared.
      try {
        return getNthComponentInElementitems(p->contents, n);
      } catch (const Failure&) {
      }
      const long m = n - countInElts(p->contents);
      // When the count would use up n, n stays unchanged and the search moves on to the next
      // section, so n is not lowered below 1 here.
      if (m <= 0) continue;
      n = m;
    }
  }
  fail();
}

// Numbers start at 1, and both bounds are checked before the index is formed. The connector
// queries use this too.
std::string getNthCompname(const std::vector<Absyn::ComponentItem>& items, long n) {
  if (n < 1 || n > static_cast<long>(items.size())) fail();
  return items[n - 1].component.name;
}

// The short form of getComponentInfo: type, name and comment for each component, without prefixes
// or dimensions.
std::vector<std::string> getComponentInfoOld(const Absyn::Element& element, const Env::Env& env) {
  const Absyn::TPATH* tp = nullptr;
  const Absyn::COMPONENTS* comps = plainDeclaration(element, &tp);
  if (!comps) return {};
  try {
    return prefixTypename(typeNameIn(tp->path, env), getComponentitemsName(comps->components));
  } catch (const Failure&) {
    return {};
  }
}

std::string getNthComponent(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n) {
  try {
    const Absyn::Path path = Absyn::crefToPath(cref);
    const ProgramEnv programEnv = makeProgramEnv(program);
    // A class the environment does not hold is "Error" without the line.
    (void)Lookup::lookupClass(programEnv.cache, programEnv.env, path, false);
    const Absyn::Class cdef = getPathedClassInProgram(path, program);
    try {
      const Env::Env env = partialClassEnv(programEnv, path).second;
      const Absyn::Element comp = getNthComponentInClass(cdef, n);
      const std::vector<std::string> texts = getComponentInfoOld(comp, env);
      // The declaration was narrowed to one component, so an empty list means it could not be
      // described; that becomes a failure instead of an empty answer.
      if (texts.size() != 1) fail();
      return "{" + texts.front() + "}";
    } catch (const Failure&) {
      // Reports on standard output and rethrows, so the outer handler still answers "Error". A
      // number outside the class's components takes this route.
      std::fputs("Interactive.getNthComponent2 failed\n", stdout);
      std::fflush(stdout);
      throw;
    }
  } catch (const Failure&) {
    return "Error";
  }
}

// ---------------------------------------------------------------------------
// Property predicates.

namespace {

// The first public (or protected) declaration of the name in the class.
std::optional<Absyn::ElementSpec> declarationIn(const Absyn::ComponentRef& comp, const Absyn::ComponentRef& classRef,
                                                const Absyn::Program& program, bool inProtected) {
  try {
    const Absyn::Class cls = getPathedClassInProgram(Absyn::crefToPath(classRef), program);
    const auto* parts = edit::classParts(cls);
    if (!parts) return std::nullopt;
    // Only a simple name can match; a dotted reference such as a.b gives no declaration.
    const auto* id = comp.is<Absyn::CREF_IDENT>();
    if (!id) return std::nullopt;
    // Subscripts are removed before the search, so asking about x[2] looks for the declaration of
    // x.
    const Absyn::ComponentRef plain = Absyn::CREF_IDENT{id->name, {}};
    return getComponentsContainsName(plain, inProtected ? getProtectedList(*parts) : getPublicList(*parts));
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// Only public sections are searched, so a protected parameter or constant answers false, as does
// an unknown name or class.
bool publicWithVariability(const Absyn::ComponentRef& comp, const Absyn::ComponentRef& classRef,
                           const Absyn::Program& program, Absyn::Variability v) {
  const auto spec = declarationIn(comp, classRef, program, false);
  return spec && spec->as<Absyn::COMPONENTS>().attributes.variability == v;
}

}  // namespace

bool isProtected(const Absyn::ComponentRef& comp, const Absyn::ComponentRef& classRef,
                 const Absyn::Program& program) {
  // A public declaration takes precedence: a name declared in both kinds of section is not
  // reported as protected.
  if (declarationIn(comp, classRef, program, false)) return false;
  return declarationIn(comp, classRef, program, true).has_value();
}

bool isParameter(const Absyn::ComponentRef& comp, const Absyn::ComponentRef& classRef,
                 const Absyn::Program& program) {
  return publicWithVariability(comp, classRef, program, Absyn::Variability::PARAM);
}

bool isConstant(const Absyn::ComponentRef& comp, const Absyn::ComponentRef& classRef,
                const Absyn::Program& program) {
  return publicWithVariability(comp, classRef, program, Absyn::Variability::CONST);
}

bool isParameterElement(const Absyn::Element& element) {
  const auto* el = element.is<Absyn::ELEMENT>();
  const auto* comps = el ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
  return comps && comps->attributes.variability == Absyn::Variability::PARAM;
}

std::string getParameterNames(const Absyn::ComponentRef& classRef, const Absyn::Program& program) {
  // Declared outside the try block because only the class lookup is answered with "Error"; a later
  // Failure would pass to the caller.
  Absyn::Class cls;
  try {
    cls = getPathedClassInProgram(Absyn::crefToPath(classRef), program);
  } catch (const Failure&) {
    return "Error";
  }
  std::string out;
  // The separator depends on whether any text has been collected, not on the position in a
  // declaration, so names from different declarations join evenly: k and T give "{k, T}", and no
  // parameters give "{}".
  for (const Absyn::Element& e : getComponentsInClass(cls)) {
    if (!isParameterElement(e)) continue;
    for (const Absyn::ComponentItem& ci : getComponentitemsInElement(e))
      out += (out.empty() ? "" : ", ") + getComponentitemName(ci);
  }
  return "{" + out + "}";
}

}  // namespace Interactive

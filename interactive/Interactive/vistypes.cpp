// The components of a class whose types are the five visualisation types,
// one text per declaration, for a viewer that animates a result.
#include <cstdio>

#include "model/Dump.hpp"
#include "interactive/Interactive/query.hpp"
#include "base/Union.hpp"
#include "util/Util.hpp"

namespace Interactive {

namespace {

void print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

// Null for an item that is not an element or whose element does not declare components, so callers
// can test one pointer before using the throwing accessors.
const Absyn::COMPONENTS* declarationOf(const Absyn::ElementItem& item) {
  const auto* ei = item.is<Absyn::ELEMENTITEM>();
  const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
  return el ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
}

}  // namespace

// Needs a component declaration. Names a and b give "a, b", and each call also writes a "names:"
// line to standard output.
std::string getElementName(const Absyn::ElementSpec& spec) {
  std::string names;
  for (const std::string& n : getComponentitemsName(spec.as<Absyn::COMPONENTS>().components))
    names += (names.empty() ? "" : ", ") + n;
  print("names: " + names + "\n");
  return names;
}

std::string getElementTypeName(const Absyn::ElementSpec& spec) {
  return Dump::unparseTypeSpec(spec.as<Absyn::COMPONENTS>().typeSpec);
}

std::string getElementVisString(const Absyn::ElementItem& item) {
  const auto& spec = item.as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>().specification;
  const std::string names = getElementName(spec);
  return names + ":" + getElementTypeName(spec);
}

// An item that is no declaration, has another type or fails to unparse gives an empty text, not a
// failure.
std::string getNameFromElementIfVisType(const Absyn::ElementItem& item) {
  if (!declarationOf(item)) return "";
  const auto& spec = item.as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>().specification;
  try {
    const std::string type = getElementTypeName(spec);
    // Called only for the line it prints; a declaration of a listed type prints that line again
    // through getElementVisString.
    getElementName(spec);
    static const char* const visTypes[] = {"Tamblet.PositionSize", "Tamblet.PositionRotationSize",
                                           "Tamblet.PositionRotationSizeOffset", "Tamblet.PositionRotation",
                                           "Tamblet.Position"};
    // The whole unparsed type text must match, so a shortened or differently qualified name does
    // not count.
    for (const char* v : visTypes)
      if (type == v) return getElementVisString(item);
  } catch (const Failure&) {
  }
  return "";
}

std::vector<std::string> constructVisTypesList(const std::vector<Absyn::ElementItem>& items) {
  // Texts in item order; the list of the last item first, each earlier item
  // joined by the union (the list so far reversed, then its text).
  std::vector<std::string> texts;
  texts.reserve(items.size());
  // Runs forwards, so the "names:" lines come out in item order although the list is built from
  // the back.
  for (const Absyn::ElementItem& item : items) texts.push_back(getNameFromElementIfVisType(item));
  std::vector<std::string> list;
  // The last text starts the list without a union. By the rule above, distinct texts A, B, C give
  // [C], then [C, B], then [B, C, A].
  for (auto it = texts.rbegin(); it != texts.rend(); ++it)
    list = it == texts.rbegin() ? std::vector<std::string>{*it} : Util::listUnion(list, std::vector<std::string>{*it});
  return list;
}

std::string getElementsOfVisType(const Absyn::Path& path, const Absyn::Program& program) {
  const Absyn::Class cls = getPathedClassInProgram(path, program);
  // Only a class with a plain parts body is accepted; a class that extends its base by name fails
  // here.
  const auto& parts = cls->body.as<Absyn::PARTS>().classParts;
  const std::vector<std::string> pub = constructVisTypesList(getPublicList(parts));
  const std::vector<std::string> prot = constructVisTypesList(getProtectedList(parts));
  std::string text;
  const std::vector<std::string> all = Util::listUnion(pub, prot);
  // The separator depends on the index, not on the text: entries "" and "a:T" give a text that
  // starts with a newline.
  for (size_t i = 0; i < all.size(); ++i) text += (i ? "\n" : "") + all[i];
  print("elementsofvistype:\n" + text);
  return text;
}

}  // namespace Interactive

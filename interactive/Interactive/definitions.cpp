// The definitions listing of getDefinitions: packages with their contents,
// functions with their inputs and outputs, records with their fields, type
// aliases, uniontypes, metarecords and replaceable polymorphic types, as one
// parenthesised text built in the print buffer (whose previous contents are
// kept).
#include "frontend/MetaUtil.hpp"
#include "interactive/Interactive/query.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"

namespace Interactive {

namespace {

// The delimiter goes between neighbours only, so an empty list gives an empty text and a single
// text comes back bare. An empty text inside the list keeps its place and leaves two delimiters
// side by side.
std::string delimited(const std::vector<std::string>& texts, const std::string& delimiter) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) out += (i ? delimiter : "") + texts[i];
  return out;
}

std::vector<std::string> withParts(std::vector<std::string> head, const std::vector<std::string>& parts) {
  head.insert(head.end(), parts.begin(), parts.end());
  return head;
}

// Accepts one shape, a type defined as polymorphic<Any> without array dimensions, and fails for
// anything else. contentTexts catches that failure, so another replaceable class simply has no
// entry in the listing.
std::string replaceableClass(const Absyn::Class& cls) {
  const auto* d = cls->body.is<Absyn::DERIVED>();
  const auto* ta = d ? d->typeSpec.is<Absyn::TPATH_ARGS>() : nullptr;
  if (!cls->restriction.is<Absyn::R_TYPE>() || !ta || ta->arrayDim || ta->typeSpecs.size() != 1) fail();
  const auto* id = ta->path.is<Absyn::IDENT>();
  const auto* arg = ta->typeSpecs.front().is<Absyn::TPATH>();
  const auto* argId = arg ? arg->path.is<Absyn::IDENT>() : nullptr;
  if (!id || id->name != "polymorphic" || !argId || argId->name != "Any" || arg->arrayDim) fail();
  return "(replaceable type " + cls->name + ")";
}

// Works as a filter as well as a prefix, since its failure makes contentTexts drop the whole
// declaration. With addFunctions a component that is neither input nor output is dropped; without
// it a constant is dropped and the rest get no prefix.
std::string directionString(Absyn::Direction direction, Absyn::Variability variability, bool addFunctions) {
  if (addFunctions) {
    if (direction == Absyn::Direction::INPUT) return "input ";
    if (direction == Absyn::Direction::OUTPUT) return "output ";
    fail();
  }
  if (variability == Absyn::Variability::CONST) fail();
  return "";
}

// Adds the dimensions held by the attributes to those written on the type: one in the attributes
// and two on the type path give 3.
long dimensions(const Absyn::TypeSpec& typeSpec, const Absyn::ElementAttributes& attr) {
  long n = static_cast<long>(attr.arrayDim.size());
  if (const auto* tp = typeSpec.is<Absyn::TPATH>()) n += tp->arrayDim ? static_cast<long>(tp->arrayDim->size()) : 0;
  if (const auto* ta = typeSpec.is<Absyn::TPATH_ARGS>()) n += ta->arrayDim ? static_cast<long>(ta->arrayDim->size()) : 0;
  return n;
}

std::vector<std::string> contentTexts(const std::vector<Absyn::ElementItem>& items, bool addFunctions, bool isPublic);

// Ends the list with the closing parenthesis whose opening one stands in the caller's head, so a
// class without elements still closes. Sections other than public and protected leave t empty and
// add nothing.
std::vector<std::string> partTexts(const std::vector<Absyn::ClassPart>& parts, bool addFunctions) {
  std::vector<std::string> out;
  for (const Absyn::ClassPart& part : parts) {
    std::vector<std::string> t;
    if (const auto* p = part.is<Absyn::PUBLIC>()) t = contentTexts(p->contents, addFunctions, true);
    if (const auto* p = part.is<Absyn::PROTECTED>()) t = contentTexts(p->contents, addFunctions, false);
    out.insert(out.end(), t.begin(), t.end());
  }
  out.push_back(")");
  return out;
}

std::vector<std::string> contentTexts(const std::vector<Absyn::ElementItem>& items, bool addFunctions, bool isPublic) {
  std::vector<std::string> out;
  for (const Absyn::ElementItem& item : items) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    if (!el) continue;
    // Failures are caught inside the loop, so an item that cannot be listed does not stop the
    // items after it.
    try {
      if (const auto* cd = el->specification.is<Absyn::CLASSDEF>()) {
        if (cd->replaceable_) {
          out.push_back(replaceableClass(cd->class_));
        } else {
          // The call back into getDefinitionsClass lists nested packages to any depth. Local
          // classes are taken from protected sections too, whereas extends clauses and components
          // need isPublic.
          out.push_back(getDefinitionsClass(cd->class_, addFunctions));
        }
      } else if (const auto* ext = el->specification.is<Absyn::EXTENDS>()) {
        if (!addFunctions && isPublic) out.push_back("(extends " + Absyn::pathString(ext->path) + ")");
      } else if (const auto* comps = el->specification.is<Absyn::COMPONENTS>()) {
        if (!isPublic) continue;
        // Computed before the first component is pushed, so a refused direction leaves no part of
        // the declaration in out.
        const std::string dir = directionString(comps->attributes.direction, comps->attributes.variability, addFunctions);
        const std::string type = getDefinitionTypeSpecPathString(comps->typeSpec);
        const long n = dimensions(comps->typeSpec, comps->attributes);
        for (const Absyn::ComponentItem& ci : comps->components) {
          const std::string d =
              n == 0 ? "" : "[" + std::to_string(n + static_cast<long>(ci.component.arrayDim.size()));
          out.push_back("(" + dir + d + type + " " + ci.component.name + ")");
        }
      }
    } catch (const Failure&) {
    }
  }
  return out;
}

}  // namespace

void printWithNewline(const std::string& text) {
  PrintBuffer::append(text);
  PrintBuffer::append("\n");
}

// Leaves array dimensions out; the callers count them with dimensions. Type arguments are rendered
// recursively, so a list of lists of Integer comes out as list<list<Integer>>.
std::string getDefinitionTypeSpecPathString(const Absyn::TypeSpec& typeSpec) {
  if (const auto* tp = typeSpec.is<Absyn::TPATH>()) return Absyn::pathString(tp->path);
  const auto& ta = typeSpec.as<Absyn::TPATH_ARGS>();
  if (ta.typeSpecs.empty()) return Absyn::pathString(ta.path);
  std::vector<std::string> args;
  for (const Absyn::TypeSpec& t : ta.typeSpecs) args.push_back(getDefinitionTypeSpecPathString(t));
  return Absyn::pathString(ta.path) + "<" + delimited(args, ",") + ">";
}

// The restriction tests also ask for a body with sections, so a function or package defined by a
// short definition passes them and is listed as a type alias further down. A class that matches
// nothing yields an empty text.
std::string getDefinitionsClass(const Absyn::Class& cls, bool addFunctions) {
  const std::string& name = cls->name;
  const Absyn::Restriction& r = cls->restriction;
  const auto* parts = cls->body.is<Absyn::PARTS>();
  if (r.is<Absyn::R_FUNCTION>() && parts) {
    // Comes before the addFunctions test, so a partial function is listed in both modes, without
    // its inputs and outputs.
    if (cls->partialPrefix) return "(partial function " + name + " )";
    // A function f with an input and an output gives "(function f (input Real x) (output Real y)
    // )".
    if (addFunctions) return delimited(withParts({"(function", name}, partTexts(parts->classParts, true)), " ");
    return "";
  }
  // The name is joined to the keyword in one text because the delimiter is a newline, which would
  // otherwise put it on a line of its own.
  if (r.is<Absyn::R_PACKAGE>() && parts)
    return delimited(withParts({"(package " + name}, partTexts(parts->classParts, addFunctions)), "\n");
  // Passes false whatever addFunctions is: with true, directionString would refuse the fields that
  // have no direction.
  if (r.is<Absyn::R_RECORD>() && parts)
    return delimited(withParts({"(record", name}, partTexts(parts->classParts, false)), " ");
  if (const auto* mr = r.is<Absyn::R_METARECORD>(); mr && parts)
    return delimited(withParts({"(metarecord", name, std::to_string(mr->index), Absyn::pathLastIdent(mr->name)},
                               partTexts(parts->classParts, false)),
                     " ");
  if (r.is<Absyn::R_UNIONTYPE>() && parts) return "(uniontype " + name + " )";
  if (const auto* d = cls->body.is<Absyn::DERIVED>()) {
    long n = 0;
    try {
      n = dimensions(d->typeSpec, d->attributes);
    } catch (const Failure&) {
    }
    const std::string dims = n == 0 ? "" : "[" + std::to_string(n);
    return "(type " + name + " " + dims + getDefinitionTypeSpecPathString(d->typeSpec) + " )";
  }
  return "";
}

std::string getDefinitions(const Absyn::Program& program, bool addFunctions) {
  // Runs before the print buffer is saved and cleared, so a failure here leaves nothing to
  // restore.
  const Absyn::Program p = MetaUtil::createMetaClassesInProgram(program);
  const std::string old = PrintBuffer::contents();
  PrintBuffer::clear();
  std::string result;
  try {
    PrintBuffer::append("\"(\n");
    // A class with an empty text still adds its newline, so a function left out of the listing
    // shows as an empty line.
    for (const Absyn::Class& c : p->classes) printWithNewline(getDefinitionsClass(c, addFunctions));
    PrintBuffer::append("\n)\"");
    result = PrintBuffer::contents();
  } catch (...) {
    // The buffer is shared, so its old contents must go back on this path too before the exception
    // travels on.
    PrintBuffer::clear();
    PrintBuffer::append(old);
    throw;
  }
  PrintBuffer::clear();
  PrintBuffer::append(old);
  return result;
}

}  // namespace Interactive

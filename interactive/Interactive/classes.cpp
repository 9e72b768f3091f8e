// What kind of class a name denotes and how it is described: the
// restriction keyword, the kind predicates, the primitive-type test, and the
// class information, attributes and source position replies.
#include "model/Dump.hpp"
#include "interactive/Interactive.hpp"
#include "base/Union.hpp"

namespace Interactive {

namespace {

// The class is stored in the caller's holder so that the pointer returned stays valid after the
// call; it must not outlive the holder. A failed lookup becomes null.
const Absyn::Class* classOf(const Absyn::ComponentRef& cref, const Absyn::Program& program, Absyn::Class& holder) {
  try {
    holder = getPathedClassInProgram(Absyn::crefToPath(cref), program);
    return &holder;
  } catch (const Failure&) {
    return nullptr;
  }
}

// True when the class has one of the listed restrictions. An unknown class gives false instead of
// failing, and the predicates below inherit this.
template <typename... Rs>
bool hasRestriction(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  Absyn::Class holder;
  const Absyn::Class* c = classOf(cref, program, holder);
  return c && ((*c)->restriction.is<Rs>() || ...);
}

std::string boolText(bool b) { return b ? "true" : "false"; }

std::string readOnlyText(const Absyn::Info& info) { return selectString(info.isReadOnly, "readonly", "writable"); }

// Start line, start column, end line, end column: a class from 3:1 to 9:12 gives "3,1,9,12".
std::string positionText(const Absyn::Info& info) {
  return std::to_string(info.lineNumberStart) + "," + std::to_string(info.columnNumberStart) + "," +
         std::to_string(info.lineNumberEnd) + "," + std::to_string(info.columnNumberEnd);
}

}  // namespace

std::string selectString(bool condition, const std::string& ifTrue, const std::string& ifFalse) {
  return condition ? ifTrue : ifFalse;
}

// The delimiter appears only between two non-empty texts: "a" and "" give "a", and two empty texts
// give an empty one.
std::string appendNonEmptyStrings(const std::string& first, const std::string& second, const std::string& delimiter) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + delimiter + second;
}

// Unlike the kind predicates, this lets a failed class lookup reach the caller.
std::string getClassRestriction(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  const Absyn::Class c = getPathedClassInProgram(Absyn::crefToPath(cref), program);
  return "\"" + Dump::unparseRestrictionStr(c->restriction) + "\"";
}

bool isModel(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  return hasRestriction<Absyn::R_MODEL>(cref, program);
}
bool isBlock(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  return hasRestriction<Absyn::R_BLOCK>(cref, program);
}
bool isRecord(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  return hasRestriction<Absyn::R_RECORD>(cref, program);
}
// Expandable connectors count as connectors too, hence the two restrictions.
bool isConnector(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  return hasRestriction<Absyn::R_CONNECTOR, Absyn::R_EXP_CONNECTOR>(cref, program);
}
bool isClass(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  return hasRestriction<Absyn::R_CLASS>(cref, program);
}
bool isType(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  return hasRestriction<Absyn::R_TYPE>(cref, program);
}
bool isPackage(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  return hasRestriction<Absyn::R_PACKAGE>(cref, program);
}
bool isFunction(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  return hasRestriction<Absyn::R_FUNCTION>(cref, program);
}

// Follows short definitions until it meets a type or a predefined type. It returns true or fails,
// and never returns false, so callers must catch Failure to get a "no".
bool isPrimitiveClass(const Absyn::Class& cls, const Absyn::Program& program) {
  // The chain of short class definitions followed so far, by the paths their
  // bases were found under: a class met again is not primitive, so a cycle
  // (class X = X, or X = Y with Y = X) ends instead of recursing forever.
  std::vector<Absyn::Path> chain;
  Absyn::Class c = cls;
  while (true) {
    const Absyn::Restriction& r = c->restriction;
    if (r.is<Absyn::R_TYPE>() || r.is<Absyn::R_PREDEFINED_INT>() || r.is<Absyn::R_PREDEFINED_REAL>() ||
        r.is<Absyn::R_PREDEFINED_STRING>() || r.is<Absyn::R_PREDEFINED_BOOL>())
      return true;
    const auto* d = c->body.is<Absyn::DERIVED>();
    const auto* tp = d ? d->typeSpec.is<Absyn::TPATH>() : nullptr;
    // Only a short definition declared with the plain "class" restriction is followed; a model or
    // a class with a full body ends the search here.
    if (!r.is<Absyn::R_CLASS>() || !tp) fail();
    // The base is looked up relative to the class that names it, so the scope moves along with
    // each step.
    auto [base, found] = lookupClassdef(tp->path, Absyn::IDENT{c->name}, program);
    // For X = Y with Y = X, started at X: Y is found and recorded, then X, and the third step
    // finds Y again and fails. The check must come before the path is recorded, or each base would
    // match itself.
    for (const Absyn::Path& seen : chain)
      if (Absyn::pathString(seen) == Absyn::pathString(found)) fail();
    chain.push_back(found);
    c = base;
  }
}

bool isPrimitive(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  try {
    const Absyn::Class c = getPathedClassInProgram(Absyn::crefToPath(cref), program);
    if (isPrimitiveClass(c, program)) return true;
  } catch (const Failure&) {
  }
  // Reached when the class is unknown or not primitive by its definition, so the four built-in
  // names are recognised even if the program holds no class for them. A qualified name gets no
  // such second chance.
  if (const auto* id = cref.is<Absyn::CREF_IDENT>())
    return id->name == "Real" || id->name == "String" || id->name == "Boolean" || id->name == "Integer";
  return false;
}

// Only a short definition of a type path can have dimensions here: subscripts 3 and 2 give
// "{3,2}". Other bodies, and a failure while printing, give "{}".
std::string getClassDimensions(const Absyn::ClassDef& body) {
  const auto* d = body.is<Absyn::DERIVED>();
  const auto* tp = d ? d->typeSpec.is<Absyn::TPATH>() : nullptr;
  if (!tp || !tp->arrayDim) return "{}";
  try {
    std::string out;
    for (const Absyn::Subscript& s : *tp->arrayDim) out += (out.empty() ? "" : ",") + Dump::printSubscriptStr(s);
    return "{" + out + "}";
  } catch (const Failure&) {
    return "{}";
  }
}

std::string getClassInformation(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  const Absyn::Class c = getPathedClassInProgram(Absyn::crefToPath(cref), program);
  const Absyn::Info& info = c->info;
  // The reply depends on field order: restriction, comment, file, the three prefix flags, the
  // position group and the dimensions. The comment is inserted just as getClassComment returns it,
  // while restriction and file name get their quotes here.
  return "{\"" + Dump::unparseRestrictionStr(c->restriction) + "\"," + getClassComment(c->body) + ",\"" +
         info.fileName.str() + "\",{" + boolText(c->partialPrefix) + "," + boolText(c->finalPrefix) + "," +
         boolText(c->encapsulatedPrefix) + "},{\"" + readOnlyText(info) + "\"," + positionText(info) + "}," +
         getClassDimensions(c->body) + "}";
}

std::string getClassAttributes(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  const Absyn::Class c = getPathedClassInProgram(Absyn::crefToPath(cref), program);
  const Absyn::Info& info = c->info;
  // Carries much the same facts as getClassInformation but as named fields, without dimensions and
  // with the restriction text from restrString.
  return "{ rec(name=\"" + c->name + "\", partial=" + boolText(c->partialPrefix) + ", final=" +
         boolText(c->finalPrefix) + ", encapsulated=" + boolText(c->encapsulatedPrefix) +
         ", restriction=" + Absyn::restrString(c->restriction) + ", comment=" + getClassComment(c->body) +
         ", file=\"" + info.fileName.str() + "\", readonly=\"" + readOnlyText(info) +
         "\", startLine=" + std::to_string(info.lineNumberStart) +
         ", startColumn=" + std::to_string(info.columnNumberStart) +
         ", endLine=" + std::to_string(info.lineNumberEnd) + ", endColumn=" + std::to_string(info.columnNumberEnd) +
         ") }";
}

std::string getCrefInfo(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  try {
    const Absyn::Class c = getPathedClassInProgram(Absyn::crefToPath(cref), program);
    // No field is quoted here, unlike in getClassInformation, and a failure gives the text "Error"
    // instead of reaching the caller.
    return "{" + c->info.fileName.str() + "," + readOnlyText(c->info) + "," + positionText(c->info) + "}";
  } catch (const Failure&) {
    return "Error";
  }
}

std::string listClass(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  const Absyn::Class c = getPathedClassInProgram(Absyn::crefToPath(cref), program);
  // The unparser takes a whole program, so the class is wrapped as the only one of a temporary
  // top-level program with zero time stamps.
  return Dump::unparseStr(Absyn::PROGRAM{{c}, Absyn::TOP{}, Absyn::TimeStamp{0.0, 0.0}});
}

// An unknown class gives "Error" in place of a file name, so callers have to tell the two apart.
std::string getSourceFile(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  try {
    return Absyn::classFilename(getPathedClassInProgram(Absyn::crefToPath(cref), program));
  } catch (const Failure&) {
    return "Error";
  }
}

}  // namespace Interactive

// Classes, their sections, element specifications, restrictions, prefixes,
// source information and time stamps.
#include <ostream>

#include "model/Absyn.hpp"
#include "model/Absyn/internal.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"

namespace Absyn {

namespace {
// The fields are last build time, then last edit time, so a new stamp reads as built at 0.0 and
// edited at 1.0: the edit is later than the build.
const TimeStamp newTimeStamp{0.0, 1.0};

// Copies the node behind the handle and swaps the body in the copy, so cls itself is untouched.
// Name, info and all other fields carry over.
Class withBody(const Class& cls, ClassDef body) {
  CLASS c = *cls.operator->();
  c.body = std::move(body);
  return c;
}
}  // namespace

// constinit forces compile-time initialisation, so other static initialisers can use this value
// whatever order they run in.
constinit const Info dummyInfo{FileName(), false, 0, 0, 0, 0, TimeStamp{0.0, 0.0}};

// The pointer goes straight into std::string, so it must not be null.
FileName::FileName(const char* name) : FileName(std::string(name)) {}

FileName::FileName(std::string name)
    : text_(name.empty() ? nullptr : std::make_shared<const Text>(Text{std::move(name), ""})) {}

// An empty name decides alone: text_ stays null and the absolute path is dropped, even when one
// was given.
FileName::FileName(std::string name, std::string absolute)
    : text_(name.empty() ? nullptr : std::make_shared<const Text>(Text{std::move(name), std::move(absolute)})) {}

// The static string lets callers receive a reference that outlives the call.
const std::string& FileName::noText() {
  static const std::string none;
  return none;
}

std::ostream& operator<<(std::ostream& os, const FileName& name) { return os << name.str(); }

std::string getClassName(const Class& cls) { return cls->name; }

Path className(const Class& cls) { return IDENT{cls->name}; }

std::string classFilename(const Class& cls) { return cls->info.fileName; }

std::string classFileOnDisk(const Class& cls) { return cls->info.fileName.absolute(); }

// Replaces the whole info, not only the file name: the old flag and four numbers are reset to
// false and 0.
Class setClassFilename(const Class& cls, const std::string& fileName, const TimeStamp& buildTimes) {
  CLASS c = *cls.operator->();
  c.info = INFO{fileName, false, 0, 0, 0, 0, buildTimes};
  return c;
}

// Also resets info to dummyInfo, so the source file and time stamps are lost. Use renameClass to
// keep them.
Class setClassName(const Class& cls, const std::string& name) {
  CLASS c = *cls.operator->();
  c.name = name;
  c.info = dummyInfo;
  return c;
}

Class renameClass(const std::string& name, const Class& cls) {
  CLASS c = *cls.operator->();
  c.name = name;
  return c;
}

// An empty result can mean either a PARTS body without sections or another kind of body.
std::vector<ClassPart> getClassParts(const Class& cls) {
  if (auto p = cls->body.is<PARTS>()) return p->classParts;
  return {};
}

// Needs a PARTS body, unlike getClassParts, which accepts any. The comment of the old body is
// kept.
Class setClassParts(const std::vector<ClassPart>& parts, const Class& cls) {
  const PARTS& p = cls->body.as<PARTS>();
  return withBody(cls, PARTS{parts, p.comment});
}

// With duplicate names the first match in the list wins; no match ends in fail().
Class getClassByName(const std::string& name, const std::vector<Class>& classes) {
  for (const Class& c : classes)
    if (c->name == name) return c;
  fail();
}

Path lastClassname(const Program& program) {
  // back() on an empty vector is undefined, so the check must come first.
  require(!program->classes.empty());
  return IDENT{program->classes.back()->name};
}

std::vector<ElementItem> getPublicElementsFromClassParts(const std::vector<ClassPart>& parts) {
  std::vector<ElementItem> out;
  for (const ClassPart& part : parts)
    if (auto p = part.is<PUBLIC>()) out.insert(out.end(), p->contents.begin(), p->contents.end());
  return out;
}

std::vector<AlgorithmItem> getAlgorithmItems(const Class& cls) {
  if (auto p = cls->body.is<PARTS>()) return getAlgorithmItems2(p->classParts);
  return {};
}

// Joins the sections in source order into one flat list, so the borders between them are not kept.
// Parts of other kinds are skipped.
std::vector<AlgorithmItem> getAlgorithmItems2(const std::vector<ClassPart>& parts) {
  std::vector<AlgorithmItem> out;
  for (const ClassPart& part : parts)
    if (auto a = part.is<ALGORITHMS>()) out.insert(out.end(), a->contents.begin(), a->contents.end());
  return out;
}

// A class whose body is not PARTS comes back unchanged rather than failing.
Class setAlgorithmItems(const std::vector<AlgorithmItem>& items, const Class& cls) {
  auto p = cls->body.is<PARTS>();
  if (!p) return cls;
  return withBody(cls, PARTS{setAlgorithmItems2(items, p->classParts), p->comment});
}

// Keeps the number and order of parts. Each ALGORITHMS part receives the full item list; if there
// is none, the items are not stored, as no section is added.
std::vector<ClassPart> setAlgorithmItems2(const std::vector<AlgorithmItem>& items,
                                          const std::vector<ClassPart>& parts) {
  std::vector<ClassPart> out;
  out.reserve(parts.size());
  for (const ClassPart& part : parts) {
    if (part.is<ALGORITHMS>())
      out.push_back(ALGORITHMS{items});
    else
      out.push_back(part);
  }
  return out;
}

Ident elementSpecName(const ElementSpec& spec) {
  if (auto c = spec.is<CLASSDEF>()) return c->class_->name;
  if (auto c = spec.is<COMPONENTS>()) {
    // One name can only stand for one component, so a declaration listing two or more, or none, is
    // rejected.
    require(c->components.size() == 1);
    return c->components.front().component.name;
  }
  if (spec.is<EXTENDS>()) internal::printOut("#- Absyn.elementSpecName EXTENDS\n");
  fail();
}

bool isPackageRestriction(const Restriction& restriction) { return restriction.is<R_PACKAGE>() != nullptr; }

std::string restrString(const Restriction& restriction) {
  // Switches on the constructor alone, so data held inside a restriction does not affect the text.
  // Kinds without a case fail.
  switch (restriction.ctor()) {
    case ctorIndex<Restriction, R_CLASS>(): return "CLASS";
    case ctorIndex<Restriction, R_MODEL>(): return "MODEL";
    case ctorIndex<Restriction, R_RECORD>(): return "RECORD";
    case ctorIndex<Restriction, R_BLOCK>(): return "BLOCK";
    case ctorIndex<Restriction, R_CONNECTOR>(): return "CONNECTOR";
    case ctorIndex<Restriction, R_EXP_CONNECTOR>(): return "EXPANDABLE CONNECTOR";
    case ctorIndex<Restriction, R_TYPE>(): return "TYPE";
    case ctorIndex<Restriction, R_PACKAGE>(): return "PACKAGE";
    case ctorIndex<Restriction, R_FUNCTION>(): return "FUNCTION";
    case ctorIndex<Restriction, R_PREDEFINED_INT>(): return "PREDEFINED_INT";
    case ctorIndex<Restriction, R_PREDEFINED_REAL>(): return "PREDEFINED_REAL";
    case ctorIndex<Restriction, R_PREDEFINED_STRING>(): return "PREDEFINED_STRING";
    case ctorIndex<Restriction, R_PREDEFINED_BOOL>(): return "PREDEFINED_BOOL";
    case ctorIndex<Restriction, R_UNIONTYPE>(): return "UNIONTYPE";
    default: fail();
  }
}

void printRestr(const Restriction& restriction) { PrintBuffer::append(restrString(restriction)); }

// INNEROUTER counts as both, so isInner and isOuter can be true for the same value.
bool isInner(InnerOuter io) { return io == InnerOuter::INNER || io == InnerOuter::INNEROUTER; }

bool isOuter(InnerOuter io) { return io == InnerOuter::OUTER || io == InnerOuter::INNEROUTER; }

// Flow and stream are set if either side sets them, while variability and array dimensions come
// from attributes alone. Conflicting directions make the whole merge fail.
std::optional<ElementAttributes> mergeElementAttributes(
    const ElementAttributes& attributes, const std::optional<ElementAttributes>& typeAttributes) {
  if (!typeAttributes) return attributes;
  const ATTR& other = *typeAttributes;
  return ATTR{attributes.flowPrefix || other.flowPrefix, attributes.streamPrefix || other.streamPrefix,
              attributes.variability, propagateAbsynDirection(attributes.direction, other.direction),
              attributes.arrayDim};
}

// BIDIR is neutral and yields to the other direction; equal directions stay as they are. Two
// different directions that are both not BIDIR print a message and fail.
Direction propagateAbsynDirection(Direction d1, Direction d2) {
  if (d1 == Direction::BIDIR) return d2;
  if (d2 == Direction::BIDIR || d1 == d2) return d1;
  internal::printOut(" failure in propagateAbsynDirection, inner outer mismatch");
  fail();
}

Info emptyClassInfo() { return dummyInfo; }

std::string getFileNameFromInfo(const Info& info) { return info.fileName; }

// Works on a copy and keeps the last edit time.
Info setBuildTimeInInfo(double buildTime, const Info& info) {
  Info out = info;
  out.buildTimes = TIMESTAMP{buildTime, info.buildTimes.lastEditTime};
  return out;
}

TimeStamp getNewTimeStamp() { return newTimeStamp; }

TimeStamp setTimeStampEdit(const TimeStamp& ts, double editTime) { return TIMESTAMP{ts.lastBuildTime, editTime}; }

TimeStamp setTimeStampBuild(const TimeStamp& ts, double buildTime) {
  return TIMESTAMP{buildTime, ts.lastEditTime};
}

// Sets just one of the two times to the current time. At time 9, a stamp with build 5 and edit 7
// becomes 5 and 9 when edit is true, or 9 and 7 when it is false.
TimeStamp setTimeStampBool(const TimeStamp& ts, bool edit) {
  double now = System::getCurrentTime();
  return edit ? setTimeStampEdit(ts, now) : setTimeStampBuild(ts, now);
}

}  // namespace Absyn

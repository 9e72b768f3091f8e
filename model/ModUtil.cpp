/*
 * Compares class paths, turns them into text and answers questions about inner/outer prefixes. The
 * text functions share one walk, forEachIdent, which hands over each identifier with a flag for
 * the last one, so that separators stand only between names. The functions keep no state apart
 * from the flag that lets initModule do its work once.
 */
#include "model/ModUtil.hpp"

#include "model/Exp.hpp"
#include "model/Algorithm.hpp"
#include "model/DAE.hpp"
#include "model/SCode.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "util/Util.hpp"

namespace ModUtil {

namespace {
bool initialised = false;

// The result refers into p, so p must outlive it. The loop also removes several marks in a row.
const Absyn::Path& stripFullyQualified(const Absyn::Path& p) {
  const Absyn::Path* q = &p;
  while (auto fq = q->is<Absyn::FULLYQUALIFIED>()) q = &fq->path;
  return *q;
}

// Walks the identifiers of a path in order, dropping fully-qualified marks.
template <class F>
void forEachIdent(const Absyn::Path& path, F&& f) {
  const Absyn::Path* p = &path;
  for (;;) {
    if (auto fq = p->is<Absyn::FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (auto q = p->is<Absyn::QUALIFIED>()) {
      f(q->name, false);
      p = &q->path;
    } else {
      // A path ends in an IDENT, so f is called with true exactly once, as the final call.
      f(p->as<Absyn::IDENT>().name, true);
      return;
    }
  }
}
}  // namespace

void initModule() {
  if (initialised) return;
  // Set before the calls below, so that a module which calls back here during its own
  // initialisation returns at once instead of recursing.
  initialised = true;
  Util::initModule();
  SCode::initModule();
  ZubOptions::initModule();
  System::initModule();
  Exp::initModule();
  DAE::initModule();
  Absyn::initModule();
  Algorithm::initModule();
}

bool pathEqual(const Absyn::Path& a, const Absyn::Path& b) {
  return stripFullyQualified(a) == stripFullyQualified(b);
}

std::string pathString2(const Absyn::Path& path, const std::string& separator) {
  std::string out;
  forEachIdent(path, [&](const std::string& id, bool last) {
    out += id;
    if (!last) out += separator;
  });
  return out;
}

std::string pathString(const Absyn::Path& path) {
  // The separator follows a program option, so the same path gives A.b or A__b depending on that
  // setting.
  return ModUtil::pathString2(path, ZubOptions::modelicaOutput() ? "__" : ".");
}

std::string optPathString(const std::optional<Absyn::Path>& path) { return path ? ModUtil::pathString(*path) : ""; }

std::string pathStringReplaceDot(const Absyn::Path& path, const std::string& separator) {
  std::string out;
  forEachIdent(path, [&](const std::string& id, bool last) {
    // Doubling keeps a separator inside a name apart from one between names: with "_", A.b_c gives
    // A_b__c while A.b.c gives A_b_c.
    out += System::stringReplace(id, separator, separator + separator);
    if (!last) out += separator;
  });
  return out;
}

bool innerOuterEqual(Absyn::InnerOuter a, Absyn::InnerOuter b) { return a == b; }

bool isInner(Absyn::InnerOuter io) {
  return io == Absyn::InnerOuter::INNER || io == Absyn::InnerOuter::INNEROUTER;
}

bool isOuter(Absyn::InnerOuter io) {
  return io == Absyn::InnerOuter::OUTER || io == Absyn::InnerOuter::INNEROUTER;
}

// Unlike isOuter, this is false for INNEROUTER, for which isInner and isOuter both hold.
bool isPureOuter(Absyn::InnerOuter io) { return io == Absyn::InnerOuter::OUTER; }

bool isUnspecified(Absyn::InnerOuter io) { return io == Absyn::InnerOuter::UNSPECIFIED; }

bool typeSpecEqual(const Absyn::TypeSpec& a, const Absyn::TypeSpec& b) { return a == b; }

Absyn::Subscript makeSubscript(const Absyn::Exp& exp) { return Absyn::SUBSCRIPT{exp}; }

}  // namespace ModUtil

// The texts of component references and subscripts.
#include "model/Exp.hpp"
#include "base/ZubOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

// Without subscripts only the name is written, with no empty brackets. With them the result is
// x[1,:], or x_L1,:_R when modelicaOutput is set.
void appendSubscripts(std::string& out, const std::string& ident, const std::vector<Subscript>& subs) {
  out += ident;
  if (subs.empty()) return;
  const bool modelica = ZubOptions::modelicaOutput();
  out += modelica ? "_L" : "[";
  for (size_t i = 0; i < subs.size(); ++i) {
    if (i > 0) out += ',';
    // Slices and indices are both written as their bare expression, so the text does not tell them
    // apart.
    if (subs[i].is<WHOLEDIM>())
      out += ':';
    else if (auto s = subs[i].is<SLICE>())
      appendExpStr(out, s->exp);
    else
      appendExpStr(out, subs[i].as<INDEX>().exp);
  }
  out += modelica ? "_R" : "]";
}

// The identifiers of a reference joined by the separator, subscripts dropped.
std::string joinIdents(const ComponentRef& cref, const char* sep) {
  std::string out;
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) {
    out += q->ident;
    out += sep;
    c = &q->rest;
  }
  // The last name is added without a separator after it, so a single part gives just its name.
  out += c->as<CREF_IDENT>().ident;  // fails on WILD
  return out;
}

}  // namespace

// Qualifiers are joined with the separator that matches the subscript style: a[1].b is written
// that way, or as a_L1_R__b when modelicaOutput is set. A WILD end is written as "_", where
// crefStr fails.
void appendComponentRefStr(std::string& out, const ComponentRef& cref) {
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) {
    appendSubscripts(out, q->ident, q->subscripts);
    out += ZubOptions::modelicaOutput() ? "__" : ".";
    c = &q->rest;
  }
  if (auto i = c->is<CREF_IDENT>()) {
    appendSubscripts(out, i->ident, i->subscripts);
    return;
  }
  out += '_';
}

std::string printComponentRefStr(const ComponentRef& cref) {
  std::string out;
  appendComponentRefStr(out, cref);
  return out;
}

std::string printComponentRef2Str(const std::string& ident, const std::vector<Subscript>& subs) {
  std::string out;
  appendSubscripts(out, ident, subs);
  return out;
}

// Gives the same texts as appendSubscripts does for each subscript; the two must be kept in step.
std::string printSubscriptStr(const Subscript& sub) {
  if (sub.is<WHOLEDIM>()) return ":";
  if (auto s = sub.is<SLICE>()) return printExpStr(s->exp);
  return printExpStr(sub.as<INDEX>().exp);
}

std::string crefStr(const ComponentRef& cref) { return joinIdents(cref, "."); }

// Drops subscripts and does not depend on modelicaOutput: a[1].b gives a_b.
std::string crefModelicaStr(const ComponentRef& cref) { return joinIdents(cref, "_"); }

// Each part is followed by its type in brackets, so a.b comes out as "a [T] .b [U]" plus a line
// end, with T and U standing for the two types.
std::string debugPrintComponentRefTypeStr(const ComponentRef& cref) {
  std::string out;
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) {
    appendSubscripts(out, q->ident, q->subscripts);
    out += " [";
    out += typeString(q->type);
    out += "] ";
    out += ZubOptions::modelicaOutput() ? "__" : ".";
    c = &q->rest;
  }
  // WILD must be caught here, because the as<CREF_IDENT> below would fail on it.
  if (c->is<WILD>()) return out + "_\n";
  const CREF_IDENT& i = c->as<CREF_IDENT>();
  // The last identifier frames its subscripts with brackets whatever +m says.
  out += i.ident;
  if (!i.subscripts.empty()) {
    out += '[';
    out += printListStr(i.subscripts, printSubscriptStr, ",");
    out += ']';
  }
  out += " [";
  out += typeString(i.type);
  out += "]\n";
  return out;
}

std::string debugPrintComponentRefExp(const DAE::Exp& exp) {
  if (auto c = exp.is<CREF>()) return debugPrintComponentRefTypeStr(c->componentRef);
  if (auto a = exp.is<ARRAY>()) {
    std::string out = "{";
    // Elements are joined without a separator; each reference among them brings its own line end.
    // Nested arrays recurse, and other expressions go to printExpStr.
    for (const auto& e : a->elements) out += debugPrintComponentRefExp(e);
    return out + "}";
  }
  return printExpStr(exp);
}

}  // namespace Exp

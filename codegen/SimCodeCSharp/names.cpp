// Names of the C# target: references as identifiers, paths as one
// identifier, subscripts, type words and the temporaries' declarations.
#include "codegen/SimCodeCSharp/internal.hpp"
#include "model/ModUtil.hpp"
#include "platform/System.hpp"

#include <algorithm>

namespace SimCodeCSharp {

using namespace detail;

Text replaceDollarWorkaround(const Text& txt, const std::string& s) {
  return Tpl::writeStr(txt, System::stringReplace(System::stringReplace(s, "$DER", "Der_"), "$", ""));
}

namespace detail {

// A name as a C# identifier: a reserved word of C# as its verbatim form
// ("@is"), every other name as it is.
std::string csIdentifier(const std::string& name) {
  static const char* const reserved[] = {
      "abstract", "as",       "base",     "bool",      "break",      "byte",     "case",     "catch",
      "char",     "checked",  "class",    "const",     "continue",   "decimal",  "default",  "delegate",
      "do",       "double",   "else",     "enum",      "event",      "explicit", "extern",   "false",
      "finally",  "fixed",    "float",    "for",       "foreach",    "goto",     "if",       "implicit",
      "in",       "int",      "interface", "internal", "is",         "lock",     "long",     "namespace",
      "new",      "null",     "object",   "operator",  "out",        "override", "params",   "private",
      "protected", "public",  "readonly", "ref",       "return",     "sbyte",    "sealed",   "short",
      "sizeof",   "stackalloc", "static", "string",    "struct",     "switch",   "this",     "throw",
      "true",     "try",      "typeof",   "uint",      "ulong",      "unchecked", "unsafe",  "ushort",
      "using",    "virtual",  "void",     "volatile",  "while"};
  for (const char* r : reserved)
    if (name == r) return "@" + name;
  return name;
}

Text identifier(const Text& txt, const DAE::ComponentRef& cr) {
  return str(txt, csIdentifier(Tpl::textString(cref(Tpl::emptyTxt(), cr))));
}

}  // namespace detail

Text cref(const Text& txt, const DAE::ComponentRef& cr) {
  if (const auto* id = cr.is<DAE::CREF_IDENT>()) {
    try {
      return replaceDollarWorkaround(txt, id->ident);
    } catch (const Failure&) {
    }
  }
  return str(txt, "CREF_NOT_IDENT");
}

namespace detail {

namespace {

// The names of the method being written, innermost scope last.
std::vector<std::string>& methodNames() {
  static std::vector<std::string> names;
  return names;
}

// Names that any method can declare: the temporaries "_tmp" followed by
// digits, and the locals of the blocks of relations in the simulation.
bool isLocalName(const std::string& name) {
  static const char* const fixed[] = {"res1", "res2", "timeBackup", "statesBackup", "statesDerivativesBackup",
                                      "algebraicsBackup"};
  for (const char* f : fixed)
    if (name == f) return true;
  if (name.size() > 4 && name.compare(0, 4, "_tmp") == 0)
    return name.find_first_not_of("0123456789", 4) == std::string::npos;
  return false;
}

}  // namespace

MethodNames::MethodNames(std::initializer_list<const char*> names) : count_(names.size()) {
  for (const char* n : names) methodNames().emplace_back(n);
}

MethodNames::~MethodNames() { methodNames().resize(methodNames().size() - count_); }

Text varRef(const Text& txt, const DAE::ComponentRef& cr) {
  const Text name = identifier(Tpl::emptyTxt(), cr);
  if (cr.is<DAE::CREF_IDENT>()) {
    const std::string text = Tpl::textString(name);
    const auto& scope = methodNames();
    if (isLocalName(text) || std::find(scope.begin(), scope.end(), text) != scope.end())
      return Tpl::writeText(str(txt, "this."), name);
  }
  return Tpl::writeText(txt, name);
}

}  // namespace detail

namespace {

// A part of a path with "_" doubled, and what is no identifier in it (a
// function named through an array element, l[2].f) written as the C roads
// write it; the dots of a built-in's name (A.b_c) stay.
std::string identifierPart(const std::string& name) {
  std::string out;
  size_t start = 0;
  while (true) {
    const size_t dot = name.find('.', start);
    out += ModUtil::cName(System::stringReplace(name.substr(start, dot - start), "_", "__"));
    if (dot == std::string::npos) return out;
    out += '.';
    start = dot + 1;
  }
}

}  // namespace

Text underscorePath(const Text& txt, const Absyn::Path& path) {
  // A loop over the parts: "_" between them, a "_" inside a part doubled.
  Text t = txt;
  const Absyn::Path* p = &path;
  while (true) {
    if (const auto* fq = p->is<Absyn::FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (const auto* q = p->is<Absyn::QUALIFIED>()) {
      t = str(str(t, identifierPart(q->name)), "_");
      p = &q->path;
    } else if (const auto* id = p->is<Absyn::IDENT>()) {
      return Tpl::writeStr(t, identifierPart(id->name));
    } else {
      return txt;
    }
  }
}

Text underscorePrefix(const Text& txt, bool builtin) { return builtin ? txt : str(txt, "_"); }

Text crefSubscript(const Text& txt, const DAE::ComponentRef& cr) {
  if (const auto* id = cr.is<DAE::CREF_IDENT>()) {
    try {
      return subscripts(str(txt, csIdentifier(Tpl::textString(replaceDollarWorkaround(Tpl::emptyTxt(), id->ident)))),
                        id->subscripts);
    } catch (const Failure&) {
    }
  }
  return str(txt, "CREF_NOT_IDENT");
}

Text rhsCrefType(const Text& txt, const DAE::ExpType& ty) { return ty.is<DAE::ET_INT>() ? str(txt, "(int)") : txt; }

Text rhsCref(const Text& txt, const DAE::ComponentRef& cr, const DAE::ExpType& ty) {
  // The parts of a qualified reference one after the other, the cast before each.
  Text t = txt;
  const DAE::ComponentRef* c = &cr;
  try {
    while (const auto* q = c->is<DAE::CREF_QUAL>()) {
      t = str(Tpl::writeStr(rhsCrefType(t, ty), csIdentifier(q->ident)), ".");
      c = &q->rest;
    }
    if (const auto* id = c->is<DAE::CREF_IDENT>())
      return str(rhsCrefType(t, ty),
                 csIdentifier(Tpl::textString(replaceDollarWorkaround(Tpl::emptyTxt(), id->ident))));
  } catch (const Failure&) {
  }
  return str(txt, "rhsCref:ERROR");
}

Text subscript(const Text& txt, const DAE::Subscript& sub) {
  if (const auto* ix = sub.is<DAE::INDEX>())
    if (const auto* i = ix->exp.is<DAE::ICONST>()) return num(txt, i->value);
  return str(txt, "SUBSCRIPT_NOT_CONSTANT");
}

Text lm_76(const Text& txt, const std::vector<DAE::Subscript>& subs) {
  return eachElement(txt, subs, [](const Text& t, const DAE::Subscript& s) { return subscript(t, s); });
}

Text subscripts(const Text& txt, const std::vector<DAE::Subscript>& subs) {
  if (subs.empty()) return txt;
  Text t = iterate(str(txt, "["), iterOptions(Tpl::ST_STRING{","}),
                   [&](const Text& in) { return lm_76(in, subs); });
  return str(t, "]");
}

Text dotPath(const Text& txt, const Absyn::Path& path) {
  Text t = txt;
  const Absyn::Path* p = &path;
  while (true) {
    if (const auto* fq = p->is<Absyn::FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (const auto* q = p->is<Absyn::QUALIFIED>()) {
      t = str(Tpl::writeStr(t, q->name), ".");
      p = &q->path;
    } else if (const auto* id = p->is<Absyn::IDENT>()) {
      return Tpl::writeStr(t, id->name);
    } else {
      return txt;
    }
  }
}

Text expShortType(const Text& txt, const DAE::ExpType& ty) {
  // An array's word is its innermost element type's.
  const DAE::ExpType* t = &ty;
  while (const auto* a = t->is<DAE::ET_ARRAY>()) t = &a->elementType;
  if (t->is<DAE::ET_INT>()) return str(txt, "int");
  if (t->is<DAE::ET_REAL>()) return str(txt, "double");
  if (t->is<DAE::ET_BOOL>()) return str(txt, "bool");
  if (t->is<DAE::ET_STRING>()) return str(txt, "string");
  if (const auto* c = t->is<DAE::ET_COMPLEX>()) return underscorePath(str(txt, "/*struct*/"), c->path);
  if (t->is<DAE::ET_OTHER>()) return str(txt, "#complex#");
  return txt;
}

Text expTypeArray(const Text& txt, const DAE::ExpType& ty) { return str(expShortType(txt, ty), "[]"); }

TextPair tempDecl(const Text& txt, const std::string& typeStr, const Text& newVar) {
  Text name = Tpl::writeStr(str(newVar, "_tmp"), intString(System::tmpTick()));
  Text t = Tpl::writeText(str(Tpl::writeStr(txt, typeStr), " "), name);
  return {t, name};
}

}  // namespace SimCodeCSharp

// The functions file (C linkage block, include blocks, prototypes, record
// declarations, bodies), the include lines of external functions, and the
// searches for called functions and uniontype paths.
#include <algorithm>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "model/Types.hpp"
#include "frontend/Session.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "util/Debug.hpp"

namespace Codegen {

using namespace DAE;

// Writes the C text of a functions file into the print buffer and answers searches over functions
// and expressions. generateFunctions drives the printing: it opens the C linkage block, then the
// header pass and the body pass each build their C functions anew from the same elements through
// generateFunctionsElist, with record declarations printed in between. A list of already declared
// names goes in and comes back out of each generating step. The expression searches share one
// protocol: a selector either returns the matches of an expression or fails, and a failure sends
// getMatchingExps down into the subexpressions.
std::pair<std::vector<CFunction>, std::vector<std::string>> generateFunctionsElist(
    const std::vector<Element>& elements, const std::vector<std::string>& declared) {
  Debug::fprintln("cgtr", "generate_functions_elist");
  if (ZubOptions::debugFlag("cgtrdumpdae")) {
    Debug::fprintln("cgtrdumpdae", "Dumping DAE:");
    Debug::fcall("cgtrdumpdae", [](const DAElist& d) { DAEUtil::dump2(d); }, DAElist{elements, DAEUtil::avlTreeNew()});
  }
  // Other elements have to be dropped here, since generateFunction fails on anything but these two
  // kinds.
  std::vector<Element> functions;
  for (const Element& e : elements)
    if (e.is<FUNCTION>() || e.is<RECORD_CONSTRUCTOR>()) functions.push_back(e);
  return generateFunctionsElist2(functions, declared);
}

namespace {

// Returns the libraries to link and the names declared so far. generateFunctions keeps extending
// the second list while it prints the record types.
std::pair<std::vector<std::string>, std::vector<std::string>> functionHeaders(const DAElist& dae) {
  try {
    Debug::fprintln("cgtr", "generate_function_headers");
    auto [fns, declared] = generateFunctionsElist(dae.elements, {});
    // Without functions the list comes back as the empty one passed in, and no header markers are
    // written.
    if (fns.empty()) {
      Debug::fprintln("cgtr", "generate_function_headers (function reference)");
      cPrintIndentedList(declared, 0);
      return {{}, declared};
    }
    PrintBuffer::append("/* header part */\n");
    std::vector<std::string> libs = cPrintFunctionIncludes(fns);
    cPrintFunctionHeaders(fns);
    PrintBuffer::append("/* End of header part */\n");
    return {libs, declared};
  } catch (const Failure&) {
  }
  // Success returns inside the try, so this point is reached after a caught Failure. The trace
  // names this level and the failure goes on to the caller.
  Debug::fprint("failtrace", "# Codegen.generateFunctionHeaders failed\n");
  fail();
}

// Generates the functions a second time, again from an empty declared list, so that both passes
// work from the same input. The resulting list is dropped because the header pass has already
// returned it.
void functionBodies(const DAElist& dae) {
  try {
    Debug::fprintln("cgtr", "generate_function_bodies");
    auto fns = generateFunctionsElist(dae.elements, {}).first;
    if (fns.empty()) {
      Debug::fprintln("cgtr", "generate_function_bodies (nothing)");
      return;
    }
    PrintBuffer::append("\n/* Body */\n");
    cPrintFunctions(fns);
    PrintBuffer::append("/* End Body */\n");
    return;
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "# Codegen.generateFunctionBodies failed\n");
  fail();
}

}  // namespace

std::vector<std::string> generateFunctions(const DAElist& dae, const std::vector<Types::Type>& recordTypes) {
  try {
    // An external function in a language without a calling convention here
    // fails the whole file: it is named first, before any other function's
    // code could fail for a reason of its own.
    for (const DAE::Element& e : dae.elements)
      if (const auto* f = e.is<DAE::FUNCTION>())
        for (const DAE::FunctionDefinition& d : f->definitions)
          if (const auto* x = d.is<DAE::FUNCTION_EXT>(); x && x->externalDecl.language != "Java")
            generateExtFunctionName(x->externalDecl.name, x->externalDecl.language);
    // The signatures are set from the whole element list before either pass generates the code of
    // a single function.
    setFunctionSignatures(dae.elements);
    PrintBuffer::append("#ifdef __cplusplus\n");
    PrintBuffer::append("extern \"C\" {\n");
    PrintBuffer::append("#endif\n");
    PrintBuffer::append(packageConstantDefinitions());
    auto [libs, declared] = functionHeaders(dae);
    // Each round takes the names the previous one returned, beginning with those of the header
    // pass, so the generator knows which records the functions have already declared.
    for (const Types::Type& t : recordTypes) {
      auto [lines, d] = generateRecordDeclarations(t, declared);
      cPrintIndentedList(lines, 0);
      declared = std::move(d);
    }
    // These come after the record declarations, while the other package constants precede the
    // headers: C needs the complete struct before an object of that type can be defined.
    PrintBuffer::append(packageRecordConstantDefinitions());
    functionBodies(dae);
    PrintBuffer::append("\n");
    PrintBuffer::append("#ifdef __cplusplus\n");
    PrintBuffer::append("}\n");
    PrintBuffer::append("#endif\n");
    return libs;
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "# Codegen.generateFunctions failed\n");
  fail();
}

// The includes are the first result and the link arguments the second. A function without an
// annotation gets two empty lists.
std::pair<std::vector<std::string>, std::vector<std::string>> generateExtFunctionIncludes(
    const std::optional<Absyn::Annotation>& annotation) {
  if (!annotation) return {{}, {}};
  // A missing modification makes the lookup fail, which counts as absent, just like a modification
  // that carries no expression.
  auto lookup = [&](const std::string& name) -> std::optional<Absyn::Exp> {
    try {
      const Absyn::Modification m =
          Session::getModificationValue(annotation->elementArgs, Absyn::CREF_IDENT{name, {}});
      return m.expOption;
    } catch (const Failure&) {
    }
    return std::nullopt;
  };
  std::vector<std::string> libs, includes;
  if (auto l = lookup("Library")) libs = libraryLinkArguments(*l);
  // A value that is not a string literal adds no include. The literal still holds its quotes with
  // backslashes, so #include \"a.h\" has to become #include "a.h" to be valid C.
  if (auto i = lookup("Include"))
    if (const auto* s = i->is<Absyn::STRING>()) includes.push_back(System::stringReplace(s->value, "\\\"", "\""));
  return {includes, libs};
}

// Accepts one string or an array of strings; any other value gives no arguments. For example
// {"blas", "extra.o"} gives -lblas and extra.o.
std::vector<std::string> libraryLinkArguments(const Absyn::Exp& value) {
  if (const auto* s = value.is<Absyn::STRING>()) return {libraryLinkArgument(s->value)};
  const auto* a = value.is<Absyn::ARRAY>();
  if (!a) return {};
  std::vector<std::string> out;
  for (const Absyn::Exp& e : a->arrayExp) {
    const auto* s = e.is<Absyn::STRING>();
    // One entry that is not a string discards the entries collected before it, so the result is
    // the complete array or nothing.
    if (!s) return {};
    out.push_back(libraryLinkArgument(s->value));
  }
  return out;
}

// Turns a bare library name into a linker option and passes on unchanged what is already an
// option, a path, a file name or several words. So m becomes -lm, while -lm, libm.a and "a b" stay
// as they are. The empty string also stays empty.
std::string libraryLinkArgument(const std::string& library) {
  auto endsWith = [&](const std::string& end) {
    // The size test comes first so that the subtraction cannot wrap around on a name shorter than
    // the suffix.
    return library.size() > end.size() && library.compare(library.size() - end.size(), end.size(), end) == 0;
  };
  const bool plain = !library.empty() && library.front() != '-' &&
                     library.find_first_of("/ \t\n\r") == std::string::npos && !endsWith(".a") &&
                     !endsWith(".so") && !endsWith(".o");
  return plain ? "-l" + library : library;
}

// Lists each function element with an external definition once, in element order; the break stops
// a second external definition from adding the path again.
std::vector<Absyn::Path> externalFunctionPaths(const std::vector<DAE::Element>& elements) {
  std::vector<Absyn::Path> out;
  for (const DAE::Element& e : elements)
    if (const auto* f = e.is<DAE::FUNCTION>())
      for (const DAE::FunctionDefinition& d : f->definitions)
        if (d.is<DAE::FUNCTION_EXT>()) {
          out.push_back(f->path);
          break;
        }
  return out;
}

// A class a package inherits is in the file of the class that declares it.
std::vector<std::string> classFileDirectories(const std::vector<Absyn::Path>& paths, const Absyn::Program& program,
                                              const std::string& base) {
  std::vector<std::string> out;
  for (const Absyn::Path& path : paths) {
    // A path whose class cannot be found gives no file and is skipped instead of failing the whole
    // list.
    std::optional<std::string> file =
        tryCall([&] { return std::string(Session::definingClassInProgram(path, program)->info.fileName); });
    if (!file) continue;
    const size_t last = file->rfind('/');
    if (last == std::string::npos) continue;
    // A file directly under the root keeps "/" as its directory, since cutting at position 0 would
    // leave an empty string. The directory is therefore never empty and front() below is valid.
    // For example lib/a.mo gives lib, and with the base /w it becomes /w/lib.
    std::string dir = last == 0 ? "/" : file->substr(0, last);
    if (!base.empty() && dir.front() != '/') dir = base + "/" + dir;
    // The linear search keeps the directories in the order they were first met, which a set would
    // lose.
    if (std::find(out.begin(), out.end(), dir) == out.end()) out.push_back(std::move(dir));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Searches.

std::vector<DAE::Exp> getMatchingExpsList(const std::vector<DAE::Exp>& exps, Selector selector) {
  // Matches are joined in the order of the expressions, and repeated ones are kept.
  std::vector<DAE::Exp> out;
  for (const DAE::Exp& e : exps) {
    std::vector<DAE::Exp> r = getMatchingExps(e, selector);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// Finds the matches in an expression and below it. When the selector returns, even with an empty
// list, its answer is final and no subexpression is visited here, so a selector that matches must
// search its own children. When it fails, the cases below choose the children to search.
std::vector<DAE::Exp> getMatchingExps(const DAE::Exp& exp, Selector selector) {
  try {
    return selector(exp);
  } catch (const Failure&) {
  }
  try {
    auto one = [&](const DAE::Exp& x) { return getMatchingExps(x, selector); };
    auto many = [&](const std::vector<DAE::Exp>& xs) { return getMatchingExpsList(xs, selector); };
    auto two = [&](const DAE::Exp& a, const DAE::Exp& b) { return many({a, b}); };
    switch (exp.ctor()) {
      case ctorIndex<DAE::Exp, BINARY>(): return two(exp.as<BINARY>().left, exp.as<BINARY>().right);
      case ctorIndex<DAE::Exp, LBINARY>(): return two(exp.as<LBINARY>().left, exp.as<LBINARY>().right);
      case ctorIndex<DAE::Exp, RELATION>(): return two(exp.as<RELATION>().left, exp.as<RELATION>().right);
      case ctorIndex<DAE::Exp, UNARY>(): return one(exp.as<UNARY>().operand);
      case ctorIndex<DAE::Exp, LUNARY>(): return one(exp.as<LUNARY>().operand);
      case ctorIndex<DAE::Exp, CAST>(): return one(exp.as<CAST>().operand);
      case ctorIndex<DAE::Exp, IFEXP>(): {
        const IFEXP& i = exp.as<IFEXP>();
        return many({i.condition, i.thenBranch, i.elseBranch});
      }
      case ctorIndex<DAE::Exp, CALL>(): return many(exp.as<CALL>().arguments);
      case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): return many(exp.as<PARTEVALFUNCTION>().arguments);
      case ctorIndex<DAE::Exp, METARECORDCALL>(): return many(exp.as<METARECORDCALL>().arguments);
      case ctorIndex<DAE::Exp, ARRAY>(): return many(exp.as<ARRAY>().elements);
      case ctorIndex<DAE::Exp, LIST>(): return many(exp.as<LIST>().elements);
      case ctorIndex<DAE::Exp, TUPLE>(): return many(exp.as<TUPLE>().elements);
      case ctorIndex<DAE::Exp, META_TUPLE>(): return many(exp.as<META_TUPLE>().elements);
      case ctorIndex<DAE::Exp, MATRIX>(): {
        std::vector<DAE::Exp> all;
        for (const auto& row : exp.as<MATRIX>().rows)
          for (const auto& entry : row) all.push_back(entry.first);
        return many(all);
      }
      case ctorIndex<DAE::Exp, RANGE>(): {
        const RANGE& r = exp.as<RANGE>();
        std::vector<DAE::Exp> all{r.start, r.stop};
        if (r.step) all.push_back(*r.step);
        return many(all);
      }
      case ctorIndex<DAE::Exp, SIZE>(): {
        const SIZE& s = exp.as<SIZE>();
        std::vector<DAE::Exp> all{s.array};
        if (s.dimension) all.push_back(*s.dimension);
        return many(all);
      }
      case ctorIndex<DAE::Exp, ASUB>(): return one(exp.as<ASUB>().array);
      case ctorIndex<DAE::Exp, REDUCTION>(): return one(exp.as<REDUCTION>().body);
      case ctorIndex<DAE::Exp, CONS>(): return two(exp.as<CONS>().head, exp.as<CONS>().tail);
      case ctorIndex<DAE::Exp, META_OPTION>(): {
        const auto& o = exp.as<META_OPTION>();
        if (!o.value) return {};
        return one(*o.value);
      }
      // The parts are searched with the result first, then the expressions of the declarations,
      // then those of the statements. matchValueblock uses the same order.
      case ctorIndex<DAE::Exp, VALUEBLOCK>(): {
        const VALUEBLOCK& v = exp.as<VALUEBLOCK>();
        std::vector<DAE::Exp> all{v.result};
        for (const DAE::Exp& e : DAEUtil::getAllExps(v.declarations)) all.push_back(e);
        for (const DAE::Exp& e : Algorithm::getAllExpsStmts(v.statements)) all.push_back(e);
        return many(all);
      }
      // Constants, references and other constructors not listed above have no children to search,
      // so they give no matches rather than a failure.
      default: return {};
    }
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Codegen.getMatchingExps failed: " + ::Exp::printExpStr(exp));
  fail();
}

// Selector for function calls. On any other expression as fails, which tells getMatchingExps to
// descend. The call comes before the calls in its arguments: f(g(x), 1) gives f(g(x), 1) and then
// g(x).
std::vector<DAE::Exp> matchCalls(const DAE::Exp& exp) {
  const auto& c = exp.as<CALL>();
  std::vector<DAE::Exp> out{exp};
  for (const DAE::Exp& e : getMatchingExpsList(c.arguments, matchCalls)) out.push_back(e);
  return out;
}

// Works like matchCalls. Record calls nested in ordinary calls or operators are found too, because
// getMatchingExps descends through those.
std::vector<DAE::Exp> matchMetarecordCalls(const DAE::Exp& exp) {
  const auto& c = exp.as<METARECORDCALL>();
  std::vector<DAE::Exp> out{exp};
  for (const DAE::Exp& e : getMatchingExpsList(c.arguments, matchMetarecordCalls)) out.push_back(e);
  return out;
}

// Selector for value blocks. It has to search the parts of the block itself, since a selector that
// returns ends the general descent; without that, nested blocks would be lost.
std::vector<DAE::Exp> matchValueblock(const DAE::Exp& exp) {
  const auto& v = exp.as<VALUEBLOCK>();
  std::vector<DAE::Exp> parts{v.result};
  for (const DAE::Exp& e : DAEUtil::getAllExps(v.declarations)) parts.push_back(e);
  for (const DAE::Exp& e : Algorithm::getAllExpsStmts(v.statements)) parts.push_back(e);
  std::vector<DAE::Exp> out{exp};
  for (const DAE::Exp& e : getMatchingExpsList(parts, matchValueblock)) out.push_back(e);
  return out;
}

// Selector for functions used as values. A partial application is reported as a reference to its
// function, followed by the references among its arguments. An ordinary call is not reported
// itself, but its arguments are searched. Other references fail here and then end in the empty
// default case of getMatchingExps.
std::vector<DAE::Exp> matchFnRefs(const DAE::Exp& exp) {
  if (const auto* c = exp.is<CREF>())
    if (c->type.is<ET_FUNCTION_NAME>()) return {exp};
  if (const auto* p = exp.is<PARTEVALFUNCTION>()) {
    if (p->type.is<ET_FUNCTION>()) {
      std::vector<DAE::Exp> out{::Exp::makeCrefExp(::Exp::pathToCref(p->path), ET_FUNCTION{})};
      for (const DAE::Exp& e : getMatchingExpsList(p->arguments, matchFnRefs)) out.push_back(e);
      return out;
    }
  }
  if (const auto* c = exp.is<CALL>()) return getMatchingExpsList(c->arguments, matchFnRefs);
  fail();
}

std::vector<Element> getDAEDeclsFromValueblocks(const std::vector<DAE::Exp>& exps) {
  std::vector<Element> out;
  for (const DAE::Exp& e : exps)
    if (const auto* v = e.is<VALUEBLOCK>()) out.insert(out.end(), v->declarations.begin(), v->declarations.end());
  return out;
}

// For the elements variable a, function f, variable b the loop goes backwards: b gives [b], f puts
// its body's paths in front to give [f, b], and a is appended to give [f, b, a].
std::vector<Absyn::Path> getUniontypePaths2(const std::vector<Element>& elements) {
  // Paths of a function body come before those of later elements, those of a
  // variable after them: collected from the end.
  std::vector<Absyn::Path> out;
  for (size_t k = elements.size(); k-- > 0;) {
    const Element& e = elements[k];
    std::vector<Absyn::Path> own;
    try {
      if (const auto* f = e.is<FUNCTION>()) {
        if (!f->definitions.empty())
          if (const auto* b = f->definitions[0].is<FUNCTION_DEF>()) {
            // A body is searched when its definition comes first and everything after it is a
            // derivative mapping. Any other function adds no paths and leaves those collected so
            // far unchanged.
            bool onlyMappers = true;
            for (size_t i = 1; i < f->definitions.size(); ++i)
              if (!f->definitions[i].is<FUNCTION_DER_MAPPER>()) onlyMappers = false;
            if (onlyMappers) own = getUniontypePaths2(b->body);
          }
        own.insert(own.end(), out.begin(), out.end());
        out = std::move(own);
        continue;
      }
      if (const auto* v = e.is<VAR>()) {
        for (const Types::Type& t : Types::getAllInnerTypesOfType(v->type, Types::uniontypeFilter))
          for (const Absyn::Path& p : Types::getUniontypePaths(t)) out.push_back(p);
      }
    } catch (const Failure&) {
    }
  }
  return out;
}

// Variables declared in value blocks sit inside expressions, where getUniontypePaths2 does not
// look, so the blocks are collected first and their declarations searched separately. Without the
// Tarsk grammar the result is empty.
std::vector<Absyn::Path> getUniontypePaths(const std::vector<Element>& elements) {
  if (!ZubOptions::acceptTarskGrammar()) return {};
  try {
    std::vector<Absyn::Path> all = getUniontypePaths2(elements);
    const std::vector<DAE::Exp> blocks = getMatchingExpsList(DAEUtil::getAllExps(elements), matchValueblock);
    for (const Absyn::Path& p : getUniontypePaths2(getDAEDeclsFromValueblocks(blocks))) all.push_back(p);
    // Of equal paths the last stays.
    std::vector<Absyn::Path> out;
    // A path is dropped when an equal one follows, so [A, B, A] becomes [B, A].
    for (size_t k = 0; k < all.size(); ++k) {
      bool later = false;
      for (size_t l = k + 1; l < all.size() && !later; ++l) later = all[l] == all[k];
      if (!later) out.push_back(all[k]);
    }
    return out;
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Codegen.getMetarecordPaths failed");
  fail();
}

}  // namespace Codegen

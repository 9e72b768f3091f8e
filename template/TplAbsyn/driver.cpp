// The translation driver: type views and definitions qualified, imports,
// constants and templates translated in source order, output texts renamed
// and a helper inlined into the template that only calls it.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "base/PrintBuffer.hpp"
#include "parser/Parser.hpp"
#include "template/TplAbsyn/Internal.hpp"

namespace TplAbsyn {

using namespace detail;

Decls importDeclarations(const std::vector<TypeView>& views, Decls decls) {
  for (const TypeView& v : views) decls = Decls::cons(KX_IMPORT{v.isDefault, v.importPackage}, decls);
  return decls;
}

std::pair<Ident, TypeSignature> encodeTypedIdent(const std::pair<Ident, TypeSignature>& arg) {
  return {encodeIdent(arg.first), arg.second};
}

KXExp tplStatement(const std::string& op, std::vector<KXExp> args, const Ident& inTxt, const Ident& outTxt) {
  args.insert(args.begin(), identExp(inTxt));
  return KX_ASSIGN{{outTxt}, KX_FN_CALL{PATH_IDENT{"Tpl", IDENT{op}}, std::move(args)}};
}

namespace {
using OutNames = std::vector<std::pair<Ident, Ident>>;

KXExp addOutPrefixesRhs(const KXExp& rhs, const OutNames& names) {
  RuntimeOptions::enter("TplAbsyn.addOutPrefixesRhs");
  if (const auto* id = rhs.is<KX_IDENT>()) {
    if (const auto* n = id->ident.is<IDENT>())
      if (const Ident* m = lookupTuple(names, n->ident)) return identExp(*m);
    return rhs;
  }
  if (const auto* c = rhs.is<KX_FN_CALL>()) {
    KX_FN_CALL r{c->fnName, {}};
    r.args.reserve(c->args.size());
    for (const KXExp& a : c->args) r.args.push_back(addOutPrefixesRhs(a, names));
    return r;
  }
  return rhs;
}
}  // namespace

std::vector<KXExp> addOutPrefixes(const std::vector<KXExp>& stmts, const TypedIdents& outArgs) {
  OutNames names;
  std::vector<KXExp> r;
  r.reserve(stmts.size() + outArgs.size());
  for (const KXExp& s : stmts) {
    const auto* a = s.is<KX_ASSIGN>();
    if (!a) {
      r.push_back(s);
      continue;
    }
    KXExp rhs = addOutPrefixesRhs(a->rhs, names);
    std::vector<Ident> lhs;
    lhs.reserve(a->lhsArgs.size());
    for (const Ident& n : a->lhsArgs) {
      if (!lookupTuple(outArgs, n)) {
        lhs.push_back(n);
        continue;
      }
      const Ident out = outPrefix + n;
      lhs.push_back(out);
      if (!lookupTuple(names, n)) names.emplace_back(n, out);
    }
    r.push_back(KX_ASSIGN{std::move(lhs), std::move(rhs)});
  }
  for (const auto& [n, t] : outArgs)
    if (!lookupTuple(names, n)) r.push_back(KX_ASSIGN{{outPrefix + n}, identExp(n)});
  return r;
}

InlineResult inlineLastFunIfSingleCall(const TypedIdents& inArgs, const TypedIdents& outArgs,
                                       const std::vector<KXExp>& stmts, const TypedIdents& locals, const Decls& decls,
                                       size_t declsBeforeBody) {
  InlineResult keep{stmts, locals, decls};
  if (stmts.size() != 1 || !locals.empty() || decls.size() <= declsBeforeBody) return keep;
  const auto* a = stmts.front().is<KX_ASSIGN>();
  const auto* call = a ? a->rhs.is<KX_FN_CALL>() : nullptr;
  const auto* f = call ? call->fnName.is<IDENT>() : nullptr;
  if (!f) return keep;
  const auto* fun = decls.front().is<KX_FUN>();
  if (!fun || fun->mapOrigin || fun->name != f->ident || !(fun->inArgs == inArgs) || !(fun->outArgs == outArgs))
    return keep;
  return InlineResult{fun->statements, fun->locals, decls.tail()};
}

namespace {
// The package and its templates keep their names in the Tarsk code written
// for them; a name that is a keyword there would make that code unloadable,
// so it is refused, naming it, before anything is written. (Arguments,
// locals and constants get prefixes that no keyword has.)
void refuseKeywordName(const Ident& name, const std::string& what, const std::string& written) {
  if (!Parser::isKeyword(name)) return;
  PrintBuffer::appendError("The " + what + " name \"" + name + "\" is a keyword of Tarsk, so the " + written +
                           " of that name would not load. Rename the " + what + ".\n");
  fail();
}

// Names that Tarsk reads as one of its built-in types, or as a built-in
// operator or function, even when qualified by the package: a function of
// such a name loads but no call of it finds it. The built-ins whose name a
// function may take (abs, sqrt, cat, fill, delay, time, print ...) are not
// here.
constexpr std::string_view kBuiltinTypes[] = {"Boolean", "Integer", "Real", "String"};
constexpr std::string_view kBuiltinTypeConstructors[] = {"list", "Option", "polymorphic", "tuple"};
constexpr std::string_view kBuiltinOperators[] = {
    "array",    "assert",    "cardinality", "change",  "clock",  "cross",  "diagonal",
    "edge",     "identity",  "if_exp",      "linspace", "matrix", "max",    "min",
    "ndims",    "noEvent",   "ones",        "pre",     "product", "qvx_uniontype_metarecord_typedef_equal",
    "reinit",   "sample",    "scalar",      "size",    "skew",   "smooth", "sum",
    "symmetric", "terminal", "transpose",   "vector",  "zeros"};

template <size_t N>
bool listed(const Ident& name, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), std::string_view(name)) != std::end(names);
}

// A package named after a built-in type, and a template named after a
// built-in type or operator, would be written and then fail at every call:
// refused, naming it, as a keyword is.
void refuseBuiltinName(const Ident& name, const std::string& what, const std::string& kind,
                       const std::string& written) {
  PrintBuffer::appendError("The " + what + " name \"" + name + "\" is a built-in " + kind + " of Tarsk, so the " +
                           written + " of that name could not be called. Rename the " + what + ".\n");
  fail();
}

void refusePackageName(const Ident& name) {
  refuseKeywordName(name, "package", "package");
  if (listed(name, kBuiltinTypes)) refuseBuiltinName(name, "package", "type", "functions of a package");
}

// The translator names the helper functions it writes for maps and
// matches lm_<n>, smf_<n> and fun_<n>, and its empty text constant
// emptyTxt, all beside the templates in one package: a template of such a
// name would be written next to one of them.
bool translatorName(const Ident& name) {
  for (std::string_view prefix : {"lm_", "fun_", "smf_"}) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
      return true;
  }
  return false;
}

void refuseTranslatorName(const Ident& name) {
  if (name == emptyTxt) {
    PrintBuffer::appendError("The template name \"" + name +
                             "\" is the name the template translator gives its own empty text, so the function of "
                             "that name could not be called. Rename the template.\n");
    fail();
  }
  if (!translatorName(name)) return;
  PrintBuffer::appendError("The template name \"" + name +
                           "\" is a name the template translator gives its own functions, so the function of that "
                           "name could not be told from them. Rename the template.\n");
  fail();
}

void refuseTemplateName(const Ident& name) {
  refuseKeywordName(name, "template", "function");
  if (listed(name, kBuiltinTypes) || listed(name, kBuiltinTypeConstructors))
    refuseBuiltinName(name, "template", "type", "function");
  if (listed(name, kBuiltinOperators)) refuseBuiltinName(name, "template", "operator", "function");
  refuseTranslatorName(name);
}

void refuseKeywordNames(const TemplatePackage& pkg) {
  for (const PathIdent* p = &pkg.name;;) {
    if (const auto* id = p->is<IDENT>()) {
      refusePackageName(id->ident);
      break;
    }
    const auto& part = p->as<PATH_IDENT>();
    refusePackageName(part.ident);
    p = &part.path;
  }
  for (const auto& [name, def] : pkg.templateDefs)
    if (def.is<TEMPLATE_FUNCTION>()) refuseTemplateName(name);
}
}  // namespace

KXPackage transformAST(const TemplatePackage& pkg) {
  refuseKeywordNames(pkg);
  TemplatePackage q{pkg.name, fullyQualifyASTDefs(pkg.typeViews), {}};
  q.templateDefs.reserve(pkg.templateDefs.size());
  for (const auto& [n, d] : pkg.templateDefs) q.templateDefs.emplace_back(n, fullyQualifyTemplateDef(d, q.typeViews));
  PackageIndexScope index(q);
  Decls decls = importDeclarations(q.typeViews, {});
  for (const auto& [name, def] : q.templateDefs) {
    if (const auto* c = def.is<TOKEN_CONSTANT>()) {
      decls = Decls::cons(KX_STR_TOKEN_DECL{true, "c_" + name, c->value}, decls);
      continue;
    }
    if (const auto* l = def.is<LITERAL_CONSTANT>()) {
      decls = Decls::cons(KX_LITERAL_DECL{true, "c_" + name, l->value, l->litType}, decls);
      continue;
    }
    const auto& t = def.as<TEMPLATE_FUNCTION>();
    TypedIdents encArgs;
    encArgs.reserve(t.args.size());
    for (const auto& a : t.args) encArgs.push_back(encodeTypedIdent(a));
    const size_t before = decls.size();
    TransState st{{}, {}, ScopeEnv::cons(FUNCTION_FRAME{encArgs}, {}), decls};
    StmtsResult r = statementsFromExp(t.body, {}, st, imlicitTxt, imlicitTxt, q);
    TypedIdents inArgs{imlicitTxtArg()};
    inArgs.insert(inArgs.end(), encArgs.begin(), encArgs.end());
    TypedIdents outArgs;
    for (const auto& a : inArgs)
      if (isText(a)) outArgs.push_back(a);
    std::vector<KXExp> stmts = r.state.stmts.toVector();
    std::reverse(stmts.begin(), stmts.end());
    stmts = addOutPrefixes(stmts, outArgs);
    InlineResult in = inlineLastFunIfSingleCall(inArgs, outArgs, stmts, r.state.locals.toVector(), r.state.decls, before);
    decls = Decls::cons(KX_FUN{true, name, inArgs, outArgs, in.locals, in.stmts, std::nullopt}, in.decls);
  }
  std::vector<KXDeclaration> out = decls.toVector();
  std::reverse(out.begin(), out.end());
  return KX_PACKAGE{pkg.name, std::move(out)};
}

}  // namespace TplAbsyn

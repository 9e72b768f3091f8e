// Names and types: qualification of the type views and template arguments,
// type lookup, aliases, record fields, call signatures and string forms.
#include <unordered_set>

#include "template/TplAbsyn/Internal.hpp"
#include "template/TplCodegen.hpp"

namespace TplAbsyn {

using namespace detail;

namespace detail {
namespace {
// The index of the innermost living PackageIndexScope, or null when there is none.
const PackageIndex* current = nullptr;
}
// An index is matched by the address of the indexed vector, not by content. A copy of the
// definitions therefore gets null, and callers fall back to a linear search.
const PackageIndex* indexForDefs(const void* defs) { return current && current->defs == defs ? current : nullptr; }
const PackageIndex* indexForViews(const void* views) {
  return current && current->views == views ? current : nullptr;
}
// Stores positions, not copies, so the package's vectors must neither change nor move while the
// scope lives. For a duplicate name emplace keeps the first position.
PackageIndexScope::PackageIndexScope(const TemplatePackage& pkg) : previous_(current) {
  index_.defs = &pkg.templateDefs;
  index_.views = &pkg.typeViews;
  for (size_t i = 0; i < pkg.templateDefs.size(); ++i) index_.firstDef.emplace(pkg.templateDefs[i].first, i);
  for (const TypeView& v : pkg.typeViews) {
    // One map is added per view, in order, so viewTypes[i] belongs to typeViews[i]; getTypeInfo
    // depends on this pairing.
    auto& m = index_.viewTypes.emplace_back();
    for (size_t i = 0; i < v.types.size(); ++i) m.emplace(v.types[i].first, i);
  }
  // The pointer leads into this object, so the scope has to stay at its address until it is
  // destroyed.
  current = &index_;
}
// Brings back the index that was active before, which works for nested scopes as long as they end
// in reverse order of creation.
PackageIndexScope::~PackageIndexScope() { current = previous_; }
}  // namespace detail

// Splits off the last part: a.b.c gives the package a.b and the name c. A bare name gives no
// package, which getTypeInfo takes as a search of the default views.
std::pair<std::optional<PathIdent>, Ident> splitPackageAndIdent(const PathIdent& path) {
  if (const auto* id = path.is<IDENT>()) return {std::nullopt, id->ident};
  // Collect the parts, then rebuild all but the last.
  std::vector<const Ident*> parts;
  const PathIdent* p = &path;
  while (const auto* pi = p->is<PATH_IDENT>()) {
    parts.push_back(&pi->ident);
    p = &pi->path;
  }
  const Ident& last = p->as<IDENT>().ident;
  // A path with a package has at least one leading part, so back() is valid. That part becomes the
  // end of the new path, and the earlier ones are wrapped around it from right to left.
  PathIdent pkg = IDENT{*parts.back()};
  for (size_t i = parts.size() - 1; i-- > 0;) pkg = PATH_IDENT{*parts[i], pkg};
  return {pkg, last};
}

// Appends a name to a path: a.b and c give a.b.c. Paths are nested from the left, so the old end
// has to be rebuilt as an inner part.
PathIdent makePathIdent(const PathIdent& path, const Ident& last) {
  std::vector<const Ident*> parts;
  const PathIdent* p = &path;
  while (const auto* pi = p->is<PATH_IDENT>()) {
    parts.push_back(&pi->ident);
    p = &pi->path;
  }
  parts.push_back(&p->as<IDENT>().ident);
  PathIdent r = IDENT{last};
  for (size_t i = parts.size(); i-- > 0;) r = PATH_IDENT{*parts[i], r};
  return r;
}

// Besides messages, deAliasedType uses this form as a key to recognise names it has met.
std::string pathIdentString(const PathIdent& path) {
  std::string r;
  const PathIdent* p = &path;
  while (const auto* pi = p->is<PATH_IDENT>()) {
    r += pi->ident;
    r += '.';
    p = &pi->path;
  }
  return r + p->as<IDENT>().ident;
}

// A missing package is accepted; a given one must be identical to the expected path.
void checkPackageOpt(const PathIdent& pkg, const std::optional<PathIdent>& pkgOpt) {
  if (!pkgOpt || *pkgOpt == pkg) return;
  if (failtrace()) trace("-!!!checkPackageOpt failed - package paths are not the same.\n");
  fail();
}

// Exactly the path Tpl.Text becomes the built-in text type. A longer path that ends in these names
// stays a named type.
TypeSignature convertNameTypeIfIntrinsic(const PathIdent& path) {
  if (const auto* pi = path.is<PATH_IDENT>()) {
    const IDENT* rest = pi->path.is<IDENT>();
    if (pi->ident == "Tpl" && rest && rest->ident == "Text") return TEXT_TYPE{};
  }
  return NAMED_TYPE{path};
}

namespace {
bool isTypeVar(const Ident& n, const std::vector<Ident>& typeVars) {
  for (const Ident& v : typeVars)
    if (v == n) return true;
  return false;
}

// Gives bare names in a view's definitions the package of that view, at all depths. In package P,
// list of T becomes list of P.T. Names that already have a package keep it, and built-in types are
// returned as they are.
TypeSignature qualifyAstType(const TypeSignature& t, const PathIdent& pkg, const std::vector<Ident>& typeVars) {
  RuntimeOptions::enter("TplAbsyn.fullyQualifyAstTypeSignature");
  if (const auto* x = t.is<LIST_TYPE>()) return LIST_TYPE{qualifyAstType(x->ofType, pkg, typeVars)};
  if (const auto* x = t.is<ARRAY_TYPE>()) return ARRAY_TYPE{qualifyAstType(x->ofType, pkg, typeVars)};
  if (const auto* x = t.is<OPTION_TYPE>()) return OPTION_TYPE{qualifyAstType(x->ofType, pkg, typeVars)};
  if (const auto* x = t.is<TUPLE_TYPE>()) {
    std::vector<TypeSignature> ts;
    ts.reserve(x->ofTypes.size());
    for (const TypeSignature& e : x->ofTypes) ts.push_back(qualifyAstType(e, pkg, typeVars));
    return TUPLE_TYPE{std::move(ts)};
  }
  if (const auto* x = t.is<NAMED_TYPE>()) {
    if (const auto* id = x->name.is<IDENT>()) {
      // Type variables must stay bare. Qualified, A would become P.A, and typesEqual and
      // specializeType would no longer see a variable.
      if (isTypeVar(id->ident, typeVars)) return t;
      return convertNameTypeIfIntrinsic(makePathIdent(pkg, id->ident));
    }
    return convertNameTypeIfIntrinsic(x->name);
  }
  return t;
}

TypedIdents qualifyIdents(const TypedIdents& ids, const PathIdent& pkg, const std::vector<Ident>& typeVars) {
  TypedIdents r;
  r.reserve(ids.size());
  for (const auto& [n, t] : ids) r.emplace_back(n, qualifyAstType(t, pkg, typeVars));
  return r;
}

// Tags, field names and argument names are kept and just their types are qualified. The type
// variable list is empty except for functions, whose own variables must be protected in both
// inputs and outputs.
TypeDefinition qualifyTypeInfo(const TypeDefinition& d, const PathIdent& pkg) {
  if (const auto* u = d.is<UNION_DEF>()) {
    UNION_DEF r;
    for (const auto& [tag, fields] : u->tags) r.tags.emplace_back(tag, qualifyIdents(fields, pkg, {}));
    return r;
  }
  if (const auto* x = d.is<RECORD_DEF>()) return RECORD_DEF{qualifyIdents(x->fields, pkg, {})};
  if (const auto* x = d.is<ALIAS_DEF>()) return ALIAS_DEF{qualifyAstType(x->aliasOf, pkg, {})};
  if (const auto* x = d.is<CONSTANT_DEF>()) return CONSTANT_DEF{qualifyAstType(x->constType, pkg, {})};
  const auto& f = d.as<FUNCTION_DEF>();
  return FUNCTION_DEF{qualifyIdents(f.inArgs, pkg, f.typeVars), qualifyIdents(f.outArgs, pkg, f.typeVars),
                      f.typeVars};
}

// Types written in templates have no home package, so a bare name is searched in the default views
// and takes the package where it was found. Text is recognised before the search and needs no
// definition.
TypeSignature qualifyTemplateType(const TypeSignature& t, const std::vector<TypeView>& views) {
  RuntimeOptions::enter("TplAbsyn.fullyQualifyTemplateTypeSignature");
  if (const auto* x = t.is<LIST_TYPE>()) return LIST_TYPE{qualifyTemplateType(x->ofType, views)};
  if (const auto* x = t.is<ARRAY_TYPE>()) return ARRAY_TYPE{qualifyTemplateType(x->ofType, views)};
  if (const auto* x = t.is<OPTION_TYPE>()) return OPTION_TYPE{qualifyTemplateType(x->ofType, views)};
  if (const auto* x = t.is<TUPLE_TYPE>()) {
    std::vector<TypeSignature> ts;
    for (const TypeSignature& e : x->ofTypes) ts.push_back(qualifyTemplateType(e, views));
    return TUPLE_TYPE{std::move(ts)};
  }
  if (const auto* x = t.is<NAMED_TYPE>()) {
    if (const auto* id = x->name.is<IDENT>(); id && id->ident == "Text") return TEXT_TYPE{};
    try {
      auto [pkg, n] = splitPackageAndIdent(x->name);
      auto [p, def] = getTypeInfo(pkg, n, views);
      return NAMED_TYPE{makePathIdent(p, n)};
    } catch (const Failure&) {
      // An unknown name is no error at this point; the type is kept as written and the failed
      // lookup shows up at most in the trace.
      return t;
    }
  }
  return t;
}
}  // namespace

// Builds new views in the same order and leaves the input alone. Each definition is qualified with
// the package of its own view.
std::vector<TypeView> fullyQualifyASTDefs(const std::vector<TypeView>& views) {
  std::vector<TypeView> r;
  r.reserve(views.size());
  for (const TypeView& v : views) {
    TYPE_VIEW q{v.importPackage, v.isDefault, {}};
    q.types.reserve(v.types.size());
    for (const auto& [n, d] : v.types) q.types.emplace_back(n, qualifyTypeInfo(d, v.importPackage));
    r.push_back(std::move(q));
  }
  return r;
}

// Just the declared types change; the body and the escapes of a template are copied as they are.
TemplateDefinition fullyQualifyTemplateDef(const TemplateDefinition& def, const std::vector<TypeView>& views) {
  if (const auto* l = def.is<LITERAL_CONSTANT>()) return LITERAL_CONSTANT{l->value, qualifyTemplateType(l->litType, views)};
  if (const auto* f = def.is<TEMPLATE_FUNCTION>()) {
    TEMPLATE_FUNCTION q{{}, f->leftEscape, f->rightEscape, f->body};
    q.args.reserve(f->args.size());
    for (const auto& [n, t] : f->args) q.args.emplace_back(n, qualifyTemplateType(t, views));
    return q;
  }
  return def;
}

// With a package, the views of that package are searched; without one, the default views. The
// first hit in view order wins, and a view that lacks the name does not stop the search. The
// definition is returned as a copy together with the package that holds it.
std::pair<PathIdent, TypeDefinition> getTypeInfo(const std::optional<PathIdent>& pkg, const Ident& name,
                                                 const std::vector<TypeView>& views) {
  // Found only if the caller passes the indexed package's own typeViews by reference; otherwise
  // every view is searched linearly with the same conditions.
  const PackageIndex* index = indexForViews(&views);
  for (size_t i = 0; i < views.size(); ++i) {
    const TypeView& v = views[i];
    if (pkg ? !(v.importPackage == *pkg) : !v.isDefault) continue;
    if (index) {
      auto it = index->viewTypes[i].find(name);
      if (it != index->viewTypes[i].end()) return {v.importPackage, v.types[it->second].second};
    } else if (const TypeDefinition* d = lookupTuple(v.types, name)) {
      return {v.importPackage, *d};
    }
  }
  if (failtrace()) {
    trace("Error - getTypeInfo failed to lookup the type '" + (pkg ? pathIdentString(*pkg) + "." : std::string()) +
          name + "' after looking up all AST definitions.\n");
  }
  fail();
}

TypeSignature deAliasedType(const TypeSignature& type, const std::vector<TypeView>& views) {
  // Follows the chain of aliases; a name met again ends it (a cycle of
  // aliases), giving that named type.
  TypeSignature t = type;
  std::unordered_set<std::string> seen;  // filled only once an alias is followed
  bool followed = false;
  while (const auto* n = t.is<NAMED_TYPE>()) {
    // For the cycle A to B to A: A is recorded when its alias is followed, B is inserted here, and
    // the second A is refused, so A is returned. The first name skips this test, which spares
    // names that are no alias the cost of the set.
    if (followed && !seen.insert(pathIdentString(n->name)).second) return t;
    try {
      auto [pkg, id] = splitPackageAndIdent(n->name);
      auto [p, def] = getTypeInfo(pkg, id, views);
      const auto* a = def.is<ALIAS_DEF>();
      if (!a) return t;
      if (!followed) seen.insert(pathIdentString(n->name));
      followed = true;
      // The alias target comes from the local copy of the definition. Since n points into t, it
      // must not be used after this assignment.
      t = a->aliasOf;
    } catch (const Failure&) {
      // A name without a definition is returned as reached, so callers get a type and not a
      // failure.
      return t;
    }
  }
  return t;
}

// A union is searched by tag, while a record has one valid tag, its own type name. The result
// refers into def, so def must outlive it.
const TypedIdents& getFields(const Ident& tag, const TypeDefinition& def, const Ident& typeName) {
  if (const auto* u = def.is<UNION_DEF>()) {
    if (const TypedIdents* f = lookupTuple(u->tags, tag)) return *f;
    if (failtrace())
      trace("Error - getFields failed to lookup the union tag '" + tag + "', that is not found in type '" + typeName +
            "'.\n");
    fail();
  }
  if (const auto* r = def.is<RECORD_DEF>()) {
    if (tag == typeName) return r->fields;
    if (failtrace())
      trace("Error - getFields failed to match the tag '" + tag + "', the type '" + typeName + "' expected.\n");
    fail();
  }
  if (failtrace()) trace("- getFields failed - the typeinfo is neither union nor record type.\n");
  fail();
}

// Finds the fields for a case tag and the tag's full path. For type P.Shape and tag Circle the
// path is P.Circle. Aliases are not followed: an alias definition is neither union nor record and
// fails in getFields.
std::pair<TypedIdents, PathIdent> getFieldsForRecord(const TypeSignature& type, const PathIdent& tagPath,
                                                     const std::vector<TypeView>& views) {
  const auto* n = type.is<NAMED_TYPE>();
  if (!n) {
    if (failtrace())
      trace("Error - for case tag '" + pathIdentString(tagPath) +
            "' the input type is not a NAME_TYPE hence not a union/record type.\n");
    fail();
  }
  try {
    auto [pkg, typeName] = splitPackageAndIdent(n->name);
    auto [p, def] = getTypeInfo(pkg, typeName, views);
    auto [tagPkg, tag] = splitPackageAndIdent(tagPath);
    // The tag may leave out its package, but if it names one, it must be the package where the
    // type was found.
    checkPackageOpt(p, tagPkg);
    // Copied because the definition is local to this block and a reference into it would not
    // survive the return.
    TypedIdents fields = getFields(tag, def, typeName);
    return {std::move(fields), makePathIdent(p, tag)};
  } catch (const Failure&) {
    if (failtrace())
      trace("Error - (getFieldsForRecord) for case tag '" + pathIdentString(tagPath) + "' failed for reason above.\n");
    fail();
  }
}

// Returns a pointer into the package, or null if the name is not defined; it is valid as long as
// templateDefs is unchanged.
const TemplateDefinition* lookupTemplateDef(const TemplatePackage& pkg, const Ident& name) {
  if (const PackageIndex* index = indexForDefs(&pkg.templateDefs)) {
    auto it = index->firstDef.find(name);
    return it == index->firstDef.end() ? nullptr : &pkg.templateDefs[it->second].second;
  }
  return lookupTuple(pkg.templateDefs, name);
}

// A bare name is looked up among the templates first, so a template hides an imported function of
// the same name. A name defined as a constant leaves a trace message and then goes on to the
// imported definitions.
FunSignature getFunSignature(const PathIdent& name, const TemplatePackage& pkg) {
  if (const auto* id = name.is<IDENT>()) {
    if (const TemplateDefinition* d = lookupTemplateDef(pkg, id->ident)) {
      if (const auto* f = d->is<TEMPLATE_FUNCTION>()) {
        // The implicit text argument goes in front of the declared ones.
        FunSignature s{name, {imlicitTxtArg()}, {}, {}};
        s.inArgs.insert(s.inArgs.end(), f->args.begin(), f->args.end());
        // Text arguments serve as input and output: each one found among the inputs is repeated as
        // an output, in the same order. Arguments of other types are inputs only.
        for (const auto& a : s.inArgs)
          if (isText(a)) s.outArgs.push_back(a);
        return s;
      }
      if (failtrace())
        trace("Error - '" + id->ident + "' is used in a function/template context while it is defined as a constant.\n");
    }
  }
  try {
    // The name is treated as a type name, since functions are stored among the type definitions;
    // this also lets an alias lead to a function.
    TypeSignature t = deAliasedType(NAMED_TYPE{name}, pkg.typeViews);
    const PathIdent& path = t.as<NAMED_TYPE>().name;
    auto [pkgOpt, g] = splitPackageAndIdent(path);
    auto [p, def] = getTypeInfo(pkgOpt, g, pkg.typeViews);
    const FUNCTION_DEF& f = def.as<FUNCTION_DEF>();
    const IDENT* pid = p.is<IDENT>();
    // Functions of the "builtin" package are called by their bare name, others with their package:
    // g found in P gives P.g.
    PathIdent callName = pid && pid->ident == "builtin" ? PathIdent(IDENT{g}) : makePathIdent(p, g);
    return FunSignature{callName, f.inArgs, f.outArgs, f.typeVars};
  } catch (const Failure&) {
    if (failtrace()) trace("Error - cannot resolve a function reference '" + pathIdentString(name) + "'.\n");
    fail();
  }
}

// Turns an unresolved type, which is an ordinary return value of the lookup, into a Failure.
// Callers use it before they rely on the type; the context string opens the trace message.
void ensureResolvedType(const PathIdent& path, const TypeSignature& type, const std::string& context) {
  const auto* u = type.is<UNRESOLVED_TYPE>();
  if (!u) return;
  if (failtrace())
    trace(context + " unresolved path '" + pathIdentString(path) + "', reason = '" + u->reason + "'.\n");
  fail();
}

// Renders the type through the code generator into an empty text and takes that text's string.
std::string typeSignatureString(const TypeSignature& type) {
  return Tpl::textString(TplCodegen::typeSig(Tpl::emptyTxt(), type));
}

}  // namespace TplAbsyn

// Package constants that generated code reads: an array constant of a
// package, read with subscripts known only at run time (`P.T[i, j]` with
// variables i and j), stays a reference after flattening. The generated
// file defines each such constant as an array of its own, with its value,
// and the references are written with that array's C name.
#include <charconv>
#include <cmath>
#include <map>
#include <unordered_set>

#include "model/DAEUtil.hpp"
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Lookup.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorRetry.hpp"
#include "model/Error.hpp"

namespace Codegen {

namespace {

using namespace DAE;

struct PackageConstant {
  std::string cName;        // the array's C name
  std::string definitions;  // the C lines that define it
  bool record = false;      // an array of records: its definitions follow the record structures
};

// The constants of the current run by the reference's name (subscripts
// left out), each with its C name and definition.
std::map<std::string, PackageConstant>& table() {
  static std::map<std::string, PackageConstant> t;
  return t;
}

// The name of a reference without its subscripts, its parts joined by dots.
std::string crefKey(const ComponentRef& cref) {
  std::string key;
  const ComponentRef* c = &cref;
  for (;;) {
    if (const auto* q = c->is<CREF_QUAL>()) {
      key += q->ident;
      key += '.';
      c = &q->rest;
      continue;
    }
    return key + c->as<CREF_IDENT>().ident;
  }
}

// The parts of a dotted name, a dot between quotes kept in its part.
std::vector<std::string> nameParts(const std::string& name) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '\\' && quoted && i + 1 < name.size()) {
      parts.back() += c;
      parts.back() += name[++i];
      continue;
    }
    if (c == '\'') quoted = !quoted;
    if (c == '.' && !quoted) {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  return parts;
}

// A dotted name as a path and as a reference without subscripts (the
// equation system writes a package constant as one identifier with dots).
Absyn::Path keyPath(const std::vector<std::string>& parts, size_t from = 0) {
  if (from + 1 == parts.size()) return Absyn::Path{Absyn::IDENT{parts[from]}};
  return Absyn::Path{Absyn::QUALIFIED{parts[from], keyPath(parts, from + 1)}};
}

ComponentRef keyCref(const std::vector<std::string>& parts, const ExpType& type, size_t from = 0) {
  if (from + 1 == parts.size()) return ComponentRef{CREF_IDENT{parts[from], type, {}}};
  return ComponentRef{CREF_QUAL{parts[from], ET_OTHER{}, {}, keyCref(parts, type, from + 1)}};
}

// The element type of a reference's type: the C element kind of the array.
const ExpType& elementType(const ExpType& type) {
  const ExpType* t = &type;
  while (const auto* a = t->is<ET_ARRAY>()) t = &a->elementType;
  return *t;
}

// The elements of a rectangular array value in row-major order and its
// sizes; fails for another value or a ragged one.
void flatten(const Values::Value& v, size_t depth, std::vector<long>& dims, std::vector<const Values::Value*>& out) {
  if (const auto* a = v.is<Values::ARRAY>()) {
    if (depth == dims.size())
      dims.push_back(static_cast<long>(a->elements.size()));
    else if (dims[depth] != static_cast<long>(a->elements.size()))
      fail();
    for (const Values::Value& e : a->elements) flatten(e, depth + 1, dims, out);
    return;
  }
  if (depth != dims.size()) fail();
  out.push_back(&v);
}

// A Real as C reads it back to the same double.
std::string realText(double x) {
  if (!std::isfinite(x)) fail();
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, x);
  std::string s(buf, res.ptr);
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// The C initializer of one element of the given kind.
std::string elementText(const Values::Value& v, const ExpType& kind) {
  switch (kind.ctor()) {
    case ctorIndex<ExpType, ET_REAL>():
      if (const auto* r = v.is<Values::REAL>()) return realText(r->real);
      if (const auto* i = v.is<Values::INTEGER>()) return realText(static_cast<double>(i->integer));
      break;
    case ctorIndex<ExpType, ET_INT>():
      if (const auto* i = v.is<Values::INTEGER>()) {
        if (i->integer > 2147483647L || i->integer < -2147483648L) fail();
        return intString(i->integer);
      }
      break;
    case ctorIndex<ExpType, ET_ENUM>():
      if (const auto* e = v.is<Values::ENUM>()) return intString(e->index);
      break;
    case ctorIndex<ExpType, ET_BOOL>():
      if (const auto* b = v.is<Values::BOOL>()) return b->boolean ? "1" : "0";
      break;
    case ctorIndex<ExpType, ET_STRING>():
      if (const auto* s = v.is<Values::STRING>()) return "\"" + detail::cStringLiteralText(s->string) + "\"";
      break;
    default: break;
  }
  fail();
}

std::string cElementType(const ExpType& kind) {
  switch (kind.ctor()) {
    case ctorIndex<ExpType, ET_REAL>(): return "modelica_real";
    case ctorIndex<ExpType, ET_INT>():
    case ctorIndex<ExpType, ET_ENUM>(): return "modelica_integer";
    case ctorIndex<ExpType, ET_BOOL>(): return "modelica_boolean";
    case ctorIndex<ExpType, ET_STRING>(): return "modelica_string";
    default: fail();
  }
}

std::string cArrayType(const ExpType& kind) {
  switch (kind.ctor()) {
    case ctorIndex<ExpType, ET_REAL>(): return "real_array";
    case ctorIndex<ExpType, ET_INT>():
    case ctorIndex<ExpType, ET_ENUM>(): return "integer_array";
    case ctorIndex<ExpType, ET_BOOL>(): return "boolean_array";
    case ctorIndex<ExpType, ET_STRING>(): return "string_array";
    default: fail();
  }
}

// The C definition of an array constant under its C name: its elements
// (already written, in row-major order), its sizes and the array around them.
PackageConstant arrayDefinition(const std::string& key, const std::string& name, const ExpType& kind,
                                const std::vector<long>& dims, const std::string& items, size_t count) {
  std::string sizes;
  for (long d : dims) sizes += (sizes.empty() ? "" : ", ") + intString(d);
  const std::string rank = intString(static_cast<long>(dims.size()));
  std::string text = "/* " + key + " */\n";
  text += "static " + cElementType(kind) + " " + name + "_data[" + intString(static_cast<long>(count)) + "] = {" +
          items + "};\n";
  text += "static int " + name + "_dims[" + rank + "] = {" + sizes + "};\n";
  text += "static " + cArrayType(kind) + " " + name + " = {" + rank + ", " + name + "_dims, " + name + "_data};\n";
  return {name, text};
}

// The definition of one constant under its C name.
PackageConstant define(const std::string& key, const std::vector<std::string>& parts, const ExpType& kind,
                       const Values::Value& value) {
  std::vector<long> dims;
  std::vector<const Values::Value*> elements;
  flatten(value, 0, dims, elements);
  if (dims.empty() || elements.empty()) fail();
  const std::string name = "_" + generateFunctionName(keyPath(parts));
  std::string data;
  for (const Values::Value* e : elements) data += (data.empty() ? "" : ", ") + elementText(*e, kind);
  return arrayDefinition(key, name, kind, dims, data, elements.size());
}

// The C initializer of one record value of the given type; the arrays of its
// fields are defined in front (pre), named after the field's place.
std::string recordText(const Values::Value& v, const ExpType& type, const std::string& name, std::string& pre) {
  const auto* r = v.is<Values::RECORD>();
  const auto* c = type.is<ET_COMPLEX>();
  if (!r || !c || c->variables.empty() || r->names.size() != r->values.size()) fail();
  std::string text;
  for (const ExpVar& f : c->variables) {
    size_t k = 0;
    while (k < r->names.size() && r->names[k] != f.name) ++k;
    if (k == r->names.size()) fail();
    const Values::Value& fv = r->values[k];
    const std::string fname = name + "_" + detail::cIdent(f.name);
    std::string item;
    if (f.type.is<ET_COMPLEX>()) {
      item = recordText(fv, f.type, fname, pre);
    } else if (f.type.is<ET_ARRAY>()) {
      const ExpType& kind = elementType(f.type);
      std::vector<long> dims;
      std::vector<const Values::Value*> elements;
      flatten(fv, 0, dims, elements);
      if (dims.empty() || elements.empty()) fail();
      std::string data, sizes;
      for (const Values::Value* e : elements) data += (data.empty() ? "" : ", ") + elementText(*e, kind);
      for (long d : dims) sizes += (sizes.empty() ? "" : ", ") + intString(d);
      const std::string nd = intString(static_cast<long>(dims.size()));
      pre += "static " + cElementType(kind) + " " + fname + "_data[" + intString(static_cast<long>(elements.size())) +
             "] = {" + data + "};\n";
      pre += "static int " + fname + "_dims[" + nd + "] = {" + sizes + "};\n";
      item = "{" + nd + ", " + fname + "_dims, " + fname + "_data}";
    } else {
      item = elementText(fv, f.type);
    }
    text += (text.empty() ? "" : ", ") + item;
  }
  return "{" + text + "}";
}

// The definition of a one-dimensional constant array of records: the
// elements in a static array of the record's structure, read through a
// function that checks the index.
PackageConstant defineRecords(const std::string& key, const std::vector<std::string>& parts, const ExpType& kind,
                              const Values::Value& value) {
  const auto* a = value.is<Values::ARRAY>();
  if (!a || a->elements.empty()) fail();
  const std::string name = "_" + generateFunctionName(keyPath(parts));
  const std::string type = "struct " + generateFunctionName(kind.as<ET_COMPLEX>().path);
  std::string pre, items;
  for (size_t i = 0; i < a->elements.size(); ++i)
    items += std::string(i ? ",\n  " : "  ") +
             recordText(a->elements[i], kind, name + "_" + intString(static_cast<long>(i) + 1), pre);
  const std::string n = intString(static_cast<long>(a->elements.size()));
  std::string text = "/* " + key + " */\n" + pre;
  text += "static " + type + " " + name + "_elements[" + n + "] = {\n" + items + "\n};\n";
  text += "static int " + name + "_dims[1] = {" + n + "};\n";
  text += "static base_array_t " + name + "_shape = {1, " + name + "_dims, " + name + "_elements};\n";
  text += "static inline " + type + "* " + name + "_element(modelica_integer i)\n{\n";
  text += "  const int k = (int)(i - 1);\n";
  text += "  return &" + name + "_elements[base_array_flat_index(1, &k, &" + name + "_shape)];\n}\n";
  return {name, text, true};
}

// The value of a record array constant's field over its elements (the
// field's own array, the record array's dimensions first).
Values::Value project(const Values::Value& v, const std::vector<std::string>& fields, size_t i) {
  if (i == fields.size()) return v;
  if (const auto* a = v.is<Values::ARRAY>()) {
    Values::ARRAY out = *a;
    for (Values::Value& e : out.elements) e = project(e, fields, i);
    return Values::Value{std::move(out)};
  }
  if (const auto* r = v.is<Values::RECORD>()) {
    for (size_t k = 0; k < r->names.size() && k < r->values.size(); ++k)
      if (r->names[k] == fields[i]) return project(r->values[k], fields, i + 1);
  }
  fail();
}

struct Search {
  const PackageScope& scope;
  std::optional<std::pair<Env::Cache, Env::Env>> env;  // the scope, once asked
  const std::unordered_set<std::string>& variables;  // names of variables, first parts too
  std::unordered_set<std::string> tried;            // names looked at already
  // Set: the walk only notes the names read subscripted or as whole
  // arrays, with the element type they are read at; nothing is looked up.
  std::map<std::string, ExpType>* reads = nullptr;
};

void visitCref(Search& s, const ComponentRef& cref, const ExpType& type, bool subscripted = false);

bool hasSubscripts(const ComponentRef& cref) {
  const ComponentRef* c = &cref;
  while (const auto* q = c->is<CREF_QUAL>()) {
    if (!q->subscripts.empty()) return true;
    c = &q->rest;
  }
  return !c->as<CREF_IDENT>().subscripts.empty();
}

void visitExp(Search& s, const DAE::Exp& e);

void visitExps(Search& s, const std::vector<DAE::Exp>& exps) {
  for (const DAE::Exp& e : exps) visitExp(s, e);
}

// Every reference of an expression, those in subscripts too.
void visitExp(Search& s, const DAE::Exp& e) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, CREF>(): visitCref(s, e.as<CREF>().componentRef, e.as<CREF>().type); return;
    case ctorIndex<DAE::Exp, BINARY>(): visitExp(s, e.as<BINARY>().left); visitExp(s, e.as<BINARY>().right); return;
    case ctorIndex<DAE::Exp, LBINARY>():
      visitExp(s, e.as<LBINARY>().left);
      visitExp(s, e.as<LBINARY>().right);
      return;
    case ctorIndex<DAE::Exp, RELATION>():
      visitExp(s, e.as<RELATION>().left);
      visitExp(s, e.as<RELATION>().right);
      return;
    case ctorIndex<DAE::Exp, UNARY>(): visitExp(s, e.as<UNARY>().operand); return;
    case ctorIndex<DAE::Exp, LUNARY>(): visitExp(s, e.as<LUNARY>().operand); return;
    case ctorIndex<DAE::Exp, CAST>(): visitExp(s, e.as<CAST>().operand); return;
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      visitExp(s, i.condition);
      visitExp(s, i.thenBranch);
      visitExp(s, i.elseBranch);
      return;
    }
    case ctorIndex<DAE::Exp, CALL>(): visitExps(s, e.as<CALL>().arguments); return;
    case ctorIndex<DAE::Exp, ARRAY>(): visitExps(s, e.as<ARRAY>().elements); return;
    case ctorIndex<DAE::Exp, TUPLE>(): visitExps(s, e.as<TUPLE>().elements); return;
    case ctorIndex<DAE::Exp, MATRIX>():
      for (const auto& row : e.as<MATRIX>().rows)
        for (const auto& entry : row) visitExp(s, entry.first);
      return;
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      visitExp(s, r.start);
      visitExp(s, r.stop);
      if (r.step) visitExp(s, *r.step);
      return;
    }
    case ctorIndex<DAE::Exp, SIZE>():
      visitExp(s, e.as<SIZE>().array);
      if (e.as<SIZE>().dimension) visitExp(s, *e.as<SIZE>().dimension);
      return;
    case ctorIndex<DAE::Exp, ASUB>():
      if (const auto* c = e.as<ASUB>().array.is<CREF>())
        visitCref(s, c->componentRef, c->type, true);
      else
        visitExp(s, e.as<ASUB>().array);
      visitExps(s, e.as<ASUB>().subscripts);
      return;
    case ctorIndex<DAE::Exp, REDUCTION>():
      visitExp(s, e.as<REDUCTION>().body);
      visitExp(s, e.as<REDUCTION>().range);
      return;
    default: return;
  }
}

void visitCref(Search& s, const ComponentRef& cref, const ExpType& type, bool subscripted) {
  // The wildcard target of a match statement names nothing.
  if (cref.is<WILD>()) return;
  // The subscripts may read constants too.
  const ComponentRef* c = &cref;
  for (;;) {
    const std::vector<Subscript>& subs =
        c->is<CREF_QUAL>() ? c->as<CREF_QUAL>().subscripts : c->as<CREF_IDENT>().subscripts;
    for (const Subscript& sub : subs) visitExps(s, DAEUtil::getAllExpsSubscript(sub));
    if (const auto* q = c->is<CREF_QUAL>()) {
      c = &q->rest;
      continue;
    }
    break;
  }
  // A constant array of a package is a qualified name that no variable
  // begins, subscripted (in the reference or by an ASUB around it) or an
  // array as a whole (an enumeration literal or a scalar constant is
  // neither).
  if (!subscripted && !hasSubscripts(cref) && !type.is<ET_ARRAY>()) return;
  const std::string key = crefKey(cref);
  if (s.reads) {
    const ExpType& kind = elementType(type);
    if (!kind.is<ET_OTHER>()) s.reads->emplace(key, kind);
    return;
  }
  if (key.find('.') == std::string::npos || !s.tried.insert(key).second || table().count(key)) return;
  const std::vector<std::string> parts = nameParts(key);
  if (parts.size() < 2 || s.variables.count(parts.front()) || s.variables.count(key)) return;
  std::string unwritable;  // why a constant array of records cannot be written
  try {
    PackageConstant c = ErrorQueue::dropMessagesOnFailure([&]() -> PackageConstant {
      if (!s.env) s.env = s.scope();
      // A constant, never a parameter that a run may set otherwise.
      auto evaluate = [&](const std::vector<std::string>& name) {
        const ComponentRef bare = keyCref(name, type);
        const Lookup::VarResult found = Lookup::lookupVar(s.env->first, s.env->second, bare);
        if (found.attributes.variability != SCode::Variability::CONST) fail();
        return Ceval::cevalCref(found.cache, s.env->second, bare, false, Ceval::ReportMode::QUIET).second;
      };
      const ExpType& kind = elementType(type);
      std::optional<Values::Value> value;
      // Lookups of earlier constants may have left classes of the scope half
      // instantiated: a constant not found in a scope used before is looked
      // up again in a fresh one, so that what is found does not depend on
      // the order of the search.
      const bool usedBefore = s.env.has_value();
      try {
        value = ErrorQueue::dropMessagesOnFailure([&] { return evaluate(parts); });
      } catch (const Failure&) {
        s.env = s.scope();
        if (usedBefore) {
          try {
            value = ErrorQueue::dropMessagesOnFailure([&] { return evaluate(parts); });
          } catch (const Failure&) {
            s.env = s.scope();
          }
        }
        // A field of a constant array of records: the array's value, the
        // field taken from each element. A failed lookup may leave classes
        // of the scope half instantiated: the search starts again afresh.
        for (size_t n = parts.size() - 1; n >= 2 && !value; --n) {
          try {
            value = ErrorQueue::dropMessagesOnFailure([&] {
              const std::vector<std::string> prefix(parts.begin(), parts.begin() + static_cast<long>(n));
              const Values::Value whole = evaluate(prefix);
              if (!whole.is<Values::ARRAY>()) fail();
              return project(whole, std::vector<std::string>(parts.begin() + static_cast<long>(n), parts.end()), 0);
            });
          } catch (const Failure&) {
          }
        }
        if (!value) fail();
      }
      if (!kind.is<ET_COMPLEX>()) return define(key, parts, kind, *value);
      // An element of the array, by itself or in an ASUB.
      const auto* a = type.is<ET_ARRAY>();
      if (!type.is<ET_COMPLEX>() && !(subscripted && a && a->dimensions.size() == 1)) {
        unwritable = "it is read as a whole or in slices";
        fail();
      }
      try {
        return defineRecords(key, parts, kind, *value);
      } catch (const Failure&) {
        unwritable =
            "only an element of a one-dimensional array of records whose fields are scalars, arrays of scalars or "
            "such records can be read";
        throw;
      }
    });
    table().emplace(key, std::move(c));
  } catch (const Failure&) {
    // Not a constant array of a package: written as before, unless it is an
    // array of records that cannot be written.
    if (!unwritable.empty()) {
      Error::addMessage(Error::INTERNAL_ERROR,
                        {"code generation of the constant array of records " + key + " failed: " + unwritable});
      throw;
    }
  }
}

// The whole names of the variables and their first parts.
std::unordered_set<std::string> variableNames(const std::vector<DAE::ComponentRef>& crefs) {
  std::unordered_set<std::string> out;
  for (const ComponentRef& c : crefs) {
    const std::string key = crefKey(c);
    out.insert(key);
    if (key.find('.') != std::string::npos) out.insert(nameParts(key).front());
  }
  return out;
}

// The C initializer of one element from its literal binding, of the
// given kind.
std::string literalText(const DAE::Exp& e, const ExpType& kind) {
  if (const auto* u = e.is<UNARY>(); u && u->op.is<UMINUS>()) {
    if (const auto* i = u->operand.is<ICONST>()) return literalText(ICONST{-i->value}, kind);
    if (const auto* r = u->operand.is<RCONST>()) return literalText(RCONST{-r->value}, kind);
    fail();
  }
  if (const auto* c = e.is<CAST>()) return literalText(c->operand, kind);
  if (const auto* i = e.is<ICONST>()) return elementText(Values::Value{Values::INTEGER{i->value}}, kind);
  if (const auto* r = e.is<RCONST>()) return elementText(Values::Value{Values::REAL{r->value}}, kind);
  if (const auto* b = e.is<BCONST>()) return elementText(Values::Value{Values::BOOL{b->value}}, kind);
  if (const auto* t = e.is<SCONST>()) return elementText(Values::Value{Values::STRING{t->value}}, kind);
  if (const auto* c = e.is<CREF>(); c && c->type.is<ET_ENUM>() && kind.is<ET_ENUM>())
    return intString(::Exp::getEnumIndexfromCref(c->componentRef));
  fail();
}

// The definition of a constant array of the model under its C name: the
// elements in row-major order, each given once.
PackageConstant defineModelConstant(const std::string& key, const std::string& cName, const ExpType& kind,
                                    const std::vector<long>& dims, const std::vector<std::optional<std::string>>& data) {
  std::string items;
  for (const std::optional<std::string>& d : data) {
    if (!d) fail();
    items += (items.empty() ? "" : ", ") + *d;
  }
  return arrayDefinition(key, cName, kind, dims, items, data.size());
}

}  // namespace

void resetPackageConstants() { table().clear(); }

void addModelConstants(const DAELow::DAELow& dlow, const std::vector<DAE::Exp>& exps) {
  std::vector<const DAELow::Var*> elements;
  const std::vector<DAELow::Var> known = DAELow::varList(dlow.knownVars);
  for (const DAELow::Var& v : known)
    if (v.varKind.is<DAELow::CONST>() && !v.arryDim.empty()) elements.push_back(&v);
  if (elements.empty()) return;
  std::map<std::string, ExpType> reads;
  const PackageScope none;
  const std::unordered_set<std::string> noVariables;
  Search s{none, std::nullopt, noVariables, {}, &reads};
  visitExps(s, exps);
  if (reads.empty()) return;
  // The elements by the name of their array.
  std::map<std::string, std::vector<const DAELow::Var*>> arrays;
  for (const DAELow::Var* v : elements)
    arrays[::Exp::printComponentRefStr(::Exp::crefStripLastSubs(v->origVarName))].push_back(v);
  for (const auto& [name, array] : arrays) {
    // The expressions name the array as written or by its C name.
    const std::string cName = DAELow::generatedName(name);
    auto read = reads.find(cName);
    if (read == reads.end()) read = reads.find(name);
    if (read == reads.end() || table().count(cName) || table().count(name)) continue;
    try {
      // The dimensions of an element of an array of components hold the
      // components' first: the array's own are the last.
      const std::vector<Subscript>& all = array.front()->arryDim;
      const size_t own = ::Exp::crefLastSubs(array.front()->origVarName).size();
      if (own == 0 || own > all.size()) fail();
      std::vector<long> dims;
      long count = 1;
      for (const Subscript& d : std::vector<Subscript>(all.end() - static_cast<long>(own), all.end())) {
        const auto* i = d.is<INDEX>();
        const auto* n = i ? i->exp.is<ICONST>() : nullptr;
        if (!n || n->value < 1 || n->value > 1000000 / count) fail();
        dims.push_back(n->value);
        count *= n->value;
      }
      std::vector<std::optional<std::string>> data(static_cast<size_t>(count));
      for (const DAELow::Var* e : array) {
        const std::vector<Subscript> subs = ::Exp::crefLastSubs(e->origVarName);
        if (subs.size() != dims.size()) fail();
        long flat = 0;
        for (size_t k = 0; k < subs.size(); ++k) {
          const auto* i = subs[k].is<INDEX>();
          const auto* n = i ? i->exp.is<ICONST>() : nullptr;
          if (!n || n->value < 1 || n->value > dims[k]) fail();
          flat = flat * dims[k] + n->value - 1;
        }
        std::optional<std::string>& slot = data[static_cast<size_t>(flat)];
        if (slot) fail();
        if (e->bindValue)
          slot = elementText(*e->bindValue, read->second);
        else if (e->bindExp)
          slot = literalText(*e->bindExp, read->second);
        else
          fail();
      }
      PackageConstant c = defineModelConstant(name, cName + "$values", read->second, dims, data);
      // Defined once, named both ways.
      if (name != cName) table().emplace(name, PackageConstant{c.cName, "", false});
      table().emplace(cName, std::move(c));
    } catch (const Failure&) {
      // Not an array of literal values: written as before.
    }
  }
}

void addPackageConstants(const PackageScope& scope, const std::vector<DAE::Exp>& exps,
                         const std::vector<DAE::ComponentRef>& variables) {
  const std::unordered_set<std::string> names = variableNames(variables);
  Search s{scope, std::nullopt, names, {}};
  visitExps(s, exps);
}

void addPackageConstantsOfFunctions(const PackageScope& scope, const std::vector<DAE::Element>& functions) {
  for (const DAE::Element& f : functions) {
    const auto* fn = f.is<DAE::FUNCTION>();
    if (!fn) continue;
    for (const DAE::FunctionDefinition& d : fn->definitions) {
      const std::vector<DAE::Element>* body = nullptr;
      if (const auto* def = d.is<DAE::FUNCTION_DEF>()) body = &def->body;
      if (const auto* ext = d.is<DAE::FUNCTION_EXT>()) body = &ext->body;
      if (!body) continue;
      std::vector<DAE::ComponentRef> locals;
      for (const DAE::Element& e : *body)
        if (const auto* v = e.is<DAE::VAR>()) locals.push_back(v->componentRef);
      addPackageConstants(scope, DAEUtil::getAllExps(*body), locals);
    }
  }
}

std::optional<std::string> packageConstantName(const DAE::ComponentRef& cref) {
  if (table().empty()) return std::nullopt;
  const auto it = table().find(crefKey(cref));
  if (it == table().end()) return std::nullopt;
  return it->second.cName;
}

std::string packageConstantDefinitions() {
  std::string text;
  for (const auto& [key, c] : table())
    if (!c.record) text += c.definitions;
  return text;
}

std::string packageRecordConstantDefinitions() {
  std::string text;
  for (const auto& [key, c] : table())
    if (c.record) text += c.definitions;
  return text;
}

bool isPackageRecordConstant(const std::string& cName) {
  for (const auto& [key, c] : table())
    if (c.record && c.cName == cName) return true;
  return false;
}

}  // namespace Codegen

// Record declarations and descriptions, result structures of functions and
// the record structures that a function's variables need.
#include <algorithm>

#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "model/ModUtil.hpp"
#include "backend/DAELow.hpp"

namespace Codegen {

using namespace DAE;

namespace {

// Structure names and description names share one list. A description is told apart by its
// "__desc" ending, and the match is on the whole string.
bool listed(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& s : list)
    if (s == name) return true;
  return false;
}

// A member whose type generateSimpleType cannot express turns into a C comment inside the
// structure. The failure stays here, so the other members are still declared.
std::string varDeclaration(const Types::Var& v) {
  const std::string n = detail::cIdent(v.name);
  try {
    return generateSimpleType(v.type) + " " + n + ";";
  } catch (const Failure&) {
    return "/* " + cCommentText(n) + " is an odd member. */";
  }
}

// Takes the list by value and hands each field the list that the field before it returned. With
// fields a and b both of record R, a yields R's lines and b yields none, because R is listed by
// then. Fields that are not records themselves, arrays among them, are passed over.
std::pair<std::vector<std::string>, std::vector<std::string>> nestedRecordDeclarations(
    const std::vector<Types::Var>& fields, std::vector<std::string> declared) {
  std::vector<std::string> lines;
  for (const Types::Var& f : fields) {
    const auto* c = f.type.kind.is<Types::T_COMPLEX>();
    if (!c || !c->state.is<ClassInf::RECORD>()) continue;
    auto [l, d] = generateRecordDeclarations(f.type, declared);
    lines.insert(lines.end(), l.begin(), l.end());
    declared = std::move(d);
  }
  return {lines, declared};
}

}  // namespace

// Emits two C objects: the array of field names, then the record_description that points to it.
// The array has to come first because the description's initializer names it.
std::vector<std::string> generateRecordDefinition(const Absyn::Path& path, const std::vector<std::string>& fields) {
  const std::string N = generateFunctionName(path);
  const std::string S = cStringText(Absyn::pathString(path));
  std::vector<std::string> quoted;
  for (const std::string& f : fields) quoted.push_back(cStringText(f));
  // The join supplies the inner quotes and the literals around it the outer ones: fields a and b
  // give a","b and then {"a","b"}. An empty list is handled apart, since the same formula would
  // give {""}, one field with an empty name.
  const std::string init = fields.empty() ? "{}" : "{\"" + detail::join(quoted, "\",\"") + "\"}";
  return {"const char* " + N + "__desc__fields[] = " + init + ";",
          "struct record_description " + N + "__desc = {",
          "  \"" + N + "\", /* package_record__X */",
          "  \"" + S + "\", /* package.record_X */",
          "  " + N + "__desc__fields",
          "};"};
}

// Returns the C lines together with the list of names declared so far. The caller must pass that
// list to the next call, or the same structure is defined twice. A record without a path, one
// already listed and one that fails all give no lines and the list as it came in.
std::pair<std::vector<std::string>, std::vector<std::string>> generateRecordDeclarations(
    const Types::Type& type, const std::vector<std::string>& declared) {
  if (const auto* c = type.kind.is<Types::T_COMPLEX>()) {
    if (const auto* r = c->state.is<ClassInf::RECORD>()) {
      if (!type.path) return {{}, declared};
      try {
        // A record's name stands for its structure and its description. A
        // short definition (record R5 = R(a = 5)) has R's structure and a
        // description of its own, listed by the description's name.
        const Absyn::Path record = r->path.path();
        const std::string N = generateFunctionName(record);
        const std::string D = generateFunctionName(*type.path) + "__desc";
        const bool structure = !listed(declared, N);
        // For a plain record D equals N + "__desc", which the structure's own lines already
        // define, so nothing more is due. For R5 = R(a = 5) the names differ: on an empty list the
        // call emits struct R, R's description and R5's. A later R5 then finds both names listed
        // and emits nothing.
        const bool description = D != N + "__desc" && !listed(declared, D);
        if (!structure && !description) return {{}, declared};
        std::vector<std::string> own;
        std::vector<std::string> names;
        for (const Types::Var& v : c->components) names.push_back(v.name);
        // Names are added to a copy, so that a Failure further down can still return the untouched
        // list.
        std::vector<std::string> d1 = declared;
        if (structure) {
          own.push_back("struct " + N + " {");
          for (const Types::Var& v : c->components) own.push_back(varDeclaration(v));
          own.push_back("};");
          // The record is listed before its fields are visited, so the nested calls already see it
          // as declared.
          d1.insert(d1.begin(), N);
          for (std::string& l : generateRecordDefinition(record, names)) own.push_back(std::move(l));
        }
        if (description) {
          d1.push_back(D);
          for (std::string& l : generateRecordDefinition(*type.path, names)) own.push_back(std::move(l));
        }
        // With the structure already listed, the records nested in it were declared along with it,
        // and only the new description is left to return.
        if (!structure) return {own, d1};
        auto [nested, d2] = nestedRecordDeclarations(c->components, d1);
        // The nested records go in front: C needs the complete type of a member held by value
        // before the structure that contains it.
        nested.insert(nested.end(), own.begin(), own.end());
        return {nested, d2};
      } catch (const Failure&) {
        return {{}, declared};
      }
    }
  }
  // A metarecord gets a description but no structure of its own. Records among its fields are
  // still declared in full, ahead of the description, and the name is listed without the "__desc"
  // ending.
  if (const auto* m = type.kind.is<Types::T_METARECORD>()) {
    if (type.path) {
      try {
        const std::string N = generateFunctionName(*type.path);
        if (listed(declared, N)) return {{}, declared};
        std::vector<std::string> names;
        for (const Types::Var& v : m->fields) names.push_back(v.name);
        std::vector<std::string> own = generateRecordDefinition(*type.path, names);
        std::vector<std::string> d1 = declared;
        d1.insert(d1.begin(), N);
        auto [nested, d2] = nestedRecordDeclarations(m->fields, d1);
        nested.insert(nested.end(), own.begin(), own.end());
        return {nested, d2};
      } catch (const Failure&) {
        return {{}, declared};
      }
    }
  }
  // Reached by types that are neither a record nor a metarecord, and by a metarecord without a
  // path. The caller gets a C comment in place of a declaration.
  return {{"/* An odd record this. */"}, declared};
}

// Threads the list through the variables in their order, so two variables of one record type share
// a single declaration. Elements that are not variables and variables whose type is not directly a
// record are skipped. If one variable fails, its lines are left out and the list stays as the
// previous variable left it.
std::pair<std::vector<std::string>, std::vector<std::string>> generateStructsForRecords(
    const std::vector<Element>& elements, const std::vector<std::string>& declared) {
  std::vector<std::string> lines;
  std::vector<std::string> d = declared;
  for (const Element& e : elements) {
    const auto* v = e.is<VAR>();
    if (!v) continue;
    const auto* c = v->type.kind.is<Types::T_COMPLEX>();
    if (!c || !c->state.is<ClassInf::RECORD>()) continue;
    try {
      auto [l, d2] = generateRecordDeclarations(v->type, d);
      lines.insert(lines.end(), l.begin(), l.end());
      d = std::move(d2);
    } catch (const Failure&) {
    }
  }
  return {lines, d};
}

// Builds the structure R in which a function hands back its outputs, with one macro per member:
// for two outputs, R_1 stands for targ1 and R_2 for targ2.
std::vector<std::string> generateResultStruct(const std::vector<Element>& outputs, const Absyn::Path& path) {
  const std::string R = generateReturnType(path);
  std::vector<std::string> decls;
  std::vector<std::string> names;
  long i = 1;
  for (const Element& e : outputs) {
    const auto* v = e.is<VAR>();
    // Inputs, protected variables and constants take no number, so the members count outputs
    // alone.
    if (!v || v->kind != VarKind::VARIABLE || v->direction != VarDirection::OUTPUT) continue;
    try {
      const std::string type = generateType(v->type, isArray(e));
      std::vector<std::string> dims;
      for (const Subscript& d : v->dims) dims.push_back(dimString(d));
      std::string line = type + " targ" + intString(i) + "; /* [" + detail::join(dims, ", ") + "] */";
      // The default value is printed as a C comment for the reader; it does not initialize the
      // member.
      if (v->binding) line += " /* " + cCommentText(::Exp::printExpStr(*v->binding)) + " */";
      decls.push_back(line);
      names.push_back("targ" + intString(i));
      // The number advances only after the whole member has been built. An output that fails
      // therefore leaves no gap, and decls and names stay the same length.
      ++i;
    } catch (const Failure&) {
    }
  }
  std::vector<std::string> lines;
  for (size_t k = 0; k < names.size(); ++k)
    lines.push_back("#define " + R + "_" + intString(static_cast<long>(k) + 1) + " " + names[k]);
  lines.push_back("typedef struct " + R + "_s");
  lines.push_back("{");
  for (const std::string& d : decls) lines.push_back("  " + d);
  lines.push_back("} " + R + ";");
  return lines;
}

namespace {

// Here names is the path from the outermost record down to the current field. Each push is undone
// at the end of the pass, and out receives a copy. A record whose field i is a record with v as
// Real[3] yields the path {i, v}. A scalar field ends the recursion at once, as it is no record.
void collectRecordArrayFields(const ExpType& type, std::vector<std::string>& names,
                              std::vector<RecordArrayField>& out) {
  const auto* c = type.is<ET_COMPLEX>();
  if (!c || !c->state.is<ClassInf::RECORD>()) return;
  for (const ExpVar& f : c->variables) {
    names.push_back(f.name);
    if (f.type.is<ET_ARRAY>()) {
      // Walks through nested array types to the scalar element. One unknown dimension at any level
      // rules the field out, and so does an element that is itself a record.
      const ExpType* e = &f.type;
      bool known = true;
      while (const auto* a = e->is<ET_ARRAY>()) {
        for (const std::optional<long>& d : a->dimensions) known = known && d.has_value();
        e = &a->elementType;
      }
      if (known && (e->is<ET_REAL>() || e->is<ET_INT>() || e->is<ET_BOOL>() || e->is<ET_STRING>() ||
                    e->is<ET_ENUM>()))
        out.push_back({names, expTypeStr(*e, true)});
    } else {
      collectRecordArrayFields(f.type, names, out);
    }
    names.pop_back();
  }
}

// Looks at every level of the reference, so both r[1].a and r.a[1] count. Any other form of
// reference also answers true, which makes copiesRecordArrays turn it down.
bool hasSubscripts(const ComponentRef& cref) {
  if (const auto* q = cref.is<CREF_QUAL>()) return !q->subscripts.empty() || hasSubscripts(q->rest);
  if (const auto* i = cref.is<CREF_IDENT>()) return !i->subscripts.empty();
  return true;
}

}  // namespace

// The fields come in declaration order, depth first. A type that is not a record gives an empty
// list.
std::vector<RecordArrayField> recordArrayFields(const ExpType& type) {
  std::vector<RecordArrayField> out;
  std::vector<std::string> names;
  collectRecordArrayFields(type, names, out);
  return out;
}

namespace {

// An array can show either in the variable's own dimensions or in its type, so both are checked
// before the element type is examined.
bool hasRecordArray(const FUNCTION& f) {
  for (const FunctionDefinition& d : f.definitions) {
    const auto* def = d.is<FUNCTION_DEF>();
    if (!def) continue;
    for (const Element& b : def->body) {
      const auto* v = b.is<VAR>();
      if (!v || (v->dims.empty() && !v->type.kind.is<Types::T_ARRAY>())) continue;
      const Types::Type element = Types::arrayElementType(v->type);
      const auto* c = element.kind.is<Types::T_COMPLEX>();
      if (c && c->state.is<ClassInf::RECORD>()) return true;
    }
  }
  return false;
}

}  // namespace

// A directly called function wins, in the order of the calls. With B and A found and the calls C,
// B the answer is B; with no match among the calls it is A. None is returned when no function has
// such a variable.
std::optional<Absyn::Path> functionWithRecordArray(const std::vector<Element>& functions,
                                                   const std::vector<Absyn::Path>& called) {
  std::vector<Absyn::Path> found;
  for (const Element& e : functions)
    if (const auto* f = e.is<FUNCTION>(); f && hasRecordArray(*f)) found.push_back(f->path);
  for (const Absyn::Path& c : called)
    if (std::find(found.begin(), found.end(), c) != found.end()) return c;
  // Of those called through others the first by name, whatever the order
  // the functions were collected in.
  std::optional<Absyn::Path> first;
  for (const Absyn::Path& f : found)
    if (!first || Absyn::pathString(f) < Absyn::pathString(*first)) first = f;
  return first;
}

namespace {

// The printed text of the reference, subscripts included, determines the name, so each array
// element has to be spelled with its literal position.
std::string simulationName(const ComponentRef& c) { return DAELow::generatedName(::Exp::printComponentRefStr(c)); }

// The statements setting each field variable of target. A field's value is
// the member of the structure value (value.a, an element of value.v), or,
// with source, the field variable of that record of the model (r1.a,
// r1.v[2]).
void fieldAssignments(const ComponentRef& target, const ET_COMPLEX& record, const std::string& value,
                      const ComponentRef* source, std::vector<std::string>& out) {
  for (const ExpVar& f : record.variables) {
    const ComponentRef field = ::Exp::extendCref(target, f.type, f.name, {});
    const std::optional<ComponentRef> from =
        source ? std::optional<ComponentRef>(::Exp::extendCref(*source, f.type, f.name, {})) : std::nullopt;
    // With a source the text of the value is not used at all, and callers may pass an empty one.
    const std::string member = source ? std::string() : value + "." + detail::cIdent(f.name);
    if (const auto* nested = f.type.is<ET_COMPLEX>()) {
      fieldAssignments(field, *nested, member, from ? &*from : nullptr, out);
      continue;
    }
    const auto* array = f.type.is<ET_ARRAY>();
    if (!array) {
      out.push_back(simulationAssignment(simulationName(field), from ? simulationName(*from) : member, f.type));
      continue;
    }
    // Each element of an array field is a variable of its own.
    const ExpType& element = array->elementType;
    // Arrays of records and arrays without dimensions cannot be split into scalar variables here.
    // The failure passes through the callers, whose partly filled list is lost with it, so no
    // half-copied record is returned.
    if (element.is<ET_COMPLEX>() || array->dimensions.empty()) fail();
    detail::forEachKnownElement(*array, member, [&](const std::vector<long>& subs, const std::string& read) {
      std::vector<Subscript> at;
      for (long i : subs) at.push_back(INDEX{ICONST{i}});
      out.push_back(simulationAssignment(simulationName(::Exp::subscriptCref(field, at)),
                                         from ? simulationName(::Exp::subscriptCref(*from, at)) : read, element));
    });
  }
}

// Whether every subscript of c is an Integer literal (rs[2].r, not rs[i]).
bool literalPositions(const ComponentRef& c) {
  // A subscript known only at run time gives no fixed variable name to read from. Every qualifier
  // is checked through the recursion, and a reference of any other form is refused.
  const std::vector<Subscript>* subs = nullptr;
  if (const auto* q = c.is<CREF_QUAL>()) subs = &q->subscripts;
  else if (const auto* i = c.is<CREF_IDENT>()) subs = &i->subscripts;
  else return false;
  for (const Subscript& s : *subs) {
    const auto* i = s.is<INDEX>();
    if (!i || !i->exp.is<ICONST>()) return false;
  }
  if (const auto* q = c.is<CREF_QUAL>()) return literalPositions(q->rest);
  return true;
}

// A record without fields counts as none, because it would produce no assignments and callers take
// an empty list to mean "not handled".
const ET_COMPLEX* modelRecord(const ExpType& type) {
  const auto* c = type.is<ET_COMPLEX>();
  if (!c || !c->state.is<ClassInf::RECORD>() || c->variables.empty()) return nullptr;
  return c;
}

}  // namespace

// The text of the value is repeated for each field, so it should be a variable and not a call: for
// tmp1 with fields a and b the reads are tmp1.a and tmp1.b. An empty result tells the caller to
// assign some other way.
std::vector<std::string> modelRecordFieldAssignments(const ComponentRef& target, const ExpType& type,
                                                     const std::string& value) {
  std::vector<std::string> out;
  if (const ET_COMPLEX* c = modelRecord(type)) fieldAssignments(target, *c, value, nullptr, out);
  return out;
}

bool modelRecordChoice(const ExpType& type, const DAE::Exp& value) {
  if (!value.is<IFEXP>()) return false;
  const ExpType t = type.is<ET_COMPLEX>() ? type : ::Exp::typeof(value);
  return modelRecord(t) != nullptr;
}

// Both sides must be records with fields, and the source must be a variable at literal positions
// that packageConstantName gives no name for. In all other cases the list is empty, and the caller
// builds the value as a structure instead.
std::vector<std::string> modelRecordCopyAssignments(const ComponentRef& target, const DAE::Exp& value,
                                                    const ExpType& type) {
  std::vector<std::string> out;
  const auto* source = value.is<CREF>();
  const ET_COMPLEX* c = modelRecord(type);
  if (!source || !c || !modelRecord(source->type) || !literalPositions(source->componentRef) ||
      packageConstantName(source->componentRef))
    return out;
  fieldAssignments(target, *c, "", &source->componentRef, out);
  return out;
}

// Says whether a plain structure assignment would replace the storage of array fields. Subscripted
// targets are left to the ordinary assignment.
bool copiesRecordArrays(const ExpType& type, const ComponentRef& target) {
  const auto* c = type.is<ET_COMPLEX>();
  return c && c->state.is<ClassInf::RECORD>() && !hasSubscripts(target) && !recordArrayFields(type).empty();
}

}  // namespace Codegen

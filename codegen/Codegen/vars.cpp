// Declarations, allocations and initial values of the variables of generated
// functions; output allocation and result copies; the reads and writes of
// read-call-write wrappers.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"

namespace Codegen {

using namespace DAE;

// Accepts by returning and rejects by throwing through fail(), as every predicate handed to the
// generators here does. Variables and parameters pass, but only with direction OUTPUT or BIDIR.
void isVarQ(const Element& element) {
  const auto* v = element.is<VAR>();
  if (!v) fail();
  if (v->kind != VarKind::VARIABLE && v->kind != VarKind::PARAM) fail();
  if (v->direction != VarDirection::OUTPUT && v->direction != VarDirection::BIDIR) fail();
}
// Unlike isVarQ, this rejects PARAM, so only a real VARIABLE with direction INPUT passes. An
// element that is no VAR fails as well.
void isRcwInput(const Element& element) {
  const auto* v = element.is<VAR>();
  if (!v || v->kind != VarKind::VARIABLE || v->direction != VarDirection::INPUT) fail();
}
void isRcwOutput(const Element& element) {
  const auto* v = element.is<VAR>();
  if (!v || v->kind != VarKind::VARIABLE || v->direction != VarDirection::OUTPUT) fail();
}
void isRcwBidir(const Element& element) {
  const auto* v = element.is<VAR>();
  if (!v || v->kind != VarKind::VARIABLE || v->direction != VarDirection::BIDIR) fail();
}

namespace detail {

namespace {

// Turns the throwing predicate into a yes or no. Only Failure counts as a rejection; any other
// exception passes through to the caller.
bool accepts(Predicate p, const Element& e) {
  try {
    p(e);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

std::string dimComment(const std::vector<Subscript>& dims) {
  std::vector<std::string> parts;
  for (const Subscript& d : dims) parts.push_back(dimString(d));
  return " /* [" + join(parts, ", ") + "] */";
}

// Looks only at the outermost kind, so an array whose elements are records answers false. Callers
// that hold the dimensions apart from the type have to test those themselves.
bool isRecordType(const Types::Type& t) {
  const auto* c = t.kind.is<Types::T_COMPLEX>();
  return c && c->state.is<ClassInf::RECORD>();
}

// Whether the type is an enumeration (also through a short definition).
bool enumerationType(const Types::Type& type) {
  // A short definition appears as a complex type with a base type, so the search follows baseType
  // down until it meets an enumeration or a type without a base.
  if (type.kind.is<Types::T_ENUM>()) return true;
  const auto* c = type.kind.is<Types::T_COMPLEX>();
  return c && c->baseType && enumerationType(*c->baseType);
}

// The value a scalar variable of a generated function starts with, so that
// no run reads what the stack held before it: zero, false, the empty String,
// the empty list (NONE for an option, the tuple of its elements' start
// values for a tuple), the first literal of an enumeration (its ordinal 1,
// where evaluation starts it too). Nothing for other kinds (records and
// arrays are set up by their own initialisation).
std::string startValue(const Types::Type& type, const std::string& cType) {
  // This test has to come before the general integer case: an enumeration also has the C type
  // modelica_integer and would otherwise start at 0, which is below its first ordinal.
  if (cType == "modelica_integer" && enumerationType(type)) return " = 1";
  if (cType == "modelica_integer" || cType == "modelica_real" || cType == "modelica_boolean") return " = 0";
  if (cType == "modelica_string") return " = \"\"";
  if (cType == "modelica_metatype") return " = " + metaStartValue(Types::elabType(type));
  return "";
}

// The lines that give the fields of a record variable (named base) their
// start values before anything is written into it: each scalar field the
// start value of its kind, a record field its own fields', an array field
// of known sizes its elements' start value (allocated first where allocate
// is set: an output's array fields are allocated with the outputs).
// Fields of other kinds are left as they are.
void recordFieldStarts(const Types::Type& type, const std::string& base, bool allocate,
                       std::vector<std::string>& lines) {
  // The type must already be known to be a record, since components is read from it without a
  // check. Nested records extend the name step by step, as in r, r.b, r.b.x.
  for (const Types::Var& f : type.kind.as<Types::T_COMPLEX>().components) {
    const std::string n = base + "." + cIdent(f.name);
    if (isRecordType(f.type)) {
      recordFieldStarts(f.type, n, allocate, lines);
      continue;
    }
    std::string T;
    try {
      T = generateSimpleType(f.type);
    } catch (const Failure&) {
      // A field whose type has no simple C type gets no line, and the fields after it are still
      // handled.
      continue;
    }
    if (!T.ends_with("_array")) {
      const std::string start = startValue(f.type, T);
      if (!start.empty()) lines.push_back(n + start + ";");
      continue;
    }
    const std::vector<long> sizes = Types::getDimensionSizes(f.type);
    // An array with fewer known sizes than dimensions is skipped whole, because neither an
    // allocation nor a fill could be written for it with a complete list of sizes.
    if (sizes.empty() || sizes.size() != Types::getDimensions(f.type).size()) continue;
    const Types::Type element = Types::arrayElementType(f.type);
    std::string start;
    if (T == "string_array")
      start = "\"\"";
    else if (T == "integer_array" && enumerationType(element))
      start = "1";
    else if (T == "integer_array" || T == "real_array" || T == "boolean_array")
      start = "0";
    else
      continue;
    // For an integer field a of r with sizes 2 and 3 this writes "alloc_integer_array(&r.a, 2, 2,
    // 3);", where the first 2 is the number of dimensions, followed by "fill_integer_array(&r.a,
    // 0);".
    if (allocate) {
      std::vector<std::string> texts;
      for (long s : sizes) texts.push_back(intString(s));
      lines.push_back("alloc_" + T + "(&" + n + ", " + intString(static_cast<long>(sizes.size())) + ", " +
                      join(texts, ", ") + ");");
    }
    // The fill is written whether or not the allocation was. With allocate off, the storage
    // therefore has to come from allocation lines placed elsewhere.
    lines.push_back("fill_" + T + "(&" + n + ", " + start + ");");
  }
}

// Works in two stages. The first builds the declaration, allocation, start values and bindings in
// a scratch Code; if that fails, a plain declaration followed by an assignment of the binding's
// expression is tried. A variable without a binding has no second stage and fails. Returns the
// counter to use next.
long genVar(const Element& element, long t, const Context& context, Code& code) {
  const VAR& v = asVar(element);
  const bool arr = isArray(element);
  const std::string T = generateType(v.type, arr);
  const std::string x = compRefCstr(v.componentRef).first;
  {
    // Everything goes into c and t2 first, so a failure halfway leaves neither stray lines in the
    // caller's code nor a moved counter.
    Code c;
    std::string dummy;
    long t2 = t;
    const bool ok = attempt(c, dummy, t2, [&] {
      std::vector<std::string> sizes;
      Code s;
      t2 = genSizeSubscripts(v.dims, t2, context, s, sizes);
      c.decls = s.decls;
      c.inits = s.inits;
      // The statements that compute the sizes join the initialisation lines ahead of the
      // allocation, which uses their results as arguments.
      c.inits.insert(c.inits.end(), s.stmts.begin(), s.stmts.end());
      c.cleanups = s.cleanups;
      // A scalar receives its start value within the declaration, for example "modelica_integer x
      // = 0;". An array shows its dimensions only as a comment, because its sizes are set by the
      // allocation line.
      c.decls.push_back(T + " " + x + (arr ? ";" + dimComment(v.dims) : startValue(v.type, T) + ";"));
      // The array test comes first, so the start values of record fields are written only for a
      // record that is not an array. For an OUTPUT record the allocation of array fields is left
      // out here.
      if (arr)
        c.inits.push_back("alloc_" + T + "(&" + x + ", " + intString(static_cast<long>(v.dims.size())) + ", " +
                          join(sizes, ", ") + ");");
      else if (isRecordType(v.type))
        recordFieldStarts(v.type, x, v.direction != VarDirection::OUTPUT, c.inits);
      // The fields bound in the record's declarations or the variable's
      // modifier then take their values, in declaration order.
      for (const auto& [field, value] : v.fieldBindings) {
        // The assignment is typed by the bound value, not by the declared type of the field. Each
        // binding is generated into its own Code w and then sorted into c, its statements
        // following its own initialisation lines.
        const ExpType y = ::Exp::typeof(value);
        Code w;
        t2 = genStmt(Algorithm::STMT_ASSIGN{y, CREF{field, y}, value}, t2, context, w);
        c.decls.insert(c.decls.end(), w.decls.begin(), w.decls.end());
        c.inits.insert(c.inits.end(), w.inits.begin(), w.inits.end());
        c.inits.insert(c.inits.end(), w.stmts.begin(), w.stmts.end());
        c.cleanups.insert(c.cleanups.end(), w.cleanups.begin(), w.cleanups.end());
      }
      // The binding of the whole variable comes after the field bindings, so where both exist its
      // assignment runs last.
      if (v.binding) {
        const ExpType y = ::Exp::typeof(*v.binding);
        // Expressing the binding as an ordinary assignment lets genStmt do the work, in the same
        // way as for an assignment in a function body.
        const Algorithm::Statement assign = Algorithm::STMT_ASSIGN{y, CREF{v.componentRef, y}, *v.binding};
        Code w;
        t2 = genStmt(assign, t2, context, w);
        // The binding among the initialisation lines, right after the
        // variable's allocation: a later declaration may use this variable
        // in its sizes or its own binding.
        c.decls.insert(c.decls.end(), w.decls.begin(), w.decls.end());
        c.inits.insert(c.inits.end(), w.inits.begin(), w.inits.end());
        c.inits.insert(c.inits.end(), w.stmts.begin(), w.stmts.end());
        c.cleanups.insert(c.cleanups.end(), w.cleanups.begin(), w.cleanups.end());
      }
    });
    if (ok) {
      append(code, c);
      return t2;
    }
  }
  // Reached only when the first stage failed. Nothing of that attempt has been added to code, so
  // the variable is declared here for the first time.
  if (!v.binding) fail();
  code.decls.push_back(T + " " + x + ";");
  const std::string z = genExpText(*v.binding, t, context, code);
  code.inits.push_back(x + " = " + z + ";");
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprint("failtrace", "# default value not implemented yet: " + ::Exp::printExpStr(*v.binding) + "\n");
  return t;
}

// Writes the initial value into the variable itself or into a result field, and declares nothing.
// An element without a binding produces no lines and returns the counter as it came.
long genVarInit(const Element& element, long index, long t, const std::string& prefix, const Context& context,
                Code& code) {
  const auto* v = element.is<VAR>();
  if (!v) fail();
  if (!v->binding) return t;
  // An empty prefix targets the variable; a non-empty one targets the result field with this
  // index, so index 2 gives out.targ2.
  const ComponentRef target =
      prefix.empty() ? v->componentRef : ComponentRef(CREF_IDENT{"out.targ" + intString(index), ET_OTHER{}, {}});
  const ExpType et = Types::elabType(v->type);
  // Whole arrays need their own statement kind, which takes the target as a component reference
  // instead of an expression.
  if (isArray(element))
    return genStmt(Algorithm::STMT_ASSIGN_ARR{et, target, *v->binding}, t, context, code);
  return genStmt(Algorithm::STMT_ASSIGN{et, CREF{target, ET_OTHER{}}, *v->binding}, t, context, code);
}

// The allocation of one output (or, with an empty prefix, of the variable
// itself). memberBase is the name its record members are allocated under.
long genAllocOutvar(const std::string& name, const std::vector<Subscript>& dims, const Types::Type& type,
                    const std::string& prefix, const std::string& memberBase, long index, long t,
                    const Context& context, Code& code);

// Works together with genAllocOutvar: each member is passed to it, and it returns here for members
// that are records themselves. That way array fields at any depth are found.
long genAllocRecord(const std::vector<Types::Var>& members, const std::string& base, long index, long t,
                    const Context& context, Code& code) {
  for (const Types::Var& m : members) {
    std::vector<long> sizes;
    // When the sizes cannot be obtained the list stays empty. A non-record member is then passed
    // over, while a record member is still searched for arrays.
    try {
      sizes = Types::getDimensionSizes(m.type);
    } catch (const Failure&) {
    }
    const std::string n = base + "." + cIdent(m.name);
    // The prefix is empty so that the full member name n is the allocation target, and n is also
    // the base for deeper members. The type passed is the element type, since the sizes travel
    // separately.
    t = genAllocOutvar(n, ::Exp::intSubscripts(sizes), Types::arrayElementType(m.type), "", n, index, t, context, code);
  }
  return t;
}

long genAllocOutvar(const std::string& name, const std::vector<Subscript>& dims, const Types::Type& type,
                    const std::string& prefix, const std::string& memberBase, long index, long t,
                    const Context& context, Code& code) {
  // Records are tested before the dimensions because a scalar record may still contain arrays to
  // allocate. After that, anything without dimensions needs no allocation and leaves the counter
  // alone.
  if (isRecordType(type)) return genAllocRecord(type.kind.as<Types::T_COMPLEX>().components, memberBase, index, t,
                                                context, code);
  if (dims.empty()) return t;
  // With the prefix out and index 1 the target is out.targ1; with no prefix it is the given name.
  const std::string target = prefix.empty() ? name : prefix + ".targ" + intString(index);
  const std::string A = generateType(type, true);
  Code s;
  std::vector<std::string> sizes;
  t = genSizeSubscripts(dims, t, context, s, sizes);
  code.decls.insert(code.decls.end(), s.decls.begin(), s.decls.end());
  code.inits.insert(code.inits.end(), s.inits.begin(), s.inits.end());
  code.inits.insert(code.inits.end(), s.stmts.begin(), s.stmts.end());
  code.inits.push_back("alloc_" + A + "(&" + target + ", " + intString(static_cast<long>(dims.size())) + ", " +
                       join(sizes, ", ") + ");");
  return t;
}

// Decides whether an output takes up a number among the targ fields. The allocation loops advance
// their index by this answer, even when they wrote nothing for the element, so later outputs keep
// their places.
bool hasResultField(const Element& e) {
  const auto* v = e.is<VAR>();
  if (!v || v->kind != VarKind::VARIABLE || v->direction != VarDirection::OUTPUT) return false;
  try {
    // The resulting text is dropped; what matters is whether the type can be expressed at all,
    // which shows in generateType throwing or not.
    generateType(v->type, !v->dims.empty());
    return true;
  } catch (const Failure&) {
    return false;
  }
}

std::string rwType(const Types::Type& type) {
  using namespace Types;
  const TType& k = type.kind;
  if (k.is<T_INTEGER>()) return "TYPE_DESC_INT";
  if (k.is<T_REAL>()) return "TYPE_DESC_REAL";
  if (k.is<T_STRING>()) return "TYPE_DESC_STRING";
  if (k.is<T_BOOL>()) return "TYPE_DESC_BOOL";
  // An enumeration field is held as its ordinal, a modelica_integer.
  if (k.is<T_ENUM>()) return "TYPE_DESC_INT";
  if (const auto* a = k.is<T_ARRAY>()) {
    // Nested array types collapse into one suffix: an array of arrays of reals passes the outer
    // level through and gives TYPE_DESC_REAL_ARRAY.
    if (a->elementType.kind.is<T_ARRAY>()) return rwType(a->elementType);
    return rwType(a->elementType) + "_ARRAY";
  }
  // Records have to be picked out before the last line, which gives every kind not matched so far
  // the general complex descriptor.
  if (isRecordType(type)) return "TYPE_DESC_RECORD";
  if (k.is<T_TUPLE>()) return "TYPE_DESC_TUPLE";
  if (isBoxedType(type)) return "TYPE_DESC_QVX";
  return "TYPE_DESC_COMPLEX";
}

// Collects the paths of the leaf fields in declaration order; a record field adds no entry of its
// own. A field b with members x and y yields b.x and b.y.
void recordVarNames(const Types::Var& field, const std::string& prefix, std::vector<std::string>& out) {
  const std::string n = prefix + cIdent(field.name);
  if (isRecordType(field.type)) {
    for (const Types::Var& f : field.type.kind.as<Types::T_COMPLEX>().components) recordVarNames(f, n + ".", out);
    return;
  }
  out.push_back(n);
}

// The description name and the member descriptors of a record value.
std::pair<std::string, std::vector<std::string>> outRecordMembers(const Types::Type& type, const std::string& p) {
  // The path is required as well as the record kind, because the name of the description is formed
  // from it.
  if (!isRecordType(type) || !type.path) {
    Debug::fprintln("failtrace", "- Codegen.generateOutRecordMembers failed");
    fail();
  }
  const std::string D = generateFunctionName(*type.path);
  std::vector<std::string> members;
  for (const Types::Var& f : type.kind.as<Types::T_COMPLEX>().components) {
    const std::string fp = p + "." + cIdent(f.name);
    if (isRecordType(f.type)) {
      auto [nd, nm] = outRecordMembers(f.type, fp);
      // A nested record closes its own list with TYPE_DESC_NONE. With one real member x it becomes
      // "TYPE_DESC_RECORD, &N__desc, TYPE_DESC_REAL,&(out.targ1.b.x),TYPE_DESC_NONE", where N is
      // the name of its description. The outermost list is left open, and genWriteOutvars closes
      // it.
      nm.push_back("TYPE_DESC_NONE");
      members.push_back("TYPE_DESC_RECORD, &" + nd + "__desc, " + join(nm, ","));
      continue;
    }
    std::string w;
    try {
      w = rwType(f.type);
    } catch (const Failure&) {
      w = "TYPE_DESC_NONE";
    }
    members.push_back(w + ",&(" + fp + ")");
  }
  return {D, members};
}

}  // namespace

// Appends one C expression per dimension to sizes, in order, and puts the code those expressions
// need into code. The caller has to place that code before the line that uses the sizes.
long genSizeSubscripts(const std::vector<Subscript>& dims, long t, const Context& context, Code& code,
                       std::vector<std::string>& sizes) {
  for (size_t k = 0; k < dims.size(); ++k) {
    const auto* i = dims[k].is<INDEX>();
    try {
      // Only an INDEX subscript carries an expression to evaluate. Failing inside the try block
      // gives other subscripts the same trace as an expression that cannot be generated.
      if (!i) fail();
      sizes.push_back(genExpText(i->exp, t, context, code));
    } catch (const Failure&) {
      // Prints one line for each dimension up to the failing one, so a failure at the third
      // dimension (k = 2) prints three.
      for (size_t l = 0; l <= k; ++l) Debug::fprint("failtrace", "# Codegen.generateSizeSubscripts failed\n");
      fail();
    }
  }
  return t;
}

// Handles the accepted elements in list order, which matters because a later variable may use an
// earlier one in its sizes or binding. Rejected elements are passed over silently, but one failing
// element ends the whole run. The counter is handed from element to element.
long genVars(const std::vector<Element>& elements, Predicate predicate, long t, const Context& context, Code& code) {
  for (size_t k = 0; k < elements.size(); ++k) {
    if (!accepts(predicate, elements[k])) continue;
    try {
      t = genVar(elements[k], t, context, code);
    } catch (const Failure&) {
      Debug::fprint("failtrace", "- Codegen.generateVar failed\n");
      // Every level of the list down to the failing element reports.
      for (size_t l = 0; l <= k; ++l) Debug::fprint("failtrace", "# Codegen.generateVars failed\n");
      fail();
    }
  }
  return t;
}

// Writes bare declarations: no start values, no allocations and no bindings. No temporaries are
// needed, so the counter is returned unchanged.
long genVarDecls(const std::vector<Element>& elements, Predicate predicate, long t, const Context& context,
                 Code& code) {
  (void)context;
  for (const Element& e : elements) {
    if (!accepts(predicate, e)) continue;
    try {
      const VAR& v = asVar(e);
      const bool arr = isArray(e);
      code.decls.push_back(generateType(v.type, arr) + " " + compRefCstr(v.componentRef).first + ";" +
                           (arr ? dimComment(v.dims) : ""));
    } catch (const Failure&) {
      Debug::fprint("failtrace", "# Codegen.generateVarDecl failed\n");
      Debug::fprint("failtrace", "# Codegen.generateVarDecls failed\n");
      fail();
    }
  }
  return t;
}

// A failure in one element is traced and ends the run, unlike in genAllocOutvars, which goes on to
// the next output.
long genVarInits(const std::vector<Element>& elements, Predicate predicate, long index, long t,
                 const std::string& prefix, const Context& context, Code& code) {
  for (const Element& e : elements) {
    if (!accepts(predicate, e)) continue;
    try {
      t = genVarInit(e, index, t, prefix, context, code);
    } catch (const Failure&) {
      Debug::fprint("failtrace", "# Codegen.generateVarInit failed\n");
      Debug::fprint("failtrace", "# Codegen.generateVarInits failed\n");
      fail();
    }
    // Every accepted element uses up a number, even one without a binding. Starting at 1 with the
    // second of three unbound, the third is still written to out.targ3.
    ++index;
  }
  return t;
}

// Allocates the array outputs and the array members of record outputs. An output that cannot be
// allocated is dropped together with its scratch code and counter, and the loop continues.
long genAllocOutvars(const std::vector<Element>& outputs, const std::string& declLine, const std::string& prefix,
                     long index, long t, const Context& context, Code& code) {
  for (const Element& e : outputs) {
    if (const auto* v = e.is<VAR>()) {
      Code c;
      std::string dummy;
      long t2 = t;
      const std::string name = compRefCstr(v->componentRef).first;
      if (attempt(c, dummy, t2,
                  [&] { t2 = genAllocOutvar(name, v->dims, v->type, prefix, name, index, t2, context, c); })) {
        append(code, c);
        t = t2;
      }
    }
    // Advanced outside the success test, so a failed allocation does not shift the field numbers
    // of the outputs after it.
    if (hasResultField(e)) ++index;
  }
  if (!declLine.empty()) code.decls.push_back(declLine);
  return t;
}

// The counterpart of genAllocOutvars for external functions, with the allocation chosen by the
// declared language. For a language other than the three named here no allocation is written,
// though the index still advances.
long genAllocOutvarsExt(const std::vector<Element>& elements, const std::string& prefix, long index, long t,
                        const ExternalDecl& decl, Code& code) {
  const std::string& lang = decl.language;
  for (const Element& e : elements) {
    if (const auto* v = e.is<VAR>()) {
      Code c;
      std::string dummy;
      long t2 = t;
      const std::string name = compRefCstr(v->componentRef).first;
      // Record members of an output live in its result field.
      const std::string base = prefix.empty() ? name : prefix + ".targ" + intString(index);
      bool ok = false;
      // C and Java share genAllocOutvar and thereby its descent into records. The FORTRAN 77
      // branch allocates only the variable or result field itself, and only if it is an array.
      if (lang == "C" || lang == "Java") {
        ok = attempt(c, dummy, t2,
                     [&] { t2 = genAllocOutvar(name, v->dims, v->type, prefix, base, index, t2, funContext, c); });
      } else if (lang == "FORTRAN 77") {
        ok = attempt(c, dummy, t2, [&] {
          const bool arr = isArray(e);
          const std::string A = generateType(v->type, arr);
          const std::string target = prefix.empty() ? name : prefix + ".targ" + intString(index);
          Code s;
          std::vector<std::string> sizes;
          t2 = genSizeSubscripts(v->dims, t2, funContext, s, sizes);
          c.decls = s.decls;
          c.inits = s.inits;
          c.inits.insert(c.inits.end(), s.stmts.begin(), s.stmts.end());
          if (arr)
            c.inits.push_back("alloc_" + A + "(&" + target + ", " + intString(static_cast<long>(v->dims.size())) +
                              ", " + join(sizes, ", ") + ");");
        });
      }
      if (ok) {
        append(code, c);
        t = t2;
      }
    }
    if (hasResultField(e)) ++index;
  }
  return t;
}

// Adds a keep line for each String, String array or String field found in a value at place. The
// array flag is for callers that hold the dimensions outside the type; array layers within the
// type set it too. A String field s in out.targ1 gives "keep_modelica_string(&out.targ1.s);".
void keepStrings(const Types::Type& type, bool array, const std::string& place, std::vector<std::string>& lines) {
  const Types::Type* t = &type;
  while (const auto* a = t->kind.is<Types::T_ARRAY>()) {
    array = true;
    t = &a->elementType;
  }
  if (t->kind.is<Types::T_STRING>()) {
    lines.push_back((array ? "keep_string_array(&" : "keep_modelica_string(&") + place + ");");
    return;
  }
  // The members of an array of records are not kept one by one.
  if (array || !isRecordType(*t)) return;
  // unused
  for (const Types::Var& f : t->kind.as<Types::T_COMPLEX>().components)
    keepStrings(f.type, false, place + "." + cIdent(f.name), lines);
}

// The same walk over expression types. It takes no array flag, since here the dimensions are found
// only in the type's own ET_ARRAY layers.
void keepStrings(const ExpType& type, const std::string& place, std::vector<std::string>& lines) {
  const ExpType* t = &type;
  bool array = false;
  while (const auto* a = t->is<ET_ARRAY>()) {
    array = true;
    t = &a->elementType;
  }
  if (t->is<ET_STRING>()) {
    lines.push_back((array ? "keep_string_array(&" : "keep_modelica_string(&") + place + ");");
    return;
  }
  const auto* c = t->is<ET_COMPLEX>();
  if (array || !c || !c->state.is<ClassInf::RECORD>()) return;
  for (const ExpVar& f : c->variables) keepStrings(f.type, place + "." + cIdent(f.name), lines);
}

long genResultVars(const std::vector<Element>& elements, const std::string& result, long index, long t, Code& code) {
  // Gathered apart from the copies and appended after all of them, because a keep line takes the
  // address of a result field that must already hold its value.
  std::vector<std::string> keeps;
  for (const Element& e : elements) {
    const auto* v = e.is<VAR>();
    if (!v || v->kind != VarKind::VARIABLE || v->direction != VarDirection::OUTPUT) continue;
    try {
      const std::string name = compRefCstr(v->componentRef).first;
      const std::string field = result + ".targ" + intString(index);
      // An array's data is copied into its result field, which must have been allocated before;
      // other values are simply assigned. Both kinds of line go into the cleanups, after the
      // function's own statements have set the outputs.
      if (isArray(e))
        code.cleanups.push_back("copy_" + generateType(v->type, true) + "_data(&" + name + ", &" + field + ");");
      else
        code.cleanups.push_back(field + " = " + name + ";");
      // The texts of String results outlive the restore of the function's
      // memory state that follows.
      keepStrings(v->type, isArray(e), field, keeps);
      ++index;
    } catch (const Failure&) {
    }
  }
  code.cleanups.insert(code.cleanups.end(), keeps.begin(), keeps.end());
  return t;
}

// Writes one read line per input, in declaration order, and each leaves the wrapper with 1 when
// its read reports non-zero. An input whose line cannot be built is skipped.
void genRead(const std::vector<Element>& inputs, Code& code) {
  for (const Element& e : inputs) {
    const auto* v = e.is<VAR>();
    if (!v || v->direction != VarDirection::INPUT) continue;
    try {
      const std::string name = compRefCstr(v->componentRef).first;
      // A scalar record is read by one call that lists the address of every leaf field, as in
      // "if(read_modelica_record(&inArgs,&(r.a),&(r.b.x))) return 1;".
      if (isRecordType(v->type) && v->dims.empty()) {
        std::vector<std::string> members;
        for (const Types::Var& f : v->type.kind.as<Types::T_COMPLEX>().components) recordVarNames(f, "", members);
        std::string line = "if(read_modelica_record(&inArgs";
        for (const std::string& m : members) line += ",&(" + name + "." + m + ")";
        code.inits.push_back(line + ")) return 1;");
        continue;
      }
      code.inits.push_back("if(read_" + generateType(v->type, isArray(e)) + "(&inArgs, &" + name + ")) return 1;");
    } catch (const Failure&) {
    }
  }
}

// Every VAR in the list must be an OUTPUT, otherwise generation fails; other kinds of elements are
// passed over without using a number. The order of the lines is the order in which results are
// written.
void genWriteOutvars(const std::vector<Element>& outputs, long index, Code& code) {
  const long first = index;
  for (const Element& e : outputs) {
    const auto* v = e.is<VAR>();
    if (!v) continue;
    if (v->direction != VarDirection::OUTPUT) {
      Debug::fprintln("failtrace", "- Codegen.generateWriteOutvars failed");
      fail();
    }
    const std::string field = "out.targ" + intString(index);
    if (isRecordType(v->type) && v->dims.empty()) {
      auto [D, members] = outRecordMembers(v->type, field);
      // Ends the outermost member list, as outRecordMembers has closed only the nested ones.
      members.push_back("TYPE_DESC_NONE");
      code.stmts.push_back("write_modelica_record(outVar, &" + D + "__desc, " + join(members, ",") + ");");
    } else {
      code.stmts.push_back("write_" + generateType(v->type, isArray(e)) + "(outVar, &" + field + ");");
    }
    ++index;
  }
  // Written only when no output was found and numbering began at 1. A call that starts at a later
  // index and finds nothing adds no line.
  if (index == first && first == 1) code.stmts.push_back("write_noretcall(outVar);");
}

// Keeps the order of the elements. Only the direction is tested, so an INPUT of any kind is
// included.
std::vector<std::string> invarNames(const std::vector<Element>& elements) {
  std::vector<std::string> out;
  for (const Element& e : elements) {
    const auto* v = e.is<VAR>();
    if (v && v->direction == VarDirection::INPUT) out.push_back(compRefCstr(v->componentRef).first);
  }
  return out;
}

// Makes the test in the unnamed namespace available to other sources, so that they can number
// result fields by the same rule.
bool outputHasResultField(const Element& e) { return hasResultField(e); }

}  // namespace detail

// The public form starts from an empty Code and returns the finished definition with the advanced
// counter. Callers pass that counter to the next generation step so that the numbering goes on
// from there.
StmtResult generateVars(const std::vector<Element>& elements, Predicate predicate, long counter,
                        const Context& context) {
  detail::Code code;
  counter = detail::genVars(elements, predicate, counter, context, code);
  return {detail::definitionOf(code), counter};
}

StmtResult generateVarDecls(const std::vector<Element>& elements, Predicate predicate, long counter,
                            const Context& context) {
  detail::Code code;
  counter = detail::genVarDecls(elements, predicate, counter, context, code);
  return {detail::definitionOf(code), counter};
}

StmtResult generateVarInits(const std::vector<Element>& elements, Predicate predicate, long index, long counter,
                            const std::string& prefix, const Context& context) {
  detail::Code code;
  counter = detail::genVarInits(elements, predicate, index, counter, prefix, context, code);
  return {detail::definitionOf(code), counter};
}

// Returns the size expressions beside the definition that computes what they refer to, so the two
// have to be used together.
std::tuple<CFunction, std::vector<std::string>, long> generateSizeSubscripts(const std::string& name,
                                                                             const std::vector<Subscript>& dims,
                                                                             long counter, const Context& context) {
  (void)name;
  detail::Code code;
  std::vector<std::string> sizes;
  counter = detail::genSizeSubscripts(dims, counter, context, code, sizes);
  return {detail::definitionOf(code), sizes, counter};
}

void keepStrings(const ExpType& type, const std::string& place, std::vector<std::string>& lines) {
  detail::keepStrings(type, place, lines);
}

}  // namespace Codegen

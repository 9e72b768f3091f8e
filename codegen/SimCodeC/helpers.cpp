// Names, references, temporaries and the type words of the C target.
#include "codegen/SimCodeC/internal.hpp"
#include "codegen/Codegen.hpp"
#include "model/ClassInf.hpp"
#include "model/ModUtil.hpp"
#include "platform/System.hpp"
#include "util/Util.hpp"

namespace SimCodeC {

using namespace DAE;
using namespace detail;

namespace detail {

Tpl::IterOptions iterOptions(const Tpl::StringToken& separator) {
  return Tpl::ITER_OPTIONS{0, std::nullopt, separator, 0, 0, Tpl::ST_NEW_LINE{}, 0, Tpl::ST_NEW_LINE{}};
}

bool isSimulation(const Context& c) { return c.is<SimCode::SIMULATION_CONTEXT>() != nullptr; }

// The returned reference is to one static, so every caller reads and changes the same flag.
// ModelFileScope stores the earlier value and puts it back when it ends, which lets such scopes
// nest.
bool& writingModelFile() {
  static bool writing = false;
  return writing;
}

bool& nextCrefWritten() {
  static bool written = false;
  return written;
}

}  // namespace detail

// The mark is set before the other modules start, so a call that comes back here through one of
// them returns at once instead of recursing.
void initModule() {
  static bool done = false;
  if (done) return;
  done = true;
  Util::initModule();
  Tpl::initModule();
  System::initModule();
}

// --- names --------------------------------------------------------------------------

Text2 tempDecl(const Text& txt, const std::string& type, const Text& varDecls) {
  // The tick is taken once and the name kept as a text, because the same name must reach both the
  // declaration and the place of use. With type "modelica_real" and tick 3, the declarations gain
  // "modelica_real tmp3;" on a line of its own and txt gains "tmp3".
  const Text name = str(lit(empty(), "tmp"), intString(System::tmpTick()));
  Text d = str(varDecls, type);
  d = nl(lit(text(lit(d, " "), name), ";"));
  return {text(txt, name), d};
}

namespace {
// A part of a path as a C identifier: "_" doubled, and a part that is no C
// identifier (a quoted name, a function named through an array element,
// l[2].f) written as the default road writes it.
std::string doubled(const std::string& id) { return ModUtil::cName(System::stringReplace(id, "_", "__")); }
}  // namespace

// Parts are joined by a single underscore and underscores inside a part are doubled, which keeps
// different paths apart: A.b_c becomes "A_b__c", while A.b.c becomes "A_b_c".
Text underscorePath(const Text& txt, const Absyn::Path& path) {
  // Iterative over the parts: a long path costs no stack.
  Text t = txt;
  const Absyn::Path* p = &path;
  for (;;) {
    if (const auto* fq = p->is<Absyn::FULLYQUALIFIED>()) {
      // The fully qualified marker adds no text, so .A.B and A.B give the same C name.
      p = &fq->path;
    } else if (const auto* q = p->is<Absyn::QUALIFIED>()) {
      t = lit(str(t, doubled(q->name)), "_");
      p = &q->path;
    } else if (const auto* id = p->is<Absyn::IDENT>()) {
      return str(t, doubled(id->name));
    } else {
      // A path of another kind gives back the text as it came in; parts already written to t are
      // dropped with it.
      return txt;
    }
  }
}

// Unlike underscorePath, the parts go out unchanged with dots between them, and the last part is
// taken to be an IDENT without a fallback.
Text dotPath(const Text& txt, const Absyn::Path& path) {
  Text t = txt;
  const Absyn::Path* p = &path;
  for (;;) {
    if (const auto* fq = p->is<Absyn::FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (const auto* q = p->is<Absyn::QUALIFIED>()) {
      t = lit(str(t, q->name), ".");
      p = &q->path;
    } else {
      return str(t, p->as<Absyn::IDENT>().name);
    }
  }
}

// Subscripts are left out without notice: a[1].b is written as "a.b". A caller for which they
// matter has to test for them first, as scalarLhsCref does.
Text cref(const Text& txt, const ComponentRef& cr) {
  Text t = txt;
  const ComponentRef* c = &cr;
  for (;;) {
    if (const auto* q = c->is<CREF_QUAL>()) {
      t = lit(str(t, q->ident), ".");
      c = &q->rest;
    } else if (const auto* id = c->is<CREF_IDENT>()) {
      return str(t, id->ident);
    } else {
      // Parts already written stay in the text and the marker follows them, so an unexpected
      // reference shows up in the generated C instead of raising a Failure.
      return lit(t, "CREF_NOT_IDENT_OR_QUAL");
    }
  }
}

// An integer literal used as an index is written as its number. A variable index, a slice or
// another kind of subscript becomes the marker text.
Text subscriptTpl(const Text& txt, const Subscript& sub) {
  if (const auto* ix = sub.is<INDEX>())
    if (const auto* c = ix->exp.is<ICONST>()) return str(txt, intString(c->value));
  return lit(txt, "SUBSCRIPT_NOT_CONSTANT");
}

Text lm_125(const Text& txt, const std::vector<Subscript>& items) {
  // mapEach expects a tuple whose first member is the text, hence the tuple of one. It advances
  // the iteration after each subscript, so the caller must have opened one with pushIter.
  return std::get<0>(mapEach(std::tuple<Text>{txt}, items,
                             [](const std::tuple<Text>& s, const Subscript& x) {
                               return std::tuple<Text>{subscriptTpl(std::get<0>(s), x)};
                             }));
}

Text subscriptsTpl(const Text& txt, const std::vector<Subscript>& subs) {
  // Without subscripts not even the brackets are written. Otherwise 1 and 2 give "[1,2]"; the
  // numbers are written as they stand, with no shift to a zero base.
  if (subs.empty()) return txt;
  Text t = Tpl::pushIter(lit(txt, "["), stringSep(","));
  t = Tpl::popIter(lm_125(t, subs));
  return lit(t, "]");
}

Text crefSubscript(const Text& txt, const ComponentRef& cr) {
  if (const auto* id = cr.is<CREF_IDENT>()) return subscriptsTpl(str(txt, id->ident), id->subscripts);
  return lit(txt, "CREF_NOT_IDENT");
}

Text daeExpCallBuiltinPrefix(const Text& txt, bool builtin) { return builtin ? txt : lit(txt, "_"); }

// Writes the target of an assignment. A plain name goes through cref, a subscripted one through
// daeExpCrefRhs, which may add to preExp and varDecls. A dotted reference is accepted in a
// function as a structure field or as an element of a record's array member. Whatever is left
// becomes the marker text, with preExp and varDecls unchanged.
Text3 scalarLhsCref(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                    const Text& varDecls) {
  if (const auto* c = exp.is<CREF>()) {
    if (c->componentRef.is<CREF_IDENT>()) {
      // A Failure here is swallowed. The reference is a CREF_IDENT, so the CREF_QUAL test below
      // does not match and the marker text is returned.
      try {
        if (SimCode::crefNoSub(c->componentRef)) return {cref(txt, c->componentRef), preExp, varDecls};
        // The mark is raised right before the call that consumes it; rendering another reference
        // in between would let that one take the mark.
        nextCrefWritten() = true;
        return daeExpCrefRhs(txt, exp, context, preExp, varDecls);
      } catch (const Failure&) {
      }
    }
    // In a function, a field of a record variable: the C structure's field.
    if (c->componentRef.is<CREF_QUAL>() && !isSimulation(context) && !writingModelFile()) {
      // The walk stops at the first part that has subscripts. A last part that is no CREF_IDENT
      // counts as subscripted too, so cref below is reached for plain chains such as r.a.b and
      // cannot write its own marker.
      bool subscripted = false;
      for (const ComponentRef* r = &c->componentRef; !subscripted;) {
        if (const auto* q = r->is<CREF_QUAL>()) {
          subscripted = !q->subscripts.empty();
          r = &q->rest;
        } else {
          const auto* id = r->is<CREF_IDENT>();
          subscripted = !id || !id->subscripts.empty();
          break;
        }
      }
      if (!subscripted) return {cref(txt, c->componentRef), preExp, varDecls};
      // An element of a record's array member (q.r.a[i]) is written where it
      // is read: in the member's array (only the last name subscripted).
      if (recordArrayMemberElement(c->componentRef, c->type)) return daeExpCrefRhs(txt, exp, context, preExp, varDecls);
    }
  }
  return {lit(txt, "ONLY IDENT SUPPORTED"), preExp, varDecls};
}

// The result has no surrounding quotes; it is the inside of a C literal.
std::string cStringLiteral(const std::string& value) {
  // The flat model holds the string's value, not its source text: every
  // quote, backslash and control byte is escaped here.
  std::string out;
  out.reserve(value.size());
  for (const char ch : value) {
    // Where char is signed, a byte of 0x80 or above would be negative and pass the test for
    // control bytes below. As unsigned it fails that test, so UTF-8 bytes are copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '?': out += "\\?"; break;  // no trigraphs
      default:
        // Covers the control bytes not named above, a zero byte included, which would otherwise
        // end the C string early.
        if (c < 0x20 || c == 0x7f) {
          // Three octal digits are written each time, because C reads at most three: a digit that
          // follows in the value cannot be absorbed into the escape. For 0x1b (27) the digits are
          // 27>>6 = 0, (27>>3)&7 = 3 and 27&7 = 3, giving \033; 0x7f gives \177.
          const char oct[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                              static_cast<char>('0' + (c & 7)), '\0'};
          out += oct;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

// --- type words ----------------------------------------------------------------------

namespace {
// An external object shares the ET_COMPLEX form with records, so the state has to be tested before
// a "struct" word is written for it.
bool isExternalObject(const ET_COMPLEX& c) { return c.state.is<ClassInf::EXTERNAL_OBJ>() != nullptr; }
}  // namespace

// Gives the word of the element type: all array levels are peeled off first, so a Real and a
// Real[3,2] both give "real". Callers that need the array form append "_array" themselves.
Text expTypeShort(const Text& txt, const ExpType& type) {
  const ExpType* t = &type;
  while (const auto* a = t->is<ET_ARRAY>()) t = &a->elementType;
  switch (t->ctor()) {
    // An enumeration value is its ordinal in C, as on the default road.
    case ctorIndex<ExpType, ET_INT>():
    case ctorIndex<ExpType, ET_ENUM>(): return lit(txt, "integer");
    case ctorIndex<ExpType, ET_REAL>(): return lit(txt, "real");
    case ctorIndex<ExpType, ET_BOOL>(): return lit(txt, "boolean");
    case ctorIndex<ExpType, ET_STRING>(): return lit(txt, "string");
    case ctorIndex<ExpType, ET_OTHER>(): return lit(txt, "complex");
    case ctorIndex<ExpType, ET_COMPLEX>(): {
      const ET_COMPLEX& c = t->as<ET_COMPLEX>();
      if (isExternalObject(c)) return lit(txt, "complex");
      // A record is named by its path, so A.R becomes "struct A_R".
      return underscorePath(lit(txt, "struct "), c.path);
    }
    default: return lit(txt, "expTypeShort:ERROR");
  }
}

// Flag 1 gives the bare word, 2 the C type of a scalar, 3 the array type whatever the type is, and
// 4 the array type for an ET_ARRAY and otherwise the same as 2. A Real gives "real",
// "modelica_real", "real_array" and "modelica_real"; a Real[3] differs under flag 4, where it
// gives "real_array". Another flag writes nothing.
Text expTypeFlag(const Text& txt, const ExpType& type, long flag) {
  switch (flag) {
    case 1: return expTypeShort(txt, type);
    case 2: {
      // A record is taken out before the prefix is written, since its C type is "struct A_R"
      // without "modelica_".
      if (const auto* c = type.is<ET_COMPLEX>())
        if (!isExternalObject(*c)) return underscorePath(lit(txt, "struct "), c->path);
      return expTypeShort(lit(txt, "modelica_"), type);
    }
    case 3: return lit(expTypeShort(txt, type), "_array");
    case 4:
      if (type.is<ET_ARRAY>()) return lit(expTypeShort(txt, type), "_array");
      return expTypeFlag(txt, type, 2);
    default: return txt;
  }
}

Text expTypeModelica(const Text& txt, const ExpType& type) { return expTypeFlag(txt, type, 2); }
Text expTypeArray(const Text& txt, const ExpType& type) { return expTypeFlag(txt, type, 3); }
Text expTypeArrayIf(const Text& txt, const ExpType& type) { return expTypeFlag(txt, type, 4); }
Text expType(const Text& txt, const ExpType& type, bool isArray) {
  return isArray ? expTypeArray(txt, type) : expTypeModelica(txt, type);
}

Text expTypeFromOpFlag(const Text& txt, const Operator& op, long flag) {
  // These operators are handled ahead of the visit because their result is Boolean whatever else
  // they hold. Flags 2, 3 and 4 all give "modelica_boolean".
  if (op.is<AND>() || op.is<OR>() || op.is<NOT>()) return lit(txt, flag == 1 ? "boolean" : "modelica_boolean");
  if (op.is<USERDEFINED>()) return lit(txt, "expTypeFromOpFlag:ERROR");
  // Every other operator carries its type as its one field.
  const ExpType type = op.visit([](const auto& r) -> ExpType {
    if constexpr (requires { r.type; }) return r.type;
    else fail();
  });
  return expTypeFlag(txt, type, flag);
}

// Constants answer directly and typed nodes pass their type to expTypeFlag. The loop goes down
// into an operand where the node's type is read from that operand, so nested conditionals,
// subscripts and reductions cost no stack.
Text expTypeFromExpFlag(const Text& txt, const DAE::Exp& exp, long flag) {
  const Exp* e = &exp;
  for (;;) {
    switch (e->ctor()) {
      case ctorIndex<DAE::Exp, ICONST>(): return lit(txt, flag == 1 ? "integer" : "modelica_integer");
      case ctorIndex<DAE::Exp, RCONST>(): return lit(txt, flag == 1 ? "real" : "modelica_real");
      case ctorIndex<DAE::Exp, SCONST>(): return lit(txt, flag == 1 ? "string" : "modelica_string");
      case ctorIndex<DAE::Exp, BCONST>(): return lit(txt, flag == 1 ? "boolean" : "modelica_boolean");
      case ctorIndex<DAE::Exp, CREF>(): return expTypeFlag(txt, e->as<CREF>().type, flag);
      case ctorIndex<DAE::Exp, BINARY>(): return expTypeFromOpFlag(txt, e->as<BINARY>().op, flag);
      case ctorIndex<DAE::Exp, LBINARY>(): return expTypeFromOpFlag(txt, e->as<LBINARY>().op, flag);
      case ctorIndex<DAE::Exp, RELATION>(): return expTypeFromOpFlag(txt, e->as<RELATION>().op, flag);
      case ctorIndex<DAE::Exp, UNARY>(): return expTypeFromOpFlag(txt, e->as<UNARY>().op, flag);
      case ctorIndex<DAE::Exp, LUNARY>(): return expTypeFromOpFlag(txt, e->as<LUNARY>().op, flag);
      // The type is read from the then branch alone; the else branch is not looked at.
      case ctorIndex<DAE::Exp, IFEXP>(): e = &e->as<IFEXP>().thenBranch; break;
      case ctorIndex<DAE::Exp, CALL>(): return expTypeFlag(txt, e->as<CALL>().type, flag);
      case ctorIndex<DAE::Exp, ARRAY>(): return expTypeFlag(txt, e->as<ARRAY>().type, flag);
      case ctorIndex<DAE::Exp, MATRIX>(): return expTypeFlag(txt, e->as<MATRIX>().type, flag);
      case ctorIndex<DAE::Exp, RANGE>(): return expTypeFlag(txt, e->as<RANGE>().type, flag);
      case ctorIndex<DAE::Exp, CAST>(): return expTypeFlag(txt, e->as<CAST>().type, flag);
      // With flags 1 and 2 the type of the whole array is enough, because expTypeShort peels the
      // dimensions and leaves the element word.
      case ctorIndex<DAE::Exp, ASUB>(): e = &e->as<ASUB>().array; break;
      case ctorIndex<DAE::Exp, CODE>(): return expTypeFlag(txt, e->as<CODE>().type, flag);
      case ctorIndex<DAE::Exp, REDUCTION>(): e = &e->as<REDUCTION>().body; break;
      default: return lit(txt, "expTypeFromExpFlag:ERROR");
    }
  }
}

Text expTypeFromExpShort(const Text& txt, const DAE::Exp& exp) { return expTypeFromExpFlag(txt, exp, 1); }
Text expTypeFromExpModelica(const Text& txt, const DAE::Exp& exp) { return expTypeFromExpFlag(txt, exp, 2); }
Text expTypeFromExpArray(const Text& txt, const DAE::Exp& exp) { return expTypeFromExpFlag(txt, exp, 3); }
Text expTypeFromExpArrayIf(const Text& txt, const DAE::Exp& exp) { return expTypeFromExpFlag(txt, exp, 4); }

// --- function variables --------------------------------------------------------------------

Text varType(const Text& txt, const SimCode::Variable& var) {
  // Once dims is filled the array type is forced, even if var.type is the bare element type: a
  // Real with one dimension is declared as "real_array".
  return var.dims.empty() ? expTypeArrayIf(txt, var.type) : expTypeArray(txt, var.type);
}

// The value a scalar variable of a function starts with, so that no run
// reads what the stack held before it (nothing for other kinds); an
// enumeration starts at its first literal (its ordinal 1), where evaluation
// starts it too.
static std::string startValue(const DAE::ExpType& t) {
  if (t.is<DAE::ET_ENUM>()) return " = 1";
  if (t.is<DAE::ET_INT>() || t.is<DAE::ET_REAL>() || t.is<DAE::ET_BOOL>()) return " = 0";
  if (t.is<DAE::ET_STRING>()) return " = \"\"";
  if (t.is<DAE::ET_METAOPTION>() || t.is<DAE::ET_LIST>() || t.is<DAE::ET_METATUPLE>() || t.is<DAE::ET_UNIONTYPE>() ||
      t.is<DAE::ET_BOXED>() || t.is<DAE::ET_POLYMORPHIC>() || t.is<DAE::ET_METATYPE>())
    return " = " + Codegen::metaStartValue(t);
  // Arrays, records and external objects get no initializer here. Record fields are set by
  // statements from recordFieldStarts, and array variables are allocated in varInit.
  return "";
}

static std::string varStartValue(const SimCode::Variable& var) { return var.dims.empty() ? startValue(var.type) : ""; }

// The start values of the fields of a record (of nested records too),
// under the given name, so that a field read before anything is written
// into it holds a defined value: a scalar field the start value of its kind,
// an array field of known sizes allocated (a field filled element by element
// or by a whole-array assignment writes into its own data) and its elements
// set to their kind's start value.
static Text recordFieldStarts(const Text& txt, const DAE::ExpType& type, const Text& base) {
  const auto* c = type.is<DAE::ET_COMPLEX>();
  // Any type other than a record, an external object for instance, leaves the text as it is, so
  // callers need not test first.
  if (!c || !c->state.is<ClassInf::RECORD>()) return txt;
  Text t = txt;
  for (const DAE::ExpVar& f : c->variables) {
    const Text field = str(lit(base, "."), f.name);
    const auto* a = f.type.is<DAE::ET_ARRAY>();
    if (!a) {
      if (f.type.is<DAE::ET_COMPLEX>()) {
        // The field's full name becomes the base of the nested record, giving names such as r.in.x
        // at any depth.
        t = recordFieldStarts(t, f.type, field);
        continue;
      }
      const std::string start = startValue(f.type);
      // startValue already brings the " = ", so the statement comes out as "r.x = 0;".
      if (!start.empty()) t = nl(str(text(t, field), start + ";"));
      continue;
    }
    // One unknown size, or an empty size list, is enough to skip the field: the allocation call
    // needs a number for every dimension.
    bool known = !a->dimensions.empty();
    for (const auto& n : a->dimensions) known = known && n.has_value();
    if (!known) continue;
    // For a field Real a[3,2] of r this writes "alloc_real_array(&r.a, 2, 3, 2);", the number of
    // dimensions followed by each size. The fill below then gives "fill_real_array(&r.a, 0);" and
    // has to come second, since it writes into the allocated data.
    t = lit(expTypeShort(lit(t, "alloc_"), f.type), "_array(&");
    t = num(lit(text(t, field), ", "), static_cast<long>(a->dimensions.size()));
    for (const auto& n : a->dimensions) t = num(lit(t, ", "), *n);
    t = nl(lit(t, ");"));
    const DAE::ExpType& e = a->elementType;
    std::string start;
    // An enumeration uses the integer calls, because expTypeShort names it "integer", but is
    // filled with 1 to match startValue. Element kinds not listed here are allocated without a
    // fill.
    if (e.is<DAE::ET_ENUM>())
      start = "1";
    else if (e.is<DAE::ET_INT>() || e.is<DAE::ET_REAL>() || e.is<DAE::ET_BOOL>())
      start = "0";
    else if (e.is<DAE::ET_STRING>())
      start = "\"\"";
    else
      continue;
    t = lit(expTypeShort(lit(t, "fill_"), f.type), "_array(&");
    t = nl(str(text(t, field), ", " + start + ");"));
  }
  return t;
}

// Returns txt untouched, the extended declarations and the extended initial statements. A Real x
// with one size n adds "real_array x;" to the declarations and "alloc_real_array(&x, 1, ...);" to
// the statements, with the rendered n as the last argument.
Text3 varInit(const Text& txt, const SimCode::Variable& var, const std::string& structName, long index,
              const Text& varDecls, const Text& varInits) {
  // The declarations continue in d from here on, so temporaries needed by the size expressions are
  // added after the variable itself.
  Text d = nl(str(cref(lit(varType(varDecls, var), " "), var.name), varStartValue(var) + ";"));
  Text inits = varInits;
  if (var.dims.empty()) inits = recordFieldStarts(inits, var.type, cref(empty(), var.name));
  if (!var.dims.empty()) {
    // With a structure name the allocation goes to the numbered member instead of the local
    // variable: "out" and index 1 give "out.targ1". The local declaration above is written in both
    // cases.
    Text target = structName.empty() ? cref(empty(), var.name) : num(lit(str(empty(), structName), ".targ"), index);
    Text dims = Tpl::pushIter(empty(), commaSep());
    Text pre = empty();
    for (const DAE::Exp& e : var.dims) {
      try {
        auto [v, p, dd] = expr(e, SimCode::contextOther, pre, d);
        dims = Tpl::nextIter(text(dims, v));
        pre = p;
        d = dd;
      } catch (const Failure&) {
      }
    }
    dims = Tpl::popIter(dims);
    // The statements that compute the sizes go ahead of the allocation, whose arguments may name
    // the temporaries they set.
    inits = text(inits, pre);
    inits = lit(expTypeShort(lit(inits, "alloc_"), var.type), "_array(&");
    inits = num(lit(text(inits, target), ", "), static_cast<long>(var.dims.size()));
    inits = nl(lit(text(lit(inits, ", "), dims), ");"));
  }
  return {txt, d, inits};
}

}  // namespace SimCodeC

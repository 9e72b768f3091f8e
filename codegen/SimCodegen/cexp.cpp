// Expressions as the text of C expressions in the generated simulation
// code: the infix printer's priorities and parentheses, with divisions as
// the DIVISION macro, powers as products or pow calls, if-expressions as the
// conditional operator and calls of functions by their generated names.
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCodegen.hpp"
#include "base/Builtin.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "model/ModUtil.hpp"
#include "util/Util.hpp"

namespace SimCodegen {

namespace {

// Stands in for an expression that has no C text. It is returned as ordinary text, so it can end
// up inside a larger expression without any failure being raised.
const std::string unknown = "#UNKNOWN EXPRESSION# ----eee ";

// The text to put around an expression and the priority to print its first operand with.
struct Parens {
  std::string left, right;
  long inner;
};
// Parentheses appear only when the surroundings bind more tightly than the expression itself.
// parens(36, 34) gives them, while parens(34, 34) does not, since equal priorities need none.
Parens parens(long outer, long own) {
  if (outer > own) return {"(", ")", 0};
  return {"", "", own};
}

// Elements print at priority 0 because the commas already separate them. An empty list gives an
// empty string, so a call without arguments becomes f().
std::string joinPlain(const std::vector<DAE::Exp>& es) {
  std::string out;
  for (size_t i = 0; i < es.size(); ++i) {
    if (i > 0) out += ",";
    out += printExpCppStr(es[i]);
  }
  return out;
}

bool isEnumType(const DAE::ExpType& t) { return t.is<DAE::ET_ENUM>() != nullptr; }

std::optional<std::string> cref(const DAE::ComponentRef& cr, long p) {
  if (const auto* i = cr.is<DAE::CREF_IDENT>()) {
    // A literal's type carries its index, and the index is printed in place of the name. An
    // enumeration variable has no index and goes on to be printed by name.
    if (const auto* e = i->type.is<DAE::ET_ENUM>(); e != nullptr && e->index) return intString(*e->index);
  }
  // An enumeration literal is its ordinal also when its path is kept (E.b
  // in a when condition, which is not flattened).
  if (cr.is<DAE::CREF_QUAL>())
    if (const std::optional<long> ordinal = Exp::enumLiteralIndex(cr)) return intString(*ordinal);
  if (const auto* q = cr.is<DAE::CREF_QUAL>()) {
    // The qualifier is dropped and the rest printed again with the qualifier's type, so r.x with r
    // of a complex type prints as x. The ordinal lookup has to come before this, as it needs the
    // full path. The recursion ends at the last identifier.
    if (q->type.is<DAE::ET_COMPLEX>() || isEnumType(q->type)) return printExp2Str(DAE::CREF{q->rest, q->type}, p);
  }
  return Exp::printComponentRefStr(cr);
}

// An element of a model array variable read at subscripts that are not all
// constants (tab[k]): the variable's values are no array in model code, so the
// element is read at its place from the whole variable's first value, the
// subscripts checked against the sizes. Nothing for any other reference.
std::optional<std::string> variableElementRead(const DAE::CREF& c) {
  const auto* id = c.componentRef.is<DAE::CREF_IDENT>();
  // Package constants are left out because constantElementRead handles them with another access
  // function.
  if (!id || id->subscripts.empty() || Codegen::packageConstantName(c.componentRef)) return std::nullopt;
  bool variable = false;
  for (const DAE::Subscript& s : id->subscripts) {
    const auto* ix = s.is<DAE::INDEX>();
    if (!ix) return std::nullopt;
    // One subscript that is not constant is enough. With constant subscripts only, as in x[1],
    // nothing is returned and the caller prints the reference by name.
    variable = variable || !Exp::isConst(ix->exp);
  }
  if (!variable) return std::nullopt;
  // The array type may sit on the reference or on its identifier, depending on whether the
  // reference is typed as the whole array or as the element.
  const DAE::ExpType& whole = c.type.is<DAE::ET_ARRAY>() ? c.type : id->type;
  const auto* a = whole.is<DAE::ET_ARRAY>();
  // The subscripts must pick out a single element, one for each dimension, and the generated call
  // exists here in forms for one and two dimensions only.
  if (!a || a->dimensions.size() != id->subscripts.size() || a->dimensions.size() > 2) return std::nullopt;
  std::string sizes, indexes;
  for (size_t k = 0; k < a->dimensions.size(); ++k) {
    // A dimension of unknown size gives nothing, since the sizes are passed to the call for its
    // check.
    if (!a->dimensions[k]) return std::nullopt;
    sizes += ", " + intString(*a->dimensions[k]);
    indexes += ", (int)(" + printExpCppStr(id->subscripts[k].as<DAE::INDEX>().exp) + ")";
  }
  // The sizes come before the indexes. A 2 by 3 matrix read at i, j gives
  // (*model_element_addr2(&NAME, 2, 3, (int)(i), (int)(j))), with NAME the variable's C name.
  return "(*model_element_addr" + intString(static_cast<long>(a->dimensions.size())) + "(&" +
         Codegen::modelVariableCName(c.componentRef) + sizes + indexes + "))";
}

// An element of a constant array that the generated code defines as an
// array of its own (P.tab[k], a model's constant tab[k]), read at the
// subscripts given, which its element function checks. Nothing for a
// reference to anything else, or a read of more than one element.
std::optional<std::string> constantElementRead(const DAE::ComponentRef& cr, const DAE::ExpType& type,
                                               const std::vector<DAE::Exp>& subscripts) {
  if (subscripts.empty()) return std::nullopt;
  const std::optional<std::string> name = Codegen::packageConstantName(cr);
  if (!name || Codegen::isPackageRecordConstant(*name)) return std::nullopt;
  // Nested array types are peeled off down to the scalar type, which selects the element function.
  const DAE::ExpType* element = &type;
  while (const auto* a = element->is<DAE::ET_ARRAY>()) element = &a->elementType;
  if (!element->is<DAE::ET_REAL>() && !element->is<DAE::ET_INT>() && !element->is<DAE::ET_ENUM>() &&
      !element->is<DAE::ET_BOOL>())
    return std::nullopt;
  // The count can only be checked when the type is still an array. A reference already typed as
  // its element passes without this check.
  if (const auto* a = type.is<DAE::ET_ARRAY>(); a && a->dimensions.size() != subscripts.size()) return std::nullopt;
  std::string indexes;
  for (const DAE::Exp& s : subscripts) indexes += ", (int)(" + printExpCppStr(s) + ")";
  // The number of subscripts is passed ahead of them, so a single function per element type serves
  // arrays of different rank. A read at k ends in ", 1, (int)(k)))".
  return "(*" + Codegen::expTypeStr(*element, true) + "_element_addr(&" + *name + ", " +
         intString(static_cast<long>(subscripts.size())) + indexes + "))";
}

// The subscripts of a reference's last part, when it is the only part with
// subscripts and each is an index.
std::optional<std::vector<DAE::Exp>> lastIndexes(const DAE::ComponentRef& cr) {
  const DAE::ComponentRef* c = &cr;
  while (const auto* q = c->is<DAE::CREF_QUAL>()) {
    // A subscript on an earlier part, as in a[i].b, gives nothing. That differs from an empty
    // list, which means the reference has no subscripts at all, and the ASUB case in print2
    // depends on the difference.
    if (!q->subscripts.empty()) return std::nullopt;
    c = &q->rest;
  }
  std::vector<DAE::Exp> out;
  for (const DAE::Subscript& s : c->as<DAE::CREF_IDENT>().subscripts) {
    const auto* ix = s.is<DAE::INDEX>();
    if (!ix) return std::nullopt;
    out.push_back(ix->exp);
  }
  return out;
}

// The same read written as an array-subscript expression of the whole
// variable (ix[k] inside another subscript, x[ix[k]]).
std::optional<std::string> variableElementAsub(const DAE::ASUB& a) {
  const auto* c = a.array.is<DAE::CREF>();
  const auto* id = c ? c->componentRef.is<DAE::CREF_IDENT>() : nullptr;
  // The base must be an unsubscripted identifier, because the subscripts of the ASUB are about to
  // take that place.
  if (!id || !id->subscripts.empty()) return std::nullopt;
  const DAE::ExpType& whole = c->type.is<DAE::ET_ARRAY>() ? c->type : id->type;
  const auto* t = whole.is<DAE::ET_ARRAY>();
  if (!t) return std::nullopt;
  std::vector<DAE::Subscript> subscripts;
  for (const DAE::Exp& s : a.subscripts) subscripts.push_back(DAE::INDEX{s});
  // The rebuilt reference has the element type and its identifier the whole array type, so
  // variableElementRead can still find the sizes. Its limits apply here too: constant subscripts
  // only, or more than two dimensions, give nothing.
  return variableElementRead(DAE::CREF{DAE::CREF_IDENT{id->ident, whole, std::move(subscripts)}, t->elementType});
}

std::optional<std::string> binary(const DAE::BINARY& b, long p) {
  if (b.op.is<DAE::SUB>() && b.right.is<DAE::BINARY>() && b.right.as<DAE::BINARY>().op.is<DAE::SUB>()) {
    Parens r = parens(p, 34);
    return r.left + printExp2Str(b.left, r.inner) + " - " + printExp2Str(b.right, 34) + r.right;
  }
  if (b.op.is<DAE::POW>()) {
    // A square becomes a product, with the text of the base written twice: x^2 gives x * x, or x*x
    // for an Integer exponent. The test is exact, so other exponents go on to pow below.
    if (const auto* rc = b.right.is<DAE::RCONST>(); rc != nullptr && rc->value == 2.0) {
      Parens r = parens(p, 38);
      const std::string s = printExp2Str(b.left, r.inner);
      return r.left + s + " * " + s + r.right;
    }
    if (const auto* ic = b.right.is<DAE::ICONST>(); ic != nullptr && ic->value == 2) {
      Parens r = parens(p, 38);
      const std::string s = printExp2Str(b.left, r.inner);
      return r.left + s + "*" + s + r.right;
    }
  }
  if (b.op.is<DAE::DIV>()) {
    try {
      // Only the inner priority is used from r. The result is a macro call, which needs no
      // parentheses around it.
      Parens r = parens(p, 36);
      return generateDivisionMacro(printExp2Str(b.left, r.inner), printExp2Str(b.right, 36));
    } catch (const Failure&) {
    }
  }
  if (b.op.is<DAE::POW>()) {
    Parens r = parens(p, 38);
    return r.left + "pow(" + printExp2Str(b.left, r.inner) + ", " + printExp2Str(b.right, 38) + ")" + r.right;
  }
  const long q = Exp::binopPriority(b.op);
  Parens r = parens(p, q);
  return r.left + printExp2Str(b.left, r.inner) + Exp::binopSymbol(b.op) + printExp2Str(b.right, q) + r.right;
}

std::optional<std::string> relationSymbol(const DAE::Operator& op) {
  if (op.is<DAE::LESS>()) return " < ";
  if (op.is<DAE::LESSEQ>()) return " <= ";
  if (op.is<DAE::GREATER>()) return " > ";
  if (op.is<DAE::GREATEREQ>()) return " >= ";
  if (op.is<DAE::EQUAL>()) return " == ";
  if (op.is<DAE::NEQUAL>()) return " != ";
  // An operator outside these six gives nothing, and the whole relation then prints as the unknown
  // text.
  return std::nullopt;
}

// Returns nothing for an expression it cannot print, which printExp2Str turns into the unknown
// text. Operands go through printExp2Str as well, so only the smallest part that cannot be printed
// is replaced and the rest of the expression keeps its text.
std::optional<std::string> print2(const DAE::Exp& e, long p) {
  if (const auto* i = e.is<DAE::ICONST>()) return intString(i->value);
  if (const auto* r = e.is<DAE::RCONST>()) return realString(r->value);
  // The value goes between the quotes unchanged, so it must already be escaped the way a C string
  // literal needs.
  if (const auto* s = e.is<DAE::SCONST>()) return "\"" + s->value + "\"";
  if (const auto* b = e.is<DAE::BCONST>()) return std::string(b->value ? "true" : "false");
  if (const auto* c = e.is<DAE::CREF>()) {
    // Element reads are tried before the name, constants first. A reference without subscripts
    // gives an empty list, which constantElementRead turns down, and so it reaches the plain name.
    if (const std::optional<std::vector<DAE::Exp>> subs = lastIndexes(c->componentRef))
      if (std::optional<std::string> element = constantElementRead(c->componentRef, c->type, *subs)) return element;
    if (std::optional<std::string> element = variableElementRead(*c)) return element;
    return cref(c->componentRef, p);
  }
  if (const auto* b = e.is<DAE::BINARY>()) return binary(*b, p);
  if (const auto* u = e.is<DAE::UNARY>()) {
    Parens r = parens(p, 37);
    const bool minus = u->op.is<DAE::UMINUS>() || u->op.is<DAE::UMINUS_ARR>();
    if (!minus && !u->op.is<DAE::UPLUS>() && !u->op.is<DAE::UPLUS_ARR>()) return std::nullopt;
    return r.left + (minus ? "-" : "+") + Codegen::signedOperand(printExp2Str(u->operand, r.inner)) + r.right;
  }
  if (const auto* u = e.is<DAE::LUNARY>()) {
    if (!u->op.is<DAE::NOT>()) return std::nullopt;
    Parens r = parens(p, 11);
    return r.left + " !" + printExp2Str(u->operand, r.inner) + r.right;
  }
  if (const auto* b = e.is<DAE::LBINARY>()) {
    const char* sym = b->op.is<DAE::AND>() ? " && " : b->op.is<DAE::OR>() ? " || " : nullptr;
    if (sym == nullptr) return std::nullopt;
    Parens r = parens(p, 10);
    return r.left + printExp2Str(b->left, r.inner) + sym + printExp2Str(b->right, 10) + r.right;
  }
  if (const auto* b = e.is<DAE::RELATION>()) {
    std::optional<std::string> sym = relationSymbol(b->op);
    if (!sym) return std::nullopt;
    Parens r = parens(p, 21);
    return r.left + printExp2Str(b->left, r.inner) + *sym + printExp2Str(b->right, 21) + r.right;
  }
  if (const auto* i = e.is<DAE::IFEXP>())
    return "(( " + printExpCppStr(i->condition) + " ) ? ( " + printExpCppStr(i->thenBranch) + " ) : ( " +
           printExpCppStr(i->elseBranch) + " )) ";
  if (const auto* c = e.is<DAE::CALL>()) {
    if (c->builtin) {
      const auto* id = c->path.is<Absyn::IDENT>();
      if (id != nullptr && id->name == "abs") return "fabs(" + joinPlain(c->arguments) + ")";
      // The result type goes into the choice of name, so one builtin can map to different C
      // functions.
      if (id != nullptr) return Codegen::builtinCallName(id->name, c->type) + "(" + joinPlain(c->arguments) + ")";
      return ModUtil::pathStringReplaceDot(c->path, "_") + "(" + joinPlain(c->arguments) + ")";
    }
    const std::string f = ModUtil::pathStringReplaceDot(c->path, "_");
    // A generated function returns a struct, and the value used in an expression is its first
    // member. P.f called with x gives _P_f(x).P_f_rettype_1.
    return "_" + f + "(" + joinPlain(c->arguments) + ")." + f + "_rettype_1";
  }
  if (const auto* a = e.is<DAE::ARRAY>()) return "{" + joinPlain(a->elements) + "}";
  if (const auto* m = e.is<DAE::MATRIX>()) {
    std::vector<std::string> rows;
    for (const auto& row : m->rows) rows.push_back(Exp::printRowStr(row));
    return "{{" + Util::stringDelimitList(rows, "},{") + "}}";
  }
  if (const auto* r = e.is<DAE::RANGE>()) {
    Parens pr = parens(p, 41);
    std::string out = pr.left + printExp2Str(r->start, pr.inner) + ":";
    if (r->step) out += printExp2Str(*r->step, pr.inner) + ":";
    return out + printExp2Str(r->stop, pr.inner) + pr.right;
  }
  if (const auto* t = e.is<DAE::TUPLE>()) return "(" + joinPlain(t->elements) + ")";
  if (const auto* a = e.is<DAE::ASUB>()) {
    // The reference must have no subscripts of its own, otherwise those of the ASUB would be taken
    // for the complete set.
    if (const auto* c = a->array.is<DAE::CREF>())
      if (const std::optional<std::vector<DAE::Exp>> own = lastIndexes(c->componentRef); own && own->empty())
        if (std::optional<std::string> element = constantElementRead(c->componentRef, c->type, a->subscripts))
          return element;
    if (std::optional<std::string> element = variableElementAsub(*a)) return element;
    // The bracket form is the last resort after both element reads and handles one subscript. With
    // more, the expression has no text.
    if (a->subscripts.size() != 1) return std::nullopt;
    Parens r = parens(p, 51);
    return r.left + printExp2Str(a->array, r.inner) + r.right + "[" + printExp2Str(a->subscripts.front(), p) + "]";
  }
  if (const auto* s = e.is<DAE::SIZE>()) {
    if (s->dimension) return "size(" + printExpCppStr(s->array) + "," + printExpCppStr(*s->dimension) + ")";
    return "size(" + printExpCppStr(s->array) + ")";
  }
  if (const auto* r = e.is<DAE::REDUCTION>())
    return "<reduction>" + Absyn::pathString(r->path) + "(" + printExpCppStr(r->body) + " for " + r->iterator + " in " +
           printExpCppStr(r->range) + ")";
  if (const auto* c = e.is<DAE::CAST>()) {
    const bool m = ZubOptions::modelicaOutput();
    if (!m) {
      // Integer literals are folded into real literals instead of being cast at run time. The
      // negated literal needs its own test because it is a minus applied to a constant, not a
      // constant. Both tests come before the target type is looked at.
      if (const auto* u = c->operand.is<DAE::UNARY>(); u != nullptr && u->op.is<DAE::UMINUS>())
        if (const auto* i = u->operand.is<DAE::ICONST>())
          return "-" + Codegen::signedOperand(realString(static_cast<double>(i->value)));
      if (const auto* i = c->operand.is<DAE::ICONST>()) return realString(static_cast<double>(i->value));
    }
    if (c->type.is<DAE::ET_REAL>()) {
      // Modelica output gets the operand alone, since the C cast would not be valid there.
      if (m) return printExpCppStr(c->operand);
      return "(double)(" + printExpCppStr(c->operand) + ")";
    }
    // A cast to anything but Real has no text, unless it was an integer literal folded above.
    return std::nullopt;
  }
  // An end still present at this point was not replaced by a size. The notice is printed and the
  // expression becomes the unknown text.
  if (e.is<DAE::END>()) print("# equation contain undefined symbols");
  return std::nullopt;
}

}  // namespace

std::string defineStringToModelicaString(const std::string& s) {
  std::string t = Util::cStrToModelicaString(s);
  // Quotes are removed because the result is placed inside a C string literal, which a quote would
  // end early.
  t = System::stringReplace(t, "\"", "");
  t = System::stringReplace(t, "$DER", "der");
  // Steps depend on their order. $DER is replaced while its dollar sign is still there, and $$ is
  // parked as ## so that removing single dollars leaves it alone. From here $DERx+$$a$b becomes
  // derx+##a$b, then derx+##ab, then derx+$ab. A ## already in the text also ends up as $.
  t = System::stringReplace(t, "$$", "##");
  t = System::stringReplace(t, "$", "");
  return System::stringReplace(t, "##", "$");
}

std::string generateDivisionMacro(const std::string& numerator, const std::string& denominator) {
  // The message repeats the quotient in readable form. In a/(b/c) the denominator is itself a
  // DIVISION call with a quoted message, and its quotes are dropped from the outer message.
  const std::string message = defineStringToModelicaString(numerator + "/" + denominator);
  return "DIVISION(" + numerator + "," + denominator + ",\"" + message + "\")";
}

// All recursion passes through here, so a Failure from any helper is stopped at the nearest
// enclosing expression and callers always receive text.
std::string printExp2Str(const DAE::Exp& e, long priority) {
  try {
    if (std::optional<std::string> s = print2(e, priority)) return *s;
  } catch (const Failure&) {
  }
  return unknown;
}

// Priority 0 asks for no parentheses, which suits places that supply their own delimiters, such as
// arguments and casts.
std::string printExpCppStr(const DAE::Exp& e) { return printExp2Str(e, 0); }

}  // namespace SimCodegen

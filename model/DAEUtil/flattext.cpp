// The flat model as flat Modelica text. Two families lay it out: the string
// builders (names ending in Str) return the text and leave the print buffer
// as they found it; the buffer writers append to the print buffer piece by
// piece, so a failure part-way leaves what was written. Where the families
// differ in blanks, separators and section order the differences are part
// of the format.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "util/Util.hpp"

namespace DAEUtil {

namespace {

// The string printer, used throughout the string builders. Swapping it for bufExp would change
// parentheses and array forms in their output.
std::string expStr(const DAE::Exp& e) { return Exp::printExpStr(e); }
std::string crefText(const DAE::ComponentRef& c) { return Exp::printComponentRefStr(c); }
// The buffer writers print expressions and references with the print-buffer
// printer, whose parentheses and array forms differ from the string printer.
std::string bufExp(const DAE::Exp& e) { return Exp::printExpBufferStr(e); }
std::string bufCref(const DAE::ComponentRef& c) { return Exp::printComponentRefBufferStr(c); }
// The buffer writers append through put(); the string form of a function
// runs its buffer writer into a scratch string instead, so both give the
// same text and the print buffer is left as it was.
std::string* scratch = nullptr;

// While a scratch target is set nothing reaches the print buffer. Writers here must append through
// this function and not call PrintBuffer directly, or their text would escape a string capture.
void put(const std::string& text) {
  if (scratch) {
    *scratch += text;
  } else {
    PrintBuffer::append(text);
  }
}

// Redirects put() for the lifetime of the object. The previous target is saved and put back by the
// destructor, also when an exception passes through, so captures can nest: an inner one ends and
// the outer one goes on collecting. The target is one plain shared pointer, so captures must not
// run on several threads at once.
struct ScratchScope {
  std::string* saved;
  explicit ScratchScope(std::string* target) : saved(scratch) { scratch = target; }
  ~ScratchScope() { scratch = saved; }
};

// Runs a piece of text that may fail; a failure gives "".
template <class F>
std::string orEmpty(F&& f) {
  // The callable returns its text only when complete, so a failure drops the whole piece and never
  // gives half of it. Exceptions other than Failure pass through.
  try {
    return f();
  } catch (const Failure&) {
    return "";
  }
}

// Runs a buffer writer; a failure stops it quietly, keeping what it wrote.
template <class F>
void quietly(F&& f) {
  try {
    f();
  } catch (const Failure&) {
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Variable declarations.

std::string dumpKindStr(DAE::VarKind kind) {
  // An ordinary variable has no keyword in Modelica and gives an empty string. The keywords carry
  // their own trailing blank, so dumpVarStr can join the prefixes without separators.
  switch (kind) {
    case DAE::VarKind::VARIABLE: return "";
    case DAE::VarKind::DISCRETE: return "discrete ";
    case DAE::VarKind::PARAM: return "parameter ";
    case DAE::VarKind::CONST: return "constant ";
  }
  return "";
}

void dumpKind(DAE::VarKind kind) {
  switch (kind) {
    // The column form: the keywords are padded to 11 characters, for example " parameter " and "
    // constant  ", so that what follows lines up.
    case DAE::VarKind::VARIABLE: put("           "); break;
    case DAE::VarKind::DISCRETE: put(" discrete  "); break;
    case DAE::VarKind::PARAM: put(" parameter "); break;
    case DAE::VarKind::CONST: put(" constant  "); break;
  }
}

std::string dumpDirectionStr(DAE::VarDirection direction) {
  switch (direction) {
    case DAE::VarDirection::INPUT: return "input ";
    case DAE::VarDirection::OUTPUT: return "output ";
    // A variable that is neither input nor output is declared without a direction prefix.
    case DAE::VarDirection::BIDIR: return "";
  }
  return "";
}

std::string dumpVarProtectionStr(DAE::VarProtection protection) {
  return protection == DAE::VarProtection::PROTECTED ? "protected " : "";
}

std::string dumpStateSelectStr(DAE::StateSelect s) {
  switch (s) {
    case DAE::StateSelect::NEVER: return "StateSelect.never";
    case DAE::StateSelect::AVOID: return "StateSelect.avoid";
    case DAE::StateSelect::DEFAULT: return "StateSelect.default";
    case DAE::StateSelect::PREFER: return "StateSelect.prefer";
    case DAE::StateSelect::ALWAYS: return "StateSelect.always";
  }
  return "";
}

std::string unparseType(const Types::Type& type) {
  // A record with a path is written by its name and not by its structure. Another complex type
  // with a base type is written as that base type, and if that fails the whole type is tried
  // below. The record test comes first, so a named record is never replaced by its base type.
  if (auto c = type.kind.is<Types::T_COMPLEX>()) {
    if (c->state.is<ClassInf::RECORD>() && type.path) return Absyn::pathString(*type.path);
    if (c->baseType) {
      try {
        return Types::unparseType(*c->baseType);
      } catch (const Failure&) {
      }
    }
  }
  return Types::unparseType(type);
}

std::string dumpVariableAttributesStr(const OptAttributes& attributes) {
  if (!attributes) return "";
  try {
    std::vector<std::string> items;
    // Adds one entry per attribute even when it is unset; the empty ones are dropped when the list
    // is joined. The order of the calls is therefore the order in the output.
    auto item = [&](const char* prefix, const std::optional<DAE::Exp>& e) {
      items.push_back(e ? prefix + expStr(*e) : "");
    };
    if (auto r = attributes->is<DAE::REAL_ATTRIBUTES>()) {
      item("quantity = ", r->quantity);
      item("unit = ", r->unit);
      item("displayUnit = ", r->displayUnit);
      item("min = ", r->minMax.first);
      item("max = ", r->minMax.second);
      item("start = ", r->start);
      item("fixed = ", r->fixed);
      item("nominal = ", r->nominal);
      items.push_back(r->stateSelect ? "StateSelect = " + dumpStateSelectStr(*r->stateSelect) : "");
    } else if (auto r = attributes->is<DAE::INT_ATTRIBUTES>()) {
      item("quantity = ", r->quantity);
      item("min = ", r->minMax.first);
      item("max = ", r->minMax.second);
      item("start = ", r->start);
      item("fixed = ", r->fixed);
    } else if (auto r = attributes->is<DAE::BOOL_ATTRIBUTES>()) {
      item("quantity = ", r->quantity);
      item("start = ", r->start);
      item("fixed = ", r->fixed);
    } else if (auto r = attributes->is<DAE::STRING_ATTRIBUTES>()) {
      item("quantity = ", r->quantity);
      item("start = ", r->start);
    } else {
      // The remaining alternative is taken to be the enumeration attributes. A new attribute kind
      // needs its own branch before this one.
      const DAE::ENUM_ATTRIBUTES& e = attributes->as<DAE::ENUM_ATTRIBUTES>();
      item("quantity = ", e.quantity);
      item("min = ", e.minMax.first);
      item("max = ", e.minMax.second);
      item("start = ", e.start);
      item("fixed = ", e.fixed);
    }
    // Only set attributes get a separator. A real variable with just start and fixed gives "(start
    // = ..., fixed = ...)", and one with nothing set gives no parentheses at all.
    std::string joined = Util::stringDelimitListNonEmptyElts(items, ", ");
    return joined.empty() ? "" : "(" + joined + ")";
  } catch (const Failure&) {
    // One expression that cannot be printed replaces the whole attribute list with this text; the
    // declaration around it is still written.
    return "unknown VariableAttributes";
  }
}

void dumpVariableAttributes(const OptAttributes& attributes) { put(dumpVariableAttributesStr(attributes)); }

std::string dumpCommentOptionStr(const std::optional<SCode::Comment>& comment) {
  // Both levels are tested, because a comment object may be present without a text. The leading
  // blank separates the string from what stands before it.
  if (comment && comment->comment) return " \"" + *comment->comment + "\"";
  return "";
}

// A function's array variable is one VAR whose sizes are only in its
// dimensions: they follow the name when the reference has no subscripts.
static std::string declaredDims(const DAE::VAR& v) {
  // Dimensions 3 and 4 on a plain reference a give "[3, 4]", which dumpVarStr puts right after the
  // name as "a[3, 4]".
  if (v.dims.empty()) return "";
  const std::vector<DAE::Subscript>* subs = nullptr;
  if (auto i = v.componentRef.is<DAE::CREF_IDENT>()) subs = &i->subscripts;
  // A reference that is not a single identifier leaves subs null and gets no dimensions. One that
  // already has subscripts keeps those alone, so no second bracket follows them.
  if (!subs || !subs->empty()) return "";
  std::string out = "[";
  for (size_t k = 0; k < v.dims.size(); ++k) {
    if (k > 0) out += ", ";
    out += Exp::printSubscriptStr(v.dims[k]);
  }
  return out + "]";
}

std::string dumpVarStr(const DAE::Element& element) {
  auto v = element.is<DAE::VAR>();
  if (!v) return "";
  // A declaration is written whole or not at all. If its type, name or binding cannot be printed,
  // this variable gives an empty string and dumpVarsStr goes on with the next one.
  return orEmpty([&] {
    std::string out = dumpVarProtectionStr(v->protection);
    out += dumpKindStr(v->kind);
    out += dumpDirectionStr(v->direction);
    // The qualified name switches off argument-dependent lookup, which could otherwise bring in
    // Types::unparseType as a second candidate. The version wanted here is the one that writes
    // records by name.
    out += DAEUtil::unparseType(v->type);
    out += " ";
    out += crefText(v->componentRef);
    out += declaredDims(*v);
    out += dumpVariableAttributesStr(v->attributes);
    if (v->binding) out += " = " + expStr(*v->binding);
    out += dumpCommentOptionStr(v->comment);
    out += ";\n";
    return out;
  });
}

std::string dumpVarsStr(const std::vector<DAE::Element>& elements) {
  std::string out;
  for (const DAE::Element& e : elements) out += dumpVarStr(e);
  return out;
}

// Uses the string builder even though it belongs to the buffer writers, so variable declarations
// read the same in both families. A declaration that fails leaves no partial text.
void dumpVars(const std::vector<DAE::Element>& elements) { put(dumpVarsStr(elements)); }

std::string getBindingsStr(const std::vector<DAE::Element>& vars) {
  // An empty list is a failure here, not an empty text. getVariableBindingsStr passes it on when
  // the elements hold no variables, so callers must be ready for it.
  if (vars.empty()) fail();
  std::string out;
  for (size_t i = 0; i < vars.size(); ++i) {
    const DAE::VAR& v = vars[i].as<DAE::VAR>();
    bool last = i + 1 == vars.size();
    if (v.binding) {
      out += expStr(*v.binding);
      if (!last) out += ",";
    } else if (!last) {
      // The dash keeps the position of a variable without a binding: bindings 1, none and 3 give
      // "1,-,3".
      out += "-,";
    }
  }
  return out;
}

std::string getVariableBindingsStr(const std::vector<DAE::Element>& elements) {
  return getBindingsStr(getVariableList(elements));
}

// ---------------------------------------------------------------------------
// Equations.

namespace {

std::string equationText(const DAE::Element& e);
std::string initialEquationText(const DAE::Element& e);

// Writes a when with its elsewhen parts by recursion. The first line has no indent, so that "
// else" joined to the recursive text reads "  elsewhen ... then". Only the last link writes "end
// when;", which closes the whole chain.
std::string whenChain(const DAE::WHEN_EQUATION& w) {
  std::string out = "when " + expStr(w.condition) + " then\n" + dumpEquationsStr(w.equations);
  if (w.elsewhen) return out + "  else" + whenChain(w.elsewhen->as<DAE::WHEN_EQUATION>());
  return out + "  end when;\n";
}

// Kinds that do not belong in an equation section fall through to the empty string. That lets
// dumpElementsStr hand the same mixed element list to each section builder.
std::string equationText(const DAE::Element& e) {
  if (auto q = e.is<DAE::EQUATION>()) return "  " + expStr(q->lhs) + " = " + expStr(q->rhs) + ";\n";
  if (auto q = e.is<DAE::ARRAY_EQUATION>()) return "  " + expStr(q->lhs) + " = " + expStr(q->rhs) + ";\n";
  if (auto q = e.is<DAE::COMPLEX_EQUATION>()) return "  " + expStr(q->lhs) + " = " + expStr(q->rhs) + ";\n";
  if (auto d = e.is<DAE::DEFINE>()) return "  " + crefText(d->componentRef) + " = " + expStr(d->exp) + ";\n";
  if (auto q = e.is<DAE::EQUEQUATION>()) return crefText(q->cref1) + " = " + crefText(q->cref2) + ";\n";
  if (auto a = e.is<DAE::ASSERT>()) return "assert(" + expStr(a->condition) + "," + expStr(a->message) + ");\n";
  if (auto t = e.is<DAE::TERMINATE>()) return "  terminate(" + expStr(t->message) + ");\n";
  if (auto r = e.is<DAE::REINIT>()) return "  reinit(" + crefText(r->componentRef) + "," + expStr(r->exp) + ");\n";
  if (auto c = e.is<DAE::NORETCALL>()) {
    std::vector<std::string> args;
    for (const DAE::Exp& a : c->args) args.push_back(expStr(a));
    return "  " + Absyn::pathString(c->path) + "(" + Util::stringDelimitList(args, ",") + ");\n";
  }
  if (auto w = e.is<DAE::WHEN_EQUATION>()) {
    // A when without elsewhen is written directly, because it carries the two-blank indent that
    // whenChain must leave out.
    if (!w->elsewhen) return "  when " + expStr(w->condition) + " then\n" + dumpEquationsStr(w->equations) + "  end when;\n";
    return whenChain(*w);
  }
  if (auto q = e.is<DAE::IF_EQUATION>()) {
    // There must be one branch per condition and at least one pair. The check also protects
    // front() and the begin() + 1 ranges below. The failure drops this if-equation only, as
    // dumpEquationsStr catches it per element.
    if (q->conditions.empty() || q->conditions.size() != q->trueBranches.size()) fail();
    std::string out = "  if " + expStr(q->conditions.front()) + " then\n" + dumpEquationsStr(q->trueBranches.front());
    // The first pair has already opened the if; the others become elseif parts. With three
    // conditions, the copies passed here hold the second and third.
    out += dumpIfEquationsStr(std::vector<DAE::Exp>(q->conditions.begin() + 1, q->conditions.end()),
                              std::vector<std::vector<DAE::Element>>(q->trueBranches.begin() + 1, q->trueBranches.end()));
    if (!q->elseBranch.empty()) out += "  else\n" + dumpEquationsStr(q->elseBranch);
    return out + "  end if;\n";
  }
  return "";
}

// The elseif branches of an initial if-equation follow the initial-section
// rules, so their initial equations are not lost.
std::string initialElseIfs(const std::vector<DAE::Exp>& conditions,
                           const std::vector<std::vector<DAE::Element>>& branches) {
  if (conditions.size() != branches.size()) fail();
  std::string out;
  for (size_t i = 0; i < conditions.size(); ++i)
    out += "  elseif " + expStr(conditions[i]) + " then\n" + dumpInitialequationsStr(branches[i]);
  return out;
}

std::string initialEquationText(const DAE::Element& e) {
  if (auto q = e.is<DAE::INITIALEQUATION>()) return "  " + expStr(q->lhs) + " = " + expStr(q->rhs) + ";\n";
  if (auto q = e.is<DAE::INITIAL_COMPLEX_EQUATION>())
    return "  " + expStr(q->lhs) + " = " + expStr(q->rhs) + ";\n";
  if (auto d = e.is<DAE::INITIALDEFINE>()) return "  " + crefText(d->componentRef) + " = " + expStr(d->exp) + ";\n";
  if (auto q = e.is<DAE::INITIAL_IF_EQUATION>()) {
    if (q->conditions.empty() || q->conditions.size() != q->trueBranches.size()) fail();
    // Each branch goes through dumpInitialequationsStr, which skips ordinary equations. Using
    // dumpEquationsStr here would lose the initial equations in it.
    std::string out =
        "  if " + expStr(q->conditions.front()) + " then\n" + dumpInitialequationsStr(q->trueBranches.front());
    out += initialElseIfs(std::vector<DAE::Exp>(q->conditions.begin() + 1, q->conditions.end()),
                          std::vector<std::vector<DAE::Element>>(q->trueBranches.begin() + 1, q->trueBranches.end()));
    // The else part is written even when it is empty, whereas equationText leaves an empty one
    // out.
    return out + "  else\n" + dumpInitialequationsStr(q->elseBranch) + "  end if;\n";
  }
  return "";
}

}  // namespace

std::string dumpEquationsStr(const std::vector<DAE::Element>& elements) {
  std::string out;
  // Failures are caught per element, so nested lists lose only the equation that cannot be
  // printed. A failing condition, by contrast, lies outside the nested list and takes its whole if
  // or when with it.
  for (const DAE::Element& e : elements) out += orEmpty([&] { return equationText(e); });
  return out;
}

std::string dumpInitialequationsStr(const std::vector<DAE::Element>& elements) {
  std::string out;
  for (const DAE::Element& e : elements) out += orEmpty([&] { return initialEquationText(e); });
  return out;
}

std::string dumpIfEquationsStr(const std::vector<DAE::Exp>& conditions,
                               const std::vector<std::vector<DAE::Element>>& branches) {
  // The lists hold only the elseif parts, without the first condition. Two empty lists are valid
  // and give no text; unequal lengths fail instead of dropping a branch.
  if (conditions.size() != branches.size()) fail();
  std::string out;
  for (size_t i = 0; i < conditions.size(); ++i)
    out += "  elseif " + expStr(conditions[i]) + " then\n" + dumpEquationsStr(branches[i]);
  return out;
}

void dumpEquation(const DAE::Element& e) {
  quietly([&] {
    if (auto q = e.is<DAE::EQUATION>()) {
      // The comma operator runs these calls strictly from left to right, and each expression is
      // printed just before it is appended. If the right side fails, the left side and " = " are
      // already in the output and stay there.
      put("  "), put(bufExp(q->lhs)), put(" = "), put(bufExp(q->rhs)), put(";\n");
    } else if (auto q = e.is<DAE::ARRAY_EQUATION>()) {
      put("  "), put(bufExp(q->lhs)), put(" = "), put(bufExp(q->rhs)), put(";\n");
    } else if (auto q = e.is<DAE::COMPLEX_EQUATION>()) {
      put("  "), put(bufExp(q->lhs)), put(" = "), put(bufExp(q->rhs)), put(";\n");
    } else if (auto d = e.is<DAE::DEFINE>()) {
      // A definition reads " ::= " in the buffer form and in dumpEquationStr, but " = " in the
      // section text of dumpEquationsStr.
      put("  "), put(bufCref(d->componentRef)), put(" ::= "), put(bufExp(d->exp)), put(";\n");
    } else if (auto q = e.is<DAE::EQUEQUATION>()) {
      put("  "), put(bufCref(q->cref1)), put(" = "), put(bufCref(q->cref2)), put(";\n");
    } else if (auto a = e.is<DAE::ASSERT>()) {
      put("assert("), put(bufExp(a->condition)), put(","), put(bufExp(a->message)), put(");\n");
    } else if (auto c = e.is<DAE::NORETCALL>()) {
      put(Absyn::pathString(c->path)), put("("), put(Exp::printExpListStr(c->args)), put(");\n");
    }
  });
}

void dumpInitialequation(const DAE::Element& e) {
  quietly([&] {
    if (auto q = e.is<DAE::INITIALEQUATION>()) {
      put("  "), put(bufExp(q->lhs)), put(" = "), put(bufExp(q->rhs)), put(";\n");
    } else if (auto q = e.is<DAE::INITIAL_COMPLEX_EQUATION>()) {
      put("  "), put(bufExp(q->lhs)), put(" = "), put(bufExp(q->rhs)), put(";\n");
    } else if (auto d = e.is<DAE::INITIALDEFINE>()) {
      put("  "), put(bufCref(d->componentRef)), put(" ::= "), put(bufExp(d->exp)), put(";\n");
    } else if (auto q = e.is<DAE::INITIAL_IF_EQUATION>()) {
      // An empty list ends quietly before any text is written. The test is also what makes front()
      // and the begin() + 1 ranges below valid.
      if (q->conditions.empty() || q->trueBranches.empty()) return;
      put("  if "), put(bufExp(q->conditions.front())), put(" then\n");
      for (const DAE::Element& x : q->trueBranches.front()) dumpInitialequation(x);
      // The elseif parts come from the string builder and so use the string printer. Lists of
      // unequal length fail here, after the if line and its first branch have been written, and
      // quietly() keeps those.
      put(initialElseIfs(std::vector<DAE::Exp>(q->conditions.begin() + 1, q->conditions.end()),
                         std::vector<std::vector<DAE::Element>>(q->trueBranches.begin() + 1, q->trueBranches.end())));
      put("  else\n");
      for (const DAE::Element& x : q->elseBranch) dumpInitialequation(x);
      put("end if;\n");
    }
  });
}

std::string dumpEquationStr(const DAE::Element& e) {
  return orEmpty([&]() -> std::string {
    if (auto d = e.is<DAE::DEFINE>()) return "  " + crefText(d->componentRef) + " ::= " + expStr(d->exp) + ";\n";
    if (auto q = e.is<DAE::EQUATION>()) return "  " + expStr(q->lhs) + " = " + expStr(q->rhs) + ";\n";
    if (auto q = e.is<DAE::EQUEQUATION>()) return "  " + crefText(q->cref1) + " = " + crefText(q->cref2) + ";\n";
    // Array and complex equations come back bare, with no indent, semicolon or line end, unlike
    // the other kinds in this function.
    if (auto q = e.is<DAE::ARRAY_EQUATION>()) return expStr(q->lhs) + " = " + expStr(q->rhs);
    if (auto q = e.is<DAE::COMPLEX_EQUATION>()) return expStr(q->lhs) + " = " + expStr(q->rhs);
    if (auto a = e.is<DAE::ASSERT>()) return "assert(" + expStr(a->condition) + "," + expStr(a->message) + ");\n";
    if (auto t = e.is<DAE::TERMINATE>()) return "terminate(" + expStr(t->message) + ");\n";
    return "";
  });
}

// ---------------------------------------------------------------------------
// Algorithm statements.

std::string indentStr(long count) { return std::string(static_cast<size_t>(count > 0 ? count : 0), ' '); }

void indent(long count) {
  for (long i = 0; i < count; ++i) put(" ");
}

namespace {

std::string stmtText(const Algorithm::Statement& s, long i);

// The statement must be a STMT_WHEN. The first line is left without indent because the caller has
// either written it or put "else" in front. With i = 2 the body stands at column 4, and a
// following part begins with two blanks and "elsewhen". The last part alone writes "end when;".
std::string whenText(const Algorithm::Statement& s, long i) {
  const Algorithm::STMT_WHEN& w = s.as<Algorithm::STMT_WHEN>();
  std::string out = "when " + expStr(w.condition) + " then\n" + ppStmtListStr(w.statements, i + 2);
  if (w.elseWhen) return out + indentStr(i) + "else" + whenText(*w.elseWhen, i);
  return out + indentStr(i) + "end when;\n";
}

std::string stmtText(const Algorithm::Statement& s, long i) {
  using namespace Algorithm;
  std::string ind = indentStr(i);
  if (auto a = s.is<STMT_ASSIGN>()) {
    if (auto c = a->lhs.is<DAE::CREF>()) return ind + crefText(c->componentRef) + " := " + expStr(a->rhs) + ";\n";
    if (a->lhs.is<DAE::ASUB>() || a->lhs.is<DAE::ARRAY>()) return ind + expStr(a->lhs) + " := " + expStr(a->rhs) + ";\n";
    // Any other target, such as a call on the left side, makes the statement unprintable;
    // ppStmtStr then puts its placeholder line in its place.
    fail();
  }
  if (auto a = s.is<STMT_TUPLE_ASSIGN>()) {
    std::vector<std::string> targets;
    for (const DAE::Exp& e : a->lhsExps) targets.push_back(expStr(e));
    return ind + "(" + Util::stringDelimitList(targets, ", ") + ") := " + expStr(a->rhs) + ";\n";
  }
  if (auto a = s.is<STMT_ASSIGN_ARR>()) return ind + crefText(a->componentRef) + " := " + expStr(a->rhs) + ";\n";
  if (auto f = s.is<STMT_IF>()) {
    // Nested statements go through ppStmtListStr, which turns a failure into a placeholder inside
    // the body. Only a failure in the condition itself replaces the whole if.
    return ind + "if " + expStr(f->condition) + " then\n" + ppStmtListStr(f->statements, i + 2) +
           ppElseStr(f->elseBranch, i) + ind + "end if;\n";
  }
  if (auto f = s.is<STMT_FOR>()) {
    return ind + "for " + f->iterator + " in " + expStr(f->range) + " loop\n" + ppStmtListStr(f->statements, i + 2) +
           ind + "end for;\n";
  }
  if (auto w = s.is<STMT_WHILE>()) {
    return ind + "while " + expStr(w->condition) + " loop\n" + ppStmtListStr(w->statements, i + 2) + ind +
           "end while;\n";
  }
  if (s.is<STMT_WHEN>()) return ind + whenText(s, i);
  if (auto a = s.is<STMT_ASSERT>()) return ind + "assert(" + expStr(a->condition) + ", " + expStr(a->message) + ");\n";
  if (auto r = s.is<STMT_REINIT>()) return ind + "reinit(" + expStr(r->variable) + ", " + expStr(r->value) + ");\n";
  // A call statement is a statement like the others: it ends in ";".
  if (auto c = s.is<STMT_NORETCALL>()) return ind + expStr(c->callExp) + ";\n";
  // terminate() is a statement of the function's body like assert().
  if (auto t = s.is<STMT_TERMINATE>()) return ind + "terminate(" + expStr(t->message) + ");\n";
  if (s.is<STMT_BREAK>()) return ind + "break;\n";
  if (s.is<STMT_RETURN>()) return ind + "return;\n";
  fail();
}

}  // namespace

std::string ppStmtStr(const Algorithm::Statement& statement, long i) {
  // The text is built completely before it is returned, so a failure leaves exactly one
  // placeholder line at the right indent, with no half statement before it.
  try {
    return stmtText(statement, i);
  } catch (const Failure&) {
    return indentStr(i) + "**ALGORITHM COULD NOT BE GENERATED(DAE)**;\n";
  }
}

std::string ppStatementStr(const Algorithm::Statement& statement) { return ppStmtStr(statement, 2); }

std::string ppStmtListStr(const std::vector<Algorithm::Statement>& statements, long i) {
  std::string out;
  for (const Algorithm::Statement& s : statements) out += ppStmtStr(s, i);
  return out;
}

// Passes failures on to the caller, unlike ppStmtStr, and leaves the first line without indent.
std::string ppWhenStmtStr(const Algorithm::Statement& statement, long i) { return whenText(statement, i); }

std::string ppElseStr(const Algorithm::Else& elseBranch, long i) {
  std::string out;
  // Follows the chain of branches with a pointer into the statement, without copying it. When the
  // chain ends with no ELSE nothing more is added, and the caller writes "end if;" in either case.
  const Algorithm::Else* e = &elseBranch;
  while (auto f = e->is<Algorithm::ELSEIF>()) {
    out += indentStr(i) + "elseif " + expStr(f->condition) + " then\n" + ppStmtListStr(f->statements, i + 2);
    e = &f->elseBranch;
  }
  if (auto b = e->is<Algorithm::ELSE>()) out += indentStr(i) + "else\n" + ppStmtListStr(b->statements, i + 2);
  return out;
}

void ppElse(const Algorithm::Else& elseBranch, long i) {
  const Algorithm::Else* e = &elseBranch;
  while (auto f = e->is<Algorithm::ELSEIF>()) {
    // The keyword stands at the indent of the if and the body two columns further in, as in
    // ppElseStr. A failing condition leaves this function and ends up in the catch of the
    // enclosing ppStmt.
    indent(i), put("elseif "), put(bufExp(f->condition)), put(" then\n");
    ppStmtList(f->statements, i + 2);
    e = &f->elseBranch;
  }
  if (auto b = e->is<Algorithm::ELSE>()) {
    indent(i), put("else\n");
    ppStmtList(b->statements, i + 2);
  }
}

void ppStmt(const Algorithm::Statement& s, long i) {
  using namespace Algorithm;
  try {
    if (auto a = s.is<STMT_ASSIGN>()) {
      if (auto c = a->lhs.is<DAE::CREF>()) {
        indent(i), put(bufCref(c->componentRef)), put(" := "), put(bufExp(a->rhs)), put(";\n");
        return;
      }
      if (a->lhs.is<DAE::ASUB>()) {
        indent(i), put(bufExp(a->lhs)), put(" := "), put(bufExp(a->rhs)), put(";\n");
        return;
      }
      fail();
    }
    if (s.is<STMT_TUPLE_ASSIGN>()) {
      // The tuple form is taken from the string builder, which finishes the text before put()
      // runs, so a failure here leaves no partial line.
      put(stmtText(s, i));
      return;
    }
    if (auto a = s.is<STMT_ASSIGN_ARR>()) {
      indent(i), put(bufCref(a->componentRef)), put(" := "), put(bufExp(a->rhs)), put(";\n");
      return;
    }
    if (auto f = s.is<STMT_IF>()) {
      indent(i), put("if "), put(bufExp(f->condition)), put(" then\n");
      ppStmtList(f->statements, i + 2);
      ppElse(f->elseBranch, i);
      indent(i), put("end if;\n");
      return;
    }
    if (auto f = s.is<STMT_FOR>()) {
      indent(i), put("for "), put(f->iterator), put(" in "), put(bufExp(f->range)), put(" loop\n");
      ppStmtList(f->statements, i + 2);
      indent(i), put("end for;\n");
      return;
    }
    if (auto w = s.is<STMT_WHILE>()) {
      indent(i), put("while "), put(bufExp(w->condition)), put(" loop\n");
      ppStmtList(w->statements, i + 2);
      indent(i), put("end while;\n");
      return;
    }
    if (s.is<STMT_WHEN>()) {
      // whenText leaves its first line without indent, so it has to be written here first.
      indent(i);
      put(whenText(s, i));
      return;
    }
    if (auto a = s.is<STMT_ASSERT>()) {
      indent(i), put("assert( "), put(bufExp(a->condition)), put(", "), put(bufExp(a->message)), put(");\n");
      return;
    }
    if (auto r = s.is<STMT_REINIT>()) {
      indent(i), put("reinit("), put(bufExp(r->variable)), put(","), put(bufExp(r->value)), put(");\n");
      return;
    }
    // A function's call statements, terminate() and return are printed, not
    // replaced by the line of an unprintable statement: the function text
    // of a flat model would lose them.
    if (auto c = s.is<STMT_NORETCALL>()) {
      indent(i), put(bufExp(c->callExp)), put(";\n");
      return;
    }
    if (auto t = s.is<STMT_TERMINATE>()) {
      indent(i), put("terminate("), put(bufExp(t->message)), put(");\n");
      return;
    }
    if (s.is<STMT_BREAK>()) {
      indent(i), put("break;\n");
      return;
    }
    if (s.is<STMT_RETURN>()) {
      indent(i), put("return;\n");
      return;
    }
    fail();
  } catch (const Failure&) {
    // What was appended before the failure remains. With i = 2 and a right side that cannot be
    // printed, "  x := " is followed on the same line by this placeholder, while ppStmtStr would
    // give the placeholder alone.
    indent(i), put("**ALGORITHM**;\n");
  }
}

void ppStatement(const Algorithm::Statement& statement) { ppStmt(statement, 2); }

void ppStmtList(const std::vector<Algorithm::Statement>& statements, long i) {
  for (const Algorithm::Statement& s : statements) ppStmt(s, i);
}

void dumpAlgorithm(const DAE::Element& element) {
  auto a = element.is<DAE::ALGORITHM>();
  // Other kinds are skipped without a heading, so callers can run through a mixed list. Each
  // algorithm element gets a heading of its own, and its statements start at indent 2.
  if (!a) return;
  put("algorithm\n");
  for (const Algorithm::Statement& s : a->algorithm.statementLst) ppStatement(s);
}

void dumpInitialalgorithm(const DAE::Element& element) {
  auto a = element.is<DAE::INITIALALGORITHM>();
  if (!a) return;
  put("initial algorithm\n");
  for (const Algorithm::Statement& s : a->algorithm.statementLst) ppStatement(s);
}

std::string dumpAlgorithmStr(const DAE::Element& element) {
  auto a = element.is<DAE::ALGORITHM>();
  if (!a) return "";
  std::string out = "algorithm\n";
  for (const Algorithm::Statement& s : a->algorithm.statementLst) out += ppStatementStr(s);
  return out;
}

std::string dumpAlgorithmsStr(const std::vector<DAE::Element>& elements) {
  std::string out;
  for (const DAE::Element& e : elements) out += dumpAlgorithmStr(e);
  return out;
}

std::string dumpInitialalgorithmsStr(const std::vector<DAE::Element>& elements) {
  std::string out;
  for (const DAE::Element& e : elements) {
    auto a = e.is<DAE::INITIALALGORITHM>();
    // As in dumpAlgorithmStr, each element starts with its own heading, so two initial algorithms
    // remain separate sections.
    if (!a) continue;
    out += "initial algorithm\n";
    for (const Algorithm::Statement& s : a->algorithm.statementLst) out += ppStatementStr(s);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Functions, record constructors and external-object classes.

namespace {

std::string recordFieldStr(const std::string& prefix, const Types::Var& v) {
  std::string out = prefix + Types::unparseType(v.type) + " " + v.name;
  // A binding is either an expression or an already computed value, so at most one of these two
  // lines adds text. A field with any other binding is declared without a value.
  if (auto b = v.binding.is<Types::EQBOUND>()) out += " = " + expStr(b->exp);
  if (auto b = v.binding.is<Types::VALBOUND>()) out += " = " + ValuesUtil::valString(b->value);
  return out + ";\n";
}

// Whether the record field is an input of the constructor whose type this
// is: every field is, but for a final field bound in its record.
bool constructorInput(const Types::Type& type, const std::string& field) {
  const auto* f = type.kind.is<Types::T_FUNCTION>();
  // A type that is not a function has no argument list to compare with, so every field counts as
  // an input and the protected section stays empty.
  if (f == nullptr) return true;
  for (const Types::FuncArg& a : f->arguments)
    if (a.first == field) return true;
  return false;
}

// Accepts either the constructor's function type, whose result is the record, or the record type
// itself. Both must lead to a T_COMPLEX. The reference points into the given type and must not
// outlive it.
const Types::T_COMPLEX& recordOf(const Types::Type& type) {
  if (auto f = type.kind.is<Types::T_FUNCTION>()) return f->resultType.kind.as<Types::T_COMPLEX>();
  return type.kind.as<Types::T_COMPLEX>();
}

// The fields that the constructor computes from their bindings.
std::string printRecordConstructorProtectedStr(const Types::Type& type) {
  std::string out;
  // The exact complement of printRecordConstructorInputsStr, so each field is declared once. If a
  // record has fields a and b and only a is an argument, a is written as an input and b below
  // "protected".
  for (const Types::Var& v : recordOf(type).components)
    if (!constructorInput(type, v.name)) out += recordFieldStr("", v);
  return out.empty() ? out : "protected\n" + out;
}

}  // namespace

std::string printRecordConstructorInputsStr(const Types::Type& type) {
  std::string out;
  for (const Types::Var& v : recordOf(type).components)
    if (constructorInput(type, v.name)) out += recordFieldStr("input ", v);
  return out;
}


void dumpFunction(const DAE::Element& element) {
  quietly([&] {
    if (auto f = element.is<DAE::FUNCTION>()) {
      // Only the first definition decides the form, and the ones after it are not printed. A
      // function without definitions gives no text.
      if (f->definitions.empty()) return;
      std::string n = Absyn::pathString(f->path);
      if (auto d = f->definitions.front().is<DAE::FUNCTION_DEF>()) {
        put("function " + n + "\n");
        // Declarations come before the algorithm sections, whatever their order in the body. Both
        // calls skip the kinds they do not handle.
        dumpVars(d->body);
        for (const DAE::Element& e : d->body) dumpAlgorithm(e);
        put("end " + n + ";\n\n");
      } else if (auto x = f->definitions.front().is<DAE::FUNCTION_EXT>()) {
        // The external clause always reads "C" here, whatever its language.
        put("function " + n + "\n" + dumpElementsStr(x->body) + "\nexternal \"C\";\nend " + n + ";\n\n");
      }
      return;
    }
    if (auto r = element.is<DAE::RECORD_CONSTRUCTOR>()) {
      std::string n = Absyn::pathString(r->path);
      put("function " + n);
      put(" \"Automatically generated record constructor for " + n + "\"\n");
      put(printRecordConstructorInputsStr(r->type));
      // The result type is named by the last part of the path: for A.B.R the line is "output R
      // res;", while the function itself keeps the full name.
      put("output " + Absyn::pathLastIdent(r->path) + " res;\n");
      put(printRecordConstructorProtectedStr(r->type));
      put("end " + n + ";\n\n");
    }
  });
}

std::string dumpFunctionStr(const DAE::Element& element) {
  std::string text;
  // Sends everything dumpFunction writes into the local string. Since dumpFunction swallows
  // failures, one part-way gives the text up to that point and not an empty string. The local must
  // be declared before the scope, so that the redirection ends while the string still exists.
  ScratchScope scope(&text);
  dumpFunction(element);
  return text;
}

void dumpExtObjectClass(const DAE::Element& element) {
  auto x = element.is<DAE::EXTOBJECTCLASS>();
  if (!x) return;
  quietly([&] {
    std::string n = Absyn::pathString(x->path);
    put("class " + n + "\n extends ExternalObject;\n");
    // The constructor and destructor are function elements and catch their own failures, so the
    // class is still closed if one of them breaks off.
    dumpFunction(x->constructor);
    dumpFunction(x->destructor);
    put("end " + n + ";\n");
  });
}

std::string dumpExtObjClassStr(const DAE::Element& element) {
  auto x = element.is<DAE::EXTOBJECTCLASS>();
  if (!x) return "";
  // Here a failure of the path gives an empty string. The two function texts may still be partial,
  // as dumpFunctionStr never reports a failure. Both captures restore the previous target, so this
  // may run inside another capture.
  return orEmpty([&] {
    std::string n = Absyn::pathString(x->path);
    return "class  " + n + "\n  extends ExternalObject;\n" + dumpFunctionStr(x->constructor) +
           dumpFunctionStr(x->destructor) + "end " + n + ";\n";
  });
}

std::string dumpExtArgStr(const DAE::ExtArg& arg) {
  if (auto a = arg.is<DAE::EXTARG>())
    return Dump::directionSymbol(a->attributes.direction) + " " + Types::getTypeName(a->type) + " " +
           crefText(a->componentRef);
  if (auto a = arg.is<DAE::EXTARGEXP>()) return "(" + Types::getTypeName(a->type) + ") " + expStr(a->exp);
  if (auto a = arg.is<DAE::EXTARGSIZE>()) return "size(" + crefText(a->componentRef) + "," + expStr(a->exp) + ")";
  // Any other alternative stands for no argument, so a declaration without a result shows "void"
  // in the return position.
  return "void";
}

std::string dumpExtDeclStr(const DAE::ExternalDecl& decl) {
  std::vector<std::string> args;
  for (const DAE::ExtArg& a : decl.args) args.push_back(dumpExtArgStr(a));
  // A function f with two arguments and no result reads EXTERNALDECL(f, (a1,a2), void, "C"), where
  // a1 and a2 stand for the texts of the arguments. dump2 prints this form for external functions.
  return "EXTERNALDECL(" + decl.name + ", (" + Util::stringDelimitList(args, ",") + "), " +
         dumpExtArgStr(decl.returnArg) + ", \"" + decl.language + "\")";
}

// ---------------------------------------------------------------------------
// Classes and the whole model.

std::string dumpElementsStr(const std::vector<DAE::Element>& elements) {
  std::string s1 = dumpVarsStr(elements);
  std::string s2 = dumpInitialequationsStr(elements);
  std::string s3 = dumpEquationsStr(elements);
  std::string s4 = dumpInitialalgorithmsStr(elements);
  std::string s5 = dumpAlgorithmsStr(elements);
  std::vector<std::string> ext;
  for (const DAE::Element& e : elements) {
    std::string t = dumpExtObjClassStr(e);
    // Elements that are not external object classes give an empty string, which must be left out
    // or the join below would add blank lines for them.
    if (!t.empty()) ext.push_back(t);
  }
  std::string out = Util::stringDelimitList(ext, "\n");
  out += s1;
  // The equation headings appear only when their section has text; dumpElements writes both of
  // them always.
  if (!s2.empty()) out += "initial equation\n" + s2;
  if (!s4.empty()) out += "initial algorithm\n" + s4;
  if (!s3.empty()) out += "equation\n" + s3;
  if (!s5.empty()) out += "algorithm\n" + s5;
  return out;
}

void dumpElements(const std::vector<DAE::Element>& elements) {
  dumpVars(elements);
  for (const DAE::Element& e : elements) dumpExtObjectClass(e);
  put("initial equation\n");
  for (const DAE::Element& e : elements) dumpInitialequation(e);
  put("equation\n");
  for (const DAE::Element& e : elements) dumpEquation(e);
  for (const DAE::Element& e : elements) dumpInitialalgorithm(e);
  for (const DAE::Element& e : elements) dumpAlgorithm(e);
  // Nested components are written last and come back to dumpElements through dumpCompElement, so
  // their text stands inside that of the enclosing class.
  for (const DAE::Element& e : elements) dumpCompElement(e);
}

std::string dumpCompElementStr(const DAE::Element& element) {
  auto c = element.is<DAE::COMP>();
  if (!c) return "";
  return orEmpty([&] {
    // The option selects only the opening keyword; the closing line is "end" and the name in both
    // cases.
    std::string keyword = ZubOptions::modelicaOutput() ? "class " : "fclass ";
    return keyword + c->name + "\n" + dumpElementsStr(c->elements) + "end " + c->name + ";\n";
  });
}

void dumpCompElement(const DAE::Element& element) {
  auto c = element.is<DAE::COMP>();
  if (!c) return;
  // Failures in single elements are already handled further down, so the end line normally follows
  // even when parts of the body broke off.
  quietly([&] {
    put(ZubOptions::modelicaOutput() ? "class " : "fclass ");
    put(c->name), put("\n");
    dumpElements(c->elements);
    put("end "), put(c->name), put(";\n");
  });
}

std::string dumpStr(const DAE::DAElist& dae) {
  std::string out;
  // Functions come first, then external object classes, then components. Top-level elements of
  // other kinds add nothing. The print buffer is left unchanged, because the function text is
  // captured.
  for (const AvlEntry& f : avlTreeToList(dae.functions)) out += dumpFunctionStr(f.second);
  for (const DAE::Element& e : dae.elements) out += dumpExtObjClassStr(e);
  for (const DAE::Element& e : dae.elements) out += dumpCompElementStr(e);
  return out;
}

// The buffer counterpart of dumpStr, with the same three passes in the same order. It appends to
// what the print buffer already holds, so a caller who wants this model alone must clear it first.
void dump(const DAE::DAElist& dae) {
  for (const AvlEntry& f : avlTreeToList(dae.functions)) dumpFunction(f.second);
  for (const DAE::Element& e : dae.elements) dumpExtObjectClass(e);
  for (const DAE::Element& e : dae.elements) dumpCompElement(e);
}

}  // namespace DAEUtil

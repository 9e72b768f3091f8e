// Two debug dumps of the flat model in a constructor-like notation, for
// seeing what instantiation produced: dump2 writes one entry per element and
// stops at the first kind it does not know; dumpDebug writes every element,
// the unknown ones as "UNKNOWN ".
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "model/Types.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"

namespace DAEUtil {

namespace {

// Debug output goes straight to the shared print buffer. The put in the flat text writers can be
// redirected to a scratch string; this one cannot, so helpers from there mix in order with this
// text only while no redirection is active.
void put(const std::string& text) { PrintBuffer::append(text); }

// The first definition of a function when it is an external body.
const DAE::FUNCTION_EXT* externalBody(const DAE::FUNCTION& f) {
  // The empty test has to come first, because front() on an empty vector is undefined. The
  // returned pointer points into f and is valid only as long as f is.
  if (f.definitions.empty() || !f.definitions.front().is<DAE::FUNCTION_EXT>()) return nullptr;
  return &f.definitions.front().as<DAE::FUNCTION_EXT>();
}

// One dump2 entry; fails when the element is of a kind dump2 does not write
// or a field printer fails part-way.
void dump2Element(const DAE::Element& e, const DAE::AvlTree& functions) {
  using namespace DAE;
  if (e.is<VAR>()) {
    const auto& v = e.as<VAR>();
    put("VAR(");
    ::Exp::printComponentRef(v.componentRef);
    if (v.binding) {
      put("=");
      ::Exp::printExp(*v.binding);
      put(",dims=");
      Dump::printList(v.dims, [](const Subscript& s) { ::Exp::printSubscript(s); }, ", ");
    }
    put("  comment:");
    put(dumpCommentOptionStr(v.comment));
    put(", ");
    dumpVariableAttributes(v.attributes);
    put(")\n");
  } else if (e.is<DEFINE>()) {
    put("DEFINE(");
    ::Exp::printComponentRef(e.as<DEFINE>().componentRef);
    put(")\n");
  } else if (e.is<INITIALDEFINE>()) {
    put("INITIALDEFINE(");
    ::Exp::printComponentRef(e.as<INITIALDEFINE>().componentRef);
    put(")\n");
  } else if (e.is<EQUATION>()) {
    put("EQUATION(");
    ::Exp::printExp(e.as<EQUATION>().lhs);
    put(" = ");
    ::Exp::printExp(e.as<EQUATION>().rhs);
    put(")\n");
  } else if (e.is<INITIALEQUATION>()) {
    put("INITIALEQUATION(");
    ::Exp::printExp(e.as<INITIALEQUATION>().lhs);
    put(" = ");
    ::Exp::printExp(e.as<INITIALEQUATION>().rhs);
    put(")\n");
  } else if (e.is<ALGORITHM>()) {
    put("ALGORITHM(...)");
  } else if (e.is<INITIALALGORITHM>()) {
    put("INITIALALGORITHM(...)");
  } else if (e.is<COMP>()) {
    put("COMP(");
    put(e.as<COMP>().name);
    // The nested list needs the function tree only to form a complete DAElist; no entry is printed
    // from it. A failure inside the component is caught by the inner dump2, so the closing
    // parenthesis and the elements after this component are still written.
    dump2(DAElist{e.as<COMP>().elements, functions});
    put(")\n");
  } else if (e.is<FUNCTION>()) {
    const auto& f = e.as<FUNCTION>();
    bool written = false;
    if (const FUNCTION_EXT* ext = externalBody(f)) {
      // This catch serves the path, type and external declaration printers. The body goes through
      // dump2, which handles its own failures and so never sets off the fallback.
      try {
        put("EXTFUNCTION(\n");
        put(Absyn::pathString(f.path));
        put(", ");
        dump2(DAElist{ext->body, functions});
        put(", ");
        put(Types::printTypeStr(f.type));
        put(", ");
        put(dumpExtDeclStr(ext->externalDecl));
        put(")\n");
        written = true;
      } catch (const Failure&) {
      }
    }
    // Reached for functions without an external first definition, and also after a failure above.
    // In the second case the text already appended stays, so "EXTFUNCTION(" and whatever followed
    // it stand in front of this line.
    if (!written) put("FUNCTION(...)\n");
  } else if (e.is<RECORD_CONSTRUCTOR>()) {
    put("RECORD_CONSTRUCTOR(...)\n");
  } else if (e.is<ASSERT>()) {
    put("ASSERT(\n");
    ::Exp::printExp(e.as<ASSERT>().condition);
    put(",");
    ::Exp::printExp(e.as<ASSERT>().message);
    put(")\n");
  } else {
    fail();
  }
}

}  // namespace

// Elements are written in list order, and the first failure ends this list only. Text of the
// failing entry stays in the buffer: a variable whose reference cannot be printed leaves "VAR("
// directly before the failure line.
void dump2(const DAE::DAElist& dae) {
  for (const DAE::Element& e : dae.elements) {
    try {
      dump2Element(e, dae.functions);
    } catch (const Failure&) {
      put("dump2 failed\n");
      return;
    }
  }
}

// The buffer is not cleared on entry, so text already in it becomes the start of the result. It is
// empty afterwards, unlike after dumpDebugDAE.
std::string dump2str(const DAE::DAElist& dae) {
  dump2(dae);
  std::string text = PrintBuffer::contents();
  PrintBuffer::clear();
  return text;
}

// Writes one element without a line end; dumpDebugElist adds it. Failures are caught per element,
// so a bad one inside a component costs only its own entry and the enclosing "COMP(" is still
// closed.
void dumpDebugElement(const DAE::Element& e) {
  using namespace DAE;
  try {
    if (e.is<VAR>()) {
      const auto& v = e.as<VAR>();
      put("VAR(");
      ::Exp::printComponentRef(v.componentRef);
      put(", ");
      // Unlike the attribute text below, the kind is appended by the callee itself, so this call
      // must stay between the two puts around it to land in the right place.
      dumpKind(v.kind);
      if (v.binding) {
        put(", binding: ");
        ::Exp::printExp(*v.binding);
      }
      put("  comment:");
      put(dumpCommentOptionStr(v.comment));
      put(dumpVariableAttributesStr(v.attributes));
      put(")");
    } else if (e.is<DEFINE>() || e.is<INITIALDEFINE>()) {
      // Both definition kinds share one branch. The conditional operator evaluates only the chosen
      // side, so as<> is applied to the kind the element really has.
      const bool initial = e.is<INITIALDEFINE>();
      put(initial ? "INITIALDEFINE(" : "DEFINE(");
      ::Exp::printComponentRef(initial ? e.as<INITIALDEFINE>().componentRef : e.as<DEFINE>().componentRef);
      put(", ");
      ::Exp::printExp(initial ? e.as<INITIALDEFINE>().exp : e.as<DEFINE>().exp);
      put(")");
    } else if (e.is<EQUATION>()) {
      put("EQUATION(");
      ::Exp::printExp(e.as<EQUATION>().lhs);
      put(",");
      ::Exp::printExp(e.as<EQUATION>().rhs);
      put(")");
    } else if (e.is<EQUEQUATION>()) {
      // An equality of two references gets the same label as an ordinary equation; the two cannot
      // be told apart in the output.
      put("EQUATION(");
      ::Exp::printComponentRef(e.as<EQUEQUATION>().cref1);
      put(",");
      ::Exp::printComponentRef(e.as<EQUEQUATION>().cref2);
      put(")");
    } else if (e.is<INITIALEQUATION>()) {
      put("INITIALEQUATION(");
      ::Exp::printExp(e.as<INITIALEQUATION>().lhs);
      put(",");
      ::Exp::printExp(e.as<INITIALEQUATION>().rhs);
      put(")");
    } else if (e.is<ALGORITHM>()) {
      put("ALGORITHM()");
    } else if (e.is<INITIALALGORITHM>()) {
      put("INITIALALGORITHM()");
    } else if (e.is<COMP>()) {
      put("COMP(");
      put(e.as<COMP>().name);
      put(",");
      dumpDebugElist(e.as<COMP>().elements);
      put(")");
    } else if (e.is<FUNCTION>() && !e.as<FUNCTION>().definitions.empty() &&
               e.as<FUNCTION>().definitions.front().is<FUNCTION_DEF>()) {
      const auto& f = e.as<FUNCTION>();
      put("FUNCTION(");
      put(Absyn::pathString(f.path));
      put(",");
      put(Types::printTypeStr(f.type));
      put(",");
      dumpDebugElist(f.definitions.front().as<FUNCTION_DEF>().body);
      put(")");
    } else if (e.is<RECORD_CONSTRUCTOR>()) {
      put("RECORD_CONSTRUCTOR(");
      put(Absyn::pathString(e.as<RECORD_CONSTRUCTOR>().path));
      put(",");
      put(Types::printTypeStr(e.as<RECORD_CONSTRUCTOR>().type));
      put(")");
    } else {
      // Besides unlisted kinds, a function with no definitions or with an external first
      // definition ends up here, since the function branch requires a FUNCTION_DEF in front.
      fail();
    }
  } catch (const Failure&) {
    put("UNKNOWN ");
  }
}

void dumpDebugElist(const std::vector<DAE::Element>& elements) {
  for (const DAE::Element& e : elements) {
    dumpDebugElement(e);
    put("\n");
  }
}

void dumpDebug(const DAE::DAElist& dae) {
  put("DAE(");
  dumpDebugElist(dae.elements);
  put(")");
}

// Clears the buffer first, so the result holds this dump alone, but anything a caller had
// collected there is lost. The dump also remains in the buffer after the return.
std::string dumpDebugDAE(const DAE::DAElist& dae) {
  PrintBuffer::clear();
  dumpDebugElist(dae.elements);
  return PrintBuffer::contents();
}

std::string dumpOperatorString(const DAE::Operator& op) {
  // Indexed by the constructor number of the operator, so the order must follow the alternatives
  // of DAE::Operator exactly: 0 gives " ADD ", 4 gives " POW " and 27 gives " AND ". There are 36
  // names, for indices 0 to 35; a new operator needs its name at the matching place.
  static const char* const names[] = {
      " ADD ", " SUB ", " MUL ", " DIV ", " POW ", " UMINUS ", " UPLUS ", " UMINUS_ARR ", " UPLUS_ARR ",
      " ADD_ARR ", " SUB_ARR ", " MUL_ARR ", " DIV_ARR ", " MUL_SCALAR_ARRAY ", " MUL_ARRAY_SCALAR ",
      " ADD_SCALAR_ARRAY ", " ADD_ARRAY_SCALAR ", " SUB_SCALAR_ARRAY ", " SUB_ARRAY_SCALAR ",
      " MUL_SCALAR_PRODUCT ", " MUL_MATRIX_PRODUCT ", " DIV_ARRAY_SCALAR ", " DIV_SCALAR_ARRAY ",
      " POW_ARRAY_SCALAR ", " POW_SCALAR_ARRAY ", " POW_ARR ", " POW_ARR2 ", " AND ", " OR ", " NOT ",
      " LESS ", " LESSEQ ", " GREATER ", " GREATEREQ ", " EQUAL ", " NEQUAL "};
  // A user-defined operator has no name in the table and must be handled before the lookup.
  if (op.is<DAE::USERDEFINED>()) {
    try {
      return " Userdefined:" + Absyn::pathString(op.as<DAE::USERDEFINED>().path) + " ";
    } catch (const Failure&) {
      return " --UNDEFINED-- ";
    }
  }
  return names[op.ctor()];
}

}  // namespace DAEUtil

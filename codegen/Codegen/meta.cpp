// Tarsk values in expressions: value blocks, lists, cons cells, tuples,
// options and uniontype records.
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "frontend/MetaUtil.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"

namespace Codegen {

using namespace DAE;

namespace detail {

namespace {

// The result variable of a value block, declared outside the block's braces.
long valueblockRetVar(const ExpType& type, Code& code, long t, const std::string& result, const Context& context,
                      std::string& out) {
  // A one-dimensional array of known size gets storage of its own and a copy of the elements,
  // because the source may be a local of the block. Three Real elements give
  // alloc_real_array(&r,1,3); with r as the new temporary.
  if (const auto* a = type.is<ET_ARRAY>()) {
    if (a->dimensions.size() == 1 && a->dimensions[0]) {
      const std::string at = expTypeStr(a->elementType, true);
      const std::string r = declareTemp(code, at, t++);
      code.inits.push_back("alloc_" + at + "(&" + r + ",1," + intString(*a->dimensions[0]) + ");");
      const std::string suffix = isSimulationContext(context) ? "_mem" : "";
      code.stmts.push_back("copy_" + at + "_data" + suffix + "(&" + result + ", &" + r + ");");
      out += r;
      return t;
    }
    if (!a->dimensions.empty() && a->dimensions[0])
      Debug::fprintln("failtrace", "# Codegen.addValueblockRetVar failed, N-dim arrays not supported");
  }
  const std::string r = declareTemp(code, expTypeStr(type, false), t++);
  code.stmts.push_back(r + " = " + result + ";");
  out += r;
  return t;
}

std::vector<ExpType> typesOf(const std::vector<DAE::Exp>& exps) {
  std::vector<ExpType> out;
  for (const DAE::Exp& e : exps) out.push_back(::Exp::typeof(e));
  return out;
}

}  // namespace

// Appends to out the C expression for the value and to code the statements that have to run before
// it. The return value is the next free temporary number, which the caller must carry on with to
// avoid using a name twice.
long genMeta(const DAE::Exp& e, long t, const Context& context, Code& code, std::string& out) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, VALUEBLOCK>(): {
      const VALUEBLOCK& v = e.as<VALUEBLOCK>();
      Code block;
      t = genVars(v.declarations, isVarQ, t, funContext, block);
      t = genStmts(v.statements, t, context, block);
      const std::string r = genExpText(v.result, t, context, block);
      // Locals at the head of the block's statements.
      std::vector<std::string> stmts = block.decls;
      // The block is collected apart from code and flattened in the order declarations,
      // initialisations, statements, so that each variable exists before it is set up or used and
      // stays inside the braces.
      stmts.insert(stmts.end(), block.inits.begin(), block.inits.end());
      stmts.insert(stmts.end(), block.stmts.begin(), block.stmts.end());
      Code moved;
      moved.stmts = std::move(stmts);
      moved.cleanups = block.cleanups;
      // This has to run before the braces go in: it appends the statement that hands over the
      // result, and that must lie inside them, where the block's locals are still visible.
      t = valueblockRetVar(v.type, moved, t, r, context, out);
      moved.stmts.insert(moved.stmts.begin(), "{");
      moved.stmts.push_back("}");
      append(code, moved);
      return t;
    }
    case ctorIndex<DAE::Exp, LIST>(): {
      const LIST& l = e.as<LIST>();
      std::vector<std::string> texts;
      t = genExps(l.elements, t, context, code, texts);
      const std::string r = declareTemp(code, "modelica_metatype", t++);
      code.stmts.push_back(r + " = " + MetaUtil::listToConsCell(texts, l.elements) + ";");
      out += r;
      return t;
    }
    case ctorIndex<DAE::Exp, CONS>(): {
      const CONS& c = e.as<CONS>();
      const std::string h = genExpText(c.head, t, context, code);
      const std::string tl = genExpText(c.tail, t, context, code);
      const std::string r = declareTemp(code, "modelica_metatype", t++);
      // Only the head goes through createConstantCExp; the tail is entered as its text stands.
      code.stmts.push_back(r + " = qvx_mk_cons(" + MetaUtil::createConstantCExp(c.head, h) + ", " + tl + ");");
      out += r;
      return t;
    }
    case ctorIndex<DAE::Exp, META_TUPLE>(): {
      const META_TUPLE& m = e.as<META_TUPLE>();
      std::vector<std::string> texts;
      t = genExps(m.elements, t, context, code, texts);
      const std::string r = declareTemp(code, "modelica_metatype", t++);
      // The leading 0 goes ahead of the elements and is not counted in the size: two elements give
      // the size 2 and the arguments 0, first, second.
      std::string args = "0";
      for (size_t i = 0; i < texts.size(); ++i) args += "," + MetaUtil::createConstantCExp(m.elements[i], texts[i]);
      code.stmts.push_back(r + " = " + MetaUtil::qvx_mk_box(static_cast<long>(texts.size()), args) + ";");
      out += r;
      return t;
    }
    case ctorIndex<DAE::Exp, META_OPTION>(): {
      const META_OPTION& o = e.as<META_OPTION>();
      // Options are written inline, without a temporary for the result, unlike the other values
      // here.
      if (!o.value) {
        out += "qvx_mk_none()";
        return t;
      }
      const std::string x = genExpText(*o.value, t, context, code);
      out += "qvx_mk_some(" + MetaUtil::createConstantCExp(*o.value, x) + ")";
      return t;
    }
    case ctorIndex<DAE::Exp, METARECORDCALL>(): {
      const METARECORDCALL& m = e.as<METARECORDCALL>();
      std::vector<std::string> texts;
      t = genExps(m.arguments, t, context, code, texts);
      const std::string r = declareTemp(code, "modelica_metatype", t++);
      code.stmts.push_back(r + " = " +
                           MetaUtil::listToBoxes(texts, typesOf(m.arguments), m.index, Absyn::pathString(m.path)) +
                           ";");
      out += r;
      return t;
    }
    default: fail();
  }
}

}  // namespace detail

// Chooses a start value by type, as a C expression. Boxed types take the value of their content
// and tuples recurse over their elements; a type not named here, lists included, starts as nil.
std::string metaStartValue(const ExpType& type) {
  if (const auto* b = type.is<ET_BOXED>()) return metaStartValue(b->type);
  if (type.is<ET_INT>() || type.is<ET_BOOL>() || type.is<ET_ENUM>()) return "qvx_mk_icon(0)";
  if (type.is<ET_REAL>()) return "qvx_mk_rcon(0.0)";
  if (type.is<ET_STRING>()) return "qvx_mk_scon(\"\")";
  if (type.is<ET_METAOPTION>()) return "qvx_mk_none()";
  if (const auto* t = type.is<ET_METATUPLE>()) {
    const size_t n = t->elementTypes.size();
    // Up to nine elements the size is part of the function name, above that it is the first
    // argument. An Integer and a Real give qvx_mk_box2(0, qvx_mk_icon(0), qvx_mk_rcon(0.0));
    // twelve elements begin with qvx_mk_box(12, 0.
    std::string s = n <= 9 ? "qvx_mk_box" + intString(static_cast<long>(n)) + "(0"
                           : "qvx_mk_box(" + intString(static_cast<long>(n)) + ", 0";
    for (const ExpType& e : t->elementTypes) s += ", " + metaStartValue(e);
    return s + ")";
  }
  return "qvx_mk_nil()";
}

}  // namespace Codegen

// External functions in the functions file: the include block, the
// prototype of the library function and the call inside its wrapper.
#include "codegen/SimCodeC/files_internal.hpp"
#include "model/ClassInf.hpp"

namespace SimCodeC {

using namespace files;
using SimCode::SimExtArg;

namespace {

Text ln(const Text& txt, const std::string& s) { return Tpl::writeTok(txt, Tpl::ST_LINE{s + "\n"}); }

std::string crefStr(const DAE::ComponentRef& c) { return render(cref(empty(), c)); }

std::string argName(const DAE::ComponentRef& c, long n) { return n == 0 ? crefStr(c) : "out.targ" + intString(n); }

const DAE::ExpType& elementType(const DAE::ExpType& t) {
  const auto* a = t.is<DAE::ET_ARRAY>();
  return a ? elementType(a->elementType) : t;
}

std::string extTypeStr(const DAE::ExpType& t) { return render(extType(empty(), t)); }

}  // namespace

Text extType(const Text& txt, const DAE::ExpType& type) {
  const DAE::ExpType& t = elementType(type);
  if (t.is<DAE::ET_INT>()) return lit(txt, "int");
  if (t.is<DAE::ET_REAL>()) return lit(txt, "double");
  if (t.is<DAE::ET_BOOL>()) return lit(txt, "int");
  if (t.is<DAE::ET_STRING>()) return lit(txt, "const char*");
  if (const auto* c = t.is<DAE::ET_COMPLEX>(); c && c->state.is<ClassInf::EXTERNAL_OBJ>()) return lit(txt, "void *");
  return lit(txt, "OTHER_EXT_TYPE");
}

Text extReturnType(const Text& txt, const SimExtArg& r) {
  if (r.is<SimCode::SIM_ARG_NONE>()) return lit(txt, "void");
  if (const auto* v = r.is<SimCode::SIM_ARG_CREF>()) return extType(txt, v->type);
  return txt;
}

Text extFunDefArg(const Text& txt, const SimExtArg& a) {
  if (const auto* v = a.is<SimCode::SIM_ARG_CREF>()) {
    const std::string e = extTypeStr(v->type);
    std::string type;
    if (!v->isInput) type = e + "*";
    else if (!v->isArray) type = e;
    else if (elementType(v->type).is<DAE::ET_STRING>()) type = e + " const *";
    else type = "const " + e + " *";
    return str(txt, type + " " + crefStr(v->cref));
  }
  if (const auto* x = a.is<SimCode::SIM_ARG_EXP>()) return extType(txt, x->type);
  if (const auto* s = a.is<SimCode::SIM_ARG_SIZE>())
    return str(txt, "size_t " + crefStr(s->cref) + "_" + render(daeExpToString(empty(), s->exp)));
  return txt;
}

Text extFunDef(const Text& txt, const SimCode::Function& f) {
  const auto* e = f.is<SimCode::SIM_EXTERNAL_FUNCTION>();
  if (!e) return txt;
  Text t = str(lit(extReturnType(lit(txt, "extern "), e->externalResult), " "), e->externalName);
  t = Tpl::pushIter(lit(t, "("), stringSep(", "));
  t = eachElement(t, e->externalArgs, [](const Text& x, const SimExtArg& a) { return extFunDefArg(x, a); });
  return lit(Tpl::popIter(t), ");");
}

Text externalFunctionIncludes(const Text& txt, const std::vector<SimCode::Function>& functions) {
  Text t = Tpl::writeTok(txt, Tpl::ST_STRING_LIST{{"#ifdef __cplusplus\n", "extern \"C\" {\n", "#endif\n"}, true});
  t = Tpl::pushIter(t, newLineSep());
  for (const SimCode::Function& f : functions) {
    const auto* e = f.is<SimCode::SIM_EXTERNAL_FUNCTION>();
    if (!e) continue;
    Text inner = Tpl::pushIter(t, newLineSep());
    inner = eachElement(inner, e->includes, [](const Text& x, const std::string& s) { return str(x, s); });
    t = Tpl::nextIter(Tpl::popIter(inner));
  }
  t = soft(Tpl::popIter(t));
  return Tpl::writeTok(t, Tpl::ST_STRING_LIST{{"#ifdef __cplusplus\n", "}\n", "#endif"}, false});
}

Text3 extArg(const Text& txt, const SimExtArg& a, const Text& preExp, const Text& varDecls) {
  if (const auto* v = a.is<SimCode::SIM_ARG_CREF>()) {
    if (v->isArray) {
      const std::string shortType = render(expTypeShort(empty(), v->type));
      return {str(txt, "data_of_" + shortType + "_array(&(" + argName(v->cref, v->outputIndex) + "))"), preExp, varDecls};
    }
    std::string s = v->outputIndex != 0 ? "&" : "";
    s += crefStr(v->cref);
    if (!(v->outputIndex == 0 && v->type.is<DAE::ET_STRING>())) s += "_ext";
    return {str(txt, s), preExp, varDecls};
  }
  if (const auto* x = a.is<SimCode::SIM_ARG_EXP>()) return daeExp(txt, x->exp, SimCode::contextOther, preExp, varDecls);
  if (const auto* z = a.is<SimCode::SIM_ARG_SIZE>()) {
    const std::string shortType = render(expTypeShort(empty(), z->type));
    const std::string name = argName(z->cref, z->outputIndex);
    auto [dim, pre, d] = daeExp(empty(), z->exp, SimCode::contextOther, preExp, varDecls);
    Text t = str(txt, "size_of_dimension_" + shortType + "_array(" + name + ", ");
    return {lit(Tpl::writeText(t, dim), ")"), pre, d};
  }
  return {txt, preExp, varDecls};
}

Text2 extFunCallVardecl(const Text& txt, const SimExtArg& a, const Text& varDecls) {
  const auto* v = a.is<SimCode::SIM_ARG_CREF>();
  if (!v || v->isArray) return {txt, varDecls};
  const std::string n = crefStr(v->cref);
  const std::string e = extTypeStr(v->type);
  if (v->isInput) {
    if (v->type.is<DAE::ET_STRING>()) return {txt, varDecls};
    return {str(txt, n + "_ext = (" + e + ")" + n + ";"), nl(str(varDecls, e + " " + n + "_ext;"))};
  }
  if (v->outputIndex == 0) return {txt, varDecls};
  return {txt, nl(str(varDecls, e + " " + n + "_ext;"))};
}

Text extFunCallVarcopy(const Text& txt, const SimExtArg& a) {
  const auto* v = a.is<SimCode::SIM_ARG_CREF>();
  if (!v || v->isArray || v->outputIndex == 0) return txt;
  const std::string m = render(expTypeModelica(empty(), v->type));
  return str(txt, "out.targ" + intString(v->outputIndex) + " = (" + m + ")" + crefStr(v->cref) + "_ext;");
}

Text3 extFunCall(const Text& txt, const SimCode::Function& f, const Text& preExp, const Text& varDecls) {
  const auto* e = f.is<SimCode::SIM_EXTERNAL_FUNCTION>();
  if (!e) return {txt, preExp, varDecls};
  Text args = Tpl::pushIter(empty(), stringSep(", "));
  Text pre = preExp, d = varDecls;
  for (const SimExtArg& a : e->externalArgs) {
    try {
      auto [t2, p2, d2] = extArg(args, a, pre, d);
      args = Tpl::nextIter(t2);
      pre = p2;
      d = d2;
    } catch (const Failure&) {
    }
  }
  args = Tpl::popIter(args);
  const auto* result = e->externalResult.is<SimCode::SIM_ARG_CREF>();
  const std::string assign = result ? crefStr(result->cref) + "_ext = " : "";
  Text t = Tpl::pushIter(txt, newLineSep());
  for (const SimExtArg& a : e->externalArgs) {
    try {
      auto [t2, d2] = extFunCallVardecl(t, a, d);
      t = Tpl::nextIter(t2);
      d = d2;
    } catch (const Failure&) {
    }
  }
  t = soft(Tpl::popIter(t));
  if (result) {
    auto [t2, d2] = extFunCallVardecl(t, e->externalResult, d);
    t = t2;
    d = d2;
  }
  t = soft(t);
  t = lit(Tpl::writeText(str(t, assign + e->externalName + "("), args), ");");
  t = nl(t);
  t = Tpl::pushIter(t, newLineSep());
  t = eachElement(t, e->externalArgs, [](const Text& x, const SimExtArg& a) { return extFunCallVarcopy(x, a); });
  t = soft(Tpl::popIter(t));
  if (result) t = extFunCallVarcopy(t, e->externalResult);
  return {t, pre, d};
}

Text externalFunctionBody(const Text& txt, const SimCode::Function& f) {
  try {
    const auto& e = f.as<SimCode::SIM_EXTERNAL_FUNCTION>();
    const std::string fname = render(underscorePath(empty(), e.name));
    const std::string resultType = fname + "_rettype";
    auto [call, pre, d] = extFunCall(empty(), f, empty(), empty());
    Text decls = d, inits = empty();
    long pos = 0;
    for (const SimCode::Variable& v : e.outputVariables) {
      auto [ignored, d2, i2] = varInit(empty(), v, "out", ++pos, decls, inits);
      decls = d2;
      inits = i2;
    }
    Text t = str(txt, resultType + " _" + fname + "(");
    t = Tpl::pushIter(t, stringSep(", "));
    t = eachElement(t, e.functionArguments, [](const Text& a, const SimCode::Variable& v) {
      return cref(lit(expTypeArrayIf(a, v.type), " "), v.name);
    });
    t = ln(ln(lit(Tpl::popIter(t), ")"), ""), "{");
    t = Tpl::pushBlock(t, Tpl::BT_INDENT{2});
    t = soft(Tpl::writeText(t, decls));
    t = ln(t, resultType + " out;");
    t = soft(Tpl::writeText(t, inits));
    t = soft(Tpl::writeText(t, pre));
    t = soft(Tpl::writeText(t, call));
    t = ln(t, "return out;");
    return lit(Tpl::popBlock(t), "}");
  } catch (const Failure&) {
    return txt;
  }
}

}  // namespace SimCodeC

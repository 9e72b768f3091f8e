// External functions in the functions file: the include block, the
// prototype of the library function and the call inside its wrapper.
#include "codegen/SimCodeC/files_internal.hpp"
#include "model/ClassInf.hpp"
#include "model/Exp.hpp"

#include <algorithm>

namespace SimCodeC {

using namespace files;
using SimCode::SimExtArg;

namespace {

Text ln(const Text& txt, const std::string& s) { return Tpl::writeTok(txt, Tpl::ST_LINE{s + "\n"}); }

std::string crefStr(const DAE::ComponentRef& c) { return render(cref(empty(), c)); }

// Where the wrapper finds an argument's value: n is the position among the outputs, counted from
// 1, and 0 means it is no output. So 2 gives "out.targ2", a field of the structure that
// externalFunctionBody declares as out, and 0 gives the variable's own name.
std::string argName(const DAE::ComponentRef& c, long n) { return n == 0 ? crefStr(c) : "out.targ" + intString(n); }

// Strips all array levels by recursion. The result is a reference into the type passed in, so it
// must not outlive that type.
const DAE::ExpType& elementType(const DAE::ExpType& t) {
  const auto* a = t.is<DAE::ET_ARRAY>();
  return a ? elementType(a->elementType) : t;
}

std::string extTypeStr(const DAE::ExpType& t) { return render(extType(empty(), t)); }

}  // namespace

// The C type of the element, whatever the number of dimensions: a Real and a Real[3] both give
// "double", and callers add the pointer themselves. Booleans travel as int. A type without a
// mapping does not fail but prints the marker OTHER_EXT_TYPE.
Text extType(const Text& txt, const DAE::ExpType& type) {
  const DAE::ExpType& t = elementType(type);
  if (t.is<DAE::ET_INT>()) return lit(txt, "int");
  if (t.is<DAE::ET_REAL>()) return lit(txt, "double");
  if (t.is<DAE::ET_BOOL>()) return lit(txt, "int");
  if (t.is<DAE::ET_STRING>()) return lit(txt, "const char*");
  if (const auto* c = t.is<DAE::ET_COMPLEX>(); c && c->state.is<ClassInf::EXTERNAL_OBJ>()) return lit(txt, "void *");
  return lit(txt, "OTHER_EXT_TYPE");
}

// Only a variable or no result at all is expected here; another kind of argument adds nothing to
// the text.
Text extReturnType(const Text& txt, const SimExtArg& r) {
  if (r.is<SimCode::SIM_ARG_NONE>()) return lit(txt, "void");
  if (const auto* v = r.is<SimCode::SIM_ARG_CREF>()) return extType(txt, v->type);
  return txt;
}

// One parameter of a C prototype. For Reals, a scalar input x gives "double x", an output y gives
// "double* y" and an input array A gives "const double * A". What extArg passes in the call has to
// fit these forms.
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
  // The name joins the array and the dimension, so size(A, 1) gives "size_t A_1".
  if (const auto* s = a.is<SimCode::SIM_ARG_SIZE>())
    return str(txt, "size_t " + crefStr(s->cref) + "_" + render(daeExpToString(empty(), s->exp)));
  return txt;
}

namespace {

// The comparison is exact, and every other language string takes the C path.
bool isFortran77(const SimCode::SIM_EXTERNAL_FUNCTION& e) { return e.language == "FORTRAN 77"; }

// Tells the expressions that extFunCallF77 passes through a temporary by address from those it
// passes as they are. extFunDefArgF77 uses the same test, which keeps prototype and call in
// agreement.
bool isNumericScalar(const DAE::ExpType& t) {
  return t.is<DAE::ET_INT>() || t.is<DAE::ET_REAL>() || t.is<DAE::ET_BOOL>();
}

// One parameter of a Fortran 77 routine's prototype: every argument goes by
// reference; an input by a pointer to constant data, a size as int.
std::string extFunDefArgF77(const SimExtArg& a) {
  // Arrays and scalars look alike here, since both arrive as a pointer: a Real input A gives
  // "const double * A" and a Real output y gives "double* y".
  if (const auto* v = a.is<SimCode::SIM_ARG_CREF>()) {
    const std::string e = extTypeStr(v->type);
    return (v->isInput ? "const " + e + " *" : e + "*") + " " + crefStr(v->cref);
  }
  if (const auto* x = a.is<SimCode::SIM_ARG_EXP>())
    return isNumericScalar(x->type) ? "const " + extTypeStr(x->type) + " *" : extTypeStr(x->type);
  if (a.is<SimCode::SIM_ARG_SIZE>()) return "int const *";
  return "";
}

// The name a prototype parameter carries, empty for none.
std::string extFunDefArgName(const SimExtArg& a, bool fortran) {
  // The names must be spelled exactly as extFunDefArg and extFunDefArgF77 print them, because
  // extFunDef looks for them at the end of the parameter. Expressions and Fortran sizes are
  // printed without a name and therefore return an empty one.
  if (const auto* v = a.is<SimCode::SIM_ARG_CREF>()) return crefStr(v->cref);
  if (const auto* s = a.is<SimCode::SIM_ARG_SIZE>(); s && !fortran)
    return crefStr(s->cref) + "_" + render(daeExpToString(empty(), s->exp));
  return "";
}

}  // namespace

// A prototype cannot name two parameters alike: a parameter whose name an
// earlier one has (an array passed twice, size(A, 1) twice) is left unnamed.
Text extFunDef(const Text& txt, const SimCode::Function& f) {
  const auto* e = f.is<SimCode::SIM_EXTERNAL_FUNCTION>();
  if (!e) return txt;
  const bool fortran = isFortran77(*e);
  // The underscore appended for Fortran has to match the one that extFunCallF77 appends in the
  // call.
  Text t = str(lit(extReturnType(lit(txt, "extern "), e->externalResult), " "),
               e->externalName + (fortran ? "_" : ""));
  std::vector<std::string> params, names;
  for (const SimExtArg& a : e->externalArgs) {
    std::string p = fortran ? extFunDefArgF77(a) : render(extFunDefArg(empty(), a));
    if (p.empty()) continue;
    const std::string n = extFunDefArgName(a, fortran);
    if (!n.empty()) {
      const std::string suffix = " " + n;
      // The name is cut only where the parameter really ends with it and something remains in
      // front. A second "size_t A_1" has the suffix " A_1", so 4 of its 10 characters go and
      // "size_t" stays, which is a valid unnamed parameter.
      if (std::find(names.begin(), names.end(), n) != names.end() && p.size() > suffix.size() &&
          p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0)
        p.erase(p.size() - suffix.size());
      else
        names.push_back(n);
    }
    params.push_back(std::move(p));
  }
  std::string joined;
  for (const std::string& p : params) joined += (joined.empty() ? "" : ", ") + p;
  return str(t, "(" + joined + ");");
}

// Gathers the include lines of the external functions in one extern "C" block, so that the library
// declarations get C linkage when the file is compiled as C++. The block is opened and closed even
// when there is no external function.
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

// Writes one argument of a C call. Code that must run first goes to preExp and new locals to
// varDecls, so the caller has to print both ahead of the call.
Text3 extArg(const Text& txt, const SimExtArg& a, const Text& preExp, const Text& varDecls) {
  if (const auto* v = a.is<SimCode::SIM_ARG_CREF>()) {
    if (v->isArray) {
      const std::string shortType = render(expTypeShort(empty(), v->type));
      // An array goes as a pointer to its data, with no copy. An output array is the result field
      // itself, for instance out.targ1, so the routine writes straight into the result.
      return {str(txt, "data_of_" + shortType + "_array(&(" + argName(v->cref, v->outputIndex) + "))"), preExp, varDecls};
    }
    // A protected scalar (neither input nor output) has no local copy: it
    // goes by its own address, as its prototype says.
    if (!v->isInput && v->outputIndex == 0) return {str(txt, "&" + crefStr(v->cref)), preExp, varDecls};
    // The remaining scalars are inputs, passed by value as "x_ext", and outputs, passed by address
    // as "&y_ext". An input String goes under its own name, because extFunCallVardecl declares no
    // _ext local for it.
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

// Prepares the _ext local of a scalar argument. A Real input x gives the declaration "double
// x_ext;" and the assignment "x_ext = (double)x;", while an output gets the declaration only. The
// cases that return nothing are those where extArg does not use an _ext name, so the two functions
// must change together.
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

// The counterpart of extFunCallVardecl after the call: it casts the _ext local back to the model's
// type and stores it in the result field. Arrays need no such step, as the routine has already
// written into out.
Text extFunCallVarcopy(const Text& txt, const SimExtArg& a) {
  const auto* v = a.is<SimCode::SIM_ARG_CREF>();
  if (!v || v->isArray || v->outputIndex == 0) return txt;
  const std::string m = render(expTypeModelica(empty(), v->type));
  return str(txt, "out.targ" + intString(v->outputIndex) + " = (" + m + ")" + crefStr(v->cref) + "_ext;");
}

namespace {

// The call of a Fortran 77 routine: its name with "_", every argument by
// reference. Arrays go through copies in column order (converted before the
// call, and back after it unless they are inputs), scalars through locals of
// the external types, sizes and expressions through temporaries.
Text3 extFunCallF77(const Text& txt, const SimCode::SIM_EXTERNAL_FUNCTION& e, const Text& preExp,
                    const Text& varDecls) {
  Text pre = preExp, d = varDecls;
  // before and after hold the statements printed around the call. copies lists the _ext locals
  // already declared, so that an argument occurring twice is declared and converted once.
  std::vector<std::string> args, before, after, copies;
  for (const SimExtArg& a : e.externalArgs) {
    if (const auto* v = a.is<SimCode::SIM_ARG_CREF>()) {
      // A String has no Fortran 77 form here.
      if (elementType(v->type).is<DAE::ET_STRING>()) fail();
      const std::string name = argName(v->cref, v->outputIndex);
      const std::string local = crefStr(v->cref) + "_ext";
      if (v->isArray) {
        const std::string shortType = render(expTypeShort(empty(), v->type));
        // With A passed twice, the first pass declares and converts A_ext and the second finds it
        // in copies. Both arguments then point to the data of the same A_ext.
        if (std::find(copies.begin(), copies.end(), local) == copies.end()) {
          copies.push_back(local);
          d = nl(str(d, render(expTypeArray(empty(), v->type)) + " " + local + ";"));
          before.push_back("convert_alloc_" + shortType + "_array_to_f77(&" + name + ", &" + local + ");");
          if (!v->isInput)
            after.push_back("convert_alloc_" + shortType + "_array_from_f77(&" + local + ", &" + name + ");");
        }
        args.push_back("data_of_" + shortType + "_array(&(" + local + "))");
      } else if (v->isInput || v->outputIndex != 0) {
        const std::string ext = extTypeStr(v->type);
        if (std::find(copies.begin(), copies.end(), local) == copies.end()) {
          copies.push_back(local);
          d = nl(str(d, ext + " " + local + ";"));
          if (v->isInput)
            before.push_back(local + " = (" + ext + ")" + crefStr(v->cref) + ";");
          else
            after.push_back("out.targ" + intString(v->outputIndex) + " = (" +
                            render(expTypeModelica(empty(), v->type)) + ")" + local + ";");
        }
        args.push_back("&" + local);
      } else {
        // A protected scalar goes by the address of the wrapper's own local, without an _ext copy
        // or a cast.
        args.push_back("&" + crefStr(v->cref));
      }
    } else if (const auto* x = a.is<SimCode::SIM_ARG_EXP>()) {
      // Code that the value depends on collects in pre, which externalFunctionBody prints before
      // the call text. It has therefore run when the temporary below is assigned.
      auto [value, p2, d2] = daeExp(empty(), x->exp, SimCode::contextOther, pre, d);
      pre = p2;
      d = d2;
      // A String goes as its text (a character argument of length one).
      if (!isNumericScalar(x->type)) {
        args.push_back(render(value));
        continue;
      }
      const std::string ext = extTypeStr(x->type);
      // An expression has no address to pass, so its value goes into a temporary first. With an
      // Integer 3 the temporary is set to (int)(3) and its address becomes the argument.
      auto [tmp, d3] = tempDecl(empty(), ext, d);
      d = d3;
      before.push_back(render(tmp) + " = (" + ext + ")(" + render(value) + ");");
      args.push_back("&" + render(tmp));
    } else if (const auto* z = a.is<SimCode::SIM_ARG_SIZE>()) {
      const std::string shortType = render(expTypeShort(empty(), z->type));
      auto [dim, p2, d2] = daeExp(empty(), z->exp, SimCode::contextOther, pre, d);
      pre = p2;
      // The temporary is an int because the prototype declares a size as "int const *".
      auto [tmp, d3] = tempDecl(empty(), "int", d2);
      d = d3;
      before.push_back(render(tmp) + " = size_of_dimension_" + shortType + "_array(" +
                       argName(z->cref, z->outputIndex) + ", " + render(dim) + ");");
      args.push_back("&" + render(tmp));
    }
  }
  std::string assign;
  if (const auto* r = e.externalResult.is<SimCode::SIM_ARG_CREF>()) {
    // A function result comes back by value through a scalar local, so an array or a String cannot
    // be returned this way and the generation fails.
    if (r->isArray || elementType(r->type).is<DAE::ET_STRING>()) fail();
    const std::string ext = extTypeStr(r->type);
    const std::string local = crefStr(r->cref) + "_ext";
    d = nl(str(d, ext + " " + local + ";"));
    assign = local + " = ";
    after.push_back("out.targ" + intString(r->outputIndex) + " = (" + render(expTypeModelica(empty(), r->type)) +
                    ")" + local + ";");
  }
  std::string joined;
  for (const std::string& x : args) joined += (joined.empty() ? "" : ", ") + x;
  Text t = txt;
  // Conversions, then the call, then the copies back. The copies back read what the routine has
  // just written, so none of them may move ahead of the call.
  for (const std::string& l : before) t = ln(t, l);
  t = ln(t, assign + e.externalName + "_(" + joined + ");");
  for (size_t i = 0; i < after.size(); ++i) t = i + 1 < after.size() ? ln(t, after[i]) : str(t, after[i]);
  return {t, pre, d};
}

}  // namespace

// Writes the whole call of the external routine: the _ext assignments, the call and the copies
// into out. The returned preExp and varDecls are not part of that text, and the caller must print
// them before it.
Text3 extFunCall(const Text& txt, const SimCode::Function& f, const Text& preExp, const Text& varDecls) {
  const auto* e = f.is<SimCode::SIM_EXTERNAL_FUNCTION>();
  if (!e) return {txt, preExp, varDecls};
  if (isFortran77(*e)) return extFunCallF77(txt, *e, preExp, varDecls);
  // The argument list is built first, in a text of its own, but printed last of all before the
  // copies, because building it may extend pre and d.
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
  // A returned value also passes through an _ext local: "y_ext = f(x_ext);" is followed by a cast
  // from y_ext into the field of out.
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
    // The result is no input, so this adds just the declaration of its local and no assignment.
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

// Builds the wrapper that callers use in place of the library routine. It allocates the outputs in
// out, sets up the protected variables, runs the call and returns out. In contrast to
// functionBody, it takes no memory state, so no allocation has to be placed ahead of one.
Text externalFunctionBody(const Text& txt, const SimCode::Function& f) {
  try {
    const auto& e = f.as<SimCode::SIM_EXTERNAL_FUNCTION>();
    const std::string fname = render(underscorePath(empty(), e.name));
    const std::string resultType = fname + "_rettype";
    // The call is generated first although it is printed last, and its declarations become the
    // start of decls, to which the steps below add.
    auto [call, pre, d] = extFunCall(empty(), f, empty(), empty());
    Text decls = d, inits = empty();
    // A variable declared with a value starts with it, in declaration order
    // after its allocation; an output's value goes into its result field.
    auto bind = [&](const SimCode::Variable& v, const DAE::ComponentRef& target) {
      // Without a declared value this does nothing. Otherwise it appends to inits and decls of the
      // enclosing function, so the order of the calls to bind is the order in which the values are
      // set at run time.
      if (!v.value) return;
      const bool array = !v.dims.empty() || v.type.is<DAE::ET_ARRAY>();
      const Algorithm::Statement set =
          array ? Algorithm::Statement(Algorithm::STMT_ASSIGN_ARR{v.type, target, *v.value})
                : Algorithm::Statement(Algorithm::STMT_ASSIGN{v.type, DAE::CREF{target, v.type}, *v.value});
      auto [st, d2] = algStatement(soft(inits), set, SimCode::contextOther, decls);
      inits = nl(st);
      decls = d2;
    };
    // An output whose size reads a protected variable (x[nx] with the
    // protected nx = max(nrow, ncol)) is allocated after the protected
    // variables are bound, the others before them; the outputs' values
    // come last (x = cat(1, b, zeros(nx - nrow)) reads them too).
    std::vector<bool> late;
    for (const SimCode::Variable& o : e.outputVariables) {
      // The variables are compared by their printed names, and one protected variable found in one
      // dimension is enough to make the output late.
      bool reads = false;
      for (const DAE::Exp& dim : o.dims)
        for (const DAE::ComponentRef& c : ::Exp::getCrefFromExp(dim))
          for (const SimCode::Variable& b : e.bidirVariables) reads = reads || crefStr(b.name) == crefStr(c);
      late.push_back(reads);
    }
    auto allocate = [&](bool which) {
      // The two calls, with false and then true, together allocate each output once. The position
      // stays k + 1 whichever call handles it: if only the first of two outputs is late, targ2 is
      // allocated before targ1, but both keep their numbers.
      for (size_t k = 0; k < e.outputVariables.size(); ++k) {
        if (late[k] != which) continue;
        auto [ignored, d2, i2] = varInit(empty(), e.outputVariables[k], "out", static_cast<long>(k) + 1, decls, inits);
        decls = d2;
        inits = i2;
      }
    };
    allocate(false);
    // The protected variables (work arrays the routine writes) are the
    // wrapper's own locals.
    long local = 0;
    for (const SimCode::Variable& v : e.bidirVariables) {
      auto [ignored, d2, i2] = varInit(empty(), v, "", ++local, decls, inits);
      decls = d2;
      inits = i2;
      // The value is bound directly after the variable's own allocation, so a later protected
      // variable can use it in its size or value.
      bind(v, v.name);
    }
    allocate(true);
    long pos = 0;
    for (const SimCode::Variable& v : e.outputVariables) {
      ++pos;
      // The target is assembled as the qualified name out.targN, the same field that argName and
      // extFunCallVarcopy name as text.
      bind(v, DAE::CREF_QUAL{"out", v.type, {}, DAE::CREF_IDENT{"targ" + intString(pos), v.type, {}}});
    }
    Text t = str(txt, resultType + " _" + fname + "(");
    t = Tpl::pushIter(t, stringSep(", "));
    t = eachElement(t, e.functionArguments, [](const Text& a, const SimCode::Variable& v) {
      return cref(lit(expTypeArrayIf(a, v.type), " "), v.name);
    });
    t = ln(ln(lit(Tpl::popIter(t), ")"), ""), "{");
    t = Tpl::pushBlock(t, Tpl::BT_INDENT{2});
    t = soft(Tpl::writeText(t, decls));
    // out is declared ahead of inits, whose allocations and values already refer to its fields.
    t = ln(t, resultType + " out;");
    t = soft(Tpl::writeText(t, inits));
    // pre follows inits because the argument expressions may read protected variables, which have
    // their values only from there on.
    t = soft(Tpl::writeText(t, pre));
    t = soft(Tpl::writeText(t, call));
    t = ln(t, "return out;");
    return lit(Tpl::popBlock(t), "}");
  } catch (const Failure&) {
    return txt;
  }
}

}  // namespace SimCodeC

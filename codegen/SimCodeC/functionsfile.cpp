// The functions file: the header section (record declarations, result
// structures and prototypes of every function) and the body section.
#include <algorithm>

#include "codegen/Codegen.hpp"
#include "model/Exp.hpp"
#include "codegen/SimCodeC/files_internal.hpp"
#include "platform/System.hpp"

namespace SimCodeC {

using namespace files;

namespace {

// The newline goes into the token itself, so callers pass the bare line and must not end it with
// one.
Text ln(const Text& txt, const std::string& s) { return Tpl::writeTok(txt, Tpl::ST_LINE{s + "\n"}); }

std::string cName(const Absyn::Path& p) { return render(underscorePath(empty(), p)); }

// Bracketed sizes of the outermost array level, with ":" for a dimension that has no known size:
// sizes 3 and unknown give "[3, :]". A type that is not an array gives an empty text, so
// functionHeader can append the result without a test of its own.
std::string dimsText(const DAE::ExpType& type) {
  const auto* a = type.is<DAE::ET_ARRAY>();
  if (!a) return "";
  std::string out = "[";
  for (size_t i = 0; i < a->dimensions.size(); ++i) {
    if (i) out += ", ";
    out += a->dimensions[i] ? intString(*a->dimensions[i]) : ":";
  }
  return out + "]";
}

// The line that keeps the texts of a String result (of each element of a
// String array result, of the String members of a record result) past the
// restore of the function's memory state that follows the copy; none for
// other results. A variable with dimensions of its own is an array whatever
// its type says.
std::string keptStrings(const DAE::ExpType& type, const std::string& target, bool array) {
  const DAE::ExpType* t = &type;
  // Nested array levels are peeled off until the element type shows. A String array with target
  // "r.targ2" ends as "keep_string_array(&r.targ2);", a plain String as
  // "keep_modelica_string(&r.targ2);".
  while (const auto* a = t->is<DAE::ET_ARRAY>()) {
    array = true;
    t = &a->elementType;
  }
  if (!t->is<DAE::ET_STRING>()) {
    if (array) return "";
    std::vector<std::string> lines;
    Codegen::keepStrings(*t, target, lines);
    std::string out;
    // The lines for a record's members are joined by single blanks, so the caller gets one line or
    // an empty text and needs only one emptiness test.
    for (const std::string& l : lines) out += (out.empty() ? "" : " ") + l;
    return out;
  }
  return std::string(array ? "keep_string_array(&" : "keep_modelica_string(&") + target + ");";
}

}  // namespace

// Writes the copy of one output into the field targ<index> of dest. The copy goes to txt and an
// array's allocation to varInits, which lets functionBody place the two on opposite sides of the
// memory state. If the generation fails as a whole, the three texts come back as they were passed
// in, so no half-written copy gets through.
Text3 varOutput(const Text& txt, const SimCode::Variable& var, const std::string& dest, long index,
                const Text& varDecls, const Text& varInits) {
  try {
    const std::string target = dest + ".targ" + intString(index);
    const std::string keep = keptStrings(var.type, target, !var.dims.empty());
    if (var.dims.empty()) {
      Text t = lit(cref(str(txt, target + " = "), var.name), ";");
      if (!keep.empty()) t = str(nl(t), keep);
      return {t, varDecls, varInits};
    }
    // The sizes are collected in a text of their own because evaluating them can add to inits and
    // d. Those additions must stand before the allocation call that uses the sizes.
    Text dims = Tpl::pushIter(empty(), stringSep(", "));
    Text d = varDecls, inits = varInits;
    for (const DAE::Exp& e : var.dims) {
      try {
        auto [v, p, dd] = daeExp(dims, e, SimCode::contextOther, inits, d);
        dims = Tpl::nextIter(v);
        inits = p;
        d = dd;
      } catch (const Failure&) {
      }
    }
    dims = Tpl::popIter(dims);
    // The number of dimensions precedes the sizes: a 2 by 3 output in field r.targ1 ends the call
    // with "_array(&r.targ1, 2, 2, 3);", where the first 2 is the count.
    inits = str(lit(expTypeShort(lit(inits, "alloc_"), var.type), "_array(&"),
                target + ", " + intString(static_cast<long>(var.dims.size())) + ", ");
    inits = nl(lit(Tpl::writeText(inits, dims), ");"));
    Text t = lit(expTypeShort(lit(txt, "copy_"), var.type), "_array_data(&");
    t = lit(str(lit(cref(t, var.name), ", &"), target), ");");
    if (!keep.empty()) t = str(nl(t), keep);
    return {t, d, inits};
  } catch (const Failure&) {
    return {txt, varDecls, varInits};
  }
}

// Writes the statements one per line. The declarations pass from each statement to the next, so
// temporaries introduced by one stay declared for those after it, and the caller must go on with
// the returned declarations, not with the ones it passed in.
Text2 funStatement(const Text& txt, const std::vector<Algorithm::Statement>& statements, const Text& varDecls) {
  try {
    Text t = Tpl::pushIter(txt, newLineSep());
    Text d = varDecls;
    for (const Algorithm::Statement& s : statements) {
      try {
        auto [t2, d2] = algStatement(t, s, SimCode::contextOther, d);
        t = Tpl::nextIter(t2);
        d = d2;
      } catch (const Failure&) {
      }
    }
    return {Tpl::popIter(t), d};
  } catch (const Failure&) {
    return {lit(txt, "/* not implemented fun statement */"), varDecls};
  }
}

// Generates the parts of a function into separate texts (decls, outputAllocs, inits, stmts,
// copies) and joins them only at the end. This is needed because later parts still add
// declarations, and copying the outputs still adds allocations, that must be printed near the top.
// External functions take a wrapper of their own from externalFunctionBody.
Text functionBody(const Text& txt, const SimCode::Function& f) {
  try {
    System::tmpTickReset(1);
    if (f.is<SimCode::SIM_EXTERNAL_FUNCTION>()) return externalFunctionBody(txt, f);
    const SimCode::SIM_FUNCTION& b = f.as<SimCode::SIM_FUNCTION>();
    const std::string fname = cName(b.name);
    const std::string resultType = fname + "_rettype";
    auto [result, d1] = tempDecl(empty(), resultType, empty());
    // The memory state's type by its tag: a variable named state (the
    // media functions' argument) hides the type's short name.
    auto [stateVar, d2] = tempDecl(empty(), "struct state_s", d1);
    // The array fields of an output record are allocated before the memory
    // state is taken, so that they outlive the call's own allocations.
    Text decls = d2, inits = empty(), outputAllocs = empty();
    long pos = 0;
    for (const SimCode::Variable& v : b.localVariables) {
      try {
        // Only the dimensions and the name are tested, so a scalar output goes this way too. An
        // output with dimensions of its own does not: its local is set up in inits, and its result
        // field is allocated by varOutput.
        const bool outputRecord =
            v.dims.empty() && std::any_of(b.outputVariables.begin(), b.outputVariables.end(),
                                          [&](const SimCode::Variable& o) { return o.name == v.name; });
        auto [ignored, d, i] = varInit(empty(), v, "", ++pos, decls, outputRecord ? outputAllocs : inits);
        decls = d;
        (outputRecord ? outputAllocs : inits) = i;
        // The fields bound in the record's declarations or the variable's
        // modifier then take their values, in declaration order.
        for (const auto& [field, value] : v.fieldBindings) {
          const DAE::ExpType y = Exp::typeof(value);
          // These assignments go to inits even for an output record whose allocation went to
          // outputAllocs. As inits is printed later, the fields already exist when they are set.
          auto [s, d2] = algStatement(soft(inits), Algorithm::STMT_ASSIGN{y, DAE::CREF{field, y}, value},
                                      SimCode::contextOther, decls);
          inits = nl(s);
          decls = d2;
        }
        // A variable declared with a value is set to it after its allocation,
        // in declaration order (a later size may read it).
        if (v.value) {
          // Dimensions can sit on the variable or inside its type, and either one calls for the
          // array form of the assignment.
          const bool array = !v.dims.empty() || v.type.is<DAE::ET_ARRAY>();
          const Algorithm::Statement set =
              array ? Algorithm::Statement(Algorithm::STMT_ASSIGN_ARR{v.type, v.name, *v.value})
                    : Algorithm::Statement(Algorithm::STMT_ASSIGN{v.type, DAE::CREF{v.name, v.type}, *v.value});
          auto [s, d2] = algStatement(soft(inits), set, SimCode::contextOther, decls);
          inits = nl(s);
          decls = d2;
        }
      } catch (const Failure&) {
        // A variable that fails gives its position back, so the next one takes the same number.
        --pos;
      }
    }
    Text stmts = Tpl::pushIter(empty(), newLineSep());
    for (const Algorithm::Algorithm& section : b.body) {
      try {
        auto [s, d] = funStatement(stmts, section.statementLst, decls);
        stmts = Tpl::nextIter(s);
        decls = d;
      } catch (const Failure&) {
      }
    }
    stmts = Tpl::popIter(stmts);
    const std::string resultName = render(result);
    Text copies = Tpl::pushIter(empty(), stringSep(""));
    pos = 0;
    for (const SimCode::Variable& v : b.outputVariables) {
      // An array result is allocated before the memory state is taken too.
      auto [c, d, i] = varOutput(copies, v, resultName, ++pos, decls, outputAllocs);
      copies = Tpl::nextIter(c);
      decls = d;
      outputAllocs = i;
    }
    copies = Tpl::popIter(copies);

    Text t = str(txt, resultType + " _" + fname + "(");
    Text params = Tpl::pushIter(t, stringSep(", "));
    params = eachElement(params, b.functionArguments, [](const Text& a, const SimCode::Variable& v) {
      return cref(lit(expTypeArrayIf(a, v.type), " "), v.name);
    });
    t = ln(ln(lit(Tpl::popIter(params), ")"), ""), "{");
    t = Tpl::pushBlock(t, Tpl::BT_INDENT{2});
    // The printed order carries the memory rule: declarations, allocations for the result, taking
    // the state, then initial values and statements. An allocation moved below the taking of the
    // state would be undone by the restore while the returned structure still refers to it.
    t = soft(Tpl::writeText(t, decls));
    t = soft(Tpl::writeText(t, outputAllocs));
    t = nl(ln(Tpl::writeText(t, stateVar), " = get_memory_state();"));
    t = nl(soft(Tpl::writeText(t, inits)));
    t = soft(Tpl::writeText(t, stmts));
    // The label stands before the copies, so a jump to it still fills the result and restores the
    // memory state.
    t = ln(nl(t), "_return:");
    t = soft(Tpl::writeText(t, copies));
    // The restore has to follow the copies, because they read locals whose storage was allocated
    // after the state was taken.
    t = ln(lit(Tpl::writeText(lit(t, "restore_memory_state("), stateVar), ");"), "");
    t = ln(lit(Tpl::writeText(lit(t, "return "), result), ";"), "");
    return lit(Tpl::popBlock(t), "}");
  } catch (const Failure&) {
    return txt;
  }
}

// Writes what callers of one function need: a macro per output, the result structure and two
// prototypes. Fields count from 1 in the order of outs, the same count that functionBody and
// externalFunctionBody use when they fill targ1, targ2 and so on.
Text functionHeader(const Text& txt, const std::string& fname, const std::vector<SimCode::Variable>& args,
                    const std::vector<SimCode::Variable>& outs) {
  Text t = Tpl::pushIter(txt, newLineSep());
  long i = 0;
  for (size_t k = 0; k < outs.size(); ++k) {
    const std::string n = intString(++i);
    t = Tpl::nextIter(str(t, "#define " + fname + "_rettype_" + n + " targ" + n));
  }
  t = soft(Tpl::popIter(t));
  t = ln(t, "typedef struct " + fname + "_rettype_s");
  t = ln(t, "{");
  t = Tpl::pushBlock(t, Tpl::BT_INDENT{2});
  Text members = Tpl::pushIter(t, newLineSep());
  i = 0;
  for (const SimCode::Variable& o : outs) {
    try {
      // The count advances before anything can fail, so a member that is left out does not shift
      // the numbers of those after it away from the macros above.
      const std::string n = intString(++i);
      Text m = str(varType(members, o), " targ" + n + "; /* ");
      m = str(cref(m, o.name), dimsText(o.type) + " */");
      members = Tpl::nextIter(m);
    } catch (const Failure&) {
    }
  }
  t = Tpl::popBlock(soft(Tpl::popIter(members)));
  t = ln(t, "} " + fname + "_rettype;");
  t = nl(t);
  t = ln(t, "DLLExport");
  t = ln(t, "int in_" + fname + "(type_description * inArgs, type_description * outVar);");
  t = nl(t);
  t = ln(t, "DLLExport");
  t = str(t, fname + "_rettype _" + fname + "(");
  Text argList = Tpl::pushIter(t, stringSep(", "));
  argList = eachElement(argList, args, [](const Text& a, const SimCode::Variable& v) {
    return cref(lit(varType(a, v), " "), v.name);
  });
  return lit(Tpl::popIter(argList), ");");
}

Text functionHeaders(const Text& txt, const std::vector<SimCode::Function>& functions) {
  Text t = Tpl::pushIter(txt, newLineSep());
  for (const SimCode::Function& f : functions) {
    try {
      if (const auto* e = f.is<SimCode::SIM_EXTERNAL_FUNCTION>()) {
        // The wrapper's own header comes first, then the prototype of the library routine that the
        // wrapper calls.
        Text h = soft(functionHeader(t, cName(e->name), e->functionArguments, e->outputVariables));
        t = Tpl::nextIter(extFunDef(nl(h), f));
      } else {
        const auto& b = f.as<SimCode::SIM_FUNCTION>();
        Text h = Tpl::pushIter(t, newLineSep());
        // Record declarations precede the header, since its result structure and parameters may
        // use those record types.
        for (const SimCode::RecordDeclaration& r : b.recordDeclarations) h = Tpl::nextIter(recordDeclaration(h, r));
        h = soft(Tpl::popIter(h));
        t = Tpl::nextIter(functionHeader(h, cName(b.name), b.functionArguments, b.outputVariables));
      }
    } catch (const Failure&) {
    }
  }
  return Tpl::popIter(t);
}

// The bodies need no particular order among themselves, because functionsFile prints the
// prototypes of the functions first.
Text functionBodies(const Text& txt, const std::vector<SimCode::Function>& functions) {
  Text t = Tpl::pushIter(txt, newLineSep());
  for (const SimCode::Function& f : functions) {
    try {
      t = Tpl::nextIter(functionBody(t, f));
    } catch (const Failure&) {
    }
  }
  return Tpl::popIter(t);
}

// Assembles the file in the order C needs: includes, constants, types and prototypes, and then the
// bodies that use them. The guarded extern "C" opened here is closed at the very end and encloses
// the smaller one from externalFunctionIncludes, which C++ allows to nest.
Text functionsFile(const Text& txt, const std::vector<SimCode::Function>& functions) {
  Text t = ln(txt, "#ifdef __cplusplus");
  t = ln(t, "extern \"C\" {");
  t = ln(t, "#endif");
  t = nl(t);
  t = ln(t, "/* Header */");
  t = soft(externalFunctionIncludes(t, functions));
  // The package constants that the code reads (found with the functions):
  // the arrays first, the arrays of records after the record structures.
  t = str(t, Codegen::packageConstantDefinitions());
  t = soft(functionHeaders(t, functions));
  t = soft(str(t, Codegen::packageRecordConstantDefinitions()));
  t = ln(t, "/* End Header */");
  t = nl(t);
  t = ln(t, "/* Body */");
  t = soft(functionBodies(t, functions));
  t = ln(t, "/* End Body */");
  t = nl(t);
  t = ln(t, "#ifdef __cplusplus");
  t = ln(t, "}");
  return lit(t, "#endif");
}

}  // namespace SimCodeC

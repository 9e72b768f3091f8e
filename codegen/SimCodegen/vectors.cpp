// The fixed vector init_fixed and the attribute vector var_attr of the model
// file, and the discrete-variable test of the block generators.
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCodegen.hpp"
#include "base/Builtin.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace SimCodegen {

namespace {

// Writes the C initialisers of three vectors with one entry per variable slot: init_fixed,
// var_attr and var_enum_literals. Each generator fills a list with default text, finds a
// variable's slot from an offset for its kind plus its index, replaces or extends the text there,
// and joins the list. Constants and Strings are passed over. The fixed vector has room for states,
// derivatives, algebraics and parameters in that order, while the other two leave out the
// derivatives, so their offsets are not interchangeable.
bool skipped(const DAELow::Var& v) { return v.varKind.is<DAELow::CONST>() || v.varType.is<DAELow::STRING>(); }

// The declared name inside a C comment.
std::string commentName(const DAELow::Var& v) { return Codegen::cCommentText(DAELow::varOrigName(v)); }

// With nx = 2 and ny = 3, states start at 0, algebraics at 4 and parameters at 7; slots 2 and 3
// belong to the derivatives. A kind not named here counts as algebraic, and external objects have
// no slot and fail.
long calcFixedOffset(const DAELow::VarKind& kind, long nx, long ny, long np) {
  if (kind.is<DAELow::EXTOBJ>()) {
    print("calc_fixed_offset failed\n");
    fail();
  }
  if (kind.is<DAELow::STATE>()) return 0;
  if (kind.is<DAELow::PARAM>() || kind.is<DAELow::CONST>()) return nx + nx + ny;
  (void)np;
  return nx + nx;
}

// The slot of a visited variable; fails for a negative index or a slot
// outside the entries.
size_t slot(long offset, long index, const std::vector<std::string>& entries) {
  if (index < 0) fail();
  // The bound is the whole vector, not the variable's own section. With 8 entries and offset 7,
  // index 0 gives slot 7 and index 1 fails.
  const long s = offset + index;
  if (s < 0 || s >= static_cast<long>(entries.size())) fail();
  return static_cast<size_t>(s);
}

// Enumerations share the code of Integer. The codes and the 16 of varDiscreteAttrInt are distinct
// powers of two, so they can be added without losing either part.
long typeCode(const DAELow::Type& t) {
  if (t.is<DAELow::REAL>()) return 1;
  if (t.is<DAELow::INTEGER>() || t.is<DAELow::ENUMERATION>()) return 4;
  if (t.is<DAELow::BOOLEAN>()) return 8;
  fail();
}

// The type alone is enough: an Integer, Boolean or enumeration parameter gets 16 as well, although
// its kind is not DISCRETE.
long varDiscreteAttrInt(const DAELow::Var& v) {
  if (v.varKind.is<DAELow::DISCRETE>() || v.varType.is<DAELow::INTEGER>() || v.varType.is<DAELow::BOOLEAN>() ||
      v.varType.is<DAELow::ENUMERATION>())
    return 16;
  return 0;
}

}  // namespace

// The derivatives have no section here, so nx is counted once: with nx = 2 and ny = 3, algebraics
// start at 2 and parameters at 5, not at 4 and 7 as in calcFixedOffset.
long calcAttrOffset(const DAELow::VarKind& kind, long nx, long ny, long) {
  if (kind.is<DAELow::EXTOBJ>()) {
    print("calc_fixed_offset failed\n");
    fail();
  }
  if (kind.is<DAELow::STATE>()) return 0;
  if (kind.is<DAELow::PARAM>() || kind.is<DAELow::CONST>()) return nx + ny;
  return nx;
}

void generateAttrVectorType2(const std::vector<DAELow::Var>& vars, std::vector<std::string>& entries, long nx,
                             long ny, long np) {
  for (const DAELow::Var& v : vars) {
    if (skipped(v)) continue;
    try {
      const size_t s = slot(calcAttrOffset(v.varKind, nx, ny, np), v.index, entries);
      // Replaces the whole entry, so this pass has to come before generateAttrVectorDiscrete2,
      // which adds to the text.
      entries[s] = "/*" + commentName(v) + ":*/" + intString(typeCode(v.varType));
    } catch (const Failure&) {
      print("SimCodegen.generateAttrVectorType2 failed\n");
      fail();
    }
  }
}

void generateAttrVectorDiscrete2(const std::vector<DAELow::Var>& vars, std::vector<std::string>& entries, long nx,
                                 long ny, long np) {
  for (const DAELow::Var& v : vars) {
    if (skipped(v)) continue;
    try {
      const size_t s = slot(calcAttrOffset(v.varKind, nx, ny, np), v.index, entries);
      // The sum is left to the C compiler: an Integer's entry ends as 4+16, which is 20, and that
      // of a continuous Real as 1+0.
      entries[s] = entries[s] + "+" + intString(varDiscreteAttrInt(v));
    } catch (const Failure&) {
      print("generateAttrVectorDiscrete2 failed\n");
      fail();
    }
  }
}

void generateFixedVector3(const std::vector<DAELow::Var>& vars, std::vector<std::string>& entries, long nx, long ny,
                          long np) {
  for (const DAELow::Var& v : vars) {
    if (skipped(v)) continue;
    try {
      const size_t s = slot(calcFixedOffset(v.varKind, nx, ny, np), v.index, entries);
      // Slots that no variable claims, among them those of the derivatives, keep the default text
      // set by generateFixedVector.
      entries[s] = std::string(DAELow::varFixed(v) ? "1" : "0") + "/*" + commentName(v) + "*/";
    } catch (const Failure&) {
      print("generate_fixed_vector3 failed\n");
      fail();
    }
  }
}

// Sets the fixed entry to 0 for states that occur in crefs and returns their declared names for
// the message. States begin at offset 0, so the index is the slot itself.
std::vector<std::string> generateFixedVectorDefault2(std::vector<std::string>& entries,
                                                     const std::vector<DAELow::Var>& vars,
                                                     const std::vector<DAE::ComponentRef>& crefs) {
  std::vector<std::string> names;
  for (const DAELow::Var& v : vars) {
    if (!DAELow::isStateVar(v)) continue;
    bool named = false;
    for (const DAE::ComponentRef& c : crefs)
      if (Exp::crefEqual(DAELow::varCref(v), c)) {
        named = true;
        break;
      }
    // Unlike slot(), an index out of range is passed over here rather than failing.
    if (!named || v.index < 0 || v.index >= static_cast<long>(entries.size())) continue;
    entries[static_cast<size_t>(v.index)] = "0 /* changed due to init eqns */";
    names.push_back(DAELow::varOrigName(v));
  }
  return names;
}

// One match is enough, and an empty list gives false. Integer and Boolean variables count whatever
// their kind.
bool hasDiscreteVar(const std::vector<DAELow::Var>& vars) {
  for (const DAELow::Var& v : vars)
    if (v.varKind.is<DAELow::DISCRETE>() || v.varType.is<DAELow::INTEGER>() || v.varType.is<DAELow::BOOLEAN>())
      return true;
  return false;
}

std::string generateFixedVector(const DAELow::DAELow& dae, long nx, long ny, long np) {
  try {
    std::vector<std::string> entries(static_cast<size_t>(nx + nx + ny + np), "1/*default*/");
    const std::vector<DAELow::Var> vars = DAELow::varList(dae.orderedVars);
    const std::vector<DAELow::Var> known = DAELow::varList(dae.knownVars);
    const std::vector<DAELow::Equation> initial = DAELow::equationList(dae.initialEqs);
    generateFixedVector3(vars, entries, nx, ny, np);
    generateFixedVector3(known, entries, nx, ny, np);
    // The states are released only if there are initial equations and every variable, known or
    // ordered, is fixed; a single unfixed one leaves the entries alone. This must follow the two
    // generateFixedVector3 calls, which would otherwise write the 1 back.
    if (!initial.empty()) {
      bool allFixed = true;
      for (const DAELow::Var& v : known) allFixed = allFixed && DAELow::varFixed(v);
      for (const DAELow::Var& v : vars) allFixed = allFixed && DAELow::varFixed(v);
      if (allFixed) {
        const std::vector<std::string> names =
            generateFixedVectorDefault2(entries, vars, DAELow::equationsCrefs(initial));
        Error::addMessage(Error::SETTING_FIXED_ATTRIBUTE, {Util::stringDelimitList(names, ", ")});
      }
    }
    // The C array is sized by the NX, NY and NP macros while the entries were counted from nx, ny
    // and np. The two must agree, since surplus initialisers don't compile.
    return "static char init_fixed[NX+NX+NY+NP]={\n\t" + Util::stringDelimitListAndSeparate(entries, ", ", "\n\t", 3) +
           "\n};\n";
  } catch (const Failure&) {
  }
  print("SimCodegen.generateFixedVector failed\n");
  fail();
}

std::string generateAttrVector(const DAELow::DAELow& dae, long nx, long ny, long np) {
  try {
    std::vector<std::string> entries(static_cast<size_t>(nx + ny + np), "0");
    const std::vector<DAELow::Var> vars = DAELow::varList(dae.orderedVars);
    const std::vector<DAELow::Var> known = DAELow::varList(dae.knownVars);
    generateAttrVectorType2(vars, entries, nx, ny, np);
    generateAttrVectorType2(known, entries, nx, ny, np);
    // Both discrete passes follow both type passes; run earlier, their additions would be
    // overwritten.
    generateAttrVectorDiscrete2(vars, entries, nx, ny, np);
    generateAttrVectorDiscrete2(known, entries, nx, ny, np);
    return "char var_attr[NX+NY+NP]={" + Util::stringDelimitListAndSeparate(entries, ", ", "\n", 3) + "};\n";
  } catch (const Failure&) {
  }
  print("SimCodegen.generateAttrVector failed\n");
  fail();
}

// Gives the number of literals for each enumeration variable, in the same slots as var_attr, and 0
// elsewhere. A model without enumerations gets no declaration at all, so the text returned can be
// empty.
std::string generateEnumLiteralVector(const DAELow::DAELow& dae, long nx, long ny, long np) {
  std::vector<std::string> entries(static_cast<size_t>(nx + ny + np), "0");
  bool any = false;
  for (const DAELow::Variables* group : {&dae.orderedVars, &dae.knownVars})
    for (const DAELow::Var& v : DAELow::varList(*group)) {
      const auto* e = v.varType.is<DAELow::ENUMERATION>();
      // The enumeration test comes first, so variables of other types never reach slot() and can't
      // make this vector fail.
      if (!e || skipped(v)) continue;
      try {
        const size_t s = slot(calcAttrOffset(v.varKind, nx, ny, np), v.index, entries);
        entries[s] = "/*" + commentName(v) + ":*/" + intString(static_cast<long>(e->names.size()));
        any = true;
      } catch (const Failure&) {
        print("SimCodegen.generateEnumLiteralVector failed\n");
        fail();
      }
    }
  if (!any) return "";
  return "int var_enum_literals[NX+NY+NP]={" + Util::stringDelimitListAndSeparate(entries, ", ", "\n", 3) + "};\n";
}

}  // namespace SimCodegen

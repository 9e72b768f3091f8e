// The global data section of the model file: size macros, model name and
// directory, name tables, vectors, the division guard and the data-structure
// functions.
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/filetext.hpp"
#include "base/Builtin.hpp"
#include "platform/System.hpp"
#include "util/Util.hpp"

namespace SimCodegen {

// Builds the global data section of the model file as one C text. generateGlobalData first has the
// name tables, vectors and data-structure functions generated from dae, then places them after the
// size macros and the model name and directory, with the division guard just before the
// data-structure functions. The size macros come from ModelSizes unchanged except NG, which
// filterNg turns into 0 when zero crossings are not in use.
long filterNg(long ng) { return useZerocrossing() ? ng : 0; }

namespace {

// division_error records the zero divisor in encounteredDivisionByZero, reports it and returns b,
// so with b = 0.0 the macro still divides by 0.0 once the report returns.
const char* const divisionGuard =
    "#define DIVISION(a,b,c) ((b != 0) ? a / b : a / division_error(b,c))\n"
    "\n"
    "\n"
    "int encounteredDivisionByZero = 0;\n"
    "double division_error(double b,const char* division_str)\n"
    "{\n"
    "  encounteredDivisionByZero = 1;\n"
    "  modelica_division_by_zero(division_str);\n"
    "   return b;\n"
    "}";

}  // namespace

std::string generateGlobalData(const ModelSizes& s, const std::string& modelName, const std::string& fileDir,
                               const DAELow::DAELow& dae) {
  try {
    const long ng = filterNg(s.ng);
    const std::vector<std::string> names =
        generateVarNamesAndComments(dae, s.nx, s.ny, s.np, s.ni, s.no, s.nystr, s.npstr);
    const std::string namesText = Util::stringDelimitList(names, "\n");
    const std::string dataStruc = generateInitializeDeinitializationDataStruc(dae);
    const std::string fixed = generateFixedVector(dae, s.nx, s.ny, s.np);
    // The two texts are joined with no separator, so a line break between them has to come from
    // the generators.
    const std::string attr = generateAttrVector(dae, s.nx, s.ny, s.np) + generateEnumLiteralVector(dae, s.nx, s.ny, s.np);
    // The template below writes its own quotes around model_dir, so those that come with fileDir
    // are taken off first.
    const std::string dir = System::trim(fileDir, "\"");
    // After the time macro, the identifier time in the generated code means localData->timeValue.
    // localData starts as 0, so it has to be set before time is read.
    return "\n"
           "#define NHELP " + intString(s.nhelp) + "\n"
           "#define NG " + intString(ng) + "//number of zero crossing\n"
           "#define NX " + intString(s.nx) + "\n"
           "#define NY " + intString(s.ny) + "\n"
           "#define NP " + intString(s.np) + " // number of parameters\n"
           "#define NO " + intString(s.no) + " // number of outputvar on topmodel\n"
           "#define NI " + intString(s.ni) + " // number of inputvar on topmodel\n"
           "#define NR " + intString(s.nr) + " // number of residuals for initialialization function\n"
           "#define NEXT " + intString(s.next) + " // number of external objects\n"
           "#define MAXORD 5\n"
           "#define NYSTR " + intString(s.nystr) + " // number of alg. string variables\n"
           "#define NPSTR " + intString(s.npstr) + " // number of alg. string variables\n"
           "\n"
           "static DATA* localData = 0;\n"
           "#define time localData->timeValue\n"
           "extern \"C\" { /* needed when the file is compiled by a C++ compiler of another maker */\n"
           "  const char *model_name=\"" + filetext::literal(modelName) + "\";\n"
           "  const char *model_dir=\"" + filetext::literal(dir) + "\";\n"
           "}\n" +
           namesText + fixed + "\n" + attr + "\n" + divisionGuard + "\n" + dataStruc + "\n";
  } catch (const Failure&) {
  }
  // Reached only after a caught Failure, since the try block otherwise returns; other exceptions
  // pass straight through.
  filetext::internalError("generate_global_data failed");
  fail();
}

}  // namespace SimCodegen

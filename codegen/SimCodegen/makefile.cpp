// The model makefile: the installation's header and the one target that
// builds the simulation program from the model file.
#include "codegen/SimCodegen.hpp"
#include "interactive/CevalScript.hpp"
#include "platform/System.hpp"
#include "util/Util.hpp"

namespace SimCodegen {

namespace {

// The directory between double quotes in a recipe line that make expands
// and sh runs: \" \\ \` for sh, \$$ for make and sh; a line break cannot be
// written and fails. A plain directory stays as it is.
std::string recipeQuoted(const std::string& dir) {
  std::string out;
  for (char c : dir) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '`': out += "\\`"; break;
      case '$': out += "\\$$"; break;
      case '\n':
      case '\r': fail();
      default: out += c;
    }
  }
  return out;
}

std::string makefileText(const std::string& prefix, const std::vector<std::string>& libs, const std::string* dir) {
  const std::string header = CevalScript::generateMakefileHeader();
  const std::string libText = Util::stringDelimitList(Util::listUnion(libs, libs), " ");
  std::string text = header + "\n.PHONY: " + prefix + "\n" + prefix + ": " + prefix + ".cpp" + "\n" +
                     "\t $(CXX) $(CFLAGS) -I.";
  if (dir) text += " -I\"" + recipeQuoted(*dir) + "\"";
  text += " -o " + prefix + "$(EXEEXT) " + prefix + ".cpp";
  if (dir) text += " -L\"" + recipeQuoted(*dir) + "\"";
  text += " -lsim $(LDFLAGS) -lf2c ${SENDDATALIBS} " + libText + "\n";
  return text;
}

}  // namespace

void generateMakefile(const std::string& fileName, const std::string& prefix, const std::vector<std::string>& libs,
                      const std::string& fileDir) {
  if (fileDir.empty()) {
    try {
      System::writeFile(fileName, makefileText(prefix, libs, nullptr));
      return;
    } catch (const Failure&) {
    }
  }
  System::writeFile(fileName, makefileText(prefix, libs, &fileDir));
}

}  // namespace SimCodegen

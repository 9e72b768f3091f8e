// Driver utilities: error display, file kinds, flat-program conversion, paths
// from names, and the loading of the command line's libraries.
#include "interactive/ClassLoader.hpp"
#include "interactive/Main.hpp"
#include "interactive/Main/steps.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Util.hpp"

namespace Main {
namespace {

// Fails unless the last "."-separated piece of the name is the extension.
void requireExtension(const std::string& fileName, const std::vector<std::string>& extensions) {
  // The comparison is exact, so a name ending in ".MO" does not pass for "mo".
  const std::vector<std::string> pieces = System::strtok(fileName, ".");
  require(!pieces.empty());
  for (const auto& e : extensions)
    if (pieces.back() == e) return;
  fail();
}

}  // namespace

void showErrors(const std::string& errorText, const std::string& messages) {
  if (!errorText.empty()) {
    print(errorText);
    print("\n");
  }
  if (!messages.empty()) {
    print(messages);
    print("\n");
  }
}

// A "mof" file passes here as well, so only isFlatModelicaFile tells the two kinds apart. These
// checks answer by returning or by failing.
void isModelicaFile(const std::string& fileName) { requireExtension(fileName, {"mo", "mof"}); }
void isFlatModelicaFile(const std::string& fileName) { requireExtension(fileName, {"mof"}); }
void isModelicaScriptFile(const std::string& fileName) { requireExtension(fileName, {"mos"}); }
void isCodegenTemplateFile(const std::string& fileName) { requireExtension(fileName, {"tpl"}); }

Absyn::Program transformFlatProgram(const Absyn::Program& program, const std::string& fileName) {
  try {
    // Any extension other than "mof" fails here and leads to the catch, which hands back the
    // program unchanged. A failing conversion ends there too, so the caller cannot tell the two
    // cases apart.
    isFlatModelicaFile(fileName);
    return steps::transformFlatProgramInteractive(program);
  } catch (const Failure&) {
    return program;
  }
}

Absyn::Path createPathFromStringList(const std::vector<std::string>& names) {
  require(!names.empty());
  Absyn::Path path = Absyn::IDENT{names.back()};
  // The path grows from its last name outwards: {"A", "B", "C"} starts as C, becomes B.C, then
  // A.B.C. The index is tested before it is decremented, so a single name skips the loop and the
  // unsigned counter is never used after wrapping.
  for (size_t i = names.size() - 1; i-- > 0;) path = Absyn::QUALIFIED{names[i], path};
  return path;
}

Interactive::Symboltable loadLibs(const std::vector<std::string>& names, const Interactive::Symboltable& st) {
  RuntimeOptions::enter("Main.loadLibs");
  Interactive::Symboltable current = st;
  for (const auto& name : names) {
    try {
      // A name with an empty part ("A..B") or a "/" names no class.
      const std::vector<std::string> parts = Util::stringSplitAtChar(name, ".");
      for (const auto& part : parts) require(!part.empty() && part.find('/') == std::string::npos);
      const Absyn::Path path = createPathFromStringList(parts);
      const std::string libraryPath = Settings::getModelicaPath();
      const Absyn::Program loaded = ClassLoader::loadClass(path, libraryPath);
      // The merge is done in a copy that replaces current only once it has succeeded, so a failing
      // library leaves the table as the earlier names made it. Merging into current.program rather
      // than st.program keeps the libraries already loaded.
      Interactive::Symboltable next = current;
      next.program = Interactive::updateProgram(loaded, current.program);
      current = std::move(next);
    } catch (const Failure&) {
      PrintBuffer::appendError("Failed to load library: " + name + " ... ignoring!\n");
    }
  }
  return current;
}

bool runBackendQ() {
  return ZubOptions::debugFlag("blt") || ZubOptions::generateSimulationCode() || ZubOptions::noProc() > 0;
}

}  // namespace Main

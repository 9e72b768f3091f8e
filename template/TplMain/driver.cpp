// Parsing, translation, emission and the write of the result, with the
// progress lines and the failure report.
#include "template/TplMain.hpp"

#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "template/Tpl.hpp"
#include "template/TplAbsyn.hpp"
#include "template/TplCodegen.hpp"
#include "template/TplParser.hpp"

namespace TplMain {

void initModule() {
  static bool done = false;
  if (done) return;
  done = true;
  Tpl::initModule();
  TplCodegen::initModule();
}

std::string outputFileName(const std::string& file) { return System::stringReplace(file + "*", ".tpl*", ".mo"); }

void translateFile(const std::string& file) {
  try {
    print("\nProcessing file '" + file + "'\n");
    const std::string out = outputFileName(file);
    TplAbsyn::TemplatePackage pkg = TplParser::templPackageFromFile(file);
    TplAbsyn::KXPackage kx = TplAbsyn::transformAST(pkg);
    const std::string text = Tpl::textString(TplCodegen::kxPackage(Tpl::emptyTxt(), kx));
    print("\nWriting result to file '" + out + "'\n");
    System::writeFile(out, text);
  } catch (const Failure&) {
    print("\n### translation of file '" + file + "' failed!  ###\n");
    print("### Error Buffer ###\n");
    print(PrintBuffer::errorContents());
    print("\n### End of Error Buffer ###\n");
    PrintBuffer::clearError();
    fail();
  }
}

void main(const std::string& file) {
  initModule();
  // The self-test's summary (or its fatal report) is the whole report of the
  // run: each failed check, a missing data file included, was shown where it
  // failed, so a failed run ends here with status 1 rather than going on to
  // the driver's report of a file it cannot process.
  if (file == "QuilletTest.tpl") {
    if (!tplMainTest("a")) runtime_exit(1);
    return;
  }
  translateFile(file);
  const std::string buffer = PrintBuffer::errorContents();
  if (!buffer.empty()) print("### Error Buffer ###\n" + buffer + "\n### End of Error Buffer ###\n");
}

}  // namespace TplMain

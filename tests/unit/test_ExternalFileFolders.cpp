// The external code of a function found beside the function's file: the link
// argument of a Library annotation, the folders of the files that hold the
// external functions, and those folders in the makefiles of both C roads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Settings.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCode.hpp"
#include "codegen/SimCodeC.hpp"
#include "codegen/SimCodegen.hpp"
#include "parser/Parser.hpp"
#include "platform/System.hpp"
#include "template/Tpl.hpp"
#include "tests/support/ModuleState.hpp"

namespace fs = std::filesystem;

namespace {

Absyn::Path pathOf(const std::string& a, const std::string& b = "") {
  if (b.empty()) return Absyn::IDENT{a};
  return Absyn::QUALIFIED{a, Absyn::IDENT{b}};
}

TEST(ExternalFileFolders, LibraryLinkArgument) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"tpx", "-ltpx"},
      {"Lapack", "-lLapack"},
      {"ModelicaExternalC", "-lModelicaExternalC"},
      {"-ltpx", "-ltpx"},
      {"-L/opt/x -ly", "-L/opt/x -ly"},
      {"/usr/lib/libz.a", "/usr/lib/libz.a"},
      {"sub/q", "sub/q"},
      {"libq.a", "libq.a"},
      {"q.so", "q.so"},
      {"q.o", "q.o"},
      {"a b", "a b"},
      {"", ""},
  };
  for (const auto& [text, linked] : cases) EXPECT_EQ(Codegen::libraryLinkArgument(text), linked) << text;
}

class Folders : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    dir = fs::temp_directory_path() / ("zub_external_folders_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
  }
  void TearDown() override {
    fs::remove_all(dir);
    testsupport::resetOptionsAndMessages();
  }
  Absyn::Program parsed(const std::string& file, const std::string& text) {
    std::ofstream(file) << text;
    return Parser::parseFile(file);
  }
};

TEST_F(Folders, OfTheFilesOfTheClasses) {
  const std::string abs = (dir / "sub" / "T.mo").string();
  const Absyn::Program t = parsed(abs, "package T function f external \"C\"; end f; end T;");
  const Absyn::Program u = parsed((dir / "U.mo").string(), "package U function g external \"C\"; end g; end U;");
  Absyn::PROGRAM both = t.as<Absyn::PROGRAM>();
  both.classes.insert(both.classes.end(), u->classes.begin(), u->classes.end());
  const Absyn::Program p{both};
  const std::vector<Absyn::Path> paths = {pathOf("T", "f"), pathOf("X", "h"), pathOf("U", "g"), pathOf("T")};
  EXPECT_EQ(Codegen::classFileDirectories(paths, p),
            (std::vector<std::string>{(dir / "sub").string(), dir.string()}));
  // A file read without a folder is in the current one: no folder of its own;
  // a relative folder is taken from the base given.
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  const Absyn::Program here = parsed("V.mo", "function v external \"C\"; end v;");
  const Absyn::Program below = parsed("sub/W.mo", "function w external \"C\"; end w;");
  fs::current_path(previous);
  EXPECT_TRUE(Codegen::classFileDirectories({pathOf("v")}, here).empty());
  EXPECT_EQ(Codegen::classFileDirectories({pathOf("w")}, below), std::vector<std::string>{"sub"});
  EXPECT_EQ(Codegen::classFileDirectories({pathOf("w")}, below, "/base"), std::vector<std::string>{"/base/sub"});
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(Folders, InTheModelMakefile) {
  Settings::setInstallationDirectoryPath("/opt/zub");
  System::setCCompiler("gcc");
  System::setCXXCompiler("g++");
  System::setLinker("gcc");
  System::setCFlags("");
  System::setLDFlags("");
  auto recipe = [&](const std::string& fileDir, const std::vector<std::string>& dirs) {
    const fs::path f = dir / "M.makefile";
    SimCodegen::generateMakefile(f.string(), "M", {"-ltpx"}, fileDir, dirs);
    const std::string text = slurp(f);
    return text.substr(text.find("\t"));
  };
  // After the model's folder, each once; one holding a line break is left out.
  // The folders are the program's run-time search path, by absolute paths.
  const std::string here = System::pwd();
  EXPECT_EQ(recipe("", {"sub", "/a b", "x\ny"}),
            "\t $(CXX) $(CFLAGS) -I. -I\"sub\" -I\"/a b\" -o M$(EXEEXT) M.cpp -L\"sub\" -L\"/a b\" -Xlinker -rpath "
            "-Xlinker \"" + here + "/sub\" -Xlinker -rpath -Xlinker \"/a b\" -lsim $(LDFLAGS) -lf2c ${SENDDATALIBS} -ltpx\n");
  EXPECT_EQ(recipe("m", {"m", "sub"}),
            "\t $(CXX) $(CFLAGS) -I. -I\"m\" -I\"sub\" -o M$(EXEEXT) M.cpp -L\"m\" -L\"sub\" -Xlinker -rpath -Xlinker \"" +
                here + "/m\" -Xlinker -rpath -Xlinker \"" + here + "/sub\" -lsim $(LDFLAGS) -lf2c ${SENDDATALIBS} -ltpx\n");
}

// The run-time search path names each folder once by its absolute path; a
// folder the loader would read otherwise (':' separates folders, '$' starts
// its names) is left out.
TEST_F(Folders, RunTimeSearchPath) {
  const std::string here = System::pwd();
  EXPECT_EQ(SimCodegen::runtimeSearchPath({}), "");
  EXPECT_EQ(SimCodegen::runtimeSearchPath({"", "/l", "sub", "/l", "a:b", "$ORIGIN/x", "q\"`"}),
            " -Xlinker -rpath -Xlinker \"/l\" -Xlinker -rpath -Xlinker \"" + here +
                "/sub\" -Xlinker -rpath -Xlinker \"" + here + "/q\\\"\\`\"");
}

TEST_F(Folders, InTheTemplateMakefile) {
  SimCode::SimCode s{};
  s.modelInfo = SimCode::MODEL_INFO{"M", "m", SimCode::VAR_INFO{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, SimCode::SIM_VARS{}};
  s.makefileParams = SimCode::MAKEFILE_PARAMS{"gcc", "g++", "gcc", "", ".so", "/opt/H", "", "", {"-ltpx"}};
  s.makefileParams.functionDirs = {"m", "sub", "x\ny"};
  const std::string text = Tpl::textString(SimCodeC::makefile(Tpl::emptyTxt(), s));
  const std::string here = System::pwd();
  EXPECT_EQ(text.substr(text.find("\t")),
            "\t $(CXX) $(CFLAGS) -I. -I\"m\" -I\"sub\" -o M$(EXEEXT) M.cpp -L\"m\" -L\"sub\" -Xlinker -rpath -Xlinker \"" +
                here + "/m\" -Xlinker -rpath -Xlinker \"" + here + "/sub\" -lsim $(LDFLAGS) -lf2c ${SENDDATALIBS} -ltpx");
}

}  // namespace

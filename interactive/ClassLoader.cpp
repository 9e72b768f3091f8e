#include "interactive/ClassLoader.hpp"

#include <filesystem>
#include <set>

#include "interactive/Interactive.hpp"
#include "interactive/Main/steps.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/PrintBuffer.hpp"
#include "runtime/RuntimeOptions.hpp"
#include "runtime/System.hpp"
#include "runtime/Union.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace ClassLoader {
namespace {

using Debug::fprint;

const Absyn::PROGRAM& prog(const Absyn::Program& p) { return p.as<Absyn::PROGRAM>(); }

Absyn::Program emptyProgram() { return Absyn::PROGRAM{{}, Absyn::TOP{}, Absyn::TimeStamp{0.0, 0.0}}; }

// Entries of the library path: ";" separates them, and on this platform ":"
// does too. Fails when there is none.
std::vector<std::string> splitLibraryPath(const std::string& libraryPath) {
  return System::strtok(libraryPath, System::groupDelimiter() + ":");
}

// A class name that names one file or directory inside an entry: not empty,
// no "/", not "." or "..".
void requireLoadableName(const std::string& name) {
  require(!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos);
}

Absyn::Within withinJoined(const Absyn::Within& within, const std::string& pack) {
  if (auto w = within.is<Absyn::WITHIN>()) return Absyn::WITHIN{Absyn::joinPaths(w->path, Absyn::IDENT{pack})};
  return Absyn::WITHIN{Absyn::IDENT{pack}};
}

// The package directories being loaded, by canonical name: a directory that
// links back into one of its own ancestors is loaded once, not forever.
std::set<std::string>& activePackages() {
  static std::set<std::string> s;
  return s;
}

class ActivePackage {
  std::string dir_;

 public:
  explicit ActivePackage(const std::string& dir) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(dir, ec);
    require(!ec);
    dir_ = canonical.string();
    require(activePackages().insert(dir_).second);
  }
  ~ActivePackage() { activePackages().erase(dir_); }
  ActivePackage(const ActivePackage&) = delete;
  ActivePackage& operator=(const ActivePackage&) = delete;
};

}  // namespace

void existDirectoryFile(const std::string& name) { require(System::directoryExists(name) == 0); }

void existRegularFile(const std::string& name) { require(System::regularFileExists(name) == 0); }

Absyn::Program loadClass(const Absyn::Path& path, const std::string& libraryPath) {
  RuntimeOptions::enter("ClassLoader.loadClass");
  if (auto id = path.is<Absyn::IDENT>()) {
    try {
      return loadClassFromMps(id->name, splitLibraryPath(libraryPath));
    } catch (const Failure&) {
    }
  } else if (auto q = path.is<Absyn::QUALIFIED>()) {
    try {
      return loadClassFromMps(q->name, splitLibraryPath(libraryPath));
    } catch (const Failure&) {
    }
    // Fallback search: the directory form only, entries untrimmed.
    try {
      return loadCompletePackageFromMps(q->name, splitLibraryPath(libraryPath), Absyn::TOP{}, emptyProgram());
    } catch (const Failure&) {
    }
  }
  fprint("failtrace", "ClassLoader.loadClass failed\n");
  fail();
}

Absyn::Program loadClassFromMps(const std::string& name, const std::vector<std::string>& entries) {
  for (const auto& entry : entries) {
    try {
      return loadClassFromMp(name, entry);
    } catch (const Failure&) {
    }
  }
  fail();
}

Absyn::Program loadClassFromMp(const std::string& name, const std::string& entry) {
  try {
    requireLoadableName(name);
    const std::string dir = System::trim(entry, " \"\t");
    const std::string file = dir + System::pathDelimiter() + name + ".mo";
    existRegularFile(file);
    return Main::steps::parseFile(file);
  } catch (const Failure&) {
  }
  try {
    requireLoadableName(name);
    const std::string dir = System::trim(entry, " \"\t");
    const std::string packageDir = dir + System::pathDelimiter() + name;
    existDirectoryFile(packageDir);
    existRegularFile(packageDir + System::pathDelimiter() + "package.mo");
    PrintBuffer::append("Class is package stored in a directory, loading whole package(incl. subdir)\n");
    return loadCompletePackageFromMp(name, dir, Absyn::TOP{}, emptyProgram());
  } catch (const Failure&) {
  }
  fprint("failtrace", "ClassLoader.loadClassFromMp failed\n");
  fail();
}

Absyn::Program loadCompletePackageFromMps(const std::string& pack, const std::vector<std::string>& entries,
                                          const Absyn::Within& within, const Absyn::Program& program) {
  for (const auto& entry : entries) {
    try {
      return loadCompletePackageFromMp(pack, entry, within, program);
    } catch (const Failure&) {
    }
  }
  fail();
}

Absyn::Program loadCompletePackageFromMp(const std::string& pack, const std::string& dir,
                                         const Absyn::Within& within, const Absyn::Program& program) {
  RuntimeOptions::enter("ClassLoader.loadCompletePackageFromMp");
  requireLoadableName(pack);
  const std::string packageDir = dir + System::pathDelimiter() + pack;
  const std::string packageFile = packageDir + System::pathDelimiter() + "package.mo";
  existRegularFile(packageFile);
  ActivePackage active(packageDir);
  Absyn::Program parsed = Main::steps::parseFile(packageFile);
  const auto& p1 = prog(parsed);
  PrintBuffer::append("loading " + packageFile + "\n");
  // A top-level package keeps the file's own within clause; a sub-package is
  // placed within its parent whatever the file states.
  Absyn::Within w = within.is<Absyn::TOP>() ? p1.within_ : within;
  Absyn::Program merged =
      Interactive::updateProgram(Absyn::PROGRAM{p1.classes, w, p1.globalBuildTimes},
                                 Absyn::PROGRAM{prog(program).classes, Absyn::TOP{}, p1.globalBuildTimes});
  Absyn::Program withSubdirs = loadCompleteSubdirs(System::subDirectories(packageDir), pack, packageDir, within, merged);
  return loadCompleteSubfiles(pack, packageDir, within, withSubdirs);
}

Absyn::Program loadCompleteSubdirs(const std::vector<std::string>& dirs, const std::string& pack,
                                   const std::string& packageDir, const Absyn::Within& within,
                                   const Absyn::Program& program) {
  Absyn::Program current = program;
  const Absyn::Within inner = withinJoined(within, pack);
  for (const auto& d : dirs) {
    // A sub-directory that is no package, or fails to load, is skipped.
    try {
      current = loadCompletePackageFromMp(d, packageDir, inner, current);
    } catch (const Failure&) {
    }
  }
  const auto& r = prog(current);
  return Absyn::PROGRAM{r.classes, r.within_, r.globalBuildTimes};
}

Absyn::Program loadCompleteSubfiles(const std::string& pack, const std::string& packageDir,
                                    const Absyn::Within& within, const Absyn::Program& program) {
  try {
    return loadSubpackageFiles(System::moFiles(packageDir), packageDir, withinJoined(within, pack), program);
  } catch (const Failure&) {
  }
  print("ClassLoader.loadCompleteSubfiles failed\n");
  fail();
}

Absyn::Program loadSubpackageFiles(const std::vector<std::string>& files, const std::string& packageDir,
                                   const Absyn::Within& within, const Absyn::Program& program) {
  Absyn::Program current = program;
  for (size_t i = 0; i < files.size(); ++i) {
    try {
      Absyn::Program parsed = Main::steps::parseFile(packageDir + System::pathDelimiter() + files[i]);
      const Absyn::TimeStamp bt = prog(current).globalBuildTimes;
      // The classes of a class file always go into the package of its
      // directory, whatever within clause the file states.
      current = Interactive::updateProgram(Absyn::PROGRAM{prog(parsed).classes, within, bt},
                                           Absyn::PROGRAM{prog(current).classes, Absyn::TOP{}, bt});
    } catch (const Failure&) {
      // The failure passes back through one level per file walked so far,
      // and each level reports it.
      for (size_t k = 0; k <= i; ++k) print("ClassLoader.loadSubpackageFiles failed\n");
      fail();
    }
  }
  const auto& r = prog(current);
  return Absyn::PROGRAM{r.classes, r.within_, r.globalBuildTimes};
}

Absyn::Program loadFile(const std::string& fileName) {
  RuntimeOptions::enter("ClassLoader.loadFile");
  try {
    existRegularFile(fileName);
    auto [dir, file] = Util::getAbsoluteDirectoryAndFile(fileName);
    require(file == "package.mo");
    Absyn::Program parsed = Main::steps::parseFile(fileName);
    return loadModelFromEachClass(parsed, dir + System::pathDelimiter() + "..");
  } catch (const Failure&) {
  }
  try {
    existRegularFile(fileName);
    return Main::steps::parseFile(fileName);
  } catch (const Failure&) {
  }
  fprint("failtrace", "ClassLoader.loadFile failed\n");
  fail();
}

Absyn::Program loadModelFromEachClass(const Absyn::Program& program, const std::string& libraryPath) {
  const auto& p = prog(program);
  if (p.classes.empty()) return Absyn::PROGRAM{{}, p.within_, p.globalBuildTimes};
  try {
    Absyn::Program first = loadClass(Absyn::IDENT{p.classes.front()->name}, libraryPath);
    Absyn::Program rest = loadModelFromEachClass(
        Absyn::PROGRAM{std::vector<Absyn::Class>(p.classes.begin() + 1, p.classes.end()), p.within_,
                       p.globalBuildTimes},
        libraryPath);
    return Interactive::updateProgram(first, rest);
  } catch (const Failure&) {
  }
  fprint("failtrace", "ClassLoader.loadModelFromEachClass failed\n");
  fail();
}

}  // namespace ClassLoader

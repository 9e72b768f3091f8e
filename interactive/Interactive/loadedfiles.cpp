// The files the session parsed: the commands that parse a file (and merge its
// classes) and answer with its qualified top-level class names, the list of
// loaded files, and the program to save for a class of a file.
#include <unordered_map>
#include <utility>

#include "frontend/SCodeUtil/skipped.hpp"
#include "interactive/ClassLoader.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/dependencies.hpp"
#include "interactive/Interactive/edit.hpp"
#include "interactive/Main/steps.hpp"
#include "frontend/Session/instantiated.hpp"
#include "base/ErrorQueue.hpp"
#include "platform/System.hpp"
#include "model/Error.hpp"

namespace Interactive {

std::optional<std::string> getLoadedFileInfo(const std::string& fileName, const std::vector<LoadedFile>& files) {
  for (const LoadedFile& f : files) {
    if (f.fileName != fileName) continue;
    const std::optional<double> modified = System::getFileModificationTime(fileName);
    if (!modified) return std::nullopt;
    if (f.loadTime > *modified) return f.topClassNames;
  }
  return std::nullopt;
}

std::vector<LoadedFile> updateLoadedFiles(const std::string& fileName, const std::vector<LoadedFile>& files,
                                          const std::string& topClassNames, const std::vector<LoadedFile>& acc) {
  std::vector<LoadedFile> out;
  out.reserve(files.size() + acc.size() + 1);
  out.push_back(LoadedFile{fileName, System::getCurrentTime(), topClassNames});
  for (auto it = files.rbegin(); it != files.rend(); ++it)
    if (it->fileName != fileName) out.push_back(*it);
  out.insert(out.end(), acc.begin(), acc.end());
  return out;
}

namespace {

// The program `merged` (`parsed`, the classes of a package folder's
// package.mo, merged into `before`) with the classes nested in the package
// that the session's copy of it read from other files (the files and
// sub-package folders of the folder) and the package.mo does not declare:
// the package.mo does not hold them, so the session's copies stay. Any
// other file gives `merged` as it is.
Absyn::Program withClassesOfOtherFiles(Absyn::Program merged, const Absyn::Program& parsed,
                                       const Absyn::Program& before) {
  if (parsed->classes.size() != 1) return merged;
  const std::string& name = Absyn::classFileOnDisk(parsed->classes.front());
  const size_t slash = name.rfind('/');
  if (name.substr(slash == std::string::npos ? 0 : slash + 1) != "package.mo") return merged;
  const auto* within = parsed->within_.is<Absyn::WITHIN>();
  for (const Absyn::Class& cls : parsed->classes) {
    const Absyn::Path path =
        within ? Absyn::joinPaths(within->path, Absyn::IDENT{cls->name}) : Absyn::Path(Absyn::IDENT{cls->name});
    std::optional<Absyn::Class> held;
    try {
      held = getPathedClassInProgram(path, before);
    } catch (const Failure&) {
      continue;
    }
    const std::string file = Absyn::classFileOnDisk(cls);
    const std::vector<Absyn::ClassPart>* parts = edit::classParts(*held);
    if (!parts || Absyn::classFileOnDisk(*held) != file) continue;
    for (const Absyn::ELEMENT* el : Session::sectionElements(*parts)) {
      const auto* cd = el->specification.is<Absyn::CLASSDEF>();
      if (!cd || Absyn::classFileOnDisk(cd->class_) == file) continue;
      const Absyn::Path inner = Absyn::joinPaths(path, Absyn::IDENT{cd->class_->name});
      try {
        getPathedClassInProgram(inner, merged);
        continue;  // the file declares a class of that name
      } catch (const Failure&) {
      }
      try {
        merged = updateProgram(Absyn::PROGRAM{{cd->class_}, buildWithin(inner), merged->globalBuildTimes}, merged);
      } catch (const Failure&) {
      }
    }
  }
  return merged;
}

}  // namespace

std::tuple<std::string, std::vector<LoadedFile>, Absyn::Program> checkLoadedFiles(
    const std::string& fileName, const std::vector<LoadedFile>& files, const Absyn::Program& program,
    bool qualifyAndUpdate) {
  if (std::optional<std::string> text = getLoadedFileInfo(fileName, files)) return {*text, files, program};
  // A syntax error the parser recovered from counts as a failed parse: the
  // classes it kept lack the broken parts.
  std::optional<Absyn::Program> parsed;
  const long syntaxErrorsBefore = ErrorQueue::syntaxErrorCount();
  try {
    parsed = Main::steps::parseFile(fileName);
  } catch (const Failure&) {
    return {"error", files, program};
  }
  if (ErrorQueue::syntaxErrorCount() != syntaxErrorsBefore) return {"error", files, program};
  // Classes the session stores: the load's record keeps what the file held.
  if (qualifyAndUpdate) ClassLoader::noteParsed(*parsed);
  const Absyn::Program expanded = expandUnionTypes(*parsed);
  const Absyn::Program merged =
      qualifyAndUpdate ? withClassesOfOtherFiles(updateProgram(expanded, program), expanded, program) : program;
  // A class placed inside one not loaded whole leaves that one noted.
  SCodeUtil::keepNotLoadedWhole(program, merged, SCodeUtil::classPaths(expanded));
  const std::string text = getTopQualifiedClassnames(expanded);
  return {text, updateLoadedFiles(fileName, files, text, {}), merged};
}

namespace {

std::pair<std::string, Symboltable> loadedFileCommand(const std::string& fileName, const Symboltable& st,
                                                      bool qualifyAndUpdate) {
  if (System::regularFileExists(fileName) != 0) return {"error", st};
  const ClassLoader::ReadRecord record;
  auto [reply, files, program] = checkLoadedFiles(fileName, st.loadedFiles, st.program, qualifyAndUpdate);
  // The session's list stays as it was: a stored record would let a later
  // load of the unchanged file answer without merging its classes.
  Symboltable next = st;
  next.program = program;
  if (qualifyAndUpdate) next = ClassLoader::forgetUnheldFiles(ClassLoader::withReadFiles(std::move(next), record));
  return {reply, forgetInstantiatedIfReplaced(st.program, std::move(next))};
}

}  // namespace

Symboltable forgetInstantiatedIfReplaced(const Absyn::Program& before, Symboltable after) {
  if (instantiatedClassesOf(after).empty()) return after;
  std::unordered_map<std::string, const Absyn::Class*> now;
  for (const Absyn::Class& c : after.program->classes) now.emplace(c->name, &c);
  for (const Absyn::Class& c : before->classes) {
    const auto found = now.find(c->name);
    if (found == now.end() || !(*found->second == c)) return withInstantiatedClasses(after, {});
  }
  return after;
}

std::pair<std::string, Symboltable> parseFile(const std::string& fileName, const Symboltable& st) {
  return loadedFileCommand(fileName, st, false);
}

std::pair<std::string, Symboltable> loadFileInteractiveQualified(const std::string& fileName, const Symboltable& st) {
  return loadedFileCommand(fileName, st, true);
}

std::vector<Absyn::ElementItem> removeClassDiffFiledInElementitemlist(const std::vector<Absyn::ElementItem>& items,
                                                                      const std::string& fileName) {
  std::vector<Absyn::ElementItem> out;
  out.reserve(items.size());
  for (const Absyn::ElementItem& item : items) {
    const auto* ei = item.is<Absyn::ELEMENTITEM>();
    const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
    const auto* cd = el ? el->specification.is<Absyn::CLASSDEF>() : nullptr;
    if (cd && Absyn::classFileOnDisk(cd->class_) != fileName) continue;
    out.push_back(item);
  }
  return out;
}

// Each public section is filtered where it stands: a class saved back to its
// file keeps the order of its sections and elements. Files are told apart by
// their real names, so that a class named with another spelling of its file
// (by setSourceFile) keeps the classes read from that file.
Absyn::Class removeInnerDiffFiledClass(const Absyn::Class& cls) {
  const std::vector<Absyn::ClassPart>& parts = edit::requireParts(cls);
  const std::string fileName = Absyn::classFileOnDisk(cls);
  std::vector<Absyn::ClassPart> filtered;
  filtered.reserve(parts.size());
  for (const Absyn::ClassPart& part : parts) {
    if (const auto* pub = part.is<Absyn::PUBLIC>())
      filtered.push_back(Absyn::PUBLIC{removeClassDiffFiledInElementitemlist(pub->contents, fileName)});
    else
      filtered.push_back(part);
  }
  return edit::withParts(cls, std::move(filtered));
}

Absyn::Class movedToFile(const Absyn::Class& cls, const Absyn::FileName& to) {
  const std::string from = Absyn::classFileOnDisk(cls);
  Absyn::CLASS c = *cls.operator->();
  c.info.fileName = to;
  const Absyn::Class moved = c;
  const std::vector<Absyn::ClassPart>* parts = edit::classParts(moved);
  if (!parts) return moved;
  std::vector<Absyn::ClassPart> out = *parts;
  bool changed = false;
  for (Absyn::ClassPart& part : out) {
    const bool isPublic = part.is<Absyn::PUBLIC>() != nullptr;
    if (!isPublic && !part.is<Absyn::PROTECTED>()) continue;
    std::vector<Absyn::ElementItem> items =
        isPublic ? part.as<Absyn::PUBLIC>().contents : part.as<Absyn::PROTECTED>().contents;
    bool here = false;
    for (Absyn::ElementItem& item : items) {
      const auto* ei = item.is<Absyn::ELEMENTITEM>();
      const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
      const auto* cd = el ? el->specification.is<Absyn::CLASSDEF>() : nullptr;
      if (!cd || Absyn::classFileOnDisk(cd->class_) != from) continue;
      Absyn::ELEMENT ne = *el;
      ne.specification = Absyn::CLASSDEF{cd->replaceable_, movedToFile(cd->class_, to)};
      item = Absyn::ELEMENTITEM{ne};
      here = true;
    }
    if (!here) continue;
    changed = true;
    if (isPublic)
      part = Absyn::PUBLIC{std::move(items)};
    else
      part = Absyn::PROTECTED{std::move(items)};
  }
  return changed ? edit::withParts(moved, std::move(out)) : moved;
}

std::pair<Absyn::Program, std::string> getContainedClassAndFile(const Absyn::Path& path,
                                                                const Absyn::Program& program) {
  const std::string fileName = Absyn::classFilename(getPathedClassInProgram(path, program));
  const Absyn::Program surrounding = getSurroundingPackage(path, program);
  std::vector<Absyn::Class> cleaned;
  for (const Absyn::Class& c : surrounding->classes) cleaned.push_back(removeInnerDiffFiledClass(c));
  return {Absyn::PROGRAM{std::move(cleaned), surrounding->within_, surrounding->globalBuildTimes}, fileName};
}

}  // namespace Interactive

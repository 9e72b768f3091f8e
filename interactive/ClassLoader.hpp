// The library loader: finds a class on the library path as a file Name.mo or
// as a package directory Name holding package.mo, and reads a whole package
// with its sub-packages and class files into one program.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frontend/Session.hpp"
#include "model/Absyn.hpp"

namespace ClassLoader {

// Loads the top-level class of the path (the first name of a qualified path)
// from the library path, whose entries ";" (and ":") separate.
Absyn::Program loadClass(const Absyn::Path& path, const std::string& libraryPath);
// Reads one Modelica file; a package.mo loads its package through the library
// search from the directory that holds the package directory. The package of
// a package.mo whose within clause places it in another package is loaded
// into that package of `stored` and given with that within clause; where
// the package is not stored (or no program is given), the load fails with a
// message naming it. `throughLibrary`, when given, tells whether the file
// was loaded so, as a library's package.mo.
Absyn::Program loadFile(const std::string& fileName, const Absyn::Program* stored = nullptr,
                        bool* throughLibrary = nullptr);

Absyn::Program loadClassFromMps(const std::string& name, const std::vector<std::string>& entries);
Absyn::Program loadClassFromMp(const std::string& name, const std::string& entry);
Absyn::Program loadCompletePackageFromMps(const std::string& pack, const std::vector<std::string>& entries,
                                          const Absyn::Within& within, const Absyn::Program& program);
Absyn::Program loadCompletePackageFromMp(const std::string& pack, const std::string& dir,
                                         const Absyn::Within& within, const Absyn::Program& program);
Absyn::Program loadCompleteSubdirs(const std::vector<std::string>& dirs, const std::string& pack,
                                   const std::string& packageDir, const Absyn::Within& within,
                                   const Absyn::Program& program);
Absyn::Program loadCompleteSubfiles(const std::string& pack, const std::string& packageDir,
                                    const Absyn::Within& within, const Absyn::Program& program);
Absyn::Program loadSubpackageFiles(const std::vector<std::string>& files, const std::string& packageDir,
                                   const Absyn::Within& within, const Absyn::Program& program);
Absyn::Program loadModelFromEachClass(const Absyn::Program& program, const std::string& libraryPath);

// The number of threads that parse a package's files ahead of the load (tests;
// 0, the default, means one per core up to 8). With one, the files are parsed
// one by one as the load reaches them.
void setParseWorkers(unsigned workers);
unsigned parseWorkers();
// Whether the workers also translate the classes of the files they parse, for
// the next translation of the loaded program (SCodeUtil::translateAhead);
// off at start. For a caller that translates the program it loads.
void setTranslateAhead(bool on);

// The files that the loads read while a record is kept: each file's absolute
// name (at its read), the digest of its text and the classes it held as
// parsed. Records nest: a file read counts for the innermost one.
class ReadRecord {
 public:
  ReadRecord();
  ~ReadRecord();
  ReadRecord(const ReadRecord&) = delete;
  ReadRecord& operator=(const ReadRecord&) = delete;
  // The files read so far, in the session's form.
  const Session::SourceFiles& files() const { return files_; }
  // Called by the loader after a file's parse.
  void parsed(const Absyn::Program& program);

 private:
  static void read(void* self, const std::string& absolute, const std::string& text);
  ReadRecord* previous_;
  std::pair<void (*)(void*, const std::string&, const std::string&), void*> observer_;
  std::string lastFile_;
  uint64_t lastDigest_ = 0;
  Session::SourceFiles files_;
};

// Shows the classes of the file just parsed to the innermost record kept
// (for a caller that parses a file itself and stores its classes); returns
// them.
Absyn::Program noteParsed(Absyn::Program program);

// The table with the files of the record added (replacing those of the same
// names).
Session::Symboltable withReadFiles(Session::Symboltable st, const ReadRecord& record);

// The table without the records of the files that no stored class is read
// from and no deleted class awaiting its save names (a file gone from a
// package that was loaded again, a file whose classes were replaced): a save
// then treats such a file as one the session never read.
Session::Symboltable forgetUnheldFiles(Session::Symboltable st);

// The library files that did not parse at all (by their real names), in the
// order the loads met them: the loader leaves out their classes and the
// package of their folder. A load compares the mark before and after.
size_t unparsedFileMark();
std::vector<std::string> unparsedFilesSince(size_t mark);
// The line of the first syntax error of a library file that a load met not
// parsing at all; nullopt for a file no load met so.
std::optional<long> unparsedFileLine(const std::string& file);

// A library file that a load parsed in part (a syntax error's recovery
// skipped part of its text): the line of its first syntax error and the
// digest of the text read then (see Session::textDigest). nullopt for a file
// whose last parse by a load was whole, and for one no load read in part.
struct PartlyParsed {
  long line = 1;
  uint64_t digest = 0;
};
std::optional<PartlyParsed> partlyParsedFile(const std::string& file);
// The files (real names) that unparsedFileLine or partlyParsedFile know.
std::vector<std::string> filesWithTextNeverLoaded();

// The number of syntax errors the parser has queued so far.
long syntaxErrorMark();

// The files (real names) that held a syntax error in a load begun at the
// marks: those the parser recovered in and those it could not parse at all.
struct LoadMarks {
  long syntaxErrors = syntaxErrorMark();
  size_t unparsed = unparsedFileMark();
  // Whether a file of the load held a syntax error.
  bool broken() const {
    return syntaxErrorMark() != syntaxErrors || unparsedFileMark() != unparsed;
  }
  std::set<std::string> brokenFiles() const;
};

// The table `st` (the session's `before`, with the records of the files the
// load read and the classes it gave, `loaded`, merged into its program). A
// load whose files held syntax errors (see LoadMarks) keeps every class that
// parsed; the innermost class around each error is kept as a class refused
// when used, written by no save and changed by no edit
// (SCodeUtil::noteSkippedText). Where the session held such a class before,
// or a class the load left out as its file did not parse, the session's copy
// stays in place instead, and so do the session's records of the files that
// copy is read from, so that a save of an edit of it finds them changed on
// disk.
Session::Symboltable storeLibrary(const Session::Symboltable& before, Session::Symboltable st,
                                  const Absyn::Program& loaded, const LoadMarks& marks);

// Succeed when the name is an existing directory / a regular file.
void existDirectoryFile(const std::string& name);
void existRegularFile(const std::string& name);

}  // namespace ClassLoader

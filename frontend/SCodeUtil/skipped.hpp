// The classes a library load kept although a syntax error's recovery skipped
// part of their text (see SCodeUtil::noteSkippedText): the queries that keep
// such a class from being written to a file or changed by an edit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/SCodeUtil.hpp"
#include "model/Absyn.hpp"

namespace SCodeUtil {

// The classes of the program a load gave (the classes it holds included)
// that stand where its parses noted skipped text, noted as not loaded whole;
// what the parses noted is forgotten then, and so it is by
// forgetPendingSkippedText (a load that failed).
void settleSkippedText(const Absyn::Program& program);
void forgetPendingSkippedText();

// "a syntax error in <file> at line <line> skipped part of its text"
std::string describe(const SkippedText& where);

// Whether any class is noted as not loaded whole.
bool anyNotLoadedWhole();

// Where the class (the node itself, not the classes in it) was noted as not
// loaded whole; nullopt for any other class.
std::optional<SkippedText> notLoadedWholeClass(const Absyn::Class& cls);

// Notes as not loaded whole each class of `after` that stands at the path
// of a class of `before` noted so, where it is another node: a step that
// rebuilds the nodes of classes it does not change (a save giving a class
// the file it was written to, a load placing a class inside one) keeps their
// notes. The classes at the paths `leftOut` (a load's own classes) and in
// them are left as they are.
void keepNotLoadedWhole(const Absyn::Program& before, const Absyn::Program& after,
                        const std::vector<Absyn::Path>& leftOut = {});
// The paths of the program's classes (placed by its within clause).
std::vector<Absyn::Path> classPaths(const Absyn::Program& program);

struct NotLoadedWhole {
  Absyn::Path path;
  SkippedText where;
  std::string fileOnDisk;  // the class's file by its real name (Absyn::classFileOnDisk)
};
// The classes not loaded whole in the class at `path` (itself included) and
// in the program (placed by its within clause), each with its path, in the
// order of the text; empty at once when no class is noted.
std::vector<NotLoadedWhole> notLoadedWhole(const Absyn::Class& cls, const Absyn::Path& path);
std::vector<NotLoadedWhole> notLoadedWhole(const Absyn::Program& program);

}  // namespace SCodeUtil

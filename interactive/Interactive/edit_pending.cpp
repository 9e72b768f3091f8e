// The operations of the model editing interface that the command tables
// call, until that interface lands: each fails, so that its command falls
// through to ordinary evaluation. Remove this file when the editing
// operations are merged.
#include "interactive/Interactive.hpp"

#include "runtime/Union.hpp"

namespace Interactive {

namespace {
// Gives a set of editing operations bodies that do nothing but fail, all through this one helper.
// Because it is marked noreturn, the functions below need no return statement although they
// declare results. That holds only as long as fail() throws: returning from a noreturn function is
// undefined behaviour. Parameters are unnamed because none is read.
[[noreturn]] void editingNotAvailable() { fail(); }
}  // namespace

// edit_modifiers.cpp defines a function of this same signature, so only one of the two files can
// be linked into a program. That one turns a Failure into an "Error" result, whereas here the
// Failure reaches the caller.
std::pair<Absyn::Program, std::string> setParameterValue(const Absyn::ComponentRef&, const Absyn::ComponentRef&,
                                                         const Absyn::Exp&, const Absyn::Program&) {
  editingNotAvailable();
}
// Also defined in edit_modifiers.cpp, with the same consequence for linking.
std::pair<Absyn::Program, std::string> setComponentModifier(const Absyn::ComponentRef&, const Absyn::ComponentRef&,
                                                            const Absyn::ComponentRef&, const Absyn::Modification&,
                                                            const Absyn::Program&) {
  editingNotAvailable();
}
std::pair<Absyn::Program, std::string> addComponent(const std::string&, const Absyn::ComponentRef&,
                                                    const Absyn::ComponentRef&, const std::vector<Absyn::NamedArg>&,
                                                    const Absyn::Program&) {
  editingNotAvailable();
}
std::pair<Absyn::Program, std::string> deleteComponent(const std::string&, const Absyn::ComponentRef&,
                                                       const Absyn::Program&) {
  editingNotAvailable();
}
std::pair<Absyn::Program, std::string> updateComponent(const std::string&, const Absyn::ComponentRef&,
                                                       const Absyn::ComponentRef&, const std::vector<Absyn::NamedArg>&,
                                                       const Absyn::Program&) {
  editingNotAvailable();
}
// The pair is turned round here, with the string before the program, unlike in the functions
// above. The five bool parameters must keep the order of the declaration, since exchanging two of
// them would still compile.
std::pair<std::string, Absyn::Program> setComponentProperties(const Absyn::Path&, const Absyn::ComponentRef&, bool,
                                                              bool, bool, bool, bool, const std::string&,
                                                              const std::vector<bool>&, const std::string&,
                                                              const Absyn::Program&) {
  editingNotAvailable();
}
// Takes the same parameter types as setComponentModifier; the three references can be swapped by
// mistake without a compile error.
std::pair<Absyn::Program, std::string> setExtendsModifierValue(const Absyn::ComponentRef&, const Absyn::ComponentRef&,
                                                               const Absyn::ComponentRef&, const Absyn::Modification&,
                                                               const Absyn::Program&) {
  editingNotAvailable();
}
std::pair<std::string, Absyn::Program> addConnection(const Absyn::ComponentRef&, const Absyn::ComponentRef&,
                                                     const Absyn::ComponentRef&, const std::vector<Absyn::NamedArg>&,
                                                     const Absyn::Program&) {
  editingNotAvailable();
}
std::pair<std::string, Absyn::Program> deleteConnection(const Absyn::ComponentRef&, const Absyn::ComponentRef&,
                                                        const Absyn::ComponentRef&, const Absyn::Program&) {
  editingNotAvailable();
}
std::pair<Absyn::Program, std::string> setClassComment(const Absyn::ComponentRef&, const std::string&,
                                                       const Absyn::Program&) {
  editingNotAvailable();
}
std::pair<Absyn::Program, std::string> setComponentComment(const Absyn::ComponentRef&, const Absyn::ComponentRef&,
                                                           const std::string&, const Absyn::Program&) {
  editingNotAvailable();
}
std::pair<Absyn::Program, std::string> setConnectionComment(const Absyn::ComponentRef&, const Absyn::ComponentRef&,
                                                            const Absyn::ComponentRef&, const std::string&,
                                                            const Absyn::Program&) {
  editingNotAvailable();
}
// Returns a bare program with no status text, so a Failure is the only way for it to report that
// nothing was done.
Absyn::Program addClassAnnotation(const Absyn::ComponentRef&, const std::vector<Absyn::NamedArg>&,
                                  const Absyn::Program&) {
  editingNotAvailable();
}
std::pair<std::string, Absyn::Program> setSourceFile(const Absyn::ComponentRef&, const std::string&,
                                                     const Absyn::Program&) {
  editingNotAvailable();
}
std::pair<std::string, Absyn::Program> deleteClass(const Absyn::Path&, const Absyn::Program&) {
  editingNotAvailable();
}
// The program comes first in the parameters but second in the result. edit_rename.cpp defines this
// function and renameComponent too, so it cannot be linked together with these bodies.
std::pair<std::string, Absyn::Program> renameClass(const Absyn::Program&, const Absyn::ComponentRef&,
                                                   const Absyn::ComponentRef&) {
  editingNotAvailable();
}
// The implementation in edit_rename.cpp answers a Failure with "error" and the unchanged program;
// here the caller has to catch it.
std::pair<std::string, Absyn::Program> renameComponent(const Absyn::Program&, const Absyn::ComponentRef&,
                                                       const Absyn::ComponentRef&, const Absyn::ComponentRef&) {
  editingNotAvailable();
}
// The three results are produced together or not at all: on failure the caller keeps the file list
// and program it passed in, both being const references.
std::tuple<std::string, std::vector<LoadedFile>, Absyn::Program> checkLoadedFiles(const std::string&,
                                                                                  const std::vector<LoadedFile>&,
                                                                                  const Absyn::Program&, bool) {
  editingNotAvailable();
}

}  // namespace Interactive

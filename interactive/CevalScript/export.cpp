// The two exports of a model's equation system: dumpXMLDAE writes it as an
// XML document, exportDAEtoMatlab (getIncidenceMatrix) as a matrix script
// with its incidence matrix.
#include "backend/DAELow.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "codegen/SimCodegen.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "interactive/DAEQuery.hpp"
#include "interactive/XMLDump.hpp"
#include "model/DAEUtil.hpp"
#include "platform/System.hpp"

namespace CevalScript::detail {

namespace {

// Goes back to the directory the command started in, however it ends.
class BackToDirectory {
 public:
  BackToDirectory() : dir_(System::pwd()) {}
  ~BackToDirectory() {
    // A destructor is noexcept by default, so a Failure leaving it would end the program; it is
    // swallowed here instead.
    try {
      System::cd(dir_);
    } catch (const Failure&) {
    }
  }
  BackToDirectory(const BackToDirectory&) = delete;
  BackToDirectory& operator=(const BackToDirectory&) = delete;

 private:
  std::string dir_;
};

// Sets the elimination level back, however the lowering ends.
class RestoreEliminationLevel {
 public:
  // The constructor only remembers the level. The caller sets the new one afterwards, while the
  // guard is already in place.
  RestoreEliminationLevel() : level_(ZubOptions::eliminationLevel()) {}
  ~RestoreEliminationLevel() { ZubOptions::setEliminationLevel(level_); }
  RestoreEliminationLevel(const RestoreEliminationLevel&) = delete;
  RestoreEliminationLevel& operator=(const RestoreEliminationLevel&) = delete;

 private:
  long level_;
};

// Every occurrence of what replaced by with, scanning once.
std::string replaceAll(const std::string& text, const std::string& what, const std::string& with) {
  std::string out;
  size_t from = 0;
  // The search resumes behind each match, so inserted text is never searched again, even if it
  // contains the searched text. The searched text must not be empty: from would then stay where it
  // is and the loop would not end.
  for (size_t at; (at = text.find(what, from)) != std::string::npos; from = at + what.size()) {
    out.append(text, from, at - from);
    out += with;
  }
  out.append(text, from, std::string::npos);
  return out;
}

}  // namespace

// Takes exactly eight arguments: 0 is the class, 1 a flag, 2 to 5 go to the XML writer as they
// are, 6 is the file prefix and 7 chooses the temporary directory. The flag at 1 must be a literal
// Boolean, as it is matched and not evaluated, while argument 7 may be an expression.
std::tuple<Env::Cache, Interactive::Symboltable, std::string, std::string> dumpXMLDAE(const Command& c) {
  if (c.args.size() != 8) fail();
  const Absyn::Path& path = classArg(c, 0);
  const auto* asInSimulationCode = c.args[1].is<DAE::BCONST>();
  if (!asInSimulationCode) fail();
  ErrorQueue::getMessagesStr();
  auto [cache0, v, table] = Ceval::ceval(c.cache, c.env, c.args[7], true, c.st, std::nullopt, c.mode);
  const auto* toTemp = v.is<Values::BOOL>();
  if (!toTemp || !table) fail();
  const Interactive::Symboltable st = *table;
  // The guard comes before the change of directory, so it records the starting one. It lives to
  // the end of the function, so a relative file name below is written in the directory chosen
  // here.
  BackToDirectory back;
  changeToTempDirectory(toTemp->boolean);
  const Command evaluated{cache0, c.env, c.args, st, c.mode};
  auto [cache1, prefix] = extractFilePrefix(evaluated, c.args[6]);
  const SCode::Program simplified = totalSCodeProgram(path, c.st);
  Inst::EnvDaeResult inst = Inst::instantiateClass(cache1, InstanceHierarchy::emptyInstHierarchy, simplified, path);
  const DAE::DAElist dae = DAEUtil::transformIfEqToExpr(inst.dae, false);
  const DAELow::DAELow dlow = DAELow::lower(dae, true, true);
  const DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(dlow);
  const DAELow::IncidenceMatrixT mt = DAELow::transposeMatrix(m);
  // Matching may reduce the index and so change the system. From here on the matched system and
  // its matrices are used, no longer the ones passed in.
  const DAELow::MatchingResult matched = DAELow::matchingAlgorithm(
      dlow, m, mt,
      DAELow::MatchingOptions{DAELow::IndexReductionChoice::WITH_INDEX_REDUCTION, DAELow::SizeCheckChoice::CHECK_SIZES,
                              DAELow::RematchChoice::REMATCH});
  DAELow::DAELow dumped = matched.dlow;
  // With the flag set, the translated system with calculated values is dumped; otherwise the
  // matched one is dumped as it is.
  if (asInSimulationCode->value) {
    DAELow::strongComponents(matched.m, matched.mt, matched.ass1, matched.ass2);
    dumped = DAELow::calculateValues(DAELow::translateDae(matched.dlow));
  }
  const std::string file = prefix + ".xml";
  const std::vector<Absyn::Path> functionPaths = SimCodegen::getCalledFunctions(dae, dumped);
  const std::vector<DAE::Element> functions = SimCodegen::generateFunctions2(simplified, functionPaths);
  // The XML writer prints into the shared buffer. It is emptied first so that the text taken from
  // it is the document alone, and again afterwards, also on failure, so that no XML ends up in
  // later output.
  PrintBuffer::clear();
  std::string xml;
  try {
    // The solving information is that of the written system: its equations
    // and variables, analysed before the translation renamed them.
    XMLDump::dumpDAELow(dumped, functionPaths, functions, c.args[2], c.args[3], c.args[4], c.args[5], &matched.dlow);
    xml = PrintBuffer::contents();
  } catch (const Failure&) {
    PrintBuffer::clear();
    throw;
  }
  PrintBuffer::clear();
  System::writeFile(file, xml);
  return {inst.cache, st, xml, "The model has been dumped to xml file: " + file};
}

// Lowers the model without elimination and writes its incidence matrix to a file. The reply names
// that file, and the symbol table goes back unchanged.
Answer getIncidenceMatrix(const Command& c, const Absyn::Path& path, const DAE::Exp& prefixExp) {
  auto [cache1, prefix] = extractFilePrefix(c, prefixExp);
  const SCode::Program simplified = totalSCodeProgram(path, c.st);
  Inst::EnvDaeResult inst = Inst::instantiateClass(cache1, InstanceHierarchy::emptyInstHierarchy, simplified, path);
  const DAE::DAElist dae = DAEUtil::transformIfEqToExpr(inst.dae, false);
  // The lambda limits the guard's scope to the lowering: the former level is back before the
  // matrix is written, and also if lowering fails.
  const DAELow::DAELow dlow = [&] {
    RestoreEliminationLevel restore;
    ZubOptions::setEliminationLevel(0);
    return DAELow::lower(dae, false, false);
  }();
  // The flat model's lines, each a text of the closing cell array.
  const std::string flat = replaceAll(DAEQuery::quote(DAEUtil::dumpStr(dae)), "\n", "%##%");
  // Each marker becomes the end of one quoted text and the start of the next. The lines "a;" and
  // "b;" arrive as a;%##%b; and give OldEqStr={'a;','b;'}; while a line break at the very end adds
  // an empty last text.
  const std::string closing = "OldEqStr={'" + replaceAll(flat, "%##%", "','") + "'};";
  const std::string file = DAEQuery::writeIncidenceMatrix(dlow, prefix, closing);
  return {inst.cache, Values::STRING{"The equation system was dumped to Matlab file:" + file}, c.st};
}

}  // namespace CevalScript::detail

// The parse entry points: the only ways in which Modelica text enters the
// compiler. Each runs the Modelica lexer, one parser and the tree walker over
// a file or a text and returns the walker's value.
//
// The file entry points queue their errors in the error queue and fail; the
// text entry points never fail and answer with a reply text, "Ok" or an error
// description.
#pragma once

#include "frontend/Absyn.hpp"
#include "interactive/Interactive.hpp"
#include "parser/MyAST.hpp"

#include <string>
#include <utility>

namespace Parser {

// Does nothing: the module has no constants.
void initModule();

// A Modelica file into its program; a name ending in ".mof" is read as a flat
// Modelica file. Fails, with the reasons in the error queue (failures of the
// character stream and of the walk are written on standard error), when the
// file cannot be opened or does not parse. Debug flags: "parsedebug",
// "parsedump", "parseonly" (the empty program, nothing walked).
Absyn::Program parseFile(const std::string& fileName);
// A script file of interactive statements. Fails as parseFile does.
Interactive::InteractiveStmts parseExpFile(const std::string& fileName);
// A program text. Never fails: the reply is "Ok", or an error text and the
// program an empty handle.
std::pair<Absyn::Program, std::string> parseString(const std::string& text);
// An interactive-input text. Never fails: the reply is "Ok", or an error text
// and the statements empty.
std::pair<Interactive::InteractiveStmts, std::string> parseExpString(const std::string& text);

// The name of the file being parsed, exactly as the caller passed it; the
// walker copies it into the source records. Empty when no file is parsed and
// while a text is parsed: every entry point restores the previous name when
// it returns.
const std::string& current_file_name();
// Whether the file being parsed cannot be opened for writing.
bool current_file_read_only();
void set_current_file_name(const std::string& name);
void set_current_file_read_only(bool readOnly);
// Back to the state at program start (tests).
void resetState();

}  // namespace Parser

#include "parser/Parser.hpp"

#include "flat_modelica_parser.hpp"
#include "modelica_expression_parser.hpp"
#include "modelica_lexer.hpp"
#include "modelica_parser.hpp"
#include "parser/ParseInput.hpp"
#include "base/ParsePool.hpp"
#include "parser/flat_modelica_lexer.hpp"
#include "parser/modelica_tree_parser.hpp"
#include "parser/parse_tree_dumper.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"

#include <antlr/ANTLRException.hpp>
#include <antlr/ASTFactory.hpp>
#include <antlr/CharStreamException.hpp>
#include <antlr/MismatchedTokenException.hpp>
#include <antlr/NoViableAltException.hpp>
#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStreamException.hpp>
#include <antlr/TokenStreamRecognitionException.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <cstdlib>
#include <ctime>

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace Parser {

namespace {

struct State {
  std::string fileName, absolute;
  bool readOnly = false;
};

std::pair<ReadObserver, void*>& readObserver() {
  static std::pair<ReadObserver, void*> observer{nullptr, nullptr};
  return observer;
}

void showRead(const std::string& absolute, const std::string& text) {
  const auto [observer, context] = readObserver();
  if (observer) observer(context, absolute, text);
}

// The real name of the file: absolute, with no "." or ".." parts, repeated
// slashes or links in it, so that two spellings of one file give one name
// (a library path entry with a trailing slash, a name through ".."). A file
// that does not resolve keeps its name with the working directory in front
// when it is relative.
std::string absoluteName(const std::string& name) {
  if (name.empty()) return name;
  if (char* real = ::realpath(name.c_str(), nullptr)) {
    std::string resolved(real);
    std::free(real);
    return resolved;
  }
  if (name.front() == '/') return name;
  std::string dir(4096, '\0');
  while (::getcwd(dir.data(), dir.size()) == nullptr) {
    if (errno != ERANGE) return name;
    dir.resize(dir.size() * 2);
  }
  dir.resize(std::char_traits<char>::length(dir.c_str()));
  return dir + (dir.size() > 1 ? "/" : "") + name;
}

State& state() {
  static State s;
  return s;
}

// One thing a detached parse would have done to the error queue or to
// standard error, kept in order.
struct Event {
  bool isText = false;
  std::string text;  // written to standard error
  long id = 0;
  std::string type, severity, templ;
  std::vector<std::string> tokens;
  long startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
  bool readOnly = false;
  std::string fileName;
};

}  // namespace

struct DetachedParse {
  std::string fileName, absolute;
  std::string text;
  bool readOnly = false;
  // The parse must be done again on the compiler thread: it would have
  // written something that depends on process-wide state (a walk error with
  // its tree dump), or it ran out of its stack or failed unexpectedly.
  bool repeat = false;
  std::optional<Absyn::Program> program;  // empty: the parse failed
  std::vector<Event> events;
  std::ostringstream err;  // standard-error text not yet in `events`

  void flushText() {
    if (err.tellp() <= 0) return;
    Event e;
    e.isText = true;
    e.text = err.str();
    events.push_back(std::move(e));
    err.str("");
  }
};

namespace {

// The detached parse running on this thread, if any.
thread_local DetachedParse* detached = nullptr;

struct StackLimitReached {};

// Keeps current_file_name for the span of one parse and puts the previous
// name back on every exit, so that no class parsed later is attributed to a
// file it does not come from.
class FileNameScope {
 public:
  explicit FileNameScope(const std::string& name, std::string absolute = "")
      : saved_(state().fileName), savedAbsolute_(state().absolute) {
    state().fileName = name;
    state().absolute = std::move(absolute);
  }
  ~FileNameScope() {
    state().fileName = saved_;
    state().absolute = savedAbsolute_;
  }
  FileNameScope(const FileNameScope&) = delete;
  FileNameScope& operator=(const FileNameScope&) = delete;

 private:
  std::string saved_, savedAbsolute_;
};

void queueSource(long id, const std::string& type, const std::string& templ, const std::string& token, long line,
                 long column, const std::string& fileName) {
  addSourceMessage(id, type, "Error", templ, {token}, line, column, line, column, false, fileName);
}

// The report of an exception raised while a file is parsed (and, for a script,
// walked). The lexer gives the position of lexical errors.
void reportFileParseError(std::exception_ptr error, const antlr::CharScanner& lexer, const std::string& fileName) {
  try {
    std::rethrow_exception(error);
  } catch (const antlr::CharStreamException&) {
    warningStream() << "Lexical error. CharStreamException. " << std::endl;
  } catch (const antlr::TokenStreamRecognitionException&) {
    queueSource(1, "SYNTAX", "Syntax error near: %s", lexer.getText(), lexer.getLine(), lexer.getColumn(), fileName);
  } catch (const antlr::RecognitionException& e) {
    queueSource(2, "GRAMMAR", "Parse error: %s", e.getMessage(), e.getLine(), e.getColumn(), fileName);
  } catch (const antlr::TokenStreamException& e) {
    queueSource(2, "GRAMMAR", "Parse error: %s", e.getMessage(), 0, 0, fileName);
  } catch (const antlr::ANTLRException& e) {
    queueSource(63, "TRANSLATION", "Internal error %s", "while parsing:" + e.getMessage(), 0, 0, fileName);
  } catch (const std::exception&) {
    queueSource(63, "TRANSLATION", "Internal error %s", "while parsing:", 0, 0, fileName);
  }
}

// The whole text of a file that can be parsed: a regular file that opens for
// reading. A read error ends the text where it happens, as the end of input.
// A UTF-8 byte-order mark that many editors write first is no part of the
// text; anywhere else those bytes are read as any others.
bool readForParsing(const std::string& fileName, std::string& text) {
  struct stat st;
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text.clear();
  if (st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return true;
}

void reportUnopenable(const std::string& fileName) {
  add_message(85, "TRANSLATION", "Error", "Error opening file %s", {fileName});
}

bool isFlatFileName(const std::string& fileName) {
  return fileName.size() >= 4 && fileName.compare(fileName.size() - 4, 4, ".mof") == 0;
}

Absyn::Program emptyProgram() {
  return Absyn::PROGRAM{{}, Absyn::TOP{}, Absyn::TIMESTAMP{0.0, 0.0}};
}

// The walk of a file's program, with the walker's errors written to standard
// error. Fails when the walk fails or yields no program.
Absyn::Program walkProgramFile(RefMyAST tree, antlr::ASTFactory& factory) {
  modelica_tree_parser walker;
  modelica_tree_parser::init_ast_factory(factory);
  walker.setASTFactory(&factory);
  Absyn::Program program;
  try {
    program = walker.stored_definition(antlr::RefAST(tree));
  } catch (const antlr::ANTLRException&) {
    // The report dumps the tree through the dumper's process-wide state: a
    // detached parse leaves it to the compiler thread.
    if (detached == nullptr) throw;
    detached->repeat = true;
    fail();
  }
  if (program.empty()) fail();
  return program;
}

Absyn::Program walkProgramFileReporting(RefMyAST tree, antlr::ASTFactory& factory) {
  try {
    return walkProgramFile(tree, factory);
  } catch (const antlr::NoViableAltException& e) {
    std::cerr << "1 Error walking AST while building KEL data: " << e.getMessage() << " AST:" << std::endl;
    parse_tree_dumper(std::cerr).dump(e.node);
    fail();
  } catch (const antlr::MismatchedTokenException& e) {
    if (e.node) {
      std::cerr << "2 Error walking AST while  building KEL data: " << e.getMessage() << " AST:" << std::endl;
      parse_tree_dumper(std::cerr).dump(e.node);
    } else {
      std::cerr << "3 Error walking AST while  building KEL data: " << e.getMessage() << " AST: == NULL" << std::endl;
    }
    fail();
  } catch (const antlr::ANTLRException& e) {
    // Any other error of the walk also fails the call, with its text.
    std::cerr << "Error walking AST while building KEL data: " << e.getMessage() << std::endl;
    fail();
  }
}

}  // namespace

void initModule() {}

const std::string& current_file_name() { return detached != nullptr ? detached->fileName : state().fileName; }
std::string absoluteFileName(const std::string& name) { return absoluteName(name); }
const std::string& current_file_absolute() { return detached != nullptr ? detached->absolute : state().absolute; }

std::pair<ReadObserver, void*> setReadObserver(ReadObserver observer, void* context) {
  return std::exchange(readObserver(), std::pair<ReadObserver, void*>{observer, context});
}
bool current_file_read_only() { return detached != nullptr ? detached->readOnly : state().readOnly; }
void set_current_file_name(const std::string& name) { state().fileName = name; }
void set_current_file_read_only(bool readOnly) { state().readOnly = readOnly; }
void resetState() {
  state() = State();
  parse_tree_dumper::resetState();
}

namespace {

// The syntax tree of a file's text, lexed and parsed with the given lexer
// and parser, or an empty handle after a reported syntax error.
template <class Lexer, class Grammar>
RefMyAST parseTree(const std::string& fileName, const std::string& text, antlr::ASTFactory& factory) {
  // Of the lexer's final class, which the parser then calls directly.
  auto lexer = std::make_unique<parse_input::MemoryLexer<Lexer>>(text.data(), text.size());
  lexer->setFilename(fileName);
  try {
    parse_input::BufferedParser<Grammar> parser(*lexer);
    Grammar::init_ast_factory(factory);
    parser.setASTFactory(&factory);
    parser.stored_definition();
    return RefMyAST(parser.getAST());
  } catch (const antlr::ANTLRException&) {
    reportFileParseError(std::current_exception(), *lexer, fileName);
  } catch (const std::exception&) {
    reportFileParseError(std::current_exception(), *lexer, fileName);
  }
  return RefMyAST();
}

// Parses and walks the text of a file (steps shared by parseFile and the
// detached parse). Fails as parseFile does.
Absyn::Program parseText(const std::string& fileName, const std::string& text, bool flat, bool debug, bool dump,
                         bool parseOnly) {
  ParsePool::Scope pool;
  antlr::ASTFactory factory("MyAST", MyAST::factory);
  RefMyAST tree = flat ? parseTree<flat_modelica_lexer, flat_modelica_parser>(fileName, text, factory)
                       : parseTree<modelica_lexer, modelica_parser>(fileName, text, factory);
  if (debug) std::cerr << "Parsing of: [" << fileName << "] complete. Starting to traverse ast." << std::endl;
  if (!tree) fail();
  if (dump) parse_tree_dumper(std::cout).dump(antlr::RefAST(tree));
  if (parseOnly) return emptyProgram();

  Absyn::Program program = walkProgramFileReporting(tree, factory);
  if (debug) std::cout << "Build done" << std::endl;
  // Nothing refers to the tree any more: it goes with its pool's memory.
  if (pool.dropAtEnd()) tree.forget();
  return program;
}

bool readOnlyFile(const std::string& fileName) { return ::access(fileName.c_str(), W_OK) != 0; }

}  // namespace

Absyn::Program parseFile(const std::string& fileName) {
  const bool debug = ZubOptions::debugFlag("parsedebug");
  const bool dump = ZubOptions::debugFlag("parsedump");
  const bool parseOnly = ZubOptions::debugFlag("parseonly");
  if (debug) std::cerr << "Starting parsing of file:" << fileName << std::endl;
  FileNameScope scope(fileName, absoluteName(fileName));

  const bool flat = isFlatFileName(fileName);
  if (debug && flat) std::cerr << "File:" << fileName << " is a flat Modelica file." << std::endl;
  state().readOnly = readOnlyFile(fileName);
  if (debug && state().readOnly) std::cerr << "File:" << fileName << " is read-only." << std::endl;

  std::string text;
  if (!readForParsing(fileName, text)) {
    reportUnopenable(fileName);
    fail();
  }
  showRead(state().absolute, text);
  return parseText(fileName, text, flat, debug, dump, parseOnly);
}

bool parseDebugFlagSet() {
  return ZubOptions::debugFlag("parsedebug") || ZubOptions::debugFlag("parsedump") ||
         ZubOptions::debugFlag("parseonly");
}

std::shared_ptr<DetachedParse> parseFileDetached(const std::string& fileName) {
  auto parsed = std::make_shared<DetachedParse>();
  parsed->fileName = fileName;
  parsed->absolute = absoluteName(fileName);
  parsed->readOnly = readOnlyFile(fileName);
  // A file that does not open is reported by the compiler thread.
  if (!readForParsing(fileName, parsed->text)) {
    parsed->repeat = true;
    return parsed;
  }
  DetachedParse* const previous = detached;
  detached = parsed.get();
  try {
    parsed->program = parseText(fileName, parsed->text, isFlatFileName(fileName), false, false, false);
  } catch (const Failure&) {
  } catch (...) {
    parsed->repeat = true;
  }
  detached = previous;
  parsed->flushText();
  if (parsed->repeat) {
    parsed->program.reset();
    parsed->events.clear();
  }
  return parsed;
}

Absyn::Program parseFileWith(const std::string& fileName, const std::shared_ptr<DetachedParse>& parsed) {
  if (!parsed || parsed->repeat || parsed->fileName != fileName || parseDebugFlagSet()) return parseFile(fileName);
  // The file as parseFile would find it now.
  const bool readOnly = readOnlyFile(fileName);
  std::string text;
  if (readOnly != parsed->readOnly || !readForParsing(fileName, text) || text != parsed->text ||
      parsed->absolute != absoluteName(fileName))
    return parseFile(fileName);
  state().readOnly = readOnly;
  showRead(parsed->absolute, text);
  for (const Event& e : parsed->events) {
    if (e.isText)
      std::cerr << e.text << std::flush;
    else
      add_source_message(e.id, e.type, e.severity, e.templ, e.tokens, e.startLine, e.startColumn, e.endLine,
                         e.endColumn, e.readOnly, e.fileName);
  }
  if (!parsed->program) fail();
  // The walk stamps a program with the time it is built; taken now, it is
  // stamped now, as a parse here would stamp it.
  const Absyn::PROGRAM& p = parsed->program->as<Absyn::PROGRAM>();
  return Absyn::PROGRAM{p.classes, p.within_,
                        Absyn::TIMESTAMP{p.globalBuildTimes.lastBuildTime, static_cast<double>(std::time(nullptr))}};
}

const Absyn::Program* detachedProgram(const DetachedParse& parsed) {
  return parsed.program ? &*parsed.program : nullptr;
}

void setDetachedStackLimit(uintptr_t lowest) { detail::detachedStackLimit = lowest; }

void detail::detachedStackLimitReached() {
  // Only a detached parse has a limit; its entry point catches this.
  throw StackLimitReached();
}

void addSourceMessage(long id, const std::string& type, const std::string& severity, const std::string& templ,
                      const std::vector<std::string>& tokens, long startLine, long startColumn, long endLine,
                      long endColumn, bool readOnly, const std::string& fileName) {
  if (detached == nullptr) {
    add_source_message(id, type, severity, templ, tokens, startLine, startColumn, endLine, endColumn, readOnly,
                       fileName);
    return;
  }
  detached->flushText();
  Event e;
  e.id = id;
  e.type = type;
  e.severity = severity;
  e.templ = templ;
  e.tokens = tokens;
  e.startLine = startLine;
  e.startColumn = startColumn;
  e.endLine = endLine;
  e.endColumn = endColumn;
  e.readOnly = readOnly;
  e.fileName = fileName;
  detached->events.push_back(std::move(e));
}

std::ostream& warningStream() { return detached != nullptr ? static_cast<std::ostream&>(detached->err) : std::cerr; }

Absyn::InteractiveStmts parseExpFile(const std::string& fileName) {
  const bool dump = ZubOptions::debugFlag("parsedump");
  state().readOnly = false;
  std::string text;
  if (!readForParsing(fileName, text)) {
    reportUnopenable(fileName);
    fail();
  }
  FileNameScope scope(fileName);
  ParsePool::Scope pool;
  parse_input::MemoryLexer<modelica_lexer> lexer(text.data(), text.size());
  lexer.setFilename(fileName);
  parse_input::BufferedParser<modelica_expression_parser> parser(lexer);
  Absyn::InteractiveStmts result{{}, false};
  try {
    antlr::ASTFactory factory("MyAST", MyAST::factory);
    modelica_expression_parser::init_ast_factory(factory);
    parser.setASTFactory(&factory);
    parser.interactive_statements();
    RefMyAST tree = RefMyAST(parser.getAST());
    if (!tree) fail();
    if (dump) parse_tree_dumper(std::cerr).dump(antlr::RefAST(tree));
    modelica_tree_parser walker;
    modelica_tree_parser::init_ast_factory(factory);
    walker.setASTFactory(&factory);
    result = walker.interactive_statements(antlr::RefAST(tree));
    if (dump) std::cerr << "Build done" << std::endl;
  } catch (const antlr::ANTLRException&) {
    reportFileParseError(std::current_exception(), lexer, fileName);
    fail();
  } catch (const std::exception&) {
    reportFileParseError(std::current_exception(), lexer, fileName);
    fail();
  }
  return result;
}

bool isKeyword(const std::string& word) {
  // The lexer's own table, read once from a lexer of no text.
  struct Words : modelica_lexer {
    explicit Words(std::istream& in) : modelica_lexer(in) {}
    std::set<std::string> all() const {
      std::set<std::string> words;
      for (const auto& entry : literals) words.insert(entry.first);
      return words;
    }
  };
  static const std::set<std::string> words = [] {
    std::istringstream none;
    return Words(none).all();
  }();
  return words.count(word) > 0;
}

std::pair<Absyn::Program, std::string> parseString(const std::string& text) {
  const bool dump = ZubOptions::debugFlag("parsedump");
  std::ostringstream reply;
  std::istringstream in(text);
  state().readOnly = false;
  FileNameScope scope("");
  modelica_lexer lexer(in);
  modelica_parser parser(lexer);
  Absyn::Program program;
  ErrorQueue::watchSyntaxErrors();
  try {
    antlr::ASTFactory factory("MyAST", MyAST::factory);
    modelica_parser::init_ast_factory(factory);
    parser.setASTFactory(&factory);
    parser.stored_definition();
    RefMyAST tree = RefMyAST(parser.getAST());
    if (!tree) return {Absyn::Program(), "Internal error: parse tree null"};
    if (dump) parse_tree_dumper(std::cerr).dump(antlr::RefAST(tree));
    modelica_tree_parser walker;
    modelica_tree_parser::init_ast_factory(factory);
    walker.setASTFactory(&factory);
    program = walker.stored_definition(antlr::RefAST(tree));
    if (dump) std::cerr << "Build done" << std::endl;
  } catch (const antlr::RecognitionException& e) {
    reply << "[" << e.getLine() << ":" << e.getColumn() << "]: error: " << e.getMessage() << "\n";
    return {Absyn::Program(), reply.str()};
  } catch (const antlr::CharStreamException&) {
    return {Absyn::Program(), "[-,-]: internal error: lexical error"};
  } catch (const antlr::TokenStreamException&) {
    reply << "[" << lexer.getLine() << ":" << lexer.getColumn() << "]: error: illegal token\n";
    return {Absyn::Program(), reply.str()};
  } catch (const antlr::ANTLRException& e) {
    reply << "[-,-]: internal error: " << e.getMessage() << "\n";
    return {Absyn::Program(), reply.str()};
  } catch (const std::exception& e) {
    reply << "[-,-]: internal error: " << e.what() << "\n";
    return {Absyn::Program(), reply.str()};
  }
  // A syntax error the parser recovered from dropped part of the text: the
  // caller must not take the rest for the whole.
  if (const auto recovered = ErrorQueue::firstWatchedSyntaxError()) {
    reply << "[" << recovered->startLine << ":" << recovered->startColumn << "]: error: " << recovered->text()
          << "\n";
    return {Absyn::Program(), reply.str()};
  }
  return {program, "Ok"};
}

std::pair<Absyn::InteractiveStmts, std::string> parseExpString(const std::string& text) {
  const bool dump = ZubOptions::debugFlag("parsedump");
  std::ostringstream reply;
  state().readOnly = false;
  FileNameScope scope("");
  Absyn::InteractiveStmts result{{}, false};
  try {
    std::istringstream in(text);
    modelica_lexer lexer(in);
    modelica_expression_parser parser(lexer);
    antlr::ASTFactory factory("MyAST", MyAST::factory);
    modelica_expression_parser::init_ast_factory(factory);
    parser.setASTFactory(&factory);
    parser.interactive_statements();
    RefMyAST tree = RefMyAST(parser.getAST());
    if (!tree) return {Absyn::InteractiveStmts{{}, false}, "parse tree null"};
    if (dump) std::cerr << "parsedump not implemented for interactiveStmt yet" << std::endl;
    modelica_tree_parser walker;
    modelica_tree_parser::init_ast_factory(factory);
    walker.setASTFactory(&factory);
    result = walker.interactive_statements(antlr::RefAST(tree));
    if (dump) std::cerr << "Build done" << std::endl;
  } catch (const antlr::ANTLRException& e) {
    reply << "[-,-]: internal error: " << e.getMessage() << "\n";
    return {Absyn::InteractiveStmts{{}, false}, reply.str()};
  } catch (const std::exception& e) {
    reply << "[-,-]: internal error: " << e.what() << "\n";
    return {Absyn::InteractiveStmts{{}, false}, reply.str()};
  }
  return {result, "Ok"};
}

void reportUnopenableFile(const std::string& fileName) { reportUnopenable(fileName); }

}  // namespace Parser

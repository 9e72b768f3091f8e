// The C function text record: building, combining and printing, the module
// constants and the growing form the generators append to.
#include "codegen/Codegen.hpp"

#include "model/Exp.hpp"
#include "codegen/Codegen/internal.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"

namespace Codegen {

// Lives on the heap with no owner to delete it, so no destructor runs for it at program exit. It
// is also what cMergeFns returns for an empty list.
const CFunction& cEmptyFunction = *new CFunction(C_DEFINITION{});
// isSimulationContext holds for this context and for extContext, but not for funContext. All three
// start outside any loop.
const Context& simContext = *new Context{SIM_CODE{true}, ExpMode::MODE_NORMAL, OUTSIDE_LOOP{}};
const Context& funContext = *new Context{FUNC_CODE{}, ExpMode::MODE_NORMAL, OUTSIDE_LOOP{}};
const Context& extContext = *new Context{SIM_CODE{true}, ExpMode::MODE_EXTERNAL, OUTSIDE_LOOP{}};

void initModule() {
  static bool done = false;
  if (done) return;
  // Set before the two calls, so a call that comes back here while they run returns at once.
  done = true;
  ::Exp::initModule();
  ModUtil::initModule();
}

namespace {

// The builders below reach their function through this accessor, so they work on a C_DEFINITION
// and not on a C_EXTERNAL.
const C_DEFINITION& def(const CFunction& fn) { return fn.as<C_DEFINITION>(); }

// The two lists must be different objects: a vector cannot insert a range of itself. The builders
// keep to this by appending to a fresh copy, which also makes merging a function with itself
// valid.
void appendList(std::vector<std::string>& to, const std::vector<std::string>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

CFunction cMakeFunction(const std::string& returnType, const std::string& name,
                        const std::vector<std::string>& returnStructLines,
                        const std::vector<std::string>& argumentDecls) {
  // The four empty lists are, in order, variable declarations, init lines, statements and cleanup
  // lines.
  return C_DEFINITION{returnType, name, returnStructLines, argumentDecls, {}, {}, {}, {}};
}

// Like the other builders here, it changes a copy and leaves fn as it was, so the caller must keep
// the returned value.
CFunction cAddVariables(const CFunction& fn, const std::vector<std::string>& lines) {
  C_DEFINITION d = def(fn);
  appendList(d.variableDecls, lines);
  return d;
}
CFunction cAddInits(const CFunction& fn, const std::vector<std::string>& lines) {
  C_DEFINITION d = def(fn);
  appendList(d.initLines, lines);
  return d;
}
CFunction cAddStatements(const CFunction& fn, const std::vector<std::string>& lines) {
  C_DEFINITION d = def(fn);
  appendList(d.statementLines, lines);
  return d;
}
CFunction cAddCleanups(const CFunction& fn, const std::vector<std::string>& lines) {
  C_DEFINITION d = def(fn);
  appendList(d.cleanupLines, lines);
  return d;
}
CFunction cPrependStatements(const CFunction& fn, const std::vector<std::string>& lines) {
  C_DEFINITION d = def(fn);
  // The new lines keep their own order: adding {a, b} before {c} gives {a, b, c}.
  d.statementLines.insert(d.statementLines.begin(), lines.begin(), lines.end());
  return d;
}
// The joined order is the one printFunction uses, declarations, inits, statements, so a variable
// is still declared before the lines that use it. Cleanup lines stay in their own section.
CFunction cMoveDeclsAndInitsToStatements(const CFunction& fn) {
  C_DEFINITION d = def(fn);
  std::vector<std::string> s = d.variableDecls;
  appendList(s, d.initLines);
  appendList(s, d.statementLines);
  d.statementLines = std::move(s);
  d.variableDecls.clear();
  d.initLines.clear();
  return d;
}
CFunction cMoveStatementsToInits(const CFunction& fn) {
  C_DEFINITION d = def(fn);
  // Statements go after the inits already there, so the printed order of the lines does not
  // change.
  appendList(d.initLines, d.statementLines);
  d.statementLines.clear();
  return d;
}
// Only the statements come inside the braces; declarations, inits and cleanups stay outside. After
// cMoveDeclsAndInitsToStatements the block holds its own declarations as well.
CFunction cAddBlockAroundStatements(const CFunction& fn) {
  C_DEFINITION d = def(fn);
  d.statementLines.insert(d.statementLines.begin(), "{");
  d.statementLines.push_back("}");
  return d;
}
// The result keeps the return type, name, structure lines and arguments of f1; those of f2 are
// dropped. Sections are joined one by one, so the init lines of f2 come before the statements of
// f1.
CFunction cMergeFn(const CFunction& f1, const CFunction& f2) {
  C_DEFINITION d = def(f1);
  const C_DEFINITION& e = def(f2);
  appendList(d.variableDecls, e.variableDecls);
  appendList(d.initLines, e.initLines);
  appendList(d.statementLines, e.statementLines);
  appendList(d.cleanupLines, e.cleanupLines);
  return d;
}
// Gives the same result as applying cMergeFn from left to right, but copies only the first
// function instead of the growing result at each step.
CFunction cMergeFns(const std::vector<CFunction>& fns) {
  if (fns.empty()) return cEmptyFunction;
  for (const CFunction& f : fns) def(f);  // every one must be a definition
  C_DEFINITION d = def(fns.front());
  for (size_t i = 1; i < fns.size(); ++i) {
    const C_DEFINITION& e = def(fns[i]);
    appendList(d.variableDecls, e.variableDecls);
    appendList(d.initLines, e.initLines);
    appendList(d.statementLines, e.statementLines);
    appendList(d.cleanupLines, e.cleanupLines);
  }
  return d;
}

// ---------------------------------------------------------------------------
// Printing.

long cThisLevel(const std::string& line, long level) {
  if (line.empty()) return level;
  // A closing brace lines up with the line that opened its block, one step of 2 to the left of the
  // block's content.
  if (line[0] == '}') return level - 2;
  // Preprocessor lines start in column 0 at any depth, and leave the level of the lines after them
  // alone.
  if (line[0] == '#') return 0;
  return level;
}

// Counts each brace of the line, not just the first character. For "} else {" at level 4,
// cThisLevel prints the line at 2 and the level after it is 4 again.
long cNextLevel(const std::string& line, long level) {
  for (char c : line) {
    if (c == '{') level += 2;
    if (c == '}') level -= 2;
  }
  return level;
}

void cPrintIndent(long n) {
  // A surplus of closing braces can make the level negative, which the cast below would turn into
  // a huge length.
  if (n <= 0) return;
  PrintBuffer::append(std::string(static_cast<size_t>(n), ' '));
}

// Writes no newline; the caller adds it. The returned level belongs to the next line.
long cPrintIndented(const std::string& line, long level) {
  const long next = cNextLevel(line, level);
  cPrintIndent(cThisLevel(line, level));
  PrintBuffer::append(line);
  return next;
}

// An empty line is still written, as indentation and a newline, whereas cPrintIndentedListStr
// leaves it out.
long cPrintIndentedList(const std::vector<std::string>& lines, long level) {
  for (const std::string& line : lines) {
    level = cPrintIndented(line, level);
    PrintBuffer::append("\n");
  }
  return level;
}

// A text of spaces alone counts as empty. Other text keeps its leading spaces, since the trimmed
// form serves only for the test.
std::string addNewlineIfNotEmpty(const std::string& s) {
  if (System::trim(s, " ").empty()) return "";
  return s + "\n";
}

// Uses the same level rules as cPrintIndentedList but builds a string and does not touch the
// PrintBuffer. Returns the level after the last line with the text.
std::pair<long, std::string> cPrintIndentedListStr(const std::vector<std::string>& lines, long level) {
  std::string text;
  for (const std::string& line : lines) {
    const long own = cThisLevel(line, level);
    const long next = cNextLevel(line, level);
    std::string s = own > 0 ? std::string(static_cast<size_t>(own), ' ') : std::string();
    s += line;
    text += addNewlineIfNotEmpty(s);
    level = next;
  }
  return {level, text};
}

std::string cPrintDeclarations(const CFunction& fn) {
  // Level 2 is the depth of a function body. Each line already ends in a newline, so the outer
  // call adds a blank line after the declarations, and an empty list gives an empty string.
  return addNewlineIfNotEmpty(cPrintIndentedListStr(def(fn).variableDecls, 2).second);
}

std::string cPrintStatements(const CFunction& fn) {
  return addNewlineIfNotEmpty(cPrintIndentedListStr(def(fn).statementLines, 2).second);
}

namespace {

void printFunction(const CFunction& fn) {
  if (const auto* d = fn.is<C_DEFINITION>()) {
    const std::string args = detail::join(d->argumentDecls, ", ");
    // The header and its opening brace go through as one line: the brace raises the level from 0
    // to 2 for the body.
    long i = cPrintIndented(d->returnType + " " + d->name + "(" + args + ")\n{", 0);
    PrintBuffer::append("\n");
    i = cPrintIndentedList(d->variableDecls, i);
    i = cPrintIndentedList(d->initLines, i);
    i = cPrintIndentedList(d->statementLines, i);
    i = cPrintIndentedList(d->cleanupLines, i);
    // With balanced braces in the body i is 2 here, so the closing brace is printed in column 0.
    cPrintIndented("}", i);
    PrintBuffer::append("\n\n");
    return;
  }
  const C_EXTERNAL& e = fn.as<C_EXTERNAL>();
  // An external function without a name has no prototype to print; printFunctionHeader still
  // writes its structure lines.
  if (e.name.empty()) return;
  cPrintIndented("extern " + e.returnType + " " + e.name + "(" + detail::join(e.argumentDecls, ", ") + ");\n", 0);
  PrintBuffer::append("\n");
}

void printFunctionHeader(const CFunction& fn) {
  if (const auto* d = fn.is<C_DEFINITION>()) {
    // The structures come first because the prototype after them may name one as its return type.
    const long i = cPrintIndentedList(d->returnStructLines, 0);
    PrintBuffer::append("\n");
    cPrintIndented("DLLExport \n" + d->returnType + " " + d->name + "(" + detail::join(d->argumentDecls, ", ") + ");",
                   i);
    PrintBuffer::append("\n");
    return;
  }
  const C_EXTERNAL& e = fn.as<C_EXTERNAL>();
  const long i = cPrintIndentedList(e.returnStructLines, 0);
  PrintBuffer::append("\n");
  if (e.name.empty()) return;
  cPrintIndented("extern " + e.returnType + " " + e.name + "(" + detail::join(e.argumentDecls, ", ") + ");\n", i);
  PrintBuffer::append("\n");
}

}  // namespace

// A Failure skips just the function it came from and the loop goes on. Text which that function
// had already appended stays in the buffer.
void cPrintFunctions(const std::vector<CFunction>& fns) {
  for (const CFunction& fn : fns) {
    try {
      printFunction(fn);
    } catch (const Failure&) {
      Debug::fprint("failtrace", "# Codegen.cPrintFunction_failed\n");
    }
  }
}

std::string cPrintFunctionsStr(const std::vector<CFunction>& fns) {
  // The printers write to the shared PrintBuffer, so its text is set aside and put back
  // afterwards. cPrintFunctions catches Failure itself, so a function that fails does not prevent
  // the restoring.
  const std::string saved = PrintBuffer::contents();
  PrintBuffer::clear();
  cPrintFunctions(fns);
  std::string text = PrintBuffer::contents();
  PrintBuffer::clear();
  PrintBuffer::append(saved);
  return text;
}

void cPrintFunctionHeaders(const std::vector<CFunction>& fns) {
  for (const CFunction& fn : fns) {
    try {
      printFunctionHeader(fn);
    } catch (const Failure&) {
      Debug::fprint("failtrace", "# Codegen.cPrintFunctionHeader failed\n");
    }
  }
}

// Does two things: appends the include lines of each external function to the PrintBuffer, inside
// an extern "C" guard for C++ compilers, and returns the library names. Definitions are skipped
// and repeated library names are kept.
std::vector<std::string> cPrintFunctionIncludes(const std::vector<CFunction>& fns) {
  std::vector<std::string> libs;
  for (const CFunction& fn : fns) {
    const auto* e = fn.is<C_EXTERNAL>();
    if (!e) continue;
    PrintBuffer::append("#ifdef __cplusplus\n");
    PrintBuffer::append("extern \"C\" {\n");
    PrintBuffer::append("#endif\n");
    PrintBuffer::append(detail::join(e->includeLines, "\n"));
    PrintBuffer::append("\n");
    PrintBuffer::append("#ifdef __cplusplus\n");
    PrintBuffer::append("}\n");
    PrintBuffer::append("#endif\n");
    appendList(libs, e->libraryNames);
  }
  return libs;
}

// ---------------------------------------------------------------------------
// The growing form.

namespace detail {

void append(Code& to, const Code& from) {
  appendList(to.decls, from.decls);
  appendList(to.inits, from.inits);
  appendList(to.stmts, from.stmts);
  appendList(to.cleanups, from.cleanups);
}

// Keeps the four body sections and drops the return type, name, structure lines and arguments. The
// one-argument definitionOf goes the other way and leaves those fields empty.
Code codeOf(const CFunction& fn) {
  const C_DEFINITION& d = def(fn);
  return Code{d.variableDecls, d.initLines, d.statementLines, d.cleanupLines};
}

CFunction definitionOf(const Code& code) {
  return C_DEFINITION{"", "", {}, {}, code.decls, code.inits, code.stmts, code.cleanups};
}

CFunction definitionOf(const std::string& returnType, const std::string& name,
                       const std::vector<std::string>& structLines, const std::vector<std::string>& argDecls,
                       const Code& code) {
  return C_DEFINITION{returnType, name, structLines, argDecls, code.decls, code.inits, code.stmts, code.cleanups};
}

std::string tempName(long counter) { return "tmp" + intString(counter); }

// The counter is passed by value and not advanced here: the caller must give a new number for each
// temporary, or two declarations get the same name.
std::string declareTemp(Code& code, const std::string& type, long counter) {
  std::string name = tempName(counter);
  code.decls.push_back(type + " " + name + ";");
  return name;
}

std::string join(const std::vector<std::string>& list, const std::string& sep) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += sep;
    out += list[i];
  }
  return out;
}

// Calls each once per element in row-major order, with 1-based indices and the C text that reads
// the element. For sizes 2 and 3 the indices run 1,1 then 1,2 then 1,3 then 2,1 up to 2,3.
void forEachKnownElement(const DAE::ET_ARRAY& array, const std::string& value,
                         const std::function<void(const std::vector<long>&, const std::string&)>& each) {
  std::vector<long> dims;
  for (const std::optional<long>& d : array.dimensions) {
    // An unknown or negative size fails before the first call of each, so the caller never gets
    // part of the elements.
    if (!d || *d < 0) fail();
    dims.push_back(*d);
  }
  // A size of 0 makes the count 0 and each is not called.
  long count = 1;
  for (long d : dims) count *= d;
  // One and two dimensions have accessors of their own; other ranks use the general one. The rank
  // is passed as an argument in all three forms.
  const std::string form =
      dims.size() == 1 ? "_element_addr1(&" : dims.size() == 2 ? "_element_addr2(&" : "_element_addr(&";
  const std::string read = "(*" + expTypeStr(array.elementType, true) + form + value + ", " +
                           intString(static_cast<long>(dims.size())) + ", ";
  std::vector<long> idx(dims.size(), 1);
  for (long k = 0; k < count; ++k) {
    std::vector<std::string> texts;
    for (long i : idx) texts.push_back(intString(i));
    each(idx, read + join(texts, ", ") + "))");
    // Steps like an odometer: the last index grows first, and one that passes its size returns to
    // 1 and carries to the index on its left. For sizes 2 and 3, 1,3 becomes 2,1.
    for (size_t j = idx.size(); j-- > 0;) {
      if (++idx[j] <= dims[j]) break;
      idx[j] = 1;
    }
  }
}

const DAE::VAR& asVar(const DAE::Element& element) { return element.as<DAE::VAR>(); }

// The new loop state wraps the old one, so the nesting of loops around the code stays readable
// from the context. The context passed in is unchanged.
Context withLoop(const Context& context, bool whileLoop) {
  Context c = context;
  if (whileLoop)
    c.loopState = INSIDE_WHILE{context.loopState};
  else
    c.loopState = INSIDE_FOR{context.loopState};
  return c;
}

Context withMode(const Context& context, ExpMode mode) {
  Context c = context;
  c.expMode = mode;
  return c;
}

// False outside simulation code, where there is no such flag to read.
bool whenCode(const Context& context) {
  const auto* s = context.codeKind.is<SIM_CODE>();
  return s && s->whenCode;
}

}  // namespace detail

bool isSimulationContext(const Context& context) { return context.codeKind.is<SIM_CODE>() != nullptr; }

// Returns a whole C statement with its semicolon. For strings the address of the target is taken,
// so the target text must be something C can assign to.
std::string simulationAssignment(const std::string& target, const std::string& value, const DAE::ExpType& type) {
  // An element of a box over a String array of the model is a
  // modelica_string, the place of the model's own text.
  if (type.is<DAE::ET_STRING>() && target.starts_with("(*"))
    return "set_string_variable((char**)&" + target + ", " + value + ");";
  if (type.is<DAE::ET_STRING>()) return "set_string_variable(&" + target + ", " + value + ");";
  return target + " = " + value + ";";
}

DAE::ExpType valueType(const DAE::Exp& e) {
  if (e.is<DAE::RELATION>()) return DAE::ET_BOOL{};
  // The type of the first branch stands for the whole expression; the else branch is not looked
  // at.
  if (const auto* i = e.is<DAE::IFEXP>()) return valueType(i->thenBranch);
  // An element of an array value (f(x)[2]) has the array's element type.
  if (const auto* a = e.is<DAE::ASUB>()) {
    const DAE::ExpType whole = valueType(a->array);
    const auto* arr = whole.is<DAE::ET_ARRAY>();
    // Only a full set of subscripts reaches an element: two subscripts on a two-dimensional array
    // give the element type, one gives the type of the whole array.
    if (arr && arr->dimensions.size() == a->subscripts.size()) return arr->elementType;
    return whole;
  }
  return ::Exp::typeof(e);
}

}  // namespace Codegen

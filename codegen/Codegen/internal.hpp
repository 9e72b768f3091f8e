// Shared by the files of Codegen: the growing form of a C function text
// record that the generators append to, and the generators in that form.
//
// A generator appends its declarations, initialisation lines, statements and
// cleanups to a `Code` and the C text of its value to a string, and returns
// the counter after its temporaries. A generator that fails leaves the Code,
// the text and (being a return value) the counter as they were, so that the
// next case starts from the same place: appending in evaluation order gives
// the merges of the definition in linear time, where merging whole records
// at every level of a long expression or statement list would copy them
// again and again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "codegen/Codegen.hpp"

namespace Codegen::detail {

struct Code {
  std::vector<std::string> decls;
  std::vector<std::string> inits;
  std::vector<std::string> stmts;
  std::vector<std::string> cleanups;
};

// The sizes of a Code and of a text, to go back to after a failed case.
struct Mark {
  size_t decls, inits, stmts, cleanups, text;
};
inline Mark mark(const Code& c, const std::string& text) {
  return {c.decls.size(), c.inits.size(), c.stmts.size(), c.cleanups.size(), text.size()};
}
inline void rollback(Code& c, std::string& text, const Mark& m) {
  c.decls.resize(m.decls);
  c.inits.resize(m.inits);
  c.stmts.resize(m.stmts);
  c.cleanups.resize(m.cleanups);
  text.resize(m.text);
}

void append(Code& to, const Code& from);
Code codeOf(const CFunction& fn);
CFunction definitionOf(const Code& code);
CFunction definitionOf(const std::string& returnType, const std::string& name,
                       const std::vector<std::string>& structLines, const std::vector<std::string>& argDecls,
                       const Code& code);
// The text "tmp" followed by the counter.
std::string tempName(long counter);
// The type of a saved memory-pool state: the runtime's structure named by
// its tag, which a function variable called `state` cannot hide.
inline const char* const kMemoryStateType = "struct state_s";

// Appends "type tmpN;" to the declarations and returns the name.
std::string declareTemp(Code& code, const std::string& type, long counter);
// The assignment of the record value v to the record variable x whose array
// fields (recordArrayFields) have storage of their own, which keeps it.
long genRecordAssignment(const std::string& x, const std::string& v, const DAE::ExpType& type, long t, Code& code);

// Runs f, which may append to the code and the text and advance the counter;
// when it fails, everything goes back and false is returned.
template <class F>
bool attempt(Code& code, std::string& text, long& counter, F&& f) {
  const Mark m = mark(code, text);
  const long t = counter;
  try {
    f();
    return true;
  } catch (const Failure&) {
    rollback(code, text, m);
    counter = t;
    return false;
  }
}

// Set just before an assignment's target is generated as an expression: the
// reference (or subscripted reference) it stands for is written, so an
// element of a model variable's Real box stays a place (it is not read back
// as an Integer or Boolean). The reference generators consume it.
bool& nextTargetWritten();
// Sets the mark for the scope of one target's generation.
struct TargetWritten {
  explicit TargetWritten(bool on) { nextTargetWritten() = on; }
  ~TargetWritten() { nextTargetWritten() = false; }
  TargetWritten(const TargetWritten&) = delete;
  TargetWritten& operator=(const TargetWritten&) = delete;
};

// Expressions (Parts of the expression code): the text of the value is
// appended to out.
long genExp(const DAE::Exp& exp, long counter, const Context& context, Code& code, std::string& out);
// The cast that an element of an array of this type takes as a variable
// argument of the runtime's array constructors ("(modelica_boolean)" for
// Booleans), or null for other element types.
const char* scalarElementCast(const DAE::ExpType& arrayType);
// The value text as a string of its own.
std::string genExpText(const DAE::Exp& exp, long& counter, const Context& context, Code& code);
long genExps(const std::vector<DAE::Exp>& exps, long counter, const Context& context, Code& code,
             std::vector<std::string>& texts);
// The text of argument `position` of a call of `callee`: a record argument
// of another class than the callee's input, or a record variable of
// simulation code, becomes a temporary of the input's structure.
std::string genCallArgument(const Absyn::Path& callee, size_t position, const DAE::Exp& arg, long& counter,
                            const Context& context, Code& code);
long genBinary(const DAE::Exp& left, const DAE::Operator& op, const DAE::Exp& right, long counter,
               const Context& context, Code& code, std::string& out);
long genUnary(const DAE::Operator& op, const DAE::Exp& operand, long counter, const Context& context, Code& code,
              std::string& out);
long genRelation(const DAE::Exp& left, const DAE::Operator& op, const DAE::Exp& right, long counter,
                 const Context& context, Code& code, std::string& out);
long genLbinary(const DAE::Exp& left, const DAE::Operator& op, const DAE::Exp& right, long counter,
                const Context& context, Code& code, std::string& out);
long genLunary(const DAE::Operator& op, const DAE::Exp& operand, long counter, const Context& context, Code& code,
               std::string& out);
long genBuiltin(const DAE::Exp& call, long counter, const Context& context, Code& code, std::string& out);
long genMatrix(const DAE::MATRIX& m, long counter, const Context& context, Code& code, std::string& out);
long genArray(const DAE::ARRAY& a, long counter, const Context& context, Code& code, std::string& out);
long genRange(const DAE::RANGE& r, long counter, const Context& context, Code& code, std::string& out);
long genSize(const DAE::SIZE& s, long counter, const Context& context, Code& code, std::string& out);
long genAsub(const DAE::Exp& whole, long counter, const Context& context, Code& code, std::string& out);
long genReduction(const DAE::REDUCTION& r, long counter, const Context& context, Code& code, std::string& out);
// The array constructor array(e for i in range) of a reduction.
long genArrayReduction(const DAE::REDUCTION& r, long counter, const Context& context, Code& code, std::string& out);
// x[i, j] of a reference x subscripted by scalar indices as x[i, j] of the
// whole x (an ASUB), for the size of a row; none for another reference.
std::optional<DAE::Exp> subscriptedReference(const DAE::CREF& c);
// size(x[i]..[j], d) and the element x[i]..[j] of a component reference x
// subscripted by nested scalar indices; size(e, d) of the array that any
// other expression yields.
long genSubscriptedSize(const DAE::SIZE& s, long counter, const Context& context, Code& code, std::string& out);
long genSubscriptedRead(const DAE::Exp& whole, long counter, const Context& context, Code& code, std::string& out);
long genMeta(const DAE::Exp& exp, long counter, const Context& context, Code& code, std::string& out);
long genRhsCref(const DAE::ComponentRef& cref, const DAE::ExpType& type, long counter, const Context& context,
                Code& code, std::string& out);
long genScalarRhsCref(const std::string& name, const DAE::ExpType& type, const std::vector<DAE::Subscript>& subs,
                      long counter, const Context& context, Code& code, std::string& out);
long genScalarLhsCref(const DAE::ExpType& type, const DAE::ComponentRef& cref, long counter, const Context& context,
                      Code& code, std::string& out);
long genIndices(const std::vector<DAE::Subscript>& subs, long counter, const Context& context, Code& code,
                std::vector<std::string>& texts);
long genIndexSpec(const std::vector<DAE::Subscript>& subs, long counter, const Context& context, Code& code,
                  std::string& out);

// Statements.
long genStmt(const Algorithm::Statement& stmt, long counter, const Context& context, Code& code);
long genStmts(const std::vector<Algorithm::Statement>& stmts, long counter, const Context& context, Code& code);
// A for statement whose body ends with the code of tail, which receives the
// counter and the body's context and returns the counter after its code.
using LoopTail = std::function<long(long, const Context&, Code&)>;
long genLoop(const Algorithm::STMT_FOR& loop, long counter, const Context& context, Code& code, const LoopTail& tail);
long genTupleLhsAssignment(const std::vector<DAE::Exp>& targets, const std::string& tuple, long position,
                           long counter, const Context& context, Code& code);

// The lines that keep the Strings a place holds (a String, a string array or
// a record with such members, recursively) across the next restore of the
// memory state: the restore would give their texts back otherwise.
void keepStrings(const Types::Type& type, bool array, const std::string& place, std::vector<std::string>& lines);
void keepStrings(const DAE::ExpType& type, const std::string& place, std::vector<std::string>& lines);

// The text of a String literal between the quotes of a C literal, as SCONST
// is written.
std::string cStringLiteralText(const std::string& s);

// Variables.
long genVars(const std::vector<DAE::Element>& elements, Predicate predicate, long counter, const Context& context,
             Code& code);
long genSizeSubscripts(const std::vector<DAE::Subscript>& dims, long counter, const Context& context, Code& code,
                       std::vector<std::string>& sizes);
long genVarDecls(const std::vector<DAE::Element>& elements, Predicate predicate, long counter, const Context& context,
                 Code& code);
long genVarInits(const std::vector<DAE::Element>& elements, Predicate predicate, long index, long counter,
                 const std::string& prefix, const Context& context, Code& code);
long genAllocOutvars(const std::vector<DAE::Element>& outputs, const std::string& declLine, const std::string& prefix,
                     long index, long counter, const Context& context, Code& code);
long genAllocOutvarsExt(const std::vector<DAE::Element>& elements, const std::string& prefix, long index,
                        long counter, const DAE::ExternalDecl& decl, Code& code);
// Whether an output has a field of its own in the result structure.
bool outputHasResultField(const DAE::Element& e);
long genResultVars(const std::vector<DAE::Element>& elements, const std::string& result, long index, long counter,
                   Code& code);
void genRead(const std::vector<DAE::Element>& inputs, Code& code);
void genWriteOutvars(const std::vector<DAE::Element>& outputs, long index, Code& code);
std::vector<std::string> invarNames(const std::vector<DAE::Element>& elements);
long genExtCall(const std::vector<DAE::Element>& vars, const DAE::ExternalDecl& decl, long counter, Code& code);

// The external call's helpers: the local names of the function's outputs,
// in order (an output argument's number is its position among them, the
// number of its result field), the local name "x_ext" of a variable, the
// array an argument names and the data pointer of an array.
struct ExtOutputs {
  std::vector<std::string> names;
  long number(const DAE::ComponentRef& cref) const;
};
std::string extLocalName(const DAE::ComponentRef& cref);
std::string extArrayName(const DAE::ComponentRef& cref, const Types::Attributes& attr, const ExtOutputs& outs);
std::string extArrayDataCall(const std::string& name, const Types::Type& type);
// The simple mapping of a Java call: the annotation's JavaMapping = "simple".
bool javaSimple(const DAE::ExternalDecl& decl);
// The Java call of an external function through JNI: declarations and
// statements between the argument copies and the result copies.
long genJavaCall(const DAE::ExternalDecl& decl, bool simple, const ExtOutputs& outs, Code& code, long counter);

// Contexts.
Context withLoop(const Context& context, bool whileLoop);
Context withMode(const Context& context, ExpMode mode);
bool whenCode(const Context& context);

// Small texts. cIdent: a quoted identifier of the model made a C identifier
// (ModUtil::cName); identifiers made from C text kept.
std::string cIdent(const std::string& id);
std::string join(const std::vector<std::string>& list, const std::string& sep);
// Each element of an array of known sizes whose value the C text `value` holds,
// in row-major order: `each` gets the element's subscripts (from 1)
// and the C text that reads the element. Fails when a size is not known.
void forEachKnownElement(const DAE::ET_ARRAY& array, const std::string& value,
                         const std::function<void(const std::vector<long>&, const std::string&)>& each);
const DAE::VAR& asVar(const DAE::Element& element);

}  // namespace Codegen::detail

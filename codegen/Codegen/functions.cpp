// Function definitions: Modelica functions with their bodies and
// read-call-write wrappers, external functions with their declarations and
// wrappers, record constructors and the wrappers of function references.
#include <algorithm>
#include <set>
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/Codegen/internal.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Codegen {

using namespace DAE;
using detail::Code;

namespace {

// Turns function elements into C functions held as values, which are printed elsewhere.
// generateFunctionsElist2 passes each element to generateFunction, which chooses between Modelica
// functions, external functions and record constructors, and hands the list of declared names from
// one element to the next. The generators gather text in Code values with separate declarations,
// initialisations, statements and cleanups, so lines can be produced in one order and placed in
// another. The counter t numbers the temporaries: each step takes it and returns the next free
// number, and dropping a returned value would let two temporaries share a name.
const char* const builtinNames[] = {
    "delay",    "smooth", "size",   "ndims", "zeros",    "ones",          "fill",     "max",    "min",
    "transpose", "array", "sum",    "product", "pre",    "initial",       "terminal", "floor",  "ceil",
    "abs",      "sqrt",   "div",    "integer", "mod",    "rem",           "diagonal", "differentiate",
    "simplify", "noEvent", "edge",  "sign",  "der",      "sample",        "change",   "cat",    "identity",
    "vector",   "scalar", "cross",  "String", "skew",    "constrain"};

std::string generateFunctionArg(const Types::FuncArg& arg) {
  return generateTupleType({arg.second}) + " " + detail::cIdent(arg.first);
}

// Builds the C parameters from the function type, not from the input elements. The type must be a
// function type, which generateFunction checks before it calls the generators for functions.
std::vector<std::string> argDecls(const Types::Type& type) {
  std::vector<std::string> out;
  for (const Types::FuncArg& a : type.kind.as<Types::T_FUNCTION>().arguments) out.push_back(generateFunctionArg(a));
  return out;
}

// The lines of the result structure and function pointer of a function
// reference input.
std::vector<std::string> functionRefReturnStruct1(const std::vector<Types::Type>& types, const std::string& S) {
  // For the structure name R and two types this gives the macros R_1 for targ1 and R_2 for targ2,
  // then a typedef struct with the fields targ1 and targ2. Code can then write value.R_2 without
  // knowing the field name.
  std::vector<std::string> defs, fields;
  for (size_t k = 0; k < types.size(); ++k) {
    const std::string i = intString(static_cast<long>(k) + 1);
    defs.push_back("#define " + S + "_" + i + " targ" + i);
    fields.push_back(generateSimpleType(types[k]) + " targ" + i + ";");
  }
  std::vector<std::string> lines = defs;
  lines.push_back("typedef struct " + S + "_s");
  lines.push_back("{");
  lines.insert(lines.end(), fields.begin(), fields.end());
  lines.push_back("} " + S + ";");
  return lines;
}

// Gives a line of the form R(*_F)(T1,T2) = (R(*)(T1,T2))F; that defines a local pointer. The
// underscore is the prefix modelicaFunction also puts before function names, so a call written as
// _F(...) reaches the function passed in.
std::string functionRefFnPtr(const std::vector<Types::FuncArg>& args, const Absyn::Path& path) {
  std::vector<std::string> types;
  for (const auto& a : args) types.push_back(generateSimpleType(a.second));
  const std::string T = detail::join(types, ",");
  const std::string R = generateReturnType(path);
  const std::string F = generateFunctionName(path);
  return R + "(*_" + F + ")(" + T + ") = (" + R + "(*)(" + T + "))" + F + ";";
}

std::vector<std::string> functionRefReturnStruct(const Element& element) {
  const VAR& v = element.as<VAR>();
  const auto& f = v.type.kind.as<Types::T_FUNCTION>();
  // The names of the structure and of the pointer both come from the path of the type, so a
  // function type without one cannot be handled.
  if (!v.type.path) fail();
  const std::string R = generateReturnType(*v.type.path);
  const std::string L = functionRefFnPtr(f.arguments, *v.type.path);
  std::vector<std::string> lines;
  try {
    // A function without results needs no structure; its return type name becomes an alias of
    // void, so the pointer line can be built the same way.
    if (f.resultType.kind.is<Types::T_NORETCALL>()) return {"typedef void " + R + ";", L};
    if (const auto* tu = f.resultType.kind.is<Types::T_TUPLE>()) {
      lines = functionRefReturnStruct1(tu->elementTypes, R);
      lines.push_back(L);
      return lines;
    }
  } catch (const Failure&) {
  }
  // Reached for a single result, and also when the tuple form failed. The assignment throws away
  // lines from that attempt, and the whole result type becomes the one field targ1.
  lines = functionRefReturnStruct1({f.resultType}, R);
  lines.push_back(L);
  return lines;
}

// The boxed wrapper "boxptr_f" through which a function is called as a value.
// Functions whose type has no boxed form get none.
std::vector<CFunction> functionReferenceWrapperBody(const Absyn::Path& path, const Types::Type& type) {
  // Boxed values exist only in programs of the Tarsk grammar.
  if (!ZubOptions::acceptTarskGrammar()) return {};
  // The conversion has its own try because its failure just means that there is no wrapper. A
  // failure while the wrapper is being generated is passed on to the caller instead.
  std::optional<Types::Type> boxedType;
  try {
    boxedType = Types::makeFunctionPolymorphicReference(type);
  } catch (const Failure&) {
    return {};
  }
  const Types::Type& boxed = *boxedType;
  try {
    const auto& A = type.kind.as<Types::T_FUNCTION>();
    const auto& B = boxed.kind.as<Types::T_FUNCTION>();
    const std::string f = generateFunctionName(path);
    const std::string R = generateReturnType(path);
    const std::string Rb = R + "boxed";
    long t = 1;
    const std::string result = detail::tempName(t++);
    std::vector<std::string> decls;
    std::vector<DAE::Exp> args;
    std::vector<Types::Type> bt, at;
    // The parameters take their names and types from the boxed type. The actual types are
    // collected by the same index, so the two argument lists must correspond one to one.
    for (size_t k = 0; k < B.arguments.size(); ++k) {
      decls.push_back(generateSimpleType(B.arguments[k].second) + " " + B.arguments[k].first);
      args.push_back(makeCrefExpFromString(B.arguments[k].first));
      bt.push_back(B.arguments[k].second);
      at.push_back(A.arguments[k].second);
    }
    // Converts each boxed parameter to the type the wrapped function expects; the call below takes
    // the converted expressions.
    auto unboxed = std::get<0>(Types::matchTypeTuple(args, bt, at, {}, Types::matchTypeRegular, true));
    const DAE::Exp call = CALL{path, unboxed, Types::isTuple(A.resultType), false, ET_OTHER{}, InlineType::NO_INLINE};
    Code code;
    code.decls.push_back(Rb + " " + result + ";");
    std::string x;
    // After this x holds the C expression for the value of the call, which the result references
    // below are built on.
    t = detail::genExp(call, t, funContext, code, x);
    const std::vector<Types::Type> rts = Types::resTypeToListTypes(A.resultType);
    const std::vector<Types::Type> brts = Types::resTypeToListTypes(B.resultType);
    std::vector<DAE::Exp> results;
    // For a tuple, x is the result structure and its fields are reached through the macros, as
    // x.R_1 and x.R_2. For a single result x is already the value, so it is used without a field.
    if (rts.empty() || Types::isTuple(A.resultType)) {
      for (size_t k = 0; k < rts.size(); ++k)
        results.push_back(makeCrefExpFromString(x + "." + R + "_" + intString(static_cast<long>(k) + 1)));
    } else {
      results.push_back(makeCrefExpFromString(x));
    }
    // The opposite conversion, from the actual result types to the boxed ones, before the values
    // are stored in the boxed structure.
    auto boxedResults = std::get<0>(Types::matchTypeTuple(results, rts, brts, {}, Types::matchTypeRegular, true));
    std::vector<Algorithm::Statement> assigns;
    for (size_t k = 0; k < boxedResults.size(); ++k)
      assigns.push_back(makeAssignmentNoCheck(
          makeCrefExpFromString(result + "." + Rb + "_" + intString(static_cast<long>(k) + 1)), boxedResults[k]));
    t = detail::genStmts(assigns, t, funContext, code);
    const std::string state = detail::tempName(t++);
    code.decls.push_back(std::string(detail::kMemoryStateType) + " " + state + ";");
    // The state gets its number last but its line goes to the front, so that it is taken before
    // any other initialisation line runs.
    code.inits.insert(code.inits.begin(), state + " = get_memory_state();");
    code.cleanups.push_back("restore_memory_state(" + state + ");");
    // The return has to stay behind the restore, or the restore would never be executed.
    code.cleanups.push_back("return " + result + ";");
    return {detail::definitionOf(Rb, "boxptr_" + f, functionRefReturnStruct1(brts, Rb), decls, code)};
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Codegen.generateFunctionReferenceWrapperBody failed");
  fail();
}

// Produces the code without a signature; modelicaFunction merges it with the head that carries the
// name, parameters and structures. Number 1 is reserved for the returned structure, so the other
// temporaries start at 2.
CFunction functionBody(const Absyn::Path& path, const std::vector<Element>& givenElements,
                       const std::vector<std::string>& funRefStructs) {
  Debug::fprintln("cgtr", "generate_function_body");
  const std::vector<Element> elements = readConstantsAsLocals(givenElements);
  const std::string returnType = generateReturnType(path);
  const std::string returnVar = detail::tempName(1);
  const std::string returnDecl = returnType + " " + returnVar + ";";
  long t = 2;
  const std::vector<Element> outputs = DAEUtil::getOutputVars(elements);
  Code code;
  // The outputs are allocated before the line that takes the memory state is added. The restore at
  // the end then goes back to a point where the outputs already exist, and their storage remains
  // for the caller. Taking the state first would give that storage up.
  t = detail::genAllocOutvars(outputs, returnDecl, returnVar, 1, t, funContext, code);
  const std::string state = detail::tempName(t++);
  code.decls.insert(code.decls.end(), funRefStructs.begin(), funRefStructs.end());
  code.decls.push_back(std::string(detail::kMemoryStateType) + " " + state + ";");
  code.inits.push_back(state + " = get_memory_state();");
  // The variables come after the memory state, so whatever they allocate is released by the
  // restore.
  t = detail::genVars(elements, isVarQ, t, funContext, code);
  for (const Element& e : elements) {
    if (!e.is<DAE::ALGORITHM>()) continue;
    try {
      t = detail::genStmts(e.as<DAE::ALGORITHM>().algorithm.statementLst, t, funContext, code);
    } catch (const Failure&) {
      Debug::fprint("failtrace", "# Codegen.generateAlgorithm failed\n");
      // The trace names the failing step, and rethrowing keeps the original failure for
      // generateFunction to catch.
      throw;
    }
  }
  code.stmts.push_back("");
  // The label stands before the copying of the results, so a jump to it from the statements still
  // fills the returned structure and restores the memory state.
  code.stmts.push_back("_return:");
  detail::genResultVars(elements, returnVar, 1, t, code);
  code.cleanups.push_back("restore_memory_state(" + state + ");");
  code.cleanups.push_back("return " + returnVar + ";");
  return detail::definitionOf(code);
}

// Builds the wrapper that reads its arguments from inArgs, calls the function and writes the
// results to outVar. A function _f gets the wrapper in_f, which returns 0 after the results are
// written.
CFunction readCallWrite(const std::string& name, const std::vector<Element>& outputs, const std::string& returnType,
                        const std::vector<Element>& inputs) {
  Debug::fprintln("cgtr", "generate_read_call_write");
  Code code;
  // The returned counter can be ignored because nothing after this needs another temporary.
  detail::genVarDecls(inputs, isRcwInput, 1, funContext, code);
  code.inits.push_back(returnType + " out;");
  detail::genRead(inputs, code);
  // The arguments are the input variables in element order, so that order must agree with the
  // parameters taken from the function type.
  code.stmts.push_back("out = " + name + "(" + detail::join(detail::invarNames(inputs), ", ") + ");");
  detail::genWriteOutvars(outputs, 1, code);
  code.stmts.push_back("return 0;");
  return detail::definitionOf("int", "in" + name, {}, {"type_description * inArgs", "type_description * outVar"},
                              code);
}

// The bidirectional (protected) variables of an external wrapper: declared,
// then allocated and bound one after the other in declaration order among
// the initialisation lines.
long bidirVariables(const std::vector<Element>& bidirs, const ExternalDecl& decl, long t, Code& code) {
  // All declarations come first; the loop then adds allocation and binding for one variable at a
  // time.
  t = detail::genVarDecls(bidirs, isRcwBidir, t, funContext, code);
  long index = 1;
  for (const Element& b : bidirs) {
    try {
      // The test answers by failing: an element it does not accept is skipped and does not advance
      // the index.
      isRcwBidir(b);
    } catch (const Failure&) {
      continue;
    }
    t = detail::genAllocOutvarsExt({b}, "", 1, t, decl, code);
    Code init;
    t = detail::genVarInits({b}, isRcwBidir, index, t, "", funContext, init);
    code.decls.insert(code.decls.end(), init.decls.begin(), init.decls.end());
    code.inits.insert(code.inits.end(), init.inits.begin(), init.inits.end());
    // The statements that bind a variable are moved among the initialisation lines. With two
    // variables the order is then: allocate the first, bind the first, allocate the second, bind
    // the second, so the size or value of the second may read the first. Left among the
    // statements, the bindings would all run after the last allocation.
    code.inits.insert(code.inits.end(), init.stmts.begin(), init.stmts.end());
    ++index;
  }
  return t;
}

// The outputs whose sizes read a protected variable (x[nx] with the
// protected nx = max(nrow, ncol)): they are allocated after the protected
// variables are bound, the others before them.
std::vector<bool> sizedByProtected(const std::vector<Element>& outputs, const std::vector<Element>& bidirs) {
  // Names are compared in printed form, with their qualifiers and subscripts. The result has one
  // flag for each output, at the same position, which allocOutputs relies on.
  std::vector<std::string> names;
  for (const Element& b : bidirs)
    if (const auto* v = b.is<VAR>()) names.push_back(::Exp::printComponentRefStr(v->componentRef));
  std::vector<bool> late;
  for (const Element& o : outputs) {
    bool reads = false;
    // For x[nx + 1] the reference nx is found inside the index expression, so x is marked when nx
    // is protected. Dimensions that are not index expressions are passed over, and an output
    // without dimensions stays unmarked.
    if (const auto* v = o.is<VAR>())
      for (const Subscript& d : v->dims)
        if (const auto* i = d.is<INDEX>())
          for (const ComponentRef& c : ::Exp::getCrefFromExp(i->exp))
            reads = reads || std::find(names.begin(), names.end(), ::Exp::printComponentRefStr(c)) != names.end();
    late.push_back(reads);
  }
  return late;
}

// Allocates the result fields of the outputs marked `late` (or of the
// others), each in its own field.
long allocOutputs(const std::vector<Element>& outputs, const std::vector<bool>& late, bool which, long t,
                  const ExternalDecl& decl, Code& code) {
  long index = 1;
  for (size_t k = 0; k < outputs.size(); ++k) {
    if (late[k] == which) t = detail::genAllocOutvarsExt({outputs[k]}, "out", index, t, decl, code);
    // The index advances for outputs left to the other pass as well, so both passes number the
    // fields alike. With a marked and b not, the first pass allocates b as field 2 and the second
    // allocates a as field 1.
    if (detail::outputHasResultField(outputs[k])) ++index;
  }
  return t;
}

CFunction readCallWriteExternal(const std::string& F, const std::vector<Element>& O, const std::string& R,
                                const std::vector<Element>& I, const ExternalDecl& E, const std::vector<Element>& B) {
  Debug::fprintln("cgtr", "generate_read_call_write_external");
  try {
    long t = 1;
    Code storage;
    const std::vector<bool> late = sizedByProtected(O, B);
    // The outputs whose sizes do not read a protected variable are allocated here. The others
    // follow once the protected variables have values.
    t = allocOutputs(O, late, false, t, E, storage);
    storage.decls.push_back(R + " out;");
    Code outInits;
    t = detail::genVarInits(O, isRcwOutput, 1, t, "out", funContext, outInits);
    const std::string state = detail::tempName(t++);
    Code locals;
    t = detail::genVarDecls(I, isRcwInput, t, funContext, locals);
    Code reads;
    detail::genRead(I, reads);
    Code bidir;
    t = bidirVariables(B, E, t, bidir);
    // The remaining outputs go into the same part as the protected variables, after them, so their
    // sizes read values that are already bound.
    t = allocOutputs(O, late, true, t, E, bidir);
    std::vector<Element> all = I;
    all.insert(all.end(), O.begin(), O.end());
    all.insert(all.end(), B.begin(), B.end());
    Code call;
    detail::genExtCall(all, E, t, call);
    Code writes;
    detail::genWriteOutvars(O, 1, writes);
    Code code;
    // Inputs are declared and read first, since sizes and bindings may depend on them. The memory
    // state is taken before any output or protected variable is allocated. The initial values of
    // the outputs follow the late allocations, because an array must exist before it can be
    // filled. The call and the writing of the results come last.
    detail::append(code, locals);
    detail::append(code, reads);
    code.decls.push_back(std::string(detail::kMemoryStateType) + " " + state + ";");
    code.inits.push_back(state + " = get_memory_state();");
    detail::append(code, storage);
    detail::append(code, bidir);
    detail::append(code, outInits);
    detail::append(code, call);
    detail::append(code, writes);
    // The results have been written to outVar by this point, so the memory of the local variables
    // can be given back.
    code.cleanups.push_back("restore_memory_state(" + state + ");");
    code.cleanups.push_back("return 0;");
    return detail::definitionOf("int", "in" + F, {}, {"type_description * inArgs", "type_description * outVar"}, code);
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "#-- generate_read_call_write_external failed\n");
  fail();
}

// Builds the function that other generated code calls directly: it has typed parameters and
// returns the structure out. Unlike the read-call-write wrapper it takes and restores no memory
// state, because the storage of the outputs is handed on to the caller.
CFunction externalWrapperCall(const std::string& name, const std::vector<Element>& outputs,
                              const std::string& returnType, const std::vector<Element>& inputs,
                              const ExternalDecl& decl, const std::vector<Element>& bidirs, const Types::Type& type) {
  try {
    const std::vector<std::string> args = argDecls(type);
    Code code;
    const std::vector<bool> late = sizedByProtected(outputs, bidirs);
    long t = allocOutputs(outputs, late, false, 1, decl, code);
    code.decls.push_back(returnType + " out;");
    {
      // The inputs are the wrapper's parameters: their declarations only
      // number the temporaries.
      Code unused;
      t = detail::genVarDecls(inputs, isRcwInput, t, funContext, unused);
      t = detail::genVarInits(inputs, isRcwInput, 1, t, "", funContext, unused);
    }
    t = bidirVariables(bidirs, decl, t, code);
    // Outputs sized by protected variables wait until bidirVariables has bound those variables.
    t = allocOutputs(outputs, late, true, t, decl, code);
    // An output declared with a value (x = b, which the external routine
    // overwrites) starts with it, as in the read-call-write wrapper.
    Code outInits;
    t = detail::genVarInits(outputs, isRcwOutput, 1, t, "out", funContext, outInits);
    detail::append(code, outInits);
    // The external call may refer to variables of all three groups, so they are joined into one
    // list in the same order as in the read-call-write wrapper.
    std::vector<Element> all = inputs;
    all.insert(all.end(), outputs.begin(), outputs.end());
    all.insert(all.end(), bidirs.begin(), bidirs.end());
    detail::genExtCall(all, decl, t, code);
    code.cleanups.push_back("return out;");
    return detail::definitionOf(returnType, name, {}, args, code);
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "#-- generate_external_wrapper_call failed\n");
  fail();
}

// An external function without a return argument is void in C. A plain argument gives its external
// type, and every other form fails.
std::string extReturnType(const ExtArg& ret) {
  try {
    if (ret.is<NOEXTARG>()) return "void";
    if (const auto* v = ret.is<EXTARG>()) return generateTypeExternal(v->type);
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "-Codegen.generateExtReturnType failed\n");
  fail();
}

// The body entry of a function element: its first definition; the mappings
// of derivative annotations that follow it are not code.
const FunctionDefinition* bodyDefinition(const FUNCTION& f) {
  if (f.definitions.empty()) return nullptr;
  // A second definition that is not a derivative mapping leaves no single body to choose. The null
  // result makes generateFunction fail, as it does for an empty list or one that starts with a
  // mapping.
  for (size_t k = 1; k < f.definitions.size(); ++k)
    if (!f.definitions[k].is<FUNCTION_DER_MAPPER>()) return nullptr;
  if (f.definitions[0].is<FUNCTION_DER_MAPPER>()) return nullptr;
  return &f.definitions[0];
}

// Returns the function itself, its read-call-write wrapper and, where the type allows it, the
// boxed wrapper, in that order, together with the extended list of declared names.
std::pair<std::vector<CFunction>, std::vector<std::string>> modelicaFunction(const FUNCTION& f,
                                                                             const std::vector<Element>& elements,
                                                                             const std::vector<std::string>& declared) {
  const std::string name = "_" + generateFunctionName(f.path);
  if (ZubOptions::debugFlag("cgtr")) Debug::fprintl("cgtr", {"generating function ", name, "\n"});
  if (ZubOptions::debugFlag("cgtrdumpdae3")) {
    Debug::fprintln("cgtrdumpdae3", "Dumping DAE:");
    Debug::fcall("cgtrdumpdae3", [](const DAElist& d) { DAEUtil::dump2(d); }, DAElist{elements, DAEUtil::avlTreeNew()});
  }
  const std::vector<Element> outputs = DAEUtil::getOutputVars(elements);
  const std::vector<Element> inputs = DAEUtil::getInputVars(elements);
  auto [recordStructs, declared2] = generateStructsForRecords(elements, declared);
  // The record structures go in front of the result structure because its fields may hold records
  // by value, and C needs those types complete at that point.
  std::vector<std::string> structLines = recordStructs;
  for (std::string& l : generateResultStruct(outputs, f.path)) structLines.push_back(std::move(l));
  std::vector<std::string> funRefStructs;
  for (const Element& i : inputs)
    if (DAEUtil::isFunctionRefVar(i))
      for (std::string& l : functionRefReturnStruct(i)) funRefStructs.push_back(std::move(l));
  const std::string returnType = generateReturnType(f.path);
  const CFunction head = cMakeFunction(returnType, name, structLines, argDecls(f.type));
  const CFunction body = functionBody(f.path, elements, funRefStructs);
  const std::vector<CFunction> refWrappers = functionReferenceWrapperBody(f.path, f.type);
  // The head supplies the signature and structures, the body the code; merging gives the complete
  // function.
  std::vector<CFunction> out{cMergeFn(head, body), readCallWrite(name, outputs, returnType, inputs)};
  out.insert(out.end(), refWrappers.begin(), refWrappers.end());
  return {out, declared2};
}

// Handles an external function with a built-in name. It gives the two wrappers but no external
// declaration and no boxed wrapper. If any step fails, generateFunction turns to externalFunction.
std::pair<std::vector<CFunction>, std::vector<std::string>> builtinExternal(const FUNCTION& f,
                                                                            const FUNCTION_EXT& ext,
                                                                            const std::vector<std::string>& declared) {
  const std::string name = "_" + generateFunctionName(f.path);
  const std::vector<Element>& elements = ext.body;
  const std::vector<Element> outputs = DAEUtil::getOutputVars(elements);
  const std::vector<Element> inputs = DAEUtil::getInputVars(elements);
  const std::vector<Element> bidirs = DAEUtil::getBidirVars(elements);
  auto declared2 = generateStructsForRecords(elements, declared).second;
  const std::string returnType = generateReturnType(f.path);
  const ExternalDecl& d = ext.externalDecl;
  generateExtFunctionName(d.name, d.language);
  generateExtFunctionName(d.name, d.language);
  generateExtFunctionArgs(d.args, d.language);
  generateExtFunctionIncludes(d.annotation_);
  CFunction rcw = readCallWriteExternal(name, outputs, returnType, inputs, d, bidirs);
  CFunction wrapper = externalWrapperCall(name, outputs, returnType, inputs, d, bidirs, f.type);
  return {{rcw, wrapper}, declared2};
}

// Returns the external declaration ahead of the wrappers that call the routine, followed by the
// boxed wrapper if there is one. The declaration also carries the structures, the includes and the
// libraries.
std::pair<std::vector<CFunction>, std::vector<std::string>> externalFunction(const FUNCTION& f,
                                                                             const FUNCTION_EXT& ext,
                                                                             const std::vector<std::string>& declared) {
  const std::string name = "_" + generateFunctionName(f.path);
  if (ZubOptions::debugFlag("cgtr")) Debug::fprintl("cgtr", {"generating external function ", name, "\n"});
  const std::vector<Element>& elements = ext.body;
  if (ZubOptions::debugFlag("cgtrdumpdae2")) {
    Debug::fprintln("cgtrdumpdae2", "Dumping DAE:");
    Debug::fcall("cgtrdumpdae2", [](const DAElist& d) { DAEUtil::dump2(d); }, DAElist{elements, DAEUtil::avlTreeNew()});
  }
  const std::vector<Element> outputs = DAEUtil::getOutputVars(elements);
  const std::vector<Element> inputs = DAEUtil::getInputVars(elements);
  const std::vector<Element> bidirs = DAEUtil::getBidirVars(elements);
  auto [recordStructs, declared2] = generateStructsForRecords(elements, declared);
  std::vector<std::string> structLines = recordStructs;
  for (std::string& l : generateResultStruct(outputs, f.path)) structLines.push_back(std::move(l));
  const std::string returnType = generateReturnType(f.path);
  const ExternalDecl& d = ext.externalDecl;
  const std::string extReturn = extReturnType(d.returnArg);
  const std::string extName0 = generateExtFunctionName(d.name, d.language);
  // A Java method has no C symbol to declare, so its name is left empty. The name is still
  // generated first, so a failure there is not hidden.
  const std::string extName = d.language == "Java" ? "" : extName0;
  const std::vector<std::string> extArgs = generateExtFunctionArgs(d.args, d.language);
  auto [includes, libraries] = generateExtFunctionIncludes(d.annotation_);
  // The interface header goes before the includes of the annotation, so they can use what it
  // declares.
  if (d.language == "Java") includes.insert(includes.begin(), "#include \"java_interface.h\"");
  CFunction rcw = readCallWriteExternal(name, outputs, returnType, inputs, d, bidirs);
  CFunction wrapper = externalWrapperCall(name, outputs, returnType, inputs, d, bidirs, f.type);
  const std::vector<CFunction> refWrappers = functionReferenceWrapperBody(f.path, f.type);
  std::vector<CFunction> out{C_EXTERNAL{extReturn, extName, structLines, extArgs, includes, libraries}, rcw, wrapper};
  out.insert(out.end(), refWrappers.begin(), refWrappers.end());
  return {out, declared2};
}

// Generates a function with one parameter for each record field. For fields x and y the record
// temporary gets x and y assigned, is copied to targ1 of the returned structure, and that is
// returned. No read-call-write wrapper is made for a constructor.
std::pair<std::vector<CFunction>, std::vector<std::string>> recordConstructor(const RECORD_CONSTRUCTOR& rc,
                                                                              const std::vector<std::string>& declared) {
  const auto& ft = rc.type.kind.as<Types::T_FUNCTION>();
  // The result must be a complex type whose state is a record; anything else fails here and is
  // reported by generateFunction.
  const auto& rt = ft.resultType.kind.as<Types::T_COMPLEX>();
  const Absyn::Path& recordPath = rt.state.as<ClassInf::RECORD>().path;
  const std::string name = "_" + generateFunctionName(rc.path);
  const std::string returnType = generateReturnType(rc.path);
  const std::string returnVar = detail::tempName(1);
  const std::string recordType = "struct " + generateFunctionName(recordPath);
  const std::string recordVar = detail::tempName(2);
  auto [recordDecls, declared2] = generateRecordDeclarations(ft.resultType, declared);
  // The record declaration has to come before the return structure, which contains the record by
  // value.
  std::vector<std::string> lines = recordDecls;
  // Uses the same numbering as functionRefReturnStruct1, so callers reach the single result
  // through the _1 macro as with any other function.
  lines.push_back("#define " + returnType + "_1 targ1");
  lines.push_back("typedef struct " + returnType + "_s {");
  lines.push_back(recordType + " targ1;");
  lines.push_back("} " + returnType + ";");
  Code code;
  code.decls.push_back(returnType + " " + returnVar + ";");
  code.decls.push_back(recordType + " " + recordVar + ";");
  for (const Types::FuncArg& a : ft.arguments) {
    // The same converted name serves as the field and as the parameter, because
    // generateFunctionArg also applies cIdent.
    const std::string n = detail::cIdent(a.first);
    code.stmts.push_back(recordVar + "." + n + " = " + n + ";");
  }
  code.cleanups.push_back(returnVar + ".targ1 = " + recordVar + ";");
  code.cleanups.push_back("return " + returnVar + ";");
  const std::vector<CFunction> refWrappers = functionReferenceWrapperBody(rc.path, rc.type);
  std::vector<CFunction> out{detail::definitionOf(returnType, name, lines, argDecls(rc.type), code)};
  out.insert(out.end(), refWrappers.begin(), refWrappers.end());
  return {out, declared2};
}

}  // namespace

namespace {

// The first identifiers of the references an expression holds, in its
// subscripts too.
void readNames(const DAE::Exp& e, std::set<std::string>& names) {
  // The visitor only collects names, so it returns its input unchanged, and the integer is there
  // because the traversal expects an extra value.
  auto visit = [&names](const std::pair<DAE::Exp, int>& in) {
    if (const auto* c = in.first.is<CREF>()) {
      const ComponentRef* r = &c->componentRef;
      if (const auto* q = r->is<CREF_QUAL>()) names.insert(q->ident);
      if (const auto* i = r->is<CREF_IDENT>()) names.insert(i->ident);
      // Walks from the first part of the reference to the last and searches the subscripts at each
      // one. For a[i].b[j] the names are a, i and j: b is a component, not a variable of its own,
      // and is left out.
      for (;;) {
        const std::vector<Subscript>* subs = nullptr;
        if (const auto* q = r->is<CREF_QUAL>()) subs = &q->subscripts;
        if (const auto* i = r->is<CREF_IDENT>()) subs = &i->subscripts;
        if (subs)
          for (const Subscript& s : *subs)
            for (const DAE::Exp& x : DAEUtil::getAllExpsSubscript(s)) readNames(x, names);
        const auto* q = r->is<CREF_QUAL>();
        if (!q) break;
        r = &q->rest;
      }
    }
    return in;
  };
  ::Exp::traverseExp(e, visit, 0);
}

}  // namespace

// Gives functionBody a list in which the constants that are read have become ordinary variables,
// so that genVars can declare and bind them. With a constant n = 3 and the statement y := n * x, n
// becomes a local variable. Constants that are not read stay as they are.
std::vector<DAE::Element> readConstantsAsLocals(const std::vector<DAE::Element>& elements) {
  auto constant = [](const Element& e) -> const VAR* {
    const auto* v = e.is<VAR>();
    // A candidate must be a constant that is neither input nor output and has a binding, since a
    // local without a value could not replace it. Its name must also be unqualified, because
    // readNames records first identifiers.
    if (!v || v->kind != VarKind::CONST || v->direction != VarDirection::BIDIR || !v->binding) return nullptr;
    if (!v->componentRef.is<CREF_IDENT>()) return nullptr;
    return v;
  };
  // Lists without such a constant are returned at once, which saves walking through every
  // expression.
  if (std::none_of(elements.begin(), elements.end(), [&](const Element& e) { return constant(e) != nullptr; }))
    return elements;
  std::set<std::string> names;
  try {
    for (const DAE::Exp& x : DAEUtil::getAllExps(elements)) readNames(x, names);
  } catch (const Failure&) {
    // If the expressions cannot be collected, it is unknown which constants are read, so the
    // elements are returned unchanged.
    return elements;
  }
  std::vector<Element> out;
  out.reserve(elements.size());
  for (const Element& e : elements) {
    const VAR* v = constant(e);
    if (v && names.count(v->componentRef.as<CREF_IDENT>().ident) != 0) {
      // A copy is altered, so the caller's elements keep their constant.
      VAR local = *v;
      local.kind = VarKind::VARIABLE;
      out.push_back(std::move(local));
    } else {
      out.push_back(e);
    }
  }
  return out;
}

bool isBuiltinFunction(const Absyn::Path& path) {
  const auto* id = path.is<Absyn::IDENT>();
  if (!id) return false;
  for (const char* n : builtinNames)
    if (id->name == n) return true;
  return false;
}

// Returns the C functions for one element and the declared names including those it added. A
// failure in any generator ends in the trace at the bottom and is raised again.
std::pair<std::vector<CFunction>, std::vector<std::string>> generateFunction(const Element& element,
                                                                             const std::vector<std::string>& declared) {
  try {
    if (const auto* f = element.is<FUNCTION>()) {
      const FunctionDefinition* def = bodyDefinition(*f);
      if (def && f->type.kind.is<Types::T_FUNCTION>()) {
        if (const auto* b = def->is<FUNCTION_DEF>()) {
          // A partial function has no complete body to generate, so it adds nothing and passes the
          // declared names on unchanged.
          if (f->partial) return {{}, declared};
          return modelicaFunction(*f, b->body, declared);
        }
        // With any other kind of definition as fails, and the element is reported as failed.
        const FUNCTION_EXT& ext = def->as<FUNCTION_EXT>();
        if (isBuiltinFunction(f->path)) {
          // A failure here is not final, since the general form below is tried next. The attempt
          // returns its names instead of changing declared, so the second try starts from the same
          // list.
          try {
            return builtinExternal(*f, ext, declared);
          } catch (const Failure&) {
          }
        }
        return externalFunction(*f, ext, declared);
      }
    } else if (const auto* rc = element.is<RECORD_CONSTRUCTOR>()) {
      return recordConstructor(*rc, declared);
    }
  } catch (const Failure&) {
  }
  // Also reached without a caught failure: for an element of another kind, and for a function that
  // lacks a usable definition or a function type.
  Debug::fprint("failtrace", "-Codegen.generateFunction failed\n");
  fail();
}

// Each function receives the names declared by those before it, so a record used by two functions
// need not be declared again by the second. The order of the elements therefore decides which
// function carries the declaration. One failing element fails the whole list, and an empty list
// returns declared as it came.
std::pair<std::vector<CFunction>, std::vector<std::string>> generateFunctionsElist2(
    const std::vector<Element>& elements, const std::vector<std::string>& declared) {
  Debug::fprintln("cgtr", "Codegen.generateFunctionsElist2");
  std::vector<CFunction> out;
  std::vector<std::string> d = declared;
  for (const Element& e : elements) {
    auto [fs, d2] = generateFunction(e, d);
    out.insert(out.end(), fs.begin(), fs.end());
    d = std::move(d2);
  }
  return {out, d};
}

}  // namespace Codegen

// The function records of the data model: flat-model function elements
// turned into ordinary or external function records, with their variables,
// the arguments of the external call and the record types their bodies use.
#include <algorithm>

#include "codegen/SimCode.hpp"
#include "codegen/Codegen.hpp"
#include "model/Algorithm.hpp"
#include "model/DAEUtil.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"
#include "model/ModUtil.hpp"
#include "model/Types.hpp"
#include "util/Debug.hpp"

namespace SimCode {

// ---------------------------------------------------------------------------
// Function records.

DAE::Exp indexSubscriptToExp(const DAE::Subscript& s) {
  if (const auto* i = s.is<DAE::INDEX>()) return i->exp;
  return DAE::ICONST{99};
}

Variable daeInOutSimVar(const DAE::Element& var) {
  try {
    if (const auto* v = var.is<DAE::VAR>()) {
      if (v->kind == DAE::VarKind::VARIABLE) {
        DAE::ExpType t = Types::elabType(v->type);
        std::vector<DAE::Exp> dims;
        dims.reserve(v->dims.size());
        for (const DAE::Subscript& s : v->dims) dims.push_back(indexSubscriptToExp(s));
        // The binding goes with the variable: a function's local variable
        // declared with a value (Real Y[n] = f(X)) starts with it.
        return FUNCTION_VARIABLE{v->componentRef, std::move(t), v->binding, std::move(dims), v->fieldBindings};
      }
    }
  } catch (const Failure&) {
  }
  Error::addMessage(Error::INTERNAL_ERROR, {"SimCode.daeInOutSimVar failed\n"});
  fail();
}

const DAE::Element& isVarQ(const DAE::Element& e) {
  const auto* v = e.is<DAE::VAR>();
  if (!v) fail();
  const bool kindOk = v->kind == DAE::VarKind::VARIABLE || v->kind == DAE::VarKind::PARAM;
  const bool dirOk = v->direction == DAE::VarDirection::OUTPUT || v->direction == DAE::VarDirection::BIDIR;
  if (!kindOk || !dirOk) fail();
  return e;
}

namespace {

bool acceptedByIsVarQ(const DAE::Element& e) {
  try {
    isVarQ(e);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

std::vector<Variable> simVars(const std::vector<DAE::Element>& elements) {
  std::vector<Variable> out;
  out.reserve(elements.size());
  for (const DAE::Element& e : elements) out.push_back(daeInOutSimVar(e));
  return out;
}

std::vector<Variable> functionArguments(const Types::Type& type) {
  const auto* f = type.kind.is<Types::T_FUNCTION>();
  if (!f) fail();
  std::vector<Variable> out;
  out.reserve(f->arguments.size());
  for (const Types::FuncArg& a : f->arguments) out.push_back(typesSimFunctionArg(a));
  return out;
}

Function elaborateOrdinary(const DAE::FUNCTION& f, const std::vector<DAE::Element>& givenBody, Strings& declared) {
  const std::vector<DAE::Element> body = Codegen::readConstantsAsLocals(givenBody);
  std::vector<Variable> outputs = simVars(DAEUtil::getOutputVars(body));
  std::vector<Variable> inputs = simVars(DAEUtil::getInputVars(body));
  std::vector<Variable> args = functionArguments(f.type);
  auto [records, declared2] = elaborateRecordDeclarations(body, {}, declared);
  std::vector<Variable> locals;
  for (const DAE::Element& e : body)
    if (acceptedByIsVarQ(e)) locals.push_back(daeInOutSimVar(e));
  std::vector<Algorithm::Algorithm> algorithms;
  for (const DAE::Element& e : body)
    if (e.is<DAE::ALGORITHM>()) algorithms.push_back(elaborateStatement(e));
  declared = std::move(declared2);
  return SIM_FUNCTION{f.path,          std::move(inputs), std::move(outputs),   std::move(records),
                      std::move(args), std::move(locals), std::move(algorithms)};
}

bool sameName(const DAE::ComponentRef& a, const DAE::ComponentRef& b) {
  const auto* qa = a.is<DAE::CREF_QUAL>();
  const auto* qb = b.is<DAE::CREF_QUAL>();
  if (qa && qb) return qa->ident == qb->ident && sameName(qa->rest, qb->rest);
  const auto* ia = a.is<DAE::CREF_IDENT>();
  const auto* ib = b.is<DAE::CREF_IDENT>();
  return ia && ib && ia->ident == ib->ident;
}

// An output argument names its result field by the output's position among
// the function's outputs: the external call may list the outputs in another
// order, pass one twice or give the size of one.
long outputPosition(const DAE::ComponentRef& cref, const std::vector<Variable>& outputs, long numbered) {
  for (size_t i = 0; i < outputs.size(); ++i)
    if (sameName(outputs[i].name, cref)) return static_cast<long>(i) + 1;
  return numbered;
}

SimExtArg numberByOutputs(const SimExtArg& a, const std::vector<Variable>& outputs) {
  if (const auto* c = a.is<SIM_ARG_CREF>(); c && c->outputIndex != 0) {
    SIM_ARG_CREF n = *c;
    n.outputIndex = outputPosition(c->cref, outputs, c->outputIndex);
    return n;
  }
  if (const auto* z = a.is<SIM_ARG_SIZE>(); z && z->outputIndex != 0) {
    SIM_ARG_SIZE n = *z;
    n.outputIndex = outputPosition(z->cref, outputs, z->outputIndex);
    return n;
  }
  return a;
}

Function elaborateExternal(const DAE::FUNCTION& f, const DAE::FUNCTION_EXT& ext) {
  const std::string& language = ext.externalDecl.language;
  if (language != "C" && language != "FORTRAN 77" && language != "Java") {
    Error::addMessage(Error::UNKNOWN_EXTERNAL_LANGUAGE, {language});
    fail();
  }
  std::vector<Variable> args = functionArguments(f.type);
  std::vector<Variable> outputs = simVars(DAEUtil::getOutputVars(ext.body));
  std::vector<Variable> inputs = simVars(DAEUtil::getInputVars(ext.body));
  std::vector<Variable> bidirs = simVars(DAEUtil::getBidirVars(ext.body));
  const DAE::ExternalDecl& decl = ext.externalDecl;
  auto [includes, libs] = generateExtFunctionIncludes(decl.annotation_);
  std::vector<SimExtArg> simArgs;
  simArgs.reserve(decl.args.size());
  for (const DAE::ExtArg& a : decl.args) simArgs.push_back(extArgsToSimExtArgs(a));
  SimExtArg simReturn = extArgsToSimExtArgs(decl.returnArg);
  auto [simArgs2, simReturn2] = fixOutputIndexOuter(simArgs, simReturn);
  for (SimExtArg& a : simArgs2) a = numberByOutputs(a, outputs);
  simReturn2 = numberByOutputs(simReturn2, outputs);
  return SIM_EXTERNAL_FUNCTION{f.path,
                               decl.name,
                               std::move(args),
                               std::move(simArgs2),
                               std::move(simReturn2),
                               std::move(inputs),
                               std::move(outputs),
                               std::move(bidirs),
                               std::move(includes),
                               std::move(libs),
                               decl.language};
}

// A record constructor as the function it is: one input per field and the
// record as its one output, assembled field by field.
Function elaborateRecordConstructor(const DAE::RECORD_CONSTRUCTOR& rc, Strings& declared) {
  const auto& ft = rc.type.kind.as<Types::T_FUNCTION>();
  std::vector<Variable> args = functionArguments(rc.type);
  auto [records, declared2] = elaborateRecordDeclarationsForRecord(ft.resultType, {}, declared);
  std::string res = "res";
  for (bool taken = true; taken;) {
    taken = false;
    for (const Types::FuncArg& a : ft.arguments) taken = taken || a.first == res;
    if (taken) res += "_";
  }
  const DAE::ExpType rt = Types::elabType(ft.resultType);
  std::vector<Variable> outputs{FUNCTION_VARIABLE{DAE::CREF_IDENT{res, rt, {}}, rt, std::nullopt, {}}};
  std::vector<Algorithm::Statement> assigns;
  for (const Types::FuncArg& a : ft.arguments) {
    const DAE::ExpType t = Types::elabType(a.second);
    assigns.push_back(Algorithm::STMT_ASSIGN{
        t, DAE::CREF{DAE::CREF_QUAL{res, rt, {}, DAE::CREF_IDENT{a.first, t, {}}}, t},
        DAE::CREF{DAE::CREF_IDENT{a.first, t, {}}, t}});
  }
  declared = std::move(declared2);
  return SIM_FUNCTION{rc.path, args, outputs, std::move(records), args, outputs,
                      {Algorithm::ALGORITHM{std::move(assigns)}}};
}

}  // namespace

std::pair<Function, Strings> elaborateFunction(const DAE::Element& function, const Strings& declared) {
  try {
    if (const auto* f = function.is<DAE::FUNCTION>()) {
      if (f->definitions.size() == 1 && f->type.kind.is<Types::T_FUNCTION>()) {
        const DAE::FunctionDefinition& def = f->definitions.front();
        if (const auto* body = def.is<DAE::FUNCTION_DEF>(); body && !f->partial) {
          Strings declared2 = declared;
          Function rec = elaborateOrdinary(*f, body->body, declared2);
          return {std::move(rec), std::move(declared2)};
        }
        if (const auto* ext = def.is<DAE::FUNCTION_EXT>()) return {elaborateExternal(*f, *ext), declared};
      }
    }
    if (const auto* rc = function.is<DAE::RECORD_CONSTRUCTOR>(); rc && rc->type.kind.is<Types::T_FUNCTION>()) {
      Strings declared2 = declared;
      Function rec = elaborateRecordConstructor(*rc, declared2);
      return {std::move(rec), std::move(declared2)};
    }
  } catch (const Failure&) {
  }
  Error::addMessage(Error::INTERNAL_ERROR, {"SimCode.elaborateFunction failed"});
  fail();
}

namespace {

bool isPartialFunction(const DAE::Element& e) {
  const auto* f = e.is<DAE::FUNCTION>();
  return f && f->partial;
}

// The functions from position k on, threaded through the records and names.
// A failure at a later function makes the cases of the partial functions
// before it try them after all (each such try fails and adds its message),
// as a walk that tries the rest inside each case does. The try is made once
// per partial function, the rest walked once.
std::pair<std::vector<Function>, Strings> elaborateFrom(const std::vector<DAE::Element>& functions, size_t k,
                                                        std::vector<Function> acc, Strings declared) {
  std::vector<size_t> skipped;  // partial functions passed over
  for (; k < functions.size(); ++k) {
    const DAE::Element& e = functions[k];
    if (isPartialFunction(e)) {
      skipped.push_back(k);
      continue;
    }
    try {
      auto [rec, declared2] = elaborateFunction(e, declared);
      acc.push_back(std::move(rec));
      declared = std::move(declared2);
    } catch (const Failure&) {
      // Innermost first: the latest partial function is tried first.
      for (size_t i = skipped.size(); i-- > 0;) {
        try {
          elaborateFunction(functions[skipped[i]], declared);
        } catch (const Failure&) {
        }
      }
      fail();
    }
  }
  return {std::move(acc), std::move(declared)};
}

}  // namespace

std::pair<std::vector<Function>, Strings> elaborateFunctions2(const std::vector<DAE::Element>& functions,
                                                              const std::vector<Function>& acc,
                                                              const Strings& declared) {
  // acc is newest first; elaborateFrom appends, so it works oldest first.
  std::vector<Function> forward(acc.rbegin(), acc.rend());
  auto [out, names] = elaborateFrom(functions, 0, std::move(forward), declared);
  std::reverse(out.begin(), out.end());
  return {std::move(out), std::move(names)};
}

std::vector<Function> elaborateFunctions(const std::vector<DAE::Element>& functions) {
  return elaborateFrom(functions, 0, {}, {}).first;
}

std::vector<Variable> valueblockVars(const DAE::Exp& e) {
  const auto* v = e.is<DAE::VALUEBLOCK>();
  if (!v) fail();
  std::vector<Variable> out;
  for (const DAE::Element& d : v->declarations)
    if (acceptedByIsVarQ(d)) out.push_back(daeInOutSimVar(d));
  return out;
}

Variable typesSimFunctionArg(const Types::FuncArg& arg) {
  DAE::ExpType t = Types::elabType(arg.second);
  return FUNCTION_VARIABLE{DAE::CREF_IDENT{arg.first, t, {}}, t, std::nullopt, {}};
}

Algorithm::Algorithm elaborateStatement(const DAE::Element& e) {
  if (const auto* a = e.is<DAE::ALGORITHM>()) return a->algorithm;
  Debug::fprint("failtrace", "# SimCode.elaborateStatement failed\n");
  fail();
}

SimExtArg extArgsToSimExtArgs(const DAE::ExtArg& arg) {
  if (const auto* a = arg.is<DAE::EXTARG>())
    return SIM_ARG_CREF{a->componentRef, Types::isInputAttr(a->attributes), Types::isOutputAttr(a->attributes) ? -1L : 0L,
                        Types::isArray(a->type), Types::elabType(a->type)};
  if (const auto* a = arg.is<DAE::EXTARGEXP>()) return SIM_ARG_EXP{a->exp, Types::elabType(a->type)};
  if (const auto* a = arg.is<DAE::EXTARGSIZE>())
    return SIM_ARG_SIZE{a->componentRef, Types::isInputAttr(a->attributes),
                        Types::isOutputAttr(a->attributes) ? -1L : 0L, Types::elabType(a->type), a->exp};
  return SIM_ARG_NONE{};
}

std::vector<SimExtArg> fixOutputIndex(const std::vector<SimExtArg>& args, long n) {
  std::vector<SimExtArg> out;
  out.reserve(args.size());
  for (const SimExtArg& a : args) {
    if (const auto* c = a.is<SIM_ARG_CREF>(); c && c->outputIndex == -1) {
      SIM_ARG_CREF numbered = *c;
      numbered.outputIndex = ++n;
      out.push_back(std::move(numbered));
    } else if (const auto* s = a.is<SIM_ARG_SIZE>(); s && s->outputIndex == -1) {
      SIM_ARG_SIZE numbered = *s;
      numbered.outputIndex = n;
      out.push_back(std::move(numbered));
    } else {
      out.push_back(a);
    }
  }
  return out;
}

std::pair<std::vector<SimExtArg>, SimExtArg> fixOutputIndexOuter(const std::vector<SimExtArg>& args,
                                                                 const SimExtArg& result) {
  if (const auto* r = result.is<SIM_ARG_CREF>()) {
    SIM_ARG_CREF first = *r;
    first.outputIndex = 1;
    return {fixOutputIndex(args, 1), SimExtArg{std::move(first)}};
  }
  return {fixOutputIndex(args, 0), result};
}

// ---------------------------------------------------------------------------
// Record declarations of functions.

namespace {

// The record path and class path of a record type; nullopt for another type.
std::optional<std::pair<Absyn::Path, Absyn::Path>> recordPaths(const Types::Type& type) {
  const auto* c = type.kind.is<Types::T_COMPLEX>();
  if (!c || !type.path) return std::nullopt;
  const auto* r = c->state.is<ClassInf::RECORD>();
  if (!r) return std::nullopt;
  return std::pair<Absyn::Path, Absyn::Path>{r->path.path(), *type.path};
}

bool declaredAlready(const std::string& name, const Strings& names) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

}  // namespace

Variable typesVar(const Types::Var& v) {
  DAE::ExpType t = Types::elabType(v.type);
  return FUNCTION_VARIABLE{DAE::CREF_IDENT{v.name, t, {}}, t, std::nullopt, {}};
}

RecordDecls elaborateRecordDeclarationsForRecord(const Types::Type& type, const std::vector<RecordDeclaration>& decls,
                                                 const Strings& names) {
  const auto paths = recordPaths(type);
  if (!paths) return {decls, names};
  const std::string name = ModUtil::pathStringReplaceDot(paths->first, "_");
  if (declaredAlready(name, names)) return {decls, names};
  const auto& components = type.kind.as<Types::T_COMPLEX>().components;
  std::vector<Variable> vars;
  vars.reserve(components.size());
  for (const Types::Var& c : components) vars.push_back(typesVar(c));
  // Newest first: the record goes in front, then its nested records.
  std::vector<RecordDeclaration> decls2;
  decls2.reserve(decls.size() + 1);
  decls2.push_back(RECORD_STRUCT{name, paths->second, std::move(vars)});
  decls2.insert(decls2.end(), decls.begin(), decls.end());
  Strings names2;
  names2.reserve(names.size() + 1);
  names2.push_back(name);
  names2.insert(names2.end(), names.begin(), names.end());
  return elaborateNestedRecordDeclarations(components, decls2, names2);
}

RecordDecls elaborateNestedRecordDeclarations(const std::vector<Types::Var>& components,
                                              const std::vector<RecordDeclaration>& decls, const Strings& names) {
  RecordDecls acc{decls, names};
  for (const Types::Var& c : components) {
    const auto* k = c.type.kind.is<Types::T_COMPLEX>();
    if (!k || !k->state.is<ClassInf::RECORD>()) continue;
    try {
      acc = elaborateRecordDeclarationsForRecord(c.type, acc.first, acc.second);
    } catch (const Failure&) {
    }
  }
  return acc;
}

RecordDecls elaborateRecordDeclarationsForMetarecords(const std::vector<DAE::Exp>& exps,
                                                      const std::vector<RecordDeclaration>& decls,
                                                      const Strings& names) {
  RecordDecls acc{decls, names};
  for (const DAE::Exp& e : exps) {
    const auto* m = e.is<DAE::METARECORDCALL>();
    if (!m) continue;
    const std::string name = ModUtil::pathStringReplaceDot(m->path, "_");
    if (declaredAlready(name, acc.second)) continue;
    acc.first.insert(acc.first.begin(), RECORD_FIELD_NAMES{m->path, m->fieldNames});
    acc.second.insert(acc.second.begin(), name);
  }
  return acc;
}

RecordDecls elaborateRecordDeclarations(const std::vector<DAE::Element>& elements,
                                        const std::vector<RecordDeclaration>& decls, const Strings& names) {
  RecordDecls acc{decls, names};  // newest first
  for (const DAE::Element& e : elements) {
    try {
      if (const auto* a = e.is<DAE::ALGORITHM>()) {
        const std::vector<DAE::Exp> found =
            getMatchingExpsList(Algorithm::getAllExps(a->algorithm), matchMetarecordCalls);
        // The first searchable algorithm section ends the walk, newest first.
        return elaborateRecordDeclarationsForMetarecords(found, acc.first, acc.second);
      }
      if (const auto* v = e.is<DAE::VAR>()) acc = elaborateRecordDeclarationsForRecord(v->type, acc.first, acc.second);
    } catch (const Failure&) {
      // An element that cannot be used is skipped.
    }
  }
  std::reverse(acc.first.begin(), acc.first.end());
  return acc;
}

}  // namespace SimCode

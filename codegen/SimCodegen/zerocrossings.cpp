// Zero crossings: their evaluations and handler cases, the functions of the
// model file around them ("function_zeroCrossing", "handleZeroCrossing",
// "function_updateDependents", "function_updateDepend",
// "function_onlyZeroCrossings"), and the switch that turns event code off.
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/equations_internal.hpp"
#include "base/Builtin.hpp"
#include "base/ZubOptions.hpp"
#include "model/ModUtil.hpp"
#include "util/Util.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"

namespace SimCodegen {

using detail::at1;

bool useZerocrossing() { return !ZubOptions::debugFlag("noevents"); }

std::string dumpZeroCrossingStr(const DAE::Exp& relation) {
  if (const auto* r = relation.is<DAE::RELATION>()) {
    const std::string a = printExpCppStr(r->left);
    const std::string b = printExpCppStr(r->right);
    const char* name = r->op.is<DAE::LESS>()        ? "Less"
                       : r->op.is<DAE::LESSEQ>()    ? "LessEq"
                       : r->op.is<DAE::GREATER>()   ? "Greater"
                       : r->op.is<DAE::GREATEREQ>() ? "GreaterEq"
                                                    : nullptr;
    if (name != nullptr) return std::string(name) + "(" + a + "," + b + ")";
    // An equality has no crossing function: its value changes at events
    // only, where the conditions are evaluated again. The crossing keeps its
    // number and never changes sign.
    if (r->op.is<DAE::EQUAL>() || r->op.is<DAE::NEQUAL>())
      return "1.0 /* " + Codegen::cCommentText(printExpCppStr(relation)) + ": changes at events only */";
  }
  if (const auto* c = relation.is<DAE::CALL>()) {
    const auto* id = c->path.is<Absyn::IDENT>();
    if (id != nullptr && id->name == "sample" && c->arguments.size() == 2)
      return "Sample(*t," + printExpCppStr(c->arguments[0]) + "," + printExpCppStr(c->arguments[1]) + ")";
    if (const char* f = DAELow::stepCrossingFunction(relation))
      return std::string(f) + "(" + printExpCppStr(c->arguments[0]) + "," +
             (c->arguments.size() == 2 ? printExpCppStr(c->arguments[1]) : std::string("1.0")) + ")";
    // A Boolean function's value: its crossing jumps where the value does.
    if (DAELow::booleanCallCrossing(relation)) return "((" + printExpCppStr(relation) + ") ? 1.0 : -1.0)";
    if (DAELow::discreteCallCrossing(relation))
      return "(sim_discrete_results({(double)(" + printExpCppStr(relation) + ")}))";
  }
  return "/*Unknown zero crossing: " + Codegen::cCommentText(printExpCppStr(relation)) + " */";
}

namespace {

// The code of e as other expressions are generated, with no crossing of its
// own inside it (its relations read as under noEvent, of type `type`), its
// temporaries counted from cgId, which moves past them; none where the
// generator cannot write it (its messages taken back).
std::optional<std::pair<Codegen::CFunction, std::string>> generateWithoutCrossings(
    const DAE::Exp& e, const DAE::ExpType& type, long& cgId) {
  const DAE::Exp noEvent = DAE::CALL{Absyn::IDENT{"noEvent"}, {e}, false, true, type, DAE::InlineType::NO_INLINE};
  const Codegen::NoCrossingsInside plain(noEvent);
  ErrorQueue::setCheckpoint();
  std::optional<Codegen::ExpResult> generated =
      tryCall([&] { return Codegen::generateExpression(e, cgId, Codegen::simContext); });
  if (!generated) {
    ErrorQueue::rollBack();
    return std::nullopt;
  }
  ErrorQueue::deleteCheckpoint();
  auto [code, text, cg] = *generated;
  cgId = cg;
  return std::make_pair(code, text);
}

}  // namespace

// The code of crossing `is` where it watches the results of a function
// (a Boolean, Integer or enumeration one, an array of them, or the discrete
// results of a call of several), the call computed as other expressions
// are, its temporaries counted from cgId; none for other crossings.
std::optional<Codegen::CFunction> functionResultCrossing(const DAE::Exp& relation, const std::string& is, long& cgId) {
  std::vector<long> positions;
  std::vector<bool> booleans;
  const DAE::CALL* several = DAELow::discreteResultsCall(relation, positions, &booleans);
  if (!several && !DAELow::booleanCallCrossing(relation) && !DAELow::discreteCallCrossing(relation) &&
      !DAELow::discreteArrayCallCrossing(relation))
    return std::nullopt;
  const DAE::Exp call = several ? DAE::Exp(*several) : relation;
  // The arguments are what they compute: a relation there is no event of
  // this crossing. An expression the generator cannot write keeps the
  // printed crossing.
  auto generated = generateWithoutCrossings(call, Exp::typeof(call), cgId);
  if (!generated) return std::nullopt;
  auto [code, text] = *generated;
  std::string value;
  // The elements of an array result, by their type.
  auto elements = [](bool boolean, const std::string& array) {
    return std::string(boolean ? "sim_boolean_elements(&" : "sim_integer_elements(&") + array + ")";
  };
  if (several) {
    std::vector<std::string> fields;
    for (size_t k = 0; k < positions.size(); ++k)
      fields.push_back(positions[k] > 0 ? "(double)" + text + ".targ" + intString(positions[k])
                                        : elements(booleans[k], text + ".targ" + intString(-positions[k])));
    value = "(sim_discrete_results({" + Util::stringDelimitList(fields, ", ") + "}))";
  } else if (DAELow::discreteArrayCallCrossing(relation)) {
    const auto* a = Exp::typeof(relation).is<DAE::ET_ARRAY>();
    value = "(sim_discrete_results({" + elements(a && a->elementType.is<DAE::ET_BOOL>(), text) + "}))";
  } else if (DAELow::booleanCallCrossing(relation)) {
    // A Boolean function's value: its crossing jumps where the value does.
    value = "((" + text + ") ? 1.0 : -1.0)";
  } else {
    // An Integer or enumeration function's value: its crossing jumps where
    // the value leaves the one of the last event.
    value = "(sim_discrete_results({(double)(" + text + ")}))";
  }
  return Codegen::cAddStatements(code, {"ZEROCROSSING(" + is + "," + value + ");"});
}

namespace {

// The code of crossing `is` where it is an equality or inequality of
// Strings: its function has the sign of the relation's value, so that the
// event comes where the comparison of the texts changes (and not where only
// a text does); the relation computed as other expressions are, its
// temporaries counted from cgId. None for other crossings, or where the
// relation cannot be written.
std::optional<Codegen::CFunction> textRelationCrossing(const DAE::Exp& relation, const std::string& is, long& cgId) {
  if (!Codegen::textRelationCrossing(relation)) return std::nullopt;
  auto generated = generateWithoutCrossings(relation, DAE::ET_BOOL{}, cgId);
  if (!generated) return std::nullopt;
  auto [code, text] = *generated;
  return Codegen::cAddStatements(code, {"ZEROCROSSING(" + is + ",((" + text + ") ? 1.0 : -1.0));"});
}

// Whether e reads an array value that is no variable's (a function's array
// result, a vector, arithmetic on arrays, as in sum(f(x)) or max({x, y})):
// the printed crossings cannot write one.
bool readsComputedArray(const DAE::Exp& e) {
  auto visit = [](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    if (p.second || p.first.is<DAE::CREF>()) return p;
    const std::optional<DAE::ExpType> t = tryCall([&] { return Exp::typeof(p.first); });
    return {p.first, t && t->is<DAE::ET_ARRAY>()};
  };
  return Exp::traverseExp(e, visit, false).second;
}

// Whether e holds a delay() call, whose value the printed crossings cannot
// write either: it is read from the run's store of delayed values.
bool readsDelay(const DAE::Exp& e) {
  return !DAELow::findDelaySubExpressions(e).empty();
}

// The code of crossing `is` where it is a relation or a step function whose
// operands read such an array or a delay, or a vector of discrete values, the operands
// computed as other expressions are, its temporaries counted from cgId; none
// for other crossings. An operand the generator cannot write refuses the
// model, naming the crossing.
std::optional<Codegen::CFunction> computedArrayCrossing(const DAE::Exp& relation, const std::string& is, long& cgId) {
  std::string name;
  std::vector<DAE::Exp> operands;
  // The crossing of an array of discrete results whose call was inlined
  // into the vector of its elements: the same, over the elements.
  const auto* v = relation.is<DAE::ARRAY>();
  if (v) {
    const auto* t = Exp::typeof(relation).is<DAE::ET_ARRAY>();
    if (!t || !(t->elementType.is<DAE::ET_BOOL>() || t->elementType.is<DAE::ET_INT>() ||
                t->elementType.is<DAE::ET_ENUM>()))
      return std::nullopt;
    name = "sim_discrete_results";
    operands = v->elements;
  } else if (const auto* r = relation.is<DAE::RELATION>()) {
    name = r->op.is<DAE::LESS>()        ? "Less"
           : r->op.is<DAE::LESSEQ>()    ? "LessEq"
           : r->op.is<DAE::GREATER>()   ? "Greater"
           : r->op.is<DAE::GREATEREQ>() ? "GreaterEq"
                                        : "";
    operands = {r->left, r->right};
  } else if (const char* f = DAELow::stepCrossingFunction(relation)) {
    name = f;
    operands = relation.as<DAE::CALL>().arguments;
  }
  if (name.empty() || (!v && !readsComputedArray(relation) && !readsDelay(relation))) return std::nullopt;
  // The operands are what they compute: a relation there is no event of
  // this crossing.
  const DAE::Exp noEvent = DAE::CALL{Absyn::IDENT{"noEvent"}, {relation}, false, true, Exp::typeof(relation),
                                     DAE::InlineType::NO_INLINE};
  const Codegen::NoCrossingsInside plain(noEvent);
  std::vector<Codegen::CFunction> codes;
  std::vector<std::string> texts;
  long cg = cgId;
  ErrorQueue::setCheckpoint();
  for (const DAE::Exp& e : operands) {
    std::optional<Codegen::ExpResult> generated =
        tryCall([&] { return Codegen::generateExpression(e, cg, Codegen::simContext); });
    if (!generated) {
      ErrorQueue::rollBack();
      Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                        {"the event of " + Exp::printExpStr(relation) + " (no code for " +
                             Exp::printExpStr(e) + ")",
                         "compute the array in a variable of its own"});
      fail();
    }
    codes.push_back(std::get<0>(*generated));
    texts.push_back(std::get<1>(*generated));
    cg = std::get<2>(*generated);
  }
  ErrorQueue::deleteCheckpoint();
  cgId = cg;
  if (v) {
    for (std::string& t : texts) t = "(double)(" + t + ")";
    return Codegen::cAddStatements(Codegen::cMergeFns(codes),
                                   {"ZEROCROSSING(" + is + ",(sim_discrete_results({" +
                                    Util::stringDelimitList(texts, ", ") + "})));"});
  }
  // A step function of one argument steps at the integers.
  if (texts.size() == 1) texts.push_back("1.0");
  return Codegen::cAddStatements(Codegen::cMergeFns(codes), {"ZEROCROSSING(" + is + "," + name + "(" +
                                                                 Util::stringDelimitList(texts, ",") + "));"});
}

}  // namespace

// A variable that cannot be found ends the crossing's save lines there.
std::vector<std::string> buildZeroCrossingEqns(const DAELow::DAELow& dae, const std::vector<long>& eqnToVar,
                                               const std::vector<long>& equations,
                                               const std::vector<std::vector<long>>& /*blocks*/) {
  std::vector<std::string> saves;
  for (long e : equations) {
    const std::optional<DAELow::Var> x =
        tryCall([&] { return DAELow::getVarAt(dae.orderedVars, at1(eqnToVar, e)); });
    if (!x) break;
    saves.push_back("  save(" + Exp::printComponentRefStr(x->varName) + ");");
  }
  return saves;
}

ZeroCrossingCode generateZeroCrossing2(const std::vector<DAELow::ZeroCrossing>& zeroCrossings, long first,
                                       const DAELow::DAELow& dae, const std::vector<long>& eqnToVar,
                                       const std::vector<std::vector<long>>& blocks, long cgIdA, long cgIdB) {
  ZeroCrossingCode out{Codegen::cEmptyFunction, cgIdA, Codegen::cEmptyFunction, cgIdB, {}};
  if (zeroCrossings.empty() || !useZerocrossing()) return out;
  Codegen::CFunction evaluations = Codegen::cEmptyFunction;
  std::vector<std::string> cases;
  for (size_t k = 0; k < zeroCrossings.size(); ++k) {
    const DAELow::ZeroCrossing& zc = zeroCrossings[k];
    const std::string is = intString(first + static_cast<long>(k));
    const std::optional<std::string> atStatement = Codegen::statementCrossingFunction(zc.relation, is);
    if (!atStatement) {
      std::optional<Codegen::CFunction> code = functionResultCrossing(zc.relation, is, out.cgIdA);
      if (!code) code = computedArrayCrossing(zc.relation, is, out.cgIdA);
      if (!code) code = textRelationCrossing(zc.relation, is, out.cgIdA);
      if (code) {
        evaluations = Codegen::cMergeFns({evaluations, *code});
        cases.push_back("case " + is + ":");
        for (const std::string& s : buildZeroCrossingEqns(dae, eqnToVar, zc.occurEquLst, blocks)) cases.push_back(s);
        cases.push_back("  break;\n");
        continue;
      }
    }
    evaluations = Codegen::cAddStatements(
        evaluations,
        {"ZEROCROSSING(" + is + "," + (atStatement ? *atStatement : dumpZeroCrossingStr(zc.relation)) + ");"});
    cases.push_back("case " + is + ":");
    for (const std::string& s : buildZeroCrossingEqns(dae, eqnToVar, zc.occurEquLst, blocks)) cases.push_back(s);
    cases.push_back("  break;\n");
  }
  out.evaluations = evaluations;
  out.handlers = Codegen::cAddStatements(Codegen::cEmptyFunction, cases);
  return out;
}

std::string generateZeroCrossing(const std::vector<DAELow::ZeroCrossing>& zeroCrossings,
                                 const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                                 const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                                 const std::vector<std::vector<long>>& blocks,
                                 const std::vector<HelpVarInfo>& helpVars) {
  try {
    BlockCode b = generateOdeBlocks(flatModel, true, dae, varToEqn, eqnToVar, blocks, 0);
    ZeroCrossingCode z = generateZeroCrossing2(zeroCrossings, 0, dae, eqnToVar, blocks, 0, 0);
    auto [help, cgHelp] = generateHelpVarAssignments(helpVars, b.cgId);
    std::vector<Codegen::CFunction> aux = z.extra;
    aux.insert(aux.end(), b.extra.begin(), b.extra.end());

    Codegen::CFunction upd = detail::withMemoryState(detail::intFunction("function_updateDependents", {""}));
    upd = Codegen::cAddInits(upd, {"inUpdate=initial()?0:1;"});
    upd = Codegen::cAddCleanups(upd, {"inUpdate=0;", "return 0;"});
    upd = Codegen::cMergeFns({upd, b.code, help});

    Codegen::CFunction zcf = detail::intFunction(
        "function_zeroCrossing", {"fortran_integer *neqm", "double *t", "double *x", "fortran_integer *ng",
                                  "double *gout", "double *rpar", "fortran_integer* ipar"});
    zcf = Codegen::cAddVariables(zcf, {"double timeBackup;"});
    zcf = Codegen::cAddStatements(zcf, {"timeBackup = localData->timeValue;", "localData->timeValue = *t;",
                                        "functionODE();", "functionDAE_output();"});
    Codegen::CFunction hzc = detail::intFunction("handleZeroCrossing", {"long index"});
    hzc = Codegen::cPrependStatements(hzc, {"switch(index) {"});
    hzc = Codegen::cAddCleanups(hzc, {"default: break;", "}"});
    hzc = detail::withMemoryState(hzc);
    zcf = detail::withMemoryState(zcf);
    hzc = Codegen::cAddCleanups(hzc, {"return 0;"});
    zcf = Codegen::cAddCleanups(zcf, {"localData->timeValue = timeBackup;", "return 0;"});
    zcf = Codegen::cMergeFns({zcf, z.evaluations});
    hzc = Codegen::cMergeFns({hzc, z.handlers});
    return Codegen::cPrintFunctionsStr(aux) + Codegen::cPrintFunctionsStr({zcf, hzc, upd});
  } catch (const Failure&) {
    detail::internalError("generate_zero_crossing failed");
    throw;
  }
}

std::string generateUpdateDepended(const std::vector<DAELow::ZeroCrossing>& zeroCrossings,
                                   const std::vector<DAELow::WhenClause>& whenClauses, const DAE::DAElist& flatModel,
                                   const DAELow::DAELow& dae, const std::vector<long>& varToEqn,
                                   const std::vector<long>& eqnToVar, const std::vector<std::vector<long>>& blocks,
                                   const std::vector<HelpVarInfo>& helpVars) {
  try {
    // Each clause's condition is computed once in the pass, ahead of the
    // first of its equations or reinits.
    std::set<long> assigned;
    BlockCode b = generateOdeBlocks_new(flatModel, true, dae, varToEqn, eqnToVar, blocks, 0, helpVars, &assigned);
    ZeroCrossingCode z = generateZeroCrossing2(zeroCrossings, 0, dae, eqnToVar, blocks, b.cgId, b.cgId);
    auto [reinit, cgReinit] =
        generateReinitStatmtHelp(z.cgIdA, whenClauses, helpVars, Codegen::cEmptyFunction, &assigned);

    Codegen::CFunction upd = detail::withMemoryState(detail::intFunction("function_updateDepend", {""}));
    upd = Codegen::cAddInits(upd, {"inUpdate=initial()?0:1;"});
    upd = Codegen::cAddCleanups(upd, {"inUpdate=0;", "return 0;"});
    upd = Codegen::cMergeFns({upd, b.code, reinit});

    Codegen::CFunction only = detail::withMemoryState(detail::intFunction("function_onlyZeroCrossings",
                                                                          {"double *gout,double *t"}));
    only = Codegen::cMergeFns({only, z.evaluations});
    only = Codegen::cAddCleanups(only, {"return 0;"});
    return Codegen::cPrintFunctionsStr(b.extra) + Codegen::cPrintFunctionsStr({upd, only}) +
           Codegen::cPrintFunctionsStr(z.extra);
  } catch (const Failure&) {
    detail::internalError("generate_update_depended failed");
    throw;
  }
}

}  // namespace SimCodegen

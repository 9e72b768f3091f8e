// What the task graph of a sorted system sends to the backend: the start
// and end tasks, one task per computed value with its input edges, the
// tasks of equation systems and of equations solved numerically, and the
// initial values.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/TaskGraph/internal.hpp"
#include "codegen/SimCodegen.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "util/Util.hpp"

namespace TaskGraph {

namespace {

const DAELow::Var& simTimeVar() {
  static const DAELow::Var v{DAE::CREF_IDENT{"sim_time", DAE::ET_REAL{}, {}},
                             DAELow::VARIABLE{},
                             DAE::VarDirection::BIDIR,
                             DAELow::REAL{},
                             std::nullopt,
                             std::nullopt,
                             {},
                             -1,
                             DAE::CREF_IDENT{"time", DAE::ET_REAL{}, {}},
                             DAE::emptyElementSource,
                             std::nullopt,
                             std::nullopt,
                             DAE::Flow::NON_CONNECTOR,
                             DAE::Stream::NON_STREAM_CONNECTOR};
  return v;
}

long assignedVar(const std::vector<long>& ass2, long e) {
  if (e < 1 || static_cast<size_t>(e) > ass2.size()) fail();
  return ass2[static_cast<size_t>(e - 1)];
}

}  // namespace

void addVariables(const std::vector<DAELow::Var>& vars, long task) {
  for (const DAELow::Var& v : vars)
    backend().storeResult(Exp::crefStr(v.varName), task, false, Exp::printComponentRefStr(v.origVarName));
}

void buildTaskgraph(const DAELow::DAELow& dlow, const std::vector<long>& ass1, const std::vector<long>& ass2,
                    const std::vector<std::vector<long>>& blocks) {
  try {
    print("starting buildtaskgraph\n");
    const long start = backend().newTask("start");
    const long end = backend().newTask("end");
    backend().markStartEndTask(start, 1.0);
    backend().markStartEndTask(end, 1.0);
    backend().registerStartStop(start, end);
    addVariables(DAELow::varList(dlow.orderedVars), start);
    addVariables(DAELow::varList(dlow.knownVars), start);
    addVariables({simTimeVar()}, start);
    buildBlocks(dlow, ass1, ass2, blocks);
    print("done building taskgraph, about to build inits.\n");
    buildInits(dlow);
    print("leaving TaskGraph.buildTaskgraph\n");
    return;
  } catch (const Failure&) {
  }
  print("-TaskGraph.buildTaskgraph failed\n");
  fail();
}

void buildBlocks(const DAELow::DAELow& dlow, const std::vector<long>& ass1, const std::vector<long>& ass2,
                 const std::vector<std::vector<long>>& blocks) {
  // A failure in block k prints the message once for it and once for
  // each block before it, as the nested walk does.
  for (size_t k = 0; k < blocks.size(); ++k) {
    const std::vector<long>& block = blocks[k];
    try {
      if (block.empty()) fail();
      if (block.size() == 1) {
        buildEquation(dlow, ass1, ass2, block.front());
      } else {
        print("build system\n");
        buildSystem(dlow, ass1, ass2, block);
      }
    } catch (const Failure&) {
      for (size_t j = 0; j <= k; ++j) print("-build_blocks failed\n");
      fail();
    }
  }
}

void isNonState(const DAELow::VarKind& kind) {
  if (kind.is<DAELow::VARIABLE>() || kind.is<DAELow::DUMMY_DER>() || kind.is<DAELow::DUMMY_STATE>()) return;
  fail();
}

void buildEquation(const DAELow::DAELow& dlow, const std::vector<long>& /*ass1*/, const std::vector<long>& ass2,
                   long e) {
  std::optional<DAELow::EQUATION> q;
  std::optional<DAELow::Var> var;
  std::string origText;
  try {
    DAELow::Equation eq = DAELow::equationNth(dlow.orderedEqs, e - 1);
    q = eq.as<DAELow::EQUATION>();
    const long v = assignedVar(ass2, e);
    std::vector<DAELow::Var> vars = DAELow::varList(dlow.orderedVars);
    if (v < 1 || static_cast<size_t>(v) > vars.size()) fail();
    var = vars[static_cast<size_t>(v - 1)];
    origText = Exp::printComponentRefStr(var->origVarName);
  } catch (const Failure&) {
    print("-TaskGraph.buildEquation failed\n");
    fail();
  }
  const DAE::ComponentRef& name = var->varName;
  const DAE::Exp residual = DAE::BINARY{q->exp, DAE::SUB{DAE::ET_REAL{}}, q->scalar};
  const bool nonState = tryCall([&] {
                          TaskGraph::isNonState(var->varKind);
                          return true;
                        }).has_value();
  const bool isState = var->varKind.is<DAELow::STATE>();
  const DAE::ComponentRef der = DAE::CREF_IDENT{
      DAELow::derivativeNamePrefix + Util::modelicaStringToCStr(Exp::printComponentRefStr(name), true),
      DAE::ET_REAL{},
      {}};
  const DAE::Exp nameExp = DAE::CREF{name, DAE::ET_REAL{}};
  const DAE::Exp derExp = DAE::CREF{der, DAE::ET_REAL{}};
  std::optional<DAE::Exp> solvedName, solvedDer;
  if (nonState) {
    try {
      DAE::Exp sol = Exp::solve(q->exp, q->scalar, nameExp);
      solvedName = sol;
      buildAssignment(name, sol, origText);
      return;
    } catch (const Failure&) {
    }
  }
  if (isState) {
    try {
      DAE::Exp sol = Exp::solve(q->exp, q->scalar, derExp);
      solvedDer = sol;
      buildAssignment(der, sol, origText);
      return;
    } catch (const Failure&) {
    }
  }
  // Numerically: only when the equation cannot be solved for the unknown.
  if (isState && !solvedDer) {
    try {
      buildNonlinearEquations({derExp}, {residual});
      return;
    } catch (const Failure&) {
    }
  }
  if (nonState && !solvedName) {
    try {
      buildNonlinearEquations({nameExp}, {residual});
      return;
    } catch (const Failure&) {
    }
  }
  print("-TaskGraph.buildEquation failed\n");
  fail();
}

void buildAssignment(const DAE::ComponentRef& target, const DAE::Exp& exp, const std::string& origText) {
  if (const auto* c = exp.is<DAE::CREF>()) {
    try {
      ValueRef src = buildExpression(exp);
      const long copy = backend().newTask("copy");
      backend().addEdge(src.first, copy, Exp::crefStr(c->componentRef), 0);
      backend().storeResult(Exp::crefStr(target), copy, true, origText);
      backend().setTaskProperty(copy, 6);
      return;
    } catch (const Failure&) {
    }
  }
  try {
    ValueRef v = buildExpression(exp);
    backend().storeResult(Exp::crefStr(target), v.first, true, origText);
    return;
  } catch (const Failure&) {
  }
  print("-TaskGraph.buildAssignment failed\n");
  fail();
}

std::string buildCallStr(const std::string& name, const std::vector<std::string>& args) {
  return name + "(" + Util::stringDelimitList(args, ", ") + ")";
}

void addPredecessors(long task, const std::vector<long>& tasks, const std::vector<std::string>& names, long first) {
  const size_t n = std::min(tasks.size(), names.size());
  for (size_t i = 0; i < n; ++i) backend().addEdge(tasks[i], task, names[i], first + static_cast<long>(i));
  if (tasks.size() != names.size()) fail();
}

namespace {

// A task of the template with the operands' values on its inputs 0, 1, ...
ValueRef operation(const std::string& templ, const std::vector<DAE::Exp>& operands) {
  std::vector<ValueRef> ins;
  for (const DAE::Exp& o : operands) ins.push_back(buildExpression(o));
  const long t = backend().newTask(templ);
  for (size_t i = 0; i < ins.size(); ++i) backend().addEdge(ins[i].first, t, ins[i].second, static_cast<long>(i));
  return {t, ""};
}

const char* notImplemented(const DAE::Exp& e) {
  if (e.is<DAE::RANGE>()) return "RANGE";
  if (e.is<DAE::TUPLE>()) return "TUPLE";
  if (e.is<DAE::ASUB>()) return "ASUB";
  if (e.is<DAE::SIZE>()) return "SIZE";
  if (e.is<DAE::CODE>()) return "CODE";
  if (e.is<DAE::REDUCTION>()) return "REDUCTION";
  if (e.is<DAE::END>()) return "END";
  if (e.is<DAE::ARRAY>()) return "ARRAY";
  if (e.is<DAE::MATRIX>()) return "MATRIX";
  return nullptr;
}

}  // namespace

ValueRef buildExpression(const DAE::Exp& exp) {
  try {
    if (const auto* i = exp.is<DAE::ICONST>()) return {backend().newTask(intString(i->value)), ""};
    if (const auto* r = exp.is<DAE::RCONST>()) return {backend().newTask(realString(r->value)), ""};
    if (const auto* c = exp.is<DAE::CREF>()) {
      const std::string s = Exp::crefStr(c->componentRef);
      try {
        return {backend().getTask(s), s};
      } catch (const Failure&) {
      }
      if (const auto* id = c->componentRef.is<DAE::CREF_IDENT>(); id != nullptr && id->ident == "time") {
        try {
          return {backend().getTask("sim_time"), "sim_time"};
        } catch (const Failure&) {
        }
      }
      return {backend().newTask(s), s};
    }
    if (const auto* b = exp.is<DAE::BINARY>()) {
      if (b->op.is<DAE::POW>()) {
        if (const auto* r = b->right.is<DAE::RCONST>()) {
          try {
            const std::string templ = "pow(%s," + intString(realInt(r->value)) + ")";
            return operation(templ, {b->left});
          } catch (const Failure&) {
          }
        }
      }
      return operation("%s" + Exp::binopSymbol1(b->op) + "%s", {b->left, b->right});
    }
    if (const auto* u = exp.is<DAE::UNARY>()) return operation(Exp::unaryopSymbol(u->op) + "%s", {u->operand});
    if (const auto* b = exp.is<DAE::LBINARY>()) return operation("%s" + Exp::lbinopSymbol(b->op) + "%s", {b->left, b->right});
    if (const auto* u = exp.is<DAE::LUNARY>()) return operation(Exp::lunaryopSymbol(u->op) + "%s", {u->operand});
    if (const auto* b = exp.is<DAE::RELATION>()) return operation("%s" + Exp::relopSymbol(b->op) + "%s", {b->left, b->right});
    if (const auto* i = exp.is<DAE::IFEXP>())
      return operation("%s ? %s : %s", {i->condition, i->thenBranch, i->elseBranch});
    if (const auto* c = exp.is<DAE::CALL>()) {
      const std::string templ =
          buildCallStr(Absyn::pathString(c->path), std::vector<std::string>(c->arguments.size(), "%s"));
      std::vector<long> tasks;
      std::vector<std::string> names;
      for (const DAE::Exp& a : c->arguments) {
        ValueRef v = buildExpression(a);
        tasks.push_back(v.first);
        names.push_back(v.second);
      }
      const long t = backend().newTask(templ);
      addPredecessors(t, tasks, names, 0);
      return {t, ""};
    }
    if (const auto* c = exp.is<DAE::CAST>()) return buildExpression(c->operand);
    if (const char* kind = notImplemented(exp)) print(std::string("TaskGraph.buildExpression(") + kind + ") not impl. yet\n");
  } catch (const Failure&) {
  }
  print("-TaskGraph.buildExpression failed\n Exp = ");
  print(Exp::printExpStr(exp));
  print("\n");
  fail();
}

void buildSystem(const DAELow::DAELow& dlow, const std::vector<long>& ass1, const std::vector<long>& ass2,
                 const std::vector<long>& block) {
  try {
    const long t = backend().newTask("equation system");
    std::vector<std::string> names = buildSystem2(dlow, ass1, ass2, block, t);
    std::vector<long> preds;
    for (const std::string& n : names) preds.push_back(backend().getTask(n));
    addPredecessors(t, preds, names, 0);
    return;
  } catch (const Failure&) {
  }
  print("build_system failed\n");
  fail();
}

std::vector<std::string> buildSystem2(const DAELow::DAELow& dlow, const std::vector<long>& /*ass1*/,
                                      const std::vector<long>& ass2, const std::vector<long>& eqns, long task) {
  // Each equation's own names, then the union with those of the rest, as
  // the nested walk builds them from the last equation back.
  std::vector<std::vector<std::string>> own(eqns.size());
  for (size_t k = 0; k < eqns.size(); ++k) {
    try {
      const DAELow::EQUATION q = DAELow::equationNth(dlow.orderedEqs, eqns[k] - 1).as<DAELow::EQUATION>();
      const long v = assignedVar(ass2, eqns[k]);
      const DAELow::Var var = DAELow::vararrayNth(dlow.orderedVars.varArr, v - 1);
      if (!var.varKind.is<DAELow::VARIABLE>()) fail();
      std::vector<DAE::ComponentRef> refs = Exp::getCrefFromExp(q.exp);
      std::vector<DAE::ComponentRef> rhs = Exp::getCrefFromExp(q.scalar);
      refs.insert(refs.end(), rhs.begin(), rhs.end());
      refs = Util::listDeleteMember(refs, var.varName);
      for (const DAE::ComponentRef& r : refs) own[k].push_back(Exp::crefStr(r));
      backend().storeResult(Exp::crefStr(var.varName), task, true, Exp::printComponentRefStr(var.origVarName));
    } catch (const Failure&) {
      for (size_t j = 0; j <= k; ++j) print("TaskGraph.buildSystem2 failed\n");
      fail();
    }
  }
  std::vector<std::string> acc;
  for (size_t k = eqns.size(); k-- > 0;) acc = Util::listUnion(own[k], acc);
  return acc;
}

VarTransform::VariableReplacements makeResidualReplacements2(const VarTransform::VariableReplacements& repl,
                                                             const std::vector<DAE::Exp>& unknowns, long first) {
  VarTransform::VariableReplacements r = repl;
  long k = first;
  for (const DAE::Exp& u : unknowns) {
    const auto* c = u.is<DAE::CREF>();
    if (c == nullptr) fail();
    r = VarTransform::addReplacement(
        r, c->componentRef,
        DAE::CREF{DAE::CREF_IDENT{"xloc[" + intString(k) + "]", DAE::ET_REAL{}, {}}, DAE::ET_REAL{}});
    ++k;
  }
  return r;
}

VarTransform::VariableReplacements makeResidualReplacements(const std::vector<DAE::Exp>& unknowns) {
  return makeResidualReplacements2(VarTransform::emptyReplacements(), unknowns, 0);
}

std::string buildResidualCode2(const std::vector<DAE::Exp>& residuals, long first,
                               const VarTransform::VariableReplacements& repl) {
  std::string code;
  for (size_t k = 0; k < residuals.size(); ++k) {
    try {
      code += "res[" + intString(first + static_cast<long>(k)) + "]=" +
              SimCodegen::printExpCppStr(VarTransform::replaceExp(residuals[k], repl, std::nullopt)) + ";\n";
    } catch (const Failure&) {
      for (size_t j = 0; j <= k; ++j) print("build_residual_code2 failed\n");
      fail();
    }
  }
  return code;
}

std::string buildResidualCode(const std::vector<DAE::Exp>& unknowns, const std::vector<DAE::Exp>& residuals) {
  try {
    VarTransform::VariableReplacements repl = makeResidualReplacements(unknowns);
    return buildResidualCode2(residuals, 0, repl);
  } catch (const Failure&) {
  }
  print("build_residual_code failed\n");
  fail();
}

void addEdgesFromVars(const std::vector<DAE::ComponentRef>& refs, long task, long first) {
  for (size_t i = 0; i < refs.size(); ++i) {
    try {
      const std::string s = Exp::crefStr(refs[i]);
      std::optional<long> p = tryCall([&] { return backend().getTask(s); });
      if (!p) {
        print("task " + s + " not found\n");
        fail();
      }
      backend().addEdge(*p, task, s, first + static_cast<long>(i));
    } catch (const Failure&) {
      for (size_t j = 0; j <= i; ++j) print("add_edges_from_vars failed\n");
      fail();
    }
  }
}

void buildNonlinearEquations2(long task, const std::vector<DAE::Exp>& unknowns, const std::vector<DAE::Exp>& residuals) {
  if (residuals.empty()) return;
  const DAE::Exp& r1 = residuals.front();
  try {
    std::vector<DAE::ComponentRef> u;
    for (const DAE::Exp& x : unknowns) {
      std::vector<DAE::ComponentRef> c = Exp::getCrefFromExp(x);
      u.insert(u.end(), c.begin(), c.end());
    }
    auto eq = [](const DAE::ComponentRef& a, const DAE::ComponentRef& b) { return Exp::crefEqual(a, b); };
    std::vector<DAE::ComponentRef> inputs =
        Util::listSetDifferenceOnTrue(Util::listUnionOnTrue(Exp::getCrefFromExp(r1), u, eq), u, eq);
    addEdgesFromVars(inputs, task, 0);
    return;
  } catch (const Failure&) {
  }
  print("build_nonlinear_equations2 failed\n");
  print("first residual :");
  print(Exp::printExpStr(r1));
  print("\n");
  fail();
}

void storeMultipleResults(const std::vector<DAE::Exp>& unknowns, long task) {
  try {
    std::vector<std::string> texts;
    for (const DAE::Exp& u : unknowns) texts.push_back(Exp::printExpStr(u));
    const std::string s = Util::stringDelimitList(texts, ";");
    backend().storeResult(s, task, true, s);
    return;
  } catch (const Failure&) {
  }
  print("store_multiple_results failed\n");
  fail();
}

void buildNonlinearEquations(const std::vector<DAE::Exp>& unknowns, const std::vector<DAE::Exp>& residuals) {
  try {
    const std::string code = buildResidualCode(unknowns, residuals);
    const long t = backend().newTask(code);
    backend().setTaskProperty(t, 3);
    buildNonlinearEquations2(t, unknowns, residuals);
    storeMultipleResults(unknowns, t);
    return;
  } catch (const Failure&) {
  }
  print("build_nonlinear_equatins failed\n");
  fail();
}

void buildInits2(const std::vector<DAELow::Var>& vars) {
  for (const DAELow::Var& v : vars) {
    const std::string orig = Exp::printComponentRefStr(v.origVarName);
    const DAELow::VarKind& k = v.varKind;
    const bool start = k.is<DAELow::VARIABLE>() || k.is<DAELow::STATE>() || k.is<DAELow::DUMMY_DER>() ||
                       k.is<DAELow::DUMMY_STATE>();
    auto op = [&](const std::string& value) {
      if (k.is<DAELow::STATE>())
        backend().buildInitsOp1(v.index, value, orig);
      else
        backend().buildInitsOp3(v.index, value, orig);
    };
    if (start) {
      try {
        op(Exp::printExpStr(DAEUtil::getStartAttr(v.values)));
      } catch (const Failure&) {
        op("0.0");
      }
      continue;
    }
    if (k.is<DAELow::PARAM>() || k.is<DAELow::CONST>()) {
      backend().buildInitsOp2(v.index, v.bindValue ? ValuesUtil::valString(*v.bindValue) : "0.0", orig);
      continue;
    }
    fail();
  }
}

void buildInits(const DAELow::DAELow& dlow) {
  buildInits2(DAELow::varList(dlow.orderedVars));
  buildInits2(DAELow::varList(dlow.knownVars));
}

}  // namespace TaskGraph

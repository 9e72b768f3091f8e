// The call entry: a call is a scripting command of the interactive session,
// a built-in operator with a typing rule of its own, or an ordinary function
// or record constructor, tried in this order.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Static {

using callsDetail::boolType;
using callsDetail::builtinCall;
using callsDetail::integerType;
using callsDetail::stringType;

namespace {

// The argument shapes of the scripting commands typed here.
enum class Shape { NONE, ONE_STRING, ONE_STRING_NAMED, ONE_BOOL, ONE_INTEGER, ONE_IDENT };

struct Command {
  const char* name;
  Shape shape;
  DAE::ExpType expType;
  const Types::Type* type;
  Types::Const constness;
};

const std::vector<Command>& typedCommands() {
  static const std::vector<Command>& table = *[] {
    using S = Shape;
    const DAE::ExpType b = DAE::ET_BOOL{};
    const DAE::ExpType s = DAE::ET_STRING{};
    const DAE::ExpType i = DAE::ET_INT{};
    const DAE::ExpType o = DAE::ET_OTHER{};
    const Types::Type* tb = &boolType();
    const Types::Type* ts = &stringType();
    const Types::Type* ti = &integerType();
    static const Types::Type& list = *new Types::Type{
        Types::T_ARRAY{std::nullopt, callsDetail::noType()}, std::nullopt};
    constexpr Types::Const V = Types::Const::C_VAR;
    constexpr Types::Const C = Types::Const::C_CONST;
    auto* t = new std::vector<Command>;
    for (const char* n : {"clear", "verifyCompiler", "clearMessages", "clearVariables"})
      t->push_back({n, S::NONE, b, tb, V});
    for (const char* n : {"getSettings", "getTempDirectoryPath", "getInstallationDirectoryPath",
                          "getVersion", "getErrorString", "help", "getMessagesStringInternal",
                          "getMessagesString", "cd", "list"})
      t->push_back({n, S::NONE, s, ts, V});
    for (const char* n : {"checkExamplePackages", "getClassesInModelicaPath"})
      t->push_back({n, S::NONE, s, tb, C});
    t->push_back({"listVariables", S::NONE, o, &list, V});
    for (const char* n :
         {"setLinkerFlags", "setCompileCommand", "setCompilerFlags", "deleteFile", "saveAll",
          "loadFile", "setDebugFlags", "setModelicaPath", "setInstallationDirectoryPath",
          "setTempDirectoryPath", "setPlotCommand", "setCompilerPath", "setCompiler",
          "setLinker"})
      t->push_back({n, S::ONE_STRING, b, tb, V});
    for (const char* n : {"readFileNoNumeric", "runScript", "readFile"})
      t->push_back({n, S::ONE_STRING, s, ts, V});
    t->push_back({"cd", S::ONE_STRING, s, tb, V});
    t->push_back({"system", S::ONE_STRING, i, ti, V});
    t->push_back({"readSimulationResultSize", S::ONE_STRING_NAMED, o, ti, V});
    t->push_back({"enableSendData", S::ONE_BOOL, b, tb, V});
    t->push_back({"setDataPort", S::ONE_INTEGER, b, tb, V});
    t->push_back({"typeOf", S::ONE_IDENT, s, ts, V});
    return t;
  }();
  return table;
}

// The commands whose typing belongs to the scripting commands; the call
// entry only recognises them by name.
bool isDelegatedCommand(const std::string& name) {
  static const char* const names[] = {
      "checkModel", "translateGraphics", "exportDAEtoMatlab", "buildModel", "simulate",
      "readSimulationResult", "visualize", "plotParametric2", "setVariableFilter",
      "generateCode", "saveModel", "save", "getQuantity", "getMin", "getStart", "getNominal",
      "echo", "dumpXMLDAE", "getStateSelect", "getFixed", "getMax", "getDisplayUnit", "getUnit",
      "saveTotalModel", "loadModel", "timing", "plotParametric", "val", "plot", "plotAll",
      "plot2", "jacobian", "buildModelGrivel", "instantiateModel", "translateModel",
      "checkAllModelsRecursive", "list"};
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// The typed arguments of a command of this shape, or none when the call does
// not have the shape.
std::optional<std::vector<DAE::Exp>> shapeArgs(Shape shape, const std::vector<Absyn::Exp>& args,
                                               const std::vector<Absyn::NamedArg>& nargs) {
  const bool namedAllowed = shape == Shape::ONE_STRING_NAMED;
  if (!namedAllowed && !nargs.empty()) return std::nullopt;
  if (shape == Shape::NONE) {
    if (!args.empty()) return std::nullopt;
    return std::vector<DAE::Exp>{};
  }
  if (args.size() != 1) return std::nullopt;
  const Absyn::Exp& a = args.front();
  switch (shape) {
    case Shape::ONE_STRING:
    case Shape::ONE_STRING_NAMED:
      if (const auto* s = a.is<Absyn::STRING>()) return std::vector<DAE::Exp>{DAE::SCONST{s->value}};
      return std::nullopt;
    case Shape::ONE_BOOL:
      if (const auto* b = a.is<Absyn::BOOL>()) return std::vector<DAE::Exp>{DAE::BCONST{b->value}};
      return std::nullopt;
    case Shape::ONE_INTEGER:
      if (const auto* i = a.is<Absyn::INTEGER>())
        return std::vector<DAE::Exp>{DAE::ICONST{i->value}};
      return std::nullopt;
    case Shape::ONE_IDENT:
      if (const auto* c = a.is<Absyn::CREF>())
        if (const auto* id = c->componentRef.is<Absyn::CREF_IDENT>(); id && id->subscripts.empty())
          return std::vector<DAE::Exp>{DAE::CODE{
              Absyn::C_VARIABLENAME{Absyn::CREF_IDENT{id->name, {}}}, DAE::ET_OTHER{}}};
      return std::nullopt;
    case Shape::NONE:
      break;
  }
  return std::nullopt;
}

// A class reference's path; fails for an expression of another form and for
// subscripts.
Absyn::Path classRefPath(const Absyn::Exp& e) {
  const auto* c = e.is<Absyn::CREF>();
  if (!c) fail();
  return Absyn::crefToPath(c->componentRef);
}

DAE::Exp classCode(const Absyn::Path& path) { return DAE::CODE{Absyn::C_TYPENAME{path}, DAE::ET_OTHER{}}; }

const Types::Type& realType() { return callsDetail::realType(); }

// A record type of String fields, as the simulation and translation
// commands answer.
Types::Type stringRecordType(const std::string& name, const std::vector<std::string>& fields) {
  std::vector<Types::Var> vars;
  for (const std::string& f : fields)
    vars.push_back(Types::Var{f,
                              Types::Attributes{false, false, static_cast<SCode::Accessibility>(1),
                                                SCode::Variability::VAR, Absyn::Direction::BIDIR,
                                                Absyn::InnerOuter::UNSPECIFIED},
                              false, stringType(), Types::UNBOUND{}});
  return Types::Type{Types::T_COMPLEX{ClassInf::RECORD{Absyn::IDENT{name}}, vars, std::nullopt, std::nullopt},
                     std::nullopt};
}

// Reads options from the named arguments: the first argument of the option's
// name whose value elaborates and converts to the option's type wins; else
// the default. Unknown names and values of a wrong type are passed over.
class Options {
 public:
  Options(Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::NamedArg>& nargs, bool impl,
          const std::optional<Session::Symboltable>& st)
      : cache_(cache), env_(env), nargs_(nargs), impl_(impl), st_(st), taken_(nargs.size(), false) {}

  DAE::Exp get(const std::string& name, const Types::Type& type, const DAE::Exp& fallback) {
    known_.push_back(name);
    knownTypes_.push_back(Types::unparseType(type));
    for (size_t i = 0; i < nargs_.size(); ++i) {
      const Absyn::NamedArg& a = nargs_[i];
      if (a.argName != name) continue;
      try {
        auto [c, e, p, st, dae] = elabExp(cache_, env_, a.argValue, impl_, st_, true);
        const auto* prop = p.template is<Types::PROP>();
        if (!prop) continue;
        try {
          auto [converted, t] = Types::matchType(e, prop->type, type, false);
          cache_ = c;
          taken_[i] = true;
          return converted;
        } catch (const Failure&) {
          found_[i] = Types::unparseType(prop->type);
        }
      } catch (const Failure&) {
      }
    }
    return fallback;
  }

  // The named arguments no option took, each as the reason it was ignored:
  // a name the command has no option of, a value of another type than the
  // option's, or an option given again.
  std::vector<std::string> ignored(const std::string& command) const {
    std::vector<std::string> notes;
    for (size_t i = 0; i < nargs_.size(); ++i) {
      if (taken_[i]) continue;
      const Absyn::NamedArg& a = nargs_[i];
      const std::string arg = a.argName + " = " + Dump::printExpStr(a.argValue);
      const auto option = std::find(known_.begin(), known_.end(), a.argName);
      std::string why;
      if (option == known_.end()) {
        why = command + " has no option " + a.argName + " (its options:";
        for (size_t k = 0; k < known_.size(); ++k) why += (k ? ", " : " ") + known_[k];
        why += ")";
      } else if (std::any_of(nargs_.begin(), nargs_.begin() + static_cast<long>(i),
                             [&](const Absyn::NamedArg& b) { return b.argName == a.argName; })) {
        why = a.argName + " is given before it";
      } else {
        const std::string& wanted = knownTypes_[static_cast<size_t>(option - known_.begin())];
        const auto f = found_.find(i);
        why = f != found_.end() ? a.argName + " takes a value of type " + wanted + ", not " + f->second
                                : "its value is no " + wanted + " that can be evaluated";
      }
      notes.push_back("The argument " + arg + " of " + command + " was ignored: " + why);
    }
    return notes;
  }

 private:
  Env::Cache& cache_;
  const Env::Env& env_;
  const std::vector<Absyn::NamedArg>& nargs_;
  bool impl_;
  const std::optional<Session::Symboltable>& st_;
  std::vector<bool> taken_;
  std::vector<std::string> known_;
  std::vector<std::string> knownTypes_;
  std::map<size_t, std::string> found_;
};

std::vector<std::string>& ignoredArguments() {
  static std::vector<std::string> notes;
  return notes;
}

// The result type of an attribute query, or none for another name.
const Types::Type* attributeQueryType(const std::string& name) {
  static const Types::Type& stateSelect = *new Types::Type{
      Types::T_ENUM{std::nullopt, Absyn::IDENT{""}, {"never", "avoid", "default", "prefer", "always"}, {}},
      std::nullopt};
  if (name == "getUnit" || name == "getDisplayUnit" || name == "getQuantity") return &stringType();
  if (name == "getMin" || name == "getMax" || name == "getStart" || name == "getNominal") return &realType();
  if (name == "getFixed") return &boolType();
  if (name == "getStateSelect") return &stateSelect;
  return nullptr;
}

using InteractiveResult =
    std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Session::Symboltable>>;

// Quotes each expression as a variable name, as written (subscripts kept);
// fails for one that is no component reference.
std::vector<DAE::Exp> elabVariablenames(const std::vector<Absyn::Exp>& exps) {
  std::vector<DAE::Exp> codes;
  codes.reserve(exps.size());
  for (const Absyn::Exp& e : exps) {
    const auto* c = e.is<Absyn::CREF>();
    if (!c) fail();
    codes.push_back(DAE::CODE{Absyn::C_VARIABLENAME{c->componentRef}, DAE::ET_OTHER{}});
  }
  return codes;
}

// The variables of a result read (val, readSimulationResult): references,
// and derivatives der(x) of one reference each, named as the result's own
// column "der(x)" is.
std::vector<DAE::Exp> elabResultVariablenames(const std::vector<Absyn::Exp>& exps) {
  std::vector<DAE::Exp> codes;
  codes.reserve(exps.size());
  for (const Absyn::Exp& e : exps) {
    if (const auto* call = e.is<Absyn::CALL>()) {
      const auto* f = call->function_.is<Absyn::CREF_IDENT>();
      const auto* fa = call->functionArgs.is<Absyn::FUNCTIONARGS>();
      if (!f || f->name != "der" || !f->subscripts.empty() || !fa || fa->args.size() != 1 || !fa->argNames.empty())
        fail();
      const auto* arg = fa->args.front().is<Absyn::CREF>();
      if (!arg) fail();
      const Absyn::ComponentRef column{
          Absyn::CREF_IDENT{"der(" + Dump::printComponentRefStr(arg->componentRef) + ")", {}}};
      codes.push_back(DAE::CODE{Absyn::C_VARIABLENAME{column}, DAE::ET_OTHER{}});
      continue;
    }
    for (DAE::Exp& code : elabVariablenames({e})) codes.push_back(std::move(code));
  }
  return codes;
}

DAE::Exp variableArray(std::vector<DAE::Exp> codes) { return DAE::ARRAY{DAE::ET_OTHER{}, false, std::move(codes)}; }

// A derivative der(...) among the variables of a plot command (the
// expression itself, or an element of an array literal) is refused in its
// own words: the command takes variables, and the derivative's column is
// read by plotAll and val. Fails after the message; returns when there is
// none.
void refuseDerivatives(const Absyn::Exp& e) {
  if (const auto* a = e.is<Absyn::ARRAY>()) {
    for (const Absyn::Exp& element : a->arrayExp) refuseDerivatives(element);
    return;
  }
  const auto* call = e.is<Absyn::CALL>();
  if (!call) return;
  const auto* f = call->function_.is<Absyn::CREF_IDENT>();
  if (!f || f->name != "der") return;
  const std::string text = Dump::printExpStr(e);
  Error::addMessage(Error::DER_NOT_PLOT_VARIABLE, {text, text, text});
  fail();
}

void refuseDerivatives(const std::vector<Absyn::Exp>& exps) {
  for (const Absyn::Exp& e : exps) refuseDerivatives(e);
}

// The variables of a plot: one reference or the elements of an array
// literal of references; fails for any other form.
DAE::Exp plotVariables(const Absyn::Exp& e) {
  if (e.is<Absyn::CREF>()) return variableArray(elabVariablenames({e}));
  if (const auto* a = e.is<Absyn::ARRAY>()) return variableArray(elabVariablenames(a->arrayExp));
  fail();
}

bool allRefs(const std::vector<Absyn::Exp>& args) {
  for (const Absyn::Exp& e : args)
    if (!e.is<Absyn::CREF>()) return false;
  return true;
}

// The eleven plot options in their fixed order, appended to typed.
void appendPlotOptions(Options& o, std::vector<DAE::Exp>& typed) {
  static const Types::Type& real2 = *new Types::Type{Types::T_ARRAY{2L, realType()}, std::nullopt};
  const DAE::Exp range = DAE::ARRAY{DAE::ET_REAL{}, false, {DAE::RCONST{0.0}, DAE::RCONST{0.0}}};
  typed.push_back(o.get("interpolation", stringType(), DAE::SCONST{"linear"}));
  typed.push_back(o.get("title", stringType(), DAE::SCONST{"Plot by Kestova"}));
  for (const char* flag : {"legend", "grid"}) typed.push_back(o.get(flag, boolType(), DAE::BCONST{true}));
  for (const char* flag : {"logX", "logY"}) typed.push_back(o.get(flag, boolType(), DAE::BCONST{false}));
  typed.push_back(o.get("xLabel", stringType(), DAE::SCONST{"time"}));
  typed.push_back(o.get("yLabel", stringType(), DAE::SCONST{""}));
  typed.push_back(o.get("points", boolType(), DAE::BCONST{false}));
  typed.push_back(o.get("xRange", real2, range));
  typed.push_back(o.get("yRange", real2, range));
}

// The plot family, val, and readSimulationResult; none when the name is no
// command of theirs.
std::optional<InteractiveResult> elabPlotOrResultCommand(const Env::Cache& cache0, const Env::Env& env,
                                                         const std::string& name,
                                                         const std::vector<Absyn::Exp>& args,
                                                         const std::vector<Absyn::NamedArg>& nargs, bool impl,
                                                         const std::optional<Session::Symboltable>& st) {
  constexpr Types::Const V = Types::Const::C_VAR;
  Env::Cache cache = cache0;
  auto plotCall = [&](std::vector<DAE::Exp> typed) -> InteractiveResult {
    return {cache, builtinCall(name, std::move(typed), DAE::ET_BOOL{}), Types::PROP{boolType(), V}, st};
  };
  const bool noNamed = nargs.empty();
  if (name == "plot" || name == "plot2") {
    if (!args.empty()) refuseDerivatives(args.back());
  } else if (name == "plotParametric" || name == "plotParametric2") {
    refuseDerivatives(args);
  }
  if (name == "plot") {
    if (args.empty() || args.size() > 2) fail();
    std::vector<DAE::Exp> typed;
    if (args.size() == 2) {
      if (!args[1].is<Absyn::CREF>() && !args[1].is<Absyn::ARRAY>()) fail();
      typed.push_back(classCode(classRefPath(args[0])));
    }
    typed.push_back(plotVariables(args.back()));
    Options o(cache, env, nargs, impl, st);
    appendPlotOptions(o, typed);
    return plotCall(std::move(typed));
  }
  if (name == "plot2") {
    if (args.size() != 1 || !noNamed) fail();
    return plotCall({plotVariables(args[0])});
  }
  if (name == "plotAll") {
    if (args.size() > 1) fail();
    std::vector<DAE::Exp> typed;
    if (args.size() == 1) typed.push_back(classCode(classRefPath(args[0])));
    Options o(cache, env, nargs, impl, st);
    appendPlotOptions(o, typed);
    return plotCall(std::move(typed));
  }
  if (name == "plotParametric") {
    // Two variables, or a class and two variables, with options; else any
    // number of variables alone, whatever the named arguments.
    if ((args.size() == 2 || args.size() == 3) && allRefs(args)) {
      try {
        std::vector<DAE::Exp> typed;
        if (args.size() == 3) typed.push_back(classCode(classRefPath(args[0])));
        typed.push_back(variableArray(elabVariablenames({args[args.size() - 2], args.back()})));
        Options o(cache, env, nargs, impl, st);
        appendPlotOptions(o, typed);
        return plotCall(std::move(typed));
      } catch (const Failure&) {
        cache = cache0;
      }
    }
    return plotCall(elabVariablenames(args));
  }
  if (name == "plotParametric2") {
    if (!noNamed) fail();
    return plotCall(elabVariablenames(args));
  }
  if (name == "visualize") {
    if (args.size() != 1) fail();
    return plotCall({classCode(classRefPath(args[0]))});
  }
  if (name == "val") {
    if (args.size() != 2 || !noNamed) fail();
    std::vector<DAE::Exp> var = elabResultVariablenames({args[0]});
    // The time is typed as a value of its own, not instantiated on demand;
    // an Integer time stays an Integer.
    auto [c, time, p, st1, dae] = elabExp(cache, env, args[1], false, st, true);
    Types::integerOrReal(Types::arrayElementType(Types::getPropType(p)));
    return InteractiveResult{c, builtinCall(name, {std::move(var.front()), std::move(time)}, DAE::ET_REAL{}),
                             Types::PROP{realType(), V}, st};
  }
  if (name == "readSimulationResult") {
    // Named arguments are accepted and not read.
    if (args.size() != 3) fail();
    const auto* file = args[0].is<Absyn::STRING>();
    const auto* vars = args[1].is<Absyn::ARRAY>();
    if (!file || !vars) fail();
    std::vector<DAE::Exp> codes = elabResultVariablenames(vars->arrayExp);
    auto [c, count, p, st1, dae] = elabExp(cache, env, args[2], false, st, true);
    auto [c1, v, st2] = Ceval::ceval(c, env, count, false, st1, std::nullopt, Ceval::ReportMode::REPORT);
    const auto* n = v.is<Values::INTEGER>();
    if (!n) fail();
    const long m = static_cast<long>(codes.size());
    const Types::Type row{Types::T_ARRAY{n->integer, realType()}, std::nullopt};
    const Types::Type matrix{Types::T_ARRAY{m, row}, std::nullopt};
    DAE::Exp call = builtinCall(name, {DAE::SCONST{file->value}, variableArray(std::move(codes)), std::move(count)},
                                DAE::ET_ARRAY{DAE::ET_REAL{}, {m, n->integer}});
    return InteractiveResult{c1, std::move(call), Types::PROP{matrix, V}, st};
  }
  return std::nullopt;
}

// The commands with class references, options and typed expressions.
InteractiveResult elabCommandWithArguments(const Env::Cache& cache0, const Env::Env& env, const std::string& name,
                                           const std::vector<Absyn::Exp>& args,
                                           const std::vector<Absyn::NamedArg>& nargs, bool impl,
                                           const std::optional<Session::Symboltable>& st) {
  constexpr Types::Const V = Types::Const::C_VAR;
  Env::Cache cache = cache0;
  auto call = [&](std::vector<DAE::Exp> typed, const DAE::ExpType& et, const Types::Type& type,
                  Types::Const c = Types::Const::C_VAR) -> InteractiveResult {
    return {cache, builtinCall(name, std::move(typed), et), Types::PROP{type, c}, st};
  };
  const bool noNamed = nargs.empty();
  if (name == "simulate" || name == "buildModel" || name == "buildModelGrivel") {
    if (args.size() != 1) fail();
    const Absyn::Path path = classRefPath(args[0]);
    Options o(cache, env, nargs, impl, st);
    std::vector<DAE::Exp> typed(10, DAE::Exp(DAE::BCONST{false}));
    typed[0] = classCode(path);
    std::string prefix = defaultFilePrefix(path);
    if (name == "simulate") {
      auto [c, flat] = elabUntypedCref(cache, env, args[0].as<Absyn::CREF>().componentRef, impl);
      cache = c;
      prefix = defaultFilePrefix(componentRefToPath(flat));
    }
    typed[1] = o.get("startTime", realType(), DAE::RCONST{0.0});
    typed[2] = o.get("stopTime", realType(), DAE::RCONST{1.0});
    typed[3] = o.get("numberOfIntervals", integerType(), DAE::ICONST{500});
    typed[4] = o.get("tolerance", realType(), DAE::RCONST{1e-06});
    typed[5] = o.get("method", stringType(), DAE::SCONST{"dassl"});
    if (name != "simulate") typed[9] = o.get("options", stringType(), DAE::SCONST{""});
    typed[6] = o.get("fileNamePrefix", stringType(), DAE::SCONST{prefix});
    typed[7] = o.get("storeInTemp", boolType(), DAE::BCONST{false});
    if (name == "simulate") typed[9] = o.get("options", stringType(), DAE::SCONST{""});
    typed[8] = o.get("noClean", boolType(), DAE::BCONST{false});
    ignoredArguments() = o.ignored(name);
    if (name == "simulate")
      return call(std::move(typed), DAE::ET_OTHER{}, stringRecordType("SimulationResult", {"resultFile"}));
    static const Types::Type& vec2 =
        *new Types::Type{Types::T_ARRAY{2L, stringType()}, std::nullopt};
    return call(std::move(typed), DAE::ET_OTHER{}, vec2);
  }
  if (name == "translateModel" || name == "exportDAEtoMatlab") {
    if (args.size() != 1) fail();
    const Absyn::Path path = classRefPath(args[0]);
    Options o(cache, env, nargs, impl, st);
    DAE::Exp prefix = o.get("fileNamePrefix", stringType(), DAE::SCONST{defaultFilePrefix(path)});
    ignoredArguments() = name == "translateModel" ? o.ignored(name) : std::vector<std::string>{};
    if (name == "translateModel")
      return call({classCode(path), prefix}, DAE::ET_STRING{},
                  stringRecordType("SimulationObject", {"flatClass", "exeFile"}));
    return call({classCode(path), prefix}, DAE::ET_OTHER{}, stringType());
  }
  if (name == "setVariableFilter") {
    // An array literal of variable names.
    if (args.size() != 1 || !noNamed) fail();
    const auto* array = args[0].is<Absyn::ARRAY>();
    if (!array) fail();
    return call({variableArray(elabVariablenames(array->arrayExp))}, DAE::ET_BOOL{}, boolType());
  }
  if (auto typed = elabPlotOrResultCommand(cache, env, name, args, nargs, impl, st)) return std::move(*typed);
  if (name == "dumpXMLDAE") {
    if (args.size() != 1) fail();
    const Absyn::Path path = classRefPath(args[0]);
    Options o(cache, env, nargs, impl, st);
    std::vector<DAE::Exp> typed{classCode(path)};
    for (const char* flag :
         {"asInSimulationCode", "addOriginalIncidenceMatrix", "addSolvingInfo", "addMathMLCode", "dumpResiduals"})
      typed.push_back(o.get(flag, boolType(), DAE::BCONST{false}));
    typed.push_back(o.get("fileNamePrefix", stringType(), DAE::SCONST{defaultFilePrefix(path)}));
    typed.push_back(o.get("storeInTemp", boolType(), DAE::BCONST{false}));
    static const Types::Type& vec2 = *new Types::Type{Types::T_ARRAY{2L, stringType()}, std::nullopt};
    return call(std::move(typed), DAE::ET_OTHER{}, vec2);
  }
  if (name == "instantiateModel") {
    if (args.size() != 1 || !noNamed) fail();
    const Absyn::Path path = classRefPath(args[0]);
    auto [c, flat] = elabUntypedCref(cache, env, args[0].as<Absyn::CREF>().componentRef, impl);
    cache = c;
    return call({classCode(path)}, DAE::ET_STRING{}, stringType());
  }
  if (name == "checkModel" || name == "checkAllModelsRecursive" || name == "translateGraphics") {
    if (args.size() != 1 || !noNamed) fail();
    return call({classCode(classRefPath(args[0]))}, DAE::ET_STRING{}, stringType());
  }
  if (const Types::Type* type = attributeQueryType(name)) {
    // The class, then the variable, both as untyped references; nothing is
    // looked up before the query runs.
    if (args.size() != 2 || !noNamed) fail();
    const auto* cls = args[0].is<Absyn::CREF>();
    const auto* var = args[1].is<Absyn::CREF>();
    if (!cls || !var) fail();
    auto [c1, clsRef] = elabUntypedCref(cache, env, cls->componentRef, impl);
    auto [c2, varRef] = elabUntypedCref(c1, env, var->componentRef, impl);
    cache = c2;
    return call({DAE::CREF{clsRef, DAE::ET_OTHER{}}, DAE::CREF{varRef, DAE::ET_OTHER{}}}, DAE::ET_STRING{}, *type);
  }
  if (name == "jacobian") {
    // Named arguments are accepted and not read; the reference is not
    // looked up.
    if (args.size() != 1) fail();
    const auto* ref = args[0].is<Absyn::CREF>();
    if (!ref) fail();
    auto [c, flat] = elabUntypedCref(cache, env, ref->componentRef, impl);
    cache = c;
    return call({DAE::CREF{flat, DAE::ET_OTHER{}}}, DAE::ET_STRING{}, stringType());
  }
  if (name == "generateCode") {
    if (args.size() != 1 || !noNamed) fail();
    return call({classCode(classRefPath(args[0]))}, DAE::ET_BOOL{}, boolType());
  }
  if (name == "list" || name == "loadModel" || name == "save") {
    if (args.size() != 1 || !noNamed) fail();
    const bool isList = name == "list";
    return call({classCode(classRefPath(args[0]))}, isList ? DAE::ExpType(DAE::ET_STRING{}) : DAE::ET_BOOL{},
                isList ? stringType() : boolType());
  }
  if (name == "saveModel" || name == "saveTotalModel") {
    if (args.size() != 2 || !noNamed) fail();
    const auto* file = args[0].is<Absyn::STRING>();
    if (!file) fail();
    return call({DAE::SCONST{file->value}, classCode(classRefPath(args[1]))}, DAE::ET_BOOL{}, boolType());
  }
  if (name == "echo" || name == "timing") {
    if (args.size() != 1 || !noNamed) fail();
    auto [c, e, p, st1, dae] = elabExp(cache, env, args[0], impl, st, true);
    cache = c;
    if (name == "echo") return call({e}, DAE::ET_STRING{}, boolType(), Types::Const::C_CONST);
    return {cache, builtinCall(name, {e}, DAE::ET_REAL{}), Types::PROP{realType(), V}, st1};
  }
  fail();
}

// The scripting commands: the fixed shapes of the table first, then the
// commands with class references, options and typed expressions.
InteractiveResult elabCallInteractive(const Env::Cache& cache, const Env::Env& env, const std::string& name,
                                      const std::vector<Absyn::Exp>& args,
                                      const std::vector<Absyn::NamedArg>& nargs, bool impl,
                                      const std::optional<Session::Symboltable>& symbolTable) {
  if (!symbolTable) fail();
  for (const Command& c : typedCommands()) {
    if (name != c.name) continue;
    if (std::optional<std::vector<DAE::Exp>> typed = shapeArgs(c.shape, args, nargs))
      return {cache, builtinCall(name, std::move(*typed), c.expType),
              Types::PROP{*c.type, c.constness}, symbolTable};
  }
  if (isDelegatedCommand(name)) return elabCommandWithArguments(cache, env, name, args, nargs, impl, symbolTable);
  fail();
}

std::string callText(const std::string& name, const std::vector<Absyn::Exp>& args,
                     const std::vector<Absyn::NamedArg>& nargs) {
  std::string text = callsDetail::printAbsynExps(args);
  for (const Absyn::NamedArg& a : nargs) text += (text.empty() ? "" : ", ") + Dump::printNamedArgStr(a);
  return name + "(" + text + ")";
}

// Only these operators take arguments by name: String its format, delay its
// own parameters. Every other handler reads positions only, so a named
// argument there would be dropped without a trace.
bool takesNamedArguments(const std::string& name) {
  return name == "String" || name == "delay";
}

}  // namespace

bool namesScriptingCommand(const std::string& name) {
  for (const Command& c : typedCommands())
    if (name == c.name) return true;
  return isDelegatedCommand(name);
}

std::vector<std::string> takeIgnoredCommandArguments() {
  std::vector<std::string> notes;
  notes.swap(ignoredArguments());
  return notes;
}

namespace {

// The calls being elaborated, innermost last: what their text is made of.
struct CallUnderWay {
  const Absyn::ComponentRef* fn;
  const std::vector<Absyn::Exp>* args;
  const std::vector<Absyn::NamedArg>* nargs;
};

std::vector<CallUnderWay>& callsUnderWay() {
  static std::vector<CallUnderWay> calls;
  return calls;
}

class CallGuard {
 public:
  CallGuard(const Absyn::ComponentRef& fn, const std::vector<Absyn::Exp>& args,
            const std::vector<Absyn::NamedArg>& nargs) {
    callsUnderWay().push_back(CallUnderWay{&fn, &args, &nargs});
  }
  ~CallGuard() { callsUnderWay().pop_back(); }
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;
};

std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Session::Symboltable>,
           DAE::DAElist>
elabCallUnderWay(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& fn,
                 const std::vector<Absyn::Exp>& args, const std::vector<Absyn::NamedArg>& nargs,
                 bool impl, const std::optional<Session::Symboltable>& symbolTable);

}  // namespace

std::optional<std::string> callUnderWayText() {
  if (callsUnderWay().empty()) return std::nullopt;
  const CallUnderWay& c = callsUnderWay().back();
  return Dump::printComponentRefStr(*c.fn) + "(" +
         Dump::printFunctionArgsStr(Absyn::FUNCTIONARGS{*c.args, *c.nargs}) + ")";
}

std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Session::Symboltable>,
           DAE::DAElist>
elabCall(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& fn,
         const std::vector<Absyn::Exp>& args, const std::vector<Absyn::NamedArg>& nargs, bool impl,
         const std::optional<Session::Symboltable>& symbolTable) {
  const CallGuard guard(fn, args, nargs);
  // A call that fails because a function was refused for calling itself
  // through its declarations says that once: what the failed lookups of the
  // function said after it (not found) is not so.
  const long refused = Inst::functionRecursionsRefused();
  ErrorQueue::setCheckpoint();
  try {
    auto r = elabCallUnderWay(cache, env, fn, args, nargs, impl, symbolTable);
    ErrorQueue::deleteCheckpoint();
    return r;
  } catch (const Failure&) {
    if (Inst::functionRecursionsRefused() == refused) {
      ErrorQueue::deleteCheckpoint();
      throw;
    }
    std::vector<ErrorQueue::ErrorMessage> kept;
    for (ErrorQueue::ErrorMessage& m : ErrorQueue::takeSinceCheckpoint()) {
      if (m.id != Error::RECURSIVE_DEFINITION) continue;
      const std::string full = m.getFullMessage();
      if (std::none_of(kept.begin(), kept.end(),
                       [&](const ErrorQueue::ErrorMessage& k) { return k.getFullMessage() == full; }))
        kept.push_back(std::move(m));
    }
    ErrorQueue::putBack(kept);
    throw;
  }
}

namespace {

std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Session::Symboltable>,
           DAE::DAElist>
elabCallUnderWay(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& fn,
                 const std::vector<Absyn::Exp>& args, const std::vector<Absyn::NamedArg>& nargs,
                 bool impl, const std::optional<Session::Symboltable>& symbolTable) {
  // The arguments of a built-in operator or a called function are typed
  // with the call's own symbol table.
  const callsDetail::ArgumentSymbolTable scope(symbolTable);
  if (const auto* id = fn.is<Absyn::CREF_IDENT>(); id && symbolTable) {
    const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
    try {
      auto [c, e, p, st] = elabCallInteractive(cache, env, id->name, args, nargs, impl, symbolTable);
      return {std::move(c), std::move(e), std::move(p), std::move(st), DAEUtil::emptyDae};
    } catch (const Failure&) {
      // A refused derivative is all the call says: it is no function call.
      if (ErrorQueue::queuedSince(mark, Error::DER_NOT_PLOT_VARIABLE)) throw;
    }
  }
  // A name that an import binds to a class that is not there names no
  // function: not the built-in of that name, nor one of an enclosing scope.
  // Nor does one that reaches the unqualified import of a class not loaded
  // whole, which its skipped text may declare, unless it names an operator
  // that no declaration can take the place of (der, size).
  if (const auto* id = fn.is<Absyn::CREF_IDENT>(); id && id->subscripts.empty()) {
    const Lookup::ImportedName bound = Lookup::importNamesMissingClass(cache, env, id->name);
    if (bound == Lookup::ImportedName::MISSING) {
      // A class on the imported path that was not loaded whole says why.
      if (refusedThroughNotWhole(cache, env, Absyn::IDENT{id->name})) fail();
      const std::string scope = Env::printEnvPathStr(env);
      Error::addMessage(Error::LOOKUP_ERROR, {id->name + " (its type) ", scope});
      Error::addMessage(Error::LOOKUP_ERROR, {id->name, scope});
      fail();
    }
    if (bound == Lookup::ImportedName::THROUGH_NOT_WHOLE && !answeredByOperator(id->name) &&
        refusedThroughNotWhole(cache, env, Absyn::IDENT{id->name}))
      fail();
  }
  // A function not loaded whole is refused naming it, however the call
  // names it (P.f, or f imported or declared around the call): the skipped
  // text may be its inputs or its body, and a built-in or a function of an
  // enclosing scope of that name is not what the call means.
  if (refusedCalledNotWhole(cache, env, fn)) fail();
  // An argument that reads a constant without a value is reported as it
  // is read: the operator's refusal would only restate it.
  const Error::NoValueWatch noValue;
  try {
    auto [c, e, p, dae] = elabCallBuiltin(cache, env, fn, args, nargs, impl);
    return {std::move(c), std::move(e), std::move(p), symbolTable, std::move(dae)};
  } catch (const Failure&) {
  }
  // An ordinary call, unless a built-in operator rejected its arguments.
  try {
    if (hasBuiltInHandler(fn, args, nargs, !noValue.causeGiven())) fail();
    const bool sei = ZubOptions::debugFlag("sei");
    const std::string fnText = sei ? Dump::printComponentRefStr(fn) : std::string();
    if (impl) {
      Debug::fprintln("sei", "elab_call 3");
    } else if (sei) {
      Debug::fprint("sei", "elab_call 4: ");
      Debug::fprintln("sei", fnText);
    }
    auto [c, e, p, dae] =
        elabCallArgs(cache, env, Absyn::crefToPath(fn), args, nargs, impl, symbolTable);
    if (sei) {
      Debug::fprint("sei", impl ? "elab_call 3 succeeded: " : "elab_call 4 succeeded: ");
      Debug::fprintln("sei", fnText);
    }
    return {std::move(c), std::move(e), std::move(p), symbolTable, std::move(dae)};
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "- Static.elabCall failed\n");
    Debug::fprint("failtrace", " function: ");
    Debug::fprint("failtrace", Dump::printComponentRefStr(fn));
    Debug::fprint("failtrace", "   posargs: ");
    Debug::fprintln("failtrace", callsDetail::printAbsynExps(args));
  }
  fail();
}

}  // namespace

BuiltinResult elabCallBuiltin(const Env::Cache& cache, const Env::Env& env,
                              const Absyn::ComponentRef& fn, const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  const auto* id = fn.is<Absyn::CREF_IDENT>();
  const bool plain = id && id->subscripts.empty();
  if (plain && (nargs.empty() || takesNamedArguments(id->name))) {
    // The handler's roads, and its typing of the call as the declared
    // function, type each argument once.
    const callsDetail::CallArguments typedArgs(env, impl, args, nargs);
    try {
      return elabBuiltinHandler(id->name)(cache, env, args, nargs, impl);
    } catch (const Failure&) {
    }
  }
  if (id && id->name == "rooted") {
    try {
      auto [c, e, p, dae] = elabBuiltinRooted(cache, env, args, nargs, impl);
      return {std::move(c), std::move(e), std::move(p), DAEUtil::emptyDae};
    } catch (const Failure&) {
    }
  }
  if (plain && nargs.empty()) {
    try {
      return elabBuiltinHandlerGeneric(id->name)(cache, env, args, nargs, impl);
    } catch (const Failure&) {
    }
  }
  if (const auto* q = fn.is<Absyn::CREF_QUAL>(); q && q->name == "Connections")
    if (const auto* r = q->componentRef.is<Absyn::CREF_IDENT>(); r && r->name == "isRoot")
      return elabBuiltinIsRoot(cache, env, args, nargs, impl);
  fail();
}

BuiltinResult elabBuiltinIsRoot(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<Absyn::Exp>& args,
                                const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  if (args.size() != 1 || !nargs.empty()) fail();
  auto [c, e, p, st, dae] = elabExp(cache, env, args.front(), false, std::nullopt, false);
  DAE::Exp call = DAE::CALL{Absyn::QUALIFIED{"Connections", Absyn::IDENT{"isRoot"}},
                            {std::move(e)},
                            false,
                            true,
                            DAE::ET_BOOL{},
                            DAE::InlineType::NO_INLINE};
  return {std::move(c), std::move(call), Types::PROP{boolType(), Types::Const::C_VAR},
          DAEUtil::emptyDae};
}

bool hasBuiltInHandler(const Absyn::ComponentRef& fn, const std::vector<Absyn::Exp>& args,
                       const std::vector<Absyn::NamedArg>& nargs, bool report) {
  if (!namesBuiltinOperator(fn)) return false;
  const auto* id = fn.is<Absyn::CREF_IDENT>();
  if (report) Error::addMessage(Error::WRONG_TYPE_OR_NO_OF_ARGS, {callText(id->name, args, nargs) + "'.\n"});
  return true;
}

}  // namespace Static

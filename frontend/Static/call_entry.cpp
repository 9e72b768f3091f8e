// The call entry: a call is a scripting command of the interactive session,
// a built-in operator with a typing rule of its own, or an ordinary function
// or record constructor, tried in this order.
#include <string>
#include <vector>

#include "backend/DAEUtil.hpp"
#include "frontend/Dump.hpp"
#include "frontend/Static.hpp"
#include "frontend/Types.hpp"
#include "runtime/Union.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Error.hpp"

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

// The scripting commands: the simplest are typed here; the others are
// recognised and handed on to the scripting commands' typing, which does not
// take them yet, so they go on as other calls do.
std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Interactive::Symboltable>>
elabCallInteractive(const Env::Cache& cache, const std::string& name,
                    const std::vector<Absyn::Exp>& args, const std::vector<Absyn::NamedArg>& nargs,
                    const std::optional<Interactive::Symboltable>& symbolTable) {
  for (const Command& c : typedCommands()) {
    if (name != c.name) continue;
    if (std::optional<std::vector<DAE::Exp>> typed = shapeArgs(c.shape, args, nargs))
      return {cache, builtinCall(name, std::move(*typed), c.expType),
              Types::PROP{*c.type, c.constness}, symbolTable};
  }
  if (isDelegatedCommand(name)) fail();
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

std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Interactive::Symboltable>,
           DAE::DAElist>
elabCall(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& fn,
         const std::vector<Absyn::Exp>& args, const std::vector<Absyn::NamedArg>& nargs, bool impl,
         const std::optional<Interactive::Symboltable>& symbolTable) {
  if (const auto* id = fn.is<Absyn::CREF_IDENT>(); id && symbolTable) {
    try {
      auto [c, e, p, st] = elabCallInteractive(cache, id->name, args, nargs, symbolTable);
      return {std::move(c), std::move(e), std::move(p), std::move(st), DAEUtil::emptyDae};
    } catch (const Failure&) {
    }
  }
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

BuiltinResult elabCallBuiltin(const Env::Cache& cache, const Env::Env& env,
                              const Absyn::ComponentRef& fn, const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  const auto* id = fn.is<Absyn::CREF_IDENT>();
  const bool plain = id && id->subscripts.empty();
  if (plain && (nargs.empty() || takesNamedArguments(id->name))) {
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

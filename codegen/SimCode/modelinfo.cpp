// The model information block of the data model (name, directory, counts,
// variables), the equation order of single-equation blocks, the makefile
// parameters with the includes and libraries of external clauses, and the
// external objects.
#include "base/Builtin.hpp"
#include "base/Settings.hpp"
#include "base/ZubOptions.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCode.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"
#include "model/ModUtil.hpp"
#include "platform/System.hpp"
#include "util/Util.hpp"

namespace SimCode {

// ---------------------------------------------------------------------------
// Model information, variable counts and equation order.

bool useZerocrossing() { return !ZubOptions::debugFlag("noevents"); }

long filterNg(long ng) { return useZerocrossing() ? ng : 0; }

VarInfo createVarInfo(const DAELow::DAELow& dlow, long numOutVars, long numInVars, long numHelpVars,
                      long numResiduals) {
  try {
    const auto [nx, ny, np, ng, next, nystr, npstr] = DAELow::calculateSizes(dlow);
    return VAR_INFO{numHelpVars, filterNg(ng), nx, ny, np, numOutVars, numInVars, numResiduals, next, nystr, npstr};
  } catch (const Failure&) {
    Error::addMessage(Error::INTERNAL_ERROR, {"createVarInfo failed"});
    fail();
  }
}

ModelInfo createModelInfo(const Absyn::Path& className, const DAELow::DAELow& dlow, const std::string& fileDir,
                          long numHelpVars, long numResiduals) {
  try {
    std::string name = Absyn::pathString(className);
    std::string directory = System::trim(fileDir, "\"");
    SimVars vars = createVars(dlow);
    const long numOutVars = static_cast<long>(vars.outputs.size());
    const long numInVars = static_cast<long>(vars.inputs.size());
    VarInfo varInfo = createVarInfo(dlow, numOutVars, numInVars, numHelpVars, numResiduals);
    return MODEL_INFO{std::move(name), std::move(directory), varInfo, std::move(vars)};
  } catch (const Failure&) {
    Error::addMessage(Error::INTERNAL_ERROR, {"createModelInfo failed"});
    fail();
  }
}

// An empty block at position k fails every level of the walk over the
// blocks before it as well: the line is printed k + 1 times.
std::vector<long> generateEquationOrder(const Blocks& blocks) {
  std::vector<long> out;
  for (size_t k = 0; k < blocks.size(); ++k) {
    const std::vector<long>& b = blocks[k];
    if (b.size() == 1) {
      out.push_back(b.front());
    } else if (b.empty()) {
      for (size_t i = 0; i <= k; ++i) ::print("- SimCode.generateEquationOrder failed\n");
      fail();
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Makefile parameters, libraries and includes.

MakefileParams createMakefileParams(const Strings& libs) {
  std::string cc = System::getCCompiler();
  std::string cxx = System::getCXXCompiler();
  std::string linker = System::getLinker();
  std::string exeext = System::getExeExt();
  std::string dllext = System::getDllExt();
  std::string home = Settings::getInstallationDirectoryPath();
  home = System::trim(home, "\"");
  std::string cflags = System::getCFlags();
  std::string ldflags = System::getLDFlags();
  return MAKEFILE_PARAMS{std::move(cc),   std::move(cxx),    std::move(linker),  std::move(exeext), std::move(dllext),
                         std::move(home), std::move(cflags), std::move(ldflags), libs};
}

namespace {

// The string literal bound to the named argument of an annotation.
std::optional<std::string> stringArgument(const std::vector<Absyn::ElementArg>& args, const std::string& name) {
  try {
    const Absyn::Modification mod = Session::getModificationValue(args, Absyn::CREF_IDENT{name, {}});
    if (mod.expOption)
      if (const auto* s = mod.expOption->is<Absyn::STRING>()) return s->value;
  } catch (const Failure&) {
  }
  return std::nullopt;
}

}  // namespace

Strings generateExtFunctionIncludesLibstr(const std::vector<Absyn::ElementArg>& args) {
  try {
    const Absyn::Modification mod = Session::getModificationValue(args, Absyn::CREF_IDENT{"Library", {}});
    if (mod.expOption) return Codegen::libraryLinkArguments(*mod.expOption);
  } catch (const Failure&) {
  }
  return {};
}

Strings generateExtFunctionIncludesIncludestr(const std::vector<Absyn::ElementArg>& args) {
  if (auto s = stringArgument(args, "Include")) return {System::stringReplace(*s, "\\\"", "\"")};
  return {};
}

std::pair<Strings, Strings> generateExtFunctionIncludes(const std::optional<Absyn::Annotation>& annotation) {
  if (!annotation) return {};
  Strings libs = generateExtFunctionIncludesLibstr(annotation->elementArgs);
  Strings includes = generateExtFunctionIncludesIncludestr(annotation->elementArgs);
  return {std::move(includes), std::move(libs)};
}

// The union is built from the back, as the union of each function's
// libraries with those of the functions after it. A function's own
// libraries keep their order (a library before those it needs, as a static
// link reads them): the union puts its first list in front reversed, so it
// is given them reversed.
Strings extractLibs(const std::vector<Function>& functions) {
  Strings out;
  for (size_t i = functions.size(); i-- > 0;)
    if (const auto* f = functions[i].is<SIM_EXTERNAL_FUNCTION>())
      out = Util::listUnion(Strings(f->libs.rbegin(), f->libs.rend()), out);
  return out;
}

// ---------------------------------------------------------------------------
// External objects.

namespace {

// The external declaration of a constructor or destructor that has exactly
// one definition, an external body.
const DAE::ExternalDecl* externalDecl(const DAE::Element& fn) {
  const auto* f = fn.is<DAE::FUNCTION>();
  if (!f || f->definitions.size() != 1) return nullptr;
  const auto* ext = f->definitions.front().is<DAE::FUNCTION_EXT>();
  return ext ? &ext->externalDecl : nullptr;
}

}  // namespace

std::pair<Strings, Strings> generateExternalObjectInclude(const DAELow::ExternalObjectClass& cls) {
  const DAE::ExternalDecl* ctor = externalDecl(cls.constructor);
  const DAE::ExternalDecl* dtor = externalDecl(cls.destructor);
  if (!ctor || !dtor) fail();
  auto [inc1, lib1] = generateExtFunctionIncludes(ctor->annotation_);
  auto [inc2, lib2] = generateExtFunctionIncludes(dtor->annotation_);
  return {Util::listListUnion(std::vector<Strings>{inc1, inc2}), Util::listListUnion(std::vector<Strings>{lib1, lib2})};
}

std::pair<Strings, Strings> generateExternalObjectIncludes(const DAELow::DAELow& dlow) {
  std::vector<Strings> includes, libs;
  for (const DAELow::ExternalObjectClass& cls : dlow.extObjClasses) {
    auto [inc, lib] = generateExternalObjectInclude(cls);
    includes.push_back(std::move(inc));
    libs.push_back(std::move(lib));
  }
  return {Util::listListUnion(includes), Util::listListUnion(libs)};
}

ExtObjEntries createExtObjInfoSingle(const DAELow::Var& var, const std::vector<DAELow::ExternalObjectClass>& classes) {
  const auto* kind = DAELow::varKind(var).is<DAELow::EXTOBJ>();
  const DAE::ComponentRef& name = DAELow::varCref(var);
  if (kind && var.bindExp) {
    if (const auto* call = var.bindExp->is<DAE::CALL>()) {
      // The classes in order until one of the variable's class path has an
      // external constructor and destructor.
      for (const DAELow::ExternalObjectClass& cls : classes) {
        const DAE::ExternalDecl* ctor = externalDecl(cls.constructor);
        const DAE::ExternalDecl* dtor = externalDecl(cls.destructor);
        if (ctor && dtor && ModUtil::pathEqual(kind->path, cls.path))
          return {{ExtConstructor{name, ctor->name, call->arguments}}, {ExtDestructor{dtor->name, name}}, {}};
      }
    } else if (const auto* cref = var.bindExp->is<DAE::CREF>()) {
      return {{}, {}, {ExtAlias{name, cref->componentRef}}};
    }
  }
  ::print("generateExternalObjectConstructorCall for var:" + Exp::printComponentRefStr(name) + " failed\n");
  fail();
}

ExtObjEntries extractExtObjInfo2(const std::vector<DAELow::Var>& vars,
                                 const std::vector<DAELow::ExternalObjectClass>& classes) {
  ExtObjEntries out;
  for (const DAELow::Var& v : vars) {
    auto [c, d, a] = createExtObjInfoSingle(v, classes);
    std::get<0>(out).insert(std::get<0>(out).end(), c.begin(), c.end());
    std::get<1>(out).insert(std::get<1>(out).end(), d.begin(), d.end());
    std::get<2>(out).insert(std::get<2>(out).end(), a.begin(), a.end());
  }
  return out;
}

ExtObjInfo createExtObjInfo(const DAELow::DAELow& dlow) {
  const std::vector<DAELow::Var> vars = DAELow::varList(dlow.externalObjects);
  auto [includes, libs] = generateExternalObjectIncludes(dlow);
  (void)libs;
  auto [ctors, dtors, aliases] = extractExtObjInfo2(vars, dlow.extObjClasses);
  return EXT_OBJ_INFO{std::move(includes), std::move(ctors), std::move(dtors), std::move(aliases)};
}

}  // namespace SimCode

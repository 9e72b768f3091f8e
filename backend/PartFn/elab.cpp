// The visitor of the partial-evaluation pass and the construction of a
// specialised function.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "backend/PartFn.hpp"
#include "model/Types.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace PartFn {

namespace {

// The element list of a FUNCTION whose only definition is a Modelica body.
const std::vector<DAE::Element>* soleBody(const DAE::Element& e) {
  // Null covers three cases: not a FUNCTION, several definitions or none, and a single definition
  // of another kind. Callers turn null into a failure. The pointer returned refers into e, so e
  // must outlive its use.
  const auto* f = e.is<DAE::FUNCTION>();
  if (f == nullptr || f->definitions.size() != 1) return nullptr;
  const auto* b = f->definitions.front().is<DAE::FUNCTION_DEF>();
  return b == nullptr ? nullptr : &b->body;
}

// The body of the specialised function and the type variables of its bound
// inputs.
std::pair<std::vector<DAE::Element>, std::vector<Types::Var>> buildNewFunctionParts(
    const std::vector<DAE::Element>& body, const DAE::Element& g, long n, const Functions& functions,
    const Absyn::Path& fpath) {
  // The bound values are taken to fill the last n inputs of g. With g inputs a, b, c and n = 2,
  // the renamed list g_a, g_b, g_c is reversed, cut to g_c, g_b and reversed again, leaving g_b,
  // g_c in declaration order.
  try {
    const std::vector<DAE::Element>* gbody = soleBody(g);
    if (gbody == nullptr) fail();
    const Absyn::Path& gpath = g.as<DAE::FUNCTION>().path;
    const std::string prefix = Absyn::pathString(gpath);
    std::vector<DAE::Element> prefixed;
    for (const DAE::Element& e : *gbody)
      if (isInput(e)) prefixed.push_back(renameInput(e, prefix));
    std::vector<DAE::Element> reversed(prefixed.rbegin(), prefixed.rend());
    std::vector<DAE::Element> last = getFirstNInputs(reversed, n);
    std::vector<DAE::Element> boundInputs(last.rbegin(), last.rend());
    // Insertion has to come before the function-valued inputs are removed. If the only input of f
    // is the function itself, removing it first would leave no leading input and insertAfterInputs
    // would fail.
    std::vector<DAE::Element> body2 = insertAfterInputs(body, boundInputs);
    std::vector<DAE::Element> body3 = fixCalls(body2, functions, gpath, boundInputs, fpath);
    std::vector<DAE::Element> body4;
    body4.reserve(body3.size());
    // By now fixCalls has redirected calls through the function-valued input to g, so its
    // declaration can go.
    for (DAE::Element& e : body3)
      if (isNotFunctionInput(e)) body4.push_back(std::move(e));
    // Built from the same list, in the same order, as the inputs put into the body, so that the
    // signature and the body agree on names and order.
    std::vector<Types::Var> typeVars;
    typeVars.reserve(boundInputs.size());
    for (const DAE::Element& e : boundInputs) typeVars.push_back(buildTypeVar(e));
    return {std::move(body4), std::move(typeVars)};
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "PartFn.buildNewFunctionParts failed");
    throw;
  }
}

// The function's type without its function-typed arguments, the bound
// inputs last.
Types::Type buildNewFunctionType(const Types::Type& fty, const std::vector<Types::Var>& typeVars) {
  const auto* fn = fty.kind.is<Types::T_FUNCTION>();
  if (fn == nullptr) {
    Debug::fprintln("failtrace", "- PartFn.buildNewFunctionType failed");
    fail();
  }
  // Starting from a copy keeps everything in the function type except its arguments. For arguments
  // x and a function fn, with g_k bound, the new list is x, g_k, the same order the body gets.
  Types::T_FUNCTION out = *fn;
  out.arguments.clear();
  for (const Types::FuncArg& a : fn->arguments)
    if (isNotFunctionType(a)) out.arguments.push_back(a);
  for (Types::FuncArg& a : Types::makeFargsList(typeVars)) out.arguments.push_back(std::move(a));
  return Types::Type{out, fty.path};
}

DAE::Element buildNewFunction2(const DAE::Element& fel, const DAE::Element& gel, long n, const Functions& functions,
                               const Absyn::Path& newPath) {
  try {
    const std::vector<DAE::Element>* body = soleBody(fel);
    if (body == nullptr) fail();
    const DAE::FUNCTION& f = fel.as<DAE::FUNCTION>();
    // The original path of f goes along, not newPath, because fixCalls needs it to recognise
    // recursive calls inside the body.
    auto [elements, typeVars] = buildNewFunctionParts(*body, gel, n, functions, f.path);
    Types::Type ty = buildNewFunctionType(f.type, typeVars);
    return DAE::FUNCTION{newPath, {DAE::FUNCTION_DEF{std::move(elements)}}, std::move(ty), f.partial, f.inlineType,
                         f.source};
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "PartFn.buildNewFunction2 failed");
    throw;
  }
}

DAE::Element buildNewFunction(const Absyn::Path& f, const Absyn::Path& g, long n, const Functions& functions) {
  try {
    std::vector<DAE::Element> fs = DAEUtil::getNamedFunction(f, functions);
    std::vector<DAE::Element> gs = DAEUtil::getNamedFunction(g, functions);
    // Both names must resolve to exactly one function. An unknown or ambiguous name fails here,
    // and elabExp then leaves the call as it was.
    if (fs.size() != 1 || gs.size() != 1) fail();
    return buildNewFunction2(fs.front(), gs.front(), n, functions, makeNewFnPath(f, g));
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "PartFn.buildNewFunction failed");
    throw;
  }
}

}  // namespace

std::pair<DAE::Exp, Functions> elabExp(const std::pair<DAE::Exp, Functions>& in) {
  const auto& [exp, functions] = in;
  const auto* call = exp.is<DAE::CALL>();
  if (call == nullptr) return in;
  try {
    // Counting starts at 0, so i is directly the index into call->arguments that the splice below
    // uses.
    auto [p, i] = getPartEvalFunction(call->arguments, 0);
    const DAE::PARTEVALFUNCTION& pe = p.as<DAE::PARTEVALFUNCTION>();
    const long n = static_cast<long>(pe.arguments.size());
    // The bound values take the place of the partial application: f(x, g with k bound to 3)
    // becomes f_g(x, 3). Their number n also tells buildNewFunction how many inputs of g to carry
    // over.
    std::vector<DAE::Exp> args = Util::listReplaceAtWithList(pe.arguments, i, call->arguments);
    DAE::CALL rewritten{makeNewFnPath(call->path, pe.path), std::move(args), call->tuple, call->builtin, call->type,
                        call->inlineType};
    // This may fail after the new call is already put together. Both are returned only once the
    // function exists, so no call is left naming a specialisation that was not built.
    DAE::Element fn = buildNewFunction(call->path, pe.path, n, functions);
    Functions out;
    out.reserve(functions.size() + 1);
    out.push_back(std::move(fn));
    out.insert(out.end(), functions.begin(), functions.end());
    return {DAE::Exp(std::move(rewritten)), std::move(out)};
  } catch (const Failure&) {
    // Any failure above ends here, with both the call and the function list unchanged.
    return in;
  }
}

std::pair<std::vector<DAE::Exp>, Functions> elabExpList(const std::vector<DAE::Exp>& es, const Functions& functions) {
  return Exp::traverseExpList(es, elabExp, functions);
}

std::pair<std::optional<DAE::Exp>, Functions> elabExpOption(const std::optional<DAE::Exp>& e,
                                                             const Functions& functions) {
  return Exp::traverseExpOpt(e, elabExp, functions);
}

std::pair<DAE::Exp, long> getPartEvalFunction(const std::vector<DAE::Exp>& args, long start) {
  for (size_t k = 0; k < args.size(); ++k)
    if (args[k].is<DAE::PARTEVALFUNCTION>()) return {args[k], start + static_cast<long>(k)};
  fail();
}

Functions replaceFnInFnLst(const DAE::Element& fn, const Functions& functions) {
  const auto* f = fn.is<DAE::FUNCTION>();
  if (f != nullptr) {
    const DAE::ComponentRef name = Exp::pathToCref(f->path);
    // Only the first match is replaced, at its own position, so the order of the list holds and
    // later entries with the same path stay. Elements other than FUNCTION are skipped. A fn that
    // is not itself a FUNCTION ends in the same failure as a missing path.
    for (size_t k = 0; k < functions.size(); ++k) {
      const auto* g = functions[k].is<DAE::FUNCTION>();
      if (g == nullptr || !Exp::crefEqual(Exp::pathToCref(g->path), name)) continue;
      Functions out = functions;
      out[k] = fn;
      return out;
    }
  }
  Debug::fprintln("failtrace", "- PartFn.replaceFnInFnLst failed");
  fail();
}

bool isFunctionElement(const DAE::Element& e) { return e.is<DAE::FUNCTION>() || e.is<DAE::RECORD_CONSTRUCTOR>(); }

}  // namespace PartFn

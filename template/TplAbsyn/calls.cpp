// Template and function calls: arguments translated into values, the
// implicit argument, text in/out pairs and the call statement with its
// output texts or returned value.
#include "template/TplAbsyn/Internal.hpp"

namespace TplAbsyn {

using namespace detail;

namespace {
// The expression written into a fresh text local.
std::pair<ArgValue, TransState> argIntoFreshText(const TemplateExp& arg, const TransState& st,
                                                 const TemplatePackage& pkg) {
  // The name counts the locals so far, so with three of them the text is txt_3; the local added
  // below keeps the next fresh name different.
  const Ident txtName = "txt_" + std::to_string(st.locals.size());
  StmtsResult r = statementsFromExp(arg, {}, st, emptyTxt, txtName, pkg);
  r.state.locals = addLocalValue(r.txt, TEXT_TYPE{}, r.state.locals);
  return {ArgValue{identExp(r.txt), TEXT_TYPE{}}, std::move(r.state)};
}

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
}  // namespace

// Tokens and literals become values with the state unchanged, a bound path becomes the expression
// it resolves to, and a call becomes a statement plus its value. What is left, including a path
// that does not resolve, is written into a fresh text. The caller must carry on with the returned
// state, which holds the new statements and locals.
std::pair<ArgValue, TransState> statementsFromArg(const TemplateExp& arg, const TransState& st,
                                                  const TemplatePackage& pkg) {
  RuntimeOptions::enter("TplAbsyn.statementsFromArg");
  if (const auto* t = arg.is<TOKEN_TEXT>()) return {ArgValue{KX_STR_TOKEN{t->token}, STRING_TOKEN_TYPE{}}, st};
  if (const auto* l = arg.is<LITERAL_VALUE>()) return {ArgValue{KX_LITERAL{l->value}, l->litType}, st};
  try {
    if (const auto* b = arg.is<BOUND_VALUE>()) {
      try {
        auto [exp, type, scope1] = resolveBoundPath(b->boundPath, st.scope, pkg);
        ensureResolvedType(b->boundPath, type, " arg BOUND_VALUE");
        if (failtrace())
          trace(" arg BOUND_VALUE resolved kxexp = " + kxExpString(exp) + " : " + typeSignatureString(type) + "\n");
        // The copy is made after the path has resolved, so a failure above leaves st as it came
        // for the fresh text.
        TransState s = st;
        s.scope = scope1;
        return {ArgValue{exp, type}, std::move(s)};
      } catch (const Failure&) {
      }
    }
    if (const auto* c = arg.is<FUN_CALL>()) {
      // A call whose statement cannot be made is not translated again into
      // a fresh text: that would repeat the same failure once for each level
      // of nesting, doubling the work at each.
      FunSignature fn = getFunSignature(c->name, pkg);
      std::vector<TemplateExp> args1 = addImplicitArgument(c->args, fn.inArgs, fn.outArgs, pkg);
      auto [values, st1] = statementsFromArgList(args1, st, pkg);
      // Named from st1, since the arguments may have added text locals of their own.
      const Ident txtName = "txt_" + std::to_string(st1.locals.size());
      FunStatement f = statementFromFun(values, fn, emptyTxt, txtName, st1.locals, pkg);
      if (failtrace()) trace(" arg FUN_CALL stmt =\n" + stmtsString({f.stmt}) + "\n");
      // Statements are consed newest first, so the call lands ahead of its arguments' statements
      // and runs after them once the list is reversed.
      st1.stmts = KXStmts::cons(f.stmt, st1.stmts);
      st1.locals = addLocalValue(f.txt, TEXT_TYPE{}, f.locals);
      return {ArgValue{f.valueExp, f.valueType}, std::move(st1)};
    }
    return argIntoFreshText(arg, st, pkg);
  } catch (const Failure&) {
    if (failtrace()) trace("-!!!statementsFromArg failed\n");
    fail();
  }
}

// The state passes through the arguments from left to right, so each one is translated with the
// locals of those before it already counted.
std::pair<std::vector<ArgValue>, TransState> statementsFromArgList(const std::vector<TemplateExp>& args,
                                                                   const TransState& st, const TemplatePackage& pkg) {
  std::vector<ArgValue> values;
  values.reserve(args.size());
  TransState s = st;
  // Declared outside the try so the handler knows where the walk stopped: a failure at index 2
  // traces three lines.
  size_t i = 0;
  try {
    for (; i < args.size(); ++i) {
      auto [v, s1] = statementsFromArg(args[i], s, pkg);
      values.push_back(std::move(v));
      s = std::move(s1);
    }
  } catch (const Failure&) {
    // Each level of the list from the first element to the failing one.
    if (failtrace())
      for (size_t k = 0; k <= i; ++k) trace("-!!!statementsFromArgList failed\n");
    fail();
  }
  return {std::move(values), std::move(s)};
}

bool isText(const std::pair<Ident, TypeSignature>& arg) { return arg.second.is<TEXT_TYPE>() != nullptr; }

bool areTextInOutArgs(const std::pair<Ident, TypeSignature>& in, const std::pair<Ident, TypeSignature>& out,
                      const TemplatePackage& pkg) {
  // Equal names pair, and so do inTxt and outTxt, which both leave Txt once their prefixes are
  // cut.
  const bool namesPair = in.first == out.first || (startsWith(in.first, "in") && startsWith(out.first, "out") &&
                                                   in.first.substr(2) == out.first.substr(3));
  if (!namesPair) return false;
  return deAliasedType(in.second, pkg.typeViews).is<TEXT_TYPE>() &&
         deAliasedType(out.second, pkg.typeViews).is<TEXT_TYPE>();
}

// Adds "it" to a call written without arguments when exactly one input is left for the caller to
// fill. Other signatures get the empty list back.
std::vector<TemplateExp> addImplicitArgument(const std::vector<TemplateExp>& args, const TypedIdents& inArgs,
                                             const TypedIdents& outArgs, const TemplatePackage& pkg) {
  if (!args.empty()) return args;
  const std::vector<TemplateExp> it{BOUND_VALUE{IDENT{"it"}}};
  if (inArgs.size() == 1 && outArgs.empty()) return it;
  if (inArgs.size() == 1 && !outArgs.empty() && !areTextInOutArgs(inArgs[0], outArgs[0], pkg)) return it;
  // The first input is the text being written, which statementFromFun supplies, so "it" stands for
  // the second.
  if (inArgs.size() == 2 && !outArgs.empty() && areTextInOutArgs(inArgs[0], outArgs[0], pkg)) return it;
  return args;
}

// Arguments and inputs advance together, while the output advances only on a pair, so outputs must
// follow the order of their inputs. With arguments x, 5, y for inputs inA, n, inB and the single
// output outB, the result is y.
std::vector<Ident> elabOutTextArgs(const std::vector<KXExp>& args, const TypedIdents& inArgs,
                                   const TypedIdents& outArgs, const TemplatePackage& pkg) {
  std::vector<Ident> r;
  size_t a = 0, i = 0, o = 0, steps = 0;
  for (; o < outArgs.size(); ++steps) {
    if (a >= args.size() && i >= inArgs.size()) {
      if (failtrace()) {
        trace(
            "Error - inconsistent in/out Text arguments for a template function (Output texts are not a subset of input "
            "texts).\n");
      }
      break;
    }
    if (a >= args.size() || i >= inArgs.size()) break;
    if (areTextInOutArgs(inArgs[i], outArgs[o], pkg)) {
      const auto* id = args[a].is<KX_IDENT>();
      const auto* plain = id ? id->ident.is<IDENT>() : nullptr;
      // An argument that is not a plain variable cannot be assigned to; "_" holds its place so the
      // later names stay aligned with their outputs.
      r.push_back(plain ? plain->ident : "_");
      ++o;
    }
    ++a, ++i;
  }
  if (o < outArgs.size()) {
    // The failure passes through every level of the walk.
    if (failtrace())
      for (size_t k = 0; k <= steps; ++k) trace("!!!- elabOutTextArgs failed\n");
    fail();
  }
  return r;
}

// The number of outputs picks the form: none gives a bare call, one gives either a text written
// from inTxt to outTxt or a returned value in a new local, and more require the first input and
// output to be a text pair. The last field of the result names the text that later output
// continues from.
FunStatement statementFromFun(const std::vector<ArgValue>& args, const FunSignature& fn, const Ident& inTxt,
                              const Ident& outTxt, const Locals& locals, const TemplatePackage& pkg) {
  const std::vector<TypeView>& views = pkg.typeViews;
  const TypedIdents& ins = fn.inArgs;
  const TypedIdents& outs = fn.outArgs;
  const TypedIdents restIns = ins.empty() ? TypedIdents{} : TypedIdents(ins.begin() + 1, ins.end());
  auto callOnText = [&](std::vector<KXExp> exps) {
    exps.insert(exps.begin(), identExp(inTxt));
    return KXExp(KX_FN_CALL{fn.name, std::move(exps)});
  };
  try {
    if (outs.empty()) {
      auto [exps, b] = typeAdaptKXArgsForFun(args, ins, fn.typeVars, {}, views);
      KXExp call = KX_FN_CALL{fn.name, exps};
      return {false, call, call, UNRESOLVED_TYPE{"No return value."}, locals, inTxt};
    }
    if (outs.size() == 1) {
      // A failure here is swallowed and the call is tried again below as one that returns a value,
      // with its arguments matched against all the inputs.
      try {
        if (!ins.empty() && areTextInOutArgs(ins[0], outs[0], pkg)) {
          auto [exps, b] = typeAdaptKXArgsForFun(args, restIns, fn.typeVars, {}, views);
          return {false, KX_ASSIGN{{outTxt}, callOnText(exps)}, identExp(outTxt), TEXT_TYPE{}, locals, outTxt};
        }
      } catch (const Failure&) {
      }
      auto [exps, b] = typeAdaptKXArgsForFun(args, ins, fn.typeVars, {}, views);
      // The bindings come from adapting the arguments, so that step has to precede this one.
      TypeSignature retType = specializeType(outs[0].second, fn.typeVars, b);
      const Ident retName = "ret_" + std::to_string(locals.size());
      Locals locals1 = addLocalValue(retName, retType, locals);
      return {true, KX_ASSIGN{{retName}, KX_FN_CALL{fn.name, exps}}, identExp(retName), retType, locals1, inTxt};
    }
    if (!ins.empty() && areTextInOutArgs(ins[0], outs[0], pkg)) {
      auto [exps, b] = typeAdaptKXArgsForFun(args, restIns, fn.typeVars, {}, views);
      std::vector<Ident> lhs{outTxt};
      // The first text pair is already covered by outTxt and inTxt, so both lists are passed
      // without it and exps lines up with restIns.
      std::vector<Ident> more = elabOutTextArgs(exps, restIns, TypedIdents(outs.begin() + 1, outs.end()), pkg);
      lhs.insert(lhs.end(), more.begin(), more.end());
      return {false, KX_ASSIGN{lhs, callOnText(exps)}, identExp(outTxt), TEXT_TYPE{}, locals, outTxt};
    }
  } catch (const Failure&) {
  }
  if (failtrace()) {
    trace("Error - cannot elaborate function '" + pathIdentString(fn.name) +
          "'.\n Invalid types (cannot convert) or number of in/out arguments (text in/out arguments must match by "
          "order and name equality where prefixes 'in' and 'out' can be used; A function has valid template signature "
          "only if all text out params have corresponding in text arguments.).\n");
    trace("-!!!kxExpFromFun failed\n");
  }
  fail();
}

}  // namespace TplAbsyn

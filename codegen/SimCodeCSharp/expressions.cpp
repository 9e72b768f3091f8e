// Expressions of the C# target: the dispatch by kind, operators, if
// expressions, calls, relations and right-hand references. Each template
// returns the expression text and the pre-expression text: the statements
// (declarations and fills of temporaries) that must stand before the line
// that uses the expression.
#include "codegen/SimCodeCSharp/internal.hpp"
#include "codegen/Codegen.hpp"
#include "model/Exp.hpp"
#include "util/Util.hpp"

namespace SimCodeCSharp {

using namespace detail;

namespace {

// The marker of an expression kind this target does not write; nullptr for the others.
const char* notImplemented(const DAE::Exp& e) {
  // Such a kind doesn't stop the generation: daeExp writes the returned marker into the C# text in
  // place of the expression. A new kind gets its own case in daeExp, and its line here has to go,
  // since this lookup runs before most of the dispatch.
  if (e.is<DAE::ARRAY>()) return "ARRAY_NOT_IMPLEMENTED";
  if (e.is<DAE::MATRIX>()) return "MATRIX_NOT_IMPLEMENTED";
  if (e.is<DAE::RANGE>()) return "RANGE_NOT_IMPLEMENTED";
  if (e.is<DAE::TUPLE>()) return "TUPLE_NOT_IMPLEMENTED";
  if (e.is<DAE::CAST>()) return "CAST_NOT_IMPLEMENTED";
  if (e.is<DAE::ASUB>()) return "ASUB_NOT_IMPLEMENTED";
  if (e.is<DAE::SIZE>()) return "SIZE_NOT_IMPLEMENTED";
  if (e.is<DAE::CODE>()) return "CODE_NOT_IMPLEMENTED";
  if (e.is<DAE::REDUCTION>()) return "REDUCTION_NOT_IMPLEMENTED";
  if (e.is<DAE::END>()) return "END_NOT_IMPLEMENTED";
  if (e.is<DAE::VALUEBLOCK>()) return "VALUEBLOCK_NOT_IMPLEMENTED";
  if (e.is<DAE::LIST>()) return "LIST_NOT_IMPLEMENTED";
  if (e.is<DAE::CONS>()) return "CONS_NOT_IMPLEMENTED";
  return nullptr;
}

// The context decides how two things are written: a relation becomes statements with a Boolean
// temporary in a simulation context and one inline expression elsewhere, and whole arrays are
// boxed in a simulation context only.
bool isSimulation(const Context& c) { return c.is<SimCode::SIMULATION_CONTEXT>() != nullptr; }

// The operand type a relation operator carries; nullptr for other operators.
const DAE::ExpType* relationType(const DAE::Operator& op) {
  // This is the type of the operands, not of the result: x < 1.5 carries Real although it yields a
  // Boolean. fun_113 picks the C# form by it and takes nullptr as "not a relation".
  if (const auto* o = op.is<DAE::LESS>()) return &o->type;
  if (const auto* o = op.is<DAE::LESSEQ>()) return &o->type;
  if (const auto* o = op.is<DAE::GREATER>()) return &o->type;
  if (const auto* o = op.is<DAE::GREATEREQ>()) return &o->type;
  if (const auto* o = op.is<DAE::EQUAL>()) return &o->type;
  if (const auto* o = op.is<DAE::NEQUAL>()) return &o->type;
  return nullptr;
}

Text fun_111(const Text& txt, const DAE::Operator& op) {
  // The complete symbol, used for the plain comparison in the else branch and for the comment line
  // that heads the expansion. Equality has no case here, so it yields the marker.
  if (op.is<DAE::LESS>()) return str(txt, " < ");
  if (op.is<DAE::LESSEQ>()) return str(txt, " <= ");
  if (op.is<DAE::GREATER>()) return str(txt, " > ");
  if (op.is<DAE::GREATEREQ>()) return str(txt, " >= ");
  return str(txt, " daeExpRelation:ERR1 ");
}

Text fun_112(const Text& txt, const DAE::Operator& op) {
  // Only the direction of the operator, without "=". relationSimulation appends either a space or
  // "= " to it, so one text gives both the strict and the non-strict comparison: " <" becomes "a <
  // b" and "a <= b". LESS and LESSEQ therefore behave alike while isInUpdate holds.
  if (op.is<DAE::LESS>() || op.is<DAE::LESSEQ>()) return str(txt, " <");
  if (op.is<DAE::GREATER>() || op.is<DAE::GREATEREQ>()) return str(txt, " >");
  return str(txt, "daeExpRelation:ERR2");
}

// The relation's statements in the pre-expression text; the text is the
// Boolean temporary.
TextPair relationSimulation(const Text& txt, const DAE::Operator& op, const Text& a, const Text& b,
                            const Text& preExp) {
  using Tpl::writeText;
  const Text o = fun_111(Tpl::emptyTxt(), op);
  const Text s = fun_112(Tpl::emptyTxt(), op);
  // a and b are pasted in several times below, so they have to be expressions that can be
  // evaluated repeatedly. The statements they depend on are already in preExp, ahead of this
  // point.
  Text p = writeText(writeText(writeText(str(preExp, "// RELATION( "), a), o), b);
  p = line(p, " ) macro expansion\n");
  // The declaration must stay outside the generated if/else: both branches assign the temporary,
  // and the line that uses the expression reads it afterwards.
  auto [p2, res] = tempDecl(p, "bool", Tpl::emptyTxt());
  p = lines(p2, {";\n", "if (isInUpdate) {\n"}, true);
  p = indent(p, 3);
  // First the strict comparison. If it's false but the non-strict one holds, as in x < 0 with x
  // equal to 0, the operands are equal and the value alone can't decide, so the generated code
  // goes on to compare earlier differences.
  p = writeText(str(writeText(writeText(str(writeText(p, res), " = "), a), s), " "), b);
  p = lines(p, {";\n", "if(!"}, false);
  p = writeText(str(writeText(writeText(str(writeText(p, res), " && ("), a), s), "= "), b);
  // The solver fields are pointed at the old values so that the same operand texts, evaluated
  // again, read the past state. The backups are taken first because the fields have to be put back
  // before the simulation code goes on.
  p = lines(p,
            {")) {\n",
             "  var timeBackup = time; var statesBackup = states; var statesDerivativesBackup = statesDerivatives; "
             "var algebraicsBackup = algebraics;\n",
             "  time = oldTime; states = oldStates; statesDerivatives = oldStatesDerivatives; algebraics = "
             "oldAlgebraics;\n"},
            true);
  p = indent(p, 2);
  // res1 is the difference of the operands at the old values. The fields then move to the second
  // set of old values, and only after that may res2 be computed; swapping these steps would
  // compare a difference with itself.
  p = writeText(str(writeText(str(p, "double res1 = "), a), " - "), b);
  p = lines(p,
            {";  time = oldTime2; states = oldStates2; statesDerivatives = oldStatesDerivatives2; algebraics = "
             "oldAlgebraics2;\n",
             "double res2 = "},
            false);
  p = writeText(str(writeText(p, a), " - "), b);
  // The restore must follow res2 and cover each field changed above; otherwise later statements
  // would go on reading old values.
  p = line(p,
           ";  time = timeBackup; states = statesBackup; statesDerivatives = statesDerivativesBackup; algebraics = "
           "algebraicsBackup;\n");
  // The trend of the difference settles the tie. For x < 0 with x now 0, res1 = 0.3 and res2 = 0.5
  // give "res = res1 <= res2", which is true: x was falling, so it's taken as going below zero.
  // With res1 = 0.5 and res2 = 0.3 the result is false.
  p = writeText(str(writeText(p, res), " = res1"), s);
  p = line(p, "= res2;\n");
  // The two popBlock calls close the indentations in reverse order, first the inner 2, then the
  // outer 3. Each indent needs its own popBlock, or the text that follows keeps the wrong margin.
  p = line(Tpl::popBlock(p), "}\n");
  p = line(Tpl::popBlock(p), "} else\n");
  p = indent(p, 3);
  // Outside an update the relation is the plain comparison with its full operator, so <= and <
  // differ here.
  p = str(writeText(writeText(writeText(str(writeText(p, res), " = "), a), o), b), ";");
  p = Tpl::popBlock(p);
  // Only the name of the temporary goes into the expression; the caller has to write the returned
  // statements before the line that contains it.
  return {writeText(txt, res), p};
}

// The relation as one C# expression.
Text fun_113(const Text& txt, const DAE::Operator& op, const Text& a, const Text& b) {
  using Tpl::writeText;
  const DAE::ExpType* ty = relationType(op);
  if (!ty) return str(txt, "daeExpRelation:ERR");
  const bool number = ty->is<DAE::ET_INT>() || ty->is<DAE::ET_REAL>();
  const bool boolean = ty->is<DAE::ET_BOOL>();
  const bool string = ty->is<DAE::ET_STRING>();
  // The parentheses belong to the result, so it can be put into a larger expression or after "!"
  // without changing the precedence.
  auto plain = [&](const char* sym) { return str(writeText(str(writeText(str(txt, "("), a), sym), b), ")"); };
  const bool ordering = !op.is<DAE::EQUAL>() && !op.is<DAE::NEQUAL>();
  // Strings order lexicographically, character by character.
  if (string && ordering) {
    // The sign of CompareOrdinal stands in for the operator: a < b becomes
    // "(string.CompareOrdinal(a, b) < 0)". The symbol also carries the closing parentheses of the
    // call and of the whole expression.
    const char* sym = op.is<DAE::LESS>()      ? ") < 0)"
                      : op.is<DAE::LESSEQ>()  ? ") <= 0)"
                      : op.is<DAE::GREATER>() ? ") > 0)"
                                              : ") >= 0)";
    return str(writeText(str(writeText(str(txt, "(string.CompareOrdinal("), a), ", "), b), sym);
  }
  // Strings that get this far have == or <> only, as their orderings have returned above. Operands
  // of another type yield the marker.
  if (!number && !boolean && !string) return str(txt, "daeExpRelation:ERR");
  if (op.is<DAE::EQUAL>()) {
    if (!boolean) return plain(" == ");
    // Equal means both false or both true: "((!a && !b) || (a && b))". Each operand appears twice
    // in the result.
    Text t = writeText(str(writeText(str(txt, "((!"), a), " && !"), b);
    return str(writeText(str(writeText(str(t, ") || ("), a), " && "), b), "))");
  }
  if (op.is<DAE::NEQUAL>()) {
    if (!boolean) return plain(" != ");
    // Unequal means exactly one is true: "((!a && b) || (a && !b))".
    Text t = writeText(str(writeText(str(txt, "((!"), a), " && "), b);
    return str(writeText(str(writeText(str(t, ") || ("), a), " && !"), b), "))");
  }
  if (number) {
    if (op.is<DAE::LESS>()) return plain(" < ");
    if (op.is<DAE::LESSEQ>()) return plain(" <= ");
    if (op.is<DAE::GREATER>()) return plain(" > ");
    // The remaining operator can only be >=: relationType has turned away non-relations, and
    // equality and inequality have returned.
    return plain(" >= ");
  }
  // Booleans: false < true.
  if (op.is<DAE::LESS>()) return str(writeText(str(writeText(str(txt, "(!"), a), " && "), b), ")");
  // a <= b fails only for a true and b false, hence "(!a || b)"; the strict form above holds only
  // for a false and b true.
  if (op.is<DAE::LESSEQ>()) return str(writeText(str(writeText(str(txt, "(!"), a), " || "), b), ")");
  if (op.is<DAE::GREATER>()) return str(writeText(str(writeText(str(txt, "("), a), " && !"), b), ")");
  return str(writeText(str(writeText(str(txt, "("), a), " || !"), b), ")");
}

}  // namespace

// txt and preExp are values, so a case that fails halfway leaves both untouched and a later case
// can start from them again. The order matters: constants first, then the cast power, then the
// markers, then the kinds that have a template.
TextPair daeExp(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp) {
  RuntimeOptions::enter("SimCodeCSharp.daeExp");
  if (const auto* e = exp.is<DAE::ICONST>()) return {num(txt, e->value), preExp};
  if (const auto* e = exp.is<DAE::RCONST>()) return {Tpl::writeStr(txt, realString(e->value)), preExp};
  if (const auto* e = exp.is<DAE::SCONST>()) {
    Text t = Tpl::writeStr(str(txt, "\""), Util::escapeModelicaStringToCString(e->value));
    return {str(t, "\""), preExp};
  }
  // A Boolean constant is written as a number, not as a C# bool. writesBool relies on this and
  // reports false for it.
  if (const auto* e = exp.is<DAE::BCONST>()) return {str(txt, e->value ? "(1)" : "(0)"), preExp};
  // An Integer power wanted as a Real (time*2^(-n)): Math.Pow of the
  // operands, an Integer operand cast to double.
  if (const auto* c = exp.is<DAE::CAST>(); c && c->type.is<DAE::ET_REAL>()) {
    // This has to come before notImplemented, which would answer any cast with its marker. A cast
    // of 2^3 to Real gives "Math.Pow((double)2, (double)3)". If an operand can't be written or
    // typed, the attempt is dropped and the cast ends as the marker.
    if (const auto* b = c->operand.is<DAE::BINARY>(); b && b->op.is<DAE::POW>()) {
      try {
        auto operand = [&](const DAE::Exp& e, const Text& p) {
          const bool integer = Exp::typeof(e).is<DAE::ET_INT>() != nullptr;
          return daeExp(str(Tpl::emptyTxt(), integer ? "(double)" : ""), e, context, p);
        };
        const TextPair ra = operand(b->left, preExp);
        // The right operand receives the statements of the left one and adds its own after them.
        // This threading keeps the temporaries of both, in evaluation order; passing preExp again
        // would lose those of the left.
        const TextPair rb = operand(b->right, ra.second);
        Text t = str(Tpl::writeText(str(Tpl::writeText(str(txt, "Math.Pow("), ra.first), ", "), rb.first), ")");
        return {t, rb.second};
      } catch (const Failure&) {
      }
    }
  }
  if (const char* marker = notImplemented(exp)) return {str(txt, marker), preExp};
  try {
    if (exp.is<DAE::CREF>()) return daeExpCrefRhs(txt, exp, context, preExp);
    if (const auto* e = exp.is<DAE::BINARY>()) return daeExpBinary(txt, e->op, e->left, e->right, context, preExp);
    // Logical "and" and "or" share daeExpBinary with arithmetic; the operator picks the symbol
    // there.
    if (const auto* e = exp.is<DAE::LBINARY>()) return daeExpBinary(txt, e->op, e->left, e->right, context, preExp);
    if (const auto* e = exp.is<DAE::UNARY>()) return daeExpUnary(txt, e->op, e->operand, context, preExp);
    if (const auto* e = exp.is<DAE::LUNARY>()) return daeExpUnary(txt, e->op, e->operand, context, preExp);
    if (const auto* e = exp.is<DAE::RELATION>())
      return daeExpRelation(txt, e->op, e->left, e->right, context, preExp);
    if (const auto* e = exp.is<DAE::IFEXP>())
      return daeExpIf(txt, e->condition, e->thenBranch, e->elseBranch, context, preExp);
    if (exp.is<DAE::CALL>()) return daeExpCall(txt, exp, context, preExp);
  } catch (const Failure&) {
  }
  // Reached by a kind without a case and by a template that failed. The caller's preExp goes back
  // as it came, so no statements of a failed attempt remain.
  return {str(txt, "UNKNOWN_EXP"), preExp};
}

TextPair daeExpBinary(const Text& txt, const DAE::Operator& op, const DAE::Exp& exp1, const DAE::Exp& exp2,
                      const Context& context, const Text& preExp) {
  using Tpl::writeText;
  const TextPair ra = daeExp(Tpl::emptyTxt(), exp1, context, preExp);
  const TextPair rb = daeExp(Tpl::emptyTxt(), exp2, context, ra.second);
  const Text& a = ra.first;
  const Text& b = rb.first;
  const Text& p2 = rb.second;
  // Each infix result is enclosed in parentheses, so the shape of the tree survives without any
  // precedence rules: a * (b + c) becomes "(a * (b + c))".
  auto infix = [&](const char* sym) { return str(writeText(str(writeText(str(txt, "("), a), sym), b), ")"); };
  Text t = txt;
  if (op.is<DAE::ADD>()) t = infix(" + ");
  else if (op.is<DAE::SUB>()) t = infix(" - ");
  else if (op.is<DAE::MUL>()) t = infix(" * ");
  else if (op.is<DAE::DIV>()) t = infix(" / ");
  else if (op.is<DAE::POW>()) t = str(writeText(str(writeText(str(txt, "Math.Pow("), a), ", "), b), ")");
  else if (op.is<DAE::AND>()) t = infix(" && ");
  else if (op.is<DAE::OR>()) t = infix(" || ");
  else t = str(txt, "daeExpBinary:ERR");
  // An operator without a case puts its marker in the text, but the statements of the operands are
  // still returned.
  return {t, p2};
}

TextPair daeExpUnary(const Text& txt, const DAE::Operator& op, const DAE::Exp& exp, const Context& context,
                     const Text& preExp) {
  // The operand goes into an empty text first, because the choice of form below depends on whether
  // it starts as a negative number.
  auto [a, p1] = daeExp(Tpl::emptyTxt(), exp, context, preExp);
  Text t = txt;
  // A negative number as the operand: "(-(-1.0))", never "(--1.0)".
  if (op.is<DAE::UMINUS>() && Codegen::signedOperand(Tpl::textString(a)) != Tpl::textString(a))
    t = str(Tpl::writeText(str(txt, "(-("), a), "))");
  else if (op.is<DAE::UMINUS>()) t = str(Tpl::writeText(str(txt, "(-"), a), ")");
  else if (op.is<DAE::UPLUS>()) t = str(Tpl::writeText(str(txt, "("), a), ")");
  else if (op.is<DAE::UMINUS_ARR>()) t = str(txt, "UMINUS_ARR_NOT_IMPLEMENTED");
  else if (op.is<DAE::UPLUS_ARR>()) t = str(txt, "UPLUS_ARR_NOT_IMPLEMENTED");
  else if (op.is<DAE::NOT>()) t = str(Tpl::writeText(str(txt, "(!"), a), ")");
  else t = str(txt, "daeExpUnary:ERR");
  return {t, p1};
}

TextPair daeExpIf(const Text& txt, const DAE::Exp& condExp, const DAE::Exp& thenExp, const DAE::Exp& elseExp,
                  const Context& context, const Text& preExp) {
  // The three parts are appended to one text, while their statements all go before the line that
  // uses it. The statements of both branches therefore run whichever way the condition turns out;
  // only the final choice is conditional.
  auto [t1, p1] = daeExp(str(txt, "("), condExp, context, preExp);
  auto [t2, p2] = daeExp(str(t1, " ? "), thenExp, context, p1);
  auto [t3, p3] = daeExp(str(t2, " : "), elseExp, context, p2);
  return {str(t3, ")"), p3};
}

Text lm_104(const Text& txt, const std::vector<std::optional<long>>& dims) {
  return eachElement(txt, dims, [](const Text& t, const std::optional<long>& d) {
    // A dimension without a known size fails here, which drops that entry from the list.
    if (!d) fail();
    return num(t, *d);
  });
}

TextPair daeExpCrefRhsArrayBox(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp) {
  const auto* c = exp.is<DAE::CREF>();
  const auto* arr = c ? c->type.is<DAE::ET_ARRAY>() : nullptr;
  // An unchanged txt is the sign for "no box needed". daeExpCrefRhs passes an empty text and tests
  // whether it stayed empty.
  if (!arr || !isSimulation(context)) return {txt, preExp};
  try {
    const Text dimsLen = Tpl::writeStr(Tpl::emptyTxt(), intString(static_cast<long>(arr->dimensions.size())));
    const Text dimsValues =
        iterate(Tpl::emptyTxt(), commaIter(), [&](const Text& t) { return lm_104(t, arr->dimensions); });
    const std::string typeStr = Tpl::textString(expTypeArray(Tpl::emptyTxt(), arr->elementType));
    auto [p, name] = tempDecl(str(preExp, "!!!TODO:"), typeStr, Tpl::emptyTxt());
    p = str(expShortType(str(p, " = "), arr->elementType), "_array_create(&");
    p = str(varRef(str(Tpl::writeText(p, name), ", &"), c->componentRef), ", ");
    p = str(Tpl::writeText(str(Tpl::writeText(p, dimsLen), ", "), dimsValues), ");");
    p = nl(p);
    return {Tpl::writeText(txt, name), p};
  } catch (const Failure&) {
    return {txt, preExp};
  }
}

TextPair lm_118(const Text& txt, const std::vector<DAE::Exp>& exps, const Text& preExp, const Context& context) {
  // Each argument is written by daeExp with the statements gathered so far, so temporaries of the
  // first argument precede those of the second. The separators come from the iteration that
  // daeExpCall opens around this helper.
  return eachElementPre(txt, exps, preExp,
                        [&](const Text& t, const DAE::Exp& e, const Text& p) { return daeExp(t, e, context, p); });
}

TextPair lm_119(const Text& txt, const std::vector<DAE::Exp>& exps, const Text& preExp, const Context& context) {
  return eachElementPre(txt, exps, preExp,
                        [&](const Text& t, const DAE::Exp& e, const Text& p) { return daeExp(t, e, context, p); });
}

TextPair daeExpCall(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp) {
  const auto* call = exp.is<DAE::CALL>();
  if (!call || call->tuple) return {str(txt, "daeExpCall:NOT_YET_IMPLEMENTED"), preExp};
  // A relation at its statement in an algorithm section is computed there.
  if (const DAE::Exp* x = DAELow::statementCrossingOperand(exp)) return daeExp(txt, *x, context, preExp);
  // pre of a variable.
  const auto* id = call->path.is<Absyn::IDENT>();
  // The builtin flag keeps a user function named pre out of this case; it's written as an ordinary
  // call. So is pre of anything but a variable reference.
  if (id && id->name == "pre" && call->arguments.size() == 1 && call->builtin) {
    if (const auto* c = call->arguments[0].is<DAE::CREF>()) {
      if (c->type.is<DAE::ET_BOOL>()) return {readBool(txt, "Pre_", c->componentRef), preExp};
      // The stored previous values are read as doubles, so an Integer needs the cast and a
      // Boolean, above, the comparison with 0.0: "(int)Pre_i" against "(Pre_b != 0.0)".
      Text t = c->type.is<DAE::ET_INT>() ? str(txt, "(int)") : txt;
      return {cref(str(t, "Pre_"), c->componentRef), preExp};
    }
  }
  try {
    auto args = [&](auto helper) {
      // pushIter and popIter must enclose the helper, which writes entries only. The list starts
      // from an empty text so that it can be placed between the parentheses later.
      Text a = Tpl::pushIter(Tpl::emptyTxt(), commaIter());
      auto [t, p] = helper(a, call->arguments, preExp, context);
      return TextPair{Tpl::popIter(t), p};
    };
    // A call without a result can't stand inside an expression. It becomes a statement after those
    // of its arguments, and the expression text is reduced to a C# comment.
    if (call->type.is<DAE::ET_NORETCALL>()) {
      auto [argText, p1] = args(&lm_118);
      Text p = underscorePath(underscorePrefix(p1, call->builtin), call->path);
      p = nl(str(Tpl::writeText(str(p, "("), argText), ");"));
      return {str(txt, "/* NORETCALL */"), p};
    }
    auto [argText, p1] = args(&lm_119);
    const Text name = underscorePath(Tpl::emptyTxt(), call->path);
    Text t = Tpl::writeText(underscorePrefix(txt, call->builtin), name);
    t = str(Tpl::writeText(str(t, "("), argText), ")");
    if (!call->builtin) t = str(Tpl::writeText(str(t, "!!!TODO:."), name), "_rettype_1");
    return {t, p1};
  } catch (const Failure&) {
    // The statements of the arguments are discarded along with the call, since nothing would use
    // them.
    return {str(txt, "daeExpCall:NOT_YET_IMPLEMENTED"), preExp};
  }
}

TextPair daeExpRelation(const Text& txt, const DAE::Operator& op, const DAE::Exp& exp1, const DAE::Exp& exp2,
                        const Context& context, const Text& preExp) {
  // Both operands are written before the context is looked at, as either form needs their texts
  // and must follow their statements.
  auto [a, p1] = daeExp(Tpl::emptyTxt(), exp1, context, preExp);
  auto [b, p2] = daeExp(Tpl::emptyTxt(), exp2, context, p1);
  if (isSimulation(context)) {
    try {
      return relationSimulation(txt, op, a, b, p2);
    } catch (const Failure&) {
    }
  }
  try {
    // Outside simulation code the relation adds no statements of its own; p2 holds those of the
    // operands alone.
    return {fun_113(txt, op, a, b), p2};
  } catch (const Failure&) {
    return {str(txt, "daeExpRelation:ERR"), p2};
  }
}

TextPair lm_95(const Text& txt, const std::vector<DAE::Subscript>& subs, const Text& preExp, const Context& context) {
  return eachElementPre(txt, subs, preExp, [&](const Text& t, const DAE::Subscript& s, const Text& p) {
    const auto* ix = s.is<DAE::INDEX>();
    // Only a plain index has a value to write here. Whole dimensions and slices fail and are left
    // out of the list; fun_101 is the helper that handles them.
    if (!ix) fail();
    return daeExp(t, ix->exp, context, p);
  });
}

TextPair fun_101(const Text& txt, const DAE::Subscript& sub, const Text& preExp, const Context& context) {
  // Each subscript kind is written as three arguments of the index specification, ending in a
  // letter for the kind: 'W' for a whole dimension, 'A' for a slice, 'S' for a single index.
  if (sub.is<DAE::WHOLEDIM>()) return {str(txt, "(1), (0), 'W'"), preExp};
  try {
    if (const auto* sl = sub.is<DAE::SLICE>()) {
      auto [e, d] = daeExp(Tpl::emptyTxt(), sl->exp, context, preExp);
      auto [d2, name] = tempDecl(str(d, "!!!TODO:"), "int", Tpl::emptyTxt());
      Text p = nl(str(Tpl::writeText(str(d2, " = size_of_dimension_integer_array("), e), ", 1);"));
      Text t = str(Tpl::writeText(str(Tpl::writeText(txt, name), ", integer_array_make_index_array(&"), e), "), 'A'");
      return {t, p};
    }
  } catch (const Failure&) {
  }
  try {
    if (const auto* ix = sub.is<DAE::INDEX>()) {
      auto [e, d] = daeExp(Tpl::emptyTxt(), ix->exp, context, preExp);
      return {str(Tpl::writeText(str(txt, "(1), make_index_array(1, "), e), "), 'S'"), d};
    }
  } catch (const Failure&) {
  }
  return {txt, preExp};
}

TextPair lm_102(const Text& txt, const std::vector<DAE::Subscript>& subs, const Text& preExp,
                const Context& context) {
  return eachElementPre(txt, subs, preExp,
                        [&](const Text& t, const DAE::Subscript& s, const Text& p) { return fun_101(t, s, p, context); });
}

TextPair daeExpCrefRhsIndexSpec(const Text& txt, const std::vector<DAE::Subscript>& subs, const Context& context,
                                const Text& preExp) {
  // The number of subscripts leads the argument list because its length varies: for two single
  // indices it is 2, followed by two groups of three.
  const Text nridx = Tpl::writeStr(Tpl::emptyTxt(), intString(static_cast<long>(subs.size())));
  Text idx = Tpl::pushIter(Tpl::emptyTxt(), commaIter());
  auto [idx2, p1] = lm_102(idx, subs, preExp, context);
  const Text idxStr = Tpl::popIter(idx2);
  auto [p2, tmp] = tempDecl(str(p1, "!!!TODO:"), "index_spec_t", Tpl::emptyTxt());
  Text p = str(Tpl::writeText(str(p2, " = create_index_spec(&"), tmp), ", ");
  p = nl(str(Tpl::writeText(str(Tpl::writeText(p, nridx), ", "), idxStr), ");"));
  return {Tpl::writeText(txt, tmp), p};
}

TextPair daeExpCrefRhs(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp) {
  const auto* c = exp.is<DAE::CREF>();
  const auto* id = c ? c->componentRef.is<DAE::CREF_IDENT>() : nullptr;
  // A qualified name gets the marker as well; only a simple identifier goes on.
  if (!id) return {str(txt, "UNKNOWN RHS CREF: ONLY IDENT SUPPORTED"), preExp};
  Text preExp1 = preExp;
  try {
    auto [box, p1] = daeExpCrefRhsArrayBox(Tpl::emptyTxt(), exp, context, preExp);
    const std::string boxStr = Tpl::textString(box);
    // A non-empty box text names the temporary that holds the array, and its statements are in p1.
    // An empty one means the reference isn't an array to box, and the search goes on.
    if (!boxStr.empty()) return {Tpl::writeStr(txt, boxStr), p1};
    preExp1 = p1;
  } catch (const Failure&) {
    return {str(txt, "UNKNOWN RHS CREF: ONLY IDENT SUPPORTED"), preExp};
  }
  bool noSub = true;
  try {
    noSub = SimCode::crefNoSub(c->componentRef);
  } catch (const Failure&) {
    return {txt, preExp1};
  }
  if (!noSub) {
    bool scalar = false;
    bool scalarKnown = true;
    try {
      scalar = SimCode::crefSubIsScalar(c->componentRef);
    } catch (const Failure&) {
      scalarKnown = false;
    }
    // Subscripts that select more than one element need an index specification and a temporary for
    // the selected part. If this form fails, the element form below is tried with the same
    // preExp1.
    if (scalarKnown && !scalar) {
      try {
        const Text arrName = varRef(Tpl::emptyTxt(), c->componentRef);
        const Text arrayType = expTypeArray(Tpl::emptyTxt(), c->type);
        auto [spec, p2] = daeExpCrefRhsIndexSpec(Tpl::emptyTxt(), id->subscripts, context, preExp1);
        auto [p3, tmp] = tempDecl(str(p2, "!!!TODO: "), Tpl::textString(arrayType), Tpl::emptyTxt());
        Text p = Tpl::writeText(str(p3, " = index_alloc_"), arrayType);
        p = str(Tpl::writeText(str(Tpl::writeText(str(p, "(&"), arrName), ", &"), spec), ", &");
        p = nl(str(Tpl::writeText(p, tmp), ");"));
        return {Tpl::writeText(txt, tmp), p};
      } catch (const Failure&) {
      }
    }
    if (scalarKnown) {
      try {
        const Text arrName = varRef(Tpl::emptyTxt(), c->componentRef);
        const Text arrayType = expTypeArray(Tpl::emptyTxt(), c->type);
        Text vals = Tpl::pushIter(Tpl::emptyTxt(), commaIter());
        auto [vals2, p2] = lm_95(vals, id->subscripts, preExp1, context);
        const Text dimsValues = Tpl::popIter(vals2);
        Text t = Tpl::writeText(str(txt, "!!!TODO:(*"), arrayType);
        t = str(Tpl::writeText(str(t, "_element_addr(&"), arrName), ", ");
        t = str(num(t, static_cast<long>(id->subscripts.size())), ", ");
        t = str(Tpl::writeText(t, dimsValues), "))");
        return {t, p2};
      } catch (const Failure&) {
      }
    }
  }
  // Reached by a reference without subscripts, and by a subscripted one for which neither form
  // above could be written. Variables are held as doubles, so a Boolean is read as a comparison
  // and an Integer with a cast.
  if (c->type.is<DAE::ET_BOOL>()) return {readBool(txt, "", c->componentRef), preExp1};
  Text t = c->type.is<DAE::ET_INT>() ? str(txt, "(int)") : txt;
  return {varRef(t, c->componentRef), preExp1};
}

namespace detail {

Text readBool(const Text& txt, const char* prefix, const DAE::ComponentRef& cr) {
  const Text open = str(str(txt, "("), prefix);
  // With a prefix the name comes from cref, so that "Pre_" and the name form one identifier;
  // without one, varRef writes the reference as for other reads.
  return str(*prefix ? cref(open, cr) : varRef(open, cr), " != 0.0)");
}

Text writeAsDouble(const Text& txt, const DAE::Exp& exp, const Text& expText) {
  Text t = Tpl::writeText(txt, expText);
  // The reverse of readBool, for storing a Boolean in a double: "(a < b)" becomes "(a < b) ? 1.0 :
  // 0.0". The conditional has no parentheses around it, so it has to be the whole right-hand side
  // of an assignment.
  return writesBool(exp) ? str(t, " ? 1.0 : 0.0") : t;
}

bool writesBool(const DAE::Exp& exp) {
  // This test must come before the type test at the end: the constant has Boolean type, but daeExp
  // writes it as "(1)" or "(0)", which needs no conversion.
  if (exp.is<DAE::BCONST>()) return false;
  if (exp.is<DAE::RELATION>()) return true;
  // An if expression is judged by its then branch, nested ones included: with true as that branch
  // the text is numeric and stays as it is.
  if (const auto* i = exp.is<DAE::IFEXP>()) return writesBool(i->thenBranch);
  return Exp::typeof(exp).is<DAE::ET_BOOL>();
}

}  // namespace detail

}  // namespace SimCodeCSharp

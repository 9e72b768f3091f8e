// The fixed values of the module: the implicit text and its pattern, and the
// two option tables, each built once and never destroyed.
#include "template/TplAbsyn.hpp"

namespace TplAbsyn {

// These checks pin the position of a constructor within its type, so inserting or reordering
// alternatives ahead of it stops the build.
static_assert(ctorIndex<TypeSignature, UNRESOLVED_TYPE>() == 11);
static_assert(ctorIndex<MatchingExp, REST_MATCH>() == 10);
static_assert(ctorIndex<TemplateExp, ERROR_EXP>() == 15);
static_assert(ctorIndex<KXExp, KX_MATCH>() == 6);
static_assert(ctorIndex<KXDeclaration, KX_FUN>() == 3);

// The object is built on the first call, so there is no dependence on initialisation order between
// files, and the reference stays valid while other statics are being destroyed.
const std::pair<Ident, TypeSignature>& imlicitTxtArg() {
  static const auto* arg = new std::pair<Ident, TypeSignature>{imlicitTxt, TEXT_TYPE{}};
  return *arg;
}

// Binds the same name that imlicitTxtArg declares; the two must stay in step.
const MatchingExp& imlicitTxtMExp() {
  static const auto* m = new MatchingExp(BIND_MATCH{imlicitTxt});
  return *m;
}

namespace {
OptionValue option(const char* name, KXExp exp, TypeSignature type) {
  return OptionValue{name, {std::move(exp), std::move(type)}};
}
TypeSignature optionalToken() { return OPTION_TYPE{STRING_TOKEN_TYPE{}}; }
KXExp lit(const char* v) { return KX_LITERAL{v}; }
KXExp newLineToken() { return KX_STR_TOKEN{Tpl::ST_NEW_LINE{}}; }
}  // namespace

// The order matters: makeKXExpOptions turns this table into the positional arguments of
// ITER_OPTIONS. The spellings "NONE" and "0" matter too, because shouldUseIterFunctions compares
// them as text.
const std::vector<OptionValue>& nonSpecifiedIterOptions() {
  static const auto* table = new std::vector<OptionValue>{
      option(indexOffsetOptionId, lit("0"), INTEGER_TYPE{}),
      option(emptyOptionId, lit("NONE"), optionalToken()),
      option(separatorOptionId, lit("NONE"), optionalToken()),
      option(alignNumOptionId, lit("0"), INTEGER_TYPE{}),
      option(alignNumOffsetOptionId, lit("0"), INTEGER_TYPE{}),
      option(alignSeparatorOptionId, newLineToken(), STRING_TOKEN_TYPE{}),
      option(wrapWidthOptionId, lit("0"), INTEGER_TYPE{}),
      option(wrapSeparatorOptionId, newLineToken(), STRING_TOKEN_TYPE{}),
  };
  return *table;
}

// Serves both as the list of known option names and as the values of options written without one.
// An alignment count given no value becomes 10 here, while one not mentioned at all stays 0
// through the iteration table.
const std::vector<OptionValue>& defaultEscOptions() {
  static const auto* table = new std::vector<OptionValue>{
      option(indexOffsetOptionId, lit("0"), INTEGER_TYPE{}),
      option(emptyOptionId,
             KX_FN_CALL{IDENT{"SOME"}, {KXExp(KX_STR_TOKEN{Tpl::ST_STRING{""}})}}, optionalToken()),
      option(separatorOptionId, lit("NONE"), optionalToken()),
      option(alignNumOptionId, lit("10"), INTEGER_TYPE{}),
      option(alignNumOffsetOptionId, lit("0"), INTEGER_TYPE{}),
      option(alignSeparatorOptionId, newLineToken(), STRING_TOKEN_TYPE{}),
      option(wrapWidthOptionId, lit("100"), INTEGER_TYPE{}),
      option(wrapSeparatorOptionId, newLineToken(), STRING_TOKEN_TYPE{}),
      option(indentOptionId, lit("0"), INTEGER_TYPE{}),
      option(absIndentOptionId, lit("0"), INTEGER_TYPE{}),
      option(relIndentOptionId, lit("0"), INTEGER_TYPE{}),
      option(anchorOptionId, lit("0"), INTEGER_TYPE{}),
  };
  return *table;
}

}  // namespace TplAbsyn

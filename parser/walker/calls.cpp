// Walker rules for primaries (literals with the integer range ladder,
// brackets, braces, "der" and "end"), function calls and argument lists.
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <iostream>

#include "parser/modelica_tree_parser.hpp"
#include "parser/walker/glue.hpp"

namespace {

// The limit is exclusive: 2147483647 stays an integer and 2147483648 becomes a real.
constexpr unsigned long long int32Limit = 2147483648ULL;          // 2^31
constexpr unsigned long long uint32Max = 4294967295ULL;

// The literal's digits as an unsigned 32-bit number: a value that does not
// fit reads as 4294967295.
unsigned long long readUnsigned32(std::string_view text) {
  unsigned long long v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  (void)ptr;
  // The text is parsed into 64 bits, so both tests are needed: 5000000000 parses and is caught by
  // the comparison, while a number beyond 64 bits reports out of range. Text without leading
  // digits leaves `v` at 0.
  if (ec == std::errc::result_out_of_range || v > uint32Max) return uint32Max;
  return v;
}

// A real literal's text as a double, in the C locale.
double readReal(std::string_view text) {
  double x = 0.0;
  // This conversion ignores the locale, so the decimal point is a dot whatever locale the process
  // has set.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), x,
                                   std::chars_format::general);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Out of a double's range the value decides, as atof does in the C
    // locale: too large gives infinity, too small zero.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // The failed conversion left `x` unchanged, so the text is read again. The copy supplies the
    // terminating null that a view does not guarantee.
    return strtod_l(std::string(text).c_str(), nullptr, cLocale);
  }
  return x;
}

// `what` must bring its own leading space, since it directly follows the column number. The stream
// is flushed after the message.
void writeRangeWarning(const WalkNode& node, const char* what, std::string_view tail) {
  const walker_glue::Position pos = walker_glue::nodePosition(node.get());
  Parser::warningStream() << '\n'
            << walker_glue::currentFileName() << ':' << pos.line << ':' << pos.column << what
            << tail << std::endl;
}

Absyn::Exp integerLiteral(const WalkNode& node) {
  const std::string_view text = node->getTextView();
  const unsigned long long v = readUnsigned32(text);
  // Integers are 64-bit: every literal of Modelica's 32-bit range keeps its value.
  if (v < int32Limit) return Absyn::INTEGER{static_cast<long>(v)};
  writeRangeWarning(node, " Warning: Modelica supports only 32 bit signed integers! Transforming: ",
                    std::string(text) + " into a real");
  // The value is read from the text again instead of from `v`, which is capped: 5000000000 becomes
  // 5000000000.0, not 4294967295.0.
  return Absyn::REAL{readReal(text)};
}

}  // namespace

Absyn::Exp modelica_tree_parser::primary(WalkNode _t) {
  Absyn::Exp e;
  switch (la(_t)) {
    case UNSIGNED_INTEGER: e = integerLiteral(_t); break;
    case UNSIGNED_REAL: e = Absyn::REAL{readReal(_t->getTextView())}; break;
    case STRING: e = Absyn::STRING{_t->getText()}; break;
    case FALSE_: e = Absyn::BOOL{false}; break;
    case TRUE_: e = Absyn::BOOL{true}; break;
    case END: e = Absyn::END{}; break;
    case DER:
      e = Absyn::CALL{Absyn::CREF_IDENT{"der", {}}, function_call_args(_t->getFirstChild())};
      break;
    case IDENT: case DOT: case WILD: case FUNCTION_CALL: case INITIAL_FUNCTION_CALL:
      // Returns directly, because the called rule has already set the resume node. The other
      // alternatives break out, and the line after the switch sets it for them.
      return reference_or_call(_t);
    case LPAR:
      e = tuple_expression_list(_t->getFirstChild());
      break;
    case LBRACK: {
      std::vector<std::vector<Absyn::Exp>> rows;
      WalkNode c = _t->getFirstChild();
      // Each EXPRESSION_LIST child is one row: two lists of two expressions give a matrix of two
      // rows. No such child gives a matrix without rows, and row lengths are not compared here.
      while (la(c) == EXPRESSION_LIST) {
        rows.push_back(expression_list(c));
        c = _retTree;
      }
      e = Absyn::MATRIX{std::move(rows)};
      break;
    }
    case LBRACE: {
      WalkNode c = _t->getFirstChild();
      // Braces have three forms: a list gives an array, an iterator gives a call of "array" with
      // the iterator as its argument, and no child gives an empty array.
      switch (la(c)) {
        case EXPRESSION_LIST: e = Absyn::ARRAY{expression_list(c)}; break;
        case FOR_ITERATOR:
          e = Absyn::CALL{Absyn::CREF_IDENT{"array", {}}, for_iterator(c->getFirstChild())};
          break;
        case NULL_TREE_LOOKAHEAD: e = Absyn::ARRAY{{}}; break;
        default: noViableAlt(c);
      }
      break;
    }
    default:
      noViableAlt(_t);
  }
  _retTree = _t->getNextSibling();
  return e;
}

std::vector<Absyn::Exp> modelica_tree_parser::expression_list(WalkNode _t) {
  matchType(_t, EXPRESSION_LIST);
  std::vector<Absyn::Exp> exps;
  exps.reserve(runLength(_t->getFirstChild()));
  // The first expression is read without a test, so a list node must hold at least one. The later
  // ones are read only while the node type can start an expression.
  exps.push_back(expression(_t->getFirstChild()));
  WalkNode c = _retTree;
  while (inExpressionStartSet(la(c))) {
    exps.push_back(expression(c));
    c = _retTree;
  }
  _retTree = _t->getNextSibling();
  return exps;
}

Absyn::FunctionArgs modelica_tree_parser::function_arguments(WalkNode _t) {
  switch (la(_t)) {
    case FOR_ITERATOR: {
      Absyn::FunctionArgs args = for_iterator(_t->getFirstChild());
      // The iterator rule leaves the sibling of the inner FOR node, so the resume node is set
      // again from the enclosing FOR_ITERATOR node.
      _retTree = _t->getNextSibling();
      return args;
    }
    case EXPRESSION_LIST: case NAMED_ARGUMENTS: case NULL_TREE_LOOKAHEAD: {
      std::vector<Absyn::Exp> positional;
      // Positional arguments come first, then named ones, and either part may be missing. For f(1,
      // 2, x = 3) this gives two positional and one named argument; for f() both lists stay empty.
      if (la(_t) == EXPRESSION_LIST) {
        positional = expression_list(_t);
        _t = _retTree;
      }
      std::vector<Absyn::NamedArg> named;
      switch (la(_t)) {
        case NAMED_ARGUMENTS:
          named = named_arguments(_t);
          _t = _retTree;
          break;
        case NULL_TREE_LOOKAHEAD: break;
        // After positional arguments only named arguments or the end may follow.
        default: noViableAlt(_t);
      }
      _retTree = _t;
      return Absyn::FUNCTIONARGS{std::move(positional), std::move(named)};
    }
    default:
      noViableAlt(_t);
  }
}

Absyn::FunctionArgs modelica_tree_parser::function_call_args(WalkNode _t) {
  // The wrapping FUNCTION_ARGUMENTS node is required even for a call without arguments, where it
  // has no children.
  matchType(_t, FUNCTION_ARGUMENTS);
  Absyn::FunctionArgs args = function_arguments(_t->getFirstChild());
  _retTree = _t->getNextSibling();
  return args;
}

Absyn::Exp modelica_tree_parser::reference_or_call(WalkNode _t) {
  switch (la(_t)) {
    case IDENT: case DOT: case WILD:
      return Absyn::CREF{component_reference(_t)};
    case FUNCTION_CALL: {
      // The function's name must be walked before the arguments, as it leaves the arguments node
      // in `_retTree`.
      Absyn::ComponentRef fn = component_reference(_t->getFirstChild());
      Absyn::FunctionArgs args = function_call_args(_retTree);
      _retTree = _t->getNextSibling();
      return Absyn::CALL{std::move(fn), std::move(args)};
    }
    case INITIAL_FUNCTION_CALL:
      // The INITIAL child is only checked, not used: the call is always built with the name
      // "initial" and no arguments.
      matchType(_t->getFirstChild(), INITIAL);
      _retTree = _t->getNextSibling();
      return Absyn::CALL{Absyn::CREF_IDENT{"initial", {}}, Absyn::FUNCTIONARGS{{}, {}}};
    default:
      noViableAlt(_t);
  }
}

Absyn::Exp modelica_tree_parser::partial_function_call(WalkNode _t) {
  // The children have the same layout as in a full call; the FUNCTION node type is what selects
  // the partial form.
  matchType(_t, FUNCTION);
  Absyn::ComponentRef fn = component_reference(_t->getFirstChild());
  Absyn::FunctionArgs args = function_call_args(_retTree);
  _retTree = _t->getNextSibling();
  return Absyn::PARTEVALFUNCTION{std::move(fn), std::move(args)};
}

Absyn::Algorithm modelica_tree_parser::function_call_statement(WalkNode _t) {
  matchType(_t, FUNCTION_CALL);
  Absyn::ComponentRef fn = component_reference(_t->getFirstChild());
  Absyn::FunctionArgs args = function_call_args(_retTree);
  // The statement rule looks for the trailing comment at this sibling, so it must be set after the
  // arguments are walked.
  _retTree = _t->getNextSibling();
  return Absyn::ALG_NORETCALL{std::move(fn), std::move(args)};
}

// The equation counterpart of the call statement: the same walk over the node, with an equation as
// the result.
Absyn::Equation modelica_tree_parser::function_call_equation(WalkNode _t) {
  matchType(_t, FUNCTION_CALL);
  Absyn::ComponentRef fn = component_reference(_t->getFirstChild());
  Absyn::FunctionArgs args = function_call_args(_retTree);
  _retTree = _t->getNextSibling();
  return Absyn::EQ_NORETCALL{std::move(fn), std::move(args)};
}

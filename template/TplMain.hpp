// The command-line entry of the template language: a template file X.tpl
// parsed, translated and written as Tarsk source to X.mo beside it.
#pragma once

#include <string>

namespace TplMain {

// Runs once; initialises the modules the driver uses.
void initModule();

// Translates the file and shows what the stages left in the error buffer;
// fails when the translation fails. "QuilletTest.tpl" runs the self-test
// instead, which fails the run when a check did not pass.
void main(const std::string& file);

// Translates one template file into its ".mo" file, printing progress. On a
// failure it prints the report with the error buffer, empties the buffer and
// fails.
void translateFile(const std::string& file);

// The output name: the file name with a final ".tpl" replaced by ".mo"; any
// other name gains a "*", so the input is never the output.
std::string outputFileName(const std::string& file);

}  // namespace TplMain

// ---------------------------------------------------------------------------
// The built-in self-test of the template language, run for the argument
// "QuilletTest.tpl".

#include "base/Union.hpp"
#include "template/Tpl.hpp"

namespace TplMain {

// Runs the 39 checks of the set "a" (any other name is a fatal failure),
// printing a report per check, the time taken and a summary. Never fails;
// true when every check passed.
bool tplMainTest(const std::string& setName);

// Prints the report of one check and returns the failure count, raised by
// one when the texts differ; empties the error buffer.
long testStringEquality(const std::string& actual, const std::string& expected, bool showResult, bool showErrors,
                        const std::string& title, long count);

// Translates N.tpl and compares N.mo with N__testShouldBe.mo (carriage
// returns dropped); a failed translation leaves "Test failed." in N.mo.
long testTranslateTplFile(const std::string& name, bool showResult, bool showErrors, long count);

// Sample types and templates of the self-test.
struct INT_EXP;
struct IDENT_EXP;
struct BINARY_EXP;
struct Exp : Union<INT_EXP, IDENT_EXP, BINARY_EXP> {
  using Union::Union;
};
enum class Operator { PLUS_OP, TIMES_OP, LESS_OP };
struct INT_EXP {
  long value;
  bool operator==(const INT_EXP&) const = default;
};
struct IDENT_EXP {
  std::string name;
  bool operator==(const IDENT_EXP&) const = default;
};
struct BINARY_EXP {
  Exp lhs;
  Operator oper;
  Exp rhs;
  bool operator==(const BINARY_EXP&) const = default;
};
struct ASSIGN_STMT;
struct WHILE_STMT;
struct Statement : Union<ASSIGN_STMT, WHILE_STMT> {
  using Union::Union;
};
struct ASSIGN_STMT {
  Exp lhs;
  Exp rhs;
  bool operator==(const ASSIGN_STMT&) const = default;
};
struct WHILE_STMT {
  Exp condition;
  std::vector<Statement> body;
  bool operator==(const WHILE_STMT&) const = default;
};

Tpl::Text exp(const Tpl::Text& txt, const Exp& e);
Tpl::Text oper(const Tpl::Text& txt, Operator o);
Tpl::Text statement(const Tpl::Text& txt, const Statement& s);
Tpl::Text intMatrix(const Tpl::Text& txt, const std::vector<std::vector<long>>& rows);
Tpl::Text lm_1(const Tpl::Text& txt, const std::vector<Statement>& items);
Tpl::Text lm_54(const Tpl::Text& txt, const std::vector<long>& items);
Tpl::Text lm_55(const Tpl::Text& txt, const std::vector<std::vector<long>>& items);

}  // namespace TplMain

// Partial evaluation of function arguments: a call that passes a partially
// applied function (PARTEVALFUNCTION) as an argument becomes a call of a new
// function specialised for that argument, whose bound values are ordinary
// inputs. The specialised functions join the list of functions to generate.
// Every walk threads that list in visiting order.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "backend/DAELow.hpp"
#include "model/Algorithm.hpp"

namespace PartFn {

using Functions = std::vector<DAE::Element>;

// --- entries ---------------------------------------------------------------

// The function list with the specialisations that function bodies ask for
// (function elements only).
Functions createPartEvalFunctions(const Functions& functions);
// The flat model's elements rewritten; the function tree stays.
std::pair<DAE::DAElist, Functions> partEvalDAE(const DAE::DAElist& dae, const Functions& functions);
// Every expression of the equation system rewritten; fails (failtrace lines)
// on an equation kind without a case (COMPLEX_EQUATION).
std::pair<Functions, DAELow::DAELow> partEvalDAELow(const Functions& functions, const DAELow::DAELow& dlow);

// --- expressions -------------------------------------------------------------

// The visitor of the pass: a call whose arguments hold a partially applied
// function becomes a call of the specialised function, which goes in front of
// the list; anything else comes back as it is. Never fails.
std::pair<DAE::Exp, Functions> elabExp(const std::pair<DAE::Exp, Functions>& in);
std::pair<std::vector<DAE::Exp>, Functions> elabExpList(const std::vector<DAE::Exp>& es, const Functions& functions);
std::pair<std::optional<DAE::Exp>, Functions> elabExpOption(const std::optional<DAE::Exp>& e,
                                                             const Functions& functions);
// The first PARTEVALFUNCTION argument and its position (start + the number of
// arguments before it); fails when there is none.
std::pair<DAE::Exp, long> getPartEvalFunction(const std::vector<DAE::Exp>& args, long start);
// The first FUNCTION of fn's path replaced by fn; fails when there is none.
Functions replaceFnInFnLst(const DAE::Element& fn, const Functions& functions);
bool isFunctionElement(const DAE::Element& e);

// --- elements and statements ---------------------------------------------------

std::pair<std::vector<DAE::Element>, Functions> elabElements(const std::vector<DAE::Element>& elements,
                                                             const Functions& functions);
std::pair<Algorithm::Algorithm, Functions> elabAlg(const Algorithm::Algorithm& alg, const Functions& functions);
std::pair<std::vector<Algorithm::Statement>, Functions> elabStmts(const std::vector<Algorithm::Statement>& stmts,
                                                                  const Functions& functions);
std::pair<Algorithm::Else, Functions> elabElse(const Algorithm::Else& e, const Functions& functions);

// --- inside a specialised function ---------------------------------------------

// The one-identifier path "f_g" (dots kept inside the identifier).
Absyn::Path makeNewFnPath(const Absyn::Path& f, const Absyn::Path& g);
// The element list with calls of the function-valued input redirected to g
// (bound inputs appended), recursive calls of f redirected to the
// specialisation and boxing calls around simple values dropped.
std::vector<DAE::Element> fixCalls(const std::vector<DAE::Element>& elements, const Functions& functions,
                                   const Absyn::Path& gpath, const std::vector<DAE::Element>& boundInputs,
                                   const Absyn::Path& fpath);
std::vector<Algorithm::Statement> fixCallsAlg(const std::vector<Algorithm::Statement>& stmts,
                                              const Functions& functions, const Absyn::Path& gpath,
                                              const std::vector<DAE::Element>& boundInputs, const Absyn::Path& fpath);
Algorithm::Else fixCallsElse(const Algorithm::Else& e, const Functions& functions, const Absyn::Path& gpath,
                             const std::vector<DAE::Element>& boundInputs, const Absyn::Path& fpath);
bool isSimpleArg(const std::vector<DAE::Exp>& args);
// The first function-pointer reference replaced by the new arguments; fails
// when there is none.
std::vector<DAE::Exp> replaceFnRef(const std::vector<DAE::Exp>& args, const std::vector<DAE::Exp>& newArgs);
bool isInput(const DAE::Element& e);
bool isNotFunctionInput(const DAE::Element& e);
bool isNotFunctionType(const Types::FuncArg& arg);
// The input under the name prefix + "_" + its name; fails for other elements.
DAE::Element renameInput(const DAE::Element& e, const std::string& prefix);
std::vector<DAE::Element> getFirstNInputs(const std::vector<DAE::Element>& list, long n);
// The new inputs after the leading run of input variables; fails when the
// list does not begin with one.
std::vector<DAE::Element> insertAfterInputs(const std::vector<DAE::Element>& elements,
                                            const std::vector<DAE::Element>& newInputs);
// The input's type variable for the specialised function's type.
Types::Var buildTypeVar(const DAE::Element& e);

}  // namespace PartFn

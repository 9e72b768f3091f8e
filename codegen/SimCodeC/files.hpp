// The C target of the template road, second half: the global data of the
// model file, the record declarations of the functions file and the
// makefile, written on the template runtime (Tpl).
//
// Every template takes the output text first and returns it with its text
// appended. The list helpers (lm_NN) write one list inside an iteration
// their parent opened: each element's text and then Tpl.nextIter, in a loop.
#pragma once

#include <string>
#include <vector>

#include "codegen/SimCode.hpp"
#include "model/Absyn.hpp"
#include "model/DAE.hpp"
#include "template/Tpl.hpp"

namespace SimCodeC {

using Tpl::Text;

// --- global data of the model file ------------------------------------------
Text globalData(const Text& txt, const SimCode::ModelInfo& modelInfo);
Text globalDataVarNamesArray(const Text& txt, const std::string& arrayName,
                             const std::vector<SimCode::SimVar>& items);
Text globalDataVarCommentsArray(const Text& txt, const std::string& arrayName,
                                const std::vector<SimCode::SimVar>& items);
Text globalDataVarDefine(const Text& txt, const SimCode::SimVar& simVar, const std::string& arrayName);
Text globalDataBoolInt(const Text& txt, bool value);
Text globalDataAttrInt(const Text& txt, const DAE::ExpType& type);
Text globalDataDiscAttrInt(const Text& txt, bool isDiscrete);
// The slot macros of one variable list bound to one storage array.
Text lm_12(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_13(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_14(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_15(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_16(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_17(const Text& txt, const std::vector<SimCode::SimVar>& items);
// The init_fixed entries of one list.
Text lm_18(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_19(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_20(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_21(const Text& txt, const std::vector<SimCode::SimVar>& items);
// The var_attr entries of one list.
Text lm_26(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_27(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_28(const Text& txt, const std::vector<SimCode::SimVar>& items);
// The entries of a names table and of a comments table.
Text lm_33(const Text& txt, const std::vector<SimCode::SimVar>& items);
Text lm_36(const Text& txt, const std::vector<SimCode::SimVar>& items);

// The declared name of a variable in a names table, as a C string literal's
// contents: the identifiers joined by "." with their subscripts ("s.x",
// "a[2]", "der(s.x)"), escaped. A derivative entry of an element of an array
// state reads "der(a[2])". Any other reference is "CREF_NOT_IDENT".
std::string declaredNameLiteral(const DAE::ComponentRef& cr);
// The declared name inside a "/* */" comment: identifiers joined by ".", no
// subscripts, "*/" written "* /"; any other reference is
// "CREF_NOT_IDENT_OR_QUAL".
std::string declaredNameComment(const DAE::ComponentRef& cr);

// --- makefile ---------------------------------------------------------------
// Fails, after queueing message 63 "makefile: line break in the model's
// directory", for a directory that holds a line break.
Text makefile(const Text& txt, const SimCode::SimCode& simCode);
Text lm_121(const Text& txt, const std::vector<std::string>& items);
// The directory inside double quotes of a recipe line that make expands and
// sh runs; fails on a line break.
std::string recipeQuoted(const std::string& dir);

}  // namespace SimCodeC

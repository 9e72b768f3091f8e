// The equation system of a model: its containers, variable indexing and
// text dumps.
#pragma once

#include <string>

namespace DAELow {

// Runs once, then initialises the modules DAELow uses.
void initModule();

// Texts that stand for characters of variable names in identifiers of
// generated code.
inline const std::string pointStr = "$P";         // "."
inline const std::string leftBraketStr = "$lB";   // "["
inline const std::string rightBraketStr = "$rB";  // "]"
inline const std::string leftParStr = "$lP";      // "("
inline const std::string rightParStr = "$rP";     // ")"
inline const std::string commaStr = "$c";         // ","
// The prefix of the identifier of a derivative.
inline const std::string derivativeNamePrefix = "$DER";

}  // namespace DAELow

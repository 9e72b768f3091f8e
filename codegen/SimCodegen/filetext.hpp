// Texts shared by the writers of the simulation-code files: model text in C
// string literals and comments, and the internal-error report of a step.
#pragma once

#include <string>

namespace SimCodegen::filetext {

// The contents of a C string literal holding the text: backslash, double
// quote and control bytes escaped; plain names unchanged.
std::string literal(const std::string& text);
// A comment text from the model in a C string literal: its source escapes
// kept, raw control bytes escaped.
std::string commentLiteral(const std::string& text);
// The text inside a "//" comment: line breaks become blanks.
std::string lineComment(const std::string& text);
// Queues error 63 "Internal error %s" with the token.
void internalError(const std::string& token);

}  // namespace SimCodegen::filetext

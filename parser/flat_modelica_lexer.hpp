// The lexer of flat Modelica files: the Modelica lexer under the name that
// pairs it with the flat-model parser.
#pragma once

#include "modelica_lexer.hpp"

class flat_modelica_lexer : public modelica_lexer {
 public:
  using modelica_lexer::modelica_lexer;
};

# The ANTLR 2 grammars of the lexer, the parsers and the walker's vocabulary,
# generated into the build tree at build time. The token numbering is pinned by
# the checked-in vocabulary parser/grammar/ModelicaVocabTokenTypes.txt, which
# every grammar imports.
#
# Run as a script (cmake -DZUB_GENERATED=<file> -P grammars.cmake), this file
# redirects the tree-building calls of a generated parser to the node class's
# own versions of them (MyAST::addASTChild, MyAST::makeASTRoot, MyAST::make,
# MyAST::advanceChildToEnd), which build the same tree, and the creation of
# nodes with a type and a quoted text or from a token to MyAST::create, which
# makes the same node, and the tests of the constant token sets to an inline
# test of the same bits.
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ ${ZUB_GENERATED} code)
  string(REPLACE "astFactory->addASTChild(currentAST, ANTLR_USE_NAMESPACE(antlr)RefAST("
                 "MyAST::addASTChild(*astFactory, currentAST, (" code "${code}")
  string(REPLACE "astFactory->makeASTRoot(currentAST, ANTLR_USE_NAMESPACE(antlr)RefAST("
                 "MyAST::makeASTRoot(*astFactory, currentAST, (" code "${code}")
  # Only the generator's own form: a type name and a quoted text, no space.
  string(REGEX REPLACE "astFactory->create\\(([A-Z_][A-Z0-9_]*),\"" "MyAST::create(*astFactory, \\1, \"" code "${code}")
  # Nodes made from the next token or from a token the rule has named.
  string(REGEX REPLACE "astFactory->create\\((LT\\(1\\)|[a-z][A-Za-z0-9_]*)\\);" "MyAST::create(*astFactory, \\1);" code "${code}")
  # The next token's node without a handle on the token.
  string(REPLACE "MyAST::create(*astFactory, LT(1));" "MyAST::createNext(*astFactory, *this);" code "${code}")
  string(REPLACE "currentAST.advanceChildToEnd();" "MyAST::advanceChildToEnd(currentAST);" code "${code}")
  string(REPLACE "astFactory->make((new ANTLR_USE_NAMESPACE(antlr)ASTArray(2))"
                 "MyAST::make(*astFactory, (MyAST::TreeNodes())" code "${code}")
  # A rule's action that sets the rule's tree: the root, the child and the
  # advance in one call.
  string(REGEX MATCHALL "currentAST\\.root = [A-Za-z0-9_]+" roots "${code}")
  list(REMOVE_DUPLICATES roots)
  foreach(root ${roots})
    string(REGEX REPLACE "^currentAST\\.root = ([A-Za-z0-9_]+)$" "\\1" name "${root}")
    set(null "RefMyAST\\(ANTLR_USE_NAMESPACE\\(antlr\\)nullAST\\)")
    string(REGEX REPLACE
      "currentAST\\.root = ${name};[ \t\r\n]*if \\( ${name}!=${null} &&[ \t\r\n]*${name}->getFirstChild\\(\\) != ${null} \\)[ \t\r\n]*currentAST\\.child = ${name}->getFirstChild\\(\\);[ \t\r\n]*else[ \t\r\n]*currentAST\\.child = ${name};[ \t\r\n]*MyAST::advanceChildToEnd\\(currentAST\\);"
      "MyAST::resetTree(currentAST, ${name});" code "${code}")
  endforeach()
  # A rule's last statement hands its tree over instead of sharing it with
  # the local handle that ends there.
  string(REGEX REPLACE "\n\treturnAST = ([A-Za-z0-9_]+_AST);\n}\n" "\n\treturnAST = std::move(\\1);\n}\n" code "${code}")
  # The empty handle is made as such, not copied from the runtime's.
  string(REPLACE "RefMyAST(ANTLR_USE_NAMESPACE(antlr)nullAST)" "RefMyAST()" code "${code}")
  # The tests of the constant token sets read the set's words in place
  # (grammar_support::in_set), with the word count the set is built from.
  string(REGEX MATCHALL "BitSet [A-Za-z_]+::_tokenSet_[0-9]+\\(_tokenSet_[0-9]+_data_,[0-9]+\\)" sets "${code}")
  foreach(set ${sets})
    string(REGEX REPLACE "^.*::(_tokenSet_[0-9]+)\\(.*,([0-9]+)\\)$" "\\1" name "${set}")
    string(REGEX REPLACE "^.*::(_tokenSet_[0-9]+)\\(.*,([0-9]+)\\)$" "\\2" words "${set}")
    string(REPLACE "${name}.member(" "grammar_support::in_set(${name}_data_, ${words}, " code "${code}")
  endforeach()
  file(WRITE ${ZUB_GENERATED} "${code}")
  return()
endif()

find_package(Java REQUIRED COMPONENTS Runtime)
find_file(ZUB_ANTLR_JAR antlr.jar PATHS /usr/share/java REQUIRED)
find_path(ZUB_ANTLR_INCLUDE antlr/CharScanner.hpp REQUIRED)
find_library(ZUB_ANTLR_LIB NAMES antlr-pic antlr REQUIRED)

set(ZUB_GRAMMAR_DIR ${CMAKE_SOURCE_DIR}/parser/grammar)
set(ZUB_GRAMMAR_OUT ${CMAKE_BINARY_DIR}/parser/generated)
file(MAKE_DIRECTORY ${ZUB_GRAMMAR_OUT})

# The vocabulary is read from the output folder, where the generator looks.
set(ZUB_VOCAB ${ZUB_GRAMMAR_OUT}/ModelicaVocabTokenTypes.txt)
add_custom_command(
  OUTPUT ${ZUB_VOCAB}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZUB_GRAMMAR_DIR}/ModelicaVocabTokenTypes.txt ${ZUB_VOCAB}
  DEPENDS ${ZUB_GRAMMAR_DIR}/ModelicaVocabTokenTypes.txt
  COMMENT "Copying the token vocabulary")

# zub_antlr(<grammar file> OUTPUTS <generated files...> [SUPER <grammar file>]
#           [PARSER <generated parser source>])
# runs the generator on one grammar; SUPER names the grammar it inherits from,
# PARSER the generated source whose tree-building calls are redirected.
function(zub_antlr grammar)
  cmake_parse_arguments(ARG "" "SUPER;PARSER" "OUTPUTS" ${ARGN})
  set(outputs)
  foreach(f ${ARG_OUTPUTS})
    list(APPEND outputs ${ZUB_GRAMMAR_OUT}/${f})
  endforeach()
  set(rewrite)
  if(ARG_PARSER)
    set(rewrite COMMAND ${CMAKE_COMMAND} -DZUB_GENERATED=${ZUB_GRAMMAR_OUT}/${ARG_PARSER}
                -P ${CMAKE_SOURCE_DIR}/parser/grammars.cmake)
  endif()
  set(glib)
  set(deps ${ZUB_GRAMMAR_DIR}/${grammar} ${ZUB_VOCAB})
  if(ARG_SUPER)
    set(glib -glib ${ZUB_GRAMMAR_DIR}/${ARG_SUPER})
    list(APPEND deps ${ZUB_GRAMMAR_DIR}/${ARG_SUPER})
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${Java_JAVA_EXECUTABLE} -cp ${ZUB_ANTLR_JAR} antlr.Tool -o ${ZUB_GRAMMAR_OUT}
            ${glib} ${ZUB_GRAMMAR_DIR}/${grammar}
    ${rewrite}
    DEPENDS ${deps} ${CMAKE_SOURCE_DIR}/parser/grammars.cmake
    WORKING_DIRECTORY ${ZUB_GRAMMAR_OUT}
    COMMENT "Generating ${grammar}"
    VERBATIM)
  set(ZUB_ANTLR_OUTPUTS ${outputs} PARENT_SCOPE)
endfunction()

set(zub_grammar_sources)

zub_antlr(modelica_lexer.g OUTPUTS
  modelica_lexer.cpp modelica_lexer.hpp modelicaTokenTypes.hpp modelicaTokenTypes.txt)
list(APPEND zub_grammar_sources ${ZUB_ANTLR_OUTPUTS})

zub_antlr(modelica_tree_vocabulary.g OUTPUTS
  modelica_tree_vocabulary.cpp modelica_tree_vocabulary.hpp
  modelica_tree_parserTokenTypes.hpp modelica_tree_parserTokenTypes.txt)
list(APPEND zub_grammar_sources ${ZUB_ANTLR_OUTPUTS})

zub_antlr(modelica_parser.g PARSER modelica_parser.cpp OUTPUTS
  modelica_parser.cpp modelica_parser.hpp modelica_parserTokenTypes.hpp modelica_parserTokenTypes.txt)
list(APPEND zub_grammar_sources ${ZUB_ANTLR_OUTPUTS})

# The flat-model and interactive parsers inherit the Modelica parser's rules.
foreach(sub flat_modelica_parser modelica_expression_parser)
  zub_antlr(${sub}.g SUPER modelica_parser.g PARSER ${sub}.cpp OUTPUTS
    ${sub}.cpp ${sub}.hpp ${sub}TokenTypes.hpp ${sub}TokenTypes.txt)
  list(APPEND zub_grammar_sources ${ZUB_ANTLR_OUTPUTS})
endforeach()

# Generated code is not ours to keep warning-free.
set(zub_generated_cpp)
foreach(f ${zub_grammar_sources})
  if(f MATCHES "\\.cpp$")
    list(APPEND zub_generated_cpp ${f})
  endif()
endforeach()
set_source_files_properties(${zub_grammar_sources} PROPERTIES GENERATED TRUE)
set_source_files_properties(${zub_generated_cpp} PROPERTIES COMPILE_OPTIONS "-w")

list(APPEND ZUB_GENERATED_SOURCES ${zub_grammar_sources})
list(APPEND ZUB_GENERATED_INCLUDES ${ZUB_GRAMMAR_OUT} ${ZUB_ANTLR_INCLUDE})
list(APPEND ZUB_EXTRA_LIBS ${ZUB_ANTLR_LIB})

# Loading a library is mostly lexing, parsing and walking. The parser's own
# code (the node, the pool, the input fed to the lexer) is built for speed in
# the optimised builds; the instrumented builds keep their own flags. The
# generated rules and the walker stay at the common level: built so, their
# larger code misses the instruction cache about as often as it saves work.
set(ZUB_PARSER_SPEED_OPTIONS)
if(NOT ZUB_SANITIZE AND NOT ZUB_FUZZ AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  set(ZUB_PARSER_SPEED_OPTIONS -O3)
endif()
file(GLOB zub_parser_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/parser/*.cpp)
set_property(SOURCE ${zub_parser_sources} APPEND PROPERTY COMPILE_OPTIONS ${ZUB_PARSER_SPEED_OPTIONS})

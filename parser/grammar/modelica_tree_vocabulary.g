// The node vocabulary of the tree walker: the parsers' types 0-168 and the
// three node types of interactive input, with the walker's 172-entry names
// table. The walker itself is written by hand on antlr::TreeParser; this
// grammar only gives it the generated type constants and names.

options {
    language = "Cpp";
}

class modelica_tree_vocabulary extends TreeParser;

options {
    importVocab = ModelicaVocab;
    exportVocab = modelica_tree_parser;
    defaultErrorHandler = false;
}

tokens {
    INTERACTIVE_STMT; INTERACTIVE_ALG; INTERACTIVE_EXP;
}

any_node : . ;

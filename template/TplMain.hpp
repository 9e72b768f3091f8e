// The command-line entry of the template language: a template file X.tpl
// parsed, translated and written as Tarsk source to X.mo beside it.
#pragma once

#include <string>

namespace TplMain {

// Runs once; initialises the modules the driver uses.
void initModule();

// Translates the file and shows what the stages left in the error buffer;
// fails when the translation fails.
void main(const std::string& file);

// Translates one template file into its ".mo" file, printing progress. On a
// failure it prints the report with the error buffer, empties the buffer and
// fails.
void translateFile(const std::string& file);

// The output name: the file name with a final ".tpl" replaced by ".mo"; any
// other name gains a "*", so the input is never the output.
std::string outputFileName(const std::string& file);

}  // namespace TplMain

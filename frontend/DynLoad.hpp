// DynLoad: the bridge through which constant evaluation calls a compiled
// Modelica function in a loaded library. Argument values become type
// descriptions of the C runtime (c_runtime/modelica.h), the library's
// wrapper runs with them, and its result description becomes a value
// again. Meta-language values travel as tagged words of the runtime; only
// this module and the C runtime see those words.
//
// Integers of the runtime are 32-bit: an Integer argument outside that
// range is refused (never wrapped); results widen to long. Compiled code
// holds an enumeration literal as its ordinal: a literal argument crosses
// as an Integer, and an ordinal comes back as an Integer, which the caller
// turns into a literal by the function's declared result type.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "model/Values.hpp"

struct type_desc_s;

namespace DynLoad {

// Calls the function of the handle (a live function entry of the System
// handle table) on the argument values and returns its result value (a
// TUPLE for several outputs, NORETCALL for none). Fails when the handle is
// stale, an argument cannot be converted, the function reports failure or
// takes the runtime's error exit (its text is queued: id -1, "RUNTIME",
// "ERROR"), or the result cannot be converted ("Unable to parse returned
// values." on standard output). The memory pool is as before the call.
// Under the debug flag "dynload" the descriptions go to standard error.
Values::Value executeFunction(long handle, const std::vector<Values::Value>& args);

// Fills an initialised description from a value: 0, or -1 when the value
// has no description. Strings and array elements go to the memory pool.
int value_to_type_desc(const Values::Value& value, type_desc_s* desc);
// The elements of an ARRAY as an array description: 0 or -1.
int parse_array(type_desc_s* desc, const std::vector<Values::Value>& elements);
// Gives back what value_to_type_desc took from the C heap; what it took
// from the memory pool goes back when the caller restores the pool state.
void release_argument(type_desc_s* desc);
// The value of a description, or nullopt.
std::optional<Values::Value> type_desc_to_value(const type_desc_s* desc);

// Meta-language data of a value (a tagged word), or nullopt.
std::optional<void*> value_to_qvx(const Values::Value& value);
// 0 with the value stored, or 1 when the data has no value.
int qvx_to_value(void* data, Values::Value* result);

// The identifiers of a path joined by the separator ('.' or '_'); a
// fully qualified path has no leading separator.
std::string path_to_name(const Absyn::Path& path, char separator);
// The path of a "_"-joined name; "__" stands for "_" inside an identifier.
Absyn::Path name_to_path(const std::string& name);

// Strings cross into compiled code as the characters they stand for and
// come back as Modelica text: the text of a String value with its escape
// sequences resolved (an unknown one is kept as written), and characters with
// backslash, quote and control characters written as escape sequences.
std::string modelicaTextToChars(const std::string& text);
std::string charsToModelicaText(const std::string& chars);

}  // namespace DynLoad

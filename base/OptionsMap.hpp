// Named Boolean options that switch compiler features at run time. Only the
// names defined at start can be read or set.
#pragma once

#include <string>

namespace OptionsMap {

// Defines every option with its default (no run-once guard: each call resets).
void initModule();
void resetState();

// The option's value; prints a message on standard output and fails for an
// undefined name.
bool getOption(const std::string& name);
// Sets the option and returns true; prints a message and fails for an
// undefined name (no option is created).
bool setOption(const std::string& name, bool value);

}  // namespace OptionsMap

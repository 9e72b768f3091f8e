// Shared between the source files of module System; not part of its interface.
#pragma once

#include <string>
#include <vector>

struct handle_entry;

namespace System::detail {

// Empties the handle table, releasing libraries still loaded when asked to.
void clearHandleTable(bool releaseLoaded);
// Resets the process-wide state of flags, counter, class names, roots, trace.
void resetProcessState();
// Resets the compiler settings to unset.
void resetCompilerSettings();
// The function entry at index while its library is loaded; fails otherwise.
::handle_entry* liveFunctionEntry(long index);

}  // namespace System::detail

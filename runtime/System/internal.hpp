// Shared between the source files of module System; not part of its interface.
#pragma once

#include <string>
#include <vector>

namespace System::detail {

// Empties the handle table, releasing libraries still loaded when asked to.
void clearHandleTable(bool releaseLoaded);
// Resets the process-wide state of flags, counter, class names, roots, trace.
void resetProcessState();
// Resets the compiler settings to unset.
void resetCompilerSettings();

}  // namespace System::detail

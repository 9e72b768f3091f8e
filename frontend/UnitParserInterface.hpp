// The unit parser's state with its save stack. Every class instantiation
// saves the current parser and restores it when it is done, so a saved
// state is a shared immutable handle: saving and restoring copy a pointer,
// and the parser state is copied only when it is changed.
#pragma once

#include <cstddef>

namespace UnitParserInterface {

// Gives the current parser its initial state and empties the stack.
void initModule();

// Pushes the current parser on the stack.
void checkpoint();
// Makes the parser on top of the stack current and pops it; with an empty
// stack prints "Error, rollback on empty stack" and fails.
void rollback();

// The number of saved parsers (for callers that check they left the stack as
// they found it).
std::size_t stackDepth();

// Back to the initial parser with an empty stack (tests).
void resetState();

}  // namespace UnitParserInterface

// Debug output and guarded calls for every module of the compiler.
//
// A guarded operation names a debug flag ("failtrace", "dump", ...) and acts
// only when that flag was given with "+d=". All text goes to the error buffer
// (PrintBuffer::appendError); nothing here writes to standard output or to
// the error-message queue.
//
// The flag-guarded operations and the guarded calls by flag never fail: a
// failure of the printer or function they run is swallowed (text it produced
// before failing stays). bcall and bcall2 catch nothing.
#pragma once

#include <string>
#include <vector>

#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace Debug {

// Runs once, then initialises the modules Debug uses.
void initModule();

// Unguarded output.
void trace(const std::string& text);
void traceln(const std::string& text);

// Flag-guarded output.
void fprint(const std::string& flag, const std::string& text);
void fprintln(const std::string& flag, const std::string& text);
void fprintl(const std::string& flag, const std::vector<std::string>& texts);
// fprint with the flag "olddebug".
void print(const std::string& text);

// Calls the printer on each element in list order and appends the separator
// between two elements. A printer that fails on the last element is called on
// it once more before printList fails; any printer failure fails printList.
template <class T, class P>
void printList(const std::vector<T>& list, P&& printer, const std::string& separator) {
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 1 < n) {
      printer(list[i]);
      trace(separator);
      continue;
    }
    // The last element: first as a one-element list, then as an element
    // followed by the empty rest.
    try {
      printer(list[i]);
      return;
    } catch (const Failure&) {
    }
    printer(list[i]);
    trace(separator);
  }
}

template <class T, class P>
void fprintList(const std::string& flag, const std::vector<T>& list, P&& printer,
                const std::string& separator) {
  if (!ZubOptions::debugFlag(flag)) return;
  try {
    printList(list, printer, separator);
  } catch (const Failure&) {
  }
}

template <class F>
void fcall0(const std::string& flag, F&& f) {
  if (!ZubOptions::debugFlag(flag)) return;
  try {
    f();
  } catch (const Failure&) {
  }
}

template <class F, class A>
void fcall(const std::string& flag, F&& f, const A& arg) {
  if (!ZubOptions::debugFlag(flag)) return;
  try {
    f(arg);
  } catch (const Failure&) {
  }
}

template <class F, class A, class B>
void fcall2(const std::string& flag, F&& f, const A& arg1, const B& arg2) {
  if (!ZubOptions::debugFlag(flag)) return;
  try {
    f(arg1, arg2);
  } catch (const Failure&) {
  }
}

// f(arg) when the flag is set and f succeeds; the default otherwise.
template <class F, class A, class R>
R fcallret(const std::string& flag, F&& f, const A& arg, const R& dflt) {
  if (!ZubOptions::debugFlag(flag)) return dflt;
  try {
    return f(arg);
  } catch (const Failure&) {
    return dflt;
  }
}

// Calls f(arg) when the flag is NOT set.
template <class F, class A>
void notfcall(const std::string& flag, F&& f, const A& arg) {
  if (ZubOptions::debugFlag(flag)) return;
  try {
    f(arg);
  } catch (const Failure&) {
  }
}

// Calls f(arg) when b is true; a failure of f is the failure of bcall.
template <class F, class A>
void bcall(bool b, F&& f, const A& arg) {
  if (b) f(arg);
}

template <class F, class A, class B>
void bcall2(bool b, F&& f, const A& arg1, const B& arg2) {
  if (b) f(arg1, arg2);
}

}  // namespace Debug

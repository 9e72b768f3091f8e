// The block form of a list of values: for each value a header line naming
// its element kind and dimensions, then a line of its numbers, each followed
// by one blank. Only INTEGER, REAL, STRING and ARRAY values have one.

#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "platform/System.hpp"

namespace ValuesUtil {

using namespace Values;

namespace {

// The array {{1, 2, 3}, {4, 5, 6}} gives "# i[2 2 3 " and the string "abc" gives "# s! 1 3", each
// ended by a newline.
void appendDescription(std::string& out, const Value& v) {
  if (v.is<INTEGER>()) {
    out += "# i!\n";
  } else if (v.is<REAL>()) {
    out += "# r!\n";
  } else if (const STRING* s = v.is<STRING>()) {
    out += "# s! 1 ";
    out += intString(static_cast<long>(s->string.size()));
    out += '\n';
  } else {
    const std::vector<Value>& elements = v.as<ARRAY>().elements;
    out += "# ";
    out += unparsePrimType(elements);
    out += '[';
    out += intString(unparseNumDims(elements));
    out += ' ';
    out += unparseDimSizes(elements);
    out += " \n";
  }
}

// Nested values are flattened in order, depth first: {{1, 2}, 3} gives "1 2 3 ".
void appendNumbers(std::string& out, const std::vector<Value>& values) {
  for (const Value& v : values) {
    switch (v.ctor()) {
      case ctorIndex<Value, INTEGER>():
        out += intString(v.as<INTEGER>().integer);
        break;
      case ctorIndex<Value, REAL>():
        out += realString(v.as<REAL>().real);
        break;
      case ctorIndex<Value, STRING>():
        out += v.as<STRING>().string;
        break;
      case ctorIndex<Value, ARRAY>():
        appendNumbers(out, v.as<ARRAY>().elements);
        // This continues the for loop, not the switch, so the blank below is skipped; the nested
        // call has already put one after each scalar.
        continue;
      case ctorIndex<Value, TUPLE>():
        appendNumbers(out, v.as<TUPLE>().elements);
        continue;
      case ctorIndex<Value, META_TUPLE>():
        appendNumbers(out, v.as<META_TUPLE>().elements);
        continue;
      default:
        // An array of Booleans gets a header with kind "b" but fails here, which is why
        // divArrayeltScalar gives no report for one.
        fail();
    }
    out += ' ';
  }
}

}  // namespace

std::string unparseValues(const std::vector<Value>& values) {
  std::string out;
  for (const Value& v : values) {
    appendDescription(out, v);
    // The one-element list lets scalars and arrays share the same loop; the Integer 3 gives "#
    // i!", then "3 " on its own line.
    appendNumbers(out, {v});
    out += '\n';
  }
  return out;
}

// Numbers are not visited, so an array of Booleans gets its header here although unparseValues
// fails on it.
std::string unparseDescription(const std::vector<Value>& values) {
  std::string out;
  for (const Value& v : values) appendDescription(out, v);
  return out;
}

// The kind of the first scalar reached through the first elements.
std::string unparsePrimType(const std::vector<Value>& values) {
  const std::vector<Value>* level = &values;
  for (;;) {
    // Tested before front() at each level, so {} and {{}} both give "{}".
    if (level->empty()) return "{}";
    const Value& first = level->front();
    if (const ARRAY* a = first.is<ARRAY>()) {
      level = &a->elements;
      continue;
    }
    if (first.is<INTEGER>()) return "i";
    if (first.is<REAL>()) return "r";
    if (first.is<STRING>()) return "s";
    if (first.is<BOOL>()) return "b";
    // A kind without a letter is returned as text, not as a failure.
    return "error";
  }
}

// The list itself is the first dimension, so {} gives 1 and {{1, 2}} gives 2. The walk stops where
// that of unparseDimSizes does, which keeps the count equal to the number of sizes in a header.
long unparseNumDims(const std::vector<Value>& values) {
  long dims = 1;
  for (const std::vector<Value>* level = &values;; ++dims) {
    const ARRAY* a = level->empty() ? nullptr : level->front().is<ARRAY>();
    if (!a) return dims;
    level = &a->elements;
  }
}

// Only the first element of each level is looked at.
std::string unparseDimSizes(const std::vector<Value>& values) {
  std::string out;
  for (const std::vector<Value>* level = &values;;) {
    // The size is written before the test for a deeper level, so an empty level still shows: {{}}
    // gives "1 0".
    out += intString(static_cast<long>(level->size()));
    const ARRAY* a = level->empty() ? nullptr : level->front().is<ARRAY>();
    if (!a) return out;
    out += ' ';
    level = &a->elements;
  }
}

std::string unparseValueNumbers(const std::vector<Value>& values) {
  std::string out;
  appendNumbers(out, values);
  return out;
}

void writeToFileAsArgs(const std::vector<Value>& values, const std::string& fileName) {
  // The whole text is built before writeFile is called, so a value without a block form fails
  // before any writing starts.
  System::writeFile(fileName, unparseValues(values));
}

}  // namespace ValuesUtil

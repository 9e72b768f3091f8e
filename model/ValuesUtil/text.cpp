// The value text: the printer behind replies, binding texts, initial-value
// files and evaluation messages. The text of a value of any size is built in
// one growing string; element lists are walked in loops.

#include "model/Dump.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace ValuesUtil {

using namespace Values;

namespace {

void appendValue(std::string& out, const Value& v);

// The failtrace lines of a failed element list: the list is taken apart one
// element at a time, and each step from the first element to the failing one
// fails in turn, so the line is written once per step, innermost first.
void elementListFailed(size_t steps) {
  if (!ZubOptions::debugFlag("failtrace")) return;
  std::string lines;
  for (size_t i = 0; i < steps; ++i) lines += "- ValuesUtil.valListString failed\n\n";
  Debug::fprint("failtrace", lines);
}

// Each element is printed once: a failed element fails the list at once.
void appendList(std::string& out, const std::vector<Value>& elements) {
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out += ',';
    try {
      appendValue(out, elements[i]);
    } catch (const Failure&) {
      elementListFailed(i + 1);
      throw;
    }
  }
}

void appendRecordFields(std::string& out, const RECORD& r) {
  const size_t nv = r.values.size();
  const size_t nn = r.names.size();
  const size_t n = nv < nn ? nv : nn;
  for (size_t i = 0; i < n; ++i) {
    out += "    ";
    out += r.names[i];
    out += " = ";
    appendValue(out, r.values[i]);
    // A comma while both lists go on beyond this field.
    out += (i + 2 <= nv && i + 2 <= nn) ? ",\n" : "\n";
  }
  require(nv == nn);
}

void appendCases(std::string& out, const Value& v) {
  switch (v.ctor()) {
    case ctorIndex<Value, INTEGER>():
      out += intString(v.as<INTEGER>().integer);
      return;
    case ctorIndex<Value, REAL>():
      out += realString(v.as<REAL>().real);
      return;
    case ctorIndex<Value, STRING>():
      out += '"';
      out += v.as<STRING>().string;
      out += '"';
      return;
    case ctorIndex<Value, BOOL>():
      out += v.as<BOOL>().boolean ? "true" : "false";
      return;
    case ctorIndex<Value, ENUM>(): {
      const ENUM& e = v.as<ENUM>();
      out += intString(e.index);
      out += " /* ENUM: ";
      out += Absyn::pathString(e.path);
      out += " */";
      return;
    }
    case ctorIndex<Value, ARRAY>():
      out += '{';
      appendList(out, v.as<ARRAY>().elements);
      out += '}';
      return;
    case ctorIndex<Value, LIST>():
      out += '{';
      appendList(out, v.as<LIST>().elements);
      out += '}';
      return;
    case ctorIndex<Value, META_ARRAY>():
      out += "meta_array(";
      appendList(out, v.as<META_ARRAY>().elements);
      out += ')';
      return;
    case ctorIndex<Value, TUPLE>():
      out += '(';
      appendList(out, v.as<TUPLE>().elements);
      out += ')';
      return;
    case ctorIndex<Value, META_TUPLE>():
      out += '(';
      appendList(out, v.as<META_TUPLE>().elements);
      out += ')';
      return;
    case ctorIndex<Value, RECORD>(): {
      const RECORD& r = v.as<RECORD>();
      const std::string path = Absyn::pathString(r.path);
      out += "record ";
      out += path;
      out += '\n';
      appendRecordFields(out, r);
      out += "end ";
      out += path;
      out += ';';
      return;
    }
    case ctorIndex<Value, OPTION>(): {
      const OPTION& o = v.as<OPTION>();
      if (!o.option) {
        out += "NONE()";
        return;
      }
      out += "SOME(";
      appendValue(out, *o.option);
      out += ')';
      return;
    }
    case ctorIndex<Value, CODE>():
      out += "Code(";
      out += Dump::printCodeStr(v.as<CODE>().code);
      out += ')';
      return;
    case ctorIndex<Value, NORETCALL>():
      return;
  }
  fail();
}

void appendValue(std::string& out, const Value& v) {
  try {
    appendCases(out, v);
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "- ValuesUtil.valString failed");
    throw;
  }
}

}  // namespace

std::string valString(const Value& v) {
  std::string out;
  appendValue(out, v);
  return out;
}

std::string valListString(const std::vector<Value>& values) {
  std::string out;
  appendList(out, values);
  return out;
}

std::string valRecordString(const Value& record) {
  std::string out;
  appendRecordFields(out, record.as<RECORD>());
  return out;
}

void printVal(const Value& v) { PrintBuffer::append(valString(v)); }

std::string printValStr(const Value& v) { return valString(v); }

}  // namespace ValuesUtil

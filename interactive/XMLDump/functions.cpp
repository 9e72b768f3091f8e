// The external-object classes, written as Modelica text with their
// constructor and destructor, and the functions the model calls, each with
// its whole Modelica text in an attribute.
#include "interactive/XMLDump.hpp"

#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "model/DAEUtil.hpp"

namespace XMLDump {

void dumpExtObjCls(const std::vector<DAELow::ExternalObjectClass>& classes) {
  if (classes.empty()) return;
  dumpStrOpenTagAttr("externalClassesList", "dimension", intString(static_cast<long>(classes.size())));
  for (const DAELow::ExternalObjectClass& cls : classes) {
    const std::string path = escapeText(Absyn::pathString(cls.path));
    dumpStrOpenTag("externalClass");
    PrintBuffer::append("class ");
    PrintBuffer::append(path);
    PrintBuffer::append("\n  extends ExternalObject;\n");
    PrintBuffer::append(escapeText(DAEUtil::dumpFunctionStr(cls.constructor)));
    PrintBuffer::append("\n");
    PrintBuffer::append(escapeText(DAEUtil::dumpFunctionStr(cls.destructor)));
    PrintBuffer::append("end ");
    PrintBuffer::append(path);
    PrintBuffer::append(";\n");
    dumpStrCloseTag("externalClass");
  }
  dumpStrCloseTag("externalClassesList");
}

void dumpFunctions(const std::vector<Absyn::Path>& paths, const std::vector<DAE::Element>& functions) {
  if (paths.empty()) return;
  dumpStrOpenTag("functions");
  const size_t n = std::min(paths.size(), functions.size());
  for (size_t i = 0; i < n; ++i) {
    // A function that cannot be written does not end the section.
    try {
      const std::string name = Absyn::pathString(paths[i]);
      const std::string text = DAEUtil::dumpFunctionStr(functions[i]);
      PrintBuffer::append("\n<function name=\"");
      PrintBuffer::append(escapeAttribute(name));
      PrintBuffer::append("\" ModelicaImplementation=\"");
      PrintBuffer::append(escapeAttribute(text));
      PrintBuffer::append("\"/>");
    } catch (const Failure&) {
    }
  }
  dumpStrCloseTag("functions");
}

}  // namespace XMLDump

// The element and list writers every section of the document is written
// with, and the escaping they apply as they write.
#include "interactive/XMLDump.hpp"

#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"

namespace XMLDump {

void initModule() {}

namespace {

// The entity of a character escaped in attribute values only.
const char* attributeEntity(char c) {
  switch (c) {
    case '"': return "&quot;";
    case '\n': return "&#10;";
    case '\t': return "&#9;";
    default: return "&#13;";  // carriage return
  }
}

// Works on the original characters one by one, so an ampersand it has just written is not escaped
// again. Escaping a finished result a second time would turn &lt; into &amp;lt;, so text must pass
// through once only.
void appendEscaped(std::string& out, const std::string& text, bool attribute) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
      case '\n':
      case '\t':
      case '\r':
        // An XML parser turns a literal line break or tab inside an attribute value into a blank;
        // the numeric form keeps it. In element text these characters and the quote stay as they
        // are.
        if (attribute) out += attributeEntity(c);
        else out += c;
        break;
      default: out += c;
    }
  }
}

// Must test for exactly the characters that appendEscaped replaces: one missing here would be
// written unescaped whenever it is the only special character in the text.
bool needsEscape(const std::string& text, bool attribute) {
  for (char c : text) {
    if (c == '&' || c == '<' || c == '>') return true;
    if (attribute && (c == '"' || c == '\n' || c == '\t' || c == '\r')) return true;
  }
  return false;
}

}  // namespace

std::string escapeText(const std::string& text) {
  if (!needsEscape(text, false)) return text;
  std::string out;
  appendEscaped(out, text, false);
  return out;
}

std::string escapeAttribute(const std::string& text) {
  if (!needsEscape(text, true)) return text;
  std::string out;
  appendEscaped(out, text, true);
  return out;
}

// Applies no escaping, so the text must already be valid markup.
void appendRaw(const std::string& text) { PrintBuffer::append(text); }

// An empty tag writes nothing, here and in dumpStrCloseTag, so a pair of calls stays balanced.
void dumpStrOpenTag(const std::string& tag) {
  if (tag.empty()) return;
  PrintBuffer::append("\n<" + tag + ">");
}

void dumpStrCloseTag(const std::string& tag) {
  if (tag.empty()) return;
  PrintBuffer::append("\n</" + tag + ">");
}

void dumpStrVoidTag(const std::string& tag) {
  if (tag.empty()) return;
  PrintBuffer::append("\n<" + tag + "/>");
}

// An empty value suppresses the start tag as well, whereas dumpStrCloseTag looks at the tag alone.
// A caller whose value can be empty has to treat that case itself, as writeExpElement does.
void dumpStrOpenTagAttr(const std::string& tag, const std::string& name, const std::string& value) {
  if (tag.empty() || name.empty() || value.empty()) return;
  PrintBuffer::append("\n<" + tag + " " + name + "=\"" + escapeAttribute(value) + "\">");
}

void dumpStrTagAttrNoChild(const std::string& tag, const std::string& name, const std::string& value) {
  if (tag.empty() || name.empty() || value.empty()) return;
  PrintBuffer::append("\n<" + tag + " " + name + "=\"" + escapeAttribute(value) + "\" />");
}

// Empty content drops the whole element instead of leaving an empty one.
void dumpStrTagContent(const std::string& tag, const std::string& content) {
  if (tag.empty() || content.empty()) return;
  dumpStrOpenTag(tag);
  PrintBuffer::append("\n" + escapeText(content));
  dumpStrCloseTag(tag);
}

void dumpStrMathMLNumber(const std::string& text) {
  dumpStrOpenTag("cn");
  PrintBuffer::append(" " + escapeText(text) + " ");
  dumpStrCloseTag("cn");
}

void dumpStrMathMLNumberAttr(const std::string& text, const std::string& name, const std::string& value) {
  dumpStrOpenTagAttr("cn", name, value);
  PrintBuffer::append(" " + escapeText(text) + " ");
  dumpStrCloseTag("cn");
}

void dumpStrMathMLVariable(const std::string& text) {
  dumpStrOpenTag("ci");
  PrintBuffer::append(" " + escapeText(text) + " ");
  dumpStrCloseTag("ci");
}

void dumpComment(const std::string& text) { PrintBuffer::append("<!--" + text + "-->"); }

// Since dumpStrTagContent skips empty content, an empty string in the list leaves no element
// behind.
void dumpLstStr(const std::vector<std::string>& list) {
  for (const std::string& s : list) dumpStrTagContent("element", s);
}

void dumpLstInt(const std::vector<long>& list, const std::string& tag) {
  if (tag.empty()) return;
  for (long n : list) dumpStrTagContent(tag, intString(n));
}

// The numbers become child elements, not attributes; an empty list writes not even the outer tag.
void dumpLstIntAttr(const std::vector<long>& list, const std::string& outerTag, const std::string& innerTag) {
  if (list.empty()) return;
  dumpStrOpenTag(outerTag);
  dumpLstInt(list, innerTag);
  dumpStrCloseTag(outerTag);
}

// Numbers need no escaping, so they go straight to the buffer. The row gets no enclosing element
// here.
void dumpMatrixIntegerRow(const std::vector<long>& list) {
  for (long n : list) PrintBuffer::append("\n<ci>" + intString(n) + "\n</ci>");
}

}  // namespace XMLDump

// The dump of whole environments for failure traces: every frame with its
// classes, variables, function types, imports and base-class frames.
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "frontend/Env.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "util/Util.hpp"

namespace Env {

namespace {

// Appends the pre-order text of a tree (entry, its left subtree, its right
// subtree) to out.
void appendAvlTree(std::string& out, const AvlTree& tree) {
  const AVL_NODE& n = *tree;
  // A node with an entry puts two spaces after each comma, and both commas appear even when a
  // subtree is absent: a leaf whose item prints as "c: A" gives "c: A,  ,  ".
  if (n.entry) {
    out += valueStr(n.entry->item);
    out += ",  ";
    if (n.left) appendAvlTree(out, *n.left);
    out += ",  ";
    if (n.right) appendAvlTree(out, *n.right);
    return;
  }
  // A node without an entry still writes a separator, so an empty tree prints as ", ".
  if (n.left) appendAvlTree(out, *n.left);
  out += ", ";
  if (n.right) appendAvlTree(out, *n.right);
}

std::string frameHead(const Frame& frame) {
  std::string s = "FRAME: ";
  s += frame->scopeName ? *frame->scopeName : std::string("unnamed");
  s += " (enc=";
  s += Util::boolString(frame->encapsulated);
  s += ") \nclasses and vars:\n=============\n";
  return s;
}

}  // namespace

// Mutually recursive with printFrameStr, which calls back here for the base-class frames. The
// closing "Empty env" line is written after the last frame of a non-empty environment too, so it
// also ends each nested baseclass section.
std::string printEnvStr(const Env& env) {
  std::string s;
  for (const Frame& f : env) s += printFrameStr(f);
  s += "Empty env\n";
  return s;
}

std::string printFrameStr(const Frame& frame) {
  std::string s = frameHead(frame);
  appendAvlTree(s, frame->classesAndVars);
  s += "   Types:\n======\n";
  appendAvlTree(s, frame->functionTypes);
  s += "   Imports:\n=======\n";
  s += printImportsStr(frame->imports);
  s += "baseclass:\n======\n";
  s += printEnvStr(frame->baseClassFrames);
  s += "end baseclass\n";
  return s;
}

std::string printAvlTreeStr(const AvlTree& tree) {
  std::string s;
  appendAvlTree(s, tree);
  return s;
}

std::string valueStr(const Item& item) {
  if (const VAR* v = item.is<VAR>())
    return "v: " + v->variable.name + " " + Types::unparseType(v->variable.type);
  if (const CLASS* c = item.is<CLASS>()) return "c: " + c->classDef->name;
  if (const TYPE* t = item.is<TYPE>()) {
    // A function type entry with no overloads raises Failure, which passes up through
    // appendAvlTree and ends the whole dump; only printFrameVarsStr catches it. Otherwise just the
    // first overload is shown.
    if (t->overloads.empty()) fail();
    return "t: " + Types::unparseType(t->overloads.front());
  }
  return "imp: " + Dump::unparseImportStr(item.as<IMPORT>().importClause);
}

std::string printImportsStr(const std::vector<Item>& items) {
  std::string s;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) s += ", ";
    // The name can stay empty because the import case of printFrameElementStr ignores it. Each
    // element ends in a newline, so the separator starts the next line: "imp:A\n, imp:B\n".
    s += printFrameElementStr({"", items[i]});
  }
  return s;
}

std::string printFrameElementStr(const std::pair<Ident, Item>& element) {
  const Ident& name = element.first;
  const Item& item = element.second;
  if (const VAR* v = item.is<VAR>()) {
    if (!v->declaration) return "v:" + name + "\n";
    std::string s = "v:" + name + " ";
    s += SCode::variabilityString(v->variable.attributes.variability);
    s += "(";
    s += SCode::printElementStr(v->declaration->first);
    s += ") [";
    s += Types::unparseType(v->variable.type);
    s += "] {";
    s += Types::unparseVar(v->variable);
    // With no component environment the text stops here and the binding is left out. Neither of
    // these long forms ends in a newline, unlike the other cases.
    if (v->componentEnv.empty()) {
      s += "}, compframe: []";
      return s;
    }
    s += "}, binding:";
    s += Types::printBindingStr(v->variable.binding);
    return s;
  }
  if (item.is<CLASS>()) return "c:" + name + "\n";
  if (const TYPE* t = item.is<TYPE>())
    return "t:" + name + " (" + intString(static_cast<long>(t->overloads.size())) + ")\n";
  return "imp:" + Dump::unparseImportStr(item.as<IMPORT>().importClause) + "\n";
}

std::string printFrameVarsStr(const Frame& frame) {
  // On Failure the partly built text is dropped and the caller gets an empty string.
  try {
    std::string s = frameHead(frame);
    appendAvlTree(s, frame->classesAndVars);
    s += "\n\n\n";
    return s;
  } catch (const Failure&) {
    return "";
  }
}

std::string keyStr(const Ident& key) { return key; }

// The text is complete before it is appended, so a Failure while dumping leaves the buffer as it
// was.
void printEnv(const Env& env) { PrintBuffer::append(printEnvStr(env)); }

void printEnvConnectionCrefs(const Env& env) {
  // Reading env[0] below needs at least one frame.
  if (env.empty()) fail();
  std::vector<std::string> crefs;
  for (const DAE::ComponentRef& c : env[0]->connectionRefs.first.toVector())
    crefs.push_back(Exp::printComponentRefStr(c));
  std::string s = printEnvPathStr(env);
  s += " :   ";
  s += Util::stringDelimitList(crefs, ", ");
  s += "\n";
  print(s);
}

}  // namespace Env

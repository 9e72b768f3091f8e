// The variable sections: one element per variable, whose start tag carries
// its identity and classification, followed by its binding, the classes
// its source records, its attribute values and, in one mode, the hash
// buckets of its position.
#include "interactive/XMLDump.hpp"

#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "frontend/Static.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "util/Util.hpp"

namespace XMLDump {

namespace {

// Writes one name="value" pair and leaves a blank behind it, so calls can follow one another
// directly. Only the value is escaped; the name goes out as it stands and must already be a valid
// attribute name.
void appendAttribute(const char* name, const std::string& value) {
  PrintBuffer::append(name);
  PrintBuffer::append("=\"");
  PrintBuffer::append(escapeAttribute(value));
  PrintBuffer::append("\" ");
}

// The attributes element of the variant's fields, in the order written.
struct AttributeFields {
  // Two levels of absence apply to these pointers: null means that the variant has no such field,
  // while a pointer to an empty optional means that the field exists but was given no value.
  const std::optional<DAE::Exp>* quantity = nullptr;
  const std::optional<DAE::Exp>* unit = nullptr;
  const std::optional<DAE::Exp>* displayUnit = nullptr;
  const std::optional<DAE::StateSelect>* stateSelect = nullptr;
  const std::optional<DAE::Exp>* min = nullptr;
  const std::optional<DAE::Exp>* max = nullptr;
  const std::optional<DAE::Exp>* nominal = nullptr;
  const std::optional<DAE::Exp>* start = nullptr;
  const std::optional<DAE::Exp>* fixed = nullptr;

  // Tells whether at least one child element would be written, so that dumpDAEVariableAttributes
  // can leave out the enclosing element altogether. A Real variable whose nine fields are all
  // empty gives false, as does a String variable without quantity and start.
  bool anyPresent() const {
    for (const std::optional<DAE::Exp>* f : {quantity, unit, displayUnit, min, max, nominal, start, fixed})
      if (f && f->has_value()) return true;
    // Kept out of the loop because its optional holds a StateSelect and not an expression.
    return stateSelect && stateSelect->has_value();
  }
};

// Maps the variants onto one common shape, leaving null what a variant lacks; a Boolean, for
// instance, sets quantity, start and fixed alone. The result holds pointers, not copies, so attrs
// must stay alive and unchanged as long as it is used.
AttributeFields fieldsOf(const DAE::VariableAttributes& attrs) {
  AttributeFields f;
  if (auto r = attrs.is<DAE::REAL_ATTRIBUTES>()) {
    f.quantity = &r->quantity;
    f.unit = &r->unit;
    f.displayUnit = &r->displayUnit;
    f.stateSelect = &r->stateSelect;
    f.min = &r->minMax.first;
    f.max = &r->minMax.second;
    f.nominal = &r->nominal;
    f.start = &r->start;
    f.fixed = &r->fixed;
  } else if (auto i = attrs.is<DAE::INT_ATTRIBUTES>()) {
    f.quantity = &i->quantity;
    f.min = &i->minMax.first;
    f.max = &i->minMax.second;
    f.start = &i->start;
    f.fixed = &i->fixed;
  } else if (auto b = attrs.is<DAE::BOOL_ATTRIBUTES>()) {
    f.quantity = &b->quantity;
    f.start = &b->start;
    f.fixed = &b->fixed;
  } else if (auto s = attrs.is<DAE::STRING_ATTRIBUTES>()) {
    f.quantity = &s->quantity;
    f.start = &s->start;
  } else {
    // Whatever none of the tests above matched is taken to be an enumeration, so a new variant
    // needs its own branch before this one.
    const auto& e = attrs.as<DAE::ENUM_ATTRIBUTES>();
    f.quantity = &e.quantity;
    f.min = &e.minMax.first;
    f.max = &e.minMax.second;
    f.start = &e.start;
    f.fixed = &e.fixed;
  }
  return f;
}

// The element of one expression.
void writeExpElement(const DAE::Exp& e, const std::string& tag, const DAE::Exp& addMathMLCode) {
  // The expression appears twice in the element: as printed text in the string attribute, and as
  // the nested elements that dumpExp writes.
  const std::string text = printExpStr(e);
  // An empty text keeps its start tag, so that the element stays whole.
  if (text.empty())
    PrintBuffer::append("\n<" + tag + " string=\"\">");
  else
    dumpStrOpenTagAttr(tag, "string", text);
  dumpExp(e, addMathMLCode);
  dumpStrCloseTag(tag);
}

// Shared by both hash tables, whose entry types differ: each entry needs an index, and the text
// callback supplies the rest. The callback returns plain text, since escaping happens here. An
// empty bucket leaves no element.
template <class Entry, class Text>
void writeBucket(const std::vector<Entry>& entries, const std::string& tag, Text&& text) {
  if (entries.empty()) return;
  dumpStrOpenTag(tag);
  for (const Entry& entry : entries) {
    dumpStrOpenTagAttr("element", "id", intString(entry.index));
    PrintBuffer::append(escapeText(text(entry)));
    dumpStrCloseTag("element");
  }
  dumpStrCloseTag(tag);
}

// The id is the variable's place in the written list, counted from 1, and is unrelated to v.index,
// which is written as its own attribute. A null crefBuckets turns the bucket part off, and
// nameBuckets is then not read; otherwise both must be set.
void writeVariable(const DAELow::Var& v, long id, const Array<DAELow::RefBucket>* crefBuckets,
                   const Array<DAELow::NameBucket>* nameBuckets, const DAE::Exp& addMathMLCode) {
  // Every parameter of dumpVariable is a string, so the compiler cannot catch two swapped
  // arguments; keep this order in step with its declaration.
  dumpVariable(intString(id), Exp::printComponentRefStr(v.varName), XMLDump::dumpKind(v.varKind),
               dumpDirectionStr(v.varDirection), XMLDump::dumpTypeStr(v.varType), intString(v.index),
               Exp::crefStr(v.origVarName), Util::boolString(DAELow::varFixed(v)), dumpFlowStr(v.flowPrefix),
               dumpStreamStr(v.streamPrefix), unparseCommentOptionNoAnnotation(v.comment));
  dumpBindValueExpression(v.bindExp, v.bindValue, addMathMLCode);
  const SharedList<Absyn::Path>& types = DAEUtil::getElementSourceTypes(v.source);
  dumpAbsynPathLst(types.toVector(), "classesNames");
  dumpDAEVariableAttributes(v.values, "attributesValues", addMathMLCode);
  if (crefBuckets) dumpVarsAdditionalInfo(*crefBuckets, *nameBuckets, id);
  dumpStrCloseTag("variable");
}

}  // namespace

// The word becomes the variability attribute. The default branch reads the kind as EXTOBJ, so a
// kind added to VarKind must get a case of its own or it would be read as an external object.
std::string dumpKind(const DAELow::VarKind& kind) {
  using namespace DAELow;
  switch (kind.ctor()) {
    case ctorIndex<VarKind, VARIABLE>(): return "continuous";
    case ctorIndex<VarKind, STATE>(): return "continuousState";
    case ctorIndex<VarKind, DUMMY_DER>(): return "continuousDummyDer";
    case ctorIndex<VarKind, DUMMY_STATE>(): return "continuousDummyState";
    case ctorIndex<VarKind, DISCRETE>(): return "discrete";
    case ctorIndex<VarKind, PARAM>(): return "parameter";
    case ctorIndex<VarKind, CONST>(): return "constant";
    default: return "externalObject:" + Absyn::pathString(kind.as<EXTOBJ>().path);
  }
}

std::string dumpDirectionStr(DAE::VarDirection dir) {
  switch (dir) {
    case DAE::VarDirection::INPUT: return "input";
    case DAE::VarDirection::OUTPUT: return "output";
    default: return "none";
  }
}

// An enumeration is spelled out with its literals: the names red and green give "enumeration(red,
// green)", and an empty list gives "enumeration()". Types without a case are reported as
// ExternalObject without being looked into.
std::string dumpTypeStr(const DAELow::Type& type) {
  using namespace DAELow;
  switch (type.ctor()) {
    case ctorIndex<Type, REAL>(): return "Real";
    case ctorIndex<Type, INTEGER>(): return "Integer";
    case ctorIndex<Type, BOOLEAN>(): return "Boolean";
    case ctorIndex<Type, STRING>(): return "String";
    case ctorIndex<Type, ENUMERATION>(): {
      std::string out = "enumeration(";
      const auto& names = type.as<ENUMERATION>().names;
      for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += names[i];
      }
      return out + ")";
    }
    default: return "ExternalObject";
  }
}

std::string dumpFlowStr(DAE::Flow flow) {
  switch (flow) {
    case DAE::Flow::FLOW: return "Flow";
    case DAE::Flow::NON_FLOW: return "NonFlow";
    default: return "NonConnector";
  }
}

std::string dumpStreamStr(DAE::Stream stream) {
  switch (stream) {
    case DAE::Stream::STREAM: return "Stream";
    case DAE::Stream::NON_STREAM: return "NonStream";
    default: return "NonStreamConnector";
  }
}

// Writes the start tag alone; the caller adds the children and the closing tag, as writeVariable
// does. Values are passed unescaped. An empty value still gives its attribute, as in origName="",
// except for the comment, which is then left out.
void dumpVariable(const std::string& id, const std::string& name, const std::string& variability,
                  const std::string& direction, const std::string& type, const std::string& index,
                  const std::string& origName, const std::string& fixed, const std::string& flow,
                  const std::string& stream, const std::string& comment) {
  PrintBuffer::append("\n<variable ");
  appendAttribute("id", id);
  appendAttribute("name", name);
  appendAttribute("variability", variability);
  appendAttribute("direction", direction);
  appendAttribute("type", type);
  appendAttribute("index", index);
  appendAttribute("origName", origName);
  appendAttribute("fixed", fixed);
  appendAttribute("flow", flow);
  // Written by hand instead of through appendAttribute because the closing quote depends on what
  // follows: either it ends the tag, as in stream="NonStream">, or the comment attribute comes
  // next.
  PrintBuffer::append("stream=\"");
  PrintBuffer::append(escapeAttribute(stream));
  if (comment.empty()) {
    PrintBuffer::append("\">");
    return;
  }
  PrintBuffer::append("\" comment=\"");
  PrintBuffer::append(escapeAttribute(comment));
  PrintBuffer::append("\">");
}

// Ids restart at 1 in each section, and the same number selects the bucket written with a
// variable. With 3 variables and 10 buckets, buckets 1 to 3 are written and the others do not
// appear.
void dumpVars(const std::vector<DAELow::Var>& vars, const Array<DAELow::RefBucket>& crefBuckets,
              const Array<DAELow::NameBucket>& nameBuckets, const std::string& tag, const DAE::Exp& addMathMLCode) {
  if (vars.empty()) return;
  dumpStrOpenTagAttr(tag, "dimension", intString(static_cast<long>(vars.size())));
  dumpStrOpenTag("variablesList");
  // Bucket 1 alone decides the mode of the whole section.
  const bool withBuckets = crefBuckets.size() > 0 && !crefBuckets.get(1).read().entries.empty();
  long id = 1;
  for (const DAELow::Var& v : vars) {
    writeVariable(v, id, withBuckets ? &crefBuckets : nullptr, &nameBuckets, addMathMLCode);
    ++id;
  }
  dumpStrCloseTag("variablesList");
  dumpStrCloseTag(tag);
}

void dumpVarsAdditionalInfo(const Array<DAELow::RefBucket>& crefBuckets, const Array<DAELow::NameBucket>& nameBuckets,
                            long pos) {
  // Repeats the test made in dumpVars, so that a direct call follows the same rule.
  if (crefBuckets.size() == 0 || crefBuckets.get(1).read().entries.empty()) return;
  dumpStrOpenTag("additionalInfo");
  // Each table is checked against its own size, since the two arrays need not be equally long. A
  // position beyond one of them drops that part only, and the enclosing element is still written.
  if (pos >= 1 && static_cast<size_t>(pos) <= crefBuckets.size())
    writeBucket(crefBuckets.get(pos).read().entries, "hashTb",
                [](const DAELow::RefIndexEntry& e) { return Exp::crefStr(e.cref); });
  if (pos >= 1 && static_cast<size_t>(pos) <= nameBuckets.size())
    writeBucket(nameBuckets.get(pos).read().entries, "hashTbOldVars",
                [](const DAELow::NameIndexEntry& e) { return e.str; });
  dumpStrCloseTag("additionalInfo");
}

void dumpAbsynPathLst(const std::vector<Absyn::Path>& paths, const std::string& tag) {
  if (paths.empty()) return;
  dumpStrOpenTag(tag);
  for (const Absyn::Path& p : paths) dumpStrTagContent("element", Absyn::pathString(p));
  dumpStrCloseTag(tag);
}

// One wrapper element per subscript, in list order, so a reader can tell the dimensions apart by
// position.
void dumpDAEInstDims(const std::vector<DAE::Subscript>& subs, const std::string& tag) {
  if (subs.empty()) return;
  dumpStrOpenTag(tag);
  for (const DAE::Subscript& s : subs) {
    dumpStrOpenTag("subScript");
    dumpSubscript(s);
    dumpStrCloseTag("subScript");
  }
  dumpStrCloseTag(tag);
}

// ---------------------------------------------------------------------------
// Attributes and bindings.

void dumpOptExp(const std::optional<DAE::Exp>& exp, const std::string& tag, const DAE::Exp& addMathMLCode) {
  if (exp) writeExpElement(*exp, tag, addMathMLCode);
}

// The value is first turned into an expression, so it is written in the same form as dumpOptExp
// gives. A Failure from that conversion is not caught here and reaches the caller.
void dumpOptValue(const std::optional<Values::Value>& value, const std::string& tag, const DAE::Exp& addMathMLCode) {
  if (!value) return;
  writeExpElement(Static::valueExp(*value), tag, addMathMLCode);
}

void dumpOptionDAEStateSelect(const std::optional<DAE::StateSelect>& ss, const std::string& tag) {
  if (!ss) return;
  // Picked by the enumerator's number, so the words must keep the order of DAE::StateSelect and
  // grow along with it.
  static const char* const words[] = {"Never", "Avoid", "Default", "Prefer", "Always"};
  dumpStrTagContent(tag, words[static_cast<size_t>(*ss)]);
}

// Writes the binding expression, the bound value, or both, under one element. A value that cannot
// be converted suppresses the binding expression too.
void dumpBindValueExpression(const std::optional<DAE::Exp>& exp, const std::optional<Values::Value>& value,
                             const DAE::Exp& addMathMLCode) {
  if (!exp && !value) return;
  // The bound value's expression first: when there is none, no binding
  // element is written at all.
  std::optional<DAE::Exp> valueExp;
  if (value) {
    try {
      // Converted before the start tag is written, so a Failure here leaves nothing half-written
      // in the buffer.
      valueExp = Static::valueExp(*value);
    } catch (const Failure&) {
      return;
    }
  }
  dumpStrOpenTag("bindValueExpression");
  // Absent parts are skipped by dumpOptExp, and the test at the top ensures that at least one of
  // the two is there.
  dumpOptExp(exp, "bindExpression", addMathMLCode);
  dumpOptExp(valueExp, "bindValue", addMathMLCode);
  dumpStrCloseTag("bindValueExpression");
}

void dumpDAEVariableAttributes(const std::optional<DAE::VariableAttributes>& attrs, const std::string& tag,
                               const DAE::Exp& addMathMLCode) {
  if (!attrs) return;
  const AttributeFields f = fieldsOf(*attrs);
  if (!f.anyPresent()) return;
  try {
    dumpStrOpenTag(tag);
    // The pointer is tested before it is dereferenced, because dumpOptExp takes a reference and
    // can only judge whether the optional is empty. The order of these calls fixes the order of
    // the child elements.
    if (f.quantity) dumpOptExp(*f.quantity, "quantity", addMathMLCode);
    if (f.unit) dumpOptExp(*f.unit, "unit", addMathMLCode);
    if (f.displayUnit) dumpOptExp(*f.displayUnit, "displayUnit", addMathMLCode);
    if (f.stateSelect) dumpOptionDAEStateSelect(*f.stateSelect, "stateSelect");
    if (f.min) dumpOptExp(*f.min, "minValue", addMathMLCode);
    if (f.max) dumpOptExp(*f.max, "maxValue", addMathMLCode);
    if (f.nominal) dumpOptExp(*f.nominal, "nominal", addMathMLCode);
    if (f.start) dumpOptExp(*f.start, "initialValue", addMathMLCode);
    if (f.fixed) dumpOptExp(*f.fixed, "fixed", addMathMLCode);
    dumpStrCloseTag(tag);
  } catch (const Failure&) {
    dumpComment("unknown VariableAttributes");
  }
}

}  // namespace XMLDump

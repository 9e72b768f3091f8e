// The template package printer: a parsed package written back in
// template-like syntax (type views and string constants).
#include "template/TplCodegen/Internal.hpp"

namespace TplCodegen {

using namespace TplAbsyn;
using namespace detail;

namespace {
// The first new line ends the current line and the second makes the blank one; ST_NEW_LINE alone
// would put the elements on adjacent lines.
StringToken blankLineSep() { return ST_STRING_LIST{{"\n", "\n"}, true}; }

// The text ends with a new line, and sTemplPackage separates views with another, so two views
// stand one blank line apart.
Text typeView(Text t, const TypeView& v) {
  if (v.isDefault) t = str(t, "default ");
  t = str(t, "absyn ");
  t = pathIdent(t, v.importPackage);
  t = softNewLine(t);
  t = block(t, BT_INDENT{2}, [&](Text x) {
    x = iterate(x, blankLineSep(), v.types, [](const Text& y, const std::pair<Ident, TypeDefinition>& d) {
      return sASTDefType(y, d.first, d.second);
    });
    return softNewLine(x);
  });
  t = str(t, "end ");
  t = pathIdent(t, v.importPackage);
  return nl(str(t, ";"));
}

// A plain loop, not iterate: a Failure in one argument's type passes to the caller, so the whole
// function definition is left out of its type view instead of being printed with an argument
// missing. The kind must bring its own trailing space.
Text argLines(Text t, const TypedIdents& args, const char* kind) {
  for (const auto& [name, type] : args) {
    t = str(t, kind);
    t = typeSig(t, type);
    t = str(t, " ");
    t = val(t, name);
    t = nl(str(t, ";"));
  }
  return t;
}
}  // namespace

Text sTemplPackage(const Text& txt, const TemplatePackage& pkg) {
  try {
    Text t = str(txt, "spackage ");
    t = pathIdent(t, pkg.name);
    t = softNewLine(t);
    t = block(t, BT_INDENT{2}, [&](Text x) {
      x = iterate(x, ST_NEW_LINE{}, pkg.typeViews, [](const Text& y, const TypeView& v) { return typeView(y, v); });
      // Ends the last view's line if it is open, then adds the blank line before the templates.
      return nl(softNewLine(x));
    });
    // The pairs hold the name first, while sTemplateDef takes the definition first.
    t = iterate(t, blankLineSep(), pkg.templateDefs, [](const Text& y, const std::pair<Ident, TemplateDefinition>& d) {
      return sTemplateDef(y, d.second, d.first);
    });
    t = softNewLine(t);
    t = str(t, "end ");
    t = pathIdent(t, pkg.name);
    return str(t, ";");
  } catch (const Failure&) {
    return txt;
  }
}

// Only token constants are printed, as "name = " and the constant; other definitions add nothing,
// not even their name.
Text sTemplateDef(const Text& txt, const TemplateDefinition& def, const std::string& defName) {
  if (const auto* c = def.is<TOKEN_CONSTANT>()) return sConstStringToken(str(val(txt, defName), " = "), c->value);
  return txt;
}

// The two single-string tokens print alike, so the output does not show which one it was. A list
// is run together into one constant: "a" and "b" give ab, with quotes only where they are needed.
Text sConstStringToken(const Text& txt, const Tpl::StringToken& tok) {
  if (tok.is<ST_NEW_LINE>()) return str(txt, "\\n");
  const std::string* one = nullptr;
  if (const auto* s = tok.is<ST_STRING>()) one = &s->value;
  if (const auto* s = tok.is<ST_LINE>()) one = &s->line;
  if (one) return str(kxEscapeStringConst(str(txt, "\""), *one, true), "\"");
  if (const auto* s = tok.is<ST_STRING_LIST>()) {
    // The strings follow each other without a separator, as their own new lines already mark where
    // lines end.
    auto strings = [&](Text t, bool escapeNewLine) {
      for (const std::string& e : s->strList) t = kxEscapeStringConst(t, e, escapeNewLine);
      return t;
    };
    // The tests go from the most to the least demanding form: quoted over several lines with real
    // breaks, then quoted on one line with escapes, then bare with escapes. The first needs the
    // absolute indent, since added indentation would end up inside the string.
    if (!canBeOnOneLine(s->strList))
      return block(txt, BT_ABS_INDENT{0}, [&](const Text& t) { return str(strings(str(t, "\""), false), "\""); });
    if (!canBeEscapedUnquoted(s->strList)) return str(strings(str(txt, "\""), true), "\"");
    return strings(txt, true);
  }
  return txt;
}

Text sASTDefType(const Text& txt, const std::string& typeName, const TypeDefinition& typeInfo) {
  if (const auto* u = typeInfo.is<UNION_DEF>()) {
    Text t = softNewLine(val(str(txt, "uniontype "), typeName));
    t = block(t, BT_INDENT{2}, [&](Text x) {
      x = iterate(x, ST_NEW_LINE{}, u->tags, [](const Text& y, const std::pair<Ident, TypedIdents>& r) {
        return sRecordTypeDef(y, r.first, r.second);
      });
      return softNewLine(x);
    });
    return str(val(str(t, "end "), typeName), ";");
  }
  // A record outside a union has the same form as one inside it; there the type's name serves as
  // the record's name.
  if (const auto* r = typeInfo.is<RECORD_DEF>()) return sRecordTypeDef(txt, typeName, r->fields);
  if (const auto* a = typeInfo.is<ALIAS_DEF>()) {
    Text t = str(val(str(txt, "type "), typeName), " = ");
    return str(typeSig(t, a->aliasOf), ";");
  }
  if (const auto* f = typeInfo.is<FUNCTION_DEF>()) {
    Text t = softNewLine(val(str(txt, "function "), typeName));
    t = block(t, BT_INDENT{2}, [&](Text x) {
      x = softNewLine(argLines(x, f->inArgs, "input "));
      return softNewLine(argLines(x, f->outArgs, "output "));
    });
    return str(val(str(t, "end "), typeName), ";");
  }
  // Only the type and name of a constant are printed, as in "constant Integer n;".
  if (const auto* c = typeInfo.is<CONSTANT_DEF>()) {
    Text t = typeSig(str(txt, "constant "), c->constType);
    return str(val(str(t, " "), typeName), ";");
  }
  return txt;
}

// Without fields the record stays on one line, "record R end R;", which is what the space after
// the name is for.
Text sRecordTypeDef(const Text& txt, const std::string& recName, const TypedIdents& fields) {
  Text t = str(val(str(txt, "record "), recName), " ");
  if (!fields.empty()) {
    t = block(nl(t), BT_INDENT{2}, [&](Text x) {
      // The type precedes the name, and each field ends its own line, so "end" starts a new one. A
      // Failure in a field's type is not caught here and drops the whole record from the enclosing
      // iteration.
      for (const auto& [name, type] : fields) x = nl(str(val(str(typeSig(x, type), " "), name), ";"));
      return x;
    });
  }
  return str(val(str(t, "end "), recName), ";");
}

}  // namespace TplCodegen

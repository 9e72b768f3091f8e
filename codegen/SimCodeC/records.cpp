// The record declarations of the functions file: the C structure of a
// record type and its description (field names, the two spellings of its
// name).
#include "codegen/SimCodeC/files_internal.hpp"

namespace SimCodeC {

using namespace files;

namespace {

std::string textOf(const Text& t) { return Tpl::textString(t); }

Text fieldLines(const Text& txt, const std::vector<SimCode::Variable>& fields) {
  return eachElement(txt, fields, [](const Text& t, const SimCode::Variable& v) {
    // The calls nest, so the innermost writes first: type, space, name, then the semicolon.
    return lit(cref(lit(varType(t, v), " "), v.name), ";");
  });
}

Text fieldNames(const Text& txt, const std::vector<SimCode::Variable>& fields) {
  return eachElement(txt, fields, [](const Text& t, const SimCode::Variable& v) {
    return lit(cref(lit(t, "\""), v.name), "\"");
  });
}

}  // namespace

// Any other kind of declaration adds nothing. A Failure midway also returns the txt passed in, so
// no half-written structure reaches the output.
Text recordDeclaration(const Text& txt, const SimCode::RecordDeclaration& decl) {
  const auto* r = decl.is<SimCode::RECORD_STRUCT>();
  if (!r) return txt;
  try {
    Text t = nl(lit(str(lit(txt, "struct "), r->name), " {"));
    t = Tpl::pushBlock(t, Tpl::BT_INDENT{2});
    t = soft(iterate(t, newLineSep(), fieldLines, r->variables));
    t = Tpl::popBlock(t);
    t = nl(lit(t, "};"));
    const std::string dotted = textOf(dotPath(Tpl::emptyTxt(), r->classPath));
    const std::string encoded = textOf(underscorePath(Tpl::emptyTxt(), r->classPath));
    // Fields written as a and b give "a","b" with the quotes included; recordDefinition pastes
    // this between braces as it stands.
    const std::string names = textOf(iterate(Tpl::emptyTxt(), stringSep(","), fieldNames, r->variables));
    return recordDefinition(t, dotted, encoded, names);
  } catch (const Failure&) {
    return txt;
  }
}

// The name array comes first because the description's initializer refers to it, and C needs it
// declared by then. For the encoded name A_B the two objects are A_B__desc__fields and A_B__desc.
// No newline follows the last brace.
Text recordDefinition(const Text& txt, const std::string& dottedName, const std::string& encodedName,
                      const std::string& fieldNames) {
  Text t = nl(lit(str(lit(str(lit(txt, "const char* "), encodedName), "__desc__fields[] = {"), fieldNames), "};"));
  t = nl(lit(str(lit(t, "struct record_description "), encodedName), "__desc = {"));
  t = Tpl::pushBlock(t, Tpl::BT_INDENT{2});
  // These initializers are positional: encoded name, dotted name, field array. Swapping the two
  // strings would still compile but exchange the names.
  t = nl(lit(str(lit(t, "\""), encodedName), "\", /* package_record__X */"));
  t = nl(lit(str(lit(t, "\""), dottedName), "\", /* package.record_X */"));
  t = nl(lit(str(t, encodedName), "__desc__fields"));
  t = Tpl::popBlock(t);
  return lit(t, "};");
}

}  // namespace SimCodeC

// The package frame, the four kinds of declaration, plain function bodies,
// type signatures, paths, typed-identifier lists and string-token constants.
#include "template/TplCodegen/Internal.hpp"

namespace TplCodegen {

using namespace TplAbsyn;
using namespace detail;

void initModule() {
  // The flag is set before the call below, so a call that comes back here during initialisation
  // returns at once instead of recursing.
  static bool done = false;
  if (done) return;
  done = true;
  Tpl::initModule();
}

// The frame is all or nothing: a Failure in it returns the text as it was passed in, with no
// half-written package. A failing declaration does not get that far, because the iteration drops
// it and goes on.
Text kxPackage(const Text& txt, const KXPackage& pkg) {
  try {
    Text t = str(txt, "package ");
    t = pathIdent(t, pkg.name);
    t = softNewLine(t);
    // The import of Tpl is written here for every package, which is why isImplicitImport drops it
    // from the declarations; without that it would appear twice.
    t = writeTok(t, ST_STRING_LIST{{"\n", "protected constant Tpl.Text emptyTxt = Tpl.MEM_TEXT({}, {});\n", "\n",
                                    "public import Tpl;\n", "\n"},
                                   true});
    t = iterate(t, ST_NEW_LINE{}, pkg.kxDeclarations,
                [](const Text& x, const KXDeclaration& d) { return kxDeclaration(x, d); });
    t = softNewLine(t);
    // False because "end " leaves the line open for the package name.
    t = writeTok(t, ST_STRING_LIST{{"\n", "end "}, false});
    t = pathIdent(t, pkg.name);
    return str(t, ";");
  } catch (const Failure&) {
    return txt;
  }
}

namespace {
// Only a name of a single part can match. A dotted path such as Tpl.Other is a PATH_IDENT, so it
// is still written as an import.
bool isImplicitImport(const PathIdent& p) {
  const IDENT* id = p.is<IDENT>();
  return id && (id->ident == "builtin" || id->ident == "Tpl");
}

// Unlike in a match body, inputs keep their plain names, because the statements refer to them
// directly and no pattern rebinds them. Outputs carry outPrefix in both kinds of body.
Text plainFunBody(Text t, const KX_FUN& f) {
  t = block(t, BT_INDENT{2}, [&](Text x) {
    x = typedIdentsEx(x, f.inArgs, "input", "");
    x = softNewLine(x);
    // The soft new line ends the last input's line and this one adds the blank line before the
    // outputs.
    x = nl(x);
    x = typedIdentsEx(x, f.outArgs, "output", outPrefix);
    return softNewLine(x);
  });
  if (!f.locals.empty()) {
    t = line(t, "protected\n");
    t = block(t, BT_INDENT{2}, [&](const Text& x) { return typedIdents(x, f.locals); });
  }
  t = softNewLine(t);
  t = line(t, "algorithm\n");
  return block(t, BT_INDENT{2}, [&](const Text& x) {
    // The statements stand in an algorithm section, so they assign with ":="; kxStatements, which
    // writes "=", cannot be used here.
    return iterate(x, ST_NEW_LINE{}, f.statements,
                   [](const Text& y, const KXExp& s) { return str(kxExp(y, s, ":="), ";"); });
  });
}
}  // namespace

// Constants and functions start with a new line of their own, which sets them apart by a blank
// line, while imports omit it and stay together. A declaration of another kind adds nothing to the
// text.
Text kxDeclaration(const Text& txt, const KXDeclaration& decl) {
  if (const auto* d = decl.is<KX_IMPORT>()) {
    if (isImplicitImport(d->packageName)) return txt;
    Text t = kxPublic(txt, d->isPublic);
    t = str(t, " import ");
    t = pathIdent(t, d->packageName);
    return str(t, ";");
  }
  if (const auto* d = decl.is<KX_STR_TOKEN_DECL>()) {
    Text t = kxPublic(nl(txt), d->isPublic);
    t = str(t, " constant Tpl.StringToken ");
    t = val(t, d->name);
    t = str(t, " = ");
    t = kxStringTokenConstant(t, d->value);
    return str(t, ";");
  }
  if (const auto* d = decl.is<KX_LITERAL_DECL>()) {
    Text t = kxPublic(nl(txt), d->isPublic);
    t = str(t, " constant ");
    t = typeSig(t, d->litType);
    t = str(t, " ");
    t = val(t, d->name);
    t = str(t, " = ");
    // The value goes out as it stands, without quotes or escapes, so a string literal must already
    // hold its own.
    t = val(t, d->value);
    return str(t, ";");
  }
  if (const auto* d = decl.is<KX_FUN>()) {
    Text t = kxPublic(nl(txt), d->isPublic);
    t = str(t, " function ");
    t = val(t, d->name);
    t = softNewLine(t);
    // The match form applies only when the match is the function's sole statement; the size test
    // also guards front() against an empty list. A function with two statements takes the plain
    // form.
    const KX_MATCH* m = d->statements.size() == 1 ? d->statements.front().is<KX_MATCH>() : nullptr;
    t = m ? kxMatchFunBody(t, d->inArgs, d->outArgs, d->locals, m->matchCases) : plainFunBody(t, *d);
    t = softNewLine(t);
    t = str(t, "end ");
    t = val(t, d->name);
    return str(t, ";");
  }
  return txt;
}

// No space follows the keyword, so callers begin their next string with one, as in " import ".
Text kxPublic(const Text& txt, bool isPublic) { return str(txt, isPublic ? "public" : "protected"); }

// Writes the constructor call that rebuilds the token. New lines in its strings are escaped, so a
// line token holding a and a new line becomes Tpl.ST_LINE("a\n") on a single source line.
Text kxStringTokenConstant(const Text& txt, const Tpl::StringToken& tok) {
  if (tok.is<ST_NEW_LINE>()) return str(txt, "Tpl.ST_NEW_LINE()");
  if (const auto* s = tok.is<ST_STRING>()) {
    Text t = str(txt, "Tpl.ST_STRING(\"");
    t = kxEscapeStringConst(t, s->value, true);
    return str(t, "\")");
  }
  if (const auto* s = tok.is<ST_LINE>()) {
    Text t = str(txt, "Tpl.ST_LINE(\"");
    t = kxEscapeStringConst(t, s->line, true);
    return str(t, "\")");
  }
  if (const auto* s = tok.is<ST_STRING_LIST>()) {
    // The list is the one constant that spans several lines, one string to each. The anchor ties
    // them to the column where the constant starts, which may be in the middle of a line, after
    // "name = ".
    return block(txt, BT_ANCHOR{0}, [&](Text t) {
      t = line(t, "Tpl.ST_STRING_LIST({\n");
      t = block(t, BT_INDENT{4}, [&](Text x) {
        x = iterate(x, lineCommaSep(), s->strList, [](Text y, const std::string& e) {
          y = str(y, "\"");
          y = kxEscapeStringConst(y, e, true);
          return str(y, "\"");
        });
        return softNewLine(x);
      });
      t = str(t, "}, ");
      // The flag is copied from the token and not worked out again from the last string.
      t = val(t, booleanString(s->lastHasNewLine));
      return str(t, ")");
    });
  }
  return txt;
}

Text kxEscapeStringConst(const Text& txt, const std::string& s, bool escapeNewLine) {
  // Runs of plain characters are written as one string: the same output as
  // one string per character.
  Text t = txt;
  // Start of the plain characters not yet written: everything before it is already in t. For ab"c
  // the quote at index 2 flushes "ab", writes the escaped quote and moves run to 3; the final
  // flush then writes "c".
  size_t run = 0;
  auto flush = [&](size_t end) {
    // Two special characters in a row leave an empty run, which is skipped.
    if (end > run) t = val(t, s.substr(run, end - run));
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const char* esc = nullptr;
    switch (c) {
      case '\'': esc = "\\'"; break;
      case '\t': esc = "\\t"; break;
      case '"': esc = "\\\""; break;
      case '\\': esc = "\\\\"; break;
      // A null escape stands for a real line break; no other character reaches the code after the
      // switch with null.
      case '\n': esc = escapeNewLine ? "\\n" : nullptr; break;
      // Continues the for loop, not just the switch, so run stays put and the character waits for
      // the next flush.
      default: continue;
    }
    // The flush must come before run moves and before the escape is written, or the pending
    // characters would be lost or out of order.
    flush(i);
    run = i + 1;
    t = esc ? str(t, esc) : nl(t);
  }
  flush(s.size());
  return t;
}

Text pathIdent(const Text& txt, const PathIdent& path) {
  // A loop along the path: one string per part, dots as tokens.
  Text t = txt;
  // Points into the caller's path and copies no part of it. For a.b.c the loop writes "a." and
  // "b.", and the final IDENT adds "c".
  const PathIdent* p = &path;
  while (const auto* pi = p->is<PATH_IDENT>()) {
    t = val(t, pi->ident);
    t = str(t, ".");
    p = &pi->path;
  }
  if (const auto* id = p->is<IDENT>()) t = val(t, id->ident);
  return t;
}

// Gives lines such as "Integer x;". The separator stands between entries only, so callers end the
// last line themselves.
Text typedIdents(const Text& txt, const TypedIdents& idents) {
  return iterate(txt, ST_NEW_LINE{}, idents, [](Text t, const std::pair<Ident, TypeSignature>& p) {
    t = typeSig(t, p.second);
    t = str(t, " ");
    t = val(t, p.first);
    return str(t, ";");
  });
}

// A space follows typePrefix, but namePrefix joins the name directly: "input" and "in_" with x of
// type Integer give "input Integer in_x;".
Text typedIdentsEx(const Text& txt, const TypedIdents& idents, const std::string& typePrefix,
                   const std::string& namePrefix) {
  return iterate(txt, ST_NEW_LINE{}, idents, [&](Text t, const std::pair<Ident, TypeSignature>& p) {
    t = val(t, typePrefix);
    t = str(t, " ");
    t = typeSig(t, p.second);
    t = str(t, " ");
    t = val(t, namePrefix);
    t = val(t, p.first);
    return str(t, ";");
  });
}

// Recurses into element types, so nesting follows the tree: an array of lists of Integer is
// "list<Integer>[:]", a list of arrays "list<Integer[:]>".
Text typeSig(const Text& txt, const TypeSignature& type) {
  RuntimeOptions::enter("TplCodegen.typeSig");
  if (const auto* x = type.is<LIST_TYPE>()) return str(typeSig(str(txt, "list<"), x->ofType), ">");
  if (const auto* x = type.is<ARRAY_TYPE>()) return str(typeSig(txt, x->ofType), "[:]");
  if (const auto* x = type.is<OPTION_TYPE>()) return str(typeSig(str(txt, "Option<"), x->ofType), ">");
  if (const auto* x = type.is<TUPLE_TYPE>()) {
    Text t = iterate(str(txt, "tuple<"), commaSep(), x->ofTypes,
                     [](const Text& y, const TypeSignature& e) { return typeSig(y, e); });
    return str(t, ">");
  }
  if (const auto* x = type.is<NAMED_TYPE>()) return pathIdent(txt, x->name);
  if (type.is<STRING_TYPE>()) return str(txt, "String");
  if (type.is<TEXT_TYPE>()) return str(txt, "Tpl.Text");
  if (type.is<STRING_TOKEN_TYPE>()) return str(txt, "Tpl.StringToken");
  if (type.is<INTEGER_TYPE>()) return str(txt, "Integer");
  if (type.is<REAL_TYPE>()) return str(txt, "Real");
  if (type.is<BOOLEAN_TYPE>()) return str(txt, "Boolean");
  // An unresolved type does not fail; it leaves a visible marker with its reason in the output, so
  // the rest of the declaration is still written.
  if (const auto* x = type.is<UNRESOLVED_TYPE>()) return str(val(str(txt, "#type? "), x->reason), " ?#");
  return txt;
}

}  // namespace TplCodegen

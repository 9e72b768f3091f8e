// Builders and matchers of annotation arguments shared by the converters.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "interactive/Refactor.hpp"

namespace Refactor::detail {

// An argument a converter recognises by name: a MODIFICATION of a simple
// name. The modification may be absent.
struct Named {
  const Absyn::MODIFICATION* mod;
  const std::string& name;
  const std::vector<Absyn::Subscript>& subscripts;
};
std::optional<Named> named(const Absyn::ElementArg& arg);
// The argument's class modification, when it is a MODIFICATION of a simple
// name with one.
const Absyn::CLASSMOD* classMod(const Absyn::ElementArg& arg);
// The value of that class modification, when it has one.
const Absyn::Exp* value(const Absyn::ElementArg& arg);
bool hasName(const Absyn::ElementArg& arg, const char* name);
bool anyNamed(const Args& args, const char* name);
// An INTEGER literal value.
std::optional<long> intValue(const Absyn::Exp& e);
// The two rows of exactly two expressions of a MATRIX or, with arrays set,
// of an array of two two-element arrays.
std::optional<Extent> extentOf(const Absyn::Exp& e, bool arrays);

// name=e
Absyn::ElementArg plainArg(const std::string& name, const Absyn::Exp& e);
// name(args)
Absyn::ElementArg recordArg(const std::string& name, const Args& args);
// The argument with another name, value and arguments, keeping its final,
// each, subscripts and comment.
Absyn::ElementArg renamed(const Absyn::MODIFICATION& mod, const std::string& name,
                          const Args& elementArgs, const std::optional<Absyn::Exp>& value);

Absyn::Exp intExp(long v);
Absyn::Exp realExp(double v);
Absyn::Exp arrayExp(std::vector<Absyn::Exp> elements);
Absyn::Exp colourExp(const std::array<long, 3>& rgb);
// E.L
Absyn::Exp literalExp(const std::string& type, const std::string& literal);
// {{x1, y1}, {x2, y2}}
Absyn::Exp cornersExp(const Extent& e);
// The matrix rows as an array of arrays.
Absyn::Exp pointsExp(const std::vector<std::vector<Absyn::Exp>>& rows);

// The old integer codes shared by primitives and connection lines; none for
// a missing or out-of-range code.
std::optional<Absyn::Exp> linePatternExp(std::optional<long> code);  // 0..5
std::optional<Absyn::Exp> arrowExp(std::optional<long> code);        // 0..4
std::optional<double> thicknessValue(std::optional<long> code);      // 1..4
std::optional<Absyn::Exp> mappedColourExp(std::optional<long> number);

// The warnings of one conversion: noted while it runs (what the lookups queue
// meanwhile is dropped) and queued when it has ended.
void noteWarning(const std::string& message, const std::vector<std::string>& tokens);
void queueNotedWarnings();
void forgetNotedWarnings();

}  // namespace Refactor::detail

namespace Refactor {
// The class of a component: way 1 resolves the type against the enclosing
// classes of classPath (fixPaths), way 2 qualifies it in the environment of
// the declaring class. Fails when that way finds no class in the program.
Absyn::Class findComponentClass(const Absyn::Path& classPath, const Absyn::Path& typePath,
                                const Absyn::Program& program, const Env::Env& env, int way);
}  // namespace Refactor

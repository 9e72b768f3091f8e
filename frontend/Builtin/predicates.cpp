// The predicates of the elementary functions: a plain built-in name or the
// function of the Modelica.Math library (the inverse functions are arcsin
// and so on as plain names, asin and so on in the library).
#include "frontend/Builtin.hpp"

namespace Builtin {

namespace {

void isNamed(const Absyn::Path& path, const char* plain, const char* library) {
  if (auto f = path.is<Absyn::FULLYQUALIFIED>()) return isNamed(f->path, plain, library);
  if (auto i = path.is<Absyn::IDENT>()) return require(i->name == plain);
  const auto& m = path.as<Absyn::QUALIFIED>();
  require(m.name == "Modelica");
  const auto& math = m.path.as<Absyn::QUALIFIED>();
  require(math.name == "Math");
  require(math.path.as<Absyn::IDENT>().name == library);
}

}  // namespace

void isSin(const Absyn::Path& path) { isNamed(path, "sin", "sin"); }
void isCos(const Absyn::Path& path) { isNamed(path, "cos", "cos"); }
void isTan(const Absyn::Path& path) { isNamed(path, "tan", "tan"); }
void isASin(const Absyn::Path& path) { isNamed(path, "arcsin", "asin"); }
void isACos(const Absyn::Path& path) { isNamed(path, "arccos", "acos"); }
void isATan(const Absyn::Path& path) { isNamed(path, "arctan", "atan"); }
void isATan2(const Absyn::Path& path) { isNamed(path, "arctan2", "atan2"); }
void isSinh(const Absyn::Path& path) { isNamed(path, "sinh", "sinh"); }
void isCosh(const Absyn::Path& path) { isNamed(path, "cosh", "cosh"); }
void isTanh(const Absyn::Path& path) { isNamed(path, "tanh", "tanh"); }
void isExp(const Absyn::Path& path) { isNamed(path, "exp", "exp"); }
void isLog(const Absyn::Path& path) { isNamed(path, "log", "log"); }
void isLog10(const Absyn::Path& path) { isNamed(path, "log10", "log10"); }
void isSqrt(const Absyn::Path& path) { isNamed(path, "sqrt", "sqrt"); }

}  // namespace Builtin

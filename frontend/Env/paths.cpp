// The dotted scope path of an environment, for traces and messages.
#include "frontend/Env.hpp"
#include "runtime/PrintBuffer.hpp"

namespace Env {

std::string printEnvPathStr(const Env& env) {
  std::optional<Absyn::Path> p = getEnvPath(env);
  return p ? Absyn::pathString(*p) : std::string("<global scope>");
}

void printEnvPath(const Env& env) {
  std::optional<Absyn::Path> p = getEnvPath(env);
  PrintBuffer::append(p ? Absyn::pathString(*p) : std::string("TOPENV"));
}

}  // namespace Env

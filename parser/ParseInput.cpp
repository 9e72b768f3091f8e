#include "parser/ParseInput.hpp"

#include <cstring>
#include <new>

namespace parse_input {

static_assert(sizeof(antlr::RefToken) == sizeof(antlr::TokenRef*));
// A count record starts with the address of its token (single inheritance):
// PooledToken::operator delete tells a token behind its record by it.
static_assert(sizeof(antlr::TokenRef) == 2 * sizeof(void*));

antlr::RefToken PooledToken::make() {
  if (void* block = ParsePool::allocateCounted(sizeof(antlr::TokenRef), sizeof(PooledToken))) {
    auto* token = ::new (static_cast<char*>(block) + sizeof(antlr::TokenRef)) PooledToken();
    antlr::TokenRef* ref = ::new (block) antlr::TokenRef(token);
    antlr::RefToken result;
    std::memcpy(static_cast<void*>(&result), &ref, sizeof ref);
    return result;
  }
  return antlr::RefToken(new PooledToken());
}

antlr::RefToken PooledToken::factory() { return make(); }

}  // namespace parse_input

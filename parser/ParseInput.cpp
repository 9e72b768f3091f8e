#include "parser/ParseInput.hpp"

#include <cstring>
#include <new>

namespace parse_input {

static_assert(sizeof(antlr::RefToken) == sizeof(antlr::TokenRef*));

antlr::RefToken PooledToken::counted(PooledToken* token) {
  if (void* block = ParsePool::allocateRecord(sizeof(antlr::TokenRef))) {
    antlr::TokenRef* ref = new (block) antlr::TokenRef(token);
    antlr::RefToken result;
    std::memcpy(static_cast<void*>(&result), &ref, sizeof ref);
    return result;
  }
  return antlr::RefToken(token);
}

antlr::RefToken PooledToken::factory() { return counted(new PooledToken()); }

}  // namespace parse_input

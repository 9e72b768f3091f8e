#include "parser/ParseInput.hpp"

#include <cstring>
#include <new>
#include <typeinfo>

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

void PooledToken::release(antlr::RefToken& handle) noexcept {
  antlr::TokenRef* ref;
  std::memcpy(&ref, static_cast<const void*>(&handle), sizeof ref);
  if (ref == nullptr || ref->count != 1 || !ParsePool::owns(ref)) {
    handle = antlr::RefToken();
    return;
  }
  antlr::Token* token = ref->ptr;
  if (!plain(token) ||
      reinterpret_cast<char*>(token) != reinterpret_cast<char*>(ref) + sizeof(antlr::TokenRef)) {
    handle = antlr::RefToken();
    return;
  }
  unwrap(std::move(handle));
  // A token whose text holds no memory of its own is kept for the next.
  if (keptAsSpare(ref)) return;
  static_cast<PooledToken*>(token)->~PooledToken();
  ParsePool::release(ref);
}

}  // namespace parse_input

#include "parser/ParseInput.hpp"

namespace parse_input {

antlr::RefToken PooledToken::factory() { return antlr::RefToken(new PooledToken()); }

}  // namespace parse_input

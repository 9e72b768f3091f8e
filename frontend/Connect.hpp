// Connection sets: so far only the side of a connector in a connection.
#pragma once

#include <cstdint>

namespace Connect {

// The first member of a connection is inside, the second outside.
enum class Face : uint8_t { INSIDE, OUTSIDE };

}  // namespace Connect

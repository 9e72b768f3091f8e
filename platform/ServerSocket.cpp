/*
 * Lets initialisation and cleanup pass as no-ops, while the four socket operations end in fail().
 */
#include "platform/ServerSocket.hpp"

#include "base/Union.hpp"

namespace ServerSocket {

void initModule() {}

// Needs no return statement, since control does not come back from fail().
long waitForConnection(long) { fail(); }

std::string handleRequest(long) { fail(); }

void sendReply(long, const std::string&) { fail(); }

void close(long) { fail(); }

void cleanup() {}

}  // namespace ServerSocket

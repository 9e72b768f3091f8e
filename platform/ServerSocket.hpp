// Socket server of the interactive socket mode. This system serves no socket
// requests: every operation but cleanup fails at once, so the driver's socket
// mode ends in its failure report.
#pragma once

#include <string>

namespace ServerSocket {

void initModule();
long waitForConnection(long port);
std::string handleRequest(long socket);
void sendReply(long socket, const std::string& reply);
void close(long socket);
void cleanup();

}  // namespace ServerSocket

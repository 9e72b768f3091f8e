// The CORBA server of the compiler's server mode: one object of the interface
// ZubCommunication, served by an ORB thread of its own, published through a
// reference file in the temporary directory, one server per session name
// (+c=). Client calls bring command texts; the main thread takes each with
// waitForCommand, evaluates it and hands the reply back with sendReply. Only
// texts cross between the threads.
#pragma once

#include <string>

namespace Corba {

void initModule();

// Starts the server and prints its four start-up lines. Fails when the ORB
// cannot be set up or the reference file cannot be written (everything it
// took is released, so it can be tried again); ends the process with status
// 183 when a server of the same session name runs.
void initialize();

// Blocks until a client call brings a command; returns its text. The call
// waits until sendReply gives its reply.
std::string waitForCommand();

// The reply of the command last taken; wakes its call.
void sendReply(const std::string& reply);

// Waits until the call that carries the last reply has returned, shuts the
// ORB down, joins its thread and removes the reference file.
void close();

}  // namespace Corba

#pragma once
// The HTTP server with a connection loop of our own. httplib parses, routes and writes the
// answers; this loop only changes how a kept-alive connection meets its socket:
// - an answer leaves in one send (httplib sends its headers and its body apart, so each answer
//   cost two sends and woke the client twice),
// - the next request is waited for by the read itself, in short slices that notice stop(),
//   instead of a poll before every read and every write,
// - the peer's and our own address are looked up once a connection, not once a request.
// Everything else is httplib's: the limits on a request, the keep-alive count and timeouts.
// Also, the queue of connections not yet taken is as long as the system allows: httplib's five
// made a burst of new connections wait a second for a retry, or be reset.

#include <httplib.h>

namespace klipso::scores {

class KeptConnectionsServer : public httplib::Server {
public:
    // After a bind: lets the system queue as many new connections as it keeps.
    bool widen_backlog();

private:
    bool process_and_close_socket(socket_t sock) override;
};

} // namespace klipso::scores

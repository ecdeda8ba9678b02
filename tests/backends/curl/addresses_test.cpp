// Where the shared boards may be reached: https anywhere (certificates checked), plain http only
// on loopback and private networks.

#include "backends/curl/curl_transport.hpp"

#include <gtest/gtest.h>

namespace klipso {
namespace {

// Checks the two gates in front of a scores server: one judges a numeric address, the other a
// whole URL before a connection is made. Both tests are tables of inputs with the expected
// verdict, and a failure prints the input. The URL check depends on the same split between private
// and public addresses, but applies it only to plain http.
TEST(RemoteAddresses, PlainHttpOnlyToLoopbackAndPrivateNetworks) {
    struct Case {
        const char* address;
        bool is_private;
    };
    // Several rows sit on either side of a range's edge: 172.16 to 172.31 is private, so 172.15
    // and 172.32 are not. An IPv4 address wrapped as ::ffff: is judged by the part inside, and a
    // name such as localhost is no address, so it gives false.
    for (const Case& c : {Case{"127.0.0.1", true},
                          Case{"127.8.9.10", true},
                          Case{"10.1.2.3", true},
                          Case{"172.16.0.1", true},
                          Case{"172.31.255.255", true},
                          Case{"172.32.0.1", false},
                          Case{"172.15.0.1", false},
                          Case{"192.168.1.20", true},
                          Case{"192.169.1.20", false},
                          Case{"169.254.3.4", true},
                          Case{"8.8.8.8", false},
                          Case{"203.0.113.9", false},
                          Case{"::1", true},
                          Case{"fd12::5", true},
                          Case{"fe80::1", true},
                          Case{"2001:db8::1", false},
                          Case{"::ffff:192.168.0.2", true},
                          Case{"::ffff:8.8.4.4", false},
                          Case{"localhost", false},
                          Case{"", false}})
        EXPECT_EQ(is_private_address(c.address), c.is_private) << c.address;
}

TEST(RemoteAddresses, WhichScoresUrlsAreRefusedBeforeAnyConnection) {
    struct Case {
        const char* url;
        bool refused;
    };
    for (const Case& c :
         {Case{"https://scores.example.org", false}, Case{"https://203.0.113.9:8443/", false},
          Case{"http://127.0.0.1:8787", false}, Case{"http://[::1]:8787", false},
          Case{"http://192.168.0.5:8787", false},
          // A name is checked once resolved, before the request leaves.
          Case{"http://scores.lan:8787", false}, Case{"http://203.0.113.9:8787", true},
          Case{"http://[2001:db8::1]/", true}, Case{"ftp://127.0.0.1/", true},
          Case{"file:///etc/passwd", true}, Case{"not a url", true}, Case{"", true}})
        EXPECT_EQ(!url_refusal(c.url).empty(), c.refused) << c.url;
}

} // namespace
} // namespace klipso

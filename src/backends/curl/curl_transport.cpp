/*
 * Carries scores requests over libcurl, one at a time. Work given to start is queued for a single
 * worker thread, which ends when the queue is empty and is replaced when more work comes; send
 * performs its request on the thread that calls it. Requests share one curl handle, so send must
 * not run on two threads at once. Stopping drops the queued work, aborts the transfer under way
 * through its progress callback and joins the worker before the handle is freed.
 */
#include "backends/curl/curl_transport.hpp"

#include "backends/curl/curl_library.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstring>

namespace klipso {

namespace {

// The bytes are in network order, first part first. The mask keeps the upper half of the second
// byte, so 172 followed by 16 to 31 matches (31 & 0xF0 is 16) while 32 does not.
bool in_v4_private_range(const unsigned char* a) {
    return a[0] == 127 || a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) ||
           (a[0] == 192 && a[1] == 168) || (a[0] == 169 && a[1] == 254);
}

// What the callbacks of one request share with perform. It lives on perform's stack, and the
// handle is reset before each request, so no transfer uses an earlier one's pointers.
struct Transfer {
    std::string body;
    std::string refused_peer; // the public address plain http was kept from
    const std::atomic<bool>* stopping = nullptr;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    auto& body = static_cast<Transfer*>(out)->body;
    // Returning fewer bytes than were offered makes libcurl fail the transfer, so an answer that
    // is too long becomes an error and is not passed on cut short.
    if (body.size() + size * count > kLargestScoresAnswer) return 0; // ends the transfer
    body.append(data, size * count);
    return size * count;
}

int stop_check(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Anything but zero makes libcurl abort, so closing the game need not wait for a slow server
    // to time out.
    return static_cast<Transfer*>(transfer)->stopping->load() ? 1 : 0;
}

// Plain http is checked once its address is known and before a byte is sent.
int check_peer(void* transfer, char* primary_ip, char*, int, int) {
    if (is_private_address(primary_ip)) return CURL_PREREQFUNC_OK;
    // Noted so that perform can name the address instead of reporting a bare abort.
    static_cast<Transfer*>(transfer)->refused_peer = primary_ip;
    return CURL_PREREQFUNC_ABORT;
}

} // namespace

// Takes addresses in number form only: text that inet_pton cannot parse, such as a host name,
// gives false.
bool is_private_address(const std::string& address) {
    std::array<unsigned char, 16> a{};
    if (inet_pton(AF_INET, address.c_str(), a.data()) == 1) return in_v4_private_range(a.data());
    if (inet_pton(AF_INET6, address.c_str(), a.data()) != 1) return false;
    static constexpr std::array<unsigned char, 16> kLoopback{0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr std::array<unsigned char, 12> kMappedV4{0, 0, 0, 0, 0,    0,
                                                             0, 0, 0, 0, 0xFF, 0xFF};
    if (a == kLoopback) return true;
    if ((a[0] & 0xFE) == 0xFC) return true;                 // unique local, fc00::/7
    if (a[0] == 0xFE && (a[1] & 0xC0) == 0x80) return true; // link-local, fe80::/10
    // An IPv4 address wrapped in IPv6 has its four bytes at offset 12 and is judged by the IPv4
    // rules.
    if (std::equal(kMappedV4.begin(), kMappedV4.end(), a.begin()))
        return in_v4_private_range(a.data() + 12);
    return false;
}

// An empty result means the address is accepted. Calling this loads libcurl if nothing has yet,
// and a failed load is itself the refusal.
std::string url_refusal(const std::string& url) {
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) return CurlLibrary::why();
    CURLU* parts = curl->url();
    // Null from the start, because the parsing may stop before either is set and both are freed
    // below in every case.
    char* scheme = nullptr;
    char* host = nullptr;
    std::string refusal;
    if (curl->url_set(parts, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl->url_get(parts, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
        curl->url_get(parts, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        refusal = "it is not a web address";
    } else if (std::strcmp(scheme, "https") == 0) {
        // Certificates are checked, as curl does by default.
    } else if (std::strcmp(scheme, "http") != 0) {
        refusal = "only https and http addresses serve";
    } else {
        std::string name = host;
        // The host of an IPv6 address comes in brackets that inet_pton does not accept: "[::1]"
        // has five characters, and the three from index 1 are "::1".
        if (name.size() > 2 && name.front() == '[') name = name.substr(1, name.size() - 2);
        unsigned char probe[16];
        const bool literal = inet_pton(AF_INET, name.c_str(), probe) == 1 ||
                             inet_pton(AF_INET6, name.c_str(), probe) == 1;
        // A name is checked once it has been resolved, before anything is sent.
        if (literal && !is_private_address(name))
            refusal = "plain http goes only to loopback and private addresses; use https";
    }
    curl->free(scheme);
    curl->free(host);
    curl->url_cleanup(parts);
    return refusal;
}

// libcurl is loaded by the first request's worker, not here.
CurlTransport::CurlTransport() = default;

CurlTransport::~CurlTransport() {
    // The worker may still be using the handle, so it has to be joined before the cleanup.
    stop();
    if (curl_) CurlLibrary::get()->easy_cleanup(static_cast<CURL*>(curl_));
}

void CurlTransport::start(std::function<void()> work) {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    works_.push_back(std::move(work));
    // A running worker looks at the queue under this same mutex before it ends, so work added
    // while working_ is true is sure to be seen.
    if (working_) return;
    // The last worker said it was done: it has nothing left to do but end.
    if (worker_.joinable()) worker_.join();
    working_ = true;
    worker_ = std::thread([this] { work_until_done(); });
}

void CurlTransport::work_until_done() {
    for (;;) {
        std::function<void()> work;
        {
            const std::lock_guard lock(mutex_);
            if (works_.empty() || stopping_) {
                // Cleared under the same lock that found the queue empty. The worker does not take
                // the mutex again afterwards, which is why start can join it while holding the
                // lock.
                working_ = false;
                return;
            }
            work = std::move(works_.front());
            works_.pop_front();
        }
        // Run without the lock, so start can queue more in the meantime, even from within the work
        // itself. The work must not call stop, which would make the thread join itself.
        work();
    }
}

// Work still queued is dropped without being run. The join happens outside the lock, since the
// worker needs the mutex to notice that it should end.
void CurlTransport::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        works_.clear();
    }
    if (worker_.joinable()) worker_.join();
}

// The answer is delivered before this returns, on the calling thread.
void CurlTransport::send(ScoresRequest request, Answered answered) {
    if (stopping_) {
        answered({false, 0, {}, "the game is closing"});
        return;
    }
    answered(perform(request));
}

ScoresAnswer CurlTransport::perform(const ScoresRequest& request) {
    ScoresAnswer a;
    const CurlLibrary* c = CurlLibrary::get();
    if (!c) {
        a.problem = CurlLibrary::why();
        return a;
    }
    // Made once and kept for later requests, which can then reuse its open connection.
    if (!curl_) curl_ = c->easy_init();
    auto* curl = static_cast<CURL*>(curl_);
    if (!curl) {
        a.problem = "the network library cannot make a connection";
        return a;
    }
    Transfer transfer;
    transfer.stopping = &stopping_;
    // Also clears the options, so a GET after a POST does not inherit its method and body.
    c->easy_reset(curl); // keeps the open connection
    c->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    c->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Without this libcurl may use signals for its timeouts, which does not suit a process with
    // several threads.
    c->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    c->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kScoresConnectTimeoutMs);
    c->easy_setopt(curl, CURLOPT_TIMEOUT_MS, kScoresRequestTimeoutMs);
    c->easy_setopt(curl, CURLOPT_USERAGENT, "klipso-clicker");
    c->easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    c->easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress reports are off by default, and stop_check would not be called without them.
    c->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    c->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stop_check);
    c->easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (request.url.rfind("http://", 0) == 0) {
        // A proxy would hide where the request goes.
        c->easy_setopt(curl, CURLOPT_PROXY, "");
        c->easy_setopt(curl, CURLOPT_PREREQFUNCTION, check_peer);
        c->easy_setopt(curl, CURLOPT_PREREQDATA, &transfer);
    }
    curl_slist* headers = c->slist_append(nullptr, "Content-Type: application/json");
    std::string authorization;
    if (!request.token.empty()) {
        authorization = "Authorization: Bearer " + request.token;
        headers = c->slist_append(headers, authorization.c_str());
    }
    c->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method != "GET") {
        c->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // libcurl keeps only the pointer, so the body must stay in place until easy_perform
        // returns. This option alone would make the request a POST; the custom method replaces
        // just the word sent.
        c->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        c->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    const CURLcode done = c->easy_perform(curl);
    c->slist_free_all(headers);
    // The header held the token: wipe it before the memory is reused.
    std::fill(authorization.begin(), authorization.end(), '\0');
    // Tested first because a refused peer also leaves an error in done, whose general text would
    // hide the reason.
    if (!transfer.refused_peer.empty()) {
        a.problem =
            "plain http to the public address " + transfer.refused_peer + " was refused; use https";
    } else if (done != CURLE_OK) {
        a.problem = c->easy_strerror(done);
    } else {
        // Reached means that an answer came, whatever its status: a 404 or a 500 ends up here too,
        // with its body and no problem set.
        a.reached = true;
        c->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
        a.body = std::move(transfer.body);
    }
    return a;
}

} // namespace klipso

/*
 * Sends scores requests through the browser's fetch and brings each answer back to the callback
 * that asked for it. send stores the callback in a map under a fresh number and hands that number
 * to JavaScript, which returns it with the result to klipso_scores_answered. There the entry is
 * taken out of the map and its callback run. The map is shared by all transports, so stop removes
 * just the entries of its own, and an answer whose number is gone is dropped.
 */
#include "backends/web/fetch_transport.hpp"

#include <emscripten.h>
#include <map>
#include <utility>

namespace klipso::web {

namespace {

// The transport pointer is only compared, in stop, and never followed.
struct Waiting {
    const FetchTransport* transport;
    ScoresTransport::Answered answered;
};

std::map<int, Waiting> waiting;
// One counter serves every transport, so a number names a single request whoever sent it; the
// first is 1.
int last_request = 0;

// Empty when `url` (relative to the page, or absolute) is on the page's own origin.
EM_JS(char*, origin_refusal, (const char* url), {
    let why = "";
    try {
        // A relative address is completed from the page's base address. What cannot be parsed
        // throws, and the catch turns that into a refusal.
        const address = new URL(UTF8ToString(url), document.baseURI);
        if (address.protocol != "http:" && address.protocol != "https:")
            why = "only https and http addresses serve";
        else if (address.origin != location.origin)
            why = "a page reaches only the site it comes from (" + location.origin + ")";
    } catch (e) {
        why = "it is not a web address";
    }
    const size = lengthBytesUTF8(why) + 1;
    const at = _malloc(size);
    stringToUTF8(why, at, size);
    return at;
});

// The answer (or why there is none) goes back to klipso_scores_answered. Same-origin only, no
// cookies, no redirects: the token goes nowhere but the page's own site.
EM_JS(void, fetch_from_origin,
      (int id, const char* method, const char* url, const char* body, const char* token,
       int timeout_ms, int largest),
      {
          const verb = UTF8ToString(method);
          const bearer = UTF8ToString(token);
          const headers = {};
          if (bearer) headers["Authorization"] = "Bearer " + bearer;
          const controller = new AbortController();
          const asked = {
              method : verb,
              headers : headers,
              mode : "same-origin",
              credentials : "omit",
              redirect : "error",
              cache : "no-store",
              signal : controller.signal
          };
          if (verb != "GET") {
              // `asked` holds this same headers object, so a header added now still reaches fetch.
              headers["Content-Type"] = "application/json";
              // Set for other methods only: fetch rejects a GET that carries a body.
              asked.body = UTF8ToString(body);
          }
          let timedOut = false;
          const timer = setTimeout(
              function() {
                  // Set before the abort, so that the catch below can tell a timeout from other
                  // failures.
                  timedOut = true;
                  controller.abort();
              },
              timeout_ms);
          const give = function(status, bytes, problem) {
              // give runs once the body is read or the request has failed, so the time limit
              // covers the download of the body too.
              clearTimeout(timer);
              const text = new TextEncoder().encode(problem);
              // One block holds the body and, right after it, the problem text. The extra byte
              // keeps the size above zero when both are empty.
              const at = _malloc(bytes.length + text.length + 1);
              HEAPU8.set(bytes, at);
              HEAPU8.set(text, at + bytes.length);
              Module._klipso_scores_answered(id, status, at, bytes.length, at + bytes.length,
                                             text.length);
              // The callee copies both parts into strings of its own, so the block can go as soon
              // as it returns.
              _free(at);
          };
          fetch(UTF8ToString(url), asked)
              .then(function(response) {
                  return response.arrayBuffer().then(function(buffer) {
                      // A body of exactly `largest` bytes still passes.
                      if (buffer.byteLength > largest)
                          give(0, new Uint8Array(0), "the answer is too large");
                      else
                          give(response.status, new Uint8Array(buffer), "");
                  });
              })
              .catch(function(error) {
                  // Status 0 marks a request without a usable answer; klipso_scores_answered turns
                  // it into `reached` being false.
                  give(0, new Uint8Array(0), timedOut ? "timed out" : String(error));
              });
      });

} // namespace

// origin_refusal allocates its text with malloc even when it is empty, so it is copied and freed
// here each time.
std::string FetchTransport::refusal(const std::string& url) const {
    char* why = origin_refusal(url.c_str());
    std::string out = why;
    free(why);
    return out;
}

// The JavaScript side turns the C strings into its own before it returns, so `request` need not
// outlive this call.
void FetchTransport::send(ScoresRequest request, Answered answered) {
    const int id = ++last_request;
    waiting.emplace(id, Waiting{this, std::move(answered)});
    fetch_from_origin(id, request.method.c_str(), request.url.c_str(), request.body.c_str(),
                      request.token.c_str(), static_cast<int>(kScoresRequestTimeoutMs),
                      static_cast<int>(kLargestScoresAnswer));
}

// The browser's fetches run on; with their entries gone, their answers find no callback.
void FetchTransport::stop() {
    std::erase_if(waiting, [this](const auto& entry) { return entry.second.transport == this; });
}

} // namespace klipso::web

extern "C" EMSCRIPTEN_KEEPALIVE void klipso_scores_answered(int id, int status, const char* body,
                                                            int body_size, const char* problem,
                                                            int problem_size) {
    using namespace klipso;
    // The callback is moved out and its entry erased before it runs, because it may itself call
    // send or stop and change the map.
    const auto it = web::waiting.find(id);
    if (it == web::waiting.end()) return; // its transport has stopped
    ScoresTransport::Answered answered = std::move(it->second.answered);
    web::waiting.erase(it);
    ScoresAnswer answer;
    // A status such as 404 still counts as reached: the server did answer.
    answer.reached = status != 0;
    answer.status = status;
    answer.body.assign(body, static_cast<std::size_t>(body_size));
    answer.problem.assign(problem, static_cast<std::size_t>(problem_size));
    answered(std::move(answer));
}

#pragma once
// Opening an address outside the game: a web page in the player's browser, or a document that
// ships with the game. Only http and https addresses without spaces or control characters, and
// documents the game put there itself, are handed on; anything else is refused with one log line.
// What happens after the hand-over is the system's: if nothing can open it, the game goes on.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace klipso {

class Log;

// Why `address` may not be opened as a web page; empty when it may.
std::string web_address_problem(std::string_view address);

class Links {
public:
    explicit Links(Log* log = nullptr) : log_(log) {}
    virtual ~Links() = default;
    Links(const Links&) = delete;
    Links& operator=(const Links&) = delete;

    // A document the game placed itself (the privacy policy in the data folder) may be opened.
    void allow_document(std::filesystem::path file);
    void open(std::string_view address);

protected:
    // Hands a checked address to the system; never blocks the game's thread.
    virtual void launch(const std::string& address) = 0;
    Log* log() const { return log_; }

private:
    Log* log_;
    std::vector<std::filesystem::path> documents_;
};

} // namespace klipso

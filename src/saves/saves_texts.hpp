#pragma once
// The texts of content/saves.json: the statistics' and the backups' lines, the outcomes of a
// restore, an export or an import, and why an import was refused, in English and Polish.

#include "core/numbers.hpp"
#include "platform/content/json_reader.hpp"

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace klipso {

struct TwoLanguages {
    std::string english, polish;
    const std::string& in(Language language) const {
        return language == Language::English ? english : polish;
    }
};

struct SavesTexts {
    TwoLanguages time_played, count_of, backup_line, restore, no_backups, saved;
    std::map<std::string, TwoLanguages, std::less<>>
        outcomes; // restored, imported, exported, offered, choosing, failed
    std::map<std::string, TwoLanguages, std::less<>>
        refusals; // by SaveTextError::problem, and nothing

    // Throws ContentError naming the file and the text.
    static SavesTexts read(const JsonField& file);
    // The text for what a restore, an export or an import answered.
    const TwoLanguages& outcome(const std::string& what, const std::string& problem) const;
};

// `text` with each "{name}" replaced by its value.
std::string fill(std::string text,
                 std::initializer_list<std::pair<std::string_view, std::string>> values);

} // namespace klipso

/*
 * Loads the sentences about saved games as pairs of English and Polish, and picks and completes
 * them. read() copies the JSON fields into a SavesTexts, outcome() looks a pair up by the words an
 * operation answered with, and fill() puts values into the marked places of a string.
 */
#include "saves/saves_texts.hpp"

namespace klipso {

namespace {

TwoLanguages two(const JsonField& field) {
    field.only({"en", "pl"});
    return {field.at("en").string(), field.at("pl").string()};
}

std::map<std::string, TwoLanguages, std::less<>> table(const JsonField& field,
                                                       std::initializer_list<const char*> names) {
    std::map<std::string, TwoLanguages, std::less<>> out;
    for (const char* name : names)
        out[name] = two(field.at(name));
    return out;
}

} // namespace

SavesTexts SavesTexts::read(const JsonField& file) {
    file.only({"comment", "time_played", "count_of", "backup_line", "restore", "no_backups",
               "saved", "outcomes", "refusals"});
    SavesTexts t;
    t.time_played = two(file.at("time_played"));
    t.count_of = two(file.at("count_of"));
    t.backup_line = two(file.at("backup_line"));
    t.restore = two(file.at("restore"));
    t.no_backups = two(file.at("no_backups"));
    t.saved = two(file.at("saved"));
    t.outcomes = table(file.at("outcomes"),
                       {"restored", "imported", "exported", "offered", "choosing", "failed"});
    t.refusals = table(file.at("refusals"), {"nothing", "empty", "not_a_save", "format", "damaged",
                                             "type", "value", "twice"});
    return t;
}

// Unknown words still get a sentence: an unlisted problem falls back to "damaged", an unlisted
// outcome to "failed". Both keys must be in the maps, as read() ensures, or at() throws.
const TwoLanguages& SavesTexts::outcome(const std::string& what, const std::string& problem) const {
    if (what == "refused") {
        const auto it = refusals.find(problem);
        return it != refusals.end() ? it->second : refusals.at("damaged");
    }
    const auto it = outcomes.find(what);
    return it != outcomes.end() ? it->second : outcomes.at("failed");
}

std::string fill(std::string text,
                 std::initializer_list<std::pair<std::string_view, std::string>> values) {
    for (const auto& [name, value] : values) {
        const std::string mark = "{" + std::string(name) + "}";
        // The search goes on behind the inserted value, so a value that contains its own mark
        // cannot loop forever: with n = "{n}", "a{n}" is replaced once.
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

} // namespace klipso

/*
 * Reads the two-language text table, ties its rows to text objects of the scene by name, and keeps
 * the shown texts and flags in step with the saved language. The table is read and checked first;
 * language::create then matches it against the scene, and the frame methods write a text or a flag
 * when it differs from what is wanted. The saved setting is the one link between the parts:
 * click_language changes it, and both components pick it up in their next frame.
 */
#include "ui/language.hpp"

#include "core/keys.hpp"
#include "platform/content/content_error.hpp"
#include "platform/prefs/prefs.hpp"

#include <algorithm>
#include <map>

namespace klipso {

namespace {

constexpr const char* kTableFile = "content/language.json";
constexpr const char* kSceneFiles = "content/scenes/main";

// The seen map belongs to the caller and is shared by both lists, so an element given in
// "language" and again in "languagec1" is reported just like a repeat within one list.
std::vector<LanguageRow> read_rows(const JsonField& rows,
                                   std::map<std::string, std::string, std::less<>>& seen) {
    std::vector<LanguageRow> read;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const JsonField row = rows.at(i);
        row.only({"elements", "en", "pl"});
        LanguageRow r;
        const JsonField elements = row.at("elements");
        if (elements.size() == 0) elements.fail("names no element");
        for (std::size_t e = 0; e < elements.size(); ++e) {
            std::string name = elements.at(e).string();
            if (!is_element_name(name))
                elements.at(e).fail("\"" + name +
                                    "\" is not an element name (lower-case letters, digits, '_')");
            // emplace leaves an existing entry alone, so on a repeat it->second is still the path
            // of the first use, which the message names. The map holds its own copy of the name,
            // so the move below does not disturb it.
            if (auto [it, fresh] = seen.emplace(name, elements.at(e).path()); !fresh)
                elements.at(e).fail("\"" + name + "\" is given a text already at " + it->second);
            r.elements.push_back(std::move(name));
        }
        r.english = row.at("en").string();
        r.polish = row.at("pl").string();
        read.push_back(std::move(r));
    }
    return read;
}

std::string paths_of(const std::vector<SceneObject*>& objects) {
    std::string paths;
    for (const auto* o : objects)
        paths += (paths.empty() ? "" : ", ") + o->path();
    return paths;
}

} // namespace

bool is_element_name(std::string_view name) {
    // The empty check is needed because all_of is true for an empty range. "title_2" passes, while
    // "Title" and "title 2" do not.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

LanguageTable LanguageTable::read(const JsonField& file) {
    file.only({"comment", "flags", "language", "languagec1"});
    std::map<std::string, std::string, std::less<>> seen;
    LanguageTable table;
    const JsonField flags = file.at("flags");
    flags.only({"en", "pl"});
    table.english_flag.id = flags.at("en").string();
    table.polish_flag.id = flags.at("pl").string();
    table.language = read_rows(file.at("language"), seen);
    table.languagec1 = read_rows(file.at("languagec1"), seen);
    return table;
}

bool LanguageTable::names(std::string_view element) const {
    auto in = [&](const std::vector<LanguageRow>& rows) {
        return std::any_of(rows.begin(), rows.end(), [&](const LanguageRow& r) {
            return std::find(r.elements.begin(), r.elements.end(), element) != r.elements.end();
        });
    };
    return in(language) || in(languagec1);
}

std::vector<LanguageText> find_language_texts(Scene& scene, const LanguageTable& table) {
    std::map<std::string, std::vector<SceneObject*>, std::less<>> by_name;
    scene.visit([&](SceneObject& o) {
        // Objects without a text are collected too. They are harmless unless the table names them,
        // in which case the_one can say that the object exists but has no text.
        if (is_element_name(o.name)) by_name[o.name].push_back(&o);
    });
    // The scene's side first: a text named like an element that the table does not know.
    for (const auto& [name, objects] : by_name)
        for (const auto* o : objects)
            if (o->text && !table.names(name))
                throw ContentError(kSceneFiles, o->path(),
                                   "a text named in lower case is an interface text, but " +
                                       std::string(kTableFile) + " has no element \"" + name +
                                       "\"");

    // Finds the single object for an element. The count comes before the text check, so a second
    // object of the same name is an error even if it carries no text.
    auto the_one = [&](const std::string& element) -> TextElement* {
        auto it = by_name.find(element);
        if (it == by_name.end())
            throw ContentError(kTableFile, element,
                               "the main scene has no text object of this name");
        if (it->second.size() > 1)
            throw ContentError(
                kTableFile, element,
                "the main scene has " + std::to_string(it->second.size()) +
                    " objects of this name, one is allowed: " + paths_of(it->second));
        SceneObject* o = it->second.front();
        if (!o->text)
            throw ContentError(kTableFile, element, "the object " + o->path() + " has no text");
        return o->text.get();
    };
    // Each entry points at a row inside the table, so the table must outlive the result and its
    // row lists must not change meanwhile.
    std::vector<LanguageText> texts;
    for (const auto& row : table.language)
        for (const auto& element : row.elements)
            texts.push_back({the_one(element), &row});
    // These elements are checked but not returned: languagec1 writes its headings through pointers
    // of its own.
    for (const auto& row : table.languagec1)
        for (const auto& element : row.elements)
            the_one(element);
    return texts;
}

// --- language ----------------------------------------------------------------------------

void language::create() {
    if (table) texts = find_language_texts(scene(), *table);
    // The scene is drawn once before its first frame: in the player's language already, not in
    // the layout's English (or, for texts the layout leaves empty, blank).
    frame();
}

void language::frame() {
    // A missing setting counts as 0. A value that stands for no language leaves the texts and
    // flags as they are.
    const auto current = language_of(prefs().get_int(keys::jezyk, 0));
    if (!current) return;
    // The flags are handled before the early return below, so they are put right even in frames
    // that skip the texts.
    const Sprite& flag = *current == Language::English ? eng : pol;
    if (icon && !(icon->sprite == flag)) icon->sprite = flag;
    if (icon2 && !(icon2->sprite == flag)) icon2->sprite = flag;
    // Compared first: unchanged texts are not written, so nothing downstream redraws them. While
    // no element's text changed since they were put, none needs comparing.
    if (put_in_ == current && ElementText::changes() == changes_after_put_) return;
    for (const auto& t : texts) {
        const std::string& wanted = t.row->in(*current);
        if (t.text->text != wanted) t.text->text = wanted;
    }
    put_in_ = current;
    // Taken after the loop, so that changes counted while it wrote are included. If the count went
    // from 10 to 13 here, storing 10 would make the next frame compare everything again for
    // nothing.
    changes_after_put_ = ElementText::changes();
}

// Switches 0 to 1 and 1 to 0 and leaves any other value alone. The setting is read once, before
// either branch, so a press cannot switch twice. The button's flag changes at once; the second
// flag and the texts follow in the next frame.
void language::click_language() {
    const std::int32_t current = prefs().get_int(keys::jezyk, 0);
    if (current == 0) {
        prefs().set_int(keys::jezyk, 1);
        if (icon) icon->sprite = pol;
    } else if (current == 1) {
        prefs().set_int(keys::jezyk, 0);
        if (icon) icon->sprite = eng;
    }
}

// --- languagec1 --------------------------------------------------------------------------

void languagec1::frame() {
    const auto current = language_of(prefs().get_int(keys::jezyk, 0));
    if (!current) return;
    // Either pointer may be null, in which case that heading is skipped and the other is still
    // written. With two texts, comparing them each frame is cheap enough to do without the change
    // count that language keeps.
    const auto put = [current](TextElement* text, const LanguageRow* row) {
        if (!text || !row) return;
        const std::string& wanted = row->in(*current);
        if (text->text != wanted) text->text = wanted;
    };
    put(gratulacje, gratulacje_row);
    put(otrzymujesz, otrzymujesz_row);
}

} // namespace klipso

#pragma once
// The interface texts in English and Polish. `language` puts the texts of the saved language on
// their elements on every frame, shows the language's flag and switches the language;
// `languagec1` does the same for the two headings of the level-up panel. The texts come from
// content/language.json, by element: a text object of the main scene named like the element.

#include "core/numbers.hpp"
#include "platform/content/json_reader.hpp"
#include "platform/scene/scene.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klipso {

// One row of the table: the elements that show the same text, and that text in each language.
struct LanguageRow {
    std::vector<std::string> elements;
    std::string english;
    std::string polish;
    const std::string& in(Language language) const {
        return language == Language::English ? english : polish;
    }
};

struct LanguageTable {
    Sprite english_flag;
    Sprite polish_flag;
    std::vector<LanguageRow> language;   // the texts of `language`
    std::vector<LanguageRow> languagec1; // the level-up headings

    // Throws ContentError naming the file and the row.
    static LanguageTable read(const JsonField& file);
    bool names(std::string_view element) const;
};

// A text object named in lower-case letters, digits and '_' only is an interface text: its name
// must be an element of the table, and every element must be such an object, exactly once.
bool is_element_name(std::string_view name);

// One text element and the row it shows.
struct LanguageText {
    TextElement* text;
    const LanguageRow* row;
};

class language final : public Component {
public:
    Sprite pol;
    Sprite eng;
    Image* icon = nullptr;           // the flag on the language button
    Image* icon2 = nullptr;          // a second flag of the current language
    std::vector<LanguageText> texts; // the 120 elements, found when the scene starts

    // Finds the elements of the table in the scene once every module has built its objects, and
    // checks that the scene and the table name the same ones.
    const LanguageTable* table = nullptr;
    void create() override;
    void frame() override;
    void click_language();

private:
    // The language the texts were last put in, and the count of text changes right after: while
    // both hold, every element still shows its text.
    std::optional<Language> put_in_;
    std::uint64_t changes_after_put_ = 0;
};

class languagec1 final : public Component {
public:
    TextElement* gratulacje = nullptr;
    TextElement* otrzymujesz = nullptr;
    const LanguageRow* gratulacje_row = nullptr;
    const LanguageRow* otrzymujesz_row = nullptr;

    void frame() override;
};

// The element texts of `table.language` in `scene`, checked both ways; throws ContentError.
std::vector<LanguageText> find_language_texts(Scene& scene, const LanguageTable& table);

} // namespace klipso

#pragma once
// The settings' panels of the saved game: the statistics, the backups with a Restore button
// each, Export and Import; and the small "Saved" mark that shows once the save following a
// purchase or a level-up has gone out (not for the flushes in between).

#include "platform/prefs/backup_shelf.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/save_keeping.hpp"
#include "saves/saves_texts.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace klipso {

class Click;

class StatisticsPanel final : public Component {
public:
    const SavesTexts* texts = nullptr;
    std::int32_t shop_tubers = 0;
    TextElement* time_played = nullptr;
    TextElement* taps = nullptr;
    TextElement* coins_earned = nullptr;
    TextElement* coins_spent = nullptr;
    TextElement* crates_opened = nullptr;
    TextElement* items_found = nullptr;
    TextElement* tubers_owned = nullptr;
    TextElement* best_level = nullptr;
    TextElement* first_played = nullptr;

    void frame() override;
};

class SavesPanel final : public Component {
public:
    static constexpr std::size_t kRows = BackupShelf::kKept;
    struct Row {
        SceneObject* object = nullptr;
        TextElement* line = nullptr;
        TextElement* restore_caption = nullptr;
    };
    const SavesTexts* texts = nullptr;
    SceneObject* panel = nullptr;
    std::array<Row, kRows> rows{};
    TextElement* none = nullptr;    // said while there is no backup
    TextElement* message = nullptr; // what the last export or import did

    void open();
    void close();
    void restore(std::size_t row);
    void export_save();
    void import_save();
    void frame() override;

private:
    SaveKeeping& keeping() const { return *runtime().save_keeping; }
    std::vector<Backup> shown_;
    std::optional<KeepingOutcome> last_;
};

// What replaced the game (a restore, an import) is a sentence: it gets a card of its own at the
// top of the screen when the scene starts on the new game, where the small mark could only
// shrink it out of reading.
class SavedMark final : public Component {
public:
    static constexpr float kShown = 1.5f;
    static constexpr float kNoticeShown = 5.0f;
    const SavesTexts* texts = nullptr;
    Click* click = nullptr;
    SceneObject* mark = nullptr;
    TextElement* text = nullptr;
    SceneObject* notice_card = nullptr;
    TextElement* notice_text = nullptr;

    void create() override;
    void frame() override;
    bool showing() const { return left_ > 0.0f; }

private:
    void count_down(float& left, SceneObject* shown);
    bool armed_ = false;
    std::uint64_t flushes_when_armed_ = 0;
    std::int32_t last_level_ = 0;
    float last_gold_ = 0.0f;
    bool started_ = false;
    float left_ = 0.0f;
    float notice_left_ = 0.0f;
    std::optional<KeepingOutcome> notice_;
};

} // namespace klipso

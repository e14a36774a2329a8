#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class ToggleChip;
class WrappingRowLayout;

// One chip of a ChoiceChipRow.
template <typename Value>
struct ChoiceChipOption {
    Value value;
    QString label;
    std::optional<int> count;  // shown as " (<count>)" after the label
    QString key{};             // the chip's object name, when not empty
};

// A chip's text: the label, then " (<count>)" when it has a count.
QString choiceChipText(const QString& label, std::optional<int> count);

// What one chip of a ChoiceChipStrip shows: its text, and its object name
// when `key` is not empty.
struct ChoiceChipFace {
    QString text;
    QString key;
};

// The chips of a ChoiceChipRow, by position; the typed row maps positions to
// values.
class ChoiceChipStrip : public QWidget {
    Q_OBJECT
public:
    explicit ChoiceChipStrip(QWidget* parent = nullptr);

    // Shows one chip per face, left to right and wrapped onto further lines,
    // the one at `selected` shown as chosen. With `onTap` set, a tap on any
    // chip (the chosen one too) calls it with the chip's position; without it
    // the chips do not react. While the number of chips stays the same the
    // chips already shown are updated in place, so the one with the keyboard
    // keeps it across redraws.
    void showChips(const std::vector<ChoiceChipFace>& faces, std::optional<std::size_t> selected,
                   std::function<void(std::size_t)> onTap);
    std::vector<ToggleChip*> chips() const { return chips_; }

private:
    void restyle();
    void tapped(std::size_t index);

    WrappingRowLayout* layout_;
    std::vector<ToggleChip*> chips_;
    std::function<void(std::size_t)> onTap_;
};

// A row of chips for choosing one of a few values. It holds no choice of its
// own: the owner keeps the current value and calls setRow when it changes.
template <typename Value>
class ChoiceChipRow : public ChoiceChipStrip {
public:
    struct Config {
        std::vector<ChoiceChipOption<Value>> options;
        std::optional<Value> current;  // no chip is chosen when no option has it
        std::function<void(const Value&)> onChanged;
        bool enabled = true;
    };

    explicit ChoiceChipRow(Config config, QWidget* parent = nullptr) : ChoiceChipStrip(parent) {
        setRow(std::move(config));
    }

    void setRow(Config config) {
        config_ = std::move(config);
        std::vector<ChoiceChipFace> faces;
        std::optional<std::size_t> selected;
        for (std::size_t index = 0; index < config_.options.size(); ++index) {
            const ChoiceChipOption<Value>& option = config_.options[index];
            faces.push_back({choiceChipText(option.label, option.count), option.key});
            if (!selected && config_.current && option.value == *config_.current) selected = index;
        }
        std::function<void(std::size_t)> onTap;
        if (config_.enabled && config_.onChanged) {
            onTap = [this](std::size_t index) {
                // A copy: the callback may well call setRow.
                const Value value = config_.options.at(index).value;
                const auto changed = config_.onChanged;
                changed(value);
            };
        }
        showChips(faces, selected, std::move(onTap));
    }

private:
    Config config_;
};

}  // namespace vlx

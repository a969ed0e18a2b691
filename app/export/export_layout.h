#pragma once

#include "dialects/dialect.h"

#include <QString>

#include <optional>
#include <span>

class QComboBox;

namespace pemra {

// The byte layouts as the dialogs offer them: the dialect's own first, then each layout, with
// the name the command line gives it (kept in the settings).
struct LayoutChoice {
    const char* key;    // as --order takes it; "" for the dialect's own
    const char* text;   // UTF-8
    std::optional<ByteOrder> order;
};
std::span<const LayoutChoice> LayoutChoices();

// Fills the combo box with the layouts; the item data is the key.
void AddLayoutChoices(QComboBox* combo);
// Fills it with the dialects that have a writer (readers false) or a reader (true); the item
// data is the dialect's name, its summary the tooltip.
void AddDialectChoices(QComboBox* combo, std::span<const Dialect> dialects, bool readers);
// Chooses the item whose data is key, when there is one.
void ChooseByKey(QComboBox* combo, const QString& key);

std::optional<ByteOrder> ChosenOrder(const QComboBox* combo);
const Dialect* ChosenDialect(const QComboBox* combo, std::span<const Dialect> dialects);

}  // namespace pemra

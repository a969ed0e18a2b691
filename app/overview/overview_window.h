#pragma once

#include "glyph_blocks.h"

#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

class QLabel;
class QListView;
class QSpinBox;

namespace pemra {

class GlyphCellDelegate;
class GlyphListModel;
class TextPreview;

// The tool window "Prehľad znakov": every part of the code listing in listing order, glyphs as
// pictures with their names and offsets, runs of other lines as marked gaps, and the text
// preview below. It draws only the cells in sight, so 100 000 glyphs scroll as smoothly as ten.
class OverviewWindow : public QWidget, private GlyphReaderObserver {
    Q_OBJECT

public:
    OverviewWindow(GlyphReader& reader, QWidget* parent);
    ~OverviewWindow() override;

    QListView* List() const { return m_list; }
    TextPreview* Preview() const { return m_preview; }
    // Marks the glyph being edited and scrolls to it; nothing marks none.
    void ShowPicked(std::optional<std::size_t> part);
    // The parts selected (a glyph or a gap each), ascending.
    std::vector<std::size_t> SelectedParts() const;
    // Selects these parts (ascending), the first of them current and in sight; nothing selects none.
    void SelectParts(const std::vector<std::size_t>& parts);

signals:
    // A click on a glyph, or Enter on it.
    void GlyphChosen(std::size_t part);
    // Glyphs dragged inside the overview and dropped before a part (PartCount() for the end).
    void MoveRequested(std::vector<std::size_t> parts, std::size_t beforePart);
    // Page Up (-1) or Page Down (+1) in the list: the previous or next glyph.
    void StepRequested(int step);
    // The selection changed.
    void SelectionChanged();
    void Hidden();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PartsChanged(std::size_t first, std::size_t removed, std::size_t inserted) override;
    void PartsReset() override;
    void Choose(const QModelIndex& index);
    void ApplyScale();
    void ShowCounts();

    GlyphReader& m_reader;
    GlyphListModel* m_model = nullptr;
    GlyphCellDelegate* m_delegate = nullptr;
    QListView* m_list = nullptr;
    QSpinBox* m_scale = nullptr;
    QLabel* m_counts = nullptr;
    TextPreview* m_preview = nullptr;
};

}  // namespace pemra

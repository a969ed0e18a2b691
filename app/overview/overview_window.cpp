/*
 * Puts a list of the reader's parts, a scale box, counts and a text preview into a tool window,
 * and turns what the user does in the list into signals; it changes no listing itself. Clicks and
 * Enter leave as GlyphChosen, page keys as StepRequested and drops as MoveRequested, while
 * ShowPicked and SelectParts let callers set the selection from outside. A row of the model and a
 * part of the reader have the same number, so the two are cast into each other without a look-up.
 * The window observes the reader from its constructor to its destructor to keep the counts
 * current.
 */
#include "overview_window.h"

#include "glyph_cell_delegate.h"
#include "glyph_list_model.h"
#include "overview_list.h"
#include "text_preview.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHideEvent>
#include <QLabel>
#include <QListView>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace pemra {

OverviewWindow::OverviewWindow(GlyphReader& reader, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_reader(reader)
{
    setObjectName("PrehladZnakov");
    setWindowTitle(QString::fromUtf8("Prehľad znakov"));

    m_model = new GlyphListModel(reader, this);
    m_delegate = new GlyphCellDelegate(*m_model, this);

    m_list = new OverviewList(this);
    m_list->setObjectName("ListView_znaky");
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Several glyphs are selected for the font operations, as a list view selects them.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Glyphs dragged inside the list move there; the model hands the move to the window.
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setDragDropOverwriteMode(false);
    // The font operations, which the window adds to the list.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The list has the focus and gets the page keys first, so they must be caught here, before it
    // scrolls with them.
    m_list->installEventFilter(this);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    auto* scaleLabel = new QLabel(QString::fromUtf8("&Zväčšenie:"), this);
    m_scale = new QSpinBox(this);
    m_scale->setObjectName("SpinBox_zvacsenie");
    m_scale->setRange(1, 8);
    m_scale->setValue(3);
    m_scale->setSuffix(QString::fromUtf8(" ×"));
    m_scale->setToolTip(QString::fromUtf8("Pixely na jeden bod znaku"));
    scaleLabel->setBuddy(m_scale);
    m_counts = new QLabel(this);
    m_counts->setObjectName("Label_pocet");

    m_preview = new TextPreview(reader, this);

    auto* top = new QHBoxLayout;
    top->addWidget(m_counts, 1);
    top->addWidget(scaleLabel);
    top->addWidget(m_scale);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_preview);

    m_model->SetMoveHandler([this](std::vector<std::size_t> rows, std::size_t before) {
        emit MoveRequested(std::move(rows), before);
    });
    // This has to come after setModel(), which gives the view a new selection model; a connection
    // made earlier would watch the old one.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OverviewWindow::SelectionChanged);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        // A click that adds to or extends the selection selects; a plain click picks up.
        if (QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
            return;
        Choose(index);
    });
    connect(m_list, &QListView::activated, this, &OverviewWindow::Choose);
    connect(m_scale, &QSpinBox::valueChanged, this, &OverviewWindow::ApplyScale);

    // Both run once by hand: the scale was set before its signal was connected, and the counts are
    // otherwise written only when the reader reports a change.
    ApplyScale();
    ShowCounts();
    m_reader.AddObserver(this);
    resize(560, 520);
}

OverviewWindow::~OverviewWindow()
{
    // The reader is held by reference and can outlive the window, so it must stop calling it from
    // here on.
    m_reader.RemoveObserver(this);
}

void OverviewWindow::ShowPicked(std::optional<std::size_t> part)
{
    // A part without a row counts as nothing picked: with 10 rows, part 9 is marked and part 10
    // clears the selection.
    if (!part || *part >= static_cast<std::size_t>(m_model->rowCount())) {
        m_list->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(static_cast<int>(*part));
    // Moves the current index along with the selection, so that arrow keys and Shift clicks go on
    // from this glyph.
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index);
}

std::vector<std::size_t> OverviewWindow::SelectedParts() const
{
    std::vector<std::size_t> parts;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes()) {
        if (index.isValid() && index.row() < m_model->rowCount())
            parts.push_back(static_cast<std::size_t>(index.row()));
    }
    // Qt gives the selected indexes unsorted, while FontViewCommands takes front() as the earliest
    // part selected.
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    return parts;
}

void OverviewWindow::SelectParts(const std::vector<std::size_t>& parts)
{
    QItemSelectionModel* selection = m_list->selectionModel();
    const auto rows = static_cast<std::size_t>(m_model->rowCount());
    // Consecutive parts make one range: a paste of 100 000 glyphs selects one.
    QItemSelection chosen;
    std::optional<QModelIndex> first;
    for (std::size_t i = 0; i < parts.size();) {
        // Finds the end of a run of consecutive parts: for {2, 3, 4, 7} the first run ends at 3
        // and selects rows 2 to 4, the second selects row 7 alone.
        std::size_t end = i + 1;
        while (end < parts.size() && parts[end] == parts[end - 1] + 1)
            ++end;
        // The parts ascend, so the last of a run is its largest and this one test covers the run.
        // A run that reaches past the last row is left out whole.
        if (parts[end - 1] < rows) {
            const QModelIndex top = m_model->index(static_cast<int>(parts[i]));
            chosen.select(top, m_model->index(static_cast<int>(parts[end - 1])));
            if (!first)
                first = top;
        }
        i = end;
    }
    if (!first) {
        selection->clearSelection();
        return;
    }
    // NoUpdate moves the current index alone; the selection is then replaced in one call, so that
    // SelectionChanged does not go out for a state in between.
    selection->setCurrentIndex(*first, QItemSelectionModel::NoUpdate);
    selection->select(chosen, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(*first);
}

bool OverviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Page keys of the numeric keypad carry the keypad flag, so it is masked out. With Shift
        // or Ctrl the key passes on to the list, which extends or moves its selection as usual.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
            emit StepRequested(key->key() == Qt::Key_PageUp ? -1 : 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OverviewWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised, and does
    // not count as closing the overview.
    if (!event->spontaneous())
        emit Hidden();
}

void OverviewWindow::PartsChanged(std::size_t, std::size_t, std::size_t)
{
    ShowCounts();
}

void OverviewWindow::PartsReset()
{
    ShowCounts();
}

void OverviewWindow::Choose(const QModelIndex& index)
{
    const ListingPart* part = m_model->Part(index);
    // A gap has no glyph to pick up, so choosing one does nothing.
    if (part && part->glyph)
        emit GlyphChosen(static_cast<std::size_t>(index.row()));
}

void OverviewWindow::ApplyScale()
{
    // The delegate needs the new scale first, since CellSize() is asked for right after it.
    m_delegate->SetScale(m_scale->value());
    // The grid size makes the view lay the cells out anew at the new size.
    m_list->setGridSize(m_delegate->CellSize(m_list->font()));
}

void OverviewWindow::ShowCounts()
{
    const std::size_t glyphs = m_reader.GlyphCount();
    // Parts are glyphs and gaps together, so what is not a glyph is a gap: 12 parts with 9 glyphs
    // leave 3.
    const std::size_t gaps = m_reader.PartCount() - glyphs;
    QString text = QString::fromUtf8("Znakov: %1").arg(glyphs);
    if (gaps > 0)
        text += QString::fromUtf8(", miest, kde výpis nie je znak: %1").arg(gaps);
    m_counts->setText(text);
}

}  // namespace pemra

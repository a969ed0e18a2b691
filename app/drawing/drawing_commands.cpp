/*
 * Turns mouse strokes and menu actions into changes of the editor's pattern, grouped into undo
 * steps. During a stroke the painter's signals open a step in the history, change dots through
 * PaintDots and close the step. A transform instead goes through the two callbacks handed in by
 * the window. Both paths edit a copy of the pattern and store it only if it differs.
 */
#include "drawing_commands.h"

#include "dot_painting.h"
#include "edit_history.h"
#include "editor_state.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace pemra {

namespace {

// A command's text as a step's name: without its key's "&".
QString StepName(const QAction* action)
{
    QString text = action->text();
    return text.remove(QLatin1Char('&'));
}

}  // namespace

// The stroke handlers hold the history by reference, so it must outlive this object, as the state
// must.
DrawingCommands::DrawingCommands(EditorState& state, EditHistory& history, DotPainter& painter,
                                 std::vector<Transform> transforms, QAction* clearGrid,
                                 std::function<void(const QString&, const std::function<void()>&)> recordStep,
                                 std::function<void(const std::function<void()>&)> runHandler, QWidget* window)
    : QObject(window), m_state(state), m_transforms(std::move(transforms)), m_clearGrid(clearGrid),
      m_recordStep(std::move(recordStep)), m_runHandler(std::move(runHandler)), m_window(window)
{
    for (const Transform& entry : m_transforms) {
        QAction* action = entry.action;
        // The step's name is read when the action fires, so it follows a later change of the
        // action's text.
        connect(action, &QAction::triggered, this,
                [this, action, transform = entry.transform] { ApplyTransform(transform, StepName(action)); });
    }
    // A stroke is one step from pressing the button to releasing it.
    connect(&painter, &DotPainter::StrokeStarted, this, [&history] { history.Begin(); });
    connect(&painter, &DotPainter::DotsPainted, this, &DrawingCommands::PaintDots);
    connect(&painter, &DotPainter::StrokeEnded, this, [&history] { history.End(QString::fromUtf8("Kreslenie")); });
    connect(&painter, &DotPainter::MenuRequested, this, &DrawingCommands::ShowPreviewMenu);
}

void DrawingCommands::OfferMenuOn(QWidget* widget)
{
    // With this policy Qt emits a signal in the widget's own coordinates, hence the mapping to
    // global ones.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this,
            [this, widget](QPoint place) { ShowPreviewMenu(widget->mapToGlobal(place)); });
}

void DrawingCommands::PaintDots(const QList<int>& dots, bool on)
{
    GlyphPattern pattern = m_state.Pattern();
    for (int dot : dots)
        pattern.SetCell(dot, on);
    if (!(pattern == m_state.Pattern()))
        m_state.SetPattern(pattern);
}

void DrawingCommands::ApplyTransform(GridTransform transform, const QString& text)
{
    // The lambdas refer to this call's parameters, so both callbacks must run them before
    // returning.
    m_runHandler([&] {
        m_recordStep(text, [&] {
            const GlyphPattern pattern = Transformed(m_state.Pattern(), transform);
            if (!(pattern == m_state.Pattern()))
                m_state.SetPattern(pattern);
        });
    });
}

void DrawingCommands::ShowPreviewMenu(QPoint globalPosition)
{
    // Made on first use, from the same commands as the menu bar's.
    if (!m_previewMenu) {
        // The window owns the menu, and the menu shares its actions, so their text and enabled
        // state stay in step with the menu bar.
        m_previewMenu = new QMenu(m_window);
        m_previewMenu->setObjectName("PreviewMenu");
        for (const Transform& entry : m_transforms)
            m_previewMenu->addAction(entry.action);
        m_previewMenu->addSeparator();
        m_previewMenu->addAction(m_clearGrid);
    }
    m_previewMenu->popup(globalPosition);
}

}  // namespace pemra

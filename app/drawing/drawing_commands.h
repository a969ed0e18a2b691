#pragma once

#include "glyph_transforms.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace pemra {

class DotPainter;
class EditHistory;
class EditorState;

// The commands that change the drawing as a whole: a stroke on the large preview (one step
// from pressing the button to releasing it), the grid transforms, each one step, and the
// preview's context menu of the transforms and "Vyčisti pole".
class DrawingCommands : public QObject {
public:
    struct Transform {
        QAction* action;
        GridTransform transform;
    };

    // recordStep and runHandler are the window's; clearGrid ends the preview's menu.
    DrawingCommands(EditorState& state, EditHistory& history, DotPainter& painter, std::vector<Transform> transforms,
                    QAction* clearGrid, std::function<void(const QString&, const std::function<void()>&)> recordStep,
                    std::function<void(const std::function<void()>&)> runHandler, QWidget* window);

    // The widget opens the preview's menu too, on a right click, the menu key or Shift+F10.
    void OfferMenuOn(QWidget* widget);

private:
    void PaintDots(const QList<int>& dots, bool on);
    void ApplyTransform(GridTransform transform, const QString& text);
    void ShowPreviewMenu(QPoint globalPosition);

    EditorState& m_state;
    std::vector<Transform> m_transforms;
    QAction* m_clearGrid;
    std::function<void(const QString&, const std::function<void()>&)> m_recordStep;
    std::function<void(const std::function<void()>&)> m_runHandler;
    QWidget* m_window;
    QMenu* m_previewMenu = nullptr;
};

}  // namespace pemra

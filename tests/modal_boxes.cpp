/*
 * Answers modal dialogs from timer events, which keep arriving while a dialog's own event loop
 * blocks the test. Polling finds the active modal widget, marks it as handled and defers the
 * answer to a separate event. Message boxes are recorded and then clicked, other dialogs go to the
 * handler if one is set. Hiding a dialog clears its mark.
 */
#include "modal_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace pemra::test {

ModalBoxes::ModalBoxes(QStringList answers) : m_answers(std::move(answers))
{
    connect(&m_timer, &QTimer::timeout, this, &ModalBoxes::Poll);
    m_timer.start(5);
}

QStringList ModalBoxes::Texts() const
{
    QStringList texts;
    for (const SeenBox& box : m_seen)
        texts << box.text;
    return texts;
}

bool ModalBoxes::eventFilter(QObject* watched, QEvent* event)
{
    // A dialog that closed may open again (the file dialogs are kept); it is answered anew then.
    if (event->type() == QEvent::Hide)
        std::erase(m_handled, watched);
    return false;
}

void ModalBoxes::Poll()
{
    // A QPointer turns null when its widget is destroyed; such entries are dropped here.
    std::erase_if(m_handled, [](const QPointer<QWidget>& widget) { return !widget; });
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (std::find(m_handled.begin(), m_handled.end(), modal) != m_handled.end())
        return;
    // Marked before the answer runs, so a poll 5 ms later does not answer the same dialog twice.
    m_handled.emplace_back(modal);
    modal->installEventFilter(this);

    // Answered from a fresh timer event: answering may open the next modal box, and this
    // timer cannot fire again while its own handler is still running.
    QTimer::singleShot(0, this, [this, modal = QPointer<QWidget>(modal)] {
        // The dialog may have been destroyed between the poll and this event.
        if (modal)
            Answer(modal);
    });
}

void ModalBoxes::Answer(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
        if (m_otherDialog)
            m_otherDialog(modal);
        return;
    }
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    QAbstractButton* press = box->escapeButton();
    // Each message box uses up one answer, even when no button matches it and the escape button
    // stays chosen.
    const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    for (QAbstractButton* button : box->buttons()) {
        seen.labels << button->text();
        seen.buttons << QString(button->text()).remove('&');
        if (button->text() == answer || seen.buttons.back() == QString(answer).remove('&'))
            press = button;
    }
    if (!press && box->buttons().size() == 1)
        press = box->buttons().front();
    const QRect screen = box->screen()->availableGeometry();
    // Allows 2 pixels in x and y together, so a centre off by (1, 1) still counts.
    seen.centredOnScreen = (box->frameGeometry().center() - screen.center()).manhattanLength() <= 2;
    // Recorded before the click, which may close the box or open the next one.
    m_seen.push_back(seen);
    if (!press) {
        ADD_FAILURE() << "no button to answer \"" << seen.text.toStdString() << '"';
        // Closes the box all the same, so the test fails instead of hanging in it.
        box->reject();
        return;
    }
    QTest::mouseClick(press, Qt::LeftButton);
}

}  // namespace pemra::test

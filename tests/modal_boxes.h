#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

namespace pemra::test {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;  // without their mnemonic marks
    QStringList labels;   // as they are, with them
    bool centredOnScreen = false;
};

// Watches for modal boxes while it lives: each message box is recorded while it is open and
// answered by clicking a button (the next of the given answers, else its only or escape button).
// An answer names a button with or without its mnemonic mark.
// Other modal dialogs (the file dialogs) go to the given handler.
class ModalBoxes : public QObject {
public:
    explicit ModalBoxes(QStringList answers = {});

    void OnOtherDialog(std::function<void(QWidget*)> handler) { m_otherDialog = std::move(handler); }
    const std::vector<SeenBox>& Seen() const { return m_seen; }
    QStringList Texts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Poll();
    void Answer(QWidget* modal);

    QTimer m_timer;
    QStringList m_answers;
    std::vector<SeenBox> m_seen;
    std::vector<QPointer<QWidget>> m_handled;
    std::function<void(QWidget*)> m_otherDialog;
};

}  // namespace pemra::test

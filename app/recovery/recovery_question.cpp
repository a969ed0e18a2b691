#include "recovery_question.h"

#include "cp1250.h"
#include "slovak_counts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace pemra {

namespace {

// Lets Escape and the window's close button close a message box without a button clicked.
class CloseWithoutAnswer : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
        if (box && (escape || event->type() == QEvent::Close)) {
            box->reject();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QString RecoveredWorkSummary(const RecoveredWork& work)
{
    const std::size_t count = work.GlyphCount();
    QString summary = QString::fromStdString(SlovakCountText(static_cast<std::int64_t>(count), kGlyphNoun));
    const Text last = work.LastGlyph();
    if (count > 0 && !last.empty())
        summary += QString::fromUtf8(", posledný: ") + DecodeCp1250(last);
    return summary;
}

RecoveryAnswer AskRestoreWork(const RecoveredWork& work, QWidget* parent, RecoveredEnd end)
{
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                    QString::fromUtf8("Editor sa minule neukončil riadne. Obnoviť prácu, ktorá nebola uložená?"),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("RecoveryQuestion"));
    QString summary = RecoveredWorkSummary(work);
    if (end == RecoveredEnd::LastChangeMayBeMissing)
        summary += QString::fromUtf8("\nPosledná zmena môže chýbať: jej zápis sa nedokončil.");
    box.setInformativeText(summary);
    QPushButton* restore = box.addButton(QString::fromUtf8("Obnoviť"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QString::fromUtf8("Zahodiť"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    // Escape and closing the box answer neither. A box without an escape button swallows
    // both, and neither button may be the escape: each would be an answer.
    CloseWithoutAnswer closing;
    box.installEventFilter(&closing);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (box.clickedButton() == restore)
        return RecoveryAnswer::Restore;
    if (box.clickedButton() == discard)
        return RecoveryAnswer::Discard;
    return RecoveryAnswer::Later;
}

}  // namespace pemra

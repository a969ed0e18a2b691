#include "recovery_question.h"

#include "cp1250.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace pemra {

QString RecoveredWorkSummary(const RecoveredWork& work)
{
    const std::size_t count = work.GlyphCount();
    // Slovak counts: 1 znak, 2 to 4 znaky, 0 and 5 or more znakov.
    const char* noun = count == 1 ? "znak" : (count >= 2 && count <= 4) ? "znaky" : "znakov";
    QString summary = QStringLiteral("%1 %2").arg(count).arg(QLatin1String(noun));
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
    // Escape and closing the box answer neither: a button of their own that is never shown,
    // since a box without an escape button can be neither escaped nor closed.
    QPushButton* later = box.addButton(QString::fromUtf8("Neskôr"), QMessageBox::RejectRole);
    later->hide();
    box.setEscapeButton(later);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (box.clickedButton() == restore)
        return RecoveryAnswer::Restore;
    if (box.clickedButton() == discard)
        return RecoveryAnswer::Discard;
    return RecoveryAnswer::Later;
}

}  // namespace pemra

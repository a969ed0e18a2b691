#include "message_boxes.h"

#include "deferred_icon_style.h"
#include "qt_translation.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QThreadPool>

namespace pemra {

namespace {

// Without a parent a dialog is centred on the screen rather than on the window.
void ShowModalBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    FitCaption(box);
    box.exec();
}

}  // namespace

QString ApplicationTitle()
{
    return QCoreApplication::applicationName();
}

void FitCaption(QMessageBox& box)
{
    // Window managers draw captions in a bold font, often larger than the box's own, beside
    // an icon and three buttons of their own.
    QFont captionFont = box.font();
    captionFont.setBold(true);
    const int caption = QFontMetrics(captionFont).horizontalAdvance(box.windowTitle());
    const int width = caption * 13 / 10 + 160;
    // A message box sizes itself to its layout's minimum width, so a spacer across the whole
    // layout holds it open.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
}

void InitialiseApplication()
{
    // Set as the application's name, not its display name: Qt would append a display name
    // to the window's own caption.
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    // Lets the desktop match the window with the editor's menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PEMRA_APP_ID));
    // The editor speaks Slovak; so do Qt's dialogs and menus, whatever the locale.
    InstallQtTranslation();
    DeferStandardIcons();
    // The editor's pictures are small. Qt's raster engine would hand every few dozen lines of
    // a tall gradient (a scroll bar's groove) to a thread of the pool, threads that gain
    // nothing at this size and each cost memory; one does it all.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

void ShowNotice(const QString& text)
{
    ShowModalBox(QMessageBox::NoIcon, text);
}

QString ErrorBoxText(const QString& text)
{
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void ShowErrorBox(const QString& text)
{
    ShowModalBox(QMessageBox::Critical, ErrorBoxText(text));
}

void ShowAboutBox(QWidget* parent)
{
    const QString text = QString::fromUtf8("<p><b>Pemra Editor Znakov</b> %1</p>"
                                           "<p>Navrhuje znaky 5 × 8 bodového displeja a robí z nich zdrojový kód "
                                           "v assembleri PIC: tabuľku RETLW s jedným bajtom na stĺpec "
                                           "a symbol OFFSET_ s posunom každého znaku.</p>"
                                           "<p>Qt %2</p>")
                             .arg(QStringLiteral(PEMRA_VERSION), QString::fromLatin1(qVersion()));
    QMessageBox::about(parent, QString::fromUtf8("O programe"), text);
}

UnsavedGlyphsAnswer AskAboutUnsavedGlyphs(UnsavedGlyphsOccasion occasion)
{
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(),
                    QString::fromUtf8("Vygenerované znaky ešte nie sú uložené do súboru."));
    box.setObjectName("UnsavedGlyphsQuestion");
    box.setInformativeText(occasion == UnsavedGlyphsOccasion::Close
                               ? QString::fromUtf8("Uložiť ich pred zatvorením editora?")
                               : QString::fromUtf8("Uložiť ich pred načítaním iného súboru?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.button(QMessageBox::Save)->setText(QString::fromUtf8("&Uložiť…"));
    box.button(QMessageBox::Discard)->setText(QString::fromUtf8("&Neukladať"));
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("&Zrušiť"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowModality(Qt::ApplicationModal);
    FitCaption(box);
    switch (box.exec()) {
    case QMessageBox::Save:
        return UnsavedGlyphsAnswer::SaveFirst;
    case QMessageBox::Discard:
        return UnsavedGlyphsAnswer::Discard;
    default:
        return UnsavedGlyphsAnswer::Cancel;
    }
}

PickedNameAnswer AskAboutPickedName(const PickedNameQuestion& question)
{
    QMessageBox box(QMessageBox::Question, ApplicationTitle(),
                    QString::fromUtf8("Znak %1 (offset %2) je vybraný na úpravu. Nahradiť ho novou kresbou?")
                        .arg(question.name)
                        .arg(question.offset));
    box.setObjectName("PickedNameQuestion");
    box.setInformativeText(
        question.mayAdd
            ? QString::fromUtf8("Nový znak s rovnakým názvom by sa v assembleri nepreložil: jeho symbol OFFSET_ by bol "
                                "definovaný dvakrát.")
            : QString::fromUtf8("Nový znak s rovnakým názvom Generuj nepridá: je to posledný vygenerovaný znak."));
    QPushButton* replace = box.addButton(QString::fromUtf8("Na&hradiť"), QMessageBox::AcceptRole);
    QPushButton* add = question.mayAdd ? box.addButton(QString::fromUtf8("&Pridať nový"), QMessageBox::DestructiveRole)
                                       : nullptr;
    QPushButton* cancel = box.addButton(QString::fromUtf8("&Zrušiť"), QMessageBox::RejectRole);
    box.setDefaultButton(replace);
    box.setEscapeButton(cancel);
    box.setWindowModality(Qt::ApplicationModal);
    FitCaption(box);
    box.exec();
    if (box.clickedButton() == replace)
        return PickedNameAnswer::Replace;
    if (add && box.clickedButton() == add)
        return PickedNameAnswer::AddNew;
    return PickedNameAnswer::Cancel;
}

}  // namespace pemra

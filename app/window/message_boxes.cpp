#include "message_boxes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace pemra {

namespace {

QString Title()
{
    return QCoreApplication::applicationName();
}

// Without a parent a dialog is centred on the screen rather than on the window.
void ShowModalBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, Title(), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

void InitialiseApplication()
{
    // Set as the application's name, not its display name: Qt would append a display name
    // to the window's own caption.
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    // Lets the desktop match the window with the editor's menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PEMRA_APP_ID));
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

bool AskCloseWithoutSaving()
{
    QMessageBox box(QMessageBox::Warning, Title(),
                    QString::fromUtf8("Vygenerované znaky ešte nie sú uložené do súboru. "
                                      "Zavrieť editor bez uloženia?"));
    QPushButton* close = box.addButton(QString::fromUtf8("Zavrieť bez uloženia"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QString::fromUtf8("Nezatvárať"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == close;
}

}  // namespace pemra

#include "message_boxes.h"

#include "context_menu_key.h"
#include "deferred_icon_style.h"
#include "qt_translation.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextDocumentFragment>
#include <QThreadPool>

#include <vector>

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

bool IsTypeable(QChar letter)
{
    return (letter >= QLatin1Char('a') && letter <= QLatin1Char('z')) ||
           (letter >= QLatin1Char('A') && letter <= QLatin1Char('Z'));
}

// Every message box gets its typeable mnemonics and its spoken text as it is shown.
class MessageBoxFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                MakeBoxAccessible(*box);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

namespace {

// The text without its mnemonic mark ("&&", a plain ampersand, stays), and where the mark was.
QString WithoutMark(const QString& text, int* marked)
{
    QString plain;
    *marked = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            if (text[i + 1] == QLatin1Char('&')) {
                plain += QLatin1String("&&");
                ++i;
            } else if (*marked < 0) {
                *marked = static_cast<int>(plain.size());
            }
            continue;
        }
        plain += text[i];
    }
    return plain;
}

}  // namespace

QString TypeableMnemonic(const QString& text, QString& taken)
{
    int marked = -1;
    const QString plain = WithoutMark(text, &marked);
    const auto free = [&](qsizetype at) {
        return at >= 0 && at < plain.size() && IsTypeable(plain[at]) && !taken.contains(plain[at].toLower()) &&
               (at == 0 || plain[at - 1] != QLatin1Char('&'));
    };
    qsizetype chosen = free(marked) ? marked : -1;
    for (qsizetype at = 0; chosen < 0 && at < plain.size(); ++at) {
        if (free(at))
            chosen = at;
    }
    if (chosen < 0)
        return plain;
    taken += plain[chosen].toLower();
    return plain.left(chosen) + QLatin1Char('&') + plain.mid(chosen);
}

void MakeBoxAccessible(QMessageBox& box)
{
    QString taken;
    const QList<QAbstractButton*> buttons = box.buttons();
    // Marked letters that already work keep their buttons; the others choose after them.
    std::vector<bool> kept(static_cast<std::size_t>(buttons.size()));
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QString text = buttons[i]->text();
        int marked = -1;
        const QString plain = WithoutMark(text, &marked);
        if (marked >= 0 && IsTypeable(plain[marked]) && !taken.contains(plain[marked].toLower())) {
            taken += plain[marked].toLower();
            kept[static_cast<std::size_t>(i)] = true;
        }
    }
    // Then buttons whose first letter is free take it; the rest the first free letter they have.
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        int marked = -1;
        const QString plain = WithoutMark(buttons[i]->text(), &marked);
        if (!kept[static_cast<std::size_t>(i)] && !plain.isEmpty() && IsTypeable(plain[0]) &&
            !taken.contains(plain[0].toLower())) {
            buttons[i]->setText(TypeableMnemonic(plain, taken));
            kept[static_cast<std::size_t>(i)] = true;
        }
    }
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (kept[static_cast<std::size_t>(i)])
            continue;
        int marked = -1;
        buttons[i]->setText(TypeableMnemonic(WithoutMark(buttons[i]->text(), &marked), taken));
    }
    QString spoken = box.text();
    if (!box.informativeText().isEmpty())
        spoken += QLatin1Char('\n') + box.informativeText();
    if (box.textFormat() != Qt::PlainText && Qt::mightBeRichText(spoken))
        spoken = QTextDocumentFragment::fromHtml(spoken).toPlainText();
    box.setAccessibleDescription(spoken);
    if (box.accessibleName().isEmpty())
        box.setAccessibleName(box.windowTitle());
}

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
    static MessageBoxFilter* boxes = nullptr;
    if (!boxes) {
        boxes = new MessageBoxFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(boxes);
    }
    InstallContextMenuKey();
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

UnsavedGlyphsAnswer AskAboutUnsavedGlyphs(UnsavedGlyphsOccasion occasion, bool savesInPlace)
{
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(),
                    QString::fromUtf8("Vygenerované znaky ešte nie sú uložené do súboru."));
    box.setObjectName("UnsavedGlyphsQuestion");
    box.setInformativeText(occasion == UnsavedGlyphsOccasion::Close
                               ? QString::fromUtf8("Uložiť ich pred zatvorením editora?")
                               : QString::fromUtf8("Uložiť ich pred načítaním iného súboru?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.button(QMessageBox::Save)->setText(QString::fromUtf8(savesInPlace ? "&Uložiť" : "&Uložiť…"));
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

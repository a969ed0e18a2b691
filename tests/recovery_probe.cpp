// Not a test itself: the editor, started as the program starts it, and driven from within by
// one of three scripts, so that a test can kill it and start it again as a separate process.
//   recovery_probe work <pair to load> <pair to save>   makes unsaved work, saves what a save
//                                                       would write, waits for its copy, and
//                                                       then runs until it is killed
//   recovery_probe restore <pair to save>               answers the recovery question with
//                                                       Enter, saves, and ends normally
//   recovery_probe look                                 tells whether it was asked anything
#include "Upemraznak.h"
#include "listing_files.h"
#include "message_boxes.h"
#include "recovery_copy.h"
#include "test_patterns.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>

namespace pemra::test {
namespace {

void Print(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Everything a copy keeps that the listing files do not, on one line.
QString StateLine(TFormZnak& window)
{
    QString drawing;
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        drawing += window.State().Pattern().Cell(cell) ? '1' : '0';
    return QStringLiteral("state offset=%1 field=%2 last=%3 name=%4 drawing=%5")
        .arg(window.State().CurrentOffset())
        .arg(window.findChild<QLineEdit*>("Edit_offset")->text())
        .arg(QString::fromLatin1(QByteArray::fromStdString(window.State().LastGlyphName()).toHex()))
        .arg(QString::fromLatin1(window.findChild<QLineEdit*>("Edit_znak")->text().toUtf8().toHex()))
        .arg(drawing);
}

void Draw(TFormZnak& window, const GlyphPattern& pattern)
{
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
        auto* box = window.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(cell + 1));
        if (box->isChecked() != pattern.Cell(cell)) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Space);
        }
    }
}

// Types the name into the name field and presses Enter there, as a user generates a glyph.
void Generate(TFormZnak& window, const GlyphPattern& pattern, const QString& name)
{
    Draw(window, pattern);
    auto* field = window.findChild<QLineEdit*>("Edit_znak");
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar ch : name)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::keyClick(field, Qt::Key_Return);
}

// Presses the given key in every message box that opens (or the button of the given text, its mnemonic mark aside,
// where it has one), and tells what it asked.
class Answerer : public QObject {
public:
    explicit Answerer(Qt::Key key, QString button = {}) : m_key(key), m_button(std::move(button))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            m_last = box;
            Print(QStringLiteral("asked %1 | %2").arg(box->text(), box->informativeText()));
            for (QAbstractButton* button : box->buttons()) {
                if (!m_button.isEmpty() && QString(button->text()).remove('&') == m_button) {
                    button->click();
                    return;
                }
            }
            QTest::keyClick(box, m_key);
        });
        m_timer.start(20);
    }

private:
    Qt::Key m_key;
    QString m_button;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

int Work(TFormZnak& window, const char* load, const char* save)
{
    // Names the assembler would not take are generated all the same when the editor asks.
    Answerer yes(Qt::Key_Escape, QString::fromUtf8("Áno"));
    window.OfferRecovery();
    LoadListings(window.State(), load);
    window.State().MarkListingsSaved();
    RestoreRunningOffset(window.State());
    Generate(window, LetterA(), "A");
    Generate(window, PatternOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 24, 32}), QString::fromUtf8("Ľ"));
    Generate(window, PatternOf({3, 11, 19, 27, 35}), QStringLiteral("minus"));
    QTest::mouseClick(window.findChild<QPushButton*>("Button_zmaz"), Qt::LeftButton);
    Generate(window, PatternOf({9, 10, 12, 20, 28}), QString::fromUtf8("č; x"));
    // Work that is in no listing yet: a drawing and a name not generated.
    Draw(window, PatternOf({39, 38, 31}));
    window.findChild<QLineEdit*>("Edit_znak")->setText(QString::fromUtf8("ďalší"));
    SaveListings(window.State(), save);
    Print(StateLine(window));
    // The timer writes the copy; WriteNow then has nothing left to add, and returns once the
    // copy is on the disk, however busy the machine.
    QTest::qWait(3 * RecoveryCopy::kWriteDelayMs);
    window.Recovery().WriteNow();
    Print(QStringLiteral("ready %1").arg(window.Recovery().FilePath()));
    return QApplication::exec();
}

int Restore(TFormZnak& window, const char* save)
{
    Answerer enter(Qt::Key_Return);
    window.OfferRecovery();
    Print(StateLine(window));
    Print(QStringLiteral("unsaved %1").arg(window.HasUnsavedGlyphs() ? 1 : 0));
    SaveListings(window.State(), save);
    return 0;
}

int Look(TFormZnak& window)
{
    Answerer escape(Qt::Key_Escape);
    window.OfferRecovery();
    QTest::qWait(200);
    Print(QStringLiteral("looked"));
    return 0;
}

}  // namespace
}  // namespace pemra::test

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    pemra::InitialiseApplication();
    const std::string mode = argc > 1 ? argv[1] : "";
    pemra::TFormZnak window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    if (mode == "work" && argc == 4)
        return pemra::test::Work(window, argv[2], argv[3]);
    if (mode == "restore" && argc == 3)
        return pemra::test::Restore(window, argv[2]);
    if (mode == "look")
        return pemra::test::Look(window);
    std::fputs("usage: recovery_probe work LOAD SAVE | restore SAVE | look\n", stderr);
    return 2;
}

// Not a test itself: the editor, started as the program starts it (signals and the session's
// end handled as there), and driven from within by one of these scripts, so that a test can
// kill it or signal it and start it again as a separate process.
//   recovery_probe work <pair to load> <pair to save>   makes unsaved work, saves what a save
//                                                       would write, waits for its copy, and
//                                                       then runs until it is killed
//   recovery_probe saved <pair to save>                 makes work and saves it as "Ulož do
//                                                       súboru" does, then runs until killed
//   recovery_probe open <pair> <pair to save>           opens the pair as the command line
//                                                       does, generates two glyphs, saves what
//                                                       a save would write, and runs on
//   recovery_probe asking                               makes unsaved work, closes the window
//                                                       and leaves its question unanswered
//   recovery_probe restore <pair to save>               answers the recovery question with
//                                                       Enter, saves, and ends normally
//   recovery_probe look                                 tells whether it was asked anything
#include "Upemraznak.h"
#include "listing_files.h"
#include "message_boxes.h"
#include "recovery_copy.h"
#include "session_end.h"
#include "test_patterns.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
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

// The copy as it is on the disk once every change is written.
void Ready(TFormZnak& window)
{
    QTest::qWait(3 * RecoveryCopy::kWriteDelayMs);
    window.Recovery().WriteNow();
    const QFileInfo copy(window.Recovery().FilePath());
    Print(QStringLiteral("ready %1 %2").arg(copy.exists() ? copy.size() : -1).arg(copy.filePath()));
}

int Saved(TFormZnak& window, const char* save)
{
    Answerer yes(Qt::Key_Escape, QString::fromUtf8("Áno"));
    Generate(window, LetterA(), "A");
    Generate(window, PatternOf({3, 11, 19, 27, 35}), QStringLiteral("minus"));
    // Written before the save, so that the save has a copy to bring up to date.
    QTest::qWait(3 * RecoveryCopy::kWriteDelayMs);
    window.Recovery().WriteNow();
    window.SavePairAs(QString::fromLocal8Bit(save));
    Print(QStringLiteral("unsaved %1").arg(window.HasUnsavedGlyphs() ? 1 : 0));
    Ready(window);
    return QApplication::exec();
}

int Open(TFormZnak& window, const char* pair, const char* save)
{
    Answerer yes(Qt::Key_Escape, QString::fromUtf8("Áno"));
    window.OpenPair(QString::fromLocal8Bit(pair));
    Print(QStringLiteral("loaded %1").arg(window.State().OffsetListing().Count()));
    Generate(window, LetterA(), QStringLiteral("po_nacitani"));
    Generate(window, PatternOf({3, 11, 19, 27, 35}), QStringLiteral("druhy"));
    SaveListings(window.State(), save);
    Print(StateLine(window));
    Ready(window);
    return QApplication::exec();
}

int Asking(TFormZnak& window)
{
    {
        Answerer yes(Qt::Key_Escape, QString::fromUtf8("Áno"));
        Generate(window, LetterA(), "A");
        Generate(window, PatternOf({3, 11, 19, 27, 35}), QStringLiteral("minus"));
    }
    Ready(window);
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &window, [&look] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Print(QStringLiteral("asking %1").arg(box->text()));
            look.stop();
        }
    });
    look.start(20);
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
    const pemra::SessionEnd sessionEnd(application, window);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    if (mode == "work" && argc == 4)
        return pemra::test::Work(window, argv[2], argv[3]);
    if (mode == "saved" && argc == 3)
        return pemra::test::Saved(window, argv[2]);
    if (mode == "open" && argc == 4)
        return pemra::test::Open(window, argv[2], argv[3]);
    if (mode == "asking")
        return pemra::test::Asking(window);
    if (mode == "restore" && argc == 3)
        return pemra::test::Restore(window, argv[2]);
    if (mode == "look")
        return pemra::test::Look(window);
    std::fputs("usage: recovery_probe work LOAD SAVE | saved SAVE | asking | open PAIR SAVE | restore SAVE | look\n", stderr);
    return 2;
}

/*
 * Drives the editor window for the tests by real mouse and key events, and reads back what its
 * widgets show. Set-up first points the settings and the documents folder into a temporary folder
 * and only then makes the window; tear-down undoes this in reverse. The input helpers find widgets
 * by object name, and the reading helpers feed ExpectDrawing, which compares boxes, state and
 * previews with one pattern.
 */
#include "window_driver.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace pemra::test {

void WindowTest::SetUp()
{
    configFolder = std::make_unique<TempFolder>();
    const QString config = QString::fromStdString(configFolder->Path().string());
    // The flag tells an unset variable from an empty one, so that TearDown can remove it or put it
    // back.
    hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // Qt applies these paths only to settings objects created later, so they must be set before
    // the window exists.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    // The documents folder the desktop names, as the user's folder settings give it.
    QDir(config).mkdir("Dokumenty");
    // Qt looks up the user's documents folder in this file under the configuration folder, so the
    // path here must match DocumentsFolder().
    WriteBytes(configFolder->Path() / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + config.toStdString() + "/Dokumenty\"\n");
    SetUpWindow();
}

void WindowTest::SetUpWindow()
{
    // If a window already exists, the new one is constructed before the old one is destroyed.
    window = std::make_unique<TFormZnak>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
}

void WindowTest::TearDown()
{
    // The window goes first, while its folder and environment still stand, and the folder goes
    // last.
    window.reset();  // destroying the window asks nothing
    if (hadConfigHome)
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    configFolder.reset();
}

QString WindowTest::DocumentsFolder() const
{
    return QString::fromStdString((configFolder->Path() / "Dokumenty").string());
}

QCheckBox* WindowTest::CellBox(int cell) const
{
    // Cells count from 0 and the boxes' names from 1: cell 0 is CheckBox1.
    const QByteArray name = "CheckBox" + QByteArray::number(cell + 1);
    return Find<QCheckBox>(name.constData());
}

void WindowTest::ClickCell(int cell)
{
    QCheckBox* box = CellBox(cell);
    QStyleOptionButton option;
    option.initFrom(box);
    // The click aims at the tick square where the current style puts it, because the middle of the
    // widget may lie outside the part that reacts.
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

void WindowTest::Click(const char* buttonName)
{
    QTest::mouseClick(Find<QPushButton>(buttonName), Qt::LeftButton);
}

void WindowTest::DrawPattern(const GlyphPattern& pattern)
{
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell) {
        // A click toggles, so boxes that are already right must be left alone.
        if (CellBox(cell)->isChecked() != pattern.Cell(cell))
            ClickCell(cell);
    }
}

void WindowTest::TypeInto(const char* editName, const QString& text)
{
    QLineEdit* edit = Find<QLineEdit>(editName);
    edit->setFocus();
    // Selecting everything lets the first typed character replace the old text. With an empty text
    // nothing is typed, so Backspace has to delete the selection.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar ch : text) {
        // Key events carrying the character itself, so that letters beyond ASCII type too.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

QStringList WindowTest::ViewLines(const char* viewName) const
{
    // The lines as the view shows them, through the view's own display of each line.
    const ListingView* view = Find<ListingView>(viewName);
    QStringList lines;
    // Without a view the list stays empty; Find has already recorded the failure.
    for (std::size_t i = 0; view && i < view->Listing().Count(); ++i)
        lines << view->ShownLine(i);
    return lines;
}

QString WindowTest::OffsetField() const
{
    return Find<QLineEdit>("Edit_offset")->text();
}

const QImage& WindowTest::LargePreview() const
{
    return Find<PreviewImage>("ImageVelky")->Picture().Image();
}

const QImage& WindowTest::SmallPreview() const
{
    return Find<PreviewImage>("ImageMaly")->Picture().Image();
}

QAction* WindowTest::MenuAction(const QString& textStart) const
{
    for (QAction* menu : window->menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            // The text is a copy, so removing the "&" leaves the menu itself unchanged. The first
            // match in menu order wins, and submenus are not searched.
            if (!action->isSeparator() && action->text().remove(QLatin1Char('&')).startsWith(textStart))
                return action;
        }
    }
    ADD_FAILURE() << "no menu command " << textStart.toStdString();
    return nullptr;
}

void WindowTest::Trigger(const QString& textStart)
{
    // When there is no such command, MenuAction has already failed the test and nothing is
    // triggered.
    if (QAction* action = MenuAction(textStart))
        action->trigger();
}

// Reads the widgets and not the state, so that ExpectDrawing can check the two separately.
GlyphPattern WindowTest::BoxesPattern() const
{
    GlyphPattern pattern;
    for (int cell = 0; cell < GlyphPattern::kCells; ++cell)
        pattern.SetCell(cell, CellBox(cell)->isChecked());
    return pattern;
}

void WindowTest::ExpectDrawing(const GlyphPattern& pattern, const std::string& where) const
{
    EXPECT_EQ(BoxesPattern(), pattern) << where << ": the boxes";
    EXPECT_EQ(window->State().Pattern(), pattern) << where << ": the pattern";
    // The expected picture is painted afresh at the size of the shown one, so the images can be
    // compared pixel by pixel.
    PreviewPicture large(LargePreview().size());
    PaintLargePreview(large, pattern);
    EXPECT_EQ(LargePreview(), large.Image()) << where << ": the large preview";
    PreviewPicture small(SmallPreview().size());
    PaintSmallPreview(small, pattern);
    EXPECT_EQ(SmallPreview(), small.Image()) << where << ": the small preview";
}

}  // namespace pemra::test

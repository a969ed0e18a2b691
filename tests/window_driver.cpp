#include "window_driver.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace pemra::test {

void WindowTest::SetUp()
{
    window = std::make_unique<TFormZnak>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
}

void WindowTest::TearDown()
{
    window.reset();  // destroying the window asks nothing
}

QCheckBox* WindowTest::CellBox(int cell) const
{
    const QByteArray name = "CheckBox" + QByteArray::number(cell + 1);
    return Find<QCheckBox>(name.constData());
}

void WindowTest::ClickCell(int cell)
{
    QCheckBox* box = CellBox(cell);
    QStyleOptionButton option;
    option.initFrom(box);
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
        if (CellBox(cell)->isChecked() != pattern.Cell(cell))
            ClickCell(cell);
    }
}

void WindowTest::TypeInto(const char* editName, const QString& text)
{
    QLineEdit* edit = Find<QLineEdit>(editName);
    edit->setFocus();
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

}  // namespace pemra::test

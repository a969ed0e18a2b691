#pragma once

#include "Upemraznak.h"
#include "glyph_pattern.h"
#include "glyph_previews.h"
#include "listing_view.h"
#include "temp_folder.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace pemra::test {

inline QStringList ToQStringList(const std::vector<std::string>& lines)
{
    QStringList list;
    for (const std::string& line : lines)
        list << QString::fromStdString(line);
    return list;
}

// A fresh editor window per test, driven through its real widgets.
class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes and shows the window.
    void SetUpWindow();

    template <typename Widget>
    Widget* Find(const char* name) const
    {
        auto* widget = window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QCheckBox* CellBox(int cell) const;
    void ClickCell(int cell);
    void Click(const char* buttonName);
    void DrawPattern(const GlyphPattern& pattern);  // clicks every box whose state differs
    void TypeInto(const char* editName, const QString& text);  // replaces the field's text
    QStringList ViewLines(const char* viewName) const;
    QString OffsetField() const;
    const QImage& LargePreview() const;
    const QImage& SmallPreview() const;
    // The menu bar's command whose text (without "&") starts with the given text.
    QAction* MenuAction(const QString& textStart) const;
    void Trigger(const QString& textStart);
    // The boxes, the pattern and both previews all show the given drawing.
    void ExpectDrawing(const GlyphPattern& pattern, const std::string& where) const;
    GlyphPattern BoxesPattern() const;

    // The user's documents folder as the editor sees it during the test.
    QString DocumentsFolder() const;

    // Each test keeps the editor's settings, and Qt's, in a folder of its own: parallel tests
    // never share them, and the user's own are never touched.
    std::unique_ptr<TempFolder> configFolder;
    QByteArray savedConfigHome;
    bool hadConfigHome = false;
    std::unique_ptr<TFormZnak> window;
};

}  // namespace pemra::test

/*
 * Draws the typed text as a dot-matrix picture with the glyphs now in the listing, and keeps the
 * picture until something it depends on changes. GlyphsForText finds the bytes for the characters,
 * RenderDotMatrixText makes the image and the panel shows it. A change of text, dot size or
 * listing marks the picture stale through Invalidate, and Refresh redraws a stale one only. Text
 * and dot size redraw at once, while listing changes wait for the event loop, so Picture refreshes
 * before it hands the image out.
 */
#include "text_preview.h"

#include "character_names.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <QScrollBar>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace pemra {

// Shows the display's picture at its own size, one image pixel to one pixel of the screen's
// grid, so that the dots stay crisp.
class DisplayPanel : public QWidget {
public:
    explicit DisplayPanel(QWidget* parent) : QWidget(parent)
    {
        setObjectName("ImageSkusobnyText");
        setContextMenuPolicy(Qt::ActionsContextMenu);
        // The copy shortcut works only while the panel itself has the focus, and a click is how it
        // gets it.
        setFocusPolicy(Qt::ClickFocus);
    }

    void SetImage(QImage image)
    {
        m_image = std::move(image);
        // The scroll area does not resize its widget, so the panel must take the size of the image
        // for a wide text to be scrollable.
        setFixedSize(m_image.size());
        update();
    }
    const QImage& Image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_image);
    }

private:
    QImage m_image;
};

std::vector<DisplayCharacter> GlyphsForText(const GlyphReader& reader, const QString& text)
{
    // A glyph stands for the character its name gives (CharacterOfGlyphName): the one byte of
    // Windows-1250 it is, or the name "Generuj všetky" gives the character (SPACE, c_caron,
    // U20AC). The names that stand for the characters wanted are looked up by name, so that
    // a listing of many glyphs costs one look-up per glyph.
    const QList<uint> codes = text.toUcs4();
    // Holds one entry for each distinct character, empty until its glyph turns up.
    std::unordered_map<char32_t, std::optional<GlyphBytes>> found;
    std::unordered_map<Text, char32_t> names;
    for (const uint code : codes) {
        const auto character = static_cast<char32_t>(code);
        // A repeated character is prepared once: "ANNA" makes two entries, so two glyphs are
        // looked for.
        if (!found.emplace(character, std::nullopt).second)
            continue;
        std::vector<Text> candidates = {GlyphNameFor(character)};
        // The code page is searched from byte to character, so a character outside it adds no
        // one-byte name and keeps just the long one.
        for (int byte = 0; byte < 256; ++byte) {
            if (Cp1250Character(static_cast<unsigned char>(byte)) == character)
                candidates.emplace_back(1, static_cast<char>(byte));
        }
        for (Text& name : candidates) {
            // A candidate counts only if it reads back as the same character; otherwise a glyph
            // would be shown for a character its name does not stand for.
            if (CharacterOfGlyphName(name) == character)
                names.emplace(std::move(name), character);
        }
    }
    // Counts the distinct characters still without a glyph. At 0 the scan stops, so a short text
    // need not walk through a long listing.
    std::size_t missing = found.size();

    // From the end, so that the latest glyph of a character is found first.
    for (std::size_t part = reader.PartCount(); part-- > 0 && missing > 0;) {
        const std::optional<GlyphBlock>& glyph = reader.Part(part).glyph;
        if (!glyph)
            continue;
        const auto name = names.find(glyph->name);
        if (name == names.end())
            continue;
        std::optional<GlyphBytes>& bytes = found.at(name->second);
        // The scan runs backwards, so an entry already filled holds the later glyph and an earlier
        // one must not replace it.
        if (!bytes) {
            bytes = glyph->bytes;
            --missing;
        }
    }

    // One result for each character typed, in text order and with repeats. Every code was entered
    // in found above, so at() does not throw, and those without a glyph stay empty.
    std::vector<DisplayCharacter> characters;
    characters.reserve(static_cast<std::size_t>(codes.size()));
    for (const uint code : codes)
        characters.push_back(found.at(static_cast<char32_t>(code)));
    return characters;
}

TextPreview::TextPreview(GlyphReader& reader, QWidget* parent) : QWidget(parent), m_reader(reader)
{
    setObjectName("TextPreview");
    auto* label = new QLabel(QString::fromUtf8("Skúšobný &text:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName("Edit_skusobny_text");
    m_text->setMaxLength(kMaxCharacters);
    m_text->setPlaceholderText(QString::fromUtf8("napíš text, ktorý má displej ukázať"));
    label->setBuddy(m_text);

    auto* pitchLabel = new QLabel(QString::fromUtf8("&Bod:"), this);
    m_pitch = new QSpinBox(this);
    m_pitch->setObjectName("SpinBox_bod");
    m_pitch->setRange(2, 16);
    m_pitch->setValue(7);
    m_pitch->setSuffix(QStringLiteral(" px"));
    m_pitch->setToolTip(QString::fromUtf8("Veľkosť jedného bodu displeja v pixeloch"));
    pitchLabel->setBuddy(m_pitch);

    m_copy = new QPushButton(QString::fromUtf8("&Kopíruj obrázok"), this);
    m_copy->setObjectName("Button_kopiruj_obrazok");

    m_panel = new DisplayPanel(this);
    auto* copyAction = new QAction(QString::fromUtf8("Kopíruj obrázok"), m_panel);
    copyAction->setShortcut(QKeySequence::Copy);
    // Keeps the copy key to the panel, so that in the text field it still copies the selected
    // text.
    copyAction->setShortcutContext(Qt::WidgetShortcut);
    m_panel->addAction(copyAction);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("ScrollArea_skusobny_text");
    m_scroll->setWidget(m_panel);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(label);
    fieldRow->addWidget(m_text, 1);
    fieldRow->addWidget(pitchLabel);
    fieldRow->addWidget(m_pitch);
    fieldRow->addWidget(m_copy);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fieldRow);
    layout->addWidget(m_scroll);

    connect(m_text, &QLineEdit::textChanged, this, [this] {
        Invalidate();
        Refresh();
    });
    connect(m_pitch, &QSpinBox::valueChanged, this, [this] {
        Invalidate();
        Refresh();
    });
    connect(m_copy, &QPushButton::clicked, this, &TextPreview::CopyPicture);
    connect(copyAction, &QAction::triggered, this, &TextPreview::CopyPicture);

    m_reader.AddObserver(this);
    // m_dirty starts as true, so this draws the picture for the empty text and gives the scroll
    // area its first height.
    Refresh();
}

TextPreview::~TextPreview()
{
    m_reader.RemoveObserver(this);
}

QImage TextPreview::Picture()
{
    // A listing change may still be waiting for its queued redraw. Redrawing here brings the
    // picture up to date, and the queued call then finds nothing to do.
    Refresh();
    return m_panel->Image();
}

void TextPreview::CopyPicture()
{
    QGuiApplication::clipboard()->setImage(Picture());
}

void TextPreview::PartsChanged(std::size_t, std::size_t, std::size_t)
{
    // A glyph taken back is seven changes in a row: the picture is made once after them.
    Invalidate();
    // The flag lets one timer stand for a whole batch of changes; it is cleared when the timer
    // fires, so that the next batch queues its own. With this object as the context, a pending
    // call is dropped if the preview is destroyed first.
    if (!m_refreshQueued) {
        m_refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshQueued = false;
            Refresh();
        });
    }
}

void TextPreview::PartsReset()
{
    // PartsChanged ignores its three numbers, so zeros do for a reset.
    PartsChanged(0, 0, 0);
}

void TextPreview::Invalidate()
{
    m_dirty = true;
}

void TextPreview::Refresh()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    m_panel->SetImage(RenderDotMatrixText(GlyphsForText(m_reader, m_text->text()), m_pitch->value()));
    // The vertical bar is switched off, so the area must fit the panel and the frame above and
    // below it. Room for the horizontal bar is kept even when none shows, so the height does not
    // jump as the text grows wider.
    m_scroll->setFixedHeight(m_panel->height() + 2 * m_scroll->frameWidth() +
                             m_scroll->horizontalScrollBar()->sizeHint().height());
}

}  // namespace pemra

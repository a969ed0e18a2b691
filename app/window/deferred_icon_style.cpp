#include "deferred_icon_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace pemra {

namespace {

// What a standard icon was asked for with, and the icon once it has been looked up; shared by
// the copies Qt makes of the icon, so that it is looked up once.
struct PendingIcon {
    QPointer<QStyle> style;
    QStyle::StandardPixmap which;
    QPointer<QWidget> widget;
    std::optional<QIcon> icon;

    const QIcon& Resolved()
    {
        if (!icon)
            icon = style ? style->standardIcon(which, nullptr, widget.data()) : QIcon();
        return *icon;
    }
};

class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_ptr<PendingIcon> pending) : m_pending(std::move(pending)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_pending->Resolved().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    // Qt scales the size by the device's pixel ratio before it asks the engine, so the icon
    // looked up is asked at a ratio of 1, or the size would be scaled twice.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_pending->Resolved().pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_pending->Resolved().availableSizes(mode, state);
    }

    QString iconName() override { return m_pending->Resolved().name(); }

    bool isNull() override { return m_pending->Resolved().isNull(); }

    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

    QIconEngine* clone() const override { return new DeferredIconEngine(m_pending); }

private:
    std::shared_ptr<PendingIcon> m_pending;
};

}  // namespace

DeferredIconStyle::DeferredIconStyle(QStyle* style) : QProxyStyle(style) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // An option lives only as long as the call: such a request is answered at once.
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    return QIcon(new DeferredIconEngine(std::make_shared<PendingIcon>(PendingIcon{baseStyle(), icon, const_cast<QWidget*>(widget), {}})));
}

void DeferStandardIcons()
{
    if (!dynamic_cast<DeferredIconStyle*>(QApplication::style()))
        QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
}

}  // namespace pemra

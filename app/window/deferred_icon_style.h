#pragma once

#include <QProxyStyle>

namespace pemra {

// The application's style, as the platform chose it, with one change: its standard icons are
// looked up when they are first drawn or measured, not when they are asked for. Many widgets ask
// at once for icons they may never show (the menu bar for the button it shows only when its menus
// do not fit, the name field for its hidden indicator), and the first look-up reads the icon
// theme, a cost the window's start-up would otherwise pay.
class DeferredIconStyle : public QProxyStyle {
public:
    explicit DeferredIconStyle(QStyle* style);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Puts the deferred icons under the application's current style; once is enough.
void DeferStandardIcons();

}  // namespace pemra

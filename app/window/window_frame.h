#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QMainWindow;
class QWidget;

namespace pemra {

class RecoveryCopy;

// The designed area of the window, in pixels; every control's geometry is relative to it.
inline constexpr QSize kClientSize(745, 328);

// The window's frame: its name, title, icon and font (the application's too), and the
// designed area as its central widget, which the area returns.
QWidget* SetUpFrame(QMainWindow& window);
// As wide as the designed area and taller by the menu bar and the status line only, centred
// on the primary screen.
void FitFrame(QMainWindow& window);

// Every failed write of the recovery copy is told in the window's status line, and kept there
// until a write succeeds again.
void ShowRecoveryFailures(QMainWindow& window, RecoveryCopy& recovery);

// The window's sans-serif face at a pixel size: the designed face first, then faces of its
// metrics that are installed.
QFont SansSerif(int pixelSize);

}  // namespace pemra

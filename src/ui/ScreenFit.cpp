#include "ui/ScreenFit.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>

void resizeWithinScreen(QWidget *window, const QSize &designed)
{
    QSize room = designed;
    if (const QScreen *screen = window->screen()) {
        // The title bar and the frame come on top of the window's own size.
        const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const int frame = 2 * window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        room = designed.boundedTo(screen->availableGeometry().size() - QSize(frame, titleBar + frame));
    }
    window->resize(room.expandedTo(window->minimumSizeHint()));
}

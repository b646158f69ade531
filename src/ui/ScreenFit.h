#pragma once

class QSize;
class QWidget;

// Gives a resizable window its designed size, or as much of it as the screen's free area holds:
// the window opens whole on a small screen, and the user may resize it either way.
void resizeWithinScreen(QWidget *window, const QSize &designed);

#pragma once

class QString;
class QWidget;

// Types any letters, Cyrillic ones too, which QTest's key clicks cannot spell.
void type(QWidget *target, const QString &text);

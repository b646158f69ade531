#include "ui/DatePicker.h"

#include <QKeyEvent>

DatePicker::DatePicker(const char *objectName, QWidget *parent)
    : QDateEdit(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // The date edit's own answer walks its sections first, so Tab typed after the day would
    // land in the month and the next digit would change it.
    return QWidget::focusNextPrevChild(next);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    const bool left = event->key() == Qt::Key_Left;
    if (!left && event->key() != Qt::Key_Right) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const int section = currentSectionIndex() + (left ? -1 : 1);
    if (section >= 0 && section < sectionCount()) {
        setCurrentSectionIndex(section);
        setSelectedSection(currentSection());
    }
    event->accept();
}

QDateEdit *newDatePicker(const char *objectName, QWidget *parent)
{
    return new DatePicker(objectName, parent);
}

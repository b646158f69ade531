/*
 * A group box whose radio buttons are registered in a QButtonGroup under their list position, so
 * each button's id is its item index.
 */
#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent)
    , m_group(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        m_group->addButton(button, i);
        m_items << button;
        layout->addWidget(button);
    }
    // idToggled fires for both the old button and the new one. Only the newly checked button emits
    // itemIndexChanged, so one change of choice gives one signal.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit itemIndexChanged(id);
    });
}

int RadioGroup::itemIndex() const
{
    // The result is -1 while no button is checked.
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // An index with no button is ignored, and the current choice stays.
    if (QAbstractButton *button = m_group->button(index))
        button->setChecked(true);
}

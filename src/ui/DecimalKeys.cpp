/*
 * Installs a key filter on a line edit. Characters that decimalKey maps to themselves pass as
 * typed, other mapped ones are replaced by their mapping, and every other printable key is
 * swallowed.
 */
#include "ui/DecimalKeys.h"

#include "data/DecimalNumbers.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

class DecimalKeyFilter final : public QObject
{
public:
    explicit DecimalKeyFilter(QLineEdit *box)
        : QObject(box)
        , m_box(box)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Non-printable and multi-character keys, such as Backspace, the arrows and shortcuts,
        // pass through untouched.
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() != 1 || !text.front().isPrint())
            return false;
        const std::optional<QChar> key = decimalKey(text.front());
        if (key && *key == text.front())
            return false;
        // The replacement is inserted at the cursor, and the original key press is consumed by
        // returning true.
        if (key)
            m_box->insert(QString(*key));
        return true;
    }

private:
    QLineEdit *m_box;
};

}  // namespace

void acceptDecimalKeysOnly(QLineEdit *box)
{
    box->installEventFilter(new DecimalKeyFilter(box));
}

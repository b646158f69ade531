/*
 * Takes the place of the message boxes in tests. Each call is appended to `shown` with its kind,
 * title and text, and nothing is displayed. `question` pops its answer from the front of
 * `answers`. A test fills `answers` before the code runs and inspects `shown` or `texts()`
 * afterwards.
 */
#pragma once

#include "ui/Messages.h"

#include <QList>
#include <QStringList>

// Records every message box instead of showing it, and answers questions as told.
class RecordingMessages : public Messages
{
public:
    struct Shown
    {
        // The kind is set by the method that recorded the message, not passed by the caller.
        QString kind;  // "error", "information" or "question"
        QString title;
        QString text;
    };

    RecordingMessages() = default;
    RecordingMessages(const RecordingMessages &) = delete;
    RecordingMessages &operator=(const RecordingMessages &) = delete;

    void error(const QString &title, const QString &text) override { shown.append({"error", title, text}); }
    void information(const QString &title, const QString &text) override { shown.append({"information", title, text}); }
    bool question(const QString &title, const QString &text) override
    {
        shown.append({"question", title, text});
        // Each question uses up one answer: with `answers` {true}, the first question gets true
        // and every later one false.
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QStringList texts() const
    {
        // Texts come back in the order shown, whatever their kind.
        QStringList result;
        for (const Shown &s : shown)
            result << s.text;
        return result;
    }

    QList<Shown> shown;
    QList<bool> answers;
};

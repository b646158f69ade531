/*
 * Reads one line from standard input with echo turned off for the duration by the EchoOff guard.
 * The guard acts only when the input is a terminal, and it restores the saved console or terminal
 * mode when the read ends, even at the end of input.
 */
#include "cli/HiddenInput.h"

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Echo off for its lifetime, on a terminal only.
class EchoOff
{
public:
    EchoOff()
    {
#ifdef Q_OS_WIN
        m_input = GetStdHandle(STD_INPUT_HANDLE);
        // Echo is changed only when the current mode could be read, so there is always a saved
        // mode to restore.
        m_active = inputIsTerminal() && GetConsoleMode(m_input, &m_mode);
        if (m_active)
            SetConsoleMode(m_input, m_mode & ~ENABLE_ECHO_INPUT);
#else
        m_active = inputIsTerminal() && tcgetattr(STDIN_FILENO, &m_mode) == 0;
        if (m_active) {
            termios hidden = m_mode;
            hidden.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also discards input that was typed but not yet read.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
        }
#endif
    }
    ~EchoOff()
    {
        if (!m_active)
            return;
#ifdef Q_OS_WIN
        SetConsoleMode(m_input, m_mode);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_mode);
#endif
        // The Enter that ended the line was not shown either.
        std::fputs("\n", stderr);
    }
    // Not copyable, so the saved mode is restored exactly once.
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    bool m_active = false;
#ifdef Q_OS_WIN
    HANDLE m_input = nullptr;
    DWORD m_mode = 0;
#else
    termios m_mode{};
#endif
};

}  // namespace

bool inputIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

bool readHiddenLine(QString &line)
{
    const EchoOff hidden;
    std::string read;
    if (!std::getline(std::cin, read))
        return false;
    // A trailing carriage return from a CRLF line end is dropped, and fromStdString then reads the
    // bytes as UTF-8.
    if (!read.empty() && read.back() == '\r')
        read.pop_back();
    line = QString::fromStdString(read);
    return true;
}

/*
 * Reads the workstation's setting files one after another into a single WorkstationConfig, a later
 * file overwriting any database or server an earlier one set, and turns the pair into the
 * program's command line. readFile parses one file line by line and stops at the first unreadable
 * file or unknown line, leaving its message in error. read then checks that database and server
 * come as a pair.
 */
#include "launcher/WorkstationConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Reads one file's settings into `config`; false with `config.error` set when it cannot.
bool readFile(const QString &path, WorkstationConfig &config)
{
    QFile file(path);
    // A path that is no regular file is refused before opening; for a folder the message says so
    // instead of giving the device's error string.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        config.error = QStringLiteral("Не удалось прочитать файл настроек рабочего места %1: %2.\n"
                                      "Проверьте права на файл или попросите администратора исправить его.")
                           .arg(QFileInfo(path).absoluteFilePath(),
                                QFileInfo(path).isDir() ? QStringLiteral("это папка") : file.errorString());
        return false;
    }
    // Only database and server are recognised; the lazy value and trailing \s* drop spaces around
    // it, so "server = host  " yields "host". An empty value is accepted and clears what an
    // earlier file set.
    static const QRegularExpression Setting(QStringLiteral("^\\s*(database|server)\\s*=\\s*(.*?)\\s*$"));
    QTextStream stream(&file);
    // number counts every line read, blank and comment lines included, so the error names the line
    // as an editor shows it.
    for (int number = 1; !stream.atEnd(); ++number) {
        const QString line = stream.readLine();
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const QRegularExpressionMatch match = Setting.match(line);
        if (!match.hasMatch()) {
            config.error = QStringLiteral("В файле настроек рабочего места %1 строка %2 непонятна: «%3».\n"
                                          "Допустимы только строки database=… и server=… и комментарии (#).")
                               .arg(path)
                               .arg(number)
                               .arg(trimmed);
            return false;
        }
        (match.captured(1) == QLatin1String("database") ? config.database : config.server) = match.captured(2);
    }
    return true;
}

}  // namespace

QStringList WorkstationConfig::arguments() const
{
    // Both empty means no arguments, so the program opens its fallback database; read refuses one
    // without the other.
    if (database.isEmpty() && server.isEmpty())
        return {};
    return {database, server};
}

WorkstationConfig WorkstationConfig::read(const QStringList &files)
{
    WorkstationConfig config;
    for (const QString &path : files) {
        if (!QFileInfo::exists(path))
            continue;
        // The first failing file ends the reading; what was read so far stays, but error is set.
        if (!readFile(path, config))
            return config;
    }
    // Without a server the program would quietly open its fallback database instead.
    if (!config.database.isEmpty() && config.server.isEmpty())
        config.error = QStringLiteral("В настройках рабочего места указана база данных «%1», но не указан сервер.\n"
                                      "Добавьте строку server=… (имя, адрес или папку сокета сервера) в %2.")
                           .arg(config.database, files.join(QStringLiteral(" или ")));
    else if (config.database.isEmpty() && !config.server.isEmpty())
        config.error = QStringLiteral("В настройках рабочего места указан сервер «%1», но не указана база данных.\n"
                                      "Добавьте строку database=… в %2.")
                           .arg(config.server, files.join(QStringLiteral(" или ")));
    return config;
}

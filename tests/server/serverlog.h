#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <atomic>

// The lines written to the local server's log category while it lives, each passed on as well.
class ServerLog
{
public:
    ServerLog()
    {
        s_previous = qInstallMessageHandler(&ServerLog::handle);
        s_self = this;
    }
    ~ServerLog()
    {
        s_self = nullptr;
        qInstallMessageHandler(s_previous);
    }
    QStringList lines() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lines;
    }
    int count(const QRegularExpression &pattern) const
    {
        const QStringList all = lines();
        return int(std::count_if(all.cbegin(), all.cend(),
            [&pattern](const QString &line) { return pattern.match(line).hasMatch(); }));
    }
    // The refusals the log accounts for: a line each (written) until the server sums the rest
    // up in lines whose first capture of summed is how many they stand for.
    int refusals(const QRegularExpression &written, const QRegularExpression &summed) const
    {
        int total = count(written);
        for (const QString &line : lines()) {
            const QRegularExpressionMatch match = summed.match(line);
            if (match.hasMatch())
                total += match.captured(1).toInt();
        }
        return total;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        ServerLog *self = s_self.load();
        if (self && context.category && qstrcmp(context.category, "viroz.localserver") == 0) {
            QMutexLocker locker(&self->m_mutex);
            self->m_lines << text;
        }
        if (s_previous)
            s_previous(type, context, text);
    }

    static inline std::atomic<ServerLog *> s_self { nullptr };
    static inline QtMessageHandler s_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

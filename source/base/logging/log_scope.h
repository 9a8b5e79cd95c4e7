#pragma once

#include "base/logging/log.h"

#include <QVariant>

/// Brackets a step in the log: "Start of ..." now and "End of ..." when the scope is left. Any thread.
class TLogScope {
public:
    TLogScope(const QLoggingCategory& category, const char* text, bool enabled = true);
    TLogScope(const QLoggingCategory& category, const QString& text, bool enabled = true);
    ~TLogScope();
    Q_DISABLE_COPY_MOVE(TLogScope)

    /// Shown in brackets in the end message.
    void SetResult(const QVariant& result) { m_result = result; }

private:
    const QLoggingCategory& m_category;
    QByteArray m_text;
    QVariant m_result;
    bool m_enabled;
};

/// A line that its owner collects piece by piece and that is logged when it is destroyed.
class TLogLine {
public:
    /// Without a category nothing is logged.
    explicit TLogLine(const QLoggingCategory* category) : m_category(category) {}
    ~TLogLine();
    Q_DISABLE_COPY_MOVE(TLogLine)

    void Append(const QByteArray& text) { m_text += text; }

private:
    const QLoggingCategory* m_category;
    QByteArray m_text;
};

/// "Context(Open)"
QByteArray FormatNamedValue(const QVariant& value, const char* name);

/// The local time as "31.12.2024 / 23:59:59".
QString CurrentDateTimeText();

/*
 * Logs the start and end of a step from constructor and destructor, logs collected lines on
 * destruction, and formats small values for such messages.
 */
#include "base/logging/log_scope.h"

#include <QDateTime>

// Keeps its own copy of the text, so the caller's buffer need not outlive the scope.
TLogScope::TLogScope(const QLoggingCategory& category, const char* text, bool enabled)
    : m_category(category), m_text(text), m_enabled(enabled)
{
    if (m_enabled)
        qCInfo(m_category) << "Start of" << text;
}

TLogScope::TLogScope(const QLoggingCategory& category, const QString& text, bool enabled)
    : m_category(category), m_text(text.toUtf8()), m_enabled(enabled)
{
    if (m_enabled)
        qCInfo(m_category) << "Start of" << text;
}

TLogScope::~TLogScope()
{
    if (!m_enabled)
        return;
    // A variant is invalid until SetResult gives it a valid value, so a scope without a result
    // gets the plain end message.
    if (m_result.isValid()) {
        qCInfo(m_category).nospace().noquote() << "End of " << m_text << " (" << m_result.toByteArray() << ")";
        qCInfo(m_category) << "";
    } else {
        qCInfo(m_category) << "End of" << m_text;
    }
}

TLogLine::~TLogLine()
{
    // Only a null category suppresses the line; with nothing appended, an empty text is logged.
    if (!m_category)
        return;
    const QLoggingCategory& category = *m_category;
    qCInfo(category) << m_text;
}

QByteArray FormatNamedValue(const QVariant& value, const char* name)
{
    return QByteArray(name) + '(' + value.toString().toUtf8() + ')';
}

QString CurrentDateTimeText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy / hh:mm:ss"));
}

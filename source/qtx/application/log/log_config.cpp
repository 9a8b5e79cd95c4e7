/*
 * Stores and compares log configurations and marks texts up for the format of a log. Reading and
 * writing share one list of fields, so their tags and order cannot drift apart. The Format
 * functions choose the markup from the configuration, and all escaping for XML and HTML is done in
 * Element.
 */
#include "qtx/application/log/log_config.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/strings/qstring_tools.h"

#include <QFile>

namespace {

// A new stored member has to be added here, and to operator== as well. The path is passed
// separately, as the string base of the file name, const when writing.
void Fields(auto& stream, auto& config, auto& path)
{
    stream.Field(config.logErrors, "ler");
    stream.Field(config.logWarnings, "lwr");
    stream.Field(config.logInfos, "lin");
    stream.Field(config.format, "fmt");
    stream.Field(config.truncateOnOpen, "clr");
    stream.Field(config.outputs, "out");
    stream.Field(path, "fn");
    stream.Field(config.appendProcessTag, "api");
}

QString Element(const char* name, const QString& text)
{
    // Both arguments are put in at once, so a "%1" within the text stays as it is.
    return QString("<%1>%2</%1>").arg(name, ToHtmlEscaped(text));
}

// In a text log "disk full" becomes "Error;disk full;" when it comes from FormatLogError, and
// "disk full;" from the others. An empty text stays empty, without a bare element or semicolon.
QString Decorate(const TLogConfig* config, const QString& text, const char* xmlElement, const char* htmlElement,
                 const QString& textPrefix = {})
{
    if (!config || text.isEmpty())
        return text;
    switch (config->format) {
    case eLogFormatXml: return Element(xmlElement, text);
    case eLogFormatHtml: return Element(htmlElement, text);
    default: return textPrefix + text + u';';
    }
}

} // namespace

void TLogConfig::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    Fields(stream, *this, static_cast<const TWString&>(fileName));
}

bool TLogConfig::Read(TTaggedInputStream& stream, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (chunk)
        Fields(stream, *this, static_cast<TWString&>(fileName));
    return bool(chunk);
}

bool TLogConfig::operator==(const TLogConfig& other) const
{
    // This includes flushEachWrite, which is not stored, so a configuration may differ from its
    // stored copy.
    const auto values = [](const TLogConfig& c) {
        return std::tie(c.logErrors, c.logWarnings, c.logInfos, c.truncateOnOpen, c.flushEachWrite, c.appendProcessTag,
                        c.outputs, c.fileName, c.format);
    };
    return values(*this) == values(other);
}

QString FormatLogInfo(const TLogConfig* config, const QString& text)
{
    return config && config->format == eLogFormatXml && !text.isEmpty() ? Element("info", text) : text;
}

QString FormatLogError(const TLogConfig* config, const QString& text)
{
    // The HTML element names have to match the style rules in the header of HTML logs.
    return Decorate(config, text, "error", "err", QFile::tr("Error") + u';');
}

QString FormatLogWarning(const TLogConfig* config, const QString& text)
{
    return Decorate(config, text, "warning", "warn");
}

QString FormatLogOk(const TLogConfig* config, const QString& text)
{
    return Decorate(config, text, "ok", "ok");
}

QString FormatLogFileName(const TLogConfig* config, const QString& text)
{
    if (!config || config->format == eLogFormatXml)
        return text;
    // An empty name is shown as a pair of quotes, so that its place in the message stays visible.
    const QString emptyName = "\"\"";
    if (config->format == eLogFormatHtml)
        return text.isEmpty() ? "<f>" + emptyName + "</f>" : Element("f", text);
    return text.isEmpty() ? emptyName : QuoteQString(text);
}

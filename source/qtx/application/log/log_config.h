#pragma once

#include "base/file_names/file_name.h"

enum ELogOutput : int { eLogToWindow = 1, eLogToFile = 2 };
enum ELogFormat : int { eLogFormatText = 0, eLogFormatHtml = 1, eLogFormatXml = 2 };

/// What a log writes, where to and in which format. See TApplication::CreateLog.
struct TLogConfig {
    void Write(TTaggedOutputStream& stream, const char* tag, int index = 0) const;
    /// False, with nothing changed, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* tag, int index = 0);

    bool operator==(const TLogConfig& other) const;

    bool logErrors = true;
    bool logWarnings = true;
    bool logInfos = true;
    bool truncateOnOpen = false;
    bool flushEachWrite = false; ///< Not stored.
    bool appendProcessTag = false;
    int outputs = 0;    ///< A set of ELogOutput.
    TFileName fileName; ///< Gets the extension of the format.
    ELogFormat format = eLogFormatText;
};

// These mark a text up for the format of a log. Without a configuration it comes back as it is.

QString FormatLogInfo(const TLogConfig* config, const QString& text);
QString FormatLogError(const TLogConfig* config, const QString& text);
QString FormatLogWarning(const TLogConfig* config, const QString& text);
QString FormatLogOk(const TLogConfig* config, const QString& text);
/// For use within the text of one of the others, which is where XML gets its escaping.
QString FormatLogFileName(const TLogConfig* config, const QString& text);

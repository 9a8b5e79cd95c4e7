#pragma once

#include <QList>
#include <QStringList>

enum ECommandLineOptionKind : quint32 {
    eOptionEnd = 0,
    eOptionSwitch = 1,
    eOptionParameter = 2,
    eOptionTagless = 3,
};

enum ECommandLineOptionFlag : quint32 {
    kOptionMandatory = 1,
    kOptionOptional = 2,
    kOptionRepeatable = 4,
};

/// One row of a command-line vocabulary. A table ends with a row of the kind eOptionEnd.
struct TCommandLineOptionDef {
    ECommandLineOptionKind kind = eOptionEnd;
    char shortLetter = 0;
    const char* longName = nullptr;
    const char* description = nullptr;
    quint32 flags = 0;
};

struct TCommandLineOption {
    ECommandLineOptionKind kind = eOptionEnd;
    QChar shortLetter;
    QString longName;
    QString description;
    quint32 flags = 0;

    bool IsMandatory() const { return flags & kOptionMandatory; }
    bool IsOptional() const { return flags & kOptionOptional; }
    bool IsRepeatable() const { return flags & kOptionRepeatable; }
};

/// A token that begins with a dash, taken apart: "--name=value" or "-n=value".
struct TOptionToken {
    explicit TOptionToken(const QString& token);

    static bool IsOption(const QString& token) { return token.startsWith(u'-'); }
    bool Names(const TCommandLineOption& option) const;

    bool isLong = false;
    bool hasValue = false;
    QString name;
    QString value;
};

QList<TCommandLineOption> ReadCommandLineOptions(const TCommandLineOptionDef* table);

QString MakeCommandLineHelp(const QString& programName, const QList<TCommandLineOption>& options);

/// Prepares arguments for an instance with another current folder: the tagless arguments, and the values of the
/// parameters whose long names are listed, become absolute paths.
QStringList MakeFileArgumentsAbsolute(QStringList arguments, const TCommandLineOptionDef* table,
                                      const QStringList& fileParameters = {});

#pragma once

#include "base/file_names/file_name.h"

#include <QDateTime>

#include <ctime>
#include <random>

class TDocument;

/// What the variables of a text are resolved against. The product derives its set of variables from it; the
/// framework's edit boxes and dialogs only hand it on.
class TAbstractContextData {
public:
    /// An empty folder stands for that of the source.
    TAbstractContextData(const TFileName& source, const TFileName& folder, const TFileName& destination);
    virtual ~TAbstractContextData() = default;

    /// Reads the values anew from a document, which may be null.
    virtual void Refresh(TDocument* document) = 0;
    virtual QString GetValue(const QString& code, bool* found = nullptr) = 0;

    void SetFile(const TFileName& destination);

    TFileName sourceFolder;
    TFileName sourceFile;
    TFileName destinationFolder;
    QString destinationBaseName;
    QString destinationExtension;
    QDateTime creationDateTime;
    std::time_t creationTime;
    std::mt19937_64 randomEngine;
};

#pragma once

#include "base/strings/tstring.h"

/// Describes the format in which something is saved or exported. Its users share it through a shared pointer.
class TAbstractFileFormat {
public:
    virtual ~TAbstractFileFormat() = default;

    /// Both are empty unless a subclass answers, whatever `extension` holds.
    virtual TAString GetExtension() const { return {}; }
    virtual QString GetDisplayName() const { return {}; }

    /// Set by whoever builds the descriptor; without a dot.
    TAString extension;
};

class TXmlFileFormat : public TAbstractFileFormat {
public:
    TXmlFileFormat() { extension = "xml"; }

    TAString GetExtension() const override { return "xml"; }
    QString GetDisplayName() const override { return QStringLiteral("XML"); }
};

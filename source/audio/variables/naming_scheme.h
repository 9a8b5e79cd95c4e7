#pragma once

#include "qtx/presets/preset_of.h"

#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class TContextualVariableSet;

/// What an element of a naming scheme contributes to a name. Stored as its value.
enum class ENamingElementType : int {
    AutoVariable = 0,
    UserVariable = 1,
    Counter = 2,
    Name = 3,
    FreeText = 4,
    FolderSeparator = 5,
};

/// One element of a scheme; `kind` is an ENamingElementType, and other values contribute nothing.
struct TNamingElement {
    int kind = -1;
    QString text;
    /// Kept, copied, compared and stored; the name builder does not use it.
    int extra = 0;

    bool operator==(const TNamingElement&) const = default;
};

/// How the names of output files are composed, stored as a preset of its own kind: an ordered list of elements (the
/// source name, free text, variables, a counter, folder separators) and the options that shape the result. Renderers
/// and the batch processor apply it to every file with BuildOutputName. Main thread, or one worker with its copy.
class TNamingSchemeConfig : public TCopyablePreset<TNamingSchemeConfig> {
public:
    /// One Name element.
    TNamingSchemeConfig();
    TNamingSchemeConfig(const TNamingSchemeConfig& other);
    TNamingSchemeConfig& operator=(const TNamingSchemeConfig& other);

    /// True when the elements or any of the six options differ; the preset base takes no part.
    bool Differs(const TNamingSchemeConfig& other) const;

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    QString ap_defaultName() const override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;

    std::vector<std::unique_ptr<TNamingElement>> elements;
    int counterStart = 1;
    /// Put between two non-empty elements.
    QString separator = QStringLiteral("-");
    /// Counter width: positive for that many digits, 0 for automatic, negative for no leading zeros.
    int digits = 0;
    bool ignoreCounterForSingleFile = true;
    bool toLowerCase = false;
    bool replaceSpaces = false;
};

/// One call of BuildOutputName; the caller owns what it points to.
struct TNamingInput {
    QString sourceName;
    /// Zero-based position among the items named together.
    int index = 0;
    /// The number of items named together; 0 or 1 for a single output.
    int count = 0;
    const TNamingSchemeConfig* scheme = nullptr;
    /// Expands the variable elements; may be null, and then they contribute nothing.
    TContextualVariableSet* variables = nullptr;
};

/// The relative output name without extension, which may hold "/" folder separators. May be empty.
QString BuildOutputName(const TNamingInput& input);

/// How CheckOutputFileName reports.
struct TOutputNameMessageContext {
    enum EMode : int { kWarn = 0, kSilent = 1 };
    int mode = kWarn;
    QWidget* parent = nullptr;
};

/// True when the output name is a valid relative path; otherwise warns, unless the context is silent.
bool CheckOutputFileName(const TOutputNameMessageContext& context, const QString& sourceName,
                         const QString& outputName);

/// Renames the combo box's custom entry, the one whose user data is `value`: "Custom (title)" when it is the current
/// choice, else "Custom...".
void SetCustomPresetItemText(QComboBox* combo, const QVariant& value, bool active, TAbstractPreset& preset);

/*
 * Turns a naming scheme, a list of elements such as source name, counter or variable, into the
 * name of an output file. BuildOutputName walks the elements in order, joins their texts with the
 * separator and then applies the scheme's options to the whole result. The scheme itself is a
 * preset that can be copied, compared, written to a tagged stream and read back. Two helpers serve
 * the dialogs around it: one checks a finished name and warns the user, the other labels the
 * custom entry of a preset list.
 */
#include "audio/variables/naming_scheme.h"

#include "audio/variables/contextual_variable_set.h"
#include "base/file_names/file_name.h"
#include "qtx/dialogs/message_boxes.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {

TNamingElement MakeElement(ENamingElementType type)
{
    TNamingElement element;
    element.kind = int(type);
    return element;
}

/// A valid single component of a file name, or an empty text.
QString ValidComponent(QString text)
{
    if (text.isEmpty())
        return {};
    TFileName::MakeValidName(text, false, true, false);
    return text;
}

// The separator goes between parts and never in front of the first: "Song" and "01" with "_" give
// "Song_01". Callers skip empty texts, which would otherwise leave doubled separators.
void Append(QString& result, const QString& separator, const QString& part)
{
    if (!result.isEmpty())
        result += separator;
    result += part;
}

// A positive digits value is the minimum width, 0 derives the width from the batch, and a negative
// value means no padding. Numbers longer than the width are not cut.
QString CounterText(const TNamingSchemeConfig& scheme, const TNamingInput& input)
{
    const int number = scheme.counterStart + input.index;
    int width = scheme.digits > 0 ? scheme.digits : 0;
    if (scheme.digits == 0) {
        // The limit is one past the last number. With start 1 and 12 files it is 13, so the width
        // is 2 and the first file gets "01".
        const int limit = std::abs(scheme.counterStart + input.count);
        width = limit == 0 ? 1 : int(QString::number(limit).size());
    }
    // Padding works on the absolute value and the sign is added afterwards, so -3 with two digits
    // becomes "-03" and not "0-3".
    QString digits = QString::number(std::abs(number)).rightJustified(width, QLatin1Char('0'));
    return number < 0 ? QLatin1Char('-') + digits : digits;
}

// Replaces the list by what the stream holds. The old elements go first, including the one the
// constructor adds, so without a "tok" chunk the list ends up empty.
void ReadElements(TTaggedInputStream& in, std::vector<std::unique_ptr<TNamingElement>>& elements)
{
    elements.clear();
    const auto list = in.Chunk("tok");
    if (!list)
        return;
    int count = in.ReadCount("cnt");
    const char* item = "itm";
    // A zero count under "cnt" leads to a second layout, with the count under "Siz" and items
    // tagged "E". Both share the field tags read below.
    if (count == 0) {
        count = in.ReadCount("Siz");
        item = "E";
    }
    for (int index = 0; index < count; ++index) {
        const auto chunk = in.Chunk(item, index);
        // An item without a chunk is skipped, so the list can be shorter than the count.
        if (!chunk)
            continue;
        auto element = std::make_unique<TNamingElement>();
        element->kind = in.ReadInt32(element->kind, "typ");
        in.ReadQStringInPlace(element->text, "txt");
        element->extra = in.ReadInt32(element->extra, "ext");
        elements.push_back(std::move(element));
    }
}

} // namespace

TNamingSchemeConfig::TNamingSchemeConfig() : TCopyablePreset("NamingScheme", "Presets/NamingScheme")
{
    // A new scheme consists of the source name alone, which matches its default title "Unchanged
    // Name".
    elements.push_back(std::make_unique<TNamingElement>(MakeElement(ENamingElementType::Name)));
}

TNamingSchemeConfig::TNamingSchemeConfig(const TNamingSchemeConfig& other)
    : TCopyablePreset(other), counterStart(other.counterStart), separator(other.separator), digits(other.digits),
      ignoreCounterForSingleFile(other.ignoreCounterForSingleFile), toLowerCase(other.toLowerCase),
      replaceSpaces(other.replaceSpaces)
{
    // Elements are held by unique_ptr, so each one is duplicated and the two schemes share
    // nothing.
    for (const auto& element : other.elements)
        elements.push_back(std::make_unique<TNamingElement>(*element));
}

TNamingSchemeConfig& TNamingSchemeConfig::operator=(const TNamingSchemeConfig& other)
{
    // Needed because clearing the elements below would empty the source as well when both are the
    // same object.
    if (this == &other)
        return *this;
    TAbstractPreset::operator=(other);
    elements.clear();
    for (const auto& element : other.elements)
        elements.push_back(std::make_unique<TNamingElement>(*element));
    counterStart = other.counterStart;
    separator = other.separator;
    digits = other.digits;
    ignoreCounterForSingleFile = other.ignoreCounterForSingleFile;
    toLowerCase = other.toLowerCase;
    replaceSpaces = other.replaceSpaces;
    return *this;
}

bool TNamingSchemeConfig::Differs(const TNamingSchemeConfig& other) const
{
    // Comparing the sizes first keeps the index valid for both lists in the loop. The order of
    // elements counts as a difference.
    if (elements.size() != other.elements.size())
        return true;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!(*elements[i] == *other.elements[i]))
            return true;
    }
    return counterStart != other.counterStart || separator != other.separator || digits != other.digits ||
           ignoreCounterForSingleFile != other.ignoreCounterForSingleFile || toLowerCase != other.toLowerCase ||
           replaceSpaces != other.replaceSpaces;
}

int TNamingSchemeConfig::ap_compare(const TAbstractPreset& other, int) const
{
    const auto* theirs = dynamic_cast<const TNamingSchemeConfig*>(&other);
    if (!theirs)
        return kOtherKind;
    return Differs(*theirs) ? kDifferent : kSame;
}

QString TNamingSchemeConfig::ap_defaultName() const
{
    return QCoreApplication::translate("QFile", "Unchanged Name");
}

void TNamingSchemeConfig::ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    WriteBase(out, flags);
    {
        // The inner block ends the list's chunk before the counter start is written, since both
        // use the tag "cnt" at their own level.
        const auto list = out.Chunk("tok");
        out.WriteInt32(int32_t(elements.size()), "cnt");
        for (size_t i = 0; i < elements.size(); ++i) {
            const auto item = out.Chunk("itm", int(i));
            out.WriteInt32(elements[i]->kind, "typ");
            out.WriteQString(elements[i]->text, "txt");
            out.WriteInt32(elements[i]->extra, "ext");
        }
    }
    out.WriteInt32(counterStart, "cnt");
    out.WriteQString(separator, "sep");
    out.WriteInt32(digits, "dig");
    out.WriteBool(ignoreCounterForSingleFile, "ics");
    out.WriteBool(toLowerCase, "clc");
    out.WriteBool(replaceSpaces, "rsp");
}

bool TNamingSchemeConfig::ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    // Without the chunk the scheme stays unchanged. Further down, each current value is passed
    // along with its tag as the fallback.
    if (!chunk)
        return false;
    ReadBase(in, flags);
    ReadElements(in, elements);
    counterStart = in.ReadInt32(counterStart, "cnt");
    in.ReadQStringInPlace(separator, "sep");
    digits = in.ReadInt32(digits, "dig");
    ignoreCounterForSingleFile = in.ReadBool(ignoreCounterForSingleFile, "ics");
    toLowerCase = in.ReadBool(toLowerCase, "clc");
    replaceSpaces = in.ReadBool(replaceSpaces, "rsp");
    return true;
}

// Returns an empty text without a scheme. Unknown element kinds are ignored, and the result may
// contain "/" for folders.
QString BuildOutputName(const TNamingInput& input)
{
    if (!input.scheme)
        return {};
    const TNamingSchemeConfig& scheme = *input.scheme;
    QString result;
    for (const auto& element : scheme.elements) {
        switch (ENamingElementType(element->kind)) {
        case ENamingElementType::AutoVariable:
        case ENamingElementType::UserVariable: {
            // Expansion works on a copy, so the scheme keeps its codes. Without a variable set the
            // text is cleared, so that a raw code such as "%A%" does not end up in the file name.
            QString text = element->text;
            if (input.variables)
                input.variables->Expand(text, false);
            else
                text.clear();
            text = ValidComponent(text);
            if (!text.isEmpty())
                Append(result, scheme.separator, text);
            break;
        }
        case ENamingElementType::Counter:
            // With the option set, a single file needs no number to tell it apart.
            if (input.count <= 1 && scheme.ignoreCounterForSingleFile)
                break;
            Append(result, scheme.separator, CounterText(scheme, input));
            break;
        case ENamingElementType::Name: {
            const QString name = ValidComponent(input.sourceName);
            if (!name.isEmpty())
                Append(result, scheme.separator, name);
            break;
        }
        case ENamingElementType::FreeText:
            // Free text skips ValidComponent, so slashes typed here survive and form folders.
            if (!element->text.isEmpty())
                Append(result, scheme.separator, element->text);
            break;
        // Added directly, without the separator in front of it.
        case ENamingElementType::FolderSeparator: result += QLatin1Char('/'); break;
        default: break;
        }
    }
    if (scheme.toLowerCase)
        result = result.toLower();
    // Trimming comes before the replacement so that outer spaces don't turn into separators: " my
    // song " gives "my_song" with "_", not "_my_song_".
    result = result.trimmed();
    // With a space as separator the replacement would change nothing, so "-" is used.
    if (scheme.replaceSpaces)
        result.replace(QLatin1Char(' '),
                       scheme.separator == QLatin1String(" ") ? QStringLiteral("-") : scheme.separator);
    // Backslashes are converted first so that mixed pairs collapse too. The loop repeats because
    // one pass may leave a pair behind: "a////b" becomes "a//b", then "a/b".
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (result.contains(QLatin1String("//")))
        result.replace(QLatin1String("//"), QLatin1String("/"));
    return result;
}

// Returns whether the name can be used; an empty one can't. In silent mode the answer is the same,
// just without a message.
bool CheckOutputFileName(const TOutputNameMessageContext& context, const QString& sourceName, const QString& outputName)
{
    const auto valid = [](const QString& name) {
        return !name.isEmpty() && TFileName::IsValidName(TWString(name), true);
    };
    if (valid(outputName))
        return true;
    if (context.mode == TOutputNameMessageContext::kSilent)
        return false;
    QString message = QCoreApplication::translate("QFile", "The output file name is not valid.");
    // The scheme is blamed if it changed the name and the source name alone would have been valid.
    if (outputName != sourceName && valid(sourceName))
        message = QCoreApplication::translate("QFile", "The output file name is not valid.\nCheck the active naming "
                                                       "scheme preset.");
    ShowWarningMessage(message, {}, context.parent);
    return false;
}

// Finds the entry by its user data and does nothing when the list has none. An active preset
// without a title shows its default name, for a naming scheme "Custom (Unchanged Name)" before
// translation.
void SetCustomPresetItemText(QComboBox* combo, const QVariant& value, bool active, TAbstractPreset& preset)
{
    const int item = combo->findData(value, Qt::UserRole);
    if (item < 0)
        return;
    if (active) {
        QString title = preset.ap_titleText();
        if (title.isEmpty())
            title = preset.ap_defaultName();
        combo->setItemText(item, QCoreApplication::translate("UI", "Custom (%1)").arg(title));
    } else {
        combo->setItemText(item, QCoreApplication::translate("UI", "Custom..."));
    }
}

/*
 * Compares, stores and looks up text variables and finds the icons they are shown with. Compare
 * sets the order and also decides equality through operator==. Write and Read store just the code,
 * name and value, so the remaining fields have to come from whoever creates the variable.
 */
#include "audio/variables/text_variable.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"

namespace {

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

const char* IconName(int iconKind)
{
    // Kinds 6 and 7 share an icon, as do 8 and 13. Kind 0 and unlisted numbers have none.
    switch (iconKind) {
    case 1: return "date 16";
    case 2: return "clock 16";
    case 3: return "Sonarix 16";
    case 4: return "random 16";
    case 5: return "cd_track 16";
    case 6:
    case 7: return "cd_text 16";
    case 8:
    case 13: return "label 16";
    case 9: return "wave 16";
    case 10: return "document_blank 16";
    case 11: return "folder 16";
    case 12: return "cd_album 16";
    case 14: return "sample_attributes 16";
    default: return nullptr;
    }
}

} // namespace

// The first field that differs decides. `scope` takes no part, and variables whose names differ
// only in case can be equal.
int TTextVariable::Compare(const TTextVariable& other) const
{
    if (kind != other.kind)
        return kind - other.kind;
    if (const int c = category.compare(other.category, Qt::CaseInsensitive))
        return c;
    if (iconKind != other.iconKind)
        return Sign(iconKind - other.iconKind);
    if (const int c = name.compare(other.name, Qt::CaseInsensitive))
        return c;
    if (const int c = code.compare(other.code, Qt::CaseSensitive))
        return c;
    return value.compare(other.value, Qt::CaseSensitive);
}

TTextVariable* TTextVariable::Create(int* status)
{
    if (status)
        *status = 0;
    // The caller owns the new object.
    return new TTextVariable;
}

void TTextVariable::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    stream.WriteQString(code, "cod");
    stream.WriteQString(name, "nam");
    stream.WriteQString(value, "val");
}

bool TTextVariable::Read(TTaggedInputStream& stream, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;
    // The kind is not stored, so it is set here; category, scope and icon kind keep their previous
    // values.
    kind = kUser;
    stream.ReadQStringInPlace(code, "cod");
    stream.ReadQStringInPlace(name, "nam");
    stream.ReadQStringInPlace(value, "val");
    return true;
}

QIcon TTextVariable::GetIcon() const
{
    const char* name = IconName(iconKind);
    if (!name)
        return {};
    const QIcon icon = GetNamedIcon(QString::fromLatin1(name));
    // The wave icon alone is adapted to the theme.
    return iconKind == 9 ? MakeThemeAwareDualColorIcon(icon) : icon;
}

TTextVariable* CreateTextVariable()
{
    return TTextVariable::Create();
}

QString GetUserVariableText(const TTextVariables& variables, const QString& code)
{
    for (const TTextVariable& variable : variables) {
        // The comparison is exact, with case and delimiters: "%Artist%" is found, "Artist" or
        // "%artist%" is not.
        if (variable.code == code)
            return variable.name + QLatin1Char('\t') + variable.value;
    }
    return {};
}

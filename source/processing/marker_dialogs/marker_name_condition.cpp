#include "processing/marker_dialogs/marker_name_condition.h"

#include "base/patterns/regex.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QRegExp>
#include <QSignalBlocker>
#include <QWidget>

namespace {

bool ContainsRegex(const QString& name, const QString& text, bool caseSensitive)
{
    TRegex regex(text.toUtf8().constData(), TRegex::kUtf8 | (caseSensitive ? 0u : TRegex::kIgnoreCase));
    if (!regex.IsValid())
        return false;
    const QByteArray subject = name.toUtf8();
    int position = -1;
    const TAString match = regex.Match(subject.constData(), subject.size(), &position);
    return position >= 0 && !match.IsEmpty();
}

bool ContainsWildcards(const QString& name, const QString& text, bool caseSensitive)
{
    const QRegExp pattern(text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive, QRegExp::Wildcard);
    return pattern.indexIn(name) >= 0;
}

} // namespace

bool MatchNameCondition(int condition, const QString& name, const QString& text, bool caseSensitive)
{
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (condition) {
    case kNameContains: return name.contains(text, sensitivity);
    case kNameDoesNotContain: return !name.contains(text, sensitivity);
    case kNameContainsRegex: return ContainsRegex(name, text, caseSensitive);
    case kNameDoesNotContainRegex: return !ContainsRegex(name, text, caseSensitive);
    case kNameEmpty: return name.isEmpty();
    case kNameContainsWildcards: return ContainsWildcards(name, text, caseSensitive);
    case kNameDoesNotContainWildcards: return !ContainsWildcards(name, text, caseSensitive);
    default: return true;
    }
}

void FillNameConditionCombo(QComboBox* combo)
{
    struct TEntry {
        const char* text;
        int code;
    };
    static constexpr TEntry kEntries[] = {
        {QT_TRANSLATE_NOOP("Rename", "No condition"), kNameNoCondition},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must be empty"), kNameEmpty},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must contain this text..."), kNameContains},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must NOT contain this text..."), kNameDoesNotContain},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must contain this text (with wildcards)..."), kNameContainsWildcards},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must NOT contain this text (with wildcards)..."),
         kNameDoesNotContainWildcards},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must contain this regular expression..."), kNameContainsRegex},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must NOT contain this regular expression..."),
         kNameDoesNotContainRegex},
    };
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const TEntry& entry : kEntries)
        combo->addItem(QCoreApplication::translate("Rename", entry.text), entry.code);
}

int CurrentNameCondition(const QComboBox* combo)
{
    if (!combo || combo->currentIndex() < 0)
        return kNameNoCondition;
    return combo->currentData().toInt();
}

void ShowNameConditionText(QWidget* textBox, int condition)
{
    if (textBox)
        textBox->setEnabled(condition != kNameNoCondition && condition != kNameEmpty);
}

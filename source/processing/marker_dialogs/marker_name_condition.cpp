/*
 * Offers the conditions on a marker name in a combo and enables the text box that goes with them.
 * The ETextCondition code travels as item data, so callers store and compare codes, whatever the
 * item order or the language.
 */
#include "processing/marker_dialogs/marker_name_condition.h"

#include "audio/variables/text_condition.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QWidget>

void FillNameConditionCombo(QComboBox* combo)
{
    struct TEntry {
        const char* text;
        int code;
    };
    // The table keeps untranslated literals; the lookup waits for the loop below, so each fill
    // uses the translation installed at that moment.
    static constexpr TEntry kEntries[] = {
        {QT_TRANSLATE_NOOP("Rename", "No condition"), int(ETextCondition::None)},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must be empty"), int(ETextCondition::IsEmpty)},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must contain this text..."), int(ETextCondition::Contains)},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must NOT contain this text..."), int(ETextCondition::NotContains)},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must contain this text (with wildcards)..."),
         int(ETextCondition::ContainsWildcard)},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must NOT contain this text (with wildcards)..."),
         int(ETextCondition::NotContainsWildcard)},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must contain this regular expression..."),
         int(ETextCondition::MatchesRegex)},
        {QT_TRANSLATE_NOOP("Rename", "Marker name must NOT contain this regular expression..."),
         int(ETextCondition::NotMatchesRegex)},
    };
    // Clearing and refilling moves the current index, which connected slots must not take for a
    // user's choice.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const TEntry& entry : kEntries)
        combo->addItem(QCoreApplication::translate("Rename", entry.text), entry.code);
}

int CurrentNameCondition(const QComboBox* combo)
{
    // Index -1 has no item data to read, so an empty combo counts as no condition.
    if (!combo || combo->currentIndex() < 0)
        return int(ETextCondition::None);
    return combo->currentData().toInt();
}

void ShowNameConditionText(QWidget* textBox, int condition)
{
    // None and IsEmpty compare with no text; the box is disabled then, but keeps its content.
    if (textBox)
        textBox->setEnabled(condition != int(ETextCondition::None) && condition != int(ETextCondition::IsEmpty));
}

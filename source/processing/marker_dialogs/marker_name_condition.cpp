#include "processing/marker_dialogs/marker_name_condition.h"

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

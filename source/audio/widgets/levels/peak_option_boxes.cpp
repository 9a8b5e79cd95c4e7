/*
 * Fills three kinds of combo box with translated entries whose data values, not their positions,
 * identify the choice. Each function blocks the box's signals, adds its entries and selects by
 * data, so the caller hears nothing of the intermediate states. The peak boxes share the helpers
 * that put an icon on the true peak entry and select a value; the loudness box uses
 * SetComboCurrentData instead.
 */
#include "audio/widgets/levels/peak_option_boxes.h"

#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/tool/widgets/combo_boxes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>

namespace {

QString AudioText(const char* text)
{
    return QCoreApplication::translate("Audio", text);
}

/// Blocks a box's signals while it lives, and restores them only when the box still exists.
class TGuardedBlocker {
public:
    // The combo must not be null. The earlier blocking state is remembered, so nesting inside a
    // caller's own blocking does not switch signals back on.
    explicit TGuardedBlocker(QComboBox* combo) : m_combo(combo), m_blocked(combo->blockSignals(true)) {}
    ~TGuardedBlocker()
    {
        if (m_combo)
            m_combo->blockSignals(m_blocked);
    }
    Q_DISABLE_COPY_MOVE(TGuardedBlocker)

private:
    QPointer<QComboBox> m_combo;
    bool m_blocked;
};

void MarkTruePeaks(QComboBox* combo)
{
    const int index = combo->findData(1);
    if (index >= 0)
        combo->setItemIcon(index, MakeThemeAwareIcon(GetNamedIcon("true_peak 16"), combo));
}

// A value of -1 keeps the current entry, which in a box that was empty is the first one added, as
// Qt makes it current. Another value without an entry leaves the box with no selection, because
// findData then returns -1.
void SelectData(QComboBox* combo, int selected)
{
    if (selected != -1)
        combo->setCurrentIndex(combo->findData(selected));
}

} // namespace

void FillPeakLimitCombo(QComboBox* combo, int selected, bool withIgnore)
{
    {
        const TGuardedBlocker blocker(combo);
        combo->clear();
        if (withIgnore)
            combo->addItem(AudioText("Ignore Peaks"), -1);
        combo->addItem(AudioText("Limit Digital Peaks"), 0);
        combo->addItem(AudioText("Limit True Peaks"), 1);
        MarkTruePeaks(combo);
        SelectData(combo, selected);
    }
    combo->setWhatsThis(AudioText("Select whether $APP_NAME$ should limit the sample values (\"digital peaks\") or "
                                  "the analog reconstructed samples (\"true peaks\")."));
}

void FillPeakReferenceCombo(QComboBox* combo, bool withPrefix, int selected)
{
    {
        // The box is not cleared, and lookups by data take the first match, so entries already
        // present should not use 0 or 1.
        const TGuardedBlocker blocker(combo);
        combo->addItem(withPrefix ? AudioText("Reference: Digital Peaks") : AudioText("Digital Peaks"), 0);
        combo->addItem(withPrefix ? AudioText("Reference: True Peaks") : AudioText("True Peaks"), 1);
        MarkTruePeaks(combo);
        combo->setIconSize(QSize(16, 16));
        SelectData(combo, selected);
    }
    combo->setWhatsThis(AudioText("Select whether $APP_NAME$ should use sample values (\"digital peaks\") or analog "
                                  "reconstructed values (\"true peaks\")."));
}

void FillLoudnessReferenceCombo(QComboBox* combo, const QString& firstText, int selected)
{
    const TGuardedBlocker blocker(combo);
    combo->addItem(firstText.isEmpty() ? AudioText("Reference: Loudness of Entire File") : firstText, 0);
    // The data values do not follow the display order: 2 stands before 1. Reordering the entries
    // must leave the numbers with their texts.
    combo->addItem(AudioText("Reference: Top of Loudness Range"), 2);
    combo->addItem(AudioText("Reference: Maximum Short-Term Loudness"), 1);
    SetComboCurrentData(combo, selected, true);
    combo->setWhatsThis(AudioText(
        "Specify the reference used by $APP_NAME$:<ul><li>The integrated loudness (EBU R-128 recommendation).</li>"
        "<li>The top of the loudness range (loudness of louder small audio sections, excluding the rarest peaks of "
        "loudness).</li><li>The short-term loudness (loudest section of 3 seconds).</li></ul>"));
}

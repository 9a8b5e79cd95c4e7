#pragma once

#include <functional>

class QByteArray;
class TRibbon;
class TRibbonSection;

/// One section of the ribbon, as a row of the table in which the product lists its sections:
///
///     {.key = "Edit", .text = "Edit", .icon = "edit 16", .fill = FillEditSection},
///
/// Texts are untranslated; the ribbon translates them in the context "TRibbon".
struct TRibbonSectionRow {
    const char* key = nullptr;
    const char* text = nullptr;
    const char* icon = nullptr;                          ///< A named icon for the tab; none when null.
    const char* actionKey = nullptr;                     ///< The command that the tab stands for, if any.
    std::function<void(TRibbon&, TRibbonSection&)> fill; ///< Adds the section's panels.
};

/// Adds a section for each row, in order, with the ribbon's layout locked meanwhile, and fills it.
void AddRibbonSections(TRibbon& ribbon, const TRibbonSectionRow* rows, int count);

template <int N>
void AddRibbonSections(TRibbon& ribbon, const TRibbonSectionRow (&rows)[N])
{
    AddRibbonSections(ribbon, rows, N);
}

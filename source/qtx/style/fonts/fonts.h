#pragma once

#include "base/settings/auto_setting.h"

#include <QFont>
#include <QFontMetrics>

enum class EFontId : int {
    None = -1,
    Small = 0,
    Medium = 2,
    Large = 4,
    Title = 6,
    Default = 8,
    TitleBar = 11,
    ToolTip = 14,
    Fixed = 15,
};

enum class EFontVariant : int { Normal = 0, Bold = 1, Italic = 2 };

/// The fonts that the application paints with, and their metrics, prepared once. The setting stores nothing: it
/// releases the table at quit, which ends the life of the references handed out. Main thread only.
class TAutoSetting_Fonts : public TAutoSetting {
public:
    TAutoSetting_Fonts();

    /// Builds the table, unless it exists, and makes the default font that of the application.
    static void CreateTable();

    /// An unknown id gives the default font.
    static const QFont& GetFont(EFontId id, EFontVariant variant = EFontVariant::Normal);
    static const QFontMetrics& GetFontMetrics(EFontId id, EFontVariant variant = EFontVariant::Normal);

    /// The largest proportional font whose lines fit into height + margin pixels. When none does: Small, or None
    /// with `allowNone`.
    static EFontId FindFontForHeight(int height, bool allowNone, int margin, bool bold);

protected:
    void FreeDeinit() override;
};

/// Layouts are designed in pixels and their type in points at 72 dpi, where the default font has 10. This is the
/// size to give QFont::setPointSizeF for such a design size on this screen.
double ScreenPointSize(double designPoints);

#pragma once

#include <QByteArray>
#include <QColor>
#include <QPalette>
#include <QString>

#include <vector>

// The editable form of the colour theme: what theme files store and the colour editor shows. Painting code reads
// the resolved colours from TColorTheme instead. Main thread only.

inline constexpr char kBasePaletteCategory[] = "@ Base Palette";

enum class EColorItemType { Absolute = 0, PaletteRelative = 1, OtherColorRelative = 2 };

/// One named colour: absolute, or a lighter or darker form of a palette colour or of another item.
struct TColorItem {
    QByteArray category;
    QByteArray name;
    QPalette::ColorGroup group = QPalette::All; ///< All where the item has nothing to do with the palette.
    QPalette::ColorRole role = QPalette::NoRole;
    EColorItemType type = EColorItemType::Absolute;
    QByteArray otherColorCategory;
    QByteArray otherColorName;
    int nuance = 0; ///< Percent; positive is lighter.
    QColor color;
    QString helpText;

    bool IsBasePaletteItem() const { return category == kBasePaletteCategory; }
    bool operator==(const TColorItem&) const = default;
};

using TColorItemList = std::vector<TColorItem>;

/// The items of the current theme. Changes reach the windows with TColorTheme::RefreshColors.
TColorItemList& GetColorItems();
bool ColorItemLess(const TColorItem& a, const TColorItem& b);

/// The index of the item, or -1. The group only tells items of the base palette apart.
int FindColorItem(const QByteArray& category, const QByteArray& name, QPalette::ColorGroup group = QPalette::All);

/// The colour of a key. An unknown key is added with the default; without a valid default it is white.
QColor FindNamedColor(const QByteArray& category, const QByteArray& name, const QColor& defaultColor = {},
                      const char* helpText = nullptr);
QColor FindPaletteColor(QPalette::ColorRole role, QPalette::ColorGroup group, const QColor& defaultColor = {});

/// White when the item refers to a missing key, or to items that refer to each other in a circle.
QColor ResolveColorItem(const TColorItem& item);
/// How the editor describes the nuance of a relative item.
QString NuanceText(const TColorItem& item);

void RegisterColorCategory(const QByteArray& category, const QString& helpText);
QString GetColorCategoryHelp(const QByteArray& category);

/// The name of a role in the editor and in theme files.
QByteArray PaletteRoleName(QPalette::ColorRole role, QString* helpText = nullptr);
/// WindowText for an unknown name.
QPalette::ColorRole PaletteRoleFromName(const QByteArray& name);

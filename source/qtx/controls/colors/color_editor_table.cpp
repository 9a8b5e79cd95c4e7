// The category list and the colour table of the theme editor, and what a click on a cell does.

#include "qtx/controls/colors/color_editor_dialog.h"

#include "base/logging/log.h"
#include "qtx/style/theme/color_items.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTableWidget>

namespace {

// Both values sit as item data on the cell in column 0. RowCategory and RowName read them back
// there, so a row is identified by its first cell and not by its position in the list.
constexpr int kCategoryRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kNoGroup = QPalette::All;
constexpr int kNoRole = QPalette::NoRole;
constexpr int kNuanceSteps = 20;

bool IsBaseCategory(const QByteArray& category)
{
    return category == kBasePaletteCategory;
}

QString GroupText(QPalette::ColorGroup group)
{
    switch (group) {
    case QPalette::Active: return QObject::tr("Active");
    case QPalette::Disabled: return QObject::tr("Disable");
    case QPalette::Inactive: return QObject::tr("Inactive");
    default: return {};
    }
}

// Turns an index from FindColorItem into a pointer, with null for a negative index. The pointer
// leads into the shared list, so it must be fetched again after a call that may add items to that
// list.
TColorItem* ItemAt(int index)
{
    return index >= 0 ? &GetColorItems()[size_t(index)] : nullptr;
}

// Takes the role from the visible text of the name cell, so that text has to stay a name that
// PaletteRoleFromName understands. A missing cell yields NoRole.
QPalette::ColorRole RoleFromRow(const QTableWidget* table, int row)
{
    if (const QTableWidgetItem* cell = table->item(row, 0))
        return PaletteRoleFromName(cell->text().toLatin1());
    static bool reported = false;
    // std::exchange returns the old flag, so the message is logged on the first miss and not
    // repeated while the program runs.
    if (!std::exchange(reported, true))
        qWarning().noquote() << FormatCodeLocation(__func__, __LINE__);
    return QPalette::NoRole;
}

} // namespace

// Builds the text of the Type column. A group other than the three real ones contributes an empty
// string, which leaves nothing after the last colon.
QString GetColorTypeText(const TColorItem& item)
{
    switch (item.type) {
    case EColorItemType::Absolute: return QObject::tr("Custom");
    case EColorItemType::PaletteRelative:
        return QObject::tr("Palette: %1:%2")
            .arg(QString::fromLatin1(PaletteRoleName(item.role)), GroupText(item.group));
    case EColorItemType::OtherColorRelative:
        return QObject::tr("Relative: %1:%2")
            .arg(QString::fromLatin1(item.otherColorCategory), QString::fromLatin1(item.otherColorName));
    }
    return {};
}

// The order is that of the base palette's table: 1 Active, 2 Inactive, 3 Disabled. Column 0
// belongs to no single group and yields All.
int ColorGroupOfColumn(int column)
{
    switch (column) {
    case 1: return QPalette::Active;
    case 2: return QPalette::Inactive;
    case 3: return QPalette::Disabled;
    default: return kNoGroup;
    }
}

// Searches the three groups of the palette for a colour close to the target, using a weighted
// distance in HSV.
std::pair<int, int> NearestPaletteColor(const QPalette& palette, const QColor& target)
{
    int bestDistance = std::numeric_limits<int>::max();
    std::pair<int, int> chosen{QPalette::Active, QPalette::Window};
    for (const int group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // NoRole has a value inside the range of the loop but stands for no colour, so it has
            // to be stepped over.
            if (role == kNoRole)
                continue;
            const QColor color = palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role));
            if (color == target) {
                chosen = {group, role};
                break;
            }
            // Hue and value count three times as much as saturation. Differences of 10 in hue, 20
            // in value and 30 in saturation give 3 * (10 + 20) + 30 = 120.
            const int distance =
                3 * (std::abs(color.hsvHue() - target.hsvHue()) + std::abs(color.value() - target.value())) +
                std::abs(color.hsvSaturation() - target.hsvSaturation());
            if (distance < bestDistance) {
                bestDistance = distance;
                chosen = {group, role};
            }
        }
    }
    return chosen;
}

// Lists each category once, in the order in which the items first mention it, then fills the table
// for the first one.
void TColorEditorDialog::FillCategories()
{
    // Clearing and adding entries changes the current index. With the signals blocked no slot runs
    // on a half-filled list, which is why the table is filled by a direct call at the end.
    const QSignalBlocker blocker(m_category);
    m_category->clear();
    QList<QByteArray> seen;
    for (const TColorItem& item : GetColorItems()) {
        if (seen.contains(item.category))
            continue;
        seen.append(item.category);
        m_category->addItem(QString::fromLatin1(item.category.constData()), item.category);
    }
    // With no items the index is -1. The current data is then invalid and reads as an empty
    // category.
    m_category->setCurrentIndex(m_category->count() > 0 ? 0 : -1);
    _SelectedCategory(0);
}

bool TColorEditorDialog::IsBaseRow(int row) const
{
    return IsBaseCategory(RowCategory(row));
}

// An empty result means that the row has no first cell. This covers row -1, the value of
// m_currentRow while nothing is selected.
QByteArray TColorEditorDialog::RowCategory(int row) const
{
    const QTableWidgetItem* cell = m_colorTable->item(row, 0);
    return cell ? cell->data(kCategoryRole).toByteArray() : QByteArray();
}

QByteArray TColorEditorDialog::RowName(int row) const
{
    const QTableWidgetItem* cell = m_colorTable->item(row, 0);
    return cell ? cell->data(kNameRole).toByteArray() : QByteArray();
}

// Creates the cell when the table has none at that place; the table then owns it.
void TColorEditorDialog::SetCellText(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = m_colorTable->item(row, column);
    if (!cell)
        m_colorTable->setItem(row, column, cell = new QTableWidgetItem);
    cell->setText(text);
    cell->setTextAlignment(Qt::AlignCenter);
}

// Puts fresh cells into all four columns; setItem hands them to the table, which deletes the ones
// they replace. What columns 2 and 3 show depends on the kind of category.
void TColorEditorDialog::FillRow(int row, const TColorItem& item, bool basePalette)
{
    auto* nameCell = new QTableWidgetItem(QString::fromLatin1(item.name));
    nameCell->setData(kCategoryRole, item.category);
    nameCell->setData(kNameRole, item.name);
    m_colorTable->setItem(row, 0, nameCell);
    for (int column = 1; column < 4; ++column)
        m_colorTable->setItem(row, column, new QTableWidgetItem);
    m_colorTable->item(row, 1)->setBackground(ResolveColorItem(item));
    if (basePalette) {
        // The row stands for the Active item alone, so the colours of the other two groups are
        // looked up by its role.
        m_colorTable->item(row, 2)->setBackground(FindPaletteColor(item.role, QPalette::Inactive));
        m_colorTable->item(row, 3)->setBackground(FindPaletteColor(item.role, QPalette::Disabled));
    } else {
        SetCellText(row, 2, GetColorTypeText(item));
        SetCellText(row, 3, NuanceText(item));
    }
}

void TColorEditorDialog::_SelectedCategory(int)
{
    // This has to come before the table is cleared: _SaveEditedColor finds its item through the
    // current row and that row's cells, which still belong to the old category here.
    AskToSaveEditedColor();
    m_startColor = QColor();
    m_editedColor = QColor();
    m_colorEditor->setEnabled(false);

    const QByteArray category = m_category->currentData().toByteArray();
    const bool basePalette = IsBaseCategory(category);
    m_help->clear();
    m_helpCategory->setText(GetColorCategoryHelp(category));

    std::vector<const TColorItem*> rows;
    for (const TColorItem& item : GetColorItems()) {
        // The base palette keeps separate items per group, but a role gets a single row. Its
        // Active item supplies the row, and the other groups appear as columns.
        if (item.category == category && (!basePalette || item.group == QPalette::Active))
            rows.push_back(&item);
    }
    // clearContents drops the cells but keeps the header items, whose texts are replaced below.
    // Those header items must exist already, because horizontalHeaderItem returns null for a
    // section without one.
    m_colorTable->clearContents();
    m_colorTable->setRowCount(int(rows.size()));
    const QStringList labels = basePalette ? QStringList{tr("Name"), tr("Active"), tr("Inactive"), tr("Disabled")}
                                           : QStringList{tr("Name"), tr("Color"), tr("Type"), tr("Nuance")};
    for (int column = 0; column < 4; ++column)
        m_colorTable->horizontalHeaderItem(column)->setText(labels[column]);
    for (int row = 0; row < int(rows.size()); ++row)
        FillRow(row, *rows[size_t(row)], basePalette);

    m_colorTable->horizontalHeader()->setMinimumSectionSize(80);
    // A minimum of -1 returns the choice to the style. It has to be set explicitly, as a category
    // shown earlier may have left 28 behind.
    if (basePalette)
        m_colorTable->verticalHeader()->setMinimumSectionSize(-1);
    else
        m_colorTable->verticalHeader()->setMinimumSectionSize(28);
    m_colorTable->resizeRowsToContents();
    for (int column = 1; column < 4; ++column)
        m_colorTable->resizeColumnToContents(column);
    // With no current cell, the first click in the new table cannot be mistaken for a repeated
    // click on the same cell.
    m_currentRow = -1;
    m_currentColumn = -1;
}

// Only an absolute colour can be edited directly. The others are computed from a reference, so the
// editor shows them but stays disabled.
void TColorEditorDialog::ShowItemColor(const TColorItem& item)
{
    m_colorEditor->setEnabled(item.type == EColorItemType::Absolute);
    SetEditedColor(ResolveColorItem(item));
}

// Decides by category and column what a click does. In the base palette columns 1 to 3 each edit
// the colour of one group. Elsewhere a row is one item: column 1 edits its colour or picks its
// reference, column 2 switches the type and column 3 sets the nuance.
void TColorEditorDialog::_EditColor(QTableWidgetItem* cell)
{
    if (!cell)
        return;
    const int row = cell->row();
    const int column = cell->column();
    const QByteArray category = RowCategory(row);
    const QByteArray name = RowName(row);
    const bool baseRow = IsBaseCategory(category);

    if (row != m_currentRow && (baseRow || column <= 1))
        AskToSaveEditedColor();

    TColorItem* item = ItemAt(FindColorItem(category, name, QPalette::ColorGroup(ColorGroupOfColumn(column))));
    // A nuance applies to a referenced colour only. Leaving before the current cell is stored
    // keeps the earlier selection in place.
    if (!baseRow && column == 3 && (!item || item->type == EColorItemType::Absolute))
        return;
    // Going on would load the stored colour again and discard the edit in progress in this cell.
    if (baseRow && row == m_currentRow && column == m_currentColumn)
        return;
    m_currentRow = row;
    m_currentColumn = column;

    // The name column stands for no group, so the help text comes from the Active item, and the
    // colour editor is left as it is.
    if (baseRow && column == 0) {
        if (const TColorItem* active = ItemAt(FindColorItem(category, name, QPalette::Active)))
            m_help->setText(active->helpText);
        return;
    }
    if (!item)
        return;

    // The stored colour is loaded as the start of an edit. A click on the name shows it too, but
    // with the editor disabled.
    if (baseRow || column == 0 || (column == 1 && item->type == EColorItemType::Absolute)) {
        m_help->setText(item->helpText);
        m_colorEditor->setEnabled(column != 0);
        m_startColor = item->color;
        SetEditedColor(m_startColor);
    } else if (column == 1) {
        PickReference(row, *item);
    } else if (column == 3) {
        ChooseNuance(row, *item);
    } else if (column == 2) {
        ToggleKind(row, *item);
    }
}

// Opens a second dialog of this class as a picker and makes the item refer to the chosen colour. A
// cancelled picker leaves the item alone and merely shows its present colour.
void TColorEditorDialog::PickReference(int row, TColorItem& item)
{
    // The names are copied because the item is searched again by them after the picker closes and
    // after the colour look-ups, when its place in memory may have changed.
    const QByteArray category = item.category;
    const QByteArray name = item.name;
    const auto itemNow = [&] { return ItemAt(FindColorItem(category, name, item.group)); };
    bool changed = false;
    QByteArray pickedCategory;
    QByteArray pickedName;
    int pickedGroup = kNoGroup;
    int pickedRole = kNoRole;
    {
        // The picker lives in this block only, so the choice is copied out before it is destroyed.
        TColorEditorDialog picker(this, m_colorTheme, true);
        if (picker.Exec() == QDialog::Accepted) {
            pickedCategory = picker.SelectedCategory();
            pickedName = picker.SelectedName();
            if (IsBaseCategory(pickedCategory)) {
                // In the base palette the clicked column names the group and the row names the
                // role; a click in column 2 gives Inactive, for example.
                pickedGroup = ColorGroupOfColumn(picker.m_currentColumn);
                pickedRole = RoleFromRow(picker.m_colorTable, picker.m_currentRow);
            }
            changed = true;
        }
    }
    TColorItem* target = itemNow();
    if (!target)
        return;
    // Picking the same named colour again changes nothing, so the nuance set for it survives.
    if (changed && target->otherColorCategory == pickedCategory && target->otherColorName == pickedName)
        return;
    if (changed) {
        if (!IsBaseCategory(pickedCategory)) {
            m_editedColor = FindNamedColor(pickedCategory, pickedName);
            target = itemNow(); // the look-up may have grown the list
            // A reference is either a palette role or a named colour, and the fields of the other
            // kind are emptied. ToggleKind relies on this when it works out which kind to return
            // to.
            target->group = QPalette::All;
            target->role = QPalette::NoRole;
            target->otherColorCategory = pickedCategory;
            target->otherColorName = pickedName;
            target->type = EColorItemType::OtherColorRelative;
        } else {
            m_editedColor = FindPaletteColor(QPalette::ColorRole(pickedRole), QPalette::ColorGroup(pickedGroup));
            target = itemNow();
            target->group = QPalette::ColorGroup(pickedGroup);
            target->role = QPalette::ColorRole(pickedRole);
            target->otherColorCategory.clear();
            target->otherColorName.clear();
            target->type = EColorItemType::PaletteRelative;
        }
        // The old nuance was chosen for another colour, so a new reference starts without a shift.
        target->nuance = 0;
        m_colorTable->item(row, 1)->setBackground(m_editedColor);
        m_startColor = m_editedColor;
        SetCellText(row, 2, GetColorTypeText(*target));
        SetCellText(row, 3, NuanceText(*target));
    }
    m_colorTable->resizeColumnToContents(2);
    m_colorEditor->setEnabled(false);
    SetEditedColor(ResolveColorItem(*target));
}

// Offers nuances from 40 down to -40 in steps of 2: "Lighter +5" stores 10 and "Darker +5" stores
// -10.
void TColorEditorDialog::ChooseNuance(int row, TColorItem& item)
{
    QMenu menu(this);
    const auto add = [&menu](const QString& text, int nuance) { menu.addAction(text)->setData(nuance); };
    for (int step = kNuanceSteps; step >= 1; --step)
        add(tr("Lighter +%1").arg(step), 2 * step);
    add(tr("Same"), 0);
    for (int step = 1; step <= kNuanceSteps; ++step)
        add(tr("Darker +%1").arg(step), -2 * step);
    // exec returns null when the menu is dismissed, and the nuance then stays as it was.
    if (const QAction* chosen = menu.exec(QCursor::pos())) {
        item.nuance = chosen->data().toInt();
        m_colorTable->item(row, 1)->setBackground(ResolveColorItem(item));
        SetCellText(row, 3, NuanceText(item));
    }
    m_colorEditor->setEnabled(false);
    SetEditedColor(ResolveColorItem(item));
}

// Switches between an absolute colour and a reference. Neither the stored colour nor the reference
// fields are erased on the way to Absolute, so a second click brings back the earlier reference.
void TColorEditorDialog::ToggleKind(int row, TColorItem& item)
{
    if (item.type == EColorItemType::Absolute) {
        item.type = EColorItemType::PaletteRelative;
        if (!item.otherColorCategory.isEmpty()) {
            item.type = EColorItemType::OtherColorRelative;
        } else if (item.role == QPalette::NoRole) {
            // The item has no reference to return to, so it gets the role and group found for its
            // own colour in the style's standard palette.
            const auto [group, role] = NearestPaletteColor(QApplication::style()->standardPalette(), item.color);
            item.group = QPalette::ColorGroup(group);
            item.role = QPalette::ColorRole(role);
        }
    } else {
        item.type = EColorItemType::Absolute;
    }
    // The type decides how the colour is resolved, so the cells are refreshed after it has
    // changed.
    m_colorTable->item(row, 1)->setBackground(ResolveColorItem(item));
    SetCellText(row, 3, NuanceText(item));
    SetCellText(row, 2, GetColorTypeText(item));
    m_colorTable->resizeColumnToContents(2);
    ShowItemColor(item);
}

void TColorEditorDialog::_SelectColor(QTableWidgetItem* cell)
{
    if (!cell)
        return;
    m_currentRow = cell->row();
    m_currentColumn = cell->column();
    m_selectedCategory = RowCategory(m_currentRow);
    m_selectedName = RowName(m_currentRow);
}

// The selection is stored first because accept ends the picker's Exec, after which PickReference
// reads it. A null cell still accepts, with the selection made before.
void TColorEditorDialog::_SelectColorAndClose(QTableWidgetItem* cell)
{
    _SelectColor(cell);
    accept();
}

// Writes the edited colour into the item of the current cell. The item is looked up again here, so
// no pointer has to be kept between the click and the save.
void TColorEditorDialog::_SaveEditedColor()
{
    const QByteArray category = RowCategory(m_currentRow);
    const bool baseRow = IsBaseCategory(category);
    const int group = ColorGroupOfColumn(m_currentColumn);
    if (TColorItem* item = ItemAt(FindColorItem(category, RowName(m_currentRow), QPalette::ColorGroup(group)))) {
        item->color = m_editedColor;
        // A base palette row shows a colour in the clicked column, while other rows show theirs in
        // column 1 whichever cell is current.
        if (QTableWidgetItem* cell = m_colorTable->item(m_currentRow, baseRow ? m_currentColumn : 1))
            cell->setBackground(m_editedColor);
    }
    m_startColor = m_editedColor;
    SetEditedColor(m_editedColor);
}

/*
 * Fills combo boxes with entries, titles and separators, and selects entries by value or text. The
 * Append functions share AppendItem(), which marks each item with its kind; the Add functions use
 * the combo box's own addItem(). Both store values under Qt::UserRole, where findData() looks by
 * default, so the selecting functions work for either. Selection by value and by text meets in
 * SelectIndex(), which can silence the combo box's signals.
 */
#include "qtx/tool/widgets/combo_boxes.h"

#include "qtx/style/icons/named_icons.h"
#include "qtx/style/modern/style_properties.h"
#include "qtx/tool/item_views/item_command_roles.h"
#include "qtx/views/delegates/list_item_delegate.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QStandardItemModel>

namespace {

void AppendItem(QComboBox* combo, EListItemKind kind, const QString& text, const QIcon& icon,
                const QVariant& value = {})
{
    // Needs the standard item model that a combo box has by default; with another model nothing is
    // appended.
    auto* model = combo ? qobject_cast<QStandardItemModel*>(combo->model()) : nullptr;
    if (!model)
        return;
    auto* item = new QStandardItem(icon, text);
    item->setData(int(kind), kRoleListItemKind);
    item->setData(value, Qt::UserRole);
    // Without flags, titles and separators can be neither selected nor enabled.
    if (kind != kListItemEntry)
        item->setFlags(Qt::NoItemFlags);
    model->insertRow(combo->count(), item);
}

char16_t ToAsciiUpper(char16_t unit)
{
    return unit >= u'a' && unit <= u'z' ? unit - u'a' + u'A' : unit;
}

bool SelectIndex(QComboBox& combo, int index, bool blockSignals)
{
    // A null pointer makes the blocker do nothing, so signals are emitted as usual.
    const QSignalBlocker blocker(blockSignals ? &combo : nullptr);
    // An index of -1 clears the selection.
    combo.setCurrentIndex(index);
    return index >= 0;
}

} // namespace

void EnableComboSeparators(QComboBox* combo)
{
    if (!combo)
        return;
    combo->setItemDelegate(new TListItemDelegate(combo->view()));
    combo->setProperty(kComboSeparatorSupportProperty, true);
}

void AppendComboTitle(QComboBox* combo, const QString& text, const QIcon& icon)
{
    AppendItem(combo, kListItemTitle, text, icon);
}

void AppendComboEntry(QComboBox* combo, const QString& text, const QVariant& value, const QIcon& icon)
{
    AppendItem(combo, kListItemEntry, text, icon.isNull() ? GetNamedIcon("nil 16") : icon, value);
}

void AppendComboSeparator(QComboBox* combo)
{
    AppendItem(combo, kListItemSeparator, {}, {});
}

void AddComboItems(QComboBox* combo, const TTextValueList& items)
{
    if (!combo)
        return;
    for (const auto& [text, value] : items)
        combo->addItem(text.ToQString(), value);
}

void AddComboItemsSorted(QComboBox* combo, TTextValueList& items)
{
    if (!combo)
        return;
    // Texts that differ only in ASCII case keep the caller's order: beta, Alpha, ALPHA becomes
    // Alpha, ALPHA, beta.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return std::ranges::lexicographical_compare(a.first.View(), b.first.View(), {}, ToAsciiUpper, ToAsciiUpper);
    });
    AddComboItems(combo, items);
}

void AddActionToCombo(QComboBox* combo, QAction* command, const QString& key)
{
    if (!combo || !command)
        return;
    combo->addItem(command->icon(), command->text(), key);
    combo->view()->viewport()->setProperty(kMenuDelayToolTipProperty, true);

    // The item is looked up by its key each time, because its row can change and the entry can be
    // removed while the command lives on. Text and icon keep the values they had when the entry
    // was added.
    const auto follow = [combo, command, key] {
        const auto* model = qobject_cast<QStandardItemModel*>(combo->model());
        QStandardItem* item = model ? model->item(combo->findData(key)) : nullptr;
        if (!item)
            return;
        item->setEnabled(command->isEnabled());
        if (!command->whatsThis().isEmpty())
            item->setWhatsThis(command->whatsThis());
    };
    // Applies the present state, since the signal reports only later changes.
    follow();
    // The combo box as context ends the connection when it is destroyed, so the captured pointer
    // is not used afterwards.
    QObject::connect(command, &QAction::changed, combo, follow);
    QObject::connect(command, &QAction::triggered, combo, [combo, key] { SetComboCurrentData(combo, key); });
}

bool SetComboCurrentData(QComboBox* combo, const QVariant& value, bool blockSignals)
{
    // The combo box must not be null here, unlike in the adding functions.
    return SelectIndex(*combo, combo->findData(value), blockSignals);
}

bool SetComboCurrentDataWithFallback(QComboBox* combo, const QVariant& value, const QVariant& fallback,
                                     bool blockSignals)
{
    // If the fallback is missing as well, the selection is cleared.
    return SetComboCurrentData(combo, combo->findData(value) >= 0 ? value : fallback, blockSignals);
}

bool SetComboCurrentText(QComboBox* combo, const QString& text, bool blockSignals)
{
    // The whole list is tried with each rule before the next. With the entries "Arial Black" and
    // "Arial", the text "Arial" selects the second, although the first begins with it. Only the
    // last rule ignores case, so "bla" finds "Arial Black".
    const Qt::MatchFlags attempts[] = {Qt::MatchExactly | Qt::MatchCaseSensitive,
                                       Qt::MatchStartsWith | Qt::MatchCaseSensitive, Qt::MatchContains};
    for (const Qt::MatchFlags attempt : attempts) {
        if (const int index = combo->findText(text, attempt); index >= 0)
            return SelectIndex(*combo, index, blockSignals);
    }
    return false;
}

TAString GetComboCurrentText(const QComboBox* combo)
{
    // Reads the selected entry, not what was typed into an editable combo box; without a selection
    // the text is empty.
    return TAString(combo->itemText(combo->currentIndex()).toUtf8().constData());
}

/*
 * Runs a modal two-column table in which the user edits the values of a fixed list of tags.
 * EditTagStrings gives the dialog a copy of the current tags and a local target; the dialog fills
 * its rows from the descriptor table, and on acceptance rebuilds its working set from the cells
 * and copies it to that target. The caller's target is replaced only if the accepted set differs.
 * A table row and its descriptor share the same index throughout, so the rows must stay in table
 * order.
 */
#include "audio/metadata/tag_string_dialog.h"

#include "qtx/dialogs/form.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/views/delegates/editing_delegates.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>

namespace {

constexpr Qt::ItemFlags kLabelFlags = Qt::ItemIsEnabled;
constexpr Qt::ItemFlags kValueFlags = Qt::ItemIsEnabled | Qt::ItemIsEditable;

// The table has no stored length: it ends at the first null or empty key. A null table counts as
// no rows.
int CountRows(const TTagDescriptor* table)
{
    int count = 0;
    while (table && table[count].key && table[count].key[0])
        ++count;
    return count;
}

// The key must not be null, which holds for the rows that CountRows counted.
bool IsSeparator(const TTagDescriptor& row)
{
    return std::string_view(row.key) == "-";
}

} // namespace

void Ui::MetadataTagEditor::setupUi(QWidget* form)
{
    using namespace Form;
    Build(
        form, {.name = "MetadataTagEditor", .title = tr("File Attributes"), .size = {577, 355}, .sizeGrip = true},
        Grid{
            {CONTROL(m_list, 0, 2).WhatsThis(tr("List of all available tags. Double-click to edit.")).At(1, 0).Span(4)},
            {Stretch().At(2, 1),
             CONTROL(m_autoTitle)
                 .Text(tr("Automatic Title"))
                 .WhatsThis(tr("Causes $APP_NAME$ to set the tags it knows about (e.g. \"file name\")."))
                 .At(2, 2),
             CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help).At(2, 3)},
        }
            .RowStretch({0, 1, 0}));
    form->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    TabOrder({m_list, m_buttonBox});
}

TTagStringDialog::TTagStringDialog(QWidget* parent, const TTagDescriptor* table, const TTagStringList& tags,
                                   TTagStringList* target, std::shared_ptr<TAbstractContextData> variables)
    : TDialog(parent), m_tags(tags), m_target(target), m_table(table), m_rowCount(CountRows(table)),
      m_variables(std::move(variables))
{
    // Has to come first: it creates the controls used below, and the header items exist only
    // because the list is made with its two columns.
    setupUi(this);
    InitButtonBox(m_buttonBox);
    m_list->setHorizontalHeaderLabels({tr("Attribute"), tr("Value")});
    m_list->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_list->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Any trigger, even a single click, opens an editor, but only in value cells, since the labels
    // lack the editable flag.
    m_list->setEditTriggers(QAbstractItemView::AllEditTriggers);
    QHeaderView* header = m_list->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The attribute column fits its labels and the value column takes the remaining width.
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    QHeaderView* rows = m_list->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(rows->minimumSectionSize());
    // The view does not take ownership of a delegate; the list as its parent deletes it.
    m_list->setItemDelegateForColumn(1, new TLineEditItemDelegate(m_list, m_variables));
    connect(m_autoTitle, &QToolButton::clicked, this, &TTagStringDialog::_AutoTitle);
    connect(m_list, &QTableWidget::cellClicked, this, &TTagStringDialog::_CellClicked);
    FillRows();
}

void TTagStringDialog::FillRows()
{
    m_list->setRowCount(m_rowCount);
    const TColorTheme& theme = GetColorTheme();
    // A theme may leave the separator colour unset; the palette's alternate row colour then stands
    // in.
    const QColor separator = theme.itemView.columnAsSeparator.isValid() ? theme.itemView.columnAsSeparator
                                                                        : palette().color(QPalette::AlternateBase);
    for (int row = 0; row < m_rowCount; ++row) {
        const TTagDescriptor& descriptor = m_table[row];
        auto* label = new QTableWidgetItem;
        auto* value = new QTableWidgetItem;
        if (IsSeparator(descriptor)) {
            for (QTableWidgetItem* item : {label, value}) {
                // Without flags the row can be neither selected nor edited, so it serves purely as
                // a divider.
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(separator);
            }
        } else {
            label->setText(QCoreApplication::translate("File Tag", descriptor.label));
            label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setForeground(theme.GetTextColor(ETextColor::Green));
            label->setFlags(kLabelFlags);
            // Looked up by key, so tags without a row in the table are not shown.
            value->setText(m_tags.Get(TWString(descriptor.key)).ToQString());
            value->setFlags(kValueFlags);
        }
        // The table widget takes ownership of both items.
        m_list->setItem(row, 0, label);
        m_list->setItem(row, 1, value);
    }
}

void TTagStringDialog::_AutoTitle()
{
    if (m_rowCount > 0 && m_list->item(0, 1))
        m_list->item(0, 1)->setText("%FileName1%");
}

void TTagStringDialog::_CellClicked(int, int) {}

void TTagStringDialog::UiToPreset()
{
    // Text in an open editor is not in its item yet, so it has to be committed before the cells
    // are read.
    CommitEditorData();
    // The set is rebuilt from the rows alone: a tag whose key is not in the table is lost here, as
    // is one whose value was emptied.
    m_tags.Clear();
    for (int row = 0; row < m_rowCount; ++row) {
        if (IsSeparator(m_table[row]) || !m_list->item(row, 1))
            continue;
        // Surrounding spaces are removed, so a value of spaces only counts as empty and its tag is
        // not stored.
        const QString value = m_list->item(row, 1)->text().trimmed();
        if (!value.isEmpty())
            m_tags.Set(TWString(m_table[row].key), TWString(value));
    }
}

void TTagStringDialog::OnAccepted()
{
    // Taking the current cell away makes the view commit and close an editor still open on it.
    m_list->setCurrentIndex({});
    UiToPreset();
    *m_target = m_tags;
}

bool EditTagStrings(QWidget* parent, const TTagDescriptor* table, const TTagStringList& current, TTagStringList& target,
                    std::shared_ptr<TAbstractContextData> variables)
{
    // Declared outside the block because the dialog keeps a pointer to it. It is written only on
    // acceptance, so cancelling leaves the copy untouched.
    TTagStringList accepted = current;
    bool ok = false;
    {
        TTagStringDialog dialog(parent, table, current, &accepted, std::move(variables));
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (!ok)
        return false;
    // Compares the number of tags first, then each current value with the accepted value of the
    // same name, so a different order alone is no change. Accepting without typing can still count
    // as one: if one of three tags has no row in the table, at most two come back.
    bool changed = current.tags.size() != accepted.tags.size();
    for (size_t i = 0; !changed && i < current.tags.size(); ++i)
        changed = current.tags[i].value.ToQString() != accepted.Get(current.tags[i].name).ToQString();
    if (changed)
        target = accepted;
    return changed;
}

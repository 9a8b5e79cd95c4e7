/*
 * Offers the shared sample rate menu in combo boxes and as menu actions, and provides the dialog
 * that edits it. A combo box is filled from the shared menu and keeps its last chosen rate in
 * dynamic properties on the widget, so no wrapper class is needed. Choosing its last entry runs
 * the editor and then refills the combo box. The editor moves rates between two working lists,
 * redraws both after each change, and writes the menu list back when the dialog is accepted. Rates
 * travel as integers in item data, with 0 standing for no rate.
 */
#include "audio/widgets/rates/sample_rate_menu_editor.h"

#include "audio/values/sample_rate_menu.h"
#include "base/texts/number_format.h"
#include "base/texts/number_texts.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/widgets/combo_boxes.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// Item data of the entry that opens the editor; it lies far above kHighestRate, so no rate entered
// in the editor can equal it.
constexpr int kCustomizeEntry = INT_MAX;
// Stands in when no mandatory or last chosen rate is known, and is the one rate the editor refuses
// to remove.
constexpr int kDefaultRate = 44100;
constexpr int kLowestRate = 6000;
constexpr int kHighestRate = 384000;
constexpr char kMandatoryRateProperty[] = "_cm_MandatorySampleRate";
constexpr char kLastSelectedProperty[] = "_cm_LastSelectedSampleRate";
constexpr char kConnectedProperty[] = "sampleRateComboConnection";

// Keep this ascending: the editor copies it in this order into its list of unused rates without
// sorting.
const QVector<int>& CommonRates()
{
    static const QVector<int> rates{6000,  6053,  8000,  8117,  11025,  12000,  16000,  22050,  24000,  32000, 44100,
                                    48000, 64000, 88200, 96000, 128000, 176400, 192000, 256000, 352800, 384000};
    return rates;
}

QString AudioText(const char* text)
{
    return QCoreApplication::translate("Audio", text);
}

QToolButton* MakeToolButton(QWidget* parent, const char* name, const char* icon, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setToolTip(toolTip);
    return button;
}

// Editing is off because a double click on an item moves or removes the rate instead.
QListWidget* MakeList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setProperty("showDropIndicator", false);
    return list;
}

// Adds the rate unless it is already there, so the list stays ascending and free of new
// duplicates: 96000 put into 44100, 192000 gives 44100, 96000, 192000.
void SortedInsert(QVector<int>& rates, int rate)
{
    if (!rates.contains(rate))
        rates.append(rate);
    std::sort(rates.begin(), rates.end());
}

// Signals are blocked so that clearing one list from the other's selection slot doesn't start a
// second slot. The buttons therefore don't follow by themselves; callers run UpdateButtons
// afterwards.
void ClearCurrentItem(QListWidget* list)
{
    const QSignalBlocker blocker(list);
    list->setCurrentItem(nullptr);
    list->clearSelection();
}

} // namespace

QString SampleRateText(int rate)
{
    // The rates are whole numbers, so the hertz text with one decimal at most is the grouped integer.
    return IntToQString(rate, 0, NumberFormat::kGroupDigits) + QStringLiteral(" Hz");
}

// Can be called again to refill the same combo box. An empty callback means refill only, and a
// callback passed after the first connection is ignored, because the combo box is already marked
// as connected.
void SetupSampleRateComboBox(QComboBox* combo, int mandatoryRate, const TSampleRateChosen& onRateChosen)
{
    if (mandatoryRate <= 0)
        mandatoryRate = kDefaultRate;
    combo->setProperty(kMandatoryRateProperty, mandatoryRate);
    AddSampleRateToMenu(mandatoryRate);
    {
        // Clearing and the first added item both change the current index, which would otherwise
        // report a rate nobody chose.
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const int rate : GetSampleRateMenu())
            combo->addItem(QIcon(), SampleRateText(rate), rate);
        EnableComboSeparators(combo);
        AppendComboSeparator(combo);
        combo->addItem(AudioText("Customize Sample Rates..."), kCustomizeEntry);
    }
    combo->setMaxVisibleItems(35);
    if (!onRateChosen || combo->property(kConnectedProperty).isValid())
        return;
    combo->setProperty(kConnectedProperty, true);
    ConnectSampleRateComboBox(combo, onRateChosen);
}

// The combo box is also the context object, so the connection ends with it and the captured
// pointer can't outlive it. Each call adds a further connection; the check against doubles is in
// SetupSampleRateComboBox.
QMetaObject::Connection ConnectSampleRateComboBox(QComboBox* combo, const TSampleRateChosen& onRateChosen)
{
    return QObject::connect(
        combo, qOverload<int>(&QComboBox::currentIndexChanged), combo,
        [combo, onRateChosen](int index) {
            // An index of -1 or an entry without data gives 0 here and is dropped by the check for
            // positive values below.
            const int value = combo->itemData(index).toInt();
            if (value == kCustomizeEntry) {
                // Put the last rate back before the dialog opens, so that a cancelled edit leaves
                // a real rate showing and not the customize entry.
                SetComboCurrentData(combo, LastSelectedSampleRate(combo), true);
                const int last = LastSelectedSampleRate(combo);
                int chosen = 0;
                {
                    TSampleRateMenuEditor editor(combo->parentWidget(), last);
                    if (editor.Exec() != QDialog::Accepted)
                        return;
                    // Read while the editor still exists; the result is 0 if no single rate is
                    // selected in its menu list.
                    chosen = TSampleRateMenuEditor::SelectedRate(editor.m_userList);
                }
                SetupSampleRateComboBox(combo, last, {});
                // With 48000 as the last rate, selecting 96000 in the editor gives 96000, while an
                // empty selection keeps 48000.
                const int rate = chosen != 0 ? chosen : last;
                // If this emits an index change, the handler runs again with a plain rate and
                // takes the path to the callback below.
                SetComboCurrentData(combo, rate, chosen == last);
                combo->setProperty(kLastSelectedProperty, rate);
                return;
            }
            if (value <= 0)
                return;
            combo->setProperty(kLastSelectedProperty, value);
            if (onRateChosen)
                onRateChosen(value);
        },
        Qt::DirectConnection);
}

// Returns 0 only for a null object. If nothing has been chosen yet, the default is also stored on
// the object, so this getter can write.
int LastSelectedSampleRate(QObject* object)
{
    if (!object)
        return 0;
    if (const int rate = object->property(kLastSelectedProperty).toInt(); rate != 0)
        return rate;
    object->setProperty(kLastSelectedProperty, kDefaultRate);
    return kDefaultRate;
}

// The rate actions carry their rate as data but are not connected here; the caller reacts to them.
// The list is a snapshot that an accepted edit doesn't update. `dialogParent` is captured as a raw
// pointer and must live as long as the customize action.
std::vector<QAction*> BuildSampleRateMenuActions(QWidget* dialogParent, QObject* actionParent, int mandatoryRate)
{
    std::vector<QAction*> actions;
    for (const int rate : GetSampleRateMenu()) {
        auto* action = new QAction(SampleRateText(rate), actionParent);
        action->setData(rate);
        actions.push_back(action);
    }
    auto* separator = new QAction(actionParent);
    separator->setSeparator(true);
    actions.push_back(separator);
    auto* customize = new QAction(AudioText("Customize Sample Rates..."), actionParent);
    QObject::connect(customize, &QAction::triggered, customize, [dialogParent, mandatoryRate] {
        TSampleRateMenuEditor editor(dialogParent, mandatoryRate);
        editor.Exec();
    });
    actions.push_back(customize);
    return actions;
}

void Ui::SampleRateMenuEditor::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("SampleRateMenuEditor"));
    dialog->resize(342, 431);
    dialog->setSizeGripEnabled(true);
    dialog->setWindowTitle(QCoreApplication::translate("SampleRateMenuEditor", "Customize Sample Rate Menu"));
    const auto tr = [](const char* text) { return QCoreApplication::translate("SampleRateMenuEditor", text); };

    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(tr("<b>Common Sample Rates</b>"), dialog);
    label->setObjectName(QStringLiteral("label"));
    m_unusedList = MakeList(dialog, "m_unusedList");
    verticalLayout->addWidget(label);
    verticalLayout->addWidget(m_unusedList);

    verticalLayout_3 = new QVBoxLayout();
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    m_add = MakeToolButton(dialog, "m_add", ":/icons/arrow_act_right 16.png", tr("Add Common Sample Rate to Menu"));
    m_remove = MakeToolButton(dialog, "m_remove", ":/icons/arrow_act_left 16.png", tr("Remove Sample Rate from Menu"));
    m_new = MakeToolButton(dialog, "m_new", ":/icons/plus 16.png", tr("Add Custom Sample Rate"));
    // The expanding spacers above and below keep the buttons vertically centred; the fixed one
    // sets the custom rate button apart from the add and remove pair.
    verticalLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_3->addWidget(m_add);
    verticalLayout_3->addWidget(m_remove);
    verticalLayout_3->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    verticalLayout_3->addWidget(m_new);
    verticalLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    label_2 = new QLabel(tr("<b>Sample Rate Menu</b>"), dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    m_userList = MakeList(dialog, "m_userList");
    verticalLayout_2->addWidget(label_2);
    verticalLayout_2->addWidget(m_userList);

    horizontalLayout->addLayout(verticalLayout);
    horizontalLayout->addLayout(verticalLayout_3);
    horizontalLayout->addLayout(verticalLayout_2);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                       Qt::Horizontal, dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    gridLayout->addLayout(horizontalLayout, 0, 0);
    gridLayout->addWidget(m_buttonBox, 1, 0);
}

TSampleRateMenuEditor::TSampleRateMenuEditor(QWidget* parent, int mandatoryRate)
    : TDialog(parent), m_mandatoryRate(mandatoryRate)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);

    // Must come before the menu is copied, so that the working list can include the mandatory
    // rate.
    AddSampleRateToMenu(mandatoryRate);
    m_menu = GetSampleRateMenu();
    for (const int rate : CommonRates()) {
        // The set keeps every common rate, including those now in the menu, to tell later whether
        // a removed rate returns to the left list or disappears.
        m_commonSet.insert(rate);
        if (!m_menu.contains(rate))
            m_common.append(rate);
    }
    FillList(m_unusedList, m_common);
    FillList(m_userList, m_menu);
    ClearCurrentItem(m_unusedList);
    ClearCurrentItem(m_userList);
    SelectRate(m_userList, mandatoryRate);
    m_userList->setFocus();

    connect(m_unusedList, &QListWidget::itemSelectionChanged, this, [this] {
        // A selection in one list clears the other, so at most one side has a selected rate to act
        // on. The test for 0 keeps an emptied selection from clearing the other side.
        if (SelectedRate(m_unusedList) != 0)
            ClearCurrentItem(m_userList);
        UpdateButtons();
    });
    connect(m_userList, &QListWidget::itemSelectionChanged, this, [this] {
        if (SelectedRate(m_userList) != 0)
            ClearCurrentItem(m_unusedList);
        UpdateButtons();
    });
    connect(m_unusedList, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_add->isEnabled())
            AddSelectedCommonRate();
    });
    connect(m_userList, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_remove->isEnabled())
            RemoveSelectedMenuRate();
    });
    connect(m_new, &QToolButton::clicked, this, &TSampleRateMenuEditor::AddCustomRate);
    connect(m_add, &QToolButton::clicked, this, &TSampleRateMenuEditor::AddSelectedCommonRate);
    connect(m_remove, &QToolButton::clicked, this, &TSampleRateMenuEditor::RemoveSelectedMenuRate);
    UpdateButtons();
}

void TSampleRateMenuEditor::FillList(QListWidget* list, const QVector<int>& rates)
{
    list->clear();
    for (const int rate : rates) {
        auto* item = new QListWidgetItem(SampleRateText(rate), list);
        item->setData(Qt::UserRole, rate);
    }
}

int TSampleRateMenuEditor::SelectedRate(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.size() == 1 ? selected.front()->data(Qt::UserRole).toInt() : 0;
}

// A rate that isn't in the list leaves the selection as it was; 0 clears it. The buttons are
// updated here because clearing emits no signal.
void TSampleRateMenuEditor::SelectRate(QListWidget* list, int rate)
{
    if (rate == 0) {
        ClearCurrentItem(list);
    } else {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toInt() == rate) {
                list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
                break;
            }
        }
    }
    UpdateButtons();
}

void TSampleRateMenuEditor::UpdateButtons()
{
    m_add->setEnabled(SelectedRate(m_unusedList) > 0);
    const int rate = SelectedRate(m_userList);
    m_remove->setEnabled(rate != 0 && rate != kDefaultRate);
    // The arrow shows that the rate will move back to the common list, the minus that it will be
    // dropped: 48000 gets the arrow, 50000 the minus.
    m_remove->setIcon(GetNamedIcon(m_commonSet.contains(rate) ? "arrow_act_left 16" : "minus 16"));
}

// Rebuilds both lists from the working vectors, which must be changed first. A null `target`
// selects nothing new and leaves the focus alone.
void TSampleRateMenuEditor::Refresh(QListWidget* target, int rate)
{
    // Read both selections before refilling, since that deletes the items. A rate that has left
    // its list is replaced by 0 below.
    const int common = SelectedRate(m_unusedList);
    const int menu = SelectedRate(m_userList);
    FillList(m_unusedList, m_common);
    FillList(m_userList, m_menu);
    SelectRate(m_unusedList, m_common.contains(common) ? common : 0);
    SelectRate(m_userList, m_menu.contains(menu) ? menu : 0);
    if (target) {
        SelectRate(target, rate);
        target->setFocus();
    }
}

void TSampleRateMenuEditor::AddSelectedCommonRate()
{
    const int rate = SelectedRate(m_unusedList);
    if (rate == 0)
        return;
    m_common.removeAll(rate);
    SortedInsert(m_menu, rate);
    Refresh(m_userList, rate);
}

void TSampleRateMenuEditor::RemoveSelectedMenuRate()
{
    const int rate = SelectedRate(m_userList);
    // Repeats the condition of the button, so the default rate stays even if this is called by
    // another route.
    if (rate == 0 || rate == kDefaultRate)
        return;
    m_menu.removeAll(rate);
    if (m_commonSet.contains(rate)) {
        SortedInsert(m_common, rate);
        Refresh(m_unusedList, rate);
    } else {
        Refresh(nullptr, 0);
    }
}

// A common rate typed here moves over from the left list, so it never shows on both sides; one
// already in the menu just ends up selected.
void TSampleRateMenuEditor::AddCustomRate()
{
    bool ok = false;
    const int rate = QInputDialog::getInt(this, AudioText("Custom Sample Rate"),
                                          AudioText("Input a sample rate between 6000 Hz and %1 Hz").arg(kHighestRate),
                                          kDefaultRate, kLowestRate, kHighestRate, 1, &ok);
    if (!ok)
        return;
    m_common.removeAll(rate);
    m_menu.removeAll(rate);
    SortedInsert(m_menu, rate);
    Refresh(m_userList, rate);
}

void TSampleRateMenuEditor::OnAccepted()
{
    SetSampleRateMenu(m_menu);
    // The user may have removed the mandatory rate, as only the default is protected, so it is
    // added again after the whole menu is replaced.
    AddSampleRateToMenu(m_mandatoryRate);
}

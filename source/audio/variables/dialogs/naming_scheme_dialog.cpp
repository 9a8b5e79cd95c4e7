/*
 * Builds a file-naming scheme out of a row of elements and shows a sample name as the user works.
 * The dialog edits m_scheme, its own copy, and each list row stores the index of its element in
 * m_scheme.elements. Menu commands change the vector first and rebuild the rows with
 * FillElementList; drags and in-place edits change the rows first, and ReadElementList rebuilds
 * the vector from them. Both paths end in SetPresetChanged, which redraws the preview through
 * m_previewContext, so that context has to exist before a preview or the Add menu is built.
 * EditNamingScheme copies the result back only after the dialog is accepted.
 */
#include "audio/variables/dialogs/naming_scheme_dialog.h"

#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/dialogs/variables_and_snippets_dialog.h"
#include "audio/variables/variable_menus.h"
#include "audio/variables/variables_and_snippets.h"
#include "qtx/commands/action.h"
#include "qtx/dialogs/form.h"
#include "qtx/menus/menu.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace {

// Caps the element list at about one line of items, since the list flows from left to right.
constexpr int kSequenceHeight = 45;
// Passed to ElideTextMiddle as the limit; a shortened entry comes out at 103 characters, because
// the dots are added to the two halves of 50.
constexpr int kLongestAutoEntry = 100;

// Keeps both ends of a long text, where a name and its value are still recognizable. With length
// 100, a text of 120 characters becomes its first 50, three dots and its last 50; a text of
// exactly 100 is returned whole.
QString ElideTextMiddle(const QString& text, int length)
{
    if (text.size() <= length)
        return text;
    return text.left(length / 2) + QStringLiteral("...") + text.right(length / 2);
}

// Gives the label of a row, which for variables is not what the element stores: the delimiters are
// stripped for display while element.text keeps the full code. This is why ReadElementList takes
// text back from a row for free text only.
QString ElementText(const TNamingElement& element)
{
    switch (ENamingElementType(element.kind)) {
    case ENamingElementType::AutoVariable:
    case ENamingElementType::UserVariable: {
        QString text = element.text;
        // Loops because a code may carry more than one delimiter; "@Name@" ends up as "Name". A
        // text made of delimiters alone shrinks to an empty string, which ends both loops.
        while (text.startsWith('%') || text.startsWith('@'))
            text.remove(0, 1);
        while (text.endsWith('%') || text.endsWith('@'))
            text.chop(1);
        return text;
    }
    case ENamingElementType::Counter: return TNamingSchemeDialog::tr("Counter");
    case ENamingElementType::Name: return TNamingSchemeDialog::tr("Name");
    case ENamingElementType::FreeText: return element.text;
    case ENamingElementType::FolderSeparator: return QStringLiteral("/");
    default: return element.text;
    }
}

// Kinds without a case get a null icon, so their rows show text only.
QIcon ElementIcon(const TNamingElement& element)
{
    switch (ENamingElementType(element.kind)) {
    case ENamingElementType::AutoVariable: return GetNamedIcon(QStringLiteral("variables_auto 16"));
    case ENamingElementType::UserVariable: return GetNamedIcon(QStringLiteral("variables_user 16"));
    case ENamingElementType::FreeText: return GetNamedIcon(QStringLiteral("pen 16"));
    default: return {};
    }
}

// Selects the entry whose data equals the value, without telling the listeners. A value that is
// not in the list gives index -1 and an empty selection; since signals are blocked, the handlers
// from ConnectControls don't overwrite the scheme's value with that empty choice.
void SelectData(QComboBox* combo, const QVariant& value)
{
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(combo->findData(value));
}

} // namespace

// Creates the controls and lays them out. The control pointers start as null, so the property
// calls after Build, and whatever else touches a control, must come after it.
void Ui::NamingScheme::setupUi(QWidget* form)
{
    using namespace Form;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    Build(form,
          {.name = "NamingScheme",
           .title = tr("Naming Scheme"),
           .size = {654, 314},
           .sizeGrip = true,
           .whatsThisButton = "topRight"},
          Column{
              Grid{
                  {CONTROL(m_add)
                       .Text(tr("Add Attribute"))
                       .Icon("plus 16")
                       .Policy(QSizePolicy::Maximum, QSizePolicy::Fixed)
                       .WhatsThis(tr("Click here to add an attribute after the selected attribute. You can reorder "
                                     "attributes by dragging.")),
                   Stretch()},
                  {CONTROL(m_sequence)
                       .MaxHeight(kSequenceHeight)
                       .WhatsThis(tr("Display the elements that compose the naming scheme.\nThey can be reordered by "
                                     "drag and drop.\nA single click opens a menu."))
                       .Span(2)},
              },
              CONTROL(m_settings)
                  .Text(tr("Settings"))
                  .Holds(Grid{
                      {Label(tr("Separator")).Buddy(m_separator).TextAlign(right),
                       CONTROL(m_separator).WhatsThis(tr("Select what should be the separator character, if any.")),
                       Label(tr("Counter Start")).Buddy(m_countStart).TextAlign(right),
                       CONTROL(m_countStart)
                           .Range(0, 100000)
                           .WhatsThis(tr("Select what should be the index value for the first file to render, when "
                                         "several files are rendered in the same time.")),
                       Label(tr("Digit Number")).Buddy(m_digits).TextAlign(right),
                       CONTROL(m_digits)
                           .Policy(QSizePolicy::Maximum, QSizePolicy::Fixed)
                           .WhatsThis(tr("Select how many digits the counter should be made of.\nThe setting "
                                         "\"Auto\" means that $APP_NAME$ automatically uses the shortest number of "
                                         "digits, according to the number of files to render.")),
                       CONTROL(m_ignoreCounterForSingleFileRendering)
                           .Text(tr("Ignore for Single File Rendering"))
                           .WhatsThis(tr("If this option is activated and a single file is rendered, the "
                                         "\"Counter\" element, even if defined in the scheme, is ignored.")),
                       Stretch()},
                      {Row{CONTROL(m_toLowerCase)
                               .Text(tr("Convert to Lowercase"))
                               .WhatsThis(tr("If this option is activated, all letters of the generated name are "
                                             "converted to lowercase.")),
                           CONTROL(m_replaceSpaces)
                               .Text(tr("Replace Spaces by Separator"))
                               .WhatsThis(tr("If this option is activated, all spaces are replaced by the selected "
                                             "separator.")),
                           Stretch()}
                           .Span(7)},
                  }),
              CONTROL(m_previewGroup)
                  .Text(tr("Preview"))
                  .Policy(QSizePolicy::Expanding, QSizePolicy::Preferred)
                  .Holds(Column{CONTROL(m_preview)}),
              Stretch(),
              Row{CONTROL(m_presetBox).MinSize(240), Stretch(),
                  CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help)},
          });
    m_settings->setFlat(true);
    m_sequence->setFlow(QListView::LeftToRight);
    m_sequence->setSpacing(3);
    m_sequence->setDragEnabled(true);
    // InternalMove together with MoveAction makes a drag reorder the rows instead of copying them;
    // ReadElementList then carries the new order into the scheme.
    m_sequence->setDragDropMode(QAbstractItemView::InternalMove);
    m_sequence->setDefaultDropAction(Qt::MoveAction);
    m_sequence->setSelectionRectVisible(true);
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu at once; the button has no action of its own.
    m_add->setPopupMode(QToolButton::InstantPopup);
    m_add->setProperty("_cm_ForceNoPopupMenuArrow", true);
}

// The order of the steps matters: controls first, then the preview context, then the preset box
// and the signal connections, and the first preview last.
TNamingSchemeDialog::TNamingSchemeDialog(QWidget* parent, const TNamingSchemeConfig& scheme,
                                         const TFileName& sampleFolder, const QString& baseName,
                                         const TSamplePattern& pattern, int cdTrackGroup)
    : TDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_scheme(scheme), m_sampleFolder(sampleFolder), m_samplePattern(pattern), m_baseName(baseName),
      m_cdTrackGroup(cdTrackGroup)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    // The dialog always opens on the caller's scheme.
    m_loadLastPreset = false;
    m_lastPresetPolicy = ELastPresetPolicy::Never;
    // Comes before the preset box is wired up, because a loaded preset triggers UpdatePreview,
    // which uses the context.
    UpdatePreviewContext();
    // The box receives the address of m_scheme, so it works on the same object that the controls
    // edit.
    Ui::NamingScheme::m_presetBox->SetPreset(this, &m_scheme, true);
    connect(Ui::NamingScheme::m_presetBox, &TPresetBox::signalLoadedPreset, this, [this] { UpdatePreview(); });
    m_preview->clear();

    m_addMenu = new TMenu(TMenuLook::kOrdinaryMenu, m_add);
    m_add->setMenu(m_addMenu);
    // The menu is refilled each time it opens, so it lists the variables of the current preview
    // context, also after the user has edited them.
    connect(m_addMenu, &QMenu::aboutToShow, this, &TNamingSchemeDialog::BuildAddMenu);

    FillElementList(-1);
    ConnectControls();
    UpdatePreview();
    m_sequence->setFocus();
    // Fixes only the height, at the larger of the minimum and the suggested one; the width stays
    // adjustable.
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));
    adjustSize();
}

TNamingSchemeDialog::~TNamingSchemeDialog() = default;

// Fills the combo boxes and links the controls to m_scheme. Each combo box is filled before its
// signal is connected: adding the first item to an empty box selects it, and a connected handler
// would write that choice over the scheme's value.
void TNamingSchemeDialog::ConnectControls()
{
    connect(m_sequence, &QListWidget::itemChanged, this, [this] { ReadElementList(); });
    // Runs when in-place editing ends, whether confirmed or cancelled, and drops rows left without
    // text, such as a new free text that was never typed. For a new free text this is also the
    // point where the scheme gets marked as changed.
    connect(m_sequence->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // Goes from the last row to the first, so that removing a row doesn't shift those still to
        // be checked. takeItem hands the item over to the caller, hence the delete.
        for (int row = m_sequence->count() - 1; row >= 0; --row) {
            if (m_sequence->item(row)->text().isEmpty())
                delete m_sequence->takeItem(row);
        }
        ReadElementList();
    });
    connect(m_sequence, &QListWidget::itemClicked, this, &TNamingSchemeDialog::ShowElementMenu);
    // itemClicked covers the left button only, so the right button opens the same menu from the
    // press.
    connect(m_sequence, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        if (QApplication::mouseButtons() & Qt::RightButton)
            ShowElementMenu(item);
    });
    connect(m_sequence->model(), &QAbstractItemModel::rowsMoved, this, [this] { ReadElementList(); });

    m_separator->addItem(tr("None"), QString());
    m_separator->addItem(tr("Space"), QStringLiteral(" "));
    for (const char* separator : {"-", "_", ",", "."})
        m_separator->addItem(QString::fromLatin1(separator), QString::fromLatin1(separator));
    connect(m_separator, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        m_scheme.separator = m_separator->currentIndex() < 0 ? QString() : m_separator->currentData().toString();
        SetPresetChanged();
    });
    connect(m_countStart, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        m_scheme.counterStart = value;
        SetPresetChanged();
    });
    // The item data are the values stored in the scheme: -1 for no padding, 0 for automatic width,
    // 1 to 6 for a fixed width.
    m_digits->addItem(tr("No Padding"), -1);
    m_digits->addItem(tr("Auto"), 0);
    for (int digits = 1; digits <= 6; ++digits)
        m_digits->addItem(QString::number(digits), digits);
    connect(m_digits, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        const QVariant value = m_digits->currentData();
        // With nothing selected the data is invalid, and the scheme falls back to -1, the value of
        // "No Padding".
        m_scheme.digits = value.isValid() ? value.toInt() : -1;
        SetPresetChanged();
    });
    // Listens to clicked rather than toggled, because setChecked doesn't emit clicked. PresetToUi
    // can therefore set the boxes without blocking signals.
    const auto flag = [this](QCheckBox* box, bool TNamingSchemeConfig::*field) {
        connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
            m_scheme.*field = on;
            SetPresetChanged();
        });
    };
    flag(m_ignoreCounterForSingleFileRendering, &TNamingSchemeConfig::ignoreCounterForSingleFile);
    flag(m_toLowerCase, &TNamingSchemeConfig::toLowerCase);
    flag(m_replaceSpaces, &TNamingSchemeConfig::replaceSpaces);
}

// Must not count as a user edit: the spin box and the combo boxes are set with their signals
// blocked, since their handlers would otherwise mark the preset as changed while it is being
// shown.
void TNamingSchemeDialog::PresetToUi()
{
    FillElementList(-1);
    {
        const QSignalBlocker blocker(m_countStart);
        m_countStart->setValue(m_scheme.counterStart);
    }
    SelectData(m_separator, m_scheme.separator);
    SelectData(m_digits, m_scheme.digits);
    m_ignoreCounterForSingleFileRendering->setChecked(m_scheme.ignoreCounterForSingleFile);
    m_toLowerCase->setChecked(m_scheme.toLowerCase);
    m_replaceSpaces->setChecked(m_scheme.replaceSpaces);
    _UpdateTitle();
}

// The common end of user edits, called after m_scheme holds the new state, because the preview is
// computed from it. Code that only displays the scheme, such as FillElementList, doesn't call it.
void TNamingSchemeDialog::SetPresetChanged()
{
    _ChangedPreset();
    UpdatePreview();
}

// Rebuilds all rows from the scheme and selects one. Every item pointer obtained earlier is
// invalid afterwards, so callers keep indices. A negative `select` means the first row, and one
// past the end selects nothing.
void TNamingSchemeDialog::FillElementList(int select)
{
    m_sequence->clear();
    {
        const QSignalBlocker blocker(m_sequence);
        const QColor background = GetColorTheme().itemView.headerTop;
        for (size_t i = 0; i < m_scheme.elements.size(); ++i) {
            const TNamingElement& element = *m_scheme.elements[i];
            auto* item = new QListWidgetItem(ElementIcon(element), ElementText(element));
            if (background.isValid())
                item->setBackground(background);
            Qt::ItemFlags flags = item->flags() | Qt::ItemIsDragEnabled;
            if (element.kind == int(ENamingElementType::FreeText))
                flags |= Qt::ItemIsEditable;
            // Without the drop flag an item can't be dropped onto, so a dragged element lands
            // between two others.
            item->setFlags(flags & ~Qt::ItemIsDropEnabled);
            // Ties the row to its element. After a drag the row number changes but this index
            // doesn't, which lets ReadElementList work out the new order.
            item->setData(Qt::UserRole, int(i));
            m_sequence->addItem(item);
        }
    }
    if (select < 0) {
        if (m_sequence->count() == 0)
            return;
        select = 0;
    }
    if (QListWidgetItem* item = m_sequence->item(select)) {
        m_sequence->setCurrentItem(item);
        m_sequence->scrollToItem(item);
    }
}

// Rebuilds the element vector in row order. If A, B, C are shown as C, A, B, the rows carry the
// indices 2, 0, 1; the elements are copied in that order and the rows renumbered 0, 1, 2. Elements
// whose row is gone are dropped.
void TNamingSchemeDialog::ReadElementList()
{
    const int count = m_sequence->count();
    // More rows than elements means that the rows don't match the scheme at this moment, so the
    // scheme is left as it is.
    if (int(m_scheme.elements.size()) < count)
        return;
    std::vector<std::unique_ptr<TNamingElement>> elements;
    // Renumbering an item with setData emits itemChanged, which would call this method again in
    // the middle of the loop.
    const QSignalBlocker blocker(m_sequence);
    for (int row = 0; row < count; ++row) {
        QListWidgetItem* item = m_sequence->item(row);
        const int from = item->data(Qt::UserRole).toInt();
        if (from < 0 || from >= int(m_scheme.elements.size()))
            continue;
        // Copies instead of moving, so the old vector stays intact while the loop reads it, even
        // if two rows carry the same index.
        auto element = std::make_unique<TNamingElement>(*m_scheme.elements[from]);
        if (element->kind == int(ENamingElementType::FreeText))
            element->text = item->text();
        elements.push_back(std::move(element));
        item->setData(Qt::UserRole, row);
    }
    m_scheme.elements = std::move(elements);
    SetPresetChanged();
    _UpdateTitle();
}

// New elements go after the selected one: with row 2 selected the result is 3, and with no
// selection it is 0, the front.
int TNamingSchemeDialog::InsertionRow() const
{
    const int current = m_sequence->currentRow();
    return current < 0 ? 0 : current + 1;
}

// Inserts and selects the element but doesn't mark the preset as changed; that is left to the
// callers. The position is limited to the vector's size, so the insertion can't go past its end.
void TNamingSchemeDialog::InsertAtCurrent(ENamingElementType type, const QString& text)
{
    const int position = std::min(InsertionRow(), int(m_scheme.elements.size()));
    m_scheme.elements.insert(m_scheme.elements.begin() + position,
                             std::make_unique<TNamingElement>(TNamingElement{int(type), text, 0}));
    FillElementList(position);
    m_sequence->setFocus();
}

void TNamingSchemeDialog::BuildAddMenu()
{
    m_addMenu->clear();
    connect(m_addMenu->addAction(tr("Name")), &QAction::triggered, this,
            [this] { InsertUniqueElement(ENamingElementType::Name); });
    m_addMenu->addSeparator();
    connect(m_addMenu->addAction(GetNamedIcon(QStringLiteral("pen 16")), tr("Free Text")), &QAction::triggered, this,
            [this] {
                // The editor opens on the new, still empty row. SetPresetChanged isn't called
                // here, because the closeEditor handler reads the list once the text is entered.
                InsertAtCurrent(ENamingElementType::FreeText, {});
                if (QListWidgetItem* item = m_sequence->currentItem())
                    m_sequence->editItem(item);
            });
    connect(m_addMenu->addAction(GetNamedIcon(QStringLiteral("folder 16")), tr("Folder Separator")),
            &QAction::triggered, this, [this] {
                InsertAtCurrent(ENamingElementType::FolderSeparator, {});
                SetPresetChanged();
            });
    connect(m_addMenu->addAction(GetNamedIcon(QStringLiteral("text_numbered 16")), tr("Counter")), &QAction::triggered,
            this, [this] { InsertUniqueElement(ENamingElementType::Counter); });
    m_addMenu->addSeparator();

    auto* custom = new TMenu(TMenuLook::kOrdinaryMenu, m_addMenu);
    custom->setTitle(tr("Custom Variables"));
    custom->setIcon(GetNamedIcon(QStringLiteral("variables_user 16")));
    for (const TTextVariable& variable : m_previewContext->userVariables) {
        // The handler runs after the loop and holds its own copy of the code, so it doesn't depend
        // on the variable list, which UpdatePreviewContext replaces.
        const QString code = variable.code;
        connect(custom->addAction(GetUserVariableText(m_previewContext->userVariables, code)), &QAction::triggered,
                this, [this, code] { InsertElement(ENamingElementType::UserVariable, code); });
    }
    custom->addSeparator();
    connect(custom->addAction(tr("Edit Naming Scheme...")), &QAction::triggered, this, [this] {
        if (EditVariablesAndSnippets(this, "ActEditCustomVariables")) {
            // The context is a snapshot, so it must be made anew before the preview can show
            // edited variables.
            UpdatePreviewContext();
            UpdatePreview();
        }
    });
    m_addMenu->addMenu(custom);

    auto* automatic = new TMenu(TMenuLook::kOrdinaryMenu, m_addMenu);
    automatic->setTitle(tr("Auto Variables"));
    automatic->setIcon(GetNamedIcon(QStringLiteral("variables_auto 16")));
    const QSet<QString> skipped = {"@SrcePath@", "@Path@",       "@Ext@",       "@Name@",
                                   "@NameExt@",  "@Id3v2_TXXX@", "@Id3v2_WXXX@"};
    // Collects the entries of one submenu. Variables of a category needn't be adjacent in the
    // list, so the submenus are built only after all variables have been seen.
    struct TCategory {
        int iconKind = 0;
        QIcon icon;
        QList<QAction*> entries;
    };
    QMap<QString, TCategory> categories;
    // The map sorts by name, so the order in which categories first appear is kept here.
    QStringList order;
    for (const TTextVariable& variable : m_previewContext->autoVariables) {
        if (skipped.contains(variable.code))
            continue;
        const QString code = variable.code;
        auto* action = new TAction(
            ElideTextMiddle(GetUserVariableText(m_previewContext->autoVariables, code), kLongestAutoEntry), automatic);
        connect(action, &QAction::triggered, this,
                [this, code] { InsertElement(ENamingElementType::AutoVariable, code); });
        if (!categories.contains(variable.category))
            order.append(variable.category);
        TCategory& category = categories[variable.category];
        category.entries.append(action);
        // Overwritten by each variable of the category, so the last one decides the submenu's icon
        // and its place in the order.
        category.iconKind = variable.iconKind;
        category.icon = variable.GetIcon();
        if (IsSeparatorAfterVariable(code)) {
            auto* separator = new QAction(automatic);
            separator->setSeparator(true);
            category.entries.append(separator);
        }
    }
    // Sorts by icon kind, and the stable sort keeps first appearance among equals: X of kind 2, Y
    // of kind 1 and Z of kind 2 come out as Y, X, Z.
    std::stable_sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
        return categories[a].iconKind < categories[b].iconKind;
    });
    for (const QString& name : order) {
        auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, automatic);
        menu->setTitle(name);
        menu->setIcon(categories[name].icon);
        for (QAction* entry : categories[name].entries) {
            // The entry was created as a child of `automatic`; its submenu takes over ownership
            // here.
            entry->setParent(menu);
            menu->addAction(entry);
        }
        automatic->addMenu(menu);
    }
    m_addMenu->addMenu(automatic);
}

// The handlers capture the index and not the item, because deleting or moving refills the list and
// destroys the item while exec is still running. The item is last used to place the menu, before
// exec.
void TNamingSchemeDialog::ShowElementMenu(QListWidgetItem* item)
{
    if (!item)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    const int count = int(m_scheme.elements.size());
    TMenu menu(TMenuLook::kOrdinaryMenu, this);
    QAction* remove = menu.addAction(GetNamedIcon(QStringLiteral("delete 16")), tr("Delete"));
    QAction* left = menu.addAction(GetNamedIcon(QStringLiteral("arrow_act_left 16")), tr("Move Left"));
    QAction* right = menu.addAction(GetNamedIcon(QStringLiteral("arrow_act_right 16")), tr("Move Right"));
    QAction* edit = menu.addAction(GetNamedIcon(QStringLiteral("pen 16")), tr("Edit"));
    left->setEnabled(index > 0);
    right->setEnabled(index < count - 1);
    // The range test comes first, so the element is read only with a valid index. Variables, names
    // and counters can't be edited in place.
    edit->setEnabled(index >= 0 && index < count &&
                     m_scheme.elements[index]->kind == int(ENamingElementType::FreeText));
    connect(remove, &QAction::triggered, this, [this, index] { DeleteElement(index); });
    connect(left, &QAction::triggered, this, [this, index] { MoveElement(index, -1); });
    connect(right, &QAction::triggered, this, [this, index] { MoveElement(index, 1); });
    connect(edit, &QAction::triggered, this, [this, index] {
        // The index serves as a row number, which holds because FillElementList and
        // ReadElementList both number the rows in order.
        if (QListWidgetItem* target = m_sequence->item(index))
            m_sequence->editItem(target);
    });
    const QRect rect = m_sequence->visualItemRect(item);
    menu.exec(m_sequence->viewport()->mapToGlobal(rect.bottomLeft()));
}

void TNamingSchemeDialog::DeleteElement(int index)
{
    if (index >= 0 && index < int(m_scheme.elements.size()))
        m_scheme.elements.erase(m_scheme.elements.begin() + index);
    // Selects the element before the deleted one: after deleting index 2, row 1. Deleting index 0
    // passes -1, which selects the new first row if one is left.
    FillElementList(index - 1);
    SetPresetChanged();
}

// Swaps the element with the one `offset` places away; the menu passes -1 or 1. If either position
// lies outside the scheme, the elements stay as they are, the list is refilled with the first row
// selected, and the preset isn't marked as changed.
void TNamingSchemeDialog::MoveElement(int index, int offset)
{
    const int target = index + offset;
    const int count = int(m_scheme.elements.size());
    if (index < 0 || index >= count || target < 0 || target >= count) {
        FillElementList(-1);
        return;
    }
    std::swap(m_scheme.elements[index], m_scheme.elements[target]);
    FillElementList(target);
    SetPresetChanged();
}

void TNamingSchemeDialog::InsertElement(ENamingElementType type, const QString& text)
{
    InsertAtCurrent(type, text);
    SetPresetChanged();
}

// Keeps at most one element of the kind when adding from the menu: if the scheme has one already,
// it is selected instead of a second being inserted.
void TNamingSchemeDialog::InsertUniqueElement(ENamingElementType type)
{
    const auto has = [&] {
        return std::find_if(m_scheme.elements.begin(), m_scheme.elements.end(),
                            [&](const auto& element) { return element->kind == int(type); });
    };
    if (has() == m_scheme.elements.end())
        InsertAtCurrent(type, {});
    // Searches again because inserting into the vector invalidates earlier iterators, and the new
    // element's position depends on the selection.
    const int index = int(has() - m_scheme.elements.begin());
    if (QListWidgetItem* item = m_sequence->item(index)) {
        m_sequence->setCurrentItem(item);
        m_sequence->scrollToItem(item);
        m_sequence->setFocus();
    }
    SetPresetChanged();
}

// Makes a new snapshot for file names, with an invented file in the sample folder as the
// destination. When there is no global record an empty one stands in, so the context is never null
// afterwards.
void TNamingSchemeDialog::UpdatePreviewContext()
{
    static const TVariablesAndSnippets empty;
    const TVariablesAndSnippets* record = TVariablesAndSnippets::Global();
    m_previewContext = std::make_unique<TContextualVariableSet>(
        TContextualVariableSet::kFileNames, record ? *record : empty, FindVariableContextDocument(), &m_samplePattern,
        TFileName(m_sampleFolder, u"foo.wav"), m_cdTrackGroup);
}

QString TNamingSchemeDialog::GetPreviewText() const
{
    return m_preview->text();
}

void TNamingSchemeDialog::UpdatePreview()
{
    QString text;
    // A scheme of just the name, with no conversion switched on, yields the base name itself, so
    // BuildOutputName isn't needed.
    const bool plain = m_scheme.elements.size() == 1 &&
                       m_scheme.elements.front()->kind == int(ENamingElementType::Name) && !m_scheme.toLowerCase &&
                       !m_scheme.replaceSpaces;
    if (plain) {
        text = m_baseName;
    } else {
        // Uses the largest number that fits the chosen width as the count: 3 digits give 1000 - 1
        // = 999. No padding (-1) and automatic width (0) use 99.
        const int count = m_scheme.digits >= 1 && m_scheme.digits <= 6 ? int(std::pow(10, m_scheme.digits)) - 1 : 99;
        text = BuildOutputName({m_baseName, 0, count, &m_scheme, m_previewContext.get()});
    }
    // Only the displayed text is made a valid path; the scheme and the base name keep their
    // characters.
    m_preview->setText(TFileName::MakeValidPath(text));
}

// Runs the dialog on a copy, so `scheme` stays untouched when the user cancels or accepts without
// a difference; both return false.
bool EditNamingScheme(QWidget* parent, TNamingSchemeConfig& scheme, const TFileName& sampleFolder,
                      const QString& baseName, const TSamplePattern& pattern, int cdTrackGroup)
{
    TNamingSchemeDialog dialog(parent, scheme, sampleFolder, baseName, pattern, cdTrackGroup);
    if (dialog.Exec() != QDialog::Accepted)
        return false;
    const TNamingSchemeConfig& edited = dialog.GetScheme();
    // A different preset file counts as a change even when the settings are equal, so the caller's
    // scheme also takes over which preset is current.
    if (!edited.Differs(scheme) && edited.GetCurrentFile() == scheme.GetCurrentFile())
        return false;
    // `edited` refers to the dialog's member, so the copy has to be made before the dialog goes
    // out of scope.
    scheme = edited;
    return true;
}

/*
 * Builds the widgets and layouts of the colour editor and leaves pointers to them in
 * Ui::ColorEditor for the dialog to connect and fill. The main grid stacks, from row 0 to row 6,
 * the category box, its help text, the colour table, a help label, the value editor, a narrow gap
 * and the bottom bar with presets and closing buttons. Small helpers make the repeated widgets.
 * Widgets are owned by their Qt parents, and layouts by the layout or widget they are put into, so
 * nothing is deleted here.
 */
#include "qtx/controls/colors/color_editor_dialog.h"

#include "qtx/controls/colors/color_picker.h"
#include "qtx/controls/colors/color_triangle.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// The minimum is 0 for every box, so only the upper limit is passed: 255 for the colour channels
// and 359 for the hue, whose circle starts again at 0.
QSpinBox* MakeSpinBox(QWidget* parent, const char* name, int maximum)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, maximum);
    return box;
}

// The buddy must exist already, so the boxes are made before their labels.
QLabel* MakeBuddyLabel(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}

// The item has no owner until setHorizontalHeaderItem hands it to the table.
QTableWidgetItem* HeaderItem(const QString& text, const QString& toolTip = {})
{
    auto* item = new QTableWidgetItem(text);
    if (!toolTip.isEmpty())
        item->setToolTip(toolTip);
    return item;
}

// Makes a new item at each call, because the layout that receives it owns and deletes it; one
// spacer cannot be shared between two layouts.
QSpacerItem* HorizontalSpacer()
{
    return new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

// Must run once, before any member is used. The widgets get their object names here, so they can
// be found by name.
void Ui::ColorEditor::setupUi(QDialog* form)
{
    // A name that the caller has set is kept.
    if (form->objectName().isEmpty())
        form->setObjectName("ColorEditor");
    form->resize(614, 692);
    form->setSizeGripEnabled(true);
    form->setProperty("NoAutoWhatsThis", QVariant(QString()));
    form->setWindowTitle(tr("Colors"));

    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName("gridLayout");

    m_category = new QComboBox(form);
    m_category->setObjectName("m_category");
    m_category->setMaxVisibleItems(30);
    gridLayout->addWidget(m_category, 0, 0, 1, 2);

    m_helpCategory = new QLabel(tr("Help Category"), form);
    m_helpCategory->setObjectName("m_helpCategory");
    m_helpCategory->setWordWrap(true);
    gridLayout->addWidget(m_helpCategory, 1, 0, 1, 2);

    m_colorTable = new QTableWidget(form);
    m_colorTable->setObjectName("m_colorTable");
    // Column 0 names the element. Columns 1 to 3 match the group numbers that ColorGroupOfColumn
    // gives: active, inactive, disabled.
    m_colorTable->setColumnCount(4);
    m_colorTable->setHorizontalHeaderItem(0, HeaderItem(tr("Element")));
    m_colorTable->setHorizontalHeaderItem(1,
                                          HeaderItem(tr("Active"), tr("Used for the window that has keyboard focus")));
    m_colorTable->setHorizontalHeaderItem(
        2, HeaderItem(tr("Inactive"), tr("Used for all windows <b>but</b> the one with the keyboard focus.")));
    m_colorTable->setHorizontalHeaderItem(
        3, HeaderItem(tr("Disabled"), tr("Used for widgets that are disabled for some reason.")));
    // Cells are neither typed into nor selected; the dialog works from the table's itemClicked
    // signal, which is emitted all the same.
    m_colorTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_colorTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_colorTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_colorTable->setWordWrap(false);
    gridLayout->addWidget(m_colorTable, 2, 0, 1, 2);

    m_help = new QLabel(form);
    m_help->setObjectName("m_help");
    // Holds room for the help while the label has no text, so the rows do not jump when some
    // appears.
    m_help->setMinimumHeight(50);
    m_help->setFrameShape(QFrame::StyledPanel);
    m_help->setWordWrap(true);
    m_help->setMargin(4);
    gridLayout->addWidget(m_help, 3, 0, 1, 2);

    m_colorEditor = new QWidget(form);
    m_colorEditor->setObjectName("m_colorEditor");
    // Maximum keeps the panel from growing above its size hint, which leaves the spare height to
    // the table.
    m_colorEditor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* editorLayout = new QHBoxLayout(m_colorEditor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    m_colorTriangle = new QtColorTriangle(m_colorEditor);
    m_colorTriangle->setObjectName("m_colorTriangle");
    m_colorTriangle->setMinimumHeight(200);
    // The stretch of 1 gives the triangle the extra width; the values column is added without one.
    editorLayout->addWidget(m_colorTriangle, 1);

    // Has no parent until editorLayout takes it further down. The widgets put into it are created
    // with m_colorEditor as parent, so they do not depend on that.
    auto* valuesColumn = new QVBoxLayout();
    groupBox = new QGroupBox(tr("Values"), m_colorEditor);
    groupBox->setObjectName("groupBox");
    auto* values = new QGridLayout(groupBox);
    m_red = MakeSpinBox(groupBox, "m_red", 255);
    m_green = MakeSpinBox(groupBox, "m_green", 255);
    m_blue = MakeSpinBox(groupBox, "m_blue", 255);
    m_hue = MakeSpinBox(groupBox, "m_hue", 359);
    m_saturation = MakeSpinBox(groupBox, "m_saturation", 255);
    m_brightness = MakeSpinBox(groupBox, "m_brightness", 255);
    m_opacity = MakeSpinBox(groupBox, "m_opacity", 255);
    const std::pair<QString, QSpinBox*> leftColumn[] = {{tr("<b>R</b>ed"), m_red},
                                                        {tr("<b>G</b>reen"), m_green},
                                                        {tr("<b>B</b>lue"), m_blue},
                                                        {tr("Opacity"), m_opacity}};
    const std::pair<QString, QSpinBox*> rightColumn[] = {
        {tr("<b>H</b>ue"), m_hue}, {tr("<b>S</b>aturation"), m_saturation}, {tr("<b>B</b>rightness"), m_brightness}};
    // The left column has four entries and the right one three. Row 0 holds red in columns 0 and 1
    // and hue in 2 and 3; row 3 holds opacity alone, and the inner check keeps rightColumn[3] from
    // being read.
    for (int row = 0; row < 4; ++row) {
        values->addWidget(MakeBuddyLabel(groupBox, leftColumn[row].first, leftColumn[row].second), row, 0);
        values->addWidget(leftColumn[row].second, row, 1);
        if (row < 3) {
            values->addWidget(MakeBuddyLabel(groupBox, rightColumn[row].first, rightColumn[row].second), row, 2);
            values->addWidget(rightColumn[row].second, row, 3);
        }
    }
    valuesColumn->addWidget(groupBox);

    auto* editButtons = new QGridLayout();
    m_undo = MakeButton(m_colorEditor, "m_undo", tr("Undo"));
    m_copy = MakeButton(m_colorEditor, "m_copy", tr("Copy"));
    m_paste = new QtColorPicker(m_colorEditor, 8, false);
    m_paste->setObjectName("m_paste");
    m_paste->setText(tr("Paste"));
    // There is nothing to paste until the dialog's _Copy has stored a colour and enabled the
    // button.
    m_paste->setEnabled(false);
    m_saveChange = MakeButton(m_colorEditor, "m_saveChange", tr("Save Changes"));
    editButtons->addWidget(m_undo, 0, 0);
    editButtons->addWidget(m_copy, 0, 1);
    editButtons->addWidget(m_paste, 0, 2);
    editButtons->addWidget(m_saveChange, 1, 0, 1, 3);
    valuesColumn->addLayout(editButtons);
    // Takes up the height left beside the triangle, so the boxes and buttons stay together at the
    // top.
    valuesColumn->addStretch();
    editorLayout->addLayout(valuesColumn);
    gridLayout->addWidget(m_colorEditor, 4, 0, 1, 2);

    gridLayout->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 5, 0, 1, 2);
    // The table takes the height that the dialog gains.
    gridLayout->setRowStretch(2, 1);

    auto* presets = new QGridLayout();
    m_load1 = MakeButton(form, "m_load1", tr("Load #1"));
    m_load2 = MakeButton(form, "m_load2", tr("Load #2"));
    m_load3 = MakeButton(form, "m_load3", tr("Load #3"));
    m_loadDef = MakeButton(form, "m_loadDef", tr("Load Default"));
    m_save1 = MakeButton(form, "m_save1", tr("Save #1"));
    m_save2 = MakeButton(form, "m_save2", tr("Save #2"));
    m_save3 = MakeButton(form, "m_save3", tr("Save #3"));
    m_saveDef = MakeButton(form, "m_saveDef", tr("Save Default"));
    const std::array loads = {m_load1, m_load2, m_load3, m_loadDef};
    const std::array saves = {m_save1, m_save2, m_save3, m_saveDef};
    // Stops at 3 although the arrays hold four: the default pair is placed apart, in column 4
    // below. Load #2, index 1, lands in row 0 of column 1, with Save #2 under it.
    for (int index = 0; index < 3; ++index) {
        presets->addWidget(loads[index], 0, index);
        presets->addWidget(saves[index], 1, index);
    }
    // Fills column 3 over both rows and pushes the default pair away from the numbered presets.
    presets->addItem(HorizontalSpacer(), 0, 3, 2, 1);
    presets->addWidget(m_loadDef, 0, 4);
    presets->addWidget(m_saveDef, 1, 4);

    auto* bottom = new QHBoxLayout();
    bottom->addLayout(presets);
    bottom->addItem(HorizontalSpacer());
    auto* closing = new QVBoxLayout();
    // Despite its name this button loads nothing: the dialog connects it to _LocateSettings.
    m_load1_2 = MakeButton(form, "m_load1_2", tr("Open Settings Folder"));
    closing->addWidget(m_load1_2, 0, Qt::AlignRight);
    m_buttonBox = new QDialogButtonBox(form);
    m_buttonBox->setObjectName("m_buttonBox");
    m_buttonBox->setOrientation(Qt::Horizontal);
    // These buttons suit the modeless editor; in select mode the dialog's constructor replaces
    // them with Ok and Cancel.
    m_buttonBox->setStandardButtons(QDialogButtonBox::Help | QDialogButtonBox::Close);
    m_buttonBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    closing->addWidget(m_buttonBox);
    bottom->addLayout(closing);
    gridLayout->addLayout(bottom, 6, 0, 1, 2);

    // Each call puts its second widget right after its first, so the calls form a chain and must
    // stay in this order. It starts at the red box, passes through the edit buttons to the
    // category box, and ends at the button box.
    QWidget::setTabOrder(m_red, m_green);
    QWidget::setTabOrder(m_green, m_blue);
    QWidget::setTabOrder(m_blue, m_hue);
    QWidget::setTabOrder(m_hue, m_saturation);
    QWidget::setTabOrder(m_saturation, m_brightness);
    QWidget::setTabOrder(m_brightness, m_undo);
    QWidget::setTabOrder(m_undo, m_copy);
    QWidget::setTabOrder(m_copy, m_paste);
    QWidget::setTabOrder(m_paste, m_saveChange);
    QWidget::setTabOrder(m_saveChange, m_category);
    QWidget::setTabOrder(m_category, m_colorTriangle);
    QWidget::setTabOrder(m_colorTriangle, m_colorTable);
    QWidget::setTabOrder(m_colorTable, m_buttonBox);
}

#pragma once

#include "qtx/dialogs/dialog.h"

#include <QColor>
#include <QPointer>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;
class QtColorPicker;
class QtColorTriangle;
class TColorTheme;
struct TColorItem;

namespace Ui {
struct ColorEditor {
    void setupUi(QDialog* form);

    QGridLayout* gridLayout = nullptr;
    QComboBox* m_category = nullptr;
    QLabel* m_helpCategory = nullptr;
    QTableWidget* m_colorTable = nullptr;
    QLabel* m_help = nullptr;
    QWidget* m_colorEditor = nullptr;
    QtColorTriangle* m_colorTriangle = nullptr;
    QGroupBox* groupBox = nullptr;
    QSpinBox* m_red = nullptr;
    QSpinBox* m_green = nullptr;
    QSpinBox* m_blue = nullptr;
    QSpinBox* m_hue = nullptr;
    QSpinBox* m_saturation = nullptr;
    QSpinBox* m_brightness = nullptr;
    QSpinBox* m_opacity = nullptr;
    QPushButton* m_undo = nullptr;
    QPushButton* m_copy = nullptr;
    QtColorPicker* m_paste = nullptr;
    QPushButton* m_saveChange = nullptr;
    QPushButton* m_load1 = nullptr;
    QPushButton* m_load2 = nullptr;
    QPushButton* m_load3 = nullptr;
    QPushButton* m_loadDef = nullptr;
    QPushButton* m_save1 = nullptr;
    QPushButton* m_save2 = nullptr;
    QPushButton* m_save3 = nullptr;
    QPushButton* m_saveDef = nullptr;
    QPushButton* m_load1_2 = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(ColorEditor)
};
} // namespace Ui

/// The colour theme editor. In edit mode it is a modeless window that shows the colour items of one category at a
/// time, edits them in place in the process-wide item list, applies the list to the application, and loads and saves
/// it as the main theme file or one of three user presets. In select mode it is a modal picker in which the user
/// chooses one item; the editor runs one on itself when an item is to follow another. Owned by its parent through
/// the toolkit. Main thread only.
class TColorEditorDialog : public TDialog, public Ui::ColorEditor {
    Q_OBJECT

public:
    TColorEditorDialog(QWidget* parent, TColorTheme* theme, bool selectMode);
    ~TColorEditorDialog() override;

    /// The preset last loaded or saved: kMainThemeFile (-1) or 0 to 2.
    int CurrentPresetSlot() const { return m_currentPresetSlot; }
    /// In select mode, the item that the user clicked.
    const QByteArray& SelectedCategory() const { return m_selectedCategory; }
    const QByteArray& SelectedName() const { return m_selectedName; }
    QColor EditedColor() const { return m_editedColor; }

    void Apply();

public slots:
    void _LocateSettings();
    void _LoadDef();
    void _Load1();
    void _Load2();
    void _Load3();
    void _SaveDef();
    void _Save1();
    void _Save2();
    void _Save3();
    void _SelectedCategory(int);
    void _EditColor(QTableWidgetItem* item);
    void _Opacity(int value);
    void _Red(int value);
    void _Green(int value);
    void _Blue(int value);
    void _Hue(int value);
    void _Saturation(int value);
    void _Brightness(int value);
    void _ColorChanged(const QColor& color);
    void _Undo();
    void _Copy();
    void _Paste();
    void _SaveEditedColor();
    void _Apply() override;
    void _SelectColor(QTableWidgetItem* item);
    void _SelectColorAndClose(QTableWidgetItem* item);

private:
    void SetEditedColor(const QColor& color);
    void AskToSaveEditedColor();
    void LoadPreset(int slot);
    void SavePreset(int slot);

    void FillCategories();
    void FillRow(int row, const TColorItem& item, bool basePalette);
    void PickReference(int row, TColorItem& item);
    void ChooseNuance(int row, TColorItem& item);
    void ToggleKind(int row, TColorItem& item);
    void ShowItemColor(const TColorItem& item);
    void SetCellText(int row, int column, const QString& text);
    bool IsBaseRow(int row) const;
    QByteArray RowCategory(int row) const;
    QByteArray RowName(int row) const;

    QColor m_startColor;
    QColor m_copiedColor;
    QColor m_editedColor;
    int m_currentRow = -1;
    int m_currentColumn = 1;
    QByteArray m_selectedCategory;
    QByteArray m_selectedName;
    int m_currentPresetSlot = -1;
    TColorTheme* m_colorTheme;
    bool m_selectMode;
};

/// Opens a further editor on the application's current theme and remembers it as the open one.
void ShowColorEditor(QWidget* parent);
/// The editor that ShowColorEditor opened last, while it exists.
TColorEditorDialog* OpenColorEditor();

/// How the editor describes what an item follows: "Custom", "Palette: role:group" or "Relative: category:name".
QString GetColorTypeText(const TColorItem& item);
/// The group that a column of the base palette view shows: 1 active, 2 inactive, 3 disabled, else none.
int ColorGroupOfColumn(int column);
/// The palette colour nearest to `target` in `palette`, as group and role; an exact match in a later group wins.
std::pair<int, int> NearestPaletteColor(const QPalette& palette, const QColor& target);

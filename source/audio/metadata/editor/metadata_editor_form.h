/*
 * Holds the controls of the metadata editor as plain pointers, which the dialog uses as its own
 * members. The pointers start as null, so the dialog calls setupUi before it touches a control.
 * Filling, reading and clearing the controls, like the limits and delegates they get, is left to
 * the dialog. Texts are kept apart in retranslateUi, so that a change of language does not need
 * the controls to be built again.
 */
#pragma once

#include <QCoreApplication>

// Pointers need no more than these declarations. A source file that calls a member of a control
// has to include the header of its class.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QToolButton;
class QWidget;
class TLineEdit;
class TNumericSpinBox;
class TPresetBox;
class TTimeSpinBox;

namespace Form {
// An incomplete type is enough to declare functions that return it by value; defining or calling
// them needs the full type.
class TItem;
}

namespace Ui {

/// The form of the metadata editor: one tab per family of metadata and the row of buttons below. It builds and wires
/// the controls; what they show is the dialog's business. Main thread.
struct MetadataEditor {
    /// Builds the form on the dialog, whose slots receive the form's connections.
    void setupUi(QWidget* dialog);
    /// Sets the texts that follow the language again.
    void retranslateUi(QWidget* dialog);

    // The dialog addresses the pages by index through constants such as kMetaDataId3Tab, so the
    // order in which pages are added has to match those constants.
    QTabWidget* m_tabs = nullptr;
    QWidget* m_riffTab = nullptr;
    QWidget* m_bwfTab = nullptr;
    QWidget* m_iXmlTab = nullptr;
    QWidget* m_aXmlTab = nullptr;
    QWidget* m_cartTab = nullptr;
    QWidget* m_extraTab = nullptr;
    QWidget* m_id3Tab = nullptr;

    // This button and the next are hidden when the dialog edits ID3 only.
    QPushButton* m_useAsDefault = nullptr;
    QPushButton* m_loadDefault = nullptr;
    TPresetBox* m_presetBox = nullptr;
    // Needs a Reset button, because the dialog looks it up and connects to its click.
    QDialogButtonBox* m_buttonBox = nullptr;

    // RIFF
    QTableWidget* m_infoTable = nullptr;

    // BWF
    QTabWidget* m_bwfTabGroup = nullptr;
    QWidget* tab = nullptr;
    QWidget* tab_3 = nullptr;
    QWidget* tab_2 = nullptr;
    QLabel* m_2011 = nullptr;
    // The dialog opens a variable menu on customContextMenuRequested. Qt emits that signal only
    // under the CustomContextMenu policy, so this edit and the others with such a menu need that
    // policy.
    QPlainTextEdit* m_ebuDesc = nullptr;
    QLabel* m_2013 = nullptr;
    QPlainTextEdit* m_ebuCodingHistory = nullptr;
    QLabel* m_2014 = nullptr;
    TLineEdit* m_ebuOriginator = nullptr;
    QLabel* m_2016 = nullptr;
    // A date-time edit cannot be empty, so a missing date is shown as the value of
    // NoOriginationDateTime().
    QDateTimeEdit* m_ebuDate = nullptr;
    QToolButton* m_ebuAutoDate = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QCheckBox* m_usid = nullptr;
    QToolButton* toolButton = nullptr;
    QCheckBox* m_autoCreateUsid = nullptr;
    QLineEdit* m_usidData = nullptr;
    QWidget* widget_2 = nullptr;
    QLabel* m_2017 = nullptr;
    TTimeSpinBox* m_ebuTimeRef = nullptr;

    QGroupBox* groupBox_2 = nullptr;
    QLabel* label_22 = nullptr;
    QLineEdit* m_uuid = nullptr;
    QCheckBox* m_autoUuid = nullptr;
    QLabel* label_25 = nullptr;
    TNumericSpinBox* m_umidInstance = nullptr;
    QGroupBox* m_signature = nullptr;
    QLabel* label_26 = nullptr;
    QComboBox* m_country = nullptr;
    QLabel* label_27 = nullptr;
    QLineEdit* m_organization = nullptr;
    QLabel* label_28 = nullptr;
    QLineEdit* m_originator = nullptr;
    QLabel* label_29 = nullptr;
    QDateTimeEdit* m_umidDateTime = nullptr;
    QLabel* label_30 = nullptr;
    TNumericSpinBox* m_altitude = nullptr;
    QLabel* label_31 = nullptr;
    TNumericSpinBox* m_longitude = nullptr;
    QLabel* label_32 = nullptr;
    TNumericSpinBox* m_latitude = nullptr;
    QLineEdit* m_umidControl = nullptr;
    QToolButton* toolButton_2 = nullptr;
    QToolButton* m_loadUmid = nullptr;
    QCheckBox* m_autoCreateUmid = nullptr;

    QCheckBox* m_computeLoudness = nullptr;
    QGroupBox* groupBox = nullptr;
    QLabel* label = nullptr;
    QLineEdit* m_loudnessValue = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* m_loudnessRange = nullptr;
    QLabel* label_3 = nullptr;
    QLineEdit* m_maxShortTermLoudness = nullptr;
    QLabel* label_4 = nullptr;
    QLineEdit* m_maxMomentaryLoudness = nullptr;
    QLabel* label_5 = nullptr;
    QLineEdit* m_maxTruePeakLevel = nullptr;

    // iXML and aXML
    QCheckBox* m_iXML = nullptr;
    // A change of the user text or of the original text below counts as an edit of the same iXML
    // data.
    QLabel* m_labUserText = nullptr;
    QPlainTextEdit* m_iXmlUserTextControl = nullptr;
    QLabel* m_labUserText_2 = nullptr;
    QPlainTextEdit* m_iXmlOriginal = nullptr;
    QPlainTextEdit* m_aXmlTextEditor = nullptr;

    // CART
    QLabel* label_6 = nullptr;
    // The TLineEdit controls of this tab take 64 characters at most in the full editor. The limit
    // is set on the inner QLineEdit that GetLineEdit returns.
    TLineEdit* m_cartTitle = nullptr;
    QLabel* label_7 = nullptr;
    TLineEdit* m_cartArtist = nullptr;
    QLabel* label_8 = nullptr;
    TLineEdit* m_cartCutNumber = nullptr;
    QLabel* label_9 = nullptr;
    TLineEdit* m_cartClientId = nullptr;
    QLabel* label_10 = nullptr;
    QComboBox* m_cartCategory = nullptr;
    QLabel* label_11 = nullptr;
    TLineEdit* m_cartClassification = nullptr;
    QLabel* label_12 = nullptr;
    TLineEdit* m_cartOutCue = nullptr;
    QLabel* label_13 = nullptr;
    // Date and time edits cannot be blank, so a cleared cart spans the widest period instead: from
    // 1900-01-01 00:00:00 to 2999-12-31 23:59:59.
    QDateEdit* m_cartStartDate = nullptr;
    QLabel* label_15 = nullptr;
    QTimeEdit* m_cartStartTime = nullptr;
    QLabel* label_14 = nullptr;
    QDateEdit* m_cartEndDate = nullptr;
    QLabel* label_16 = nullptr;
    QTimeEdit* m_cartEndTime = nullptr;
    QLabel* label_17 = nullptr;
    TLineEdit* m_cartProducerId = nullptr;
    QToolButton* m_cartSetSonarixName = nullptr;
    QLabel* label_18 = nullptr;
    TLineEdit* m_cartProducerVersion = nullptr;
    QLabel* label_19 = nullptr;
    TLineEdit* m_cartUserText = nullptr;
    QLabel* label_20 = nullptr;
    TLineEdit* m_cartUrl = nullptr;
    QLabel* label_23 = nullptr;
    QLineEdit* m_levelReference = nullptr;
    QCheckBox* m_generateCartMarkers = nullptr;
    QLabel* label_21 = nullptr;
    QPlainTextEdit* m_cartTags = nullptr;

    // Extra
    QCheckBox* m_generateMd5 = nullptr;
    QLabel* m_labStoredMd5 = nullptr;
    QLabel* m_storedMd5 = nullptr;

    // ID3
    QTabWidget* m_id3Tabs = nullptr;
    QWidget* m_id3v1Tab = nullptr;
    QWidget* m_id3v2Tab = nullptr;
    QWidget* m_lyricsTab = nullptr;
    QWidget* m_artworkTab = nullptr;
    QWidget* widget = nullptr;
    QLabel* label_33 = nullptr;
    QLabel* m_labelmp3Title = nullptr;
    TLineEdit* m_title = nullptr;
    QToolButton* m_autoTitle = nullptr;
    QLabel* m_labelmp3Album = nullptr;
    TLineEdit* m_album = nullptr;
    QLabel* m_labelmp3Artist = nullptr;
    TLineEdit* m_artist = nullptr;
    QLabel* m_labelmp3Year = nullptr;
    QLineEdit* m_year = nullptr;
    QLabel* m_labelmp3Comments = nullptr;
    TLineEdit* m_comments = nullptr;
    QLabel* m_labelmp3Genre = nullptr;
    // The genre number is the item's data, not its index. A blank item with 255 comes first, so
    // genre 17 is at index 18.
    QComboBox* m_genre = nullptr;
    // Column 0 begins with the frame id, column 1 takes the description and column 2 the value.
    QTableWidget* m_id3v2Table = nullptr;
    QLabel* m_labId3Comment = nullptr;
    QPlainTextEdit* m_id3v2Comment = nullptr;
    QCheckBox* m_id3ReplayGain = nullptr;
    QPlainTextEdit* m_lyrics = nullptr;
    // QScrollArea deletes the widget it holds when it is given another, so a content widget set
    // earlier is gone once the dialog puts its picture label in here.
    QScrollArea* m_pictureScrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    // Read the type from the item's data. The list skips type 2, so from there on the index is one
    // less than the type.
    QComboBox* m_pictureType = nullptr;
    QLabel* m_labPictureDescription = nullptr;
    TLineEdit* m_pictureDescription = nullptr;
    QToolButton* m_addPicture = nullptr;
    QToolButton* m_removePicture = nullptr;
    QScrollBar* m_pictureScrollBar = nullptr;
    // Mirrors a setting that outlives the dialog, see FitPictureToWindow.
    QToolButton* m_fitToWindow = nullptr;

    // The struct is no QObject, so the macro supplies tr() with the context "MetadataEditor".
    // Translations are looked up under exactly that name, without the namespace.
    Q_DECLARE_TR_FUNCTIONS(MetadataEditor)

private:
    Form::TItem SetupBwfBasics();
    Form::TItem SetupUmidPage();
    Form::TItem SetupLoudnessPage();
    Form::TItem SetupCartTab();
    Form::TItem SetupId3Tab();
    void Connect(QWidget* dialog);
};

} // namespace Ui

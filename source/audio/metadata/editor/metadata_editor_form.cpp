/*
 * Builds the widgets of the metadata dialog from nested descriptions of tabs, grids and rows, and
 * wires their signals. While setupUi puts the description together, the page functions create
 * their controls in the members, adjust them directly and return items for the enclosing tab sets;
 * Build then places the whole tree in the dialog. Field settings, retranslateUi and Connect
 * follow, because they dereference the members filled before. What the user enters is left to the
 * dialog's slots.
 */
#include "audio/metadata/editor/metadata_editor_form.h"

#include "audio/widgets/time/time_spin_box.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/form.h"
#include "qtx/presets/preset_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>

namespace {

// Used for labels that stand in a grid cell beside a one-line field, so that the text ends next to
// the field. The Tags label in SetupCartTab is aligned to the top instead, since its field is
// several lines high.
constexpr Qt::Alignment kLabelAlignment = Qt::AlignRight | Qt::AlignVCenter;

/// A box with the menu and erase buttons that offers the text variables.
Form::TItem WithVariables(Form::TItem item)
{
    // The properties are named by strings, so the compiler does not catch a misspelled one.
    // m_pictureDescription does not go through here: it sets the two buttons itself and turns
    // CanVariables off.
    return item.Set("HintButton", true).Set("EraseButton", true).Set("CanVariable", true).Set("CanVariables", true);
}

/// A multi-line field whose menu the dialog supplies.
void SetUpTextField(QPlainTextEdit* edit, bool customMenu, bool tabMovesFocus, int tabStop, bool wrap = true)
{
    // The widget then emits customContextMenuRequested instead of showing its standard menu, so
    // the field has no menu until something answers that signal. The original iXML text and the
    // lyrics keep the standard menu.
    if (customMenu)
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
    // With false, the Tab key types a tab character, as the XML fields need for indenting, and no
    // longer leaves the field. With true it moves on to the next control.
    edit->setTabChangesFocus(tabMovesFocus);
    // The distance is in pixels, not in characters: setupUi passes 32 for plain text and 24 for
    // the XML fields.
    edit->setTabStopDistance(tabStop);
    // QPlainTextEdit wraps at the width of the widget by default, so only the other case needs a
    // call.
    if (!wrap)
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
}

/// A table of code, name and value whose cells are edited in place.
void SetUpTable(QTableWidget* table)
{
    // The columns must exist before retranslateUi runs, because QTableWidget sets header labels
    // only for columns it already has.
    table->setColumnCount(3);
    // These triggers include a mere change of the current cell, so moving onto a cell opens its
    // editor. A cell that has to stay fixed needs an item without Qt::ItemIsEditable.
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The value column takes all the width that the code and name columns leave.
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
}

// Puts a label above a field, for the grid of the BWF basics. The pointer comes in by reference
// because Make stores the new label in it: the caller passes a member and can then set the buddy
// of that same label.
Form::TItem LabelOver(QLabel*& label, const char* name, const QString& text, const Form::TItem& field)
{
    using namespace Form;
    return Column{Make(label, name).Text(text), field}.Spacing(1);
}

} // namespace

// Has to run before anything else uses the members, since it is what fills them. The steps after
// Build depend on their order: columns before headers, and initial values before the signals are
// connected.
void Ui::MetadataEditor::setupUi(QWidget* dialog)
{
    using namespace Form;
    const TWindow window{.name = "MetadataEditor",
                         .title = tr("Metadata"),
                         .size = {836, 507},
                         .sizeGrip = true,
                         .whatsThisButton = "topRight"};
    // The arguments are evaluated before Build is entered, so the page functions have already
    // created and adjusted their controls when the tree is placed in the dialog. Placeholders such
    // as $APP_NAME$ and $INFO$ are still in the texts at this point, and a translation has to keep
    // them.
    Build(dialog, window,
          Grid{
              {CONTROL(m_tabs).Pages({
                  CONTROL(m_riffTab).Text(tr("RIFF")).Holds(Grid{{CONTROL(m_infoTable)}}),
                  CONTROL(m_bwfTab).Text(tr("BWF")).Holds(
                      Grid{{CONTROL(m_bwfTabGroup).Pages({SetupBwfBasics(), SetupUmidPage(), SetupLoudnessPage()})}}),
                  CONTROL(m_iXmlTab)
                      .Text(tr("iXML"))
                      .Holds(Column{
                          CONTROL(m_iXML)
                              .Text(tr("Automatically Insert BWF Data"))
                              .WhatsThis(tr("If this option is activated, $APP_NAME$ will transcribe the values "
                                            "stored and generated in the BWF chunks to XML. This happens when the "
                                            "file is written.")),
                          CONTROL(m_labUserText).Text(tr("User Text")).TextAlign(Qt::AlignLeft | Qt::AlignVCenter),
                          CONTROL(m_iXmlUserTextControl)
                              .WhatsThis(tr("Insert here any text that you want to include in the XML metadata. A "
                                            "user section already present in the iXML of the file is shown here "
                                            "rather than under \"Original\"; the text can contain variables.")),
                          CONTROL(m_labUserText_2).Text(tr("Original")).TextAlign(Qt::AlignLeft | Qt::AlignVCenter),
                          CONTROL(m_iXmlOriginal)
                              .ReadOnly()
                              .WhatsThis(tr("The iXML text, as stored in the file. The BWF data in it are replaced "
                                            "on writing when \"Automatically insert BWF data\" is on.")),
                      }),
                  CONTROL(m_aXmlTab)
                      .Text(tr("AXML"))
                      .Holds(Grid{{CONTROL(m_aXmlTextEditor)
                                       .WhatsThis(tr("Insert here any text that you want to include in the XML "
                                                     "metadata. This text is part of the Broadcast Wave standard, "
                                                     "can contain variables and must be plain XML."))}}),
                  SetupCartTab(),
                  CONTROL(m_extraTab)
                      .Text(tr("Extra"))
                      .Holds(Grid{
                          {CONTROL(m_generateMd5)
                               .Text(tr("Generate MD5 Checksum"))
                               .WhatsThis(tr("If this option is activated, $APP_NAME$ will compute a MD5 checksum on "
                                             "the audio <b>when saving the file</b>. The checksum is stored as "
                                             "metadata.<br>$INFO$ This slows down saving."))},
                          {Row{CONTROL(m_labStoredMd5)
                                   .Text(tr("Original Value:"))
                                   .TextAlign(Qt::AlignLeft | Qt::AlignVCenter)
                                   .WhatsThis(tr("The value of the MD5 checksum, as stored in the file.")),
                               CONTROL(m_storedMd5).Text(QStringLiteral("000000")), Stretch()}
                               .Span(2)},
                          {Stretch().At(2, 1)},
                      }),
                  SetupId3Tab(),
              })},
              {Row{CONTROL(m_useAsDefault).Text(tr("Use as Default for New .wav Files")),
                   CONTROL(m_loadDefault).Text(tr("Load Default")), CONTROL(m_presetBox).MinSize(100), Space(10),
                   CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help |
                                            QDialogButtonBox::Reset)}},
          });

    // The labels of the loudness values and of the CART fields only name them.
    for (QLabel* each : {label, label_2, label_3, label_4, label_5, label_6, label_7, label_8, label_9, label_10,
                         label_11, label_12, label_13, label_14, label_15, label_16})
        each->setBuddy(nullptr);
    // The ID3 table is prepared in the same way by SetupId3Tab. Both have to be ready before
    // retranslateUi writes their headers.
    SetUpTable(m_infoTable);
    SetUpTextField(m_ebuDesc, true, true, 32);
    SetUpTextField(m_ebuCodingHistory, true, true, 32);
    // The three XML fields take Tab as text. The original iXML and the AXML also keep long lines
    // unbroken, so that the line structure of the XML stays visible, while the user text wraps.
    SetUpTextField(m_iXmlUserTextControl, true, false, 24);
    SetUpTextField(m_iXmlOriginal, false, false, 24, false);
    SetUpTextField(m_aXmlTextEditor, true, false, 24, false);
    SetUpTextField(m_cartTags, true, true, 32);
    SetUpTextField(m_id3v2Comment, true, true, 32);
    SetUpTextField(m_lyrics, false, true, 32);

    // The table headers and the formats of two date fields are set nowhere else, so this call
    // belongs to the setup and not just to a change of language. As it comes before Connect,
    // nothing it changes reaches the slots wired there.
    retranslateUi(dialog);
    Connect(dialog);
    m_tabs->setCurrentIndex(0);
    m_bwfTabGroup->setCurrentIndex(0);
    // The pages of this set are ID3 v1, ID3 v2, Lyrics and Picture, so index 1 opens ID3 v2. If
    // the pages are reordered in SetupId3Tab, this number has to follow.
    m_id3Tabs->setCurrentIndex(1);
    // Binds slots of the dialog whose names have the form on_OBJECT_SIGNAL to the child with that
    // object name, so it has to come after Build. The slots used in Connect start with an
    // underscore and do not match; a slot bound in both ways would run twice for each signal.
    QMetaObject::connectSlotsByName(dialog);
}

// Creates the controls of the Basics page and returns them as one item, which setupUi hands to
// m_bwfTabGroup. The members are filled while the item expression is evaluated, so calls on them
// have to stand after it.
Form::TItem Ui::MetadataEditor::SetupBwfBasics()
{
    using namespace Form;
    // In the identifier box, the check box, the button, the stretch and the two columns of Auto
    // Create make five columns, and m_usidData spans all 5 of them below. toolButton starts
    // disabled because m_usid starts unchecked; a connection made in Connect keeps the two in step
    // from then on.
    TItem item =
        CONTROL(tab)
            .Text(tr("Basics"))
            .Holds(Grid{
                {LabelOver(m_2011, "m_2011", tr("Description"),
                           CONTROL(m_ebuDesc).WhatsThis(
                               tr("Free description of the sequence. A summary should fit in the first 64 characters, "
                                  "with the details in the last 192.")))
                     .Grow(),
                 LabelOver(
                     m_2013, "m_2013", tr("Coding History"),
                     CONTROL(m_ebuCodingHistory)
                         .WhatsThis(tr("Collection of descriptions of a coding process applied to the audio data. "
                                       "Each coding application adds a line, in the format of EBU Recommendation "
                                       "R98-1999.")))
                     .Grow()},
                {LabelOver(m_2014, "m_2014", tr("Originator"),
                           WithVariables(CONTROL(m_ebuOriginator))
                               .WhatsThis(tr("Name of the originator/producer of the Audio File."))),
                 LabelOver(m_2016, "m_2016", tr("Origination Date / Time"),
                           Row{CONTROL(m_ebuDate).WhatsThis(tr("Date of creation of the audio sequence.")).Grow(),
                               CONTROL(m_ebuAutoDate)
                                   .Icon("clock 16")
                                   .WhatsThis(tr("Click this to set the field with the current date / time."))})},
                {CONTROL(groupBox_4)
                     .Text(tr("Unique Source Identifier"))
                     .Holds(Grid{
                         {CONTROL(m_usid)
                              .Text(tr("USID"))
                              .WhatsThis(tr("If this option is activated, the Unique Source Identifier conforms to the "
                                            "EBU Technical Recommendation R99-1999. The field is then divided into 5 "
                                            "sections: you enter the country code (2 characters), the organisation "
                                            "code (3 characters) and the serial number of the machine (12 "
                                            "characters); the other two are generated by the refresh button or by "
                                            "\"Auto Create\".")),
                          CONTROL(toolButton)
                              .Icon("refresh 16")
                              .Disabled()
                              .WhatsThis(tr("This refresh button can only be used if the USID option is activated. It "
                                            "sets the time part to the origination time of the BWF data and draws a "
                                            "new random number.")),
                          Stretch(),
                          CONTROL(m_autoCreateUsid)
                              .Text(tr("Auto Create"))
                              .WhatsThis(tr("If this option is activated, $APP_NAME$ generates a Unique "
                                            "Sourcel Identifier automatically. This happens on saving, needs "
                                            "the first 3 sections filled in, and also sets the origination "
                                            "time to the time of saving."))
                              .Span(2)},
                         {CONTROL(m_usidData)
                              .WhatsThis(tr("Unambiguous reference allocated by the originating organization, in the "
                                            "format of EBU Recommendation R99-1999."))
                              .At(2, 0)
                              .Span(5)},
                     }),
                 CONTROL(widget_2).Holds(Column{
                     CONTROL(m_2017).Text(tr("Time Reference")),
                     CONTROL(m_ebuTimeRef)
                         .Set("TimeContext", int(TTimeSpinBox::k_audioPosition))
                         .WhatsThis(tr("This field contains the timecode of the sequence. It is stored as the sample "
                                       "count since midnight and so depends on the sample rate of the file.")),
                     Stretch()})},
            });
    // With the popup, the field has a drop-down button that opens a calendar in place of the
    // arrows that step the section under the cursor.
    m_ebuDate->setCalendarPopup(true);
    m_ebuAutoDate->setAutoRaise(true);
    // A label passes the keyboard focus to its buddy when the shortcut in its text is pressed. The
    // texts here have none, but a translation can add one with an ampersand.
    m_2011->setBuddy(m_ebuDesc);
    m_2013->setBuddy(m_ebuCodingHistory);
    m_2014->setBuddy(m_ebuOriginator);
    // This label stands over a row of two controls, so the buddy has to be picked: the date field,
    // not the clock button.
    m_2016->setBuddy(m_ebuDate);
    m_2017->setBuddy(m_ebuTimeRef);
    return item;
}

// Creates the controls of the UMID page: the number, the optional signature, and the identifier
// itself in a read-only field. The two buttons beside that field ask the dialog to generate an
// identifier or to load one from a file.
Form::TItem Ui::MetadataEditor::SetupUmidPage()
{
    using namespace Form;
    // The labels in the Basic box span 3 columns, so their fields are placed at column 3 of rows 0
    // and 1. The last stretch stands in row 4, below the four rows used, and takes the spare
    // height; a row added above it means raising that number. Five decimals of a degree of
    // latitude resolve about one metre on the ground.
    TItem item =
        CONTROL(tab_3)
            .Text(tr("Unique Material Identifier (UMID)"))
            .Holds(Grid{
                {CONTROL(groupBox_2)
                     .Text(tr("Basic"))
                     .WhatsThis(tr("A Universal Unique Identifier can be associated with the file. With \"Auto\", a "
                                   "random number is generated."))
                     .Holds(Grid{
                         {CONTROL(label_22).Text(tr("Material Number (UUID)")).Span(3),
                          CONTROL(m_uuid).Disabled().MinSize(260).At(0, 3), CONTROL(m_autoUuid).Text(tr("Auto"))},
                         {CONTROL(label_25).Text(tr("Instance Number")).TextAlign(kLabelAlignment).Span(3),
                          CONTROL(m_umidInstance).Set("max", 999).Disabled().At(1, 3)},
                     }),
                 Stretch()},
                {CONTROL(m_signature)
                     .Text(tr("Signature"))
                     .Checked()
                     .WhatsThis(tr("In addition to the Universal Unique Identifier, you can attach a signature to the "
                                   "file. The fields follow SMPTE 330M; the altitude is counted from the centre of the "
                                   "earth."))
                     .Holds(Row{Fields{
                                    {Make(label_26, "label_26").Text(tr("Country")), CONTROL(m_country)},
                                    {Make(label_27, "label_27").Text(tr("Organization")), CONTROL(m_organization)},
                                    {Make(label_28, "label_28").Text(tr("Originator")), CONTROL(m_originator)},
                                },
                                Fields{
                                    {Make(label_29, "label_29").Text(tr("Date/Time")),
                                     CONTROL(m_umidDateTime).WhatsThis(tr("Date of creation of the audio sequence."))},
                                    {Make(label_30, "label_30").Text(tr("Altitude")),
                                     CONTROL(m_altitude).Set("max", 99999999)},
                                    {Make(label_31, "label_31").Text(tr("Longitude")),
                                     CONTROL(m_longitude).Set("min", -180).Set("max", 180).Set("NumDecimals", 5)},
                                    {Make(label_32, "label_32").Text(tr("Latitude")),
                                     CONTROL(m_latitude).Set("min", -90).Set("max", 90).Set("NumDecimals", 5)},
                                }}),
                 Stretch()},
                {Row{CONTROL(m_umidControl).ReadOnly().Grow(),
                     CONTROL(toolButton_2)
                         .Icon("refresh 16")
                         .WhatsThis(tr("Click this button to generate a Unique Material Identifier, according to the "
                                       "SMPTE 330M-200 standard.")),
                     CONTROL(m_loadUmid)
                         .Icon("open 16")
                         .WhatsThis(tr("Click this button to load a Unique Material Identifier file created by another "
                                       "application."))}
                     .Span(2)},
                {CONTROL(m_autoCreateUmid)
                     .Text(tr("Auto Create"))
                     .WhatsThis(tr("If this option is activated, $APP_NAME$ generates a Unique Material Identifier "
                                   "automatically on saving the file. For the signature, the date and time become the "
                                   "moment of saving; the other fields are global to the application and reused."))},
                {Stretch().At(4, 0)},
            });
    // The toggled signal is not connected yet, so checking the box here does not disable anything.
    // That is why m_uuid and m_umidInstance are created disabled above; a change of this initial
    // state has to be made in all three places.
    m_autoUuid->setChecked(true);
    // A UUID written with hyphens and braces, as QUuid::toString returns it, has 32 + 4 + 2 = 38
    // characters and just fits.
    m_uuid->setMaxLength(38);
    m_country->setMaxVisibleItems(30);
    // Organization and originator are limited to four characters each, while the country is picked
    // from a list.
    m_organization->setMaxLength(4);
    m_originator->setMaxLength(4);
    m_umidDateTime->setCalendarPopup(true);
    // Once retranslateUi has set the format, the field shows 19 characters, such as 05/03/2024
    // 14:05:00. The minimum keeps the layout from squeezing it.
    m_umidDateTime->setMinimumWidth(215);
    // The date and time read from this field are a UTC moment, not a local one. m_ebuDate has no
    // such call and keeps the default of Qt, local time, so values cannot be carried between the
    // two without minding the difference.
    m_umidDateTime->setTimeSpec(Qt::UTC);
    // These two labels stand in grid cells and are tied to their fields by hand, past the span
    // that separates them.
    label_22->setBuddy(m_uuid);
    label_25->setBuddy(m_umidInstance);
    return item;
}

// Creates the controls of the Loudness page: a check box that requests new values on saving, and
// five read-only fields for the values found in the file. The fields take no input, so only the
// check box is wired in Connect.
Form::TItem Ui::MetadataEditor::SetupLoudnessPage()
{
    using namespace Form;
    // Makes one label and one read-only edit and stores both in the members passed by reference.
    // The names come as text because the parameters stand for other members on each call. Inside,
    // label means the parameter and not the member of the same name.
    const auto field = [](QLabel*& label, const char* labelName, const QString& text, QLineEdit*& edit,
                          const char* editName) -> TField {
        return {Make(label, labelName).Text(text), Make(edit, editName).ReadOnly()};
    };
    // The two spaces take rows 0 and 2, the check box row 1 and the group box row 3, which leaves
    // row 4 for the stretch that fills the page. Inserting a row means moving the stretch as well.
    TItem item =
        CONTROL(tab_2)
            .Text(tr("Loudness (EBU R-128)"))
            .Holds(Grid{
                {Space(20)},
                {CONTROL(m_computeLoudness)
                     .Text(tr("Generate Loudness and True Peak Values"))
                     .WhatsThis(tr("If this option is activated, $APP_NAME$ will compute the EBU R-128 loudness values "
                                   "when saving the file.<br>$INFO$ This noticeably slows down saving."))},
                {Space(20)},
                {CONTROL(groupBox)
                     .Text(tr("Original Values"))
                     .WhatsThis(tr("The loudness and peak values, as stored in the file."))
                     .Holds(Fields{
                         field(label, "label", tr("Loudness"), m_loudnessValue, "m_loudnessValue"),
                         field(label_2, "label_2", tr("Loudness Range"), m_loudnessRange, "m_loudnessRange"),
                         field(label_3, "label_3", tr("Maximum Short-Term Loudness"), m_maxShortTermLoudness,
                               "m_maxShortTermLoudness"),
                         field(label_4, "label_4", tr("Maximum Momentary Loudness"), m_maxMomentaryLoudness,
                               "m_maxMomentaryLoudness"),
                         field(label_5, "label_5", tr("Maximum True Peak"), m_maxTruePeakLevel, "m_maxTruePeakLevel"),
                     }),
                 Stretch()},
                {Stretch().At(4, 0)},
            });
    // Only the first of the five fields is given a width; the others get theirs from the layout.
    m_loudnessValue->setMinimumWidth(150);
    return item;
}

// Creates the controls of the CART tab, with the short fields on the left and the application
// data, free text and tags on the right. Unlike the BWF and ID3 pages, this one sits directly in
// m_tabs.
Form::TItem Ui::MetadataEditor::SetupCartTab()
{
    using namespace Form;
    // Makes a labelled text edit with the variable menu and stores both widgets in the caller's
    // members. The category, the dates and the times are other kinds of control and are therefore
    // written out below.
    const auto line = [](QLabel*& label, const char* labelName, const QString& text, TLineEdit*& edit,
                         const char* editName, const QString& help) -> TField {
        return {Make(label, labelName).Text(text), WithVariables(Make(edit, editName)).WhatsThis(help)};
    };
    // The numbers of the date and time labels do not follow the order on screen: 13 and 15 belong
    // to the start, 14 and 16 to the end. In the right-hand grid the third column holds only the
    // button beside the application ID, so most other fields span 2 columns. Rows 0 to 4 hold the
    // labelled fields, which puts the marker check box, having no label, at row 5, column 1.
    TItem item =
        CONTROL(m_cartTab)
            .Text(tr("CART"))
            .Holds(Grid{
                {Fields{
                     line(label_6, "label_6", tr("Title"), m_cartTitle, "m_cartTitle",
                          tr("Summary of the audio contents of the file.")),
                     line(label_7, "label_7", tr("Artist"), m_cartArtist, "m_cartArtist",
                          tr("Name of the artist or creator that performed the audio clip.")),
                     line(label_8, "label_8", tr("Clip ID"), m_cartCutNumber, "m_cartCutNumber",
                          tr("Clip number, or unique clip key.")),
                     line(label_9, "label_9", tr("Client ID"), m_cartClientId, "m_cartClientId",
                          tr("Client identification or name.")),
                     {Make(label_10, "label_10").Text(tr("Category")),
                      CONTROL(m_cartCategory)
                          .WhatsThis(tr("Free category name. The recommended names are available from the "
                                        "corresponding menu."))},
                     line(label_11, "label_11", tr("Classification"), m_cartClassification, "m_cartClassification",
                          tr("Classification key, to use for general classification, selection, or sorting.")),
                     line(label_12, "label_12", tr("Out Cue"), m_cartOutCue, "m_cartOutCue",
                          tr("Optional out cue phrase to be displayed when the clip is played back.")),
                     {Make(label_13, "label_13").Text(tr("Start Date")),
                      CONTROL(m_cartStartDate).WhatsThis(tr("The start date for this clip."))},
                     {Make(label_15, "label_15").Text(tr("Start Time")),
                      CONTROL(m_cartStartTime).WhatsThis(tr("The start time for this clip."))},
                     {Make(label_14, "label_14").Text(tr("End Date")),
                      CONTROL(m_cartEndDate).WhatsThis(tr("The end date for this clip."))},
                     {Make(label_16, "label_16").Text(tr("End Time")),
                      CONTROL(m_cartEndTime).WhatsThis(tr("The end time for this clip."))},
                 },
                 Grid{
                     {Make(label_17, "label_17").Text(tr("Application ID")).TextAlign(kLabelAlignment),
                      WithVariables(CONTROL(m_cartProducerId))
                          .WhatsThis(tr("Vendor name, product name, or both, of the application that was used to "
                                        "produce this file.")),
                      CONTROL(m_cartSetSonarixName)
                          .Icon("sonarix 16")
                          .WhatsThis(tr("Adds \"$APP_NAME$\" and its version number to the <b>Application ID</b> and "
                                        "<b>Application version</b> fields."))},
                     {Make(label_18, "label_18").Text(tr("Application Version")).TextAlign(kLabelAlignment),
                      WithVariables(CONTROL(m_cartProducerVersion))
                          .WhatsThis(tr("Version of the application that produced the file containing this CART "
                                        "data."))},
                     {Make(label_19, "label_19").Text(tr("Free Text")).TextAlign(kLabelAlignment),
                      WithVariables(CONTROL(m_cartUserText)).WhatsThis(tr("Lets you enter free text.")).Span(2)},
                     {Make(label_20, "label_20").Text(tr("URL")).TextAlign(kLabelAlignment),
                      WithVariables(CONTROL(m_cartUrl))
                          .WhatsThis(tr("Universal resource locator (URL) referencing or referenced by the audio "
                                        "program."))
                          .Span(2)},
                     {Make(label_23, "label_23").Text(tr("Level Reference")).TextAlign(kLabelAlignment),
                      CONTROL(m_levelReference)
                          .ReadOnly()
                          .Disabled()
                          .WhatsThis(tr("This read-only value represents the maximum PCM value of a sample. "
                                        "$APP_NAME$ resets it when the file is written."))
                          .Span(2)},
                     {CONTROL(m_generateCartMarkers)
                          .Text(tr("Generate Time Markers"))
                          .WhatsThis(
                              tr("If this option is activated, $APP_NAME$ will write up to 8 markers in this CART "
                                 "chunk, by interpreting the $APP_NAME$ markers' names, based on the IDs "
                                 "defined in the AES46-2002 standard."))
                          .At(5, 1)
                          .Span(2)},
                     {Make(label_21, "label_21")
                          .Text(tr("Tags"))
                          .TextAlign(Qt::AlignRight | Qt::AlignTop)
                          .Align(Qt::AlignRight | Qt::AlignTop),
                      CONTROL(m_cartTags)
                          .WhatsThis(tr("Non-restricted number of lines to describe the sound, to set script "
                                        "information or special instructions, etc."))
                          .Span(2)},
                 }
                     .At(0, 1)
                     .Span(1, 2)},
                {Stretch().At(1, 0)},
            }
                       .ColumnStretch({1, 1}));
    // The list only recommends names; the user can type any other category.
    m_cartCategory->setEditable(true);
    m_cartCategory->setMaxVisibleItems(32);
    // These formats are fixed, whereas the BWF and UMID dates take theirs from the translation in
    // retranslateUi. The fifth of March 2024 reads 2024-03-05 in every language.
    m_cartStartDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_cartEndDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_cartStartDate->setCalendarPopup(true);
    m_cartEndDate->setCalendarPopup(true);
    // HH counts 24 hours, so five past two in the afternoon reads 14:05:00. Lower-case mm means
    // minutes; upper-case MM would be the month.
    m_cartStartTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_cartEndTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_cartSetSonarixName->setAutoRaise(true);
    // Keeps both Tab and the mouse from giving focus to this field. That would still hold if the
    // field were enabled later.
    m_levelReference->setFocusPolicy(Qt::NoFocus);
    return item;
}

// Creates the ID3 tab with its own inner set of four pages: v1 tags, v2 table, lyrics and
// pictures. Their titles are set again in retranslateUi, and setupUi picks the page shown first.
Form::TItem Ui::MetadataEditor::SetupId3Tab()
{
    using namespace Form;
    // The order of the pages fixes their index, on which setupUi relies. On the v2 page a column
    // stretch of 3 to 1 gives the table three quarters of the spare width, so 400 spare pixels are
    // split into 300 and 100. On the picture page a row stretch of 1 to 0 gives the spare height
    // to the picture and none to the buttons.
    TItem item = CONTROL(m_id3Tab).Text(tr("ID3")).Holds(Grid{{CONTROL(m_id3Tabs).Pages({
        CONTROL(m_id3v1Tab)
            .Text(tr("ID3 v1"))
            .Holds(Grid{
                {CONTROL(widget)
                     .WhatsThis(tr("Enter information about the audio file."))
                     .Holds(Grid{
                         {Make(m_labelmp3Title, "m_labelmp3Title").Text(tr("Title")).TextAlign(kLabelAlignment),
                          WithVariables(CONTROL(m_title)).MinSize(300), CONTROL(m_autoTitle).Text(tr("Auto"))},
                         {Make(m_labelmp3Album, "m_labelmp3Album").Text(tr("Album")).TextAlign(kLabelAlignment),
                          WithVariables(CONTROL(m_album))},
                         {Make(m_labelmp3Artist, "m_labelmp3Artist").Text(tr("Artist")).TextAlign(kLabelAlignment),
                          WithVariables(CONTROL(m_artist))},
                         {Make(m_labelmp3Year, "m_labelmp3Year").Text(tr("Year")).TextAlign(kLabelAlignment),
                          CONTROL(m_year)},
                         {Make(m_labelmp3Comments, "m_labelmp3Comments")
                              .Text(tr("Comments"))
                              .TextAlign(kLabelAlignment),
                          WithVariables(CONTROL(m_comments))},
                         {Make(m_labelmp3Genre, "m_labelmp3Genre").Text(tr("Genre")).TextAlign(kLabelAlignment),
                          CONTROL(m_genre)},
                     }),
                 Stretch()},
                {CONTROL(label_33).Text(tr("$INFO$ This metadata is only saved in MP3 files"))},
                {Stretch().At(2, 0)},
            }),
        CONTROL(m_id3v2Tab)
            .Text(tr("ID3 v2"))
            .Holds(Grid{
                {CONTROL(m_id3v2Table).Grow(),
                 Column{
                     CONTROL(m_labId3Comment).Text(tr("Comment")),
                     CONTROL(m_id3v2Comment).MinSize(120, 100),
                     CONTROL(m_id3ReplayGain)
                         .Text(tr("Generate ReplayGain Information"))
                         .WhatsThis(tr("If this option is activated, $APP_NAME$ will compute the loudness "
                                       "and peak values of the audio file, and write them in the file "
                                       "header under the ReplayGain format. The analysis follows EBU "
                                       "R-128 adapted to the ReplayGain reference loudness, and the "
                                       "peaks are true peaks.<br>$INFO$ This noticeably slows down "
                                       "saving.")),
                 }}}.ColumnStretch({3, 1})),
        CONTROL(m_lyricsTab)
            .Text(tr("Lyrics"))
            .Holds(Grid{{CONTROL(m_lyrics).WhatsThis(
                tr("Non-restricted number of lines to describe the sound, to set script information or special "
                   "instructions, etc."))}}),
        CONTROL(m_artworkTab)
            .Text(tr("Picture"))
            .Holds(Grid{
                {CONTROL(m_pictureScrollArea).Holds(CONTROL(scrollAreaWidgetContents)).Grow(),
                 Column{CONTROL(m_pictureType), CONTROL(m_labPictureDescription).Text(tr("Description")),
                        CONTROL(m_pictureDescription)
                            .Set("HintButton", true)
                            .Set("EraseButton", true)
                            .Set("CanVariables", false),
                        Stretch()}
                     .Span(1, 2)},
                {Row{CONTROL(m_addPicture).Icon("plus 16").WhatsThis(tr("Lets you add another picture.")),
                     CONTROL(m_removePicture).Icon("minus 16").WhatsThis(tr("Deletes the selected picture.")),
                     CONTROL(m_pictureScrollBar, Qt::Horizontal).Grow(),
                     CONTROL(m_fitToWindow).Text(tr("Fit to Window"))}},
            }
                       .ColumnStretch({3, 1})
                       .RowStretch({1, 0})),
    })}});
    m_autoTitle->setAutoRaise(true);
    // Limits how many genres the open list shows at once, not how many it can hold; the rest are
    // reached by scrolling.
    m_genre->setMaxVisibleItems(30);
    m_pictureType->setMaxVisibleItems(20);
    // Done here rather than in setupUi, but still before retranslateUi, which needs the three
    // columns for its headers.
    SetUpTable(m_id3v2Table);
    m_pictureScrollArea->setFrameShape(QFrame::NoFrame);
    // The area resizes its contents widget to fill the view instead of leaving it at its own size.
    // The centring set next therefore shows only when the contents stay smaller than the view.
    m_pictureScrollArea->setWidgetResizable(true);
    m_pictureScrollArea->setAlignment(Qt::AlignCenter);
    // Without this the button would have no on and off state, and clicked(bool) would always pass
    // false to _FitToWindow.
    m_fitToWindow->setCheckable(true);
    return item;
}

// Sets the window title, the translated date formats, the table headers and the tab titles. It
// dereferences the members and needs the columns made by SetUpTable, so it can run only after the
// controls exist; running it again is harmless, as it only overwrites texts and formats.
void Ui::MetadataEditor::retranslateUi(QWidget* dialog)
{
    dialog->setWindowTitle(tr("Metadata"));
    // The third argument tells translators to leave the text alone and is part of what identifies
    // it in the translation files. The letters are format codes: MM is the month and mm the
    // minute, so a translation may reorder the parts but must not replace the letters.
    const QString dateTimeFormat = QCoreApplication::translate("MetadataEditor", "dd/MM/yyyy HH:mm:ss", "KEEP AS IS");
    m_ebuDate->setDisplayFormat(dateTimeFormat);
    m_umidDateTime->setDisplayFormat(dateTimeFormat);
    // One label for each of the three columns from SetUpTable, shared by both tables. A fourth
    // label would have no effect without a fourth column.
    const QStringList headers{tr("Code"), tr("Name"), tr("Value")};
    m_infoTable->setHorizontalHeaderLabels(headers);
    m_id3v2Table->setHorizontalHeaderLabels(headers);
    // Pairs the 14 pages of all three tab sets with their titles. The same titles stand in the
    // page descriptions, but this list is applied later and wins, so a renamed tab has to be
    // changed in both places.
    const std::pair<QWidget*, QString> tabs[] = {
        {m_riffTab, tr("RIFF")},
        {m_bwfTab, tr("BWF")},
        {m_iXmlTab, tr("iXML")},
        {m_aXmlTab, tr("AXML")},
        {m_cartTab, tr("CART")},
        {m_extraTab, tr("Extra")},
        {m_id3Tab, tr("ID3")},
        {tab, tr("Basics")},
        {tab_3, tr("Unique Material Identifier (UMID)")},
        {tab_2, tr("Loudness (EBU R-128)")},
        {m_id3v1Tab, tr("ID3 v1")},
        {m_id3v2Tab, tr("ID3 v2")},
        {m_lyricsTab, tr("Lyrics")},
        {m_artworkTab, tr("Picture")},
    };
    // The list does not say which set a page belongs to, so each page is looked up in all three
    // sets.
    for (const auto& [page, title] : tabs) {
        // indexOf returns -1 where the page is absent, and that set is skipped. For tab_2 the
        // three lookups give -1, 2 and -1, so only the third BWF title is set. A page that has
        // been taken out of its set is passed over in the same way.
        for (QTabWidget* set : {m_tabs, m_bwfTabGroup, m_id3Tabs})
            if (const int index = set->indexOf(page); index >= 0)
                set->setTabText(index, title);
    }
}

// Runs once, at the end of the setup: a second call would double the connections and make each
// slot run twice. Signals that the dialog must react to go to its slots by name, while simple
// enabling and disabling is wired from widget to widget.
void Ui::MetadataEditor::Connect(QWidget* dialog)
{
    // The dialog's slots are reached by name, so that the form does not depend on the dialog's class.
    const auto toDialog = [dialog](QObject* sender, const char* signal, const char* slot) {
        // The signatures are compared as text at run time. A misspelled signal or a slot that the
        // dialog lacks still compiles; Qt then prints a warning and the control does nothing.
        QObject::connect(sender, signal, dialog, slot);
    };
    toDialog(m_ebuAutoDate, SIGNAL(clicked()), SLOT(_AutoEbuDateTime()));
    // Can fire only while m_usid is checked, because the button is disabled otherwise.
    toDialog(toolButton, SIGNAL(clicked()), SLOT(_GenerateUsid()));
    // Passes the new state straight on, so the refresh button is enabled exactly when the option
    // is switched on.
    QObject::connect(m_usid, &QCheckBox::toggled, toolButton, &QWidget::setEnabled);
    // Qt calls the receivers in the order of connection, so the button already has its new state
    // when _USID runs. As toggled also fires when code changes the box, loading a file into the
    // form can reach this slot too.
    toDialog(m_usid, SIGNAL(toggled(bool)), SLOT(_USID(bool)));
    toDialog(m_loadUmid, SIGNAL(clicked()), SLOT(_LoadUmid()));
    toDialog(toolButton_2, SIGNAL(clicked()), SLOT(_GenerateUmid()));
    // setDisabled takes the state of the box as it is: automatic on means that the field is
    // locked. Checked and disabled are also the states in which SetupUmidPage leaves the box and
    // both fields.
    QObject::connect(m_autoUuid, &QCheckBox::toggled, m_uuid, &QWidget::setDisabled);
    QObject::connect(m_autoUuid, &QCheckBox::toggled, m_umidInstance, &QWidget::setDisabled);
    // clicked(bool) fires when the user operates the box but not when code calls setChecked, so
    // showing a stored setting does not run the slot. The MD5 check box is wired in the same way.
    toDialog(m_computeLoudness, SIGNAL(clicked(bool)), SLOT(_ComputeLoudness(bool)));
    toDialog(m_useAsDefault, SIGNAL(clicked()), SLOT(_UseAsDefault()));
    toDialog(m_loadDefault, SIGNAL(clicked()), SLOT(_LoadDefault()));
    // textChanged also fires when the dialog fills the field itself, not just while the user
    // types.
    toDialog(m_iXmlUserTextControl, SIGNAL(textChanged()), SLOT(_iXmlUserTextChange()));
    // The field is read-only, so this signal comes only from code that sets its text. It shares
    // the slot with the user text, and the slot gets no argument that would tell the two apart.
    toDialog(m_iXmlOriginal, SIGNAL(textChanged()), SLOT(_iXmlUserTextChange()));

    toDialog(m_cartSetSonarixName, SIGNAL(clicked()), SLOT(_SetCartProducerApp()));
    toDialog(m_generateMd5, SIGNAL(clicked(bool)), SLOT(_Md5Checksum(bool)));
    toDialog(m_addPicture, SIGNAL(clicked()), SLOT(_AddPicture()));
    toDialog(m_removePicture, SIGNAL(clicked()), SLOT(_RemovePicture()));
    // The scroll bar is a control of its own, apart from the bars of the scroll area, and its
    // value goes to the dialog as a number. The slot also runs when code moves the bar or when a
    // new range forces its value to change.
    toDialog(m_pictureScrollBar, SIGNAL(valueChanged(int)), SLOT(_NewPicture(int)));
    toDialog(m_fitToWindow, SIGNAL(clicked(bool)), SLOT(_FitToWindow(bool)));
    // Filling an empty list moves its index from -1 to 0 and so fires this as well. The slot takes
    // no argument and has to read the type and the description from the controls.
    toDialog(m_pictureType, SIGNAL(currentIndexChanged(int)), SLOT(_NewPictureInfo()));
    toDialog(m_pictureDescription, SIGNAL(signalTextChanged(QString)), SLOT(_NewPictureInfo()));
    // Lyrics and comment report to one slot, which learns only that something in the ID3 v2 data
    // has changed.
    toDialog(m_lyrics, SIGNAL(textChanged()), SLOT(_Id3v2Changed()));
    toDialog(m_id3v2Comment, SIGNAL(textChanged()), SLOT(_Id3v2Changed()));
    // These four are TLineEdit and report changes through that class's own signal. The slot
    // receives no text, so it has to read the fields itself.
    for (TLineEdit* edit : {m_title, m_album, m_artist, m_comments})
        toDialog(edit, SIGNAL(signalTextChanged(QString)), SLOT(_Id3v1Changed()));
    // The year reports through textChanged instead, so it cannot join the loop above. Giving the
    // field another class means checking this signature, since a mismatch shows up only at run
    // time.
    toDialog(m_year, SIGNAL(textChanged(QString)), SLOT(_Id3v1Changed()));
    // The int in the signature picks the signal that carries the index. Like the picture type, it
    // also fires when the list is first filled or when code selects a genre.
    toDialog(m_genre, SIGNAL(currentIndexChanged(int)), SLOT(_Id3v1Changed()));
}

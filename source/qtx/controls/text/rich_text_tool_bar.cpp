/*
 * Builds a formatting tool bar for a QTextEdit and keeps its controls in step with the text at the
 * cursor. The constructor creates the controls and wires them both ways: user input goes to a slot
 * or straight to the editor, and the editor's change signals come back through updateActions or
 * the narrower currentCharFormatChanged. Buttons and combo boxes listen to triggered and
 * textActivated, which programmatic changes do not emit, so refreshing them does not edit the text
 * again. Slots that edit the text do nothing when m_edit is null, and updateActions then disables
 * the bar.
 */
#include "base/file_names/file_name.h"
#include "qtx/controls/text/rich_text_editor.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/dialogs/files/folder_registry.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/desktop/app_folders.h"

#include <QActionEvent>
#include <QActionGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QToolButton>
#include <QUrl>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("TRichTextEditorToolBar", text);
}

} // namespace

// A null edit is accepted: nothing is connected to it and the final updateActions disables the
// bar. Adding an action sends its ActionAdded event at once, so actionEvent already runs many
// times while the bar is being built.
TRichTextEditorToolBar::TRichTextEditorToolBar(QTextEdit* edit, QWidget* parent) : QToolBar(parent), m_edit(edit)
{
    setIconSize(QSize(16, 16));

    fontCombo = new QFontComboBox(this);
    fontCombo->setFontFilters(QFontComboBox::ScalableFonts | QFontComboBox::MonospacedFonts |
                              QFontComboBox::ProportionalFonts);
    connect(fontCombo, &QComboBox::textActivated, this, &TRichTextEditorToolBar::textFamily);
    fontComboAction = addWidget(fontCombo);
    addSeparator();

    sizeCombo = new QComboBox(this);
    sizeCombo->setEditable(false);
    // Sizes are stored as plain decimal text because fontChanged looks them up by QString::number
    // and sizeInputActivated parses them with toInt.
    for (int size : QFontDatabase::standardSizes())
        sizeCombo->addItem(QString::number(size));
    connect(sizeCombo, &QComboBox::textActivated, this, &TRichTextEditorToolBar::sizeInputActivated);
    sizeComboAction = addWidget(sizeCombo);
    addSeparator();

    auto* richEdit = qobject_cast<TRichTextEdit*>(edit);
    boldAction = AddToggle("text_bold 16", Tr("Bold"));
    boldAction->setShortcut(QKeySequence("CTRL+B"));
    italicAction = AddToggle("text_italic 16", Tr("Italic"));
    italicAction->setShortcut(QKeySequence("CTRL+I"));
    underlineAction = AddToggle("text_underline 16", Tr("Underline"));
    underlineAction->setShortcut(QKeySequence("CTRL+U"));
    if (edit) {
        if (richEdit)
            connect(boldAction, &QAction::triggered, richEdit, &TRichTextEdit::setFontBold);
        else
            connect(boldAction, &QAction::triggered, edit,
                    [edit](bool bold) { edit->setFontWeight(bold ? QFont::Bold : QFont::Normal); });
        connect(italicAction, &QAction::triggered, edit, &QTextEdit::setFontItalic);
        connect(underlineAction, &QAction::triggered, edit, &QTextEdit::setFontUnderline);
    }

    backgroundColorAction = new TColorAction(this, true);
    connect(backgroundColorAction, &TColorAction::colorChanged, this, &TRichTextEditorToolBar::colorBackgroundChanged);
    addAction(backgroundColorAction);
    textColorAction = new TColorAction(this, false);
    connect(textColorAction, &TColorAction::colorChanged, this, &TRichTextEditorToolBar::colorChanged);
    addAction(textColorAction);
    addSeparator();

    superscriptAction = AddToggle("text_superscript 16", Tr("Superscript"));
    connect(superscriptAction, &QAction::triggered, this, &TRichTextEditorToolBar::setVAlignSuper);
    subscriptAction = AddToggle("text_subscript 16", Tr("Subscript"));
    connect(subscriptAction, &QAction::triggered, this, &TRichTextEditorToolBar::setVAlignSub);
    scriptSeparator = addSeparator();

    auto* alignment = new QActionGroup(this);
    // Checking one button clears the others, so updateActions only has to check the one that
    // applies.
    alignment->setExclusive(true);
    connect(alignment, &QActionGroup::triggered, this, &TRichTextEditorToolBar::alignmentActionTriggered);
    const auto alignAction = [&](const char* icon, const QString& text) {
        QAction* action = new QAction(GetNamedIcon(icon), text, this);
        action->setCheckable(true);
        alignment->addAction(action);
        addAction(action);
        return action;
    };
    alignLeftAction = alignAction("text_align_left 16", Tr("Left Align"));
    alignCenterAction = alignAction("text_align_center 16", Tr("Center"));
    alignRightAction = alignAction("text_align_right 16", Tr("Right Align"));
    justifyAction = alignAction("text_allign_justify 16", Tr("Justify"));
    addSeparator();

    bulletListAction = AddToggle("text_list 16", Tr("Bullet list"));
    connect(bulletListAction, &QAction::triggered, this, &TRichTextEditorToolBar::bulletList);
    numberedListAction = AddToggle("text_numbered 16", Tr("Numbered list"));
    connect(numberedListAction, &QAction::triggered, this, &TRichTextEditorToolBar::numberedList);
    indentAction = addAction(GetNamedIcon("text_indent 16"), Tr("Increase indentation"));
    connect(indentAction, &QAction::triggered, this, &TRichTextEditorToolBar::indent);
    outdentAction = addAction(GetNamedIcon("text_outdent 16"), Tr("Decrease indentation"));
    connect(outdentAction, &QAction::triggered, this, &TRichTextEditorToolBar::outdent);
    addSeparator();

    linkAction = addAction(GetNamedIcon("linked 16"), Tr("Insert Link"));
    connect(linkAction, &QAction::triggered, this, &TRichTextEditorToolBar::insertLink);
    // The member is assigned before addAction runs, because actionEvent compares the added action
    // with imageAction during that call.
    imageAction = new QAction(GetNamedIcon("image 16"), Tr("Insert Image"), this);
    connect(imageAction, &QAction::triggered, this, &TRichTextEditorToolBar::insertImage);
    addAction(imageAction);

    if (edit) {
        connect(edit, &QTextEdit::currentCharFormatChanged, this, &TRichTextEditorToolBar::currentCharFormatChanged);
        connect(edit, &QTextEdit::textChanged, this, &TRichTextEditorToolBar::updateActions);
        if (richEdit)
            connect(richEdit, &TRichTextEdit::stateChanged, this, &TRichTextEditorToolBar::updateActions);
    }
    updateActions();
}

QAction* TRichTextEditorToolBar::AddToggle(const char* icon, const QString& text)
{
    QAction* action = addAction(GetNamedIcon(icon), text);
    action->setCheckable(true);
    action->setChecked(false);
    return action;
}

// Restyles the buttons whenever an action joins the bar. The whole layout is walked because a new
// button changes the position of its left neighbour: bold alone gets 2, adding italic gives 2 and
// 4, and adding underline gives 2, 3 and 4.
void TRichTextEditorToolBar::actionEvent(QActionEvent* event)
{
    // The base class puts the new action's button into the layout, so it has to run before the
    // walk.
    QToolBar::actionEvent(event);
    if (event->type() != QEvent::ActionAdded)
        return;
    const bool image = event->action() == imageAction;
    QLayout* items = layout();
    // An index outside the layout counts as no button, so the first and last items can be asked
    // about their neighbours. Separators and combo boxes end a run in the same way.
    const auto isButton = [items](int i) {
        QLayoutItem* item = i >= 0 && i < items->count() ? items->itemAt(i) : nullptr;
        return item && qobject_cast<QToolButton*>(item->widget());
    };
    for (int i = 0; i < items->count(); ++i) {
        auto* button = qobject_cast<QToolButton*>(items->itemAt(i)->widget());
        if (!button)
            continue;
        button->setAutoRaise(false);
        // Adding the image action leaves the group properties alone: its button gets none from
        // this event, and the link button keeps the 2 it got when it followed the separator alone.
        if (image)
            continue;
        const bool before = isButton(i - 1), after = isButton(i + 1);
        button->setProperty("_cm_Group", true);
        button->setProperty("_cm_GroupPosition", !before ? 2 : after ? 3 : 4);
    }
}

// Shows a font in the controls without touching the text. QFontInfo gives the family really in
// use, which can differ from the one asked for. A family or size without an entry makes findText
// return -1, which leaves that combo box with no selection.
void TRichTextEditorToolBar::fontChanged(const QFont& font)
{
    fontCombo->setCurrentIndex(
        fontCombo->findText(QFontInfo(font).family(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    sizeCombo->setCurrentIndex(
        sizeCombo->findText(QString::number(font.pointSize()), Qt::MatchExactly | Qt::MatchCaseSensitive));
    boldAction->setChecked(font.weight() > 57);
    italicAction->setChecked(font.style() != QFont::StyleNormal);
    underlineAction->setChecked(font.underline());
}

void TRichTextEditorToolBar::currentCharFormatChanged(const QTextCharFormat& format)
{
    fontChanged(format.font());
}

void TRichTextEditorToolBar::updateActions()
{
    if (!m_edit) {
        setEnabled(false);
        return;
    }
    const QTextCursor cursor = m_edit->textCursor();
    const QTextCharFormat format = cursor.charFormat();
    const QFont font = format.font();
    fontChanged(font);
    outdentAction->setEnabled(cursor.blockFormat().indent() > 0);

    // Only disc and decimal lists check a button; a list in another style leaves both unchecked,
    // just like text outside a list.
    if (QTextList* list = cursor.currentList()) {
        const QTextListFormat::Style style = list->format().style();
        bulletListAction->setChecked(style == QTextListFormat::ListDisc);
        numberedListAction->setChecked(style == QTextListFormat::ListDecimal);
    } else {
        bulletListAction->setChecked(false);
        numberedListAction->setChecked(false);
    }

    const Qt::Alignment alignment = m_edit->alignment();
    // AlignCenter combines horizontal and vertical centring, so only the horizontal flag is
    // tested. Whatever is left counts as justified.
    if (alignment & Qt::AlignLeft)
        alignLeftAction->setChecked(true);
    else if (alignment & Qt::AlignRight)
        alignRightAction->setChecked(true);
    else if (alignment & Qt::AlignHCenter)
        alignCenterAction->setChecked(true);
    else
        justifyAction->setChecked(true);

    superscriptAction->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    subscriptAction->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSubScript);

    const int size = sizeCombo->findText(QString::number(font.pointSize()), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (size >= 0)
        sizeCombo->setCurrentIndex(size);

    textColorAction->setColor(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                               : QColor(Qt::black));
    backgroundColorAction->setColor(format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color()
                                                                                     : QColor(Qt::white));
}

// Applies the family to the selection or, without one, to the word under the cursor. The widened
// cursor is a copy that is not set back on the editor, so the user sees no new selection. The
// format holds just the family, so merging it keeps size, weight and colour.
void TRichTextEditorToolBar::textFamily(const QString& family)
{
    if (!m_edit)
        return;
    QTextCharFormat format;
    format.setFontFamily(family);
    QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    // Makes the family apply to text typed next as well.
    m_edit->mergeCurrentCharFormat(format);
}

void TRichTextEditorToolBar::sizeInputActivated(const QString& size)
{
    if (!m_edit)
        return;
    bool ok = false;
    const int points = size.toInt(&ok);
    // Text that is not a whole number changes nothing, but the focus still returns to the editor
    // so that typing can go on.
    if (ok)
        m_edit->setFontPointSize(points);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void TRichTextEditorToolBar::colorChanged(const QColor& color)
{
    if (!m_edit)
        return;
    m_edit->setTextColor(color);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void TRichTextEditorToolBar::colorBackgroundChanged(const QColor& color)
{
    if (!m_edit)
        return;
    m_edit->setTextBackgroundColor(color);
    m_edit->setFocus(Qt::OtherFocusReason);
}

// Superscript and subscript are values of one property, so switching one on replaces the other.
// The opposite button is unchecked by hand because the two are in no exclusive group, which also
// lets both be off.
void TRichTextEditorToolBar::setVAlignSuper(bool super)
{
    if (!m_edit)
        return;
    QTextCharFormat format = m_edit->currentCharFormat();
    format.setVerticalAlignment(super ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
    m_edit->setCurrentCharFormat(format);
    subscriptAction->setChecked(false);
}

void TRichTextEditorToolBar::setVAlignSub(bool sub)
{
    if (!m_edit)
        return;
    // Starts from the current format because setCurrentCharFormat replaces all of it; a fresh one
    // would drop the font and colours.
    QTextCharFormat format = m_edit->currentCharFormat();
    format.setVerticalAlignment(sub ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
    m_edit->setCurrentCharFormat(format);
    superscriptAction->setChecked(false);
}

void TRichTextEditorToolBar::alignmentActionTriggered(QAction* action)
{
    if (!m_edit)
        return;
    Qt::Alignment alignment = Qt::AlignJustify;
    if (action == alignLeftAction)
        alignment = Qt::AlignLeft;
    else if (action == alignCenterAction)
        alignment = Qt::AlignCenter;
    else if (action == alignRightAction)
        alignment = Qt::AlignRight;
    m_edit->setAlignment(alignment);
}

// Adds one level to the indent of the cursor's block, from 0 to 1 for example. The resulting text
// change runs updateActions, which then enables outdent.
void TRichTextEditorToolBar::indent()
{
    if (!m_edit)
        return;
    QTextCursor cursor = m_edit->textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat format = cursor.blockFormat();
    format.setIndent(format.indent() + 1);
    cursor.setBlockFormat(format);
    cursor.endEditBlock();
}

void TRichTextEditorToolBar::outdent()
{
    if (!m_edit)
        return;
    QTextCursor cursor = m_edit->textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat format = cursor.blockFormat();
    if (format.indent() > 0) {
        format.setIndent(format.indent() - 1);
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

void TRichTextEditorToolBar::bulletList(bool on)
{
    setListStyle(QTextListFormat::ListDisc, on);
}

void TRichTextEditorToolBar::numberedList(bool on)
{
    setListStyle(QTextListFormat::ListDecimal, on);
}

// Serves both list buttons. Switching on creates a new list, and inside an existing list it starts
// from that list's format, so going from bullets to numbers keeps the indent and changes the
// style.
void TRichTextEditorToolBar::setListStyle(int style, bool on)
{
    if (!m_edit)
        return;
    QTextCursor cursor = m_edit->textCursor();
    if (!on) {
        // An object index merged as -1 would only be left out of the merge; the list lets go of its blocks itself.
        QTextBlock block = m_edit->document()->findBlock(cursor.selectionStart());
        const QTextBlock last = m_edit->document()->findBlock(cursor.selectionEnd());
        cursor.beginEditBlock();
        for (; block.isValid(); block = block.next()) {
            if (QTextList* list = block.textList())
                list->remove(block);
            // Tested after the removal, so the block holding the selection's end is included.
            // Without a selection the loop runs once.
            if (block == last)
                break;
        }
        cursor.endEditBlock();
        updateActions();
        return;
    }
    cursor.beginEditBlock();
    QTextListFormat format;
    if (QTextList* list = cursor.currentList()) {
        format = list->format();
    } else {
        // Moves the indent from the block to the list so that it does not count twice. A block at
        // level 2 gives a list at 2 and a block at 0; a block at 0 gives a list at 1.
        QTextBlockFormat block = cursor.blockFormat();
        format.setIndent(block.indent() > 0 ? block.indent() : 1);
        block.setIndent(0);
        cursor.setBlockFormat(block);
    }
    format.setStyle(QTextListFormat::Style(style));
    cursor.createList(format);
    cursor.endEditBlock();
}

// Fills the dialog from the selection and hands it the editor. When the title is taken from
// selected text, typing starts in the address field, otherwise in the title.
void TRichTextEditorToolBar::insertLink()
{
    if (!m_edit)
        return;
    TAddLinkDialog dialog(m_edit, this);
    const QTextCursor cursor = m_edit->textCursor();
    if (cursor.hasSelection()) {
        const QTextDocumentFragment fragment = cursor.selection();
        dialog.titleInput->setText(fragment.toPlainText());
        // The lazy group stops at the next quote, so href="a.html" yields a.html. With several
        // links selected, the first one is used.
        static const QRegularExpression href("href=\"(.+?)\"", QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch match = href.match(fragment.toHtml()); match.hasMatch())
            dialog.urlInput->setText(match.captured(1));
        dialog.urlInput->setFocus();
    } else {
        dialog.titleInput->setFocus();
    }
    dialog.Exec();
    // Tested again because the editor may have gone away while the dialog was running.
    if (m_edit)
        m_edit->setFocus();
}

void TRichTextEditorToolBar::insertImage()
{
    if (!m_edit)
        return;
    TFileSelector selector;
    const TFileName folder =
        GetRegisteredPath("Picture", EPathUse::Open, GetStandardLocationPath(QStandardPaths::PicturesLocation));
    selector.Init(TFileSelector::kOpen, this, folder, nullptr,
                  kPictureJpeg | kPicturePng | kPictureBitmap | kPictureGif);
    if (!selector.Select() || !m_edit)
        return;
    const QUrl url = QUrl::fromLocalFile(selector.GetChosenFile().ToQString());
    // Full encoding keeps spaces and quotes in a file name from breaking the attribute: /pics/a
    // b.png is written as /pics/a%20b.png.
    m_edit->insertHtml("<img src=\"" + url.path(QUrl::FullyEncoded) + "\"/>");
}

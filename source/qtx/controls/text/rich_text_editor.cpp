/*
 * Provides the parts of a formatted-text editor: the edit, a colour button, the widget that stacks
 * a tool bar over the edit, and a dialog that inserts links. The edit merges two Qt signals into
 * stateChanged(), so that a listener can follow the format at the cursor. The editor creates the
 * edit first and hands it to the tool bar, which works on it. The link dialog likewise holds a
 * pointer to its target edit and writes to it when accepted.
 */
#include "qtx/controls/text/rich_text_editor.h"

#include "base/texts/links.h"
#include "qtx/controls/colors/color_triangle_dialog.h"
#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

QString GetTextEditContent(QTextEdit* edit, int format)
{
    if (format == 0)
        return edit->toPlainText();
    const QString html = edit->toHtml();
    if (format == 1)
        return html;
    // Formatting is detected by comparison: a fresh edit gets the same plain text, and equal HTML
    // means there was nothing more to keep. The HTML also names the default font, so an edit with
    // a font of its own counts as formatted. This creates a widget and therefore needs the main
    // thread.
    QTextEdit plain;
    plain.setPlainText(edit->toPlainText());
    return plain.toHtml() == html ? edit->toPlainText() : html;
}

TRichTextEdit::TRichTextEdit(QWidget* parent) : QTextEdit(parent)
{
    setProperty("_cm_ColorThemeAware", true);
    connect(this, &QTextEdit::currentCharFormatChanged, this, &TRichTextEdit::stateChanged);
    // Moving to a paragraph with the same character format but another alignment or list changes
    // only the cursor position, so the format signal alone would miss it.
    connect(this, &QTextEdit::cursorPositionChanged, this, &TRichTextEdit::stateChanged);
}

void TRichTextEdit::setFontBold(bool bold)
{
    setFontWeight(bold ? QFont::Bold : QFont::Normal);
}

void TRichTextEdit::setFontPointSize(qreal size)
{
    // The qualified name is needed, as a plain call would call this method again.
    QTextEdit::setFontPointSize(size);
}

// Hides QTextEdit::setText(), which guesses the format; here a text such as a<b is always parsed
// as markup. The base method is not virtual, so a call through a QTextEdit pointer still guesses.
void TRichTextEdit::setText(const QString& text)
{
    setHtml(text);
}

bool TRichTextEdit::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of
    // triggering a shortcut. Modifiers are not examined, so Ctrl+Page Up is claimed too.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

TColorAction::TColorAction(QWidget* parent, bool fill) : QAction(parent), m_ownerWidget(parent), m_fill(fill)
{
    setText(QCoreApplication::translate("TColorAction", "Text Color"));
    connect(this, &QAction::triggered, this, &TColorAction::chooseColor);
}

void TColorAction::chooseColor()
{
    // The dialog works on a copy, so the stored colour stays as it was when GetColor() returns
    // false.
    QColor color = m_color;
    if (TColorTriangleDialog::GetColor(m_ownerWidget, color)) {
        setColor(color);
        // Only a choice in the dialog is announced, even if the colour is the same. setColor() is
        // silent, so the button can be matched to the text without changing the text.
        emit colorChanged(m_color);
    }
}

void TColorAction::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    // Stored before the pixmap is loaded, so Color() is right even when there is no icon to paint.
    m_color = color;
    QPixmap pixmap =
        GetSkinPixmapByName(m_fill ? QStringLiteral("text_color_fill 16") : QStringLiteral("text_color 16"));
    if (pixmap.isNull())
        return;
    // The strip under the glyph takes the chosen colour; the glyph itself the theme's text colour.
    {
        QPainter painter(&pixmap);
        // The strip is the bottom three rows, 13 to 15, of the 16-pixel icon. The enclosing block
        // ends the painter before the pixmap is used again.
        painter.fillRect(QRect(0, 13, 16, 3), Qt::white);
    }
    TSkinIconDef request;
    request.file = color.name(QColor::HexArgb);
    request.colour = color;
    request.secondColour = GetColorTheme().basePalette.color(QPalette::ButtonText);
    request.threshold = 50;
    request.effect = EIconEffect::DualColor;
    setIcon(QIcon(BuildColoredPixmap(pixmap, request)));
}

TRichTextEditor::TRichTextEditor(QWidget* parent) : QWidget(parent)
{
    textEdit = new TRichTextEdit(this);
    // Created without a parent; adding it to the layout below makes this widget its owner.
    toolBar = new TRichTextEditorToolBar(textEdit);
    toolBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(textEdit);
    // 31 is 1 + 2 + 4 + 8 + 16, every optional tool except the link, whose bit is 32.
    SetVisibleTools(31);
}

// Each call sets the state of all optional tools, so a bit left out hides its tool: 5 shows
// pictures and font size and hides the others.
void TRichTextEditor::SetVisibleTools(unsigned flags)
{
    toolBar->imageAction->setVisible(flags & kToolImage);
    // A widget in a tool bar is shown or hidden through its action, not through the widget itself.
    toolBar->fontComboAction->setVisible(flags & kToolFontFamily);
    toolBar->sizeComboAction->setVisible(flags & kToolFontSize);
    for (QAction* action : {toolBar->superscriptAction, toolBar->subscriptAction, toolBar->scriptSeparator})
        action->setVisible(flags & kToolScripts);
    for (QAction* action :
         {toolBar->indentAction, toolBar->outdentAction, toolBar->bulletListAction, toolBar->numberedListAction})
        action->setVisible(flags & kToolListsAndIndentation);
    toolBar->linkAction->setVisible(flags & kToolLink);
}

void Ui::AddLinkDialog::setupUi(QDialog* form)
{
    form->setObjectName("AddLinkDialog");
    form->resize(387, 112);
    form->setSizeGripEnabled(false);
    form->setModal(true);
    auto* verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName("verticalLayout");
    auto* formLayout = new QFormLayout();
    formLayout->setObjectName("formLayout");
    label = new QLabel(form);
    label->setObjectName("label");
    titleInput = new QLineEdit(form);
    titleInput->setObjectName("titleInput");
    titleInput->setMinimumWidth(337);
    label_2 = new QLabel(form);
    label_2->setObjectName("label_2");
    urlInput = new QLineEdit(form);
    urlInput->setObjectName("urlInput");
    formLayout->addRow(label, titleInput);
    formLayout->addRow(label_2, urlInput);
    label->setBuddy(titleInput);
    label_2->setBuddy(urlInput);
    verticalLayout->addLayout(formLayout);
    // The stretching spacer takes up extra height, keeping the line and the buttons at the bottom.
    verticalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* line = new QFrame(form);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);
    m_buttonBox = new QDialogButtonBox(form);
    m_buttonBox->setObjectName("m_buttonBox");
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(m_buttonBox);
    QWidget::setTabOrder(titleInput, urlInput);
    QWidget::setTabOrder(urlInput, m_buttonBox);

    form->setWindowTitle(tr("Insert Link", "dialog to add a URL link to a HTML document"));
    label->setText(tr("Title:"));
    label_2->setText(tr("URL:"));
    titleInput->setWhatsThis(tr("The text that calls the Internet link, when clicked."));
    urlInput->setWhatsThis(tr("The Internet link that is called when the above text is clicked."));
}

TAddLinkDialog::TAddLinkDialog(QTextEdit* target, QWidget* parent)
    : TDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), targetEdit(target)
{
    // Must run first: it creates the button box and sets the label buddies that the next two calls
    // work with.
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
}

void TAddLinkDialog::accept()
{
    const QString title = titleInput->text();
    // Without a title there would be nothing to click, so no link is inserted, yet the dialog
    // still closes as accepted. The target is held by a plain pointer and must outlive the dialog
    // unless it is null.
    if (!title.isEmpty() && targetEdit) {
        const QString url = NormalizeUrl(urlInput->text());
        // The title and the address are the user's own text: neither may open or close tags of the document.
        targetEdit->insertHtml("<a href=\"" + url.toHtmlEscaped() + "\">" + title.toHtmlEscaped() + "</a>");
    }
    // Cleared so that the same dialog object starts empty when it is shown again.
    titleInput->clear();
    urlInput->clear();
    TDialog::accept();
}

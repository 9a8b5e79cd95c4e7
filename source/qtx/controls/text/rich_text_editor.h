#pragma once

#include "qtx/dialogs/dialog.h"

#include <QAction>
#include <QColor>
#include <QPointer>
#include <QTextEdit>
#include <QToolBar>

class QActionGroup;
class QComboBox;
class QDialogButtonBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QTextCharFormat;

/// The text of an edit: 0 plain, 1 HTML, otherwise plain when the text carries no formatting and HTML when it does.
QString GetTextEditContent(QTextEdit* edit, int format);

/// A text edit for formatted text that takes Page Up and Page Down even where a window shortcut uses them, and paints
/// in the colour theme's editor colours. Main thread.
class TRichTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit TRichTextEdit(QWidget* parent = nullptr);

signals:
    /// The format at the cursor may have changed.
    void stateChanged();

public slots:
    void setFontBold(bool bold);
    void setFontPointSize(qreal size);
    /// The text is taken as HTML.
    void setText(const QString& text);

protected:
    bool event(QEvent* event) override;
};

/// The colour button of the rich-text tool bar: its icon shows the colour, a click opens the colour dialog.
class TColorAction : public QAction {
    Q_OBJECT

public:
    TColorAction(QWidget* parent, bool fill);

    QColor Color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    void colorChanged(const QColor& color);

private slots:
    void chooseColor();

private:
    QWidget* m_ownerWidget;
    QColor m_color;
    bool m_fill;
};

/// The tool bar of a rich-text edit: font, size, emphasis, colours, scripts, alignment, lists, indentation, links and
/// pictures. It follows the cursor so that its buttons show the format there. Main thread.
class TRichTextEditorToolBar : public QToolBar {
    Q_OBJECT

public:
    TRichTextEditorToolBar(QTextEdit* edit, QWidget* parent = nullptr);

    QAction* boldAction = nullptr;
    QAction* italicAction = nullptr;
    QAction* underlineAction = nullptr;
    QAction* superscriptAction = nullptr;
    QAction* subscriptAction = nullptr;
    QAction* scriptSeparator = nullptr;
    QAction* alignLeftAction = nullptr;
    QAction* alignCenterAction = nullptr;
    QAction* alignRightAction = nullptr;
    QAction* justifyAction = nullptr;
    QAction* linkAction = nullptr;
    QAction* imageAction = nullptr;
    QAction* indentAction = nullptr;
    QAction* outdentAction = nullptr;
    QAction* bulletListAction = nullptr;
    QAction* numberedListAction = nullptr;
    TColorAction* textColorAction = nullptr;
    TColorAction* backgroundColorAction = nullptr;
    QComboBox* sizeCombo = nullptr;
    QAction* sizeComboAction = nullptr;
    QFontComboBox* fontCombo = nullptr;
    QAction* fontComboAction = nullptr;

public slots:
    void updateActions();

private slots:
    void alignmentActionTriggered(QAction* action);
    void sizeInputActivated(const QString& size);
    void colorChanged(const QColor& color);
    void colorBackgroundChanged(const QColor& color);
    void setVAlignSuper(bool super);
    void setVAlignSub(bool sub);
    void insertLink();
    void insertImage();
    void indent();
    void outdent();
    void bulletList(bool on);
    void numberedList(bool on);
    void currentCharFormatChanged(const QTextCharFormat& format);
    void textFamily(const QString& family);

protected:
    void actionEvent(QActionEvent* event) override;

private:
    QAction* AddToggle(const char* icon, const QString& text);
    void fontChanged(const QFont& font);
    void setListStyle(int style, bool on);

    QPointer<QTextEdit> m_edit;
};

/// A rich-text edit under its tool bar. Owners reach the text through textEdit.
class TRichTextEditor : public QWidget {
    Q_OBJECT

public:
    enum ETool : unsigned {
        kToolImage = 1,
        kToolFontFamily = 2,
        kToolFontSize = 4,
        kToolScripts = 8,
        kToolListsAndIndentation = 16,
        kToolLink = 32,
    };

    explicit TRichTextEditor(QWidget* parent = nullptr);

    /// ETool bits; the other tools are always there.
    void SetVisibleTools(unsigned flags);

    TRichTextEditorToolBar* toolBar = nullptr;
    TRichTextEdit* textEdit = nullptr;
};

namespace Ui {
struct AddLinkDialog {
    void setupUi(QDialog* form);

    QLabel* label = nullptr;
    QLineEdit* titleInput = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* urlInput = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(AddLinkDialog)
};
} // namespace Ui

/// Asks for the text and the address of a link and inserts it into an edit.
class TAddLinkDialog : public TDialog, public Ui::AddLinkDialog {
    Q_OBJECT

public:
    TAddLinkDialog(QTextEdit* target, QWidget* parent);

    QTextEdit* targetEdit;

public slots:
    void accept() override;
};

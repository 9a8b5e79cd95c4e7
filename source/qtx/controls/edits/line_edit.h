#pragma once

#include "qtx/tool/widgets/dialog_histories.h"

#include <QIcon>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TAbstractContextData;
struct TLineEditMenuGerm;
struct TLineEditMenuSection;
using TAbstractContextDataPtr = std::shared_ptr<TAbstractContextData>;
using FLineEditMenuParts = int;

/// The single-line text field of the application: one inner QLineEdit with an optional left icon and erase
/// button, the editor's text signals relayed, special keys reported, and a history of the texts entered. In the
/// label form a QLabel takes the editor's place: it shows a text that cannot be typed into, and mouse presses on it
/// act as presses of the right-icon button. Main thread.
class TLineEdit : public QWidget, public IHistoryControl {
    Q_OBJECT
    Q_PROPERTY(bool EraseButton READ HasEraseButton WRITE SetEraseButton)
    Q_PROPERTY(bool HintButton READ HasHintButton WRITE SetHintButton)
    Q_PROPERTY(bool CanVariable READ CanVariable WRITE SetCanVariable)
    Q_PROPERTY(QIcon LeftIcon READ GetLeftIcon WRITE SetLeftIcon)

public:
    explicit TLineEdit(QWidget* parent = nullptr, bool labelForm = false);
    ~TLineEdit() override;

    /// Null in the label form.
    QLineEdit* GetLineEdit() const { return m_edit; }
    /// Null unless in the label form.
    QLabel* GetLabel() const { return m_label; }
    QString GetText() const;

    /// Nothing when the box shows the text already. `cursor`: 2 to the end, 1 to the start, else unchanged.
    void SetText(const QString& text, int cursor = 2, bool replace = true, bool recordHistory = true);

    bool HasEraseButton() const;
    void SetEraseButton(bool on);
    bool HasHintButton() const { return m_hintButton != nullptr; }
    void SetHintButton(bool on);
    bool CanVariable() const { return m_canVariable; }
    void SetCanVariable(bool on) { m_canVariable = on; }
    QIcon GetLeftIcon() const;
    void SetLeftIcon(const QIcon& icon);
    /// The button of the left icon, or null.
    QWidget* GetLeftButton() const;
    /// A null icon removes the button. There is one right-icon button; it emits signalRightButtonPressed.
    QAbstractButton* SetRightIcon(const QIcon& icon);
    QAbstractButton* GetRightButton() const { return m_rightButton; }

    /// The global position at which a menu opens beside `rect` (global; an empty one means below the widget at the
    /// cursor). `alignment` takes Qt::AlignLeft, Qt::AlignRight and Qt::AlignHCenter; `above` opens it upward.
    static QPoint PopupPosition(QWidget* widget, const QRect& rect, QMenu* menu, int alignment, bool above);
    /// Adds one section's entries to a menu (line_edit_menu.cpp).
    static void AddSectionToMenu(const TLineEditMenuSection& section, QMenu* menu);

    /// Runs the associated menu beside the rectangle (global): the sections that receivers of
    /// signalWantLineEditMenuGerm or the application add, and the history.
    virtual void ExecAssociatedMenu(const QRect& rectButtonGlobal);

    /// Puts the trimmed text at the front of the history, which keeps 25 entries.
    void UpdateHistory();
    const QStringList& GetHistory() const { return m_history; }

    EHistoryKind GetHistoryKind() const override { return kTextHistory; }
    /// Records the current text first.
    void SaveHistory(TTaggedOutputStream& stream, const char* name) override;
    void LoadHistory(TTaggedInputStream& stream, const char* name) override;
    void ClearHistory() override { m_history.clear(); }
    void SetHistory(const QStringList& history) { m_history = history; }

    /// Outside dialogs, Return stays with the box instead of triggering a shortcut.
    bool m_keepReturn = false;
    bool m_keepEnter = false;

signals:
    void signalLeftButtonPressed(const QRect& rectButtonGlobal);
    void signalRightButtonPressed(const QRect& rectButtonGlobal);
    void signalHintButtonPressed(const QRect& rectButtonGlobal);
    void signalTextEdited(const QString& text);
    void signalTextChanged(const QString& text);
    void signalWantLineEditMenuGerm(TLineEdit* le, TLineEditMenuGerm* germ, TAbstractContextDataPtr* ppContextData,
                                    QObject** ppActionTarget, FLineEditMenuParts* parts);
    void signalArrowDown();
    void signalTabKey();
    void signalReturnKey();
    void signalEnterKey();

protected slots:
    void _ExecAssociatedMenu(const QRect& rectButtonGlobal) { ExecAssociatedMenu(rectButtonGlobal); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The style leaves the inner editor's panel to this widget, which draws it behind the editor and the buttons.
    void paintEvent(QPaintEvent* event) override;

private:
    QRect RightButtonRect() const;
    QRect HintButtonRect() const;
    void AddHistorySections(TLineEditMenuGerm& germ, QMenu* menu);
    void RunMenuChoice(QAction* chosen, QObject* actionTarget);

    QLineEdit* m_edit = nullptr;
    QLabel* m_label = nullptr;
    QAction* m_leftIcon = nullptr;
    QLabel* m_leftLabelIcon = nullptr; ///< The left icon of the label form.
    QIcon m_leftLabelIconValue;
    QAbstractButton* m_rightButton = nullptr;
    QStringList m_history;
    bool m_recordHistory = true;
    QToolButton* m_hintButton = nullptr;
    bool m_canVariable = true;
};

#pragma once

#include <QToolButton>

class QPoint;
class QString;
class QWidget;

// What's This mode: while it is on, resting the mouse on a control shows its explanatory text, or a link to its page
// of the manual, in a bubble beside the cursor; a key or a click elsewhere leaves it. The application calls these in
// place of the toolkit's. Main thread only.

void EnterWhatsThisMode();
bool InWhatsThisMode();
void LeaveWhatsThisMode();
/// Shows the text in the bubble beside the cursor; `position` is global and `widget`, whose text it is, may be null.
void ShowWhatsThisText(const QPoint& position, const QString& text, QWidget* widget);
void HideWhatsThisText();
/// Switches the mode on without the hover help, only to carry a bubble shown from a link, unless it is on already.
void EnterPassiveWhatsThisMode();

/// The small button in a dialog or tool window that toggles the mode, kept at a corner of its target. Owned by the
/// target, or by the target's parent when it sits beside the target.
class TWhatsThisButton : public QToolButton {
    Q_OBJECT

public:
    /// Where the button sits: inside the target at a corner, or above the target in its parent.
    enum EPlacement : int {
        kTopLeft = 0,
        kTopRight = 2,
        kBottomLeft = 6,
        kBottomRight = 8,
        kAboveTopLeft = 9,
        kAboveTopRight = 10,
    };
    /// The first placement whose word ("aboveTopRight", "aboveTopLeft", "topRight", "bottomLeft", "topLeft",
    /// "bottomRight") the property text contains; else bottom left.
    static int PlacementOfWord(const QByteArray& word);

    TWhatsThisButton(QWidget* target, bool sibling, int placement, int dx, int dy);
    ~TWhatsThisButton() override;

    bool eventFilter(QObject* object, QEvent* event) override;

public slots:
    void _WhatsThisChanged(bool entered);
    void _Update();

private:
    int m_placement;
    bool m_sibling;
    QWidget* m_target;
    int m_dx;
    int m_dy;
};

#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QLayout;
class QPainter;
class TBigToolButton;

/// What a layout hook asks of the text: shrink it to the width, and show it as tool tip below a pixel size.
struct TBigToolButtonLayoutHookResult {
    bool fitText = false;
    int toolTipThreshold = 0;
};

/// The configuration and state of a big tool button. Users fill the fields, give the colours and call Build once.
struct TBigToolButtonPrivate {
    enum EStateBit : int { kHovered = 1, kPressed = 2, kChecked = 4 };
    enum EColorRole : int { kText = 0, kBackground = 1, kBorder = 2 };
    static constexpr int kGroups = 5;

    explicit TBigToolButtonPrivate(TBigToolButton* button) : button(button) {}

    /// Five groups (normal, hovered, pressed or checked, checked and hovered, disabled) of text, background, border.
    void SetColors(const std::array<QColor, kGroups * 3>& table);
    void Build();
    /// Applies the state's text colour and tinted icon; nothing before Build.
    void UpdateAppearance();
    void SetText(const QString& value);
    /// The colour group of the current state of an enabled button.
    int StateGroup() const;
    const QColor& Color(int group, int role) const { return colors[size_t(group * 3 + role)]; }

    TBigToolButton* button;
    std::array<QColor, kGroups * 3> colors;
    QString iconName;
    QString alternativeIconName; ///< Shown while unchecked.
    QIcon icon;
    QIcon alternativeIcon;
    int state = 0;
    QLabel* textLabel = nullptr;
    QLabel* iconLabel = nullptr;
    QPixmap tintedIcon;
    double borderWidth = 0.0;
    double cornerRadius = 3.0;
    int roundedCorners = 15; ///< 15 all, 5 the left ones, 10 the right ones, else none.
    QString text;
    std::function<QFont(const QFont&)> fontHook;
    std::function<void(QLabel*)> textLabelHook;
    std::function<void(QLabel*)> iconLabelHook;
    std::function<TBigToolButtonLayoutHookResult(QLayout*)> layoutHook;
    int minimumWidth = -1;
    int minimumHeight = -1;
    QMetaObject::Connection screenConnection;
};

/// A large checkable tool button: a tinted icon above a short text on a rounded panel whose colours follow the state.
/// One monochrome icon serves every state and theme. Main thread.
class TBigToolButton : public QToolButton {
    Q_OBJECT

public:
    using UpdateLayoutHookResult = TBigToolButtonLayoutHookResult;

    explicit TBigToolButton(QWidget* parent = nullptr);
    ~TBigToolButton() override;

    TBigToolButtonPrivate& Private() { return *m_private; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<TBigToolButtonPrivate> m_private;
};

/// The rounded panel of a big tool button over (0, 0) to (right, bottom).
void PaintBigToolButtonShape(QPainter& painter, int right, int bottom, const QColor& background, const QColor& border,
                             double cornerRadius, double borderWidth);

#pragma once

#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <memory>

class TMouseObserver;
class TWaveScene;

/// One computed label of the scale of a channel area.
struct TRulerLabel {
    QString text;
    int decimals = 0;
    int row = 0;
    double value = 0;
};

/// A button of the ruler, found again by its (kind, index) pair.
struct TRulerButton {
    enum EKind : int { kFold = 0, kMute = 1, kSolo = 2, kCursorMode = 3, kPlayChannel = 4 };
    QRect rect;
    int kind = kFold;
    int index = 0; ///< Channel group counted in the order of the areas, for kinds 0 to 2.
    bool folded = false;
};

/// The narrow widget beside a wave scene: a level scale for every channel area in the unit of its view, and for
/// files of more than two channels a column of fold buttons per channel group; in the main view the buttons of the
/// channel cursor mode and of playing the focused channels. Clicks select channels. Main thread.
class TLevelRuler : public QWidget {
    Q_OBJECT

public:
    // TODO(wave): the wave control is the parent and reaches the scene; until it exists the scene is given.
    TLevelRuler(QWidget* parent, TWaveScene* scene);
    ~TLevelRuler() override;

    void SetUnit(int unit);
    int Unit() const { return m_unit; }
    void SetGroupButtonsAllowed(bool allowed) { m_groupButtonsAllowed = allowed; }
    /// Takes font, colours and style of the view's wave style and sets the width.
    void ApplyWaveStyle();
    const QVector<TRulerButton>& Buttons() const { return m_buttons; }
    bool HasButtonColumn() const { return m_buttonColumn; }
    QString ToolTipAt(QPoint point) const;
    /// The labels of the area painted last.
    const QVector<TRulerLabel>& Labels() const { return m_labels; }
    /// Computes the labels of area i without drawing them.
    void ComputeLabels(int area, int labelHeight);

public slots:
    void RebuildButtons();

protected:
    bool event(QEvent* e) override;
    void customEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    const TRulerButton* ButtonAt(QPoint point) const;
    void PaintArea(QPainter& painter, int area, int labelHeight);
    void PaintButton(QPainter& painter, const TRulerButton& button);
    int LabelHeight() const;

    QPointer<TWaveScene> m_scene;
    std::unique_ptr<TMouseObserver> m_mouseObserver;
    QVector<TRulerButton> m_buttons;
    QVector<TRulerLabel> m_labels;
    QColor m_tickColor;
    QColor m_textColor;
    int m_fontId = 0;
    int m_style = 1;
    int m_unit = 0;
    std::pair<int, int> m_hovered{-1, -1};
    bool m_buttonColumn = false;
    bool m_groupButtonsAllowed = true;
    struct {
        uint64_t mask = 0;
        int group = -1;
        int kind = 0;
        bool valid = false;
    } m_hover;
};

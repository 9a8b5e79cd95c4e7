#pragma once

#include <QFrame>
#include <QToolButton>

class TSubFrameHeader;

/// The framed panel of one section of a tool panel, below its TSubFrameHeader. The owner shows and hides it and then
/// emits signalVisible; the frame emits nothing by itself. Main thread.
class TSubFrame : public QFrame {
    Q_OBJECT

public:
    explicit TSubFrame(QWidget* parent = nullptr);

    bool flag = true;                  ///< The owner's.
    TSubFrameHeader* header = nullptr; ///< Not owned.
    QObject* content = nullptr;        ///< Not owned; what the owner associates with the section.
    bool togglingLocked = false;       ///< While set the owner ignores requests to toggle.
    bool shown = false;                ///< The visibility last requested, sent with signalVisible.

signals:
    void signalVisible(bool state);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The checkable full-width title of a section, with an optional square button at its right end. The application
/// style draws it as a coloured group header; a checked header is never drawn sunken. Main thread.
class TSubFrameHeader : public QToolButton {
    Q_OBJECT

public:
    explicit TSubFrameHeader(QWidget* parent = nullptr);

    void Init();
    /// Fixes the widget to a square of the header's height and marks it as the end of the header's group. Not owned.
    void SetSideWidget(QWidget* widget);
    /// 0 to 4; selects the group colour of the side widget, or of the header without one.
    void SetColorType(int type);
    int GetColorType() const { return m_colorType; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_headerHeight = 22;
    QWidget* m_sideWidget = nullptr;
    int m_colorType = 0;
};

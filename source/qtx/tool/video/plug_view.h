#pragma once

#include <QWidget>

#include <memory>

class INativeView;

namespace Quillmark::OpenGL {

/// Lends its native window to a view for as long as it is shown. The toolkit never paints it.
class QPlugView : public QWidget {
    Q_OBJECT

public:
    explicit QPlugView(QWidget* parent = nullptr);
    ~QPlugView() override;

    void setPlugView(std::shared_ptr<INativeView> view);
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void attach();
    void detach();
    void passSize();

    std::shared_ptr<INativeView> m_view;
    bool m_attached = false;
};

} // namespace Quillmark::OpenGL

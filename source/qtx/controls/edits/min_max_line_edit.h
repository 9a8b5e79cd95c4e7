#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QRegularExpressionValidator;

namespace Ui {
struct MinMaxLineEdit {
    void setupUi(QWidget* form);

    QLabel* m_title = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    QLabel* m_minMax = nullptr;

    Q_DECLARE_TR_FUNCTIONS(MinMaxLineEdit)
};
} // namespace Ui

/// A line of text whose length must lie between a minimum and a maximum: a title, the line edit and a counter of
/// the characters. A suggested text can stand as placeholder until the field gets the focus. Main thread.
class TMinMaxLineEdit : public QWidget {
    Q_OBJECT

public:
    explicit TMinMaxLineEdit(QWidget* parent = nullptr);
    ~TMinMaxLineEdit() override;

    void setMinimum(int minimum);
    void setMaximum(int maximum);
    /// Padded with "x" to the minimum length.
    void SetPlaceholderText(QString text);

    const Ui::MinMaxLineEdit& Form() const { return *m_form; }
    const QString& GetCounterText() const { return m_counterText; }

signals:
    void textChanged(QString text);

public slots:
    void onTextChanged(QString text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateValidator();

    std::unique_ptr<Ui::MinMaxLineEdit> m_form;
    int m_minimum = 1;
    int m_maximum;
    QRegularExpressionValidator* m_validator;
    QString m_counterText;
    QString m_patternTemplate = "^.{%1,%2}$";
};

/*
 * Ties the length of a text to a minimum and a maximum through a regular expression validator, and
 * shows a running count. Each change of a limit rebuilds the pattern and then the counter; each
 * change of the text refreshes the counter only. A suggestion waits as the placeholder and turns
 * into real text when the editor gets the focus.
 */
#include "qtx/controls/edits/min_max_line_edit.h"

#include "qtx/dialogs/form.h"
#include "qtx/style/fonts/fonts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

void Ui::MinMaxLineEdit::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "MinMaxLineEdit", .size = {230, 138}},
          TItem(Column{
                    CONTROL(m_title),
                    CONTROL(m_lineEdit).Policy(QSizePolicy::Expanding, QSizePolicy::Fixed),
                    CONTROL(m_minMax).TextAlign(Qt::AlignRight | Qt::AlignVCenter),
                })
              .Named("verticalLayout_2")
              .Spacing(0)
              .Margins(0));
}

TMinMaxLineEdit::TMinMaxLineEdit(QWidget* parent) : QWidget(parent), m_form(std::make_unique<Ui::MinMaxLineEdit>())
{
    m_form->setupUi(this);
    m_form->m_minMax->setFont(TAutoSetting_Fonts::GetFont(EFontId::Medium, EFontVariant::Bold));
    // Qt calls slots in the order of connection, so the counter is up to date by the time
    // receivers of the relayed signal run.
    connect(m_form->m_lineEdit, &QLineEdit::textChanged, this, &TMinMaxLineEdit::onTextChanged);
    connect(m_form->m_lineEdit, &QLineEdit::textChanged, this, &TMinMaxLineEdit::textChanged);
    m_validator = new QRegularExpressionValidator(QRegularExpression(m_patternTemplate), this);
    m_form->m_lineEdit->setValidator(m_validator);
    // The maximum has no initial value in the class, so it must be set before the two calls below
    // read it.
    m_maximum = m_form->m_lineEdit->maxLength();
    UpdateValidator();
    onTextChanged({});
    m_form->m_lineEdit->installEventFilter(this);
}

TMinMaxLineEdit::~TMinMaxLineEdit() = default;

void TMinMaxLineEdit::setMinimum(int minimum)
{
    m_minimum = minimum;
    UpdateValidator();
    onTextChanged({});
}

void TMinMaxLineEdit::setMaximum(int maximum)
{
    m_maximum = maximum;
    UpdateValidator();
    onTextChanged({});
}

void TMinMaxLineEdit::UpdateValidator()
{
    // Limits that make no sense would give a pattern that accepts nothing at all; keep them within reason.
    const int minimum = std::max(m_minimum, 0);
    // A minimum of 5 with a maximum of 3 gives the pattern ^.{5,5}$. Only the pattern uses the
    // corrected values; the members and the counter keep the limits as they were set.
    const int maximum = std::max(m_maximum, minimum);
    const QString pattern =
        QString(m_patternTemplate).replace("%1", QString::number(minimum)).replace("%2", QString::number(maximum));
    m_validator->setRegularExpression(QRegularExpression(pattern));
}

// The argument is ignored and the length is read from the editor, which lets the setters call this
// with an empty string.
void TMinMaxLineEdit::onTextChanged(QString)
{
    QString text = tr("%num / %max characters");
    if (m_minimum > 0)
        text += tr(" (minimum %min)");
    // The minimum part is appended before this, so one pass fills all the marks: 4 characters with
    // limits 3 and 10 read "4 / 10 characters (minimum 3)".
    text.replace("%num", QString::number(m_form->m_lineEdit->text().size()))
        .replace("%max", QString::number(m_maximum))
        .replace("%min", QString::number(m_minimum));
    m_counterText = text;
    m_form->m_minMax->setText(text);
}

void TMinMaxLineEdit::SetPlaceholderText(QString text)
{
    // With a minimum of 5, "ab" becomes "abxxx". The minimum in force at this call counts; a later
    // setMinimum does not pad again.
    if (text.size() < m_minimum)
        text += QString(m_minimum - text.size(), u'x');
    m_form->m_lineEdit->setPlaceholderText(text);
}

bool TMinMaxLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* edit = m_form->m_lineEdit;
    if (watched == edit && event->type() == QEvent::FocusIn && !edit->placeholderText().isEmpty()) {
        const QString suggestion = edit->placeholderText();
        // Clearing the placeholder makes this happen once per suggestion. Setting the text then
        // updates the counter and emits textChanged as typing would.
        edit->setPlaceholderText({});
        edit->setText(suggestion);
    }
    return QWidget::eventFilter(watched, event);
}

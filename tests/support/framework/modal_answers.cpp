/*
 * Answers modal windows while the code that opened them waits for them to close. Expected answers
 * stand in a queue; a timer keeps looking for the active modal window, compares it with the front
 * answer and runs that answer in a separate call from the event loop. An unexpected window fails
 * the test and is closed, so that the waiting code can go on.
 */
#include "support/framework/modal_answers.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLookIntervalMs = 2;

QString ToPlainText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QString Describe(const QWidget& window)
{
    const auto* box = qobject_cast<const QMessageBox*>(&window);
    if (!box)
        return window.windowTitle();
    const QString informative = ToPlainText(box->informativeText());
    return ToPlainText(box->text()) + (informative.isEmpty() ? QString() : u'\n' + informative);
}

/// Whatever the window's own idea of ending is.
void ForceClosed(QWidget* window)
{
    // The qualified call goes past any override of done() that might keep the dialog open.
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->QDialog::done(QDialog::Rejected);
    else if (window)
        window->hide();
}

} // namespace

QPushButton* FindStandardButton(const QWidget& window, int standardButton)
{
    for (const auto* box : window.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* button = box->button(QDialogButtonBox::StandardButton(standardButton)))
            return button;
    }
    return nullptr;
}

TModalAnswers::TModalAnswers()
{
    connect(&m_timer, &QTimer::timeout, this, &TModalAnswers::Look);
    m_timer.start(kLookIntervalMs);
}

TModalAnswers::~TModalAnswers()
{
    EXPECT_EQ(m_answers.size(), 0u) << "modal windows that were expected did not open";
}

TModalAnswers& TModalAnswers::Add(const QMetaObject& windowClass, std::function<void(QWidget&)> run)
{
    m_answers.push_back({&windowClass, std::move(run)});
    return *this;
}

TModalAnswers& TModalAnswers::Click(int standardButton)
{
    // The button is looked up when the dialog is open. The exception ends up in Look, which
    // reports it and closes the dialog.
    return Then<QDialog>([standardButton](QDialog& dialog) {
        QPushButton* button = FindStandardButton(dialog, standardButton);
        if (!button || !button->isEnabled())
            throw std::runtime_error("the button is missing or disabled");
        button->click();
    });
}

TModalAnswers& TModalAnswers::Accept()
{
    return Then<QDialog>(&QDialog::accept);
}

TModalAnswers& TModalAnswers::Reject()
{
    return Then<QDialog>(&QDialog::reject);
}

TModalAnswers& TModalAnswers::ChooseFiles(const QStringList& paths)
{
    return Then<QFileDialog>([paths](QFileDialog& dialog) {
        // Several paths are typed in quotes with spaces between them, so a and b become "a" "b".
        const QString text = paths.size() == 1 ? paths[0] : u'"' + paths.join("\" \"") + u'"';
        Child<QLineEdit>(dialog, "fileNameEdit").setText(text);
        // QFileDialog makes accept() protected; through the base class it can be called and still
        // reaches the override.
        static_cast<QDialog&>(dialog).accept();
    });
}

void TModalAnswers::Look()
{
    // Windows that are hidden or gone are forgotten, so one that is shown again can take another
    // answer.
    m_answered.erase(std::remove_if(m_answered.begin(), m_answered.end(),
                                    [](const QWidget* window) { return !window || !window->isVisible(); }),
                     m_answered.end());
    const QPointer window = QApplication::activeModalWidget();
    if (!window || m_answered.contains(window))
        return;

    // With an empty queue the class is null, which makes any window unexpected.
    const TAnswer answer = m_answers.empty() ? TAnswer{} : m_answers.front();
    const bool expected = answer.windowClass && window->metaObject()->inherits(answer.windowClass);
    // An answer for plain QDialog would match a progress dialog too and be used up on it, so the
    // dialog is passed over and the answer kept.
    if (window->inherits("TProgressDialog") && (!expected || answer.windowClass == &QDialog::staticMetaObject))
        return;

    const QString text = Describe(*window);
    m_texts.append(text);
    if (!expected) {
        ADD_FAILURE() << "unexpected " << window->metaObject()->className() << ": " << qPrintable(text);
        ForceClosed(window);
        return;
    }

    // The answer may run an event loop of its own, in which this timer must go on firing.
    m_answers.pop_front();
    // Marked before the call is queued, or the next tick would give the same window the following
    // answer.
    m_answered.append(window);
    // The window may be destroyed before this runs, so the pointer is tested again.
    QTimer::singleShot(0, this, [this, answer, window, text] {
        try {
            if (window)
                answer.run(*window);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what() << " in: " << qPrintable(text);
            ForceClosed(window);
        }
        // An answer may close the window and the program show it again before the next look, so
        // the mark is removed at once.
        if (window && !window->isVisible())
            m_answered.removeAll(window);
    });
}

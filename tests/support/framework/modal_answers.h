#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

/// Plays the user for the modal boxes and dialogs that open while it lives. Queue the answers, then call the code:
///
///     TModalAnswers user;
///     user.Click(QMessageBox::Yes).Then<TGainDialog>([](TGainDialog& dialog) { dialog.accept(); });
///     ProcessGain(wave);
///     EXPECT_TRUE(user.Texts()[0].contains("is locked"));
///
/// The test fails when a window opens for which no answer is left (it is then closed, so nothing hangs), and when an
/// answer stays unused. Progress dialogs are left alone unless the next answer asks for that class.
class TModalAnswers : public QObject {
public:
    TModalAnswers();
    ~TModalAnswers() override;

    /// Clicks a standard button of the next message box or dialog.
    TModalAnswers& Click(int standardButton);
    TModalAnswers& Accept();
    TModalAnswers& Reject();
    /// Enters these files, or this folder, in the toolkit's file dialog.
    TModalAnswers& ChooseFiles(const QStringList& paths);

    /// The function must bring the window to close. A window that it opens gets the answer after this one.
    template <class Window = QDialog>
    TModalAnswers& Then(std::function<void(Window&)> answer)
    {
        return Add(Window::staticMetaObject, [answer](QWidget& window) { answer(static_cast<Window&>(window)); });
    }

    /// For each window so far: the plain text of a message box, with its informative text on a further line; the title
    /// of any other.
    const QStringList& Texts() const { return m_texts; }

private:
    struct TAnswer {
        const QMetaObject* windowClass;
        std::function<void(QWidget&)> run;
    };

    TModalAnswers& Add(const QMetaObject& windowClass, std::function<void(QWidget&)> run);
    void Look();

    std::deque<TAnswer> m_answers;
    QList<QPointer<QWidget>> m_answered;
    QStringList m_texts;
    QTimer m_timer;
};

/// The child of that name. A missing one fails the test with an exception.
template <class Widget>
Widget& Child(const QObject& parent, const char* objectName = nullptr)
{
    auto* child = parent.findChild<Widget*>(objectName);
    if (!child)
        throw std::runtime_error(std::string("no such child: ") + (objectName ? objectName : typeid(Widget).name()));
    return *child;
}

/// A standard button of a message box or of a dialog's button box; null when there is none.
QPushButton* FindStandardButton(const QWidget& window, int standardButton);

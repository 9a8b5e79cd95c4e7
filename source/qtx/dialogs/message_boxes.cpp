/*
 * Shows modal message boxes and returns the code of the button that closed them, or finds an
 * answer without a box. The public functions pack their arguments into a TBoxRequest. Notes go
 * through ShowMessageBox and questions through Ask, and both first check whether the user has
 * ticked the box away. If not, RunBox builds the box, runs it and stores the state of its check
 * box; without a user interface it logs the text and picks an answer. The question about replacing
 * a file uses the same path and also remembers the last choice.
 */
#include "qtx/dialogs/message_boxes.h"

#include "base/file_names/file_name.h"
#include "base/threads/call_stack_tag_scope.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/run_modes.h"
#include "qtx/dialogs/dialog_buttons.h"
#include "qtx/dialogs/dialog_properties.h"
#include "qtx/dialogs/progress/progress_dialog.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/texts/translation_contexts.h"
#include "qtx/tool/html/message_html.h"
#include "qtx/windows/help/assistant.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {

using Button = QMessageBox::StandardButton;

// All that one box needs. The callers fill it by position, so the order of the members is part of
// the contract.
struct TBoxRequest {
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::Question;
    QString title;
    QString text;
    QString informative;
    // Holds the codes of the custom buttons too, since those entries only change buttons that the
    // box already has.
    QMessageBox::StandardButtons buttons;
    Button defaultButton = QMessageBox::NoButton;
    std::vector<TMessageBoxButton> customButtons;
    // A default record means no check box and no kept answer.
    TPreferredAnswer record;
};

// Needs a kind as well as a key, so a key alone does not suppress a box.
bool IsTickedAway(const TPreferredAnswer& record)
{
    return record.kind != kPrefAnswerNone && !record.key.isEmpty() && HasPreferredAnswer(record.key);
}

// The default button wins. Without one, Ok, Yes and No are tried in this order, so a box with Yes
// and No answers Yes; Cancel is the last resort.
int AnswerWithoutUser(const TBoxRequest& request)
{
    if (TApplication* application = TApplication::GetInstance())
        application->_WriteLog(application->GetAppLogId(), eLogWarning, request.text);

    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    for (const Button button : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No}) {
        if (request.buttons & button)
            return button;
    }
    return QMessageBox::Cancel;
}

// A single space makes it ordinary text: "meta_data.html" names a page, "See meta_data.html" does
// not.
bool IsHelpPageName(const QString& text)
{
    return !text.contains(u' ') && text.contains(".html", Qt::CaseInsensitive);
}

// A box over a dialog becomes a sheet, which FillBox makes modal to that window only. A progress
// dialog is left out and gets a normal dialog box, as does a box without a parent. The top-level
// window decides, so any child widget of a dialog may be passed.
Qt::WindowFlags GetBoxFlags(const QWidget* parent)
{
    QWidget* owner = parent ? parent->window() : nullptr;
    const bool isDialog = qobject_cast<QDialog*>(owner) && !qobject_cast<TProgressDialog*>(owner);
    if (isDialog || (owner && owner->inherits("TModelessWindow")))
        return Qt::Sheet;

    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    return flags.setFlag(Qt::WindowDoesNotAcceptFocus,
                         IsCallStackTagActive<AcceptanceTesting::kAcceptanceTestRunning_tag>());
}

// The scope for next operations comes before the kind, so even a custom label is ignored there.
// For the session scope a suffix is added: "Don't show this message again (during this session)".
QString GetCheckBoxText(const TPreferredAnswer& record)
{
    if (record.scope == kPrefScopeNextOperations)
        return UI::tr("Skip this warning for next operations");

    QString text;
    switch (record.kind) {
    case kPrefAnswerDontShowMessage: text = UI::tr("Don't show this message again"); break;
    case kPrefAnswerDontShowMenuEntry: text = UI::tr("Don't show this menu entry again"); break;
    case kPrefAnswerKeepAnswer: text = UI::tr("Keep that answer"); break;
    case kPrefAnswerCustomLabel: text = record.label; break;
    case kPrefAnswerNone: break;
    }
    return record.scope == kPrefScopeSession ? text + u' ' + UI::tr("(during this session)") : text;
}

/// Null when the record asks for none.
QCheckBox* AddPreferredAnswerCheckBox(const TPreferredAnswer& record, QMessageBox& box)
{
    // A check box needs somewhere to put its state: the caller's flag, a key, or both.
    if (record.kind == kPrefAnswerNone || (!record.checked && record.key.isEmpty()))
        return nullptr;

    auto* checkBox = new QCheckBox(GetCheckBoxText(record));
    box.addButton(checkBox, QMessageBox::ResetRole);
    // As one of the buttons it would close the box.
    QObject::disconnect(checkBox, &QCheckBox::clicked, nullptr, nullptr);

    // Connected after the disconnect above, which would cut this connection as well. A custom
    // label gets neither the note nor the tip about resetting.
    TGuiApplication* application = TGuiApplication::GetInstance();
    if (application && record.kind != kPrefAnswerCustomLabel) {
        QObject::connect(checkBox, &QCheckBox::clicked, application, &TGuiApplication::_InfoAboutPreferredAnswers);
        checkBox->setToolTip(UI::tr("Options can be reset from the global preferences of $APP_NAME$."));
    }
    return checkBox;
}

// Stores the state of the check box, not the button pressed. The value 1 only marks the key as
// ticked, as HasPreferredAnswer asks for a value above zero; unticking removes the key.
void KeepAnswer(const TPreferredAnswer& record, bool keep)
{
    if (record.checked)
        *record.checked = keep;
    if (!keep)
        RemovePreferredAnswer(record.key);
    else if (!record.key.isEmpty())
        SetPreferredAnswer(record.key, 1, record.scope);
}

void SetStandardButtonIcons(QMessageBox& box)
{
    for (QAbstractButton* button : box.buttons())
        SetStandardButtonIcon(button, QDialogButtonBox::StandardButton(box.standardButton(button)));
}

void Customize(QAbstractButton& button, const TMessageBoxButton& custom)
{
    button.setEnabled(custom.enabled);
    if (!custom.iconName.isEmpty())
        button.setIcon(custom.iconName == "-" ? QIcon() : GetNamedIcon(custom.iconName));
    if (!custom.text.isEmpty())
        button.setText(custom.text);
}

// The first box provides the font and later ones take it over. A negative size means that none has
// been stored yet.
void ShareFont(QMessageBox& box, TSharedFont& shared)
{
    if (shared.pointSize < 0)
        shared = {box.font(), box.font().pointSizeF()};
    box.setFont(shared.font);
}

// The box must already have a Help button. Its click and the help shortcut both trigger one
// action, which carries the page name as its data and is deleted with the box.
void AttachHelpPageButton(QMessageBox& box, const QString& pageName)
{
    QAbstractButton* button = box.button(QMessageBox::Help);
    auto* action = new QAction(&box);
    action->setData(pageName);
    action->setShortcut(QKeySequence::HelpContents);
    box.addAction(action);

    // Cuts the box's own handler, so that Help leaves the box open.
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    if (TGuiApplication* application = TGuiApplication::GetInstance(); application && application->GetAssistant())
        QObject::connect(action, &QAction::triggered, application->GetAssistant(),
                         &TAssistant::_ShowPageFromMessageBox);
}

// Sets up a box that already has its text and standard buttons. The order counts: Help has to
// exist before a page is attached to it, and custom icons have to come after the standard ones.
void FillBox(QMessageBox& box, const TBoxRequest& request)
{
    // Closing a box that happens to be the last window must not end the application.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    if (box.windowType() == Qt::Sheet)
        box.setWindowModality(Qt::WindowModal);
    if (!request.record.key.isEmpty())
        box.setProperty(kNameForScriptProperty, QString::fromLatin1(request.record.key));

    // Texts are markup, so callers escape what could be read as a tag, as AskUserToReplace does
    // with the file name.
    box.setTextFormat(Qt::RichText);
    if (IsHelpPageName(request.informative)) {
        // The caller may have asked for Help already; adding it only when absent keeps a single
        // button.
        if (!box.button(QMessageBox::Help))
            box.addButton(QMessageBox::Help);
        AttachHelpPageButton(box, request.informative);
    } else if (!request.informative.isEmpty()) {
        box.setInformativeText(HighlightQuotedFileNames(request.informative, true));
    }

    // Has no effect for NoButton or for a button that the box does not have.
    box.setDefaultButton(request.defaultButton);
    // The toolkit lets Escape close a note only while OK stands alone in its row.
    if (request.buttons == QMessageBox::Ok)
        box.setEscapeButton(QMessageBox::Ok);
    // Done before the custom buttons, whose icons replace these or remove them.
    SetStandardButtonIcons(box);
    for (const TMessageBoxButton& custom : request.customButtons) {
        if (QAbstractButton* button = box.button(custom.code))
            Customize(*button, custom);
    }

    if (TGuiApplication* application = TGuiApplication::GetInstance())
        ShareFont(box, application->State().messageBoxFont);
}

int RunBox(const TBoxRequest& request)
{
    if (!RunsWithUserInterface())
        return AnswerWithoutUser(request);

    TGuiApplication* application = TGuiApplication::GetInstance();
    QWidget* parent = request.parent || !application ? request.parent : application->GetGoodModalParent();
    // Only a null title is replaced; an empty one that is not null stays empty.
    const QString title = request.title.isNull() ? QCoreApplication::applicationName() : request.title;

    // The parent may be destroyed while the box is open, and the box with it.
    const QPointer box = new QMessageBox(request.icon, title, HighlightQuotedFileNames(request.text, true),
                                         request.buttons, parent, GetBoxFlags(parent));
    FillBox(*box, request);
    const QPointer checkBox = AddPreferredAnswerCheckBox(request.record, *box);

    const int answer = box->exec();
    // Null if the record asked for no check box, or if the box was destroyed while it ran; then
    // nothing is stored.
    if (checkBox)
        KeepAnswer(request.record, checkBox->isChecked());
    // Deleting is harmless if the parent has already taken the box with it, as the pointer is null
    // then.
    delete box.data();
    return answer;
}

// A ticked record returns its own answer, or the default button if that is 0. With answer 0 and
// default Yes the result is Yes. If both are 0 there is nothing to return, so the box is shown
// even when ticked away.
int Ask(const TBoxRequest& request)
{
    const int keptAnswer = request.record.answer ? request.record.answer : int(request.defaultButton);
    return keptAnswer && IsTickedAway(request.record) ? keptAnswer : RunBox(request);
}

// Borrows standard codes for the three choices: Yes replaces, YesToAll replaces and keeps the old
// file, No cancels. The codes are turned back into choices at the end, and whatever else closes
// the box counts as Cancel.
EReplaceChoice AskUserToReplace(const TFileName& file, bool canKeepOld, EReplaceChoice proposed)
{
    std::vector<TMessageBoxButton> buttons{{QMessageBox::No, UI::tr("Cancel"), "cancel 16"},
                                           {QMessageBox::Yes, UI::tr("Replace"), "check 16"}};
    QString informative;
    if (canKeepOld) {
        buttons.insert(buttons.begin(), {QMessageBox::YesToAll, UI::tr("Replace and Keep Old"), "keep_both_files 16"});
        informative =
            UI::tr("If you select \"Keep Old\", the existing file will be renamed with the extension \".bak\"");
    }

    const std::map<EReplaceChoice, Button> buttonOf{{EReplaceChoice::Replace, QMessageBox::Yes},
                                                    {EReplaceChoice::ReplaceAndKeepOld, QMessageBox::YesToAll},
                                                    {EReplaceChoice::Cancel, QMessageBox::No}};
    // The name is escaped because the box shows rich text, where a < in it would start a tag.
    const QString text = UI::tr("\"<b>%1</b>\" already exists. Do you want to replace it?")
                             .arg(file.GetFileName().ToQString().toHtmlEscaped());
    // A proposal outside the map, such as None, leaves the box without a default button.
    const Button defaultButton = buttonOf.contains(proposed) ? buttonOf.at(proposed) : QMessageBox::NoButton;

    switch (AskWithCustomButtons(text, buttons, defaultButton, informative)) {
    case QMessageBox::Yes: return EReplaceChoice::Replace;
    case QMessageBox::YesToAll: return EReplaceChoice::ReplaceAndKeepOld;
    default: return EReplaceChoice::Cancel;
    }
}

bool Replaces(EReplaceChoice choice)
{
    return choice == EReplaceChoice::Replace || choice == EReplaceChoice::ReplaceAndKeepOld;
}

} // namespace

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons, const QString& informative, const TPreferredAnswer& record)
{
    // Without Ok among the buttons no default is forced on the box.
    const Button defaultButton = buttons & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::NoButton;
    if (!IsTickedAway(record))
        RunBox({parent, icon, title, text, informative, buttons, defaultButton, {}, record});
}

// Passes no record, so the user cannot tick errors away.
void ShowErrorMessage(const QString& text, const QString& informative)
{
    ShowMessageBox(nullptr, QMessageBox::Critical, {}, text, QMessageBox::Ok, informative);
}

void ShowInformationMessage(const QString& text, const QString& informative, QWidget* parent)
{
    ShowMessageBox(parent, QMessageBox::Information, {}, text, QMessageBox::Ok, informative);
}

void ShowWarningMessage(const QString& text, const QString& informative, QWidget* parent)
{
    ShowMessageBox(parent, QMessageBox::Warning, {}, text, QMessageBox::Ok, informative);
}

// The key of the record decides whether the note appears, so notes that share a key are ticked
// away together.
void ShowInformationMessageOnce(const TPreferredAnswer& record, const QString& text, const QString& informative)
{
    ShowMessageBox(nullptr, QMessageBox::Information, {}, text, QMessageBox::Ok, informative, record);
}

void ShowWarningMessageOnce(const TPreferredAnswer& record, const QString& text, const QString& informative,
                            QWidget* parent)
{
    ShowMessageBox(parent, QMessageBox::Warning, {}, text, QMessageBox::Ok, informative, record);
}

int AskQuestion(const QString& text, QMessageBox::StandardButtons buttons, Button defaultButton,
                const QString& informative, QWidget* parent, const QString& title, const TPreferredAnswer& record)
{
    return Ask({parent, QMessageBox::Question, title, text, informative, buttons, defaultButton, {}, record});
}

// Joins the codes into one set for the box, while the list itself only brings texts, icons and
// states. Codes should differ: two entries with the same code share one button, and the later one
// wins.
int AskWithCustomButtons(const QString& text, const std::vector<TMessageBoxButton>& buttons, Button defaultButton,
                         const QString& informative, QWidget* parent, const QString& title,
                         const TPreferredAnswer& record)
{
    QMessageBox::StandardButtons codes;
    for (const TMessageBoxButton& button : buttons)
        codes |= button.code;
    return Ask({parent, QMessageBox::Question, title, text, informative, codes, defaultButton, buttons, record});
}

bool AskContinueOrCancel(const QString& text, bool continueIsDefault, const QString& informative, QWidget* parent,
                         const QString& title)
{
    return AskContinueOrCancel(TPreferredAnswer(), text, continueIsDefault, informative, parent, title);
}

// Continue is the Ok button under another text. If the record is ticked away and its answer is 0,
// the default decides: with continueIsDefault that is Ok, so the result is true without a box.
bool AskContinueOrCancel(const TPreferredAnswer& record, const QString& text, bool continueIsDefault,
                         const QString& informative, QWidget* parent, const QString& title)
{
    const std::vector<TMessageBoxButton> buttons{{QMessageBox::Ok, UI::tr("Continue"), "check 16"},
                                                 {QMessageBox::Cancel, UI::tr("Cancel"), "cancel 16"}};
    const Button defaultButton = continueIsDefault ? QMessageBox::Ok : QMessageBox::Cancel;
    return AskWithCustomButtons(text, buttons, defaultButton, informative, parent, title, record) == QMessageBox::Ok;
}

EReplaceChoice AskReplaceExistingFile(const TFileName& file, EReplacePolicy policy, EReplaceChoice proposed)
{
    switch (policy) {
    // Anything that does not replace, None included, turns into Cancel.
    case EReplacePolicy::UseProposedChoice: return Replaces(proposed) ? proposed : EReplaceChoice::Cancel;
    case EReplacePolicy::Ask: return AskUserToReplace(file, false, proposed);
    case EReplacePolicy::AskWithKeepOld: {
        const EReplaceChoice last = GetLastReplaceChoice();
        // The remembered choice comes before the caller's proposal. With ReplaceAndKeepOld
        // remembered and Replace proposed, the button that keeps the old file is the default.
        const EReplaceChoice choice = AskUserToReplace(file, true, last == EReplaceChoice::None ? proposed : last);
        // A Cancel is not remembered, so the next question still proposes the last way of
        // replacing.
        if (Replaces(choice))
            SetLastReplaceChoice(choice);
        return choice;
    }
    // Refuse ends here, and so does a value outside the enumeration.
    default: return EReplaceChoice::Cancel;
    }
}

void InfoAboutPreferredAnswers()
{
    // The note's own check box leads here again.
    static bool showing = false;
    if (showing)
        return;
    // Clears the flag on leaving, even by an exception, so that a later call can show the note
    // again.
    const QScopedValueRollback guard(showing, true);
    ShowInformationMessageOnce(
        {.kind = kPrefAnswerDontShowMessage, .key = "PrefAnswerInfo", .scope = kPrefScopePermanent},
        UI::tr("To reset the default answers, select \"File > Preferences > Global\", select the \"Options\" tab, and "
               "click \"Reset Default Answers\"."));
}

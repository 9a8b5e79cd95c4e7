#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class TAutoSetting;

/// Which check box a message box offers.
enum EPreferredAnswerKind : int {
    kPrefAnswerNone = -1,
    kPrefAnswerDontShowMessage = 0,
    kPrefAnswerDontShowMenuEntry = 1,
    kPrefAnswerKeepAnswer = 2,
    kPrefAnswerCustomLabel = 3,
};

/// Only permanent answers outlast the run. The other scopes differ in what the check box says.
enum EPreferredAnswerScope : int {
    kPrefScopeUnset = -1,
    kPrefScopePermanent = 0,
    kPrefScopeSession = 1,
    kPrefScopeNextOperations = 2,
};

/// Lets the user tick a message box away, as in
/// `{.kind = kPrefAnswerDontShowMessage, .key = "LockedTrack", .scope = kPrefScopePermanent}`.
/// With a key alone it only names the box for scripts.
struct TPreferredAnswer {
    EPreferredAnswerKind kind = kPrefAnswerNone;
    bool* checked = nullptr; ///< Receives the state of the check box.
    QByteArray key;          ///< Without one nothing is kept.
    QString label;           ///< For kPrefAnswerCustomLabel.
    EPreferredAnswerScope scope = kPrefScopeUnset;
    int answer = 0; ///< The button that a skipped question returns; 0 for its default button.
};

struct TPreferredAnswerEntry {
    int answer = 0; ///< An answer is kept when this is positive.
    EPreferredAnswerScope scope = kPrefScopePermanent;
};

enum class EReplaceChoice : int { None = 0, Replace = 1, ReplaceAndKeepOld = 2, Cancel = 3 };

// The store of kept answers. Main thread.

std::optional<TPreferredAnswerEntry> FindPreferredAnswer(const QByteArray& key);
bool HasPreferredAnswer(const QByteArray& key);
void SetPreferredAnswer(const QByteArray& key, int answer, EPreferredAnswerScope scope);
void RemovePreferredAnswer(const QByteArray& key);
/// Forgets every answer, but not the last replace choice.
void ResetPreferredAnswers();

EReplaceChoice GetLastReplaceChoice();
void SetLastReplaceChoice(EReplaceChoice choice);

/// The setting that stores all of the above.
TAutoSetting& PreferredAnswersSetting();

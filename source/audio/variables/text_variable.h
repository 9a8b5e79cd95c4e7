#pragma once

#include "base/containers/list_element.h"

#include <QIcon>
#include <QString>
#include <QVector>

class TTaggedInputStream;
class TTaggedOutputStream;

/// One text variable: a code as it stands in texts ("%Artist%" for the user's variables, "@SrceName@" for the
/// automatic ones), the name that lists show and a value. A value type, copied freely; any thread.
class TTextVariable : public TObject {
public:
    enum EKind : int { kFresh = -1, kUser = 0, kAutomatic = 1 };

    /// Negative, 0 or positive: by kind, category (ignoring case), icon kind, name (ignoring case), code, value.
    int Compare(const TTextVariable& other) const;
    bool operator==(const TTextVariable& other) const { return Compare(other) == 0; }
    TTextVariable* Clone() const { return new TTextVariable(*this); }
    /// An empty variable of kind -1; `status`, which may be null, is set to 0.
    static TTextVariable* Create(int* status = nullptr);

    /// Writes "cod", "nam" and "val" inside a chunk of that name and index.
    void Write(TTaggedOutputStream& stream, const char* tag, int index = 0) const;
    /// False, with the variable unchanged, when the chunk is missing. A variable read back is a user variable.
    bool Read(TTaggedInputStream& stream, const char* tag, int index = 0);

    /// The icon that stands for the icon kind; empty for kinds without one. Main thread.
    QIcon GetIcon() const;

    QString code;
    QString name;
    QString value;
    QString category;
    int kind = kFresh;
    /// 0 general, 1 album, 2 CD track, 3 and 4 the CD custom data of album and track, 5 to 13 the metadata groups.
    int scope = 0;
    int iconKind = 0;
};

using TTextVariables = QVector<TTextVariable>;

/// The element factory of the lists that hold variables.
TTextVariable* CreateTextVariable();

/// The name, a TAB and the value of the first variable with this code; empty when none has it. Menus show the value
/// in their shortcut column this way.
QString GetUserVariableText(const TTextVariables& variables, const QString& code);

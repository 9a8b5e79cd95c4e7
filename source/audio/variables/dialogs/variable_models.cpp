/*
 * Feeds two Qt table views from lists of text variables, one editable and one for reference. A
 * view asks flags what a cell allows, fetches its content through data and, in the editable table,
 * hands the typed text to setData, which normalises it and announces the changed cells with
 * dataChanged. Row changes and full replacements go through methods that wrap the list change in
 * Qt's begin and end calls, so that attached views stay in step with the list.
 */
#include "audio/variables/dialogs/variable_models.h"

#include "base/strings/qstring_tools.h"

namespace {

// An invalid QVariant means "not handled here": both headerData methods test for it and then ask
// the base class. Vertical headers, other roles and sections outside the titles take that way.
QVariant Header(int section, Qt::Orientation orientation, int role, const QStringList& titles)
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::DisplayRole && section >= 0 && section < titles.size())
        return titles[section];
    return {};
}

} // namespace

int TUserVariablesModel::rowCount(const QModelIndex& parent) const
{
    // Under a valid parent there are no rows, as Qt expects of a flat table.
    return parent.isValid() ? 0 : int(variables.size());
}

int TUserVariablesModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant TUserVariablesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= variables.size())
        return {};
    const TTextVariable& variable = variables[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case 0: return variable.name;
        case 1: {
            if (role == Qt::DisplayRole)
                return variable.code;
            // The editor gets the code with its percent signs trimmed, since setData puts the pair
            // back around whatever is typed.
            QString code = variable.code;
            TrimQString(code, "%");
            return code;
        }
        case 2: return variable.value;
        default: return {};
        }
    }
    return {};
}

bool TUserVariablesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= variables.size())
        return false;
    TTextVariable& variable = variables[index.row()];
    QString text = value.toString();
    switch (index.column()) {
    case 2:
        // A value that contained its own code would refer to itself. With the code "%A%", the
        // input "x%A%y" is stored as "xy".
        if (!variable.code.isEmpty())
            text.remove(variable.code, Qt::CaseSensitive);
        variable.value = text;
        break;
    case 1:
        // Inner percent signs go too, and trimming comes second to catch spaces that stood inside
        // them: "% a %" becomes " a ", then "a", and is stored as "%a%". Blank input clears the
        // code, so the next name edit can derive a new one.
        text.remove(QLatin1Char('%'));
        text = text.trimmed();
        variable.code = text.isEmpty() ? QString() : QLatin1Char('%') + text + QLatin1Char('%');
        break;
    case 0:
        variable.name = text;
        // A code is derived just while there is none, so renaming later keeps the existing code.
        // The name "My Name" gives "%MyName%".
        if (!text.isEmpty() && variable.code.isEmpty()) {
            text.remove(QLatin1Char('%'));
            text.remove(QLatin1Char(' '));
            variable.code = QLatin1Char('%') + text + QLatin1Char('%');
            // The signal at the end covers the edited cell alone, so the code cell needs its own
            // for the view to repaint it.
            const QModelIndex code = this->index(index.row(), 1);
            emit dataChanged(code, code);
        }
        break;
    default: return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant TUserVariablesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant header = Header(section, orientation, role, {tr("Name"), tr("Code"), tr("Value")});
    return header.isValid() ? header : TTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TUserVariablesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= variables.size())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

void TUserVariablesModel::InsertFirst()
{
    TTextVariable variable;
    variable.kind = TTextVariable::kUser;
    beginInsertRows({}, 0, 0);
    variables.insert(0, variable);
    endInsertRows();
}

void TUserVariablesModel::RemoveAt(int row)
{
    // The check must precede beginRemoveRows, which would otherwise announce a row that does not
    // exist.
    if (row < 0 || row >= variables.size())
        return;
    beginRemoveRows({}, row, row);
    variables.remove(row);
    endRemoveRows();
}

// Replaces all rows by a copy of the list. The reset invalidates the indexes that views hold, so
// fetch new ones afterwards.
void TUserVariablesModel::Reset(const TTextVariables& list)
{
    beginResetModel();
    variables = list;
    endResetModel();
}

int TAutoVariablesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(variables.size());
}

int TAutoVariablesModel::columnCount(const QModelIndex&) const
{
    return 4;
}

QVariant TAutoVariablesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= variables.size())
        return {};
    const TTextVariable& variable = variables[index.row()];
    // The icon belongs to the category column; the other columns have no decoration.
    if (role == Qt::DecorationRole && index.column() == 0)
        return variable.GetIcon();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return variable.category;
    case 1: return variable.name;
    case 2: return variable.code;
    case 3: return variable.value;
    default: return {};
    }
}

QVariant TAutoVariablesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant header = Header(section, orientation, role, {tr("Category"), tr("Name"), tr("Code"), tr("Value")});
    return header.isValid() ? header : TTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TAutoVariablesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= variables.size())
        return Qt::NoItemFlags;
    // Enabled without selectable or editable: cells look normal but can't be picked or changed.
    return Qt::ItemIsEnabled;
}

void TAutoVariablesModel::Reset(const TTextVariables& list)
{
    beginResetModel();
    variables = list;
    endResetModel();
}
